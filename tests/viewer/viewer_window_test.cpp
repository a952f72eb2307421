#include "data/channel_names.h"
#include "viewer_fixture.h"
#include "viewer_test_tools.h"

#include "viewer/new_viewer.h"
#include "viewer/viewer_start.h"

#include "data/db_form_links.h"
#include "platform/ini_file.h"

#include "core/FormatSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QScreen>
#include <QScrollArea>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QToolButton>

using viewertest::ViewerTest;
using viewertest::ini_value;

TEST_F(ViewerTest, ShowingAndClosingWritesTheDefaultsOfAFreshConfiguration)
{
    Tnew_viewer_form v;
    v.show();
    v.close();
    const std::pair<const char*, const char*> expected[] = {
        {"legend_position", "3"}, {"axismode", "0"},         {"bottom_format", "dd.mm.yyyy hh:nn:ss"},
        {"bottom_format_index", "1"}, {"legend", "1"},       {"left_grid", "1"},
        {"p_color", "$00CA6500"}, {"c_color", "clTeal"},     {"auto_highlight", "1"},
        {"left_decimals", "3"},   {"right2nd_decimals", "2"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(ini_value("viewer", key), value) << key;
    EXPECT_EQ(ini_value("gui", "dock_size"), "250");
    EXPECT_EQ(ini_value("gui", "floating_tables"), "0");
    EXPECT_FALSE(v.isVisible());
}

TEST_F(ViewerTest, DroppedFilesLoadOncePerNameAndOnlyNativeAndEjuFiles)
{
    const QString a = wz5("a.wz5", 111, 0x0002);
    const QString b = eju("b.EJU", 222, 0x0008);
    const QString c = folder + "/c.txt";
    testenv::writeFile(c, "not a recording");
    Tnew_viewer_form v;
    bool tables_opened = false;
    v.add_all_tables = [&](bool floating) { tables_opened = !floating; };
    v.Load_OLE_Drag_Drop({a, b, c, a});
    ASSERT_EQ(loaded().count(), 2);
    EXPECT_EQ(loaded().at(0)->file_name, a);
    EXPECT_EQ(loaded().at(1)->file_name, b);
    EXPECT_TRUE(tables_opened);
    // Dropping them again loads nothing but refreshes.
    tables_opened = false;
    v.Load_OLE_Drag_Drop({a, b});
    EXPECT_EQ(loaded().count(), 2);
    EXPECT_TRUE(tables_opened);
    tables_opened = false;
    v.Load_OLE_Drag_Drop({});
    EXPECT_FALSE(tables_opened);
    // Tables float: loading opens none.
    v.findChild<QCheckBox*>("floating_CheckBox")->setChecked(true);
    v.load_file_from_main(a);
    EXPECT_EQ(loaded().count(), 2);
    EXPECT_FALSE(tables_opened);
}

// A file named on the command line in the folder it lies in, then opened from the Data window (or
// handed over by a second start) under its full name, is one recording: it is loaded once.
TEST_F(ViewerTest, OneFileUnderAnotherNameLoadsOnce)
{
    const QString a = wz5("a.WZ5", 111, 0x0002);
    const QString link = folder + "/link.WZ5";
    ASSERT_TRUE(QFile::link(a, link));
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    struct Case {
        const char* first_as;
        QString first, then;
    };
    const Case cases[] = {
        {"relative", "a.WZ5", a},
        {"with ./", "./a.WZ5", a},
        {"full", a, folder + "//a.WZ5"},
        {"full", a, folder + "/../" + QFileInfo(folder).fileName() + "/a.WZ5"},
        {"a link", link, a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first_as) + " then " + c.then.toStdString());
        db_form_links() = {};
        std::unique_ptr<Tnew_viewer_form> v(viewer::install_viewer());
        v->load_file_from_main(c.first); // the program's start with a file named
        ASSERT_EQ(loaded().count(), 1);
        db_form_links().load_file_from_main(c.then); // the Data window
        v->load_file_from_main(c.then);              // a second start handing the file over
        EXPECT_EQ(loaded().count(), 1);
        EXPECT_TRUE(db_form_links().viewer_holds_file(c.then));
        v.reset();
        loaded().clean_measurement_list();
    }
    db_form_links() = {};
    QDir::setCurrent(saved);
}

TEST_F(ViewerTest, ChartOfTwoRecordingsShowsTheirSeriesOnTheirAxes)
{
    const QString a = wz5("a.WZ5", 111, 0x000A); // P1 and T
    const QString b = wz5("b.WZ5", 222, 0x0002); // P1
    Tnew_viewer_form v;
    v.resize(900, 600);
    v.show();
    v.load_file_from_main(a);
    v.load_file_from_main(b);
    v.generate_graf(1);
    viewer::TViewerChart& chart = *v.chart();
    ASSERT_EQ(chart.graphCount(), 3);
    const QString rec_a = loaded().at(0)->record_number;
    const QString rec_b = loaded().at(1)->record_number;
    QCPGraph* p_a = chart.series("S_0_" + rec_a + "_1");
    QCPGraph* t_a = chart.series("S_0_" + rec_a + "_3");
    QCPGraph* p_b = chart.series("S_1_" + rec_b + "_1");
    ASSERT_TRUE(p_a && t_a && p_b);
    EXPECT_EQ(p_a->valueAxis(), chart.left());
    EXPECT_EQ(t_a->valueAxis(), chart.right());
    EXPECT_EQ(p_b->valueAxis(), chart.left());
    EXPECT_EQ(viewer::TViewerChart::series_tag(p_b), 1);
    EXPECT_TRUE(p_a->name().endsWith(" - " + rec_a));
    // The first recording is greyed behind the highlighted second.
    EXPECT_EQ(p_a->pen().color(), viewer::kGrey);
    EXPECT_EQ(p_b->pen().color(), TIniHandler::getInstance().pressure_color());
    // Values 10 + i + 0.125 (channel 1) and 30 + i + 0.125 (channel 3); three minutes of readings.
    EXPECT_DOUBLE_EQ(chart.left()->range().lower, 10.125);
    EXPECT_DOUBLE_EQ(chart.left()->range().upper, 12.125);
    EXPECT_DOUBLE_EQ(chart.right()->range().lower, 30.125);
    EXPECT_NEAR(chart.bottom()->range().size(), 2.0 / 1440, 1e-7);
    EXPECT_EQ(chart.left()->label(), "bar");
    EXPECT_EQ(chart.right()->label(), "°C");
    // The recordings stay when the window closes and opens again.
    v.close();
    v.show();
    EXPECT_EQ(chart.graphCount(), 3);
}

TEST_F(ViewerTest, TheDataWindowOpensFilesInTheInstalledViewer)
{
    const QString a = wz5("a.WZ5", 111, 0x0002);
    db_form_links() = {};
    std::unique_ptr<Tnew_viewer_form> v(viewer::install_viewer());
    EXPECT_EQ(Tnew_viewer_form::instance(), v.get());
    db_form_links().load_file_from_main(a);
    db_form_links().start_viewer();
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(loaded().count(), 1);
    // Asked for again while minimised, it comes back.
    v->showMinimized();
    ASSERT_TRUE(v->isMinimized());
    db_form_links().start_viewer();
    EXPECT_FALSE(v->isMinimized());
    ASSERT_TRUE(db_form_links().viewer_holds_file);
    EXPECT_TRUE(db_form_links().viewer_holds_file(a));
    const QString b = wz5("b.WZ5", 222, 0x0002);
    db_form_links().load_file_from_main(b);
    EXPECT_EQ(loaded().count(), 2);
    db_form_links() = {};
}

TEST_F(ViewerTest, PanelsBuiltBeforeShowingSpanTheListAndTheAxisPageNamesItsUnits)
{
    // A recording that starts at midnight.
    auto r = std::make_unique<T_MesuredData>(wz5test::recording(0x000A));
    r->start_time = 41060.0;
    r->viewer_options.selected_channels = 0x000A;
    loaded().add_measured_data(std::move(r));
    Tnew_viewer_form v;
    v.show_record_overview();
    v.resize(1000, 700);
    v.show();
    QApplication::processEvents();
    auto* panel = v.findChild<QFrame*>("record_panel_0");
    auto* tree = v.findChild<QTreeWidget*>("channel_tree_0");
    ASSERT_TRUE(panel && tree);
    EXPECT_GT(panel->width(), 200);
    EXPECT_EQ(tree->width(), panel->width() - 20);
    bool start_found = false;
    for (QLabel* l : panel->findChildren<QLabel*>())
        if (l->text().startsWith("Start: ")) {
            start_found = true;
            EXPECT_EQ(l->text(), "Start: " + DateToStr(41060.0) + " " + TimeToStr(41060.0));
            EXPECT_TRUE(l->text().endsWith("00:00:00"));
        }
    EXPECT_TRUE(start_found);
    const std::pair<const char*, const char*> titles[] = {
        {"left_axis_group", "Left Axis"}, {"right_axis_group", "Right Axis"}, {"right2nd_axis_group", "Right Axis[2]"}};
    for (const auto& [box, title] : titles)
        EXPECT_EQ(v.findChild<QGroupBox*>(box)->title(), title);
    const std::pair<const char*, const char*> units[] = {
        {"left_max_unit", "bar"}, {"left_min_unit", "bar"}, {"right_max_unit", "°C"}, {"right2nd_min_unit", "mS/cm"}};
    for (const auto& [label, unit] : units)
        EXPECT_EQ(v.findChild<QLabel*>(label)->text(), QString::fromUtf8(unit)) << label;
}

TEST_F(ViewerTest, TheChannelTreeListsEveryLoggedChannelEvenWhereTheHeaderLeavesItOut)
{
    auto r = std::make_unique<T_MesuredData>(wz5test::recording(0x000F));
    r->device_info.AvailableChannels = 0x0007; // P1-P2, P1, P2: T is logged but not named available
    r->viewer_options.selected_channels = 0x000F;
    loaded().add_measured_data(std::move(r));
    Tnew_viewer_form v;
    v.show_record_overview();
    auto* tree = v.findChild<QTreeWidget*>("channel_tree_0");
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 4);
    const QString t = T_Channel_names::getInstance().get_shortname_by_index(3);
    EXPECT_TRUE(root->child(3)->text(0).startsWith(t + " | ")) << qPrintable(root->child(3)->text(0));
}

// A channel tree clicked last keeps the viewer's focus while the user turns to the main window; a
// recording loaded from there builds that panel anew, as it does while the viewer is active, so
// the keys do not come back to a tree of before the load.
TEST_F(ViewerTest, ALoadFromTheMainWindowBuildsTheFocusedPanelAnew)
{
    const QString first = three_channel_file(0, 20), second = three_channel_file(1, 20);
    Tnew_viewer_form v;
    v.show();
    v.load_file_from_main(first);
    QWidget main_window;
    main_window.show();
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    auto* tree = v.findChild<QTreeWidget*>("channel_tree_0");
    ASSERT_TRUE(tree && tree->isVisible());
    QTreeWidgetItem* p1 = tree->topLevelItem(0)->child(0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(p1).center());
    ASSERT_EQ(QApplication::focusWidget(), tree);
    main_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main_window));
    v.load_file_from_main(second);
    QApplication::processEvents();
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    ASSERT_EQ(loaded().count(), 2);
    EXPECT_NE(v.findChild<QTreeWidget*>("channel_tree_0"), tree);
    EXPECT_FALSE(v.findChild<QScrollArea*>("f_file_scroll_box")->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(ViewerTest, ClosingTheMainWindowEndsTheProgramWhileTheViewerIsOpen)
{
    Tnew_viewer_form v;
    v.show();
    QWidget main_window;
    main_window.show();
    QTimer::singleShot(0, &main_window, [&] { main_window.close(); });
    // Had the viewer kept the program running, only this would end the loop;
    // it dies with the test, so it cannot end a later test's dialog.
    QObject guard;
    QTimer::singleShot(2000, &guard, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST_F(ViewerTest, TheViewerComesBackOntoItsScreen)
{
    Tnew_viewer_form v;
    v.show();
    const QRect screen = v.screen()->availableGeometry();
    v.setGeometry(screen.right() + 500, screen.bottom() + 300, screen.width() + 800, 400);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(screen.contains(v.frameGeometry())) << v.frameGeometry().x() << "," << v.frameGeometry().y() << " "
                                                    << v.frameGeometry().width() << "x" << v.frameGeometry().height();
    // Opening the chart tools does not push it beyond the screen.
    v.findChild<QToolButton*>("chart_tool_SpeedButton")->click();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_LE(v.frameGeometry().width(), screen.width());
}
