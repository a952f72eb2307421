#include "catalogue_fixture.h"

#include "common/test_env.h"
#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "data/db_form.h"
#include "data/db_handler.h"
#include "platform/prompt.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>

using cattest::CatalogueTest;

namespace {
// Just enough catalogue logic to fill the window's grids from the catalogue:
// serial numbers in column 1, a file's name in column 7 and folder in 8.
class CatalogueGrids : public TDbGridLogic {
public:
    void update_serial_grid(QTableWidget* serial_grid) override
    {
        const QStringList sns = T_SQLite::get_instance().get_serials();
        serial_grid->setColumnCount(2);
        serial_grid->setRowCount(static_cast<int>(sns.size()));
        for (int i = 0; i < sns.size(); ++i)
            serial_grid->setItem(i, 1, new QTableWidgetItem(sns[i]));
    }
    // Creates the file grid's model once, with the grid as its parent and so its owner. It has to
    // run before set_selected_sn, which casts the model to QStandardItemModel without checking it.
    void rename_grids(QTableWidget* serial_grid, QTableView* file_grid) override
    {
        serial_grid->setColumnCount(2);
        if (!file_grid->model())
            file_grid->setModel(new QStandardItemModel(0, 12, file_grid));
    }
    void set_selected_sn(const QString& sn, QTableWidget* serial_grid, QTableView* file_grid) override
    {
        // Counted from 1, and left at 1 when the serial number is not in the grid. With serials 10
        // and 20 listed, picking 20 finds r = 1 and stores 2.
        selected = 1;
        for (int r = 0; r < serial_grid->rowCount(); ++r)
            if (serial_grid->item(r, 1) && serial_grid->item(r, 1)->text() == sn) {
                selected = r + 1;
                break;
            }
        entries = T_SQLite::get_instance().get_file_list(sn, 2, true);
        auto* files = static_cast<QStandardItemModel*>(file_grid->model());
        // clear() drops the columns along with the rows, so the column count has to be set again
        // before the cells are filled.
        files->clear();
        files->setColumnCount(12);
        // A serial number without files still gets one row. Its cells hold no items and read back
        // as empty text, which is the blank row the tests expect.
        files->setRowCount(std::max<int>(1, static_cast<int>(entries.size())));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // The stored path is split for display: "/stored/a.WZ5" becomes "a.WZ5" in column 7
            // and "/stored" in column 8.
            const QFileInfo fi(entries[i].file_path);
            const int r = static_cast<int>(i);
            files->setItem(r, 0, new QStandardItem(QString::number(entries[i].ID)));
            files->setItem(r, 1, new QStandardItem(entries[i].typ));
            files->setItem(r, 3, new QStandardItem(DateTimeToStr(entries[i].StartTime)));
            files->setItem(r, 4, new QStandardItem(FloatToStrFixed(entries[i].rec_size, 8, 1) + " %"));
            files->setItem(r, 7, new QStandardItem(fi.fileName()));
            files->setItem(r, 8, new QStandardItem(fi.path()));
        }
    }
    int _selected_SN() const override { return selected; }
    void serial_gridMouseDown(int row, QTableView* file_grid, QTableWidget* serial_grid) override
    {
        // Rows arrive counted from 1, so row 2 means grid row 1. Row 0 is ignored, and item()
        // returns null for a row past the end, so such a click leaves the selection as it was.
        if (row > 0 && serial_grid->item(row - 1, 1))
            set_selected_sn(serial_grid->item(row - 1, 1)->text(), serial_grid, file_grid);
    }
    void serial_gridSelectCell(int, int row, QTableView* file_grid, QTableWidget* serial_grid) override
    {
        serial_gridMouseDown(row, file_grid, serial_grid);
        if (row > 0)
            serial_grid->setCurrentCell(row - 1, 1);
    }
    void file_gridMouseDown(bool, int, int, QTableView*, QTableWidget*) override {}
    T_Scan_Result scan(const QString& directory, QProgressBar*, QLabel*, QTableWidget*) override
    {
        // Nothing is read from disk. The folder is noted for the test and an empty result
        // returned, so the folder named need not exist.
        scanned << directory;
        return {};
    }
    void delete_file_entry(const QTableView* file_grid, int row) override
    {
        // The row counts from 1 and column 0 holds the record's ID. The blank row of an empty list
        // has no ID there, so deleting it leaves the catalogue untouched.
        const QString id = file_grid->model()->index(row - 1, 0).data().toString();
        if (!id.isEmpty())
            T_SQLite::get_instance().delete_file_entry_by_ID(id.toInt());
    }
    void delete_serialnumber_entry(const QString& sn) override
    {
        T_SQLite::get_instance().delete_all_entries_by_SN(sn);
    }
    void set_owner(QObject*) override {}

    std::vector<T_OverviewElement> entries;
    int selected = 1;
    QStringList scanned;
};

QString text(const QTableView* grid, int row, int col)
{
    // A cell that was never filled gives an empty string, so callers can test blank rows without
    // looking for missing items.
    return grid->model()->index(row, col).data().toString();
}

int rows(const QTableView* grid)
{
    return grid->model()->rowCount();
}
} // namespace

// The window with CatalogueGrids behind it. Each link either counts a call or notes a path, and
// the tests compare those records with what the user did.
class DataWindowTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        // The catalogue has to exist first. The links and the prompt service follow, and the
        // window is made last, so that all of them are in place when it is constructed.
        CatalogueTest::SetUp();
        grids = std::make_shared<CatalogueGrids>();
        TDbFormLinks links;
        links.logic = grids;
        // These callbacks capture the fixture itself, so they must not outlive it. TearDown
        // replaces the links with empty ones for that reason.
        links.start_viewer = [this] { ++viewer_started; };
        links.load_file_from_main = [this](const QString& p) { loaded << p; };
        links.viewer_holds_file = [this](const QString& p) { return held.contains(p); };
        links.restart_site_info_gui = [this] { ++site_restarts; };
        set_db_form_links(links);
        platform::setPromptService(prompts);
        form = std::make_unique<Tdb_Form>();
    }
    void TearDown() override
    {
        // The window goes first, while its links, prompts and catalogue are still there. Only then
        // are those taken away, with the catalogue last.
        form.reset();
        platform::setPromptService(nullptr);
        set_db_form_links({});
        CatalogueTest::TearDown();
    }
    // A file on disk registered for sn.
    QString addFile(const QString& sn, const QString& name, double start)
    {
        const QString path = testenv::freshDir("files_" + name) + "/" + name;
        testenv::writeFile(path, "data");
        // An ID of zero or less is taken as "not registered yet". The second file of a serial
        // number thus reuses the first one's ID instead of adding the serial again.
        int id = db().get_SN_ID(sn);
        if (id <= 0)
            id = db().add_SN(sn);
        db().add_file(id, "WEZ40", "id", start, 10, 1, 1, path, 4, 45000, -1);
        return path;
    }
    QTableWidget* grid(const char* name) { return form->findChild<QTableWidget*>(name); }
    QTableView* files(const char* name) { return form->findChild<QTableView*>(name); }

    std::shared_ptr<CatalogueGrids> grids;
    std::shared_ptr<platform::ScriptedPrompts> prompts = std::make_shared<platform::ScriptedPrompts>();
    std::unique_ptr<Tdb_Form> form;
    int viewer_started = 0;
    int site_restarts = 0;
    QStringList loaded;
    // Paths for which the viewer_holds_file link answers yes.
    QStringList held;
};

// A catalogue without files, or a logger that was programmed and never
// read, lists one empty row: nothing to open, and no "File not found" for a path of nothing.
TEST_F(DataWindowTest, ALoggerWithoutFilesListsOneEmptyRowThatOpensNothing)
{
    form->show();
    EXPECT_EQ(grid("serial_grid")->rowCount(), 0);
    ASSERT_EQ(rows(files("file_grid")), 1);
    EXPECT_TRUE(text(files("file_grid"), 0, 7).isEmpty());
    EXPECT_TRUE(form->windowTitle().startsWith("Data ")) << form->windowTitle().toStdString();
    EXPECT_TRUE(form->windowTitle().endsWith(" -> quarlo5.db3"));
    form->shw_viewClick();
    EXPECT_TRUE(prompts->requests.isEmpty());

    db().add_SN("77"); // programmed, never read
    // The new window is constructed before the old one is destroyed, so two of them exist for a
    // moment. The new one reads the serial number added just above.
    form = std::make_unique<Tdb_Form>();
    form->show();
    ASSERT_EQ(grid("serial_grid")->rowCount(), 1);
    EXPECT_EQ(rows(files("file_grid")), 1);
    QTableView* view = files("file_grid");
    // The point is relative to the viewport, which excludes the header, so it falls near the top
    // left of the rows. The direct call after it covers the same handler whatever the click hit.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    form->file_gridDblClick();
    EXPECT_TRUE(prompts->requests.isEmpty());
    EXPECT_TRUE(loaded.isEmpty());
}

TEST_F(DataWindowTest, OpeningAFileLoadsItUnlessTheViewerHoldsIt)
{
    // Date and time are added into one start value. The window shows it again as two fields,
    // 03.04.2012 and 14:05:00.
    const QString path = addFile("10", "a.WZ5", EncodeDate(2012, 4, 3) + EncodeTime(14, 5, 0, 0));
    form->show();
    form->file_gridDblClick();
    EXPECT_EQ(loaded, QStringList{path});
    EXPECT_EQ(viewer_started, 1);
    EXPECT_EQ(form->findChild<QLineEdit*>("file_name_ed")->text(), "a.WZ5");
    EXPECT_EQ(form->findChild<QLineEdit*>("sn_ed")->text(), "10");
    EXPECT_EQ(form->findChild<QLineEdit*>("start_date_ed")->text(), "03.04.2012");
    EXPECT_EQ(form->findChild<QLineEdit*>("start_time_ed")->text(), "14:05:00");
    EXPECT_EQ(form->findChild<QProgressBar*>("rec_size_gauge")->value(), 10);

    held << path;
    form->shw_viewClick();
    EXPECT_EQ(loaded.size(), 1) << "not loaded again";
    // The count goes from 1 to 3, so this single click calls start_viewer twice, while the list of
    // loaded files stays at one entry.
    EXPECT_EQ(viewer_started, 3);
    EXPECT_TRUE(prompts->requests.isEmpty());
}

TEST_F(DataWindowTest, DeletingAFileRowKeepsTheFileOnDisk)
{
    // The two start values differ by one, so the files have distinct start times. Deleting the
    // last row is expected to remove b.WZ5.
    addFile("10", "a.WZ5", 41000);
    const QString second = addFile("10", "b.WZ5", 41001);
    form->show();
    ASSERT_EQ(rows(files("file_grid2")), 2);

    // File next stops at the last row, file previous at the first.
    form->file_nextClick();
    // With two rows the second step has nowhere to go. sel_file() counts from 1, so it stays at 2,
    // and going back twice stops at 1.
    form->file_nextClick();
    EXPECT_EQ(form->sel_file(), 2);
    form->file_previousClick();
    form->file_previousClick();
    EXPECT_EQ(form->sel_file(), 1);
    form->file_lastClick();

    // The answer No must leave both records in place. The same click is then repeated with Yes, so
    // the answer is the one thing that differs.
    prompts->pushResult(platform::mrNo);
    form->file_delClick();
    EXPECT_EQ(cli("select count(*) from devices"), "2");

    prompts->pushResult(platform::mrYes);
    form->file_delClick();
    // The query has no filter, so a single name in the output shows both that b.WZ5 is gone and
    // that a.WZ5 remains.
    EXPECT_EQ(cli("select file_name from devices"), "a.WZ5");
    EXPECT_TRUE(QFileInfo::exists(second));
    EXPECT_EQ(rows(files("file_grid2")), 1);
    EXPECT_EQ(text(files("file_grid"), 0, 7), "a.WZ5");
    // Row 2 no longer exists after the deletion, so the selection has to come back to the one row
    // left.
    EXPECT_EQ(form->sel_file(), 1);
}

TEST_F(DataWindowTest, SelectionCarriesBetweenViewAndEdit)
{
    // Serial 10 gets one file and serial 20 two, so the row count alone tells whose files a page
    // is showing.
    addFile("10", "a.WZ5", 41000);
    addFile("20", "b.WZ5", 41000);
    addFile("20", "c.WZ5", 41001);
    form->show();
    ASSERT_EQ(grid("serial_grid")->rowCount(), 2);

    // setCurrentCell counts from 0 and raises the grid's selection signals, as a click by the user
    // would. Row 1 is therefore serial 20.
    grid("serial_grid")->setCurrentCell(1, 1); // the user picks serial 20 on View
    EXPECT_EQ(grid("serial_grid2")->currentRow(), 1);
    EXPECT_EQ(rows(files("file_grid2")), 2);
    EXPECT_EQ(text(files("file_grid2"), 1, 7), "c.WZ5");
    EXPECT_EQ(form->findChild<QLineEdit*>("sn_ed")->text(), "20");

    grid("serial_grid2")->setCurrentCell(0, 1); // and serial 10 on Edit
    EXPECT_EQ(grid("serial_grid")->currentRow(), 0);
    EXPECT_EQ(rows(files("file_grid")), 1);
    EXPECT_EQ(text(files("file_grid"), 0, 7), "a.WZ5");

    // The Edit page's serial buttons move that page alone.
    form->serial_lastClick();
    // Both pages stood on row 0 before this button. The Edit page moves to row 1 and the View page
    // stays, and a further step from the last row changes nothing.
    EXPECT_EQ(grid("serial_grid2")->currentRow(), 1);
    EXPECT_EQ(grid("serial_grid")->currentRow(), 0);
    form->serial_nextClick();
    EXPECT_EQ(grid("serial_grid2")->currentRow(), 1);
}

TEST_F(DataWindowTest, CancelledScanStillReloadsAndConfirmedScanRestartsTheSiteWindow)
{
    addFile("10", "a.WZ5", 41000);
    form->show();
    // No path has been queued, and the script treats that as a cancelled prompt. The scan is
    // skipped, yet the Edit page must still have a current row afterwards.
    form->Scan1Click(); // the folder prompt is cancelled
    EXPECT_TRUE(grids->scanned.isEmpty());
    EXPECT_EQ(site_restarts, 0);
    EXPECT_EQ(grid("serial_grid2")->currentRow(), 0);

    prompts->pushPath("/some/folder");
    form->Scan1Click();
    EXPECT_EQ(grids->scanned, QStringList{"/some/folder"});
    EXPECT_EQ(site_restarts, 1);
    EXPECT_EQ(prompts->requests.last().directory, TIniHandler::getInstance().ExportDir());
}

TEST_F(DataWindowTest, PanelClickTogglesTheHandlesAndAFileSelectionRemovesThem)
{
    form->show();
    auto* panel = form->findChild<QFrame*>("view_panel");
    // The label "LblPos" serves as the sign that the handles are shown: it can be found while they
    // exist and not after they are removed.
    auto handles = [this] { return form->findChild<QLabel*>("LblPos") != nullptr; };
    QTest::mouseClick(panel, Qt::LeftButton);
    EXPECT_TRUE(handles());
    form->view_panelClick();
    EXPECT_FALSE(handles());
    form->view_panelClick();
    // The handles were switched on again just before, so their absence here is due to the file
    // selection and not to an earlier toggle.
    form->file_gridSelectCell(1);
    EXPECT_FALSE(handles());

    form->hide_btnClick();
    EXPECT_FALSE(panel->isVisible());
    // Hiding must not disturb the panel's geometry, so position and size are read while it is
    // hidden.
    EXPECT_EQ(panel->x(), 10);
    EXPECT_EQ(panel->size(), QSize(500, 320));
    form->show_btnClick();
    // isVisible() is true only if the window around the panel is shown as well, which is why the
    // test opens the form first.
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(DataWindowTest, RemovingASerialNumberAsksWithItsNumber)
{
    addFile("10", "a.WZ5", 41000);
    addFile("20", "b.WZ5", 41000);
    form->show();
    grid("serial_grid2")->setCurrentCell(1, 1);

    prompts->pushResult(platform::mrNo);
    form->serial_delClick();
    // Stops the test here if no prompt was raised, since the next line reads the first request by
    // index.
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_EQ(prompts->requests[0].text, "Do you want to remove the selected Item(s) from the Database ?\r\n\r\n"
                                         "Serial Number : ->  20");
    EXPECT_EQ(cli("select count(*) from serials"), "2");

    prompts->pushResult(platform::mrYes);
    form->serial_delClick();
    // group_concat joins all remaining serial numbers into one value, so "10" proves that 20 went
    // and that nothing else did.
    EXPECT_EQ(cli("select group_concat(sn) from serials"), "10");
    EXPECT_EQ(grid("serial_grid")->rowCount(), 1);
    EXPECT_EQ(text(files("file_grid2"), 0, 7), "a.WZ5");
}

// The window on the catalogue logic itself.
class DataWindowCatalogueTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // The handler is a singleton. Resetting it after the base fixture has made the new
        // catalogue keeps state from an earlier test out of this one.
        T_DB_Handler::resetInstance();
        platform::setPromptService(prompts);
    }
    void TearDown() override
    {
        // The window is destroyed before the prompt service, the handler and the catalogue
        // connection are taken from under it.
        form.reset();
        platform::setPromptService(nullptr);
        T_DB_Handler::resetInstance();
        CatalogueTest::TearDown();
    }
    // Opens the window and clicks the first serial number: its file list.
    QTableView* firstSerialsFiles()
    {
        form = std::make_unique<Tdb_Form>();
        form->show();
        // The second argument is the row, counted from 1: (1, 1) picks the first serial number,
        // and (1, 2) in a later test picks the second.
        form->serial_gridSelectCell(1, 1);
        return form->findChild<QTableView*>("file_grid");
    }
    std::shared_ptr<platform::ScriptedPrompts> prompts = std::make_shared<platform::ScriptedPrompts>();
    std::unique_ptr<Tdb_Form> form;
};

TEST_F(DataWindowCatalogueTest, AnEmptyRowOpensNothingAndADeletedRowKeepsItsFile)
{
    form = std::make_unique<Tdb_Form>();
    form->show();
    auto* files = form->findChild<QTableView*>("file_grid");
    ASSERT_EQ(files->model()->rowCount(), 1);
    form->shw_viewClick();
    EXPECT_TRUE(prompts->requests.isEmpty());

    const QString dir = testenv::freshDir("stored");
    for (const char* name : {"a.WZ5", "b.WZ5"})
        testenv::writeFile(dir + "/" + name, "data");
    const int sn_id = db().add_SN("10");
    db().add_file(sn_id, "WEZ40", "id", 41000, 10, 1, 1, dir + "/a.WZ5", 4, 45000, -1);
    db().add_file(sn_id, "WEZ40", "id", 41001, 10, 1, 1, dir + "/b.WZ5", 4, 45000, -1);
    // The files were added while the window was open. Hiding and showing it makes it list the
    // catalogue anew.
    form->hide();
    form->show();
    auto* files2 = form->findChild<QTableView*>("file_grid2");
    ASSERT_EQ(files2->model()->rowCount(), 2);
    // The name is taken from the grid itself, so the test does not depend on the order in which
    // the two files are listed.
    const QString second = files2->model()->index(1, 7).data().toString();
    form->file_lastClick();
    prompts->pushResult(platform::mrYes);
    form->file_delClick();
    EXPECT_EQ(cli("select count(*) from devices where file_name = '" + second + "'"), "0");
    EXPECT_EQ(cli("select count(*) from devices"), "1");
    EXPECT_TRUE(QFileInfo::exists(dir + "/" + second));
    EXPECT_EQ(files2->model()->rowCount(), 1);
}

// The lists of a serial number are kept while the catalogue is unchanged; a
// change by this program, by another program, or a transaction rolled back
// after the list was shown inside it, each shows at the next click.
TEST_F(DataWindowCatalogueTest, TheListsFollowEveryChangeOfTheCatalogue)
{
    const int sn_id = db().add_SN("10");
    const auto add = [&](const QString& name, double start) {
        db().add_file(sn_id, "WEZ40", "id", start, 10, 1, 1, "/stored/" + name, 4, 45000, -1);
    };
    // The letter's character code is added to the start: 'a' is 97, so the files start at 41097,
    // 41098 and 41099. The later ones at 41100 and 41200 follow them.
    for (const char* name : {"a.WZ5", "b.WZ5", "c.WZ5"})
        add(name, 41000 + name[0]);
    form = std::make_unique<Tdb_Form>();
    form->show();
    auto* files = form->findChild<QTableView*>("file_grid");
    // Clicks the serial number first, so each call checks what a new click shows. Sorting makes
    // the result independent of the list's own order.
    const auto names = [&] {
        form->serial_gridSelectCell(1, 1);
        QStringList out;
        for (int r = 0; r < files->model()->rowCount(); ++r)
            out << files->model()->index(r, 7).data().toString();
        out.sort();
        return out.join(' ');
    };
    ASSERT_EQ(names(), "a.WZ5 b.WZ5 c.WZ5");

    add("d.WZ5", 41100);
    EXPECT_EQ(names(), "a.WZ5 b.WZ5 c.WZ5 d.WZ5") << "a row this program added";

    // The command runs as a separate process with its own connection, so this program's connection
    // makes no change it could notice by itself.
    cli("delete from devices where file_name = 'a.WZ5'");
    EXPECT_EQ(names(), "b.WZ5 c.WZ5 d.WZ5") << "a row another program deleted";

    try {
        db().whole([&] {
            add("e.WZ5", 41200);
            // Listed inside the open transaction, so the uncommitted row has to show. This also
            // leaves a list containing e.WZ5 that must not be reused after the rollback.
            EXPECT_EQ(names(), "b.WZ5 c.WZ5 d.WZ5 e.WZ5");
            // The exception is what makes whole() roll back. It is passed on to the caller, so the
            // test catches it and goes on.
            throw std::runtime_error("cut off");
        });
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(names(), "b.WZ5 c.WZ5 d.WZ5") << "a row rolled back after it was listed";

    // The widths follow too: a longer identity written by another program.
    const QString identity = QString(60, QLatin1Char('W'));
    cli("update devices set device_identity = '" + identity + "' where file_name = 'b.WZ5'");
    // Called for its click alone, which refreshes the grid. The names themselves have not changed.
    names();
    EXPECT_GE(files->columnWidth(2), QFontMetrics(files->font()).horizontalAdvance(identity));
}

// A column is as wide as its longest text in characters: a text of
// accented letters takes more bytes than it has characters.
TEST_F(DataWindowCatalogueTest, TheWidestTextIsCountedInCharacters)
{
    const int sn_id = db().add_SN("10");
    const QString wide = QString(20, QLatin1Char('W'));
    // In UTF-8 these 14 characters take 28 bytes, more than the 20 of the other text. Counted in
    // bytes, the accented text would win and the column could be too narrow for the 20 wide
    // letters.
    const QString accented = QString(14, QChar(0x00E9)); // 14 characters, 28 bytes
    db().add_file(sn_id, "WEZ40", wide, 41000, 10, 1, 1, "/stored/a.WZ5", 4, 45000, -1);
    db().add_file(sn_id, "WEZ40", accented, 41001, 10, 1, 1, "/stored/b.WZ5", 4, 45000, -1);
    QTableView* files = firstSerialsFiles();
    ASSERT_EQ(files->model()->rowCount(), 2);
    EXPECT_GE(files->columnWidth(2), QFontMetrics(files->font()).horizontalAdvance(wide));
}

// Another program set the catalogue aside and put a new one in its place:
// this program's connection follows the file it opened, and the widths are
// those of the rows it lists, not of the new file's.
TEST_F(DataWindowCatalogueTest, TheWidthsComeFromTheFileTheListComesFrom)
{
    const int sn_id = db().add_SN("10");
    const QString fresh = QFileInfo(path()).path() + "/fresh.db3";
    // QFile::copy does not overwrite an existing file, so a leftover has to be removed first. The
    // same holds for the rename further down.
    QFile::remove(fresh);
    ASSERT_TRUE(QFile::copy(path(), fresh)); // serial 10, no files
    const QString identity = QString(60, QLatin1Char('W'));
    // Only b.WZ5 gets the 60-letter identity. The copy made above has no files at all, so widths
    // taken from it could not account for that text.
    for (const char* name : {"a.WZ5", "b.WZ5", "c.WZ5"})
        db().add_file(sn_id, "WEZ40", name[0] == 'b' ? identity : QString("id"), 41000 + name[0], 10, 1, 1,
                      QString("/stored/") + name, 4, 45000, -1);
    const QString aside = QFileInfo(path()).path() + "/aside.db3";
    QFile::remove(aside);
    ASSERT_TRUE(QFile::rename(path(), aside));
    // From here path() names the copy without files, while the open connection still belongs to
    // the file set aside. Three listed rows prove which one the list is read from.
    ASSERT_TRUE(QFile::rename(fresh, path()));
    QTableView* files = firstSerialsFiles();
    ASSERT_EQ(files->model()->rowCount(), 3);
    EXPECT_GE(files->columnWidth(2), QFontMetrics(files->font()).horizontalAdvance(identity));
}

// Every kind of catalogue that cannot serve is told when the window opens,
// also where its serial numbers still list.
TEST_F(DataWindowCatalogueTest, EveryDamagedCatalogueIsToldAtOpen)
{
    {
        // The inner block ends the batch before the file is copied below.
        T_SQLite::Batch batch(db());
        const int sn_id = db().add_SN("4711");
        for (int n = 0; n < 400; ++n)
            db().add_file(sn_id, "WEZ40", "Well", 45000 + n, 0.5, 6, 6, QString("/data/r%1.WZ5").arg(n), 1000, 45000, -1);
    }
    const QString sound = QFileInfo(path()).path() + "/sound.db3";
    QFile::remove(sound);
    ASSERT_TRUE(QFile::copy(path(), sound));
    const auto damage_page = [&](const char* table) {
        // Page size and root page are read from the sound copy. They hold for the file at path()
        // because that file has just been copied from it.
        const int page = cattest::sqlite3(sound, "pragma page_size").toInt();
        const int root =
            cattest::sqlite3(sound, QString("select rootpage from sqlite_master where name = '%1'").arg(table)).toInt();
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        // SQLite numbers its pages from 1, so page n starts at (n - 1) times the page size. With
        // pages of 4096 bytes, root page 5 begins at byte 16384.
        file.seek(qint64(root - 1) * page);
        file.write(QByteArray(page, '\xA5'));
    };
    struct Kind {
        const char* name;
        std::function<void()> make; // the catalogue file at path()
    };
    const std::vector<Kind> kinds = {
        {"an empty file", [&] { testenv::writeFile(path(), ""); }},
        {"another program's database",
         [&] { cattest::sqlite3(path(), "create table contacts (name text); insert into contacts values ('x')"); }},
        {"a catalogue holding only serials",
         [&] {
             cattest::sqlite3(path(), "create table serials (sn_id INTEGER PRIMARY KEY, sn INTEGER); "
                                      "insert into serials values (1, 4711)");
         }},
        {"a damaged file table page", [&] { QFile::copy(sound, path()), damage_page("devices"); }},
        {"a damaged index page", [&] { QFile::copy(sound, path()), damage_page("devices_file"); }},
        {"a damaged site table page", [&] { QFile::copy(sound, path()), damage_page("location_info"); }},
        {"a catalogue whose table lacks today's columns",
         [&] { QFile::copy(sound, path()), cattest::sqlite3(path(), "alter table devices drop column gsm_typ"); }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // Window, handler and connection are all dropped before the file is removed, so that
        // nothing kept from the previous kind is used for the next. The removal also lets the copy
        // succeed.
        form.reset();
        T_DB_Handler::resetInstance();
        T_SQLite::resetInstance();
        QFile::remove(path());
        k.make();
        prompts->requests.clear();
        form = std::make_unique<Tdb_Form>();
        form->show();
        QStringList told;
        for (const auto& r : prompts->requests)
            told << r.text;
        // Several prompts may appear, so their texts are joined and the message may stand in any
        // of them.
        EXPECT_TRUE(told.join('\n').contains("The catalogue cannot be read:")) << told.join('\n').toStdString();
    }
}

// A window opened on a catalogue file that is not there (deleted while the
// program ran) finds it empty every time: the look for damage starts once the
// file is open, never while it is being made.
TEST_F(DataWindowCatalogueTest, ACatalogueGoneMeanwhileIsToldEveryTime)
{
    // The many rounds are there because a look that starts too early would depend on timing and
    // might show in just a few of them.
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        form.reset();
        T_SQLite::resetInstance();
        prompts->requests.clear();
        // This succeeds in later rounds because opening the window in the round before created the
        // file again.
        ASSERT_TRUE(QFile::remove(path()));
        form = std::make_unique<Tdb_Form>();
        form->show();
        // Exactly one message is expected, so a second report about the same file would fail the
        // test too.
        ASSERT_EQ(prompts->requests.size(), 1u);
        ASSERT_TRUE(prompts->requests.front().text.contains("The catalogue's tables are missing"))
            << prompts->requests.front().text.toStdString();
    }
}

// The widths are read on a second connection and the look for damage on a
// third while the window lists on its own: under the thread checker, each
// open and each click after a change runs all three side by side.
using DataWindowThreads = DataWindowCatalogueTest;
// The alias gives this test a suite name of its own, so it can be selected by that name for a run
// under the thread checker.
TEST_F(DataWindowThreads, TheListsTheWidthsAndTheLookRunSideBySide)
{
    // The two serial numbers have 300 files and one, so the row count shows at once which list is
    // displayed.
    const int many = db().add_SN("10"), one = db().add_SN("11");
    {
        T_SQLite::Batch batch(db());
        for (int n = 0; n < 300; ++n)
            db().add_file(many, "WEZ40", QString("Well %1").arg(n), 41000 + n, 10, 1, 1,
                          QString("/stored/r%1.WZ5").arg(n), 4, 45000, -1);
        db().add_file(one, "WEZ40", "Spring", 41000, 10, 1, 1, "/stored/s.WZ5", 4, 45000, -1);
    }
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // From the second round on, the new window is constructed while the previous one still
        // exists, and the assignment then destroys the old one.
        form = std::make_unique<Tdb_Form>();
        form->show();
        auto* files = form->findChild<QTableView*>("file_grid");
        EXPECT_EQ(files->model()->rowCount(), 300);
        EXPECT_TRUE(prompts->requests.empty());
        form->serial_gridSelectCell(1, 2);
        EXPECT_EQ(files->model()->rowCount(), 1);
        // Another program's change, through a connection of its own (no child process here).
        TSQLiteDatabase(path()).exec(
            QString("update devices set device_identity = 'Well %1 renamed' where id = 1").arg(round));
        // The temporary connection is closed at the end of its own statement, so the change is
        // stored before this click. The click also returns from the other serial number, whose
        // list was shown last.
        form->serial_gridSelectCell(1, 1);
        EXPECT_EQ(files->model()->rowCount(), 300);
        EXPECT_GE(files->columnWidth(2), QFontMetrics(files->font()).horizontalAdvance("Well 0 renamed"));
    }
}
