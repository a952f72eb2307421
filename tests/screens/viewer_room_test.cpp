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
};

TEST_F(ViewerRoomTest, ToolsAndALongSideLegendLeaveThePlotItsLeastSizeOnA1024x768Screen)
{
    Tnew_viewer_form v;
    v.setGeometry(QRect(QPoint(0, 0), kSmallScreen.size()));
    v.show();
    QApplication::processEvents();
    for (int k = 0; k < 20; ++k) {
        T_MesuredData r = viewertest::three_channel_recording(k, 46357.0, 20);
        const QString path = folder + QString("/room%1.WZ5").arg(k);
        wz5::write_combined_file(path, {&r}, T_Channel_names::getInstance().get_short_names());
        v.load_file_from_main(path);
    }
    v._legend_position(0);
    v.findChild<QAbstractButton*>("chart_tool_SpeedButton")->click();
    settle(v);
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

} // namespace
