// The viewer maximised on a 1024x768 screen with a long legend beside the
// plot and the chart tools open: the tools give way, so the plot keeps its
// least size, and the legend's page turner lies inside the chart.

#include "viewer/viewer_fixture.h"

#include "viewer/new_viewer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr QRect kSmallScreen{0, 0, 1024, 768};
constexpr QSize kLeastPlot{340, 280};

class ViewerRoomTest : public viewertest::ViewerTest {
protected:
    void SetUp() override
    {
        const auto screens = QGuiApplication::screens();
        if (std::none_of(screens.begin(), screens.end(), [](const QScreen* s) { return s->geometry() == kSmallScreen; }))
            GTEST_SKIP() << "needs the 1024x768 screen of tests/screens/two_screens.json (QT_QPA_PLATFORM)";
        ViewerTest::SetUp();
    }
    void settle(Tnew_viewer_form& v)
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            v.chart()->replot();
        }
    }
    // The viewer maximised on the small screen with `n` recordings, the legend beside the plot, the tools open.
    void open(Tnew_viewer_form& v, int n, bool levels = false)
    {
        v.setGeometry(QRect(QPoint(0, 0), kSmallScreen.size()));
        v.show();
        QApplication::processEvents();
        for (int k = 0; k < n; ++k) {
            T_MesuredData r = viewertest::three_channel_recording(k, 46357.0, 20, levels);
            const QString path = folder + QString("/room%1.WZ5").arg(k);
            wz5::write_combined_file(path, {&r}, T_Channel_names::getInstance().get_short_names());
            v.load_file_from_main(path);
        }
        v._legend_position(0);
        v.findChild<QAbstractButton*>("chart_tool_SpeedButton")->click();
        settle(v);
    }
};

TEST_F(ViewerRoomTest, ToolsAndALongSideLegendLeaveThePlotItsLeastSizeOnA1024x768Screen)
{
    Tnew_viewer_form v;
    open(v, 20);
    for (const bool table : {true, false}) {
        SCOPED_TRACE(table ? "table shown" : "table hidden");
        if (v.findChild<QWidget*>("table_ScrollBox")->isVisibleTo(&v) != table)
            v.findChild<QAbstractButton*>("table_view_SpeedButton")->click();
        settle(v);
        ASSERT_TRUE(v.findChild<QWidget*>("chart_tool_panel")->isVisibleTo(&v));
        ASSERT_TRUE(v.findChild<QWidget*>("record_overview_carrier_panel")->isVisibleTo(&v));
        EXPECT_TRUE(kSmallScreen.contains(v.frameGeometry()));
        const QRect plot = v.chart()->axisRect()->rect();
        EXPECT_GE(plot.width(), kLeastPlot.width()) << "plot " << plot.width() << "x" << plot.height();
        EXPECT_GE(plot.height(), kLeastPlot.height()) << "plot " << plot.width() << "x" << plot.height();
        // Sixty entries beside the plot turn pages; the turner lies inside the chart.
        ASSERT_TRUE(v.chart()->legend_pager());
        EXPECT_TRUE(v.chart()->rect().contains(v.chart()->legend_pager()->outerRect()))
            << "pager to y " << v.chart()->legend_pager()->outerRect().bottom() << " of " << v.chart()->height();
    }
}

// Water levels beside the plot: titles that begin with "WL " are shortened
// no further than to a dozen characters, which tell channel and recording apart.
TEST_F(ViewerRoomTest, WaterLevelTitlesBesideThePlotStayReadable)
{
    Tnew_viewer_form v;
    open(v, 4, true);
    v.findChild<QAbstractButton*>("switch_raw_wl_btn")->click();
    settle(v);
    ASSERT_TRUE(v._WL_calculated());
    int levels = 0;
    for (const viewer::TLegendEntry* e : v.chart()->legend_entries()) {
        if (!e->full_text().startsWith("WL ") || e->shown_text() == e->full_text())
            continue;
        ++levels;
        EXPECT_GE(e->shown_text().size() - 1, 12) << e->shown_text().toStdString();
    }
    EXPECT_GT(levels, 0) << "no water-level title shortened";
}

} // namespace
