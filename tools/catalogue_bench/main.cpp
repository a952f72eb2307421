// Writes a tree of native files (one folder per logger, backup copies in the
// data folder's "back", a few damaged files), then scans it through the Data
// window's own "Scan" into an empty catalogue, and again into the filled one,
// and prints files per second and a digest of the catalogue's file rows (the
// same tree gives the same digest on any build). Then times a table of
// contents of the logger with the most files (its last recordings asked for
// as a connect asks), with none, with one new recording not stored and with
// 5 of them moved by hand, and the
// Data window opened and the click on that logger.
// Usage: catalogue_bench [files [loggers [tree]]] (default 10000 100); a tree
// folder given is written once and used as it is by later runs.

#include "core/IniHandler.h"
#include "data/db_form.h"
#include "data/db_form_links.h"
#include "data/sqlite_catalogue.h"
#include "data/stored_recording.h"
#include "data/wz5_header.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace {
constexpr int kInstants = 500;
constexpr double kGoalFilesPerSecond = 10000;
constexpr int kDamaged = 10;
constexpr int kBackupEvery = 100; // one backup copy per this many files
constexpr int kContents = 20;      // recordings a logger's table of contents lists
constexpr int kMoved = 5;          // of them moved by hand into a site folder

double start_of(int n)
{
    return 41000.0 + n * 0.37;
}

T_MesuredData recording(int n, int loggers)
{
    T_MesuredData r;
    T_Device_Info& d = r.device_info;
    d.Class = 5, d.Group = 7, d.SN = 1000 + n % loggers, d.Year = 9, d.Week = 20;
    d.Identity = QStringLiteral("Well %1").arg(n);
    d.AvailableChannels = 0x003E;
    d.ActiveChannels = 0x000E;
    r.start_time = start_of(n);
    r.size = 12.5;
    for (int i = 0; i < kInstants; ++i) {
        auto m = std::make_unique<T_TimeMark>(r.start_time + i / 1440.0);
        for (int ch = 1; ch <= 3; ++ch)
            m->add_ch_and_val({ch, ch * 10.0 + i});
        r.add_time_mark(std::move(m));
    }
    return r;
}

// The file rows as text, folders below the tree.
// The seconds one table of contents of logger 1000 takes: its last recordings
// looked up with one listing shared, as a connect does; false when one is not found.
// With `new_one`, the logger holds one more recording, not stored yet.
// `looks` gets how often the data folder was listed (one at the most).
double contents(int files, int loggers, bool& all_found, bool new_one = false, int* looks = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    stored_recording::Listing listing;
    int asked = 0;
    if (new_one)
        all_found = stored_recording::where({1000, start_of(files + loggers), std::nullopt}, {}, &listing).isEmpty() &&
                    all_found;
    for (int n = (files - 1) / loggers * loggers; n >= 0 && asked < kContents; n -= loggers, ++asked)
        all_found = !stored_recording::where({1000, start_of(n), std::nullopt}, {}, &listing).isEmpty() && all_found;
    if (looks)
        *looks = listing.looks();
    return timer.nsecsElapsed() / 1e9;
}

// The recordings of the table of contents moved by hand into a site folder, or back.
void move_by_hand(const QString& tree, int files, int loggers, bool away)
{
    QDir().mkpath(tree + "/logger0/Pegel B");
    int n = (files - 1) / loggers * loggers;
    for (int moved = 0; n >= 0 && moved < kMoved; n -= 2 * loggers, ++moved) {
        const QString home = QStringLiteral("%1/logger0/r%2.WZ5").arg(tree).arg(n);
        const QString site = QStringLiteral("%1/logger0/Pegel B/r%2.WZ5").arg(tree).arg(n);
        QFile::rename(away ? home : site, away ? site : home);
    }
}

QByteArray rows_digest(const QString& tree)
{
    T_SQLite& db = T_SQLite::get_instance();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (TSQLiteQuery q = db.db().query(
             QStringLiteral("select s.sn, d.typ, d.device_identity, d.start_time, d.rec_size, d.available_ch, "
                            "d.active_ch, d.file_path, d.file_name, d.conversion, d.file_size, d.gsm_typ, d.file_stamp "
                            "from devices d join serials s on s.sn_id = d.sn_id order by d.file_path, d.file_name"));
         !q.eof(); q.next()) {
        QStringList fields;
        for (int c = 0; c < 13; ++c)
            fields << (c == 7 ? q.text_field(c).mid(tree.size()) : q.text_field(c));
        hash.addData(fields.join(QLatin1Char('|')).toUtf8());
    }
    return hash.result().toHex().left(12);
}

int count(const char* sql)
{
    return static_cast<int>(T_SQLite::get_instance().db().query(QLatin1String(sql)).int_field(0));
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int files = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    const int loggers = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100;
    QTemporaryDir tmp;
    qputenv("XDG_DATA_HOME", (tmp.path() + "/local").toUtf8());
    qputenv("XDG_CONFIG_HOME", (tmp.path() + "/roaming").toUtf8());
    const QString tree = argc > 3 ? QDir(QString::fromLocal8Bit(argv[3])).absolutePath() : tmp.path() + "/tree";
    TIniHandler::getInstance().ExportDir(tree);
    const bool written = QFileInfo::exists(tree + "/back");

    T_Short_Names names;
    for (int i = 0; i < 15; ++i)
        names[static_cast<std::size_t>(i)] = QStringLiteral("CH%1").arg(i);
    for (int n = 0; n < files && !written; ++n) {
        const QString folder = QStringLiteral("%1/logger%2").arg(tree).arg(n % loggers);
        QDir().mkpath(folder);
        QDir().mkpath(tree + "/back.new");
        const QString path = QStringLiteral("%1/r%2.WZ5").arg(folder).arg(n);
        wz5::write_native_file(path, recording(n, loggers), names);
        if (n % kBackupEvery == 0)
            QFile::copy(path, QStringLiteral("%1/back.new/r%2.WZ5").arg(tree).arg(n));
    }
    for (int n = 0; n < kDamaged && !written; ++n) {
        QFile bad(QStringLiteral("%1/logger%2/damaged%3.WZ5").arg(tree).arg(n % loggers).arg(n));
        if (bad.open(QIODevice::WriteOnly))
            bad.write("no header here");
    }
    // The backup folder comes last: a tree that has it is whole.
    if (!written)
        QDir(tree).rename(QStringLiteral("back.new"), QStringLiteral("back"));

    T_SQLite::get_instance().Create_new_database();
    // The skipped files are named in a message: answered at once.
    auto prompts = std::make_shared<platform::ScriptedPrompts>();
    platform::setPromptService(prompts);
    TDbFormLinks links;
    links.logic = catalogue_grid_logic();
    links.choose_dir = [&](QWidget*, const QString&) { return std::optional<QString>(tree); };
    set_db_form_links(links);

    int status = 0;
    {
        Tdb_Form form;
        form.show();
        QApplication::processEvents();
        for (const char* pass : {"into an empty catalogue", "again (all registered)"}) {
            const int asked = static_cast<int>(prompts->requests.size());
            QElapsedTimer timer;
            timer.start();
            form.Scan1Click();
            const double seconds = timer.nsecsElapsed() / 1e9;
            const int rows = count("select count(*) from devices");
            const int serials = count("select count(*) from serials");
            std::printf("scan %s: %d files of %d loggers in %.3f s: %.0f files/s (goal >= %.0f); %d rows, %d serials, "
                        "%d messages, rows %s\n",
                        pass, files, loggers, seconds, files / seconds, kGoalFilesPerSecond, rows, serials,
                        static_cast<int>(prompts->requests.size()) - asked, rows_digest(tree).constData());
            if (rows != files || serials != loggers)
                status = 1;
        }
        std::printf("scan label: %s\n", qPrintable(form.findChild<QLabel*>(QStringLiteral("scan_lbl"))->text()));
        form.close();
    }
    {
        bool found = true;
        const double still = contents(files, loggers, found);
        int looks = 0;
        const double fresh = contents(files, loggers, found, true, &looks);
        move_by_hand(tree, files, loggers, true);
        const double moved = contents(files, loggers, found);
        move_by_hand(tree, files, loggers, false);
        std::printf("table of contents of %d recordings: %.3f s, with one new recording not stored %.3f s (%d "
                    "listing of the data folder), with %d of them moved by hand %.3f s%s\n",
                    kContents, still, fresh, looks, kMoved, moved, found ? "" : " - a recording was not found");
        if (!found)
            status = 1;
    }
    {
        QElapsedTimer timer;
        timer.start();
        Tdb_Form form;
        form.show();
        QApplication::processEvents();
        const double open = timer.nsecsElapsed() / 1e9;
        auto* serials = form.findChild<QTableWidget*>(QStringLiteral("serial_grid"));
        int row = 0;
        while (row < serials->rowCount() && !(serials->item(row, 1) && serials->item(row, 1)->text() == "1000"))
            ++row;
        timer.restart();
        form.serial_gridSelectCell(1, row + 1);
        QApplication::processEvents();
        std::printf("Data window: open %.3f s, click on the logger with the most files %.3f s\n", open,
                    timer.nsecsElapsed() / 1e9);
        form.close();
    }
    set_db_form_links({});
    platform::setPromptService(nullptr);
    T_SQLite::resetInstance();
    return status;
}
