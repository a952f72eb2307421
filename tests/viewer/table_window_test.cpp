/*
 * Checks the viewer's recording tables from the outside: small recording files are loaded through
 * load_file_from_main, then the widgets are found by object name and their texts, positions and
 * pixels compared. A table is reached through the viewer's table generator or its tab control,
 * where page 0 is the calculation list, so docked tables start at page 1. Unit settings, ini file,
 * clipboard and prompt service outlive a single viewer, so tests set them before the step that
 * reads them. Closed tables are gone only after their posted deletion has been delivered.
 */
#include "viewer_fixture.h"

#include "common/user_numbers.h"

#include <QApplication>
#include <QClipboard>

#include "viewer/new_viewer.h"
#include "viewer/table_window.h"

#include "core/UnicodeFile.h"
#include "platform/ini_file.h"
#include "platform/prompt.h"

#include <QAction>
#include <QToolButton>

#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <typeinfo>

using viewertest::ViewerTest;

// The hexadecimal mask has one bit per channel number: 0x000A is 0x0008 + 0x0002, bits 3 and 1,
// which gives columns for T and P1, while 0x0002 gives P1 alone.
TEST_F(ViewerTest, LoadingDocksOneTablePerRecording)
{
    Tnew_viewer_form v;
    v.load_file_from_main(wz5("a.WZ5", 111, 0x000A));
    v.load_file_from_main(wz5("b.WZ5", 222, 0x0002));
    QTabWidget* pages = v.table_page_control();
    ASSERT_EQ(pages->count(), 3); // the calculation list and two tables
    EXPECT_EQ(pages->tabText(1), "111_1_2012_05_31_14_05_00 a.WZ5"); // record number, blank, file name
    auto* table = pages->widget(1)->findChild<QTableView*>("data_grid");
    ASSERT_TRUE(table);
    // Readings 10 + i + 0.125 (P1) and 30 + i + 0.125 (T) of three instants.
    EXPECT_EQ(table->model()->rowCount(), 3);
    // Row texts and model rows differ: model row 0 reads "5" in its first column, so the tests
    // address cells by model index.
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), "5");
    // Four columns stand before the readings, so column 4 is the first channel in both grids.
    // Model row 1 is the second instant: 10 + 1 + 0.125 gives 11.125.
    EXPECT_EQ(table->model()->index(1, 4).data().toString(), testenv::userNumbers("11.125"));
    auto* header = pages->widget(1)->findChild<QTableWidget*>("header_grid");
    EXPECT_EQ(header->item(1, 4)->text(), "CH1");
    EXPECT_EQ(header->item(3, 4)->text(), "bar");
    EXPECT_EQ(header->item(3, 5)->text(), "°C");
    // Short readings leave the channel columns as wide as their long names.
    const int pt = QFontInfo(header->font()).pointSize();
    // A column is as wide as its long name's character count times the point size: "Pressure
    // Sensor1" has 16 characters and "Temperature" has 11.
    EXPECT_EQ(header->columnWidth(4), 16 * pt); // "Pressure Sensor1"
    EXPECT_EQ(table->columnWidth(5), 11 * pt);  // "Temperature"
    // A unit change reaches the docked pages.
    T_UNIT& press = T_PHYSICAL_UNITS::getInstance()._viewer_selected_press_Unit();
    // press refers to the shared unit settings, not to a copy, so the viewer sees the change
    // without being handed it. Factor 1000 turns 11.125 into 11125, and the three decimals stay
    // because only name and factor are replaced.
    press._namen("mbar"), press._factor(1000);
    v.recalc_tables();
    // No event loop runs in the test, so events posted during the recalculation are delivered
    // here, before the cells are read.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(header->item(3, 4)->text(), "mbar");
    EXPECT_EQ(table->model()->index(1, 4).data().toString(), testenv::userNumbers("11125.000"));
    // Removing the first recording's table leaves the second's.
    v.table_generator().remove_table(0);
    EXPECT_EQ(pages->count(), 2);
    // Removing a table does not unload its recording: the second recording is still at index 1 of
    // loaded().
    EXPECT_TRUE(v.find_docked_table(*loaded().at(1)));
}

TEST_F(ViewerTest, AFloatingTableClosedByTheUserIsForgotten)
{
    Tnew_viewer_form v;
    v.findChild<QCheckBox*>("floating_CheckBox")->setChecked(true);
    v.load_file_from_main(wz5("a.WZ5", 111, 0x0002));
    T_TableGenerator& g = v.table_generator();
    g.add_table(0, true);
    Tany_table_from* w = g.find(0);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isWindow());
    w->close(); // as from its title bar
    // Deferred deletions normally wait for an event loop. Delivering them here destroys the closed
    // window now, so w must not be used after this line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(g.find(0), nullptr);
    EXPECT_EQ(g.count(), 0);
    // The same recording must be able to get a table again, which would fail if the generator
    // still held an entry for the closed window.
    g.add_table(0, true);
    EXPECT_EQ(g.count(), 1);
}

// "Export Data for EXCEL" with a save dialog that names a recording (even
// the one on screen) or a file the programs keep: refused, the file as it was.
TEST_F(ViewerTest, TableExportNeverWritesOverARecordingOrAKeptFile)
{
    Tnew_viewer_form v;
    const QString shown = wz5("a.WZ5", 111, 0x0002);
    v.load_file_from_main(shown);
    Tany_table_from* w = v.table_generator().find(0);
    ASSERT_TRUE(w);
    // This second recording is only on disk and never loaded, so the refusal can't depend on the
    // file being open in the viewer.
    const QString other = eju("b.EJU", 222, 0x0002);
    auto prompts = std::make_shared<platform::ScriptedPrompts>();
    // The prompt service is process-wide. The test keeps its own shared pointer to go on queuing
    // answers, and takes the service out again with nullptr at the end.
    platform::setPromptService(prompts);
    for (const QString& target : {shown, other, TIniHandler::getInstance().fileName(), T_SQLite::database_path()}) {
        SCOPED_TRACE(target.toStdString());
        // Without an existing target the comparison below would prove nothing about overwriting.
        ASSERT_TRUE(QFileInfo::exists(target));
        const QByteArray before = testenv::readFile(target);
        // One path is queued for the one save dialog of this pass. An empty result from
        // export_table means that nothing was written, which the byte comparison confirms
        // independently.
        prompts->pushPath(target);
        EXPECT_TRUE(w->export_table().isEmpty());
        EXPECT_EQ(testenv::readFile(target), before);
    }
    platform::setPromptService(nullptr);
}

TEST_F(ViewerTest, TableExportWritesTheTabInFront)
{
    Tnew_viewer_form v;
    v.load_file_from_main(wz5("a.WZ5", 111, 0x0002));
    Tany_table_from* w = v.table_generator().find(0);
    ASSERT_TRUE(w);
    auto prompts = std::make_shared<platform::ScriptedPrompts>();
    const QString path = folder + "/a.XL";
    // The path is queued twice because export_table is called twice below. The second export goes
    // to the file the first one made, so an ordinary export file may be replaced, unlike a
    // recording.
    prompts->pushPath(path);
    prompts->pushPath(path);
    platform::setPromptService(prompts);
    EXPECT_EQ(w->export_table(), path);
    auto lines = TUnicodeFile::readLines(path, UTF16LE);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->at(0), "SerialNumber\t111");
    // Five lines of device information, four header lines and three readings make 12. With the
    // information page in front, only the first five are written, as the second export shows.
    EXPECT_EQ(lines->size(), 5 + 4 + 3);
    // The request's directory field holds a whole proposed path: the recording's name a.WZ5
    // becomes a.XL in the Excel folder.
    EXPECT_TRUE(prompts->requests[0].directory.endsWith("/Excel/a.XL"));
    // The front page decides what is exported and copied, so it is switched before the second
    // export_table and before clipboard_text.
    w->pages()->setCurrentWidget(w->findChild<QWidget*>("info_tab"));
    EXPECT_EQ(w->export_table(), path);
    platform::setPromptService(nullptr);
    lines = TUnicodeFile::readLines(path, UTF16LE);
    EXPECT_EQ(lines->size(), 5);
    EXPECT_TRUE(w->clipboard_text().value_or("").startsWith("File and Device Information"));
    // A page without data copies nothing and leaves the clipboard as it was.
    auto* user_page = w->findChild<QWidget*>("user_data_sheet");
    ASSERT_TRUE(user_page);
    w->pages()->addTab(user_page, "User Measurements");
    w->pages()->setCurrentWidget(user_page);
    // A known text goes in first, since the clipboard still being unchanged can only be seen
    // against a known content.
    QApplication::clipboard()->setText("kept");
    w->findChild<QAction*>("copy_action")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
}

TEST_F(ViewerTest, SelectingFromTheChartKeepsThePageInFront)
{
    Tnew_viewer_form v;
    v.load_file_from_main(wz5("a.WZ5", 111, 0x000A));
    Tany_table_from* w = v.table_generator().find(0);
    ASSERT_TRUE(w);
    QWidget* info = w->findChild<QWidget*>("info_tab");
    w->pages()->setCurrentWidget(info);
    // The second argument is a channel number and not a column: channel 3 ends up in column 5,
    // behind the four leading columns and channel 1.
    w->select_data(2, 3);
    EXPECT_EQ(w->pages()->currentWidget(), info);
    auto* grid = w->findChild<QTableView*>("data_grid");
    ASSERT_TRUE(grid);
    // The data grid's current cell moves even though its page is behind the information page, so
    // the selection is there when the user turns to it.
    EXPECT_EQ(grid->currentIndex().row(), 2);
    // Channel 3 (T) is the second channel column.
    EXPECT_EQ(grid->currentIndex().column(), 5);
}

TEST_F(ViewerTest, TheFloatButtonFloatsTheDockedPageWhereTheTableLastFloated)
{
    // A plain widget that is never shown lends its geometry to the ini file. It is saved before
    // the table floats, because that is when the stored place is used.
    QWidget stored;
    stored.setGeometry(50, 60, 700, 400);
    TIniHandler::getInstance().save_Table_size(stored);
    Tnew_viewer_form v;
    v.load_file_from_main(wz5("a.WZ5", 111, 0x0002));
    T_TableGenerator& g = v.table_generator();
    QTabWidget* pages = v.table_page_control();
    // The button is looked up in the table passed in, because w points to a different table later
    // in the test.
    const auto float_button = [](Tany_table_from* w) { return w->findChild<QToolButton*>("float_btn"); };

    Tany_table_from* w = g.find(0);
    ASSERT_TRUE(w);
    ASSERT_FALSE(w->isWindow());
    // isVisibleTo asks whether the button would show if its table did. The viewer is never shown
    // here, so isVisible would be false for a docked table in any case.
    EXPECT_TRUE(float_button(w)->isVisibleTo(w));
    QTest::mouseClick(float_button(w), Qt::LeftButton);
    EXPECT_TRUE(w->isWindow());
    EXPECT_FALSE(float_button(w)->isVisibleTo(w));
    EXPECT_EQ(pages->count(), 1);
    EXPECT_EQ(w->pos(), QPoint(50, 60));
    EXPECT_EQ(w->size(), QSize(700, 400));
    // Still the recording's one table: asking again brings it forward.
    EXPECT_EQ(g.find(0), w);
    EXPECT_TRUE(loaded().at(0)->has_table);
    // Asking for a docked table (false) while one floats neither adds a second nor docks the
    // first: the count stays 1 and the tab control keeps only the calculation list.
    g.add_table(0, false);
    EXPECT_EQ(g.count(), 1);
    EXPECT_EQ(pages->count(), 1);

    w->move(120, 130);
    // The move has to be processed before undocked_position is read, and before the close that
    // stores it.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->undocked_position(), QPoint(120, 130));
    w->close(); // from its title bar
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(g.count(), 0);
    EXPECT_FALSE(loaded().at(0)->has_table);
    // The ini file is opened anew after the close, so these values come from disk. Only the
    // position was changed, hence left is 120 while the width is still the 700 stored at the
    // start.
    const platform::IniFile ini(TIniHandler::getInstance().fileName());
    EXPECT_EQ(ini.readString("gui", "table_left", ""), "120");
    EXPECT_EQ(ini.readString("gui", "table_width", ""), "700");

    // File > Close takes a docked page out of the viewer.
    g.add_table(0, false);
    ASSERT_EQ(pages->count(), 2);
    g.find(0)->findChild<QAction*>("close_action")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(pages->count(), 1);
    EXPECT_EQ(g.count(), 0);
    EXPECT_FALSE(loaded().at(0)->has_table);

    // The next table floats where the last one was closed.
    g.add_table(0, false);
    // The table found earlier has been destroyed by its close, so w must be fetched again before
    // it is used.
    w = g.find(0);
    ASSERT_TRUE(w);
    QTest::mouseClick(float_button(w), Qt::LeftButton);
    EXPECT_EQ(w->pos(), QPoint(120, 130));
    EXPECT_EQ(w->size(), QSize(700, 400));
}

TEST_F(ViewerTest, TabLeavesEveryGridOfTheViewerForTheNextControl)
{
    Tnew_viewer_form v;
    v.resize(1024, 700);
    v.show();
    v.load_file_from_main(wz5("a.WZ5", 111, 0x000A));
    QApplication::setActiveWindow(&v);
    // Keyboard focus is only given to widgets of the active window, so hasFocus below depends on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    for (const char* name : {"header_grid", "data_grid", "calc_grid"}) {
        SCOPED_TRACE(name);
        auto* grid = v.findChild<QAbstractItemView*>(name);
        ASSERT_TRUE(grid);
        // The calculation list is the first page, the recording's table the second.
        v.table_page_control()->setCurrentIndex(name == std::string("calc_grid") ? 0 : 1);
        // The page was brought to the front first because a widget on a hidden page can't hold the
        // focus.
        grid->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(grid->hasFocus());
        // Starting in the first cell leaves cells for Tab to step to, so a grid that used the key
        // for itself would keep the focus and be caught.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClick(grid, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        // The focus may not land on a child of the grid either, such as its viewport, as the user
        // would still be inside the grid.
        EXPECT_TRUE(now && now != grid && !grid->isAncestorOf(now))
            << "focus stays on " << (now ? now->objectName().toStdString() : "nothing");
    }
}

TEST_F(ViewerTest, AMissingReadingReadsMissingInEveryUnitInCellsClipboardAndExport)
{
    // Pressure, temperature, rain and conductivity; the second instant reads -9999 on each.
    T_MesuredData r = wz5test::recording(0x044A);
    // 0x044A is 0x0400 + 0x0040 + 0x0008 + 0x0002, so bits 10, 6, 3 and 1. The available channels
    // set here include these four and some that the recording does not use.
    r.device_info.AvailableChannels = 0x047E;
    for (int ch : {1, 3, 6, 10})
        const_cast<T_Measurement*>(r.time_list().at(1).get_value_by_ch(ch))->meas_value = T_Measurement::kMissingValue;
    const QString file = folder + "/m.WZ5";
    // The markers are set before the file is written, so they pass through writing and loading
    // like real readings.
    wz5::write_combined_file(file, {&r}, T_Channel_names::getInstance().get_short_names());
    Tnew_viewer_form v;
    v.load_file_from_main(file);
    Tany_table_from* w = v.table_generator().find(0);
    ASSERT_TRUE(w);
    auto* grid = w->findChild<QTableView*>("data_grid");
    auto* header = w->findChild<QTableWidget*>("header_grid");
    ASSERT_TRUE(grid && header);
    T_PHYSICAL_UNITS& pu = T_PHYSICAL_UNITS::getInstance();
    // A unit is given as name, factor and decimals. A missing reading takes the decimals but not
    // the factor: with mbar, 1000 and 1 it reads -9999.0 and not -9999000.0.
    const struct {
        T_UNIT press, temp, length, cond;
        QStringList missing; // P1, T, rain, conductivity
    } cases[] = {
        {{"bar", 1, 3}, {"°C", 1, 2}, {"m", 1, 3}, {"mS/cm", 1, 3}, {"-9999.000", "-9999.00", "-9999.000", "-9999.000"}},
        {{"mbar", 1000, 1}, {"°F", 1, 1}, {"mm", 1000, 0}, {"µS/cm", 1000, 0}, {"-9999.0", "-9999.0", "-9999", "-9999"}},
        {{"PSI", 14.5037738, 3}, {"K", 1, 1}, {"cm", 100, 2}, {"mS/cm", 1, 2}, {"-9999.000", "-9999.0", "-9999.00", "-9999.00"}},
        {{"mWs", 10.1972, 3}, {"°C", 1, 3}, {"ft", 3.2808399, 3}, {"µS/cm", 1000, 1}, {"-9999.000", "-9999.000", "-9999.000", "-9999.0"}},
    };
    auto prompts = std::make_shared<platform::ScriptedPrompts>();
    platform::setPromptService(prompts);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press._namen().toStdString() + " " + c.temp._namen().toStdString());
        // The accessors return references, so these assignments replace the shared units. They
        // must come before recalc_tables, which brings them into the table.
        pu._viewer_selected_press_Unit() = c.press;
        pu._viewer_selected_temp_unit() = c.temp;
        pu._viewer_selected_length_Unit() = c.length;
        pu._viewer_selected_conductivity_Unit() = c.cond;
        v.recalc_tables();
        QCoreApplication::sendPostedEvents();
        // If the header did not show the new unit, the cells would still be in the units of the
        // previous case and the comparisons below would mislead.
        ASSERT_EQ(header->item(3, 4)->text(), c.press._namen());
        const QStringList missing = testenv::userNumbers(c.missing);
        QStringList shown;
        for (int col = 4; col < 8; ++col)
            shown << grid->model()->index(1, col).data().toString();
        EXPECT_EQ(shown, missing);
        // The readings around it stay readings.
        EXPECT_NE(grid->model()->index(0, 4).data().toString(), missing[0]);
        w->findChild<QAction*>("copy_action")->trigger();
        const QStringList copied = QApplication::clipboard()->text().split("\r\n");
        ASSERT_GE(copied.size(), 6);
        EXPECT_EQ(copied[5].split('\t').mid(3), missing) << copied[5].toStdString();
        const QString path = folder + "/m.XL";
        prompts->pushPath(path);
        ASSERT_EQ(w->export_table(), path);
        const auto lines = TUnicodeFile::readLines(path, UTF16LE);
        ASSERT_TRUE(lines && lines->size() > 10);
        EXPECT_EQ(lines->at(10).split('\t').mid(4), missing) << lines->at(10).toStdString();
    }
    platform::setPromptService(nullptr);
}

TEST_F(ViewerTest, TheDockedTableShowsItsHeaderRowsWholeAtTheDocksStartingHeight)
{
    Tnew_viewer_form v;
    v.resize(1024, 700);
    v.show();
    v.load_file_from_main(wz5("a.WZ5", 111, 0x000A));
    // The button is clicked only if the box is hidden, so the table area is open whatever state
    // the viewer starts in.
    if (!v.findChild<QWidget*>("table_ScrollBox")->isVisible())
        v.findChild<QToolButton*>("table_view_SpeedButton")->click();
    QTabWidget* pages = v.table_page_control();
    pages->setCurrentIndex(1);
    QApplication::processEvents();
    auto* header = pages->widget(1)->findChild<QTableWidget*>("header_grid");
    ASSERT_TRUE(header);
    ASSERT_TRUE(header->isVisible());
    // Channel numbers, names, units and short names.
    for (int row = 1; row <= 4; ++row) {
        // visualItemRect is in viewport coordinates, so it is compared with the viewport's
        // rectangle. A row cut by a single pixel already fails.
        const QRect cell = header->visualItemRect(header->item(row, 4));
        EXPECT_TRUE(header->viewport()->rect().contains(cell))
            << "row " << row << " (" << header->item(row, 4)->text().toStdString() << ") at " << cell.y() << ".."
            << cell.bottom() << " of " << header->viewport()->height();
    }
}

// The data grids mark the current row and column light blue in black, paint
// every other cell white in grey and the current cell in the window colours,
// with the text right-aligned before one blank; the marks move with the
// current cell, by click and by key.
TEST_F(ViewerTest, DataGridsMarkTheCurrentRowAndColumnAndAlignValuesRight)
{
    Tnew_viewer_form v;
    v.findChild<QCheckBox*>("floating_CheckBox")->setChecked(true);
    v.load_file_from_main(wz5("a.WZ5", 111, 0x000A));
    v.table_generator().add_table(0, true);
    Tany_table_from* w = v.table_generator().find(0);
    ASSERT_TRUE(w);
    w->resize(700, 400);
    w->show();
    // Cell rectangles and the grabbed picture are only meaningful once the window has been laid
    // out and exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    auto* grid = w->findChild<QTableView*>("data_grid");
    ASSERT_TRUE(grid);
    const QColor blue(174, 215, 255), base = grid->palette().color(QPalette::Base);
    QImage image;
    // Samples the cell's top left corner, away from the right-aligned text, so it sees the
    // background. It reads the last picture taken, so take() must run after each change.
    const auto look = [&](int row, int col) {
        const QRect r = grid->visualRect(grid->model()->index(row, col));
        return image.pixelColor(r.left() + 1, r.top() + 1);
    };
    const auto take = [&] { image = grid->viewport()->grab().toImage(); };
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 4)).center());
    take();
    EXPECT_EQ(look(1, 4), base) << "the current cell";
    EXPECT_EQ(look(1, 5), blue) << "its row";
    EXPECT_EQ(look(2, 4), blue) << "its column";
    EXPECT_EQ(look(2, 5), QColor(Qt::white));
    EXPECT_NE(look(1, 0), blue) << "the row numbers are the grid's own";
    // Ink of a value: black in the marked row, grey elsewhere, ending one blank before the right edge.
    const auto ink = [&](int row, int col) {
        const QRect r = grid->visualRect(grid->model()->index(row, col));
        int darkest = 255, right = -1;
        for (int x = r.left() + 1; x < r.right(); ++x)
            for (int y = r.top() + 1; y < r.bottom(); ++y) {
                const int g = qGray(image.pixel(x, y));
                // Grey values below 200 count as ink. The light blue mark has a grey value of 207
                // and white 255, so neither background is mistaken for text.
                if (g < 200)
                    right = std::max(right, x);
                darkest = std::min(darkest, g);
            }
        // Returns the darkest grey in the cell and the pixels between the last inked column and
        // the right edge.
        return std::pair{darkest, r.right() - right};
    };
    const int blank = grid->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    const auto [rowInk, rowGap] = ink(1, 5);
    const auto [otherInk, otherGap] = ink(2, 5);
    // Black text in the marked row must come out below 60, while grey text must lie between 90 and
    // 200, so the two ranges can't overlap.
    EXPECT_LT(rowInk, 60);
    EXPECT_GT(otherInk, 90);
    EXPECT_LT(otherInk, 200);
    EXPECT_GE(rowGap, blank);
    EXPECT_LE(rowGap, blank + 4);
    EXPECT_NEAR(rowGap, otherGap, 1);

    QTest::keyClick(grid, Qt::Key_Down);
    take();
    EXPECT_EQ(look(2, 4), base);
    EXPECT_EQ(look(1, 5), QColor(Qt::white)) << "the old row is plain again";
    EXPECT_EQ(look(2, 5), blue);
    // The Down key changes only the row, so column 4 stays marked above the current cell as well.
    EXPECT_EQ(look(0, 4), blue);
    // The water-level grid paints the same way.
    auto* levels = w->findChild<QTableView*>("wl_grid");
    ASSERT_TRUE(levels);
    // typeid on the dereferenced pointers compares the delegates' actual classes, so the
    // water-level grid is covered without grabbing its pixels.
    EXPECT_EQ(typeid(*levels->itemDelegate()), typeid(*grid->itemDelegate()));
}
