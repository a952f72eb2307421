#include "viewer_fixture.h"

#include "viewer/new_viewer.h"
#include "viewer/viewer_start.h"

#include "data/db_form_links.h"
#include "platform/ini_file.h"

#include <QTabWidget>
#include <QToolButton>

using viewertest::ViewerTest;

namespace {
QString ini_value(const QString& section, const QString& key)
{
    return TIniHandler::getInstance().fileName().isEmpty()
               ? QString()
               : platform::IniFile(TIniHandler::getInstance().fileName()).readString(section, key, "<missing>");
}
} // namespace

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
