// The data window with many recordings of one logger (a logger read daily
// for years): builds a catalogue of that many file rows, then times opening
// the window and a click on the serial number, as the user does them.
// Usage: data_window_bench [rows ...] (default 200 2000).

#include "core/IniHandler.h"
#include "data/db_form.h"
#include "data/db_form_links.h"
#include "data/sqlite_catalogue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {
constexpr double kGoalSeconds = 0.5;
constexpr double kFirstDay = 45000.0;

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
        counts = {200, 2000};

    TDbFormLinks links;
    links.logic = catalogue_grid_logic();
    set_db_form_links(links);
    bool fast = true;
    for (const int rows : counts) {
        TIniHandler::getInstance().dbName(QStringLiteral("bench_%1").arg(rows));
        T_SQLite::resetInstance();
        fill(rows);

        Tdb_Form form;
        QElapsedTimer timer;
        timer.start();
        form.show();
        QApplication::processEvents();
        const double open = timer.nsecsElapsed() / 1e9;

        auto* serials = form.findChild<QTableWidget*>(QStringLiteral("serial_grid"));
        auto* files = form.findChild<QTableWidget*>(QStringLiteral("file_grid"));
        const int other = row_of(serials, QStringLiteral("4712")), many = row_of(serials, QStringLiteral("4711"));
        form.serial_gridSelectCell(1, other);
        QApplication::processEvents();
        timer.restart();
        form.serial_gridSelectCell(1, many);
        QApplication::processEvents();
        const double click = timer.nsecsElapsed() / 1e9;
        const bool shown = files->rowCount() == rows;
        std::printf("%5d files: open %.3f s, click on the serial %.3f s (goal < %.1f s)%s\n", rows, open, click,
                    kGoalSeconds, shown ? "" : " - the file grid lacks rows");
        fast = fast && shown && open < kGoalSeconds && click < kGoalSeconds;
        form.close();
    }
    set_db_form_links({});
    T_SQLite::resetInstance();
    return fast ? 0 : 1;
}
