#include "catalogue_fixture.h"

#include "common/test_env.h"
#include "core/FormatSettings.h"
#include "core/logFile.h"
#include "data/db_handler.h"
#include "data/file_handler.h"
#include "platform/opener.h"
#include "wz5_fixture.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {
class DbHandlerTest : public cattest::CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        T_DB_Handler::resetInstance();
        handler().rename_grids(&serials, &files);
    }
    void TearDown() override
    {
        T_DB_Handler::resetInstance();
        CatalogueTest::TearDown();
    }
    static T_DB_Handler& handler() { return T_DB_Handler::getInstance(); }
    static void writeRecording(const QString& path, int sn, double start, std::uint16_t active = 0x0006)
    {
        T_MesuredData rec = wz5test::recording(active);
        rec.device_info.SN = sn;
        rec.start_time = start;
        QDir().mkpath(QFileInfo(path).path());
        T_File_Handler::get_instance().write_single_file(false, "", path, rec);
    }
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 0; r < files.model()->rowCount(); ++r)
            out << files.model()->index(r, col).data().toString();
        return out;
    }
    void select(const QString& sn)
    {
        handler().update_serial_grid(&serials);
        handler().set_selected_sn(sn, &serials, &files);
    }

    QTableWidget serials;
    QTableView files;
};

TEST_F(DbHandlerTest, ScanningTwiceRegistersEachFileOnceAndSkipsACorruptOne)
{
    const QString tree = testenv::freshDir("tree");
    writeRecording(tree + "/a.WZ5", 111, 41000);
    writeRecording(tree + "/sub/a.WZ5", 111, 41000); // a copy elsewhere is a file of its own
    writeRecording(tree + "/sub/deeper/b.wz5", 222, 41001);
    ASSERT_TRUE(testenv::writeFile(tree + "/sub/bad.WZ5", "no header here"));
    TLogFile::getInstance().setMode(catDB, lDebug);

    QProgressBar bar;
    QLabel label;
    const T_Scan_Result first = handler().scan(tree, &bar, &label, &serials);
    EXPECT_TRUE(first.started);
    EXPECT_EQ(first.files, 4);
    EXPECT_EQ(first.skipped, 1);
    EXPECT_EQ(first.registered, 3);
    EXPECT_EQ(cli("select count(*) from devices"), "3");
    EXPECT_EQ(serials.rowCount(), 2);
    EXPECT_EQ(serials.item(1, 1)->text(), "222");
    EXPECT_FALSE(bar.isVisible());

    const T_Scan_Result second = handler().scan(tree, &bar, &label, &serials);
    EXPECT_EQ(second.registered, 0);
    EXPECT_EQ(cli("select count(*) from devices"), "3");

    const QString log = TLogFile::getInstance().fileName();
    TLogFile::destroyInstance();
    EXPECT_TRUE(testenv::readFile(log).contains("bad.WZ5"));
}

TEST_F(DbHandlerTest, ASecondScanCannotStartAndClosedControlsAreLeftAlone)
{
    const QString tree = testenv::freshDir("tree");
    for (int i = 0; i < 3; ++i)
        writeRecording(tree + QString("/f%1.WZ5").arg(i), 300 + i, 41000 + i);
    auto bar = std::make_unique<QProgressBar>();
    auto label = std::make_unique<QLabel>();
    auto grid = std::make_unique<QTableWidget>();
    T_Scan_Result nested;
    // While the scan lets the window work, the user starts another and closes the window.
    QTimer::singleShot(0, [&] {
        nested = handler().scan(tree, nullptr, nullptr, nullptr);
        bar.reset();
        label.reset();
        grid.reset();
    });
    const T_Scan_Result outer = handler().scan(tree, bar.get(), label.get(), grid.get());
    EXPECT_FALSE(nested.started);
    EXPECT_EQ(outer.registered, 3);
    EXPECT_FALSE(handler().scanning());
    EXPECT_TRUE(handler().scan(tree, nullptr, nullptr, nullptr).started);
}

TEST_F(DbHandlerTest, TheScanNamesEachFolderItEntersAndKeepsTheWindowWorking)
{
    const QString tree = testenv::freshDir("tree");
    writeRecording(tree + "/a/one.WZ5", 111, 41000);
    writeRecording(tree + "/a/deeper/two.WZ5", 222, 41001);
    writeRecording(tree + "/b/three.WZ5", 333, 41002);

    QLabel label;
    QStringList seen;
    // A timer that runs only while the scan lets the window handle its events.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (seen.isEmpty() || seen.last() != label.text())
            seen << label.text();
    });
    watch.start(0);
    const T_Scan_Result all = handler().scan(tree, nullptr, &label, nullptr);
    EXPECT_EQ(all.files, 3);
    for (const QString& folder : {tree, tree + "/a", tree + "/a/deeper", tree + "/b"})
        EXPECT_TRUE(seen.contains("Data : Scanning " + folder)) << folder.toStdString();

    // A cancel while the walk is in the first folder ends it there.
    T_DB_Handler::resetInstance();
    QObject::disconnect(&watch, nullptr, nullptr, nullptr);
    QObject::connect(&watch, &QTimer::timeout, [&] { handler().abbruch = true; });
    const T_Scan_Result cancelled = handler().scan(tree, nullptr, &label, nullptr);
    EXPECT_EQ(cancelled.files, 0);
    EXPECT_EQ(label.text(), "Data : Scanning " + tree);
}

// The suite's name puts it under ThreadSanitizer too: the headers are read on several threads.
using ScanThreads = DbHandlerTest;

TEST_F(ScanThreads, HeadersReadAtOnceAreRegisteredInFileOrderWithEachDamagedFileNamed)
{
    const QString tree = testenv::freshDir("tree");
    QStringList good, damaged;
    for (const char* folder : {"", "/sub"})
        for (int i = 0; i < 12; ++i) {
            const QString path = tree + folder + QString("/f%1.WZ5").arg(i, 2, 10, QChar('0'));
            if ((folder[0] == 0 && (i == 3 || i == 7)) || (folder[0] != 0 && i == 5)) {
                QDir().mkpath(QFileInfo(path).path());
                ASSERT_TRUE(testenv::writeFile(path, "no header here"));
                damaged << path;
            } else {
                writeRecording(path, 100 + i, 41000 + i);
                good << QFileInfo(path).fileName() + "|" + QFileInfo(path).path();
            }
        }
    const T_Scan_Result result = handler().scan(tree, nullptr, nullptr, nullptr);
    EXPECT_EQ(result.files, 24);
    EXPECT_EQ(result.registered, 21);
    ASSERT_EQ(result.skipped, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(result.reasons[i].startsWith(damaged[i] + ": ")) << result.reasons[i].toStdString();
    // The folder's files first, by name, then those of its subfolder.
    EXPECT_EQ(cli("select file_name || '|' || file_path from devices order by id").split('\n'), good);
}

TEST_F(DbHandlerTest, AListOfMoreRowsThanItMakesAtOnceShowsEachRowWhereverItIs)
{
    const int id = db().add_SN("700");
    {
        T_SQLite::Batch batch(db());
        for (int i = 0; i < 150; ++i)
            db().add_file(id, "T", "one", 41000 + i, 10, 0x3F, 0x02, QString("/d/r%1.WZ5").arg(i, 3, 10, QChar('0')),
                          1024, 41000, -1);
    }
    select("700");
    handler().file_grid_title_clicked(7, &files, &serials); // file name, descending
    const QStringList names = column(7);
    ASSERT_EQ(names.size(), 150);
    for (int row : {0, 63, 64, 65, 127, 128, 149})
        EXPECT_EQ(names[row], QString("r%1.WZ5").arg(149 - row, 3, 10, QChar('0'))) << row;
    EXPECT_EQ(column(0)[149], "149");
    EXPECT_EQ(QString::number(T_DB_Handler::entry_id(&files, 149)),
              cli("select id from devices where file_name = 'r000.WZ5'"));
    handler().file_grid_title_clicked(7, &files, &serials); // ascending
    EXPECT_EQ(files.model()->index(64, 7).data().toString(), "r064.WZ5");
}

class DbGridTest : public DbHandlerTest {
protected:
    void SetUp() override
    {
        DbHandlerTest::SetUp();
        const int id = db().add_SN("500");
        // typ, start time, active mask and file name each order the rows differently.
        db().add_file(id, "B", "one", 40002, 10, 0x3F, 0x04, "/d/c.WZ5", 1536, 40100, -1);
        db().add_file(id, "A", "two", 40001, 90, 0x3F, 0x02, "/a/a.WZ5", 2560, 40200, -1);
        db().add_file(id, "C", "three", 40003, 50, 0x3F, 0x08, "/e/b.WZ5", 512, 40300, -1);
        db().add_SN("600");
        select("500");
    }
};

TEST_F(DbGridTest, TitleClicksSortByTheMappedCatalogueColumn)
{
    EXPECT_EQ(column(1), (QStringList{"A", "B", "C"})) << "sorted by type at first";
    EXPECT_EQ(column(0), (QStringList{"0", "1", "2"}));
    const struct {
        int col;
        QStringList identities;
    } clicks[] = {
        {3, {"three", "one", "two"}},  // start time, first click descending
        {3, {"two", "one", "three"}},  // then ascending
        {5, {"three", "one", "two"}},  // active mask, descending
        {7, {"one", "three", "two"}},  // file name c, b, a descending
        {8, {"three", "one", "two"}},  // path /e, /d, /a descending
        {10, {"two", "one", "three"}}, // file size descending
    };
    for (const auto& c : clicks) {
        handler().file_grid_title_clicked(c.col, &files, &serials);
        EXPECT_EQ(column(2), c.identities) << "column " << c.col;
    }
    EXPECT_FALSE(handler().order(10));
    // A click on a serial number makes columns 1 to 8 ascending; 9 and 10 keep theirs.
    handler().file_grid_title_clicked(9, &files, &serials);
    handler().serial_grid_clicked(0, &serials, &files);
    for (int c = 1; c <= 8; ++c)
        EXPECT_TRUE(handler().order(c)) << c;
    EXPECT_FALSE(handler().order(9));
    EXPECT_FALSE(handler().order(10));

    // A press on a data row goes back to sorting by type at the next listing.
    handler().file_grid_mouse_down(0, 2, false, &files);
    EXPECT_EQ(handler().order_col(), 2);
}

TEST_F(DbGridTest, RowsShowTheirTextsAndAnEmptySerialOneEmptyRow)
{
    TFormatSettings comma;
    comma.DecimalSeparator = ',';
    ScopedFormatSettings fs(comma);
    select("500");
    EXPECT_EQ(column(4), (QStringList{"90,0 %", "10,0 %", "50,0 %"}));
    EXPECT_EQ(column(10), (QStringList{"2", "2", "0"})) << "halves go to the even neighbour";
    EXPECT_EQ(column(7), (QStringList{"a.WZ5", "c.WZ5", "b.WZ5"}));
    EXPECT_EQ(column(8), (QStringList{"/a", "/d", "/e"}));
    EXPECT_EQ(db_handler::size_bar_width(90, 90), 81);
    EXPECT_EQ(db_handler::size_bar_width(50.5, 1), 1);

    auto opener = std::make_shared<platform::RecordingOpener>();
    platform::setOpener(opener);
    handler().file_grid_mouse_down(2, 8, true, &files);
    handler().file_grid_mouse_down(2, 7, true, &files);
    platform::setOpener(nullptr);
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened[0].toLocalFile(), "/e");

    select("600");
    EXPECT_EQ(files.model()->rowCount(), 1);
    EXPECT_EQ(column(1), QStringList{""});
}

TEST_F(DbGridTest, DeleteRemovesTheRowShownEvenAfterAnotherGridResorted)
{
    QTableWidget otherSerials;
    QTableView otherFiles;
    handler().rename_grids(&otherSerials, &otherFiles);
    const int shownFirst = T_DB_Handler::entry_id(&files, 0); // type "A"
    handler().update_serial_grid(&otherSerials);
    handler().set_selected_sn("500", &otherSerials, &otherFiles);
    handler().file_grid_title_clicked(1, &otherFiles, &otherSerials); // the other page sorts by type descending

    handler().delete_file_entry(shownFirst);
    EXPECT_EQ(cli("select typ from devices order by typ"), "B\nC");
    handler().delete_serialnumber_entry("500");
    EXPECT_EQ(cli("select count(*) from devices"), "0");
}
} // namespace

namespace {
TEST_F(DbGridTest, ConnectedGridsSortOnATitleClick)
{
    handler().connect_grids(&serials, &files);
    files.resize(1600, 300);
    files.show();
    QHeaderView* header = files.horizontalHeader();
    const QPoint startTitle(header->sectionViewportPosition(3) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, startTitle);
    EXPECT_EQ(column(2), (QStringList{"three", "one", "two"}));
    EXPECT_FALSE(handler().order(3));
}
} // namespace
