// The data window with many recordings of one logger (a logger read daily
// for years): builds a catalogue of that many file rows, then times opening
// the window, a click on the serial number, sorting by start time and paging
// down through the whole list, as the user does them, and prints how much
// memory the process gained meanwhile.
// Usage: data_window_bench [rows ...] (default 200 2000 10000).

#include "core/IniHandler.h"
#include "data/db_form.h"
#include "data/db_form_links.h"
#include "data/sqlite_catalogue.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {
constexpr double kGoalSeconds = 0.1;
constexpr double kFirstDay = 45000.0;
constexpr int kStartColumn = 3;

// One serial number with `rows` files, read once a day, and a second one with one file.
void fill(int rows)
{
    T_SQLite& db = T_SQLite::get_instance();
    db.Create_new_database();
    const int sn_id = db.add_SN(QStringLiteral("4711"));
    const int other = db.add_SN(QStringLiteral("4712"));
    T_SQLite::Batch batch(db);
    for (int n = 0; n < rows; ++n)
        db.add_file(sn_id, QStringLiteral("WEZ40"), QStringLiteral("Well %1").arg(n), kFirstDay + n, 0.5, 0x3E, 0x0E,
                    QStringLiteral("/data/4711/r%1.WZ5").arg(n), 12000 + n, kFirstDay + n + 0.01, -1);
    db.add_file(other, QStringLiteral("WEZ40"), QStringLiteral("Spring"), kFirstDay, 0.5, 0x3E, 0x0E,
                QStringLiteral("/data/4712/r0.WZ5"), 12000, kFirstDay, -1);
}

// The grid row of sn as the window counts it (a click on the first row selects row 1).
int row_of(QTableWidget* grid, const QString& sn)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 1) && grid->item(r, 1)->text() == sn)
            return r + 1;
    return -1;
}

// The resident memory of the process, in MB.
double resident_mb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

double seconds_of(QElapsedTimer& timer)
{
    const double s = timer.nsecsElapsed() / 1e9;
    timer.restart();
    return s;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    qputenv("XDG_DATA_HOME", (tmp.path() + "/local").toUtf8());
    qputenv("XDG_CONFIG_HOME", (tmp.path() + "/roaming").toUtf8());
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(QString::fromLocal8Bit(argv[i]).toInt());
    if (counts.empty())
        counts = {200, 2000, 10000};

    TDbFormLinks links;
    links.logic = catalogue_grid_logic();
    set_db_form_links(links);
    bool fast = true;
    for (const int rows : counts) {
        TIniHandler::getInstance().dbName(QStringLiteral("bench_%1").arg(rows));
        T_SQLite::resetInstance();
        fill(rows);
        const double before = resident_mb();

        Tdb_Form form;
        QElapsedTimer timer;
        timer.start();
        form.show();
        QApplication::processEvents();
        const double open = seconds_of(timer);
        const double open_mb = resident_mb() - before;

        auto* serials = form.findChild<QTableWidget*>(QStringLiteral("serial_grid"));
        auto* files = form.findChild<QTableView*>(QStringLiteral("file_grid"));
        const int other = row_of(serials, QStringLiteral("4712")), many = row_of(serials, QStringLiteral("4711"));
        form.serial_gridSelectCell(1, other);
        QApplication::processEvents();
        timer.restart();
        form.serial_gridSelectCell(1, many);
        QApplication::processEvents();
        const double click = seconds_of(timer);
        const bool shown = files->model()->rowCount() == rows;
        // The same click once the catalogue changed (a logger was read meanwhile): nothing kept serves.
        form.serial_gridSelectCell(1, other);
        QApplication::processEvents();
        T_SQLite::get_instance().db().exec(QStringLiteral("update devices set conversion = 'read' where id = 1"));
        timer.restart();
        form.serial_gridSelectCell(1, many);
        QApplication::processEvents();
        const double fresh_click = seconds_of(timer);

        // A press on the start-time title sorts by it (descending first).
        form.file_gridMouseDown(false, kStartColumn, 0);
        QApplication::processEvents();
        const double sort = seconds_of(timer);
        const QString last_day = files->model()->index(0, kStartColumn).data().toString();

        // PageDown from the first row until the last row is the current one.
        files->setFocus();
        files->setCurrentIndex(files->model()->index(0, 1));
        QApplication::processEvents();
        timer.restart();
        int pages = 0;
        while (files->currentIndex().row() < files->model()->rowCount() - 1 && pages < rows) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(files, &press);
            QApplication::processEvents();
            ++pages;
        }
        const double paging = seconds_of(timer);
        const double peak_mb = resident_mb() - before;

        std::printf("%5d files: open %.3f s, click on the serial %.3f s (%.3f s after a change), sort by start %.3f s "
                    "(goal < %.1f s each); "
                    "PageDown through %d pages %.3f s; memory +%.1f MB open, +%.1f MB after all; first row after "
                    "the sort %s%s\n",
                    rows, open, click, fresh_click, sort, kGoalSeconds, pages, paging, open_mb, peak_mb,
                    qPrintable(last_day), shown ? "" : " - the file grid lacks rows");
        fast = fast && shown && open < kGoalSeconds && click < kGoalSeconds && fresh_click < kGoalSeconds &&
               sort < kGoalSeconds;
        form.close();
    }
    set_db_form_links({});
    T_SQLite::resetInstance();
    return fast ? 0 : 1;
}
