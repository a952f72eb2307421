// The road to a read, as the program walks it: connect (the scan), the table
// of contents, select, read, with the context changed before a step: files
// sorted by hand, the data folder not mounted, a table of contents that
// failed, another logger at the port. After each step the files on disk, the
// catalogue rows (read with sqlite3) and the connection history agree.

#include "logger_window.h"

#include "data/catalogue_fixture.h"

#include <QAction>
#include <QDirIterator>

namespace {

using namespace loggerwin;

// Logger A with three recordings and a battery of 55 %.
Logger pegelB()
{
    Logger a = ordinaryA;
    a.serial = 5150;
    return a;
}
constexpr int batteryA = 55;
constexpr int batteryB = 90;
const std::uint32_t starts[] = {base, base + 10000, base + 20000};

enum class Step {
    SortByHand,      // two files moved into a site folder, one renamed, then connected and read
    Unmounted,       // the data folder is an empty mount point, then connected and read
    ContentsFailed,  // the table of contents fails, the logger answers again, then read
    ContentsFailedOther, // the table of contents fails, another logger is plugged, then read
    OtherRefused,    // another logger is plugged after the table of contents, then read
    RefreshMeetsOther, // another logger is plugged, then the table of contents is asked for
};

struct RoadCase {
    const char* name;
    Step step;
};

class ContentsRoad : public LoggerWindowTest, public ::testing::WithParamInterface<RoadCase> {
protected:
    static void set_up_logger(quarlo_sim::SimLogger& s, const Logger& l, int battery, int recordings)
    {
        s.state() = quarlo_sim::LoggerState{};
        set_up(s, l);
        s.state().parameters[8][4] = std::uint8_t(battery);
        for (int i = 1; i < recordings; ++i)
            s.memory().write(quarlo_sim::Recording{starts[i], 10, 0x0002, 3});
    }
    void plug_in(const Logger& l, int battery, int recordings)
    {
        sims.front()->withLogger([&](quarlo_sim::SimLogger& s) {
            set_up_logger(s, l, battery, recordings);
            return 0;
        });
    }
    // The program started with A at the port, its three recordings read and stored.
    void start_and_store_all()
    {
        ASSERT_NO_FATAL_FAILURE(start_with_only(pegelB()));
        plug_in(pegelB(), batteryA, 3);
        press(w->Refreshtableofcontent1);
        ASSERT_TRUE(waitUntil([&] { return quiet() && w->Record_overview1->topLevelItemCount() == 3; }))
            << status().toStdString();
        w->select_all_btn->click();
        w->read_btn->click();
        ASSERT_TRUE(waitUntil([&] { return quiet() && stored_files().size() == 3; })) << status().toStdString();
        ASSERT_EQ(rows(pegelB().serial), stored_files());
    }
    // The program started again: it finds the logger and reads its table of contents, no scan of the files.
    void restart()
    {
        close();
        T_SQLite::resetInstance();
        start();
        ASSERT_TRUE(waitUntil([&] { return idle(); }));
        w->scan_button->click();
        ASSERT_TRUE(waitUntil([&] { return quiet() && w->Record_overview1->topLevelItemCount() == 3; }))
            << status().toStdString();
    }
    void press(QAction* a)
    {
        ASSERT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        a->trigger();
    }
    QString folder() const { return TIniHandler::getInstance().ExportDir(); }
    // The recordings' files in the data folder (the backup copies excepted), sorted.
    QStringList stored_files() const
    {
        QStringList out;
        QDirIterator it(folder(), {QStringLiteral("*.WZ5")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = QDir::cleanPath(it.next());
            if (!f.startsWith(QDir::cleanPath(folder() + QStringLiteral("/back/"))))
                out << f;
        }
        out.sort();
        return out;
    }
    // The files the catalogue names for the serial number, sorted.
    static QStringList rows(int sn)
    {
        const QString out = cattest::sqlite3(
            T_SQLite::database_path(),
            QStringLiteral("select d.file_path || '|' || d.file_name from devices d join serials s using (sn_id) "
                           "where s.sn = %1")
                .arg(sn));
        QStringList files;
        for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            files << QDir::cleanPath(line.section(QLatin1Char('|'), 0, 0) + QLatin1Char('/') +
                                     line.section(QLatin1Char('|'), 1));
        files.sort();
        return files;
    }
    // The connection history: "serial:battery" per row.
    static QStringList history()
    {
        return cattest::sqlite3(T_SQLite::database_path(),
                                QStringLiteral("select s.sn || ':' || cast(r.battery as integer) from read_connect r "
                                               "join serials s using (sn_id) order by r.id"))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString told() const
    {
        QStringList all;
        for (const auto& r : prompts->requests)
            all << r.text;
        return all.join(QStringLiteral(" || "));
    }
    bool stored_shown(int row) const
    {
        return w->Record_overview1->topLevelItem(row)->data(0, Qt::UserRole + 1).toString() == QStringLiteral("1");
    }
    QString device_row_text() const
    {
        return w->device_listview->topLevelItemCount() > 0 ? w->device_listview->topLevelItem(0)->text(1) : QString();
    }
    // A read as the user does it: F4, then the window busy until it is done.
    void read_all()
    {
        prompts->requests.clear();
        if (w->Record_overview1->topLevelItemCount() > 0)
            w->select_all_btn->click();
        press(w->Read1);
        QApplication::processEvents();
        ASSERT_TRUE(waitUntil([&] { return quiet(); })) << status().toStdString();
        QApplication::processEvents();
        ASSERT_TRUE(waitUntil([&] { return quiet(); })) << status().toStdString();
    }
    // The table of contents asked for while the logger is silent.
    void contents_fail()
    {
        sims.front()->setSilentFrom(1);
        press(w->Refreshtableofcontent1);
        ASSERT_TRUE(waitUntil([&] { return quiet() && status().contains(QStringLiteral("Com ERROR")); }))
            << status().toStdString();
        // Nothing of the list before is left to read from.
        EXPECT_EQ(w->Record_overview1->topLevelItemCount(), 0);
        EXPECT_EQ(w->Record_overview2->topLevelItemCount(), 0);
        sims.front()->setSilentFrom(0);
    }
};

TEST_P(ContentsRoad, FilesCatalogueAndHistoryAgreeAfterEachStep)
{
    const RoadCase c = GetParam();
    const Logger a = pegelB();
    Logger b = ordinaryB;
    b.serial = 2002;
    b.start = base + 86400 * 4;
    ASSERT_NO_FATAL_FAILURE(start_and_store_all());
    const QStringList first = stored_files();

    switch (c.step) {
    case Step::SortByHand: {
        // As a hydrologist sorts the files: two into the site's folder, one renamed.
        ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("Pegel A")));
        const QStringList now = {folder() + QStringLiteral("/Pegel A/") + QFileInfo(first[0]).fileName(),
                                 folder() + QStringLiteral("/Pegel A/") + QFileInfo(first[1]).fileName(),
                                 folder() + QStringLiteral("/Brunnen sechs.WZ5")};
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(QFile::rename(first[i], now[i]));
        ASSERT_NO_FATAL_FAILURE(restart());
        // Connected: every row names the file where it lies, every recording is drawn stored.
        EXPECT_EQ(rows(a.serial), stored_files());
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(stored_shown(i)) << i;
        ASSERT_NO_FATAL_FAILURE(read_all());
        // Read: nothing stored again, the user told where each one lies.
        QStringList expected;
        for (const QString& f : now)
            expected << QDir::cleanPath(f);
        expected.sort();
        EXPECT_EQ(stored_files(), expected) << told().toStdString();
        EXPECT_EQ(rows(a.serial), stored_files());
        for (const QString& f : now)
            EXPECT_TRUE(told().contains(QDir::toNativeSeparators(f))) << told().toStdString();
        break;
    }
    case Step::Unmounted: {
        // The drive is not mounted: the mount point is an empty folder.
        const QString away = folder() + QStringLiteral(".mounted");
        ASSERT_TRUE(QDir().rename(folder(), away));
        ASSERT_TRUE(QDir().mkpath(folder()));
        ASSERT_NO_FATAL_FAILURE(restart());
        EXPECT_EQ(rows(a.serial), first) << "connecting settles nothing against a folder that cannot be seen";
        ASSERT_NO_FATAL_FAILURE(read_all());
        EXPECT_TRUE(stored_files().isEmpty()) << stored_files().join(" | ").toStdString();
        EXPECT_EQ(rows(a.serial), first);
        EXPECT_TRUE(told().contains(QStringLiteral("Already stored"))) << told().toStdString();
        // Mounted again: the files and their rows are as they were.
        ASSERT_TRUE(QDir(folder()).removeRecursively());
        ASSERT_TRUE(QDir().rename(away, folder()));
        EXPECT_EQ(stored_files(), first);
        EXPECT_EQ(rows(a.serial), first);
        break;
    }
    case Step::ContentsFailed: {
        // The logger's memory was cleared and it records anew; the table of contents then fails.
        Logger again = a;
        again.start = base + 40000;
        plug_in(again, batteryA, 1);
        ASSERT_NO_FATAL_FAILURE(contents_fail());
        const QStringList history_before = history();
        ASSERT_NO_FATAL_FAILURE(read_all());
        // The read read the identity and contents first and stored the logger's own recording.
        const QStringList now = stored_files();
        ASSERT_EQ(now.size(), 4) << status().toStdString() << " | " << told().toStdString();
        QStringList added = now;
        for (const QString& f : first)
            added.removeAll(f);
        ASSERT_EQ(added.size(), 1);
        expect_file_of(QFileInfo(added[0]).fileName(), a);
        EXPECT_EQ(status(), QStringLiteral("Data / Records read"));
        EXPECT_EQ(rows(a.serial), now);
        EXPECT_EQ(history(), history_before + QStringList{QStringLiteral("5150:%1").arg(batteryA)});
        break;
    }
    case Step::ContentsFailedOther: {
        ASSERT_NO_FATAL_FAILURE(contents_fail());
        plug_in(b, batteryB, 1);
        const QStringList history_before = history();
        ASSERT_NO_FATAL_FAILURE(read_all());
        // Nothing read from B: the user is told which logger is there now.
        EXPECT_TRUE(told().contains(QStringLiteral("Another logger is connected now: SN 2002"))) << told().toStdString();
        EXPECT_NE(status(), QStringLiteral("Data / Records read"));
        EXPECT_EQ(stored_files(), first);
        EXPECT_EQ(rows(a.serial), first);
        EXPECT_TRUE(rows(b.serial).isEmpty());
        EXPECT_EQ(history(), history_before);
        EXPECT_TRUE(device_row_text().contains(QStringLiteral("SN :2002"))) << device_row_text().toStdString();
        break;
    }
    case Step::OtherRefused: {
        plug_in(b, batteryB, 1);
        const QStringList history_before = history();
        ASSERT_NO_FATAL_FAILURE(read_all());
        EXPECT_TRUE(told().contains(QStringLiteral("Another logger is connected now: SN 2002"))) << told().toStdString();
        // The refused read booked nothing, for A nor for B.
        EXPECT_EQ(history(), history_before);
        EXPECT_EQ(stored_files(), first);
        EXPECT_TRUE(device_row_text().contains(QStringLiteral("SN :2002"))) << device_row_text().toStdString();
        // Read again: B's own connection, with B's battery.
        ASSERT_NO_FATAL_FAILURE(read_all());
        ASSERT_EQ(stored_files().size(), 4) << status().toStdString();
        EXPECT_EQ(history(), history_before + QStringList{QStringLiteral("2002:%1").arg(batteryB)});
        EXPECT_EQ(rows(b.serial).size(), 1);
        break;
    }
    case Step::RefreshMeetsOther: {
        plug_in(b, batteryB, 1);
        prompts->requests.clear();
        press(w->Refreshtableofcontent1);
        ASSERT_TRUE(waitUntil([&] { return quiet() && w->A_Device_Handler->device().SN() == 2002; }))
            << status().toStdString();
        EXPECT_TRUE(told().contains(QStringLiteral("Another logger is connected now: SN 2002"))) << told().toStdString();
        EXPECT_TRUE(device_row_text().contains(QStringLiteral("SN :2002"))) << device_row_text().toStdString();
        EXPECT_EQ(rows(a.serial), first);
        break;
    }
    }
}

const RoadCase roadCases[] = {
    {"SortedByHandThenConnectAndRead", Step::SortByHand},
    {"DataFolderUnmountedThenConnectAndRead", Step::Unmounted},
    {"ContentsFailedThenRead", Step::ContentsFailed},
    {"ContentsFailedOtherLoggerThenRead", Step::ContentsFailedOther},
    {"OtherLoggerThenRead", Step::OtherRefused},
    {"OtherLoggerThenRefresh", Step::RefreshMeetsOther},
};

INSTANTIATE_TEST_SUITE_P(Road, ContentsRoad, ::testing::ValuesIn(roadCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
