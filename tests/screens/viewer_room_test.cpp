// The viewer maximised on a 1024x768 screen with the record list, a long
// legend beside the plot of three axes and the chart tools open: the plot keeps
// its least size, the tools give way and scroll, and the legend's page turner
// lies inside the chart.

#include "viewer/viewer_fixture.h"

#include "viewer/new_viewer.h"
#include "viewer/table_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QAbstractSpinBox>
#include <QWheelEvent>
#include <QToolButton>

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
    // The titles of the shown axes with fewer than two different labels in their range.
    static QStringList axes_with_one_label(Tnew_viewer_form& v)
    {
        QStringList few;
        for (QCPAxis* axis : {v.chart()->bottom(), v.chart()->left(), v.chart()->right(), v.chart()->custom1()}) {
            if (!axis->visible())
                continue;
            QSet<QString> shown;
            for (int i = 0; i < axis->tickVector().size(); ++i)
                if (axis->range().contains(axis->tickVector()[i]))
                    shown.insert(axis->tickVectorLabels().value(i));
            if (shown.size() < 2)
                few << axis->label();
        }
        return few;
    }
    // The tabs with their whole titles and the pages whole, scrolled to where the panel is narrower
    // than they are; what is cut, named.
    static QStringList cut_tools(Tnew_viewer_form& v)
    {
        QStringList cut;
        const auto* tools = v.findChild<QScrollArea*>("chart_tool_scroll");
        const QWidget* pages = tools->widget();
        if (pages->width() < pages->minimumSizeHint().width())
            cut << "a page squeezed";
        if (pages->width() > tools->viewport()->width() && !tools->horizontalScrollBar()->isVisible())
            cut << "a page without a scroll bar";
        if (!v.rect().contains(QRect(tools->mapTo(&v, QPoint()), tools->size())))
            cut << "the panel beyond the window";
        const QTabBar* bar = v.findChild<QTabWidget*>("graph_control")->tabBar();
        for (int i = 0; i < bar->count(); ++i) {
            const QRect tab = bar->tabRect(i);
            if (!bar->rect().contains(tab) || tab.width() < bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
                cut << bar->tabText(i);
        }
        return cut;
    }
    static void maximise(Tnew_viewer_form& v, const QRect& screen)
    {
        v.setGeometry(screen.adjusted(50, 50, -50, -50));
        v.showMaximized();
        QApplication::processEvents();
        ASSERT_EQ(v.screen()->geometry(), screen);
    }
    // The viewer maximised on the small screen with `n` recordings, the legend beside the plot, the tools open.
    void open(Tnew_viewer_form& v, int n, bool levels = false, double start = 46357.0)
    {
        v.setGeometry(QRect(QPoint(0, 0), kSmallScreen.size()));
        v.show();
        QApplication::processEvents();
        for (int k = 0; k < n; ++k) {
            T_MesuredData r = viewertest::three_channel_recording(k, start, 20, levels);
            const QString path = folder + QString("/room%1.WZ5").arg(k);
            wz5::write_combined_file(path, {&r}, T_Channel_names::getInstance().get_short_names());
            v.load_file_from_main(path);
        }
        v._legend_position(0);
        v.findChild<QAbstractButton*>("chart_tool_SpeedButton")->click();
        settle(v);
    }
};

TEST_F(ViewerRoomTest, ToolsAndALongSideLegendLeaveThePlotItsLeastOnA1024x768Screen)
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
        EXPECT_EQ(cut_tools(v), QStringList());
        // Sixty entries beside the plot turn pages; the turner lies inside the chart.
        ASSERT_TRUE(v.chart()->legend_pager());
        EXPECT_TRUE(v.chart()->rect().contains(v.chart()->legend_pager()->outerRect()))
            << "pager to y " << v.chart()->legend_pager()->outerRect().bottom() << " of " << v.chart()->height();
    }
}

// On the small screen the plot keeps its least size, wider where the time
// labels ask for it (readings across midnight give the longest); the chart
// tools give way to it and scroll, every tab and page whole.
TEST_F(ViewerRoomTest, TheChartToolsGiveWayOnA1024x768ScreenAndScrollWhole)
{
    Tnew_viewer_form v;
    open(v, 20, false, 46357.0 - 10 / 1440.0);
    const auto toggle = [&](const char* panel, const char* button, bool on) {
        if (v.findChild<QWidget*>(panel)->isVisibleTo(&v) != on)
            v.findChild<QAbstractButton*>(button)->click();
    };
    for (const int legend : {0, 1}) {
        for (const bool overview : {true, false}) {
            for (const bool table : {true, false}) {
                SCOPED_TRACE(std::string(legend == 0 ? "legend beside" : "legend below") + (overview ? ", records" : "")
                             + (table ? ", table" : ""));
                v._legend_position(legend);
                toggle("record_overview_carrier_panel", "record_overview_SpeedButton", overview);
                toggle("table_ScrollBox", "table_view_SpeedButton", table);
                settle(v);
                ASSERT_TRUE(v.findChild<QWidget*>("chart_tool_panel")->isVisibleTo(&v));
                EXPECT_TRUE(kSmallScreen.contains(v.frameGeometry()));
                const QRect plot = v.chart()->axisRect()->rect();
                EXPECT_EQ(cut_tools(v), QStringList()) << "beside a plot of " << plot.width();
                EXPECT_GE(plot.width(), kLeastPlot.width());
                // Beside a legend and the record list the screen has no room for two such labels.
                if (legend == 1 || !overview)
                    EXPECT_EQ(axes_with_one_label(v), QStringList());
                EXPECT_GE(plot.height(), kLeastPlot.height());
            }
        }
    }
}

// The viewer with the record list and the tools open on the 1366x768 screen,
// moved onto the 1024x768 one: the tools give way there as they do for a
// viewer opened on it, so the window lies on its screen whole with the tools
// whole and the plot at its least size.
TEST_F(ViewerRoomTest, AViewerMovedOntoTheSmallScreenFitsIt)
{
    Tnew_viewer_form v;
    v.setGeometry(QRect(1024, 0, 1366, 740));
    v.show();
    QApplication::processEvents();
    for (int k = 0; k < 4; ++k) {
        T_MesuredData r = viewertest::three_channel_recording(k, 46357.0, 20);
        const QString path = folder + QString("/moved%1.WZ5").arg(k);
        wz5::write_combined_file(path, {&r}, T_Channel_names::getInstance().get_short_names());
        v.load_file_from_main(path);
    }
    v.findChild<QAbstractButton*>("chart_tool_SpeedButton")->click();
    settle(v);
    ASSERT_TRUE(v.findChild<QWidget*>("record_overview_carrier_panel")->isVisibleTo(&v));
    ASSERT_TRUE(v.findChild<QWidget*>("chart_tool_panel")->isVisibleTo(&v));
    v.move(kSmallScreen.topLeft());
    settle(v);
    EXPECT_TRUE(kSmallScreen.contains(v.frameGeometry()))
        << "frame " << v.frameGeometry().width() << "x" << v.frameGeometry().height();
    EXPECT_EQ(cut_tools(v), QStringList());
    const QRect plot = v.chart()->axisRect()->rect();
    EXPECT_GE(plot.width(), kLeastPlot.width());
    EXPECT_GE(plot.height(), kLeastPlot.height());
}

// Both screens of a laptop-sized display, the viewer maximised with Measuring Data, Chart Tools
// and the docked table open, the legend on top: the plot keeps its least size with two labels on
// every axis, for one recording and for twenty, over hours and over a month. The panels give way:
// the tools scroll, whole, inside the window.
TEST_F(ViewerRoomTest, ThePlotKeepsItsLeastSizeWithEveryPanelOpen)
{
    const QRect laptop(1024, 0, 1366, 768);
    for (const QRect& screen : {kSmallScreen, laptop}) {
        for (const int n : {1, 20}) {
            viewertest::reset_singletons();
            Tnew_viewer_form v;
            ASSERT_NO_FATAL_FAILURE(maximise(v, screen));
            const double start = 46357.0;
            for (int k = 0; k < n; ++k) {
                T_MesuredData r = viewertest::three_channel_recording(k, start, 20);
                const QString path = folder + QString("/least%1.WZ5").arg(k);
                wz5::write_combined_file(path, {&r}, T_Channel_names::getInstance().get_short_names());
                v.load_file_from_main(path);
            }
            v._legend_position(3);
            const auto open = [&](const char* panel, const char* button) {
                if (!v.findChild<QWidget*>(panel)->isVisibleTo(&v))
                    v.findChild<QAbstractButton*>(button)->click();
            };
            open("chart_tool_panel", "chart_tool_SpeedButton");
            open("record_overview_carrier_panel", "record_overview_SpeedButton");
            open("table_ScrollBox", "table_view_SpeedButton");
            for (const double span : {3 / 24.0, 31.0}) {
                SCOPED_TRACE(QString("%1x%2, %3 recordings, %4 days")
                                 .arg(screen.width()).arg(screen.height()).arg(n).arg(span).toStdString());
                v.chart()->bottom()->setRange(start, start + span);
                settle(v);
                ASSERT_TRUE(v.findChild<QWidget*>("table_ScrollBox")->isVisibleTo(&v));
                EXPECT_TRUE(screen.contains(v.frameGeometry()))
                    << "frame " << v.frameGeometry().width() << "x" << v.frameGeometry().height();
                const QRect plot = v.chart()->axisRect()->rect();
                EXPECT_GE(plot.width(), kLeastPlot.width()) << "plot " << plot.width() << "x" << plot.height();
                EXPECT_GE(plot.height(), kLeastPlot.height()) << "plot " << plot.width() << "x" << plot.height();
                EXPECT_EQ(axes_with_one_label(v), QStringList());
                EXPECT_EQ(cut_tools(v), QStringList());
                if (const QString shots = qEnvironmentVariable("QUARLO_SWEEP_SHOTS"); !shots.isEmpty())
                    v.grab().save(shots + QString("/least_%1_%2_%3.png").arg(screen.width()).arg(n).arg(span));
            }
        }
    }
}

// Every control of Chart Tools' pages that the user reads or works: whole in
// the tools' view once the tools are scrolled to it; what is not, named.
QStringList out_of_reach(Tnew_viewer_form& v)
{
    QStringList far;
    auto* tools = v.findChild<QScrollArea*>("chart_tool_scroll");
    auto* pages = v.findChild<QTabWidget*>("graph_control");
    for (int p = 0; p < pages->count(); ++p) {
        pages->setCurrentIndex(p);
        QApplication::processEvents();
        for (QWidget* w : pages->widget(p)->findChildren<QWidget*>()) {
            const bool works = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w)
                               || qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)
                               || qobject_cast<QLabel*>(w);
            if (!works || !w->isVisibleTo(pages) || qobject_cast<QLineEdit*>(w->parentWidget())
                || qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget()))
                continue;
            // Scrolled to as a user scrolls to it; one wider than the view is read by scrolling
            // along it, so it lies whole on the page.
            const QRect on_page(w->mapTo(pages, QPoint()), w->size());
            const QSize view = tools->viewport()->size();
            bool whole = pages->rect().contains(on_page);
            if (whole && on_page.width() <= view.width() && on_page.height() <= view.height()) {
                QScrollBar* h = tools->horizontalScrollBar();
                QScrollBar* up = tools->verticalScrollBar();
                h->setValue(std::clamp(h->value(), on_page.right() + 1 - view.width(), on_page.left()));
                up->setValue(std::clamp(up->value(), on_page.bottom() + 1 - view.height(), on_page.top()));
                whole = tools->viewport()->rect().contains(QRect(w->mapTo(tools->viewport(), QPoint()), w->size()));
            }
            if (!whole || w->width() < std::min(w->minimumSizeHint().width(), w->maximumWidth()))
                far << pages->tabText(p) + ": " + (w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName());
        }
    }
    pages->setCurrentIndex(0);
    return far;
}

// On the small screen with Measuring Data, Chart Tools and the table open, the
// time labels in the longest format (the long date and time) over midnight and
// zoomed out by the wheel: Chart Tools keep a label beside its field with every
// field, unit and button within reach by scrolling them, and the plot keeps its
// least size, whatever room the labels would like.
TEST_F(ViewerRoomTest, ChartToolsKeepTheirRoomBesideTheLeastPlotWhateverTheLabels)
{
    constexpr int kToolsLeast = 150;
    for (const int n : {1, 4, 20}) {
        viewertest::reset_singletons();
        Tnew_viewer_form v;
        ASSERT_NO_FATAL_FAILURE(maximise(v, kSmallScreen));
        // Readings from 23:50 to 00:10 of the next day.
        for (int k = 0; k < n; ++k) {
            T_MesuredData r = viewertest::three_channel_recording(k, 46357.0 - 10 / 1440.0, 20);
            const QString path = folder + QString("/labels%1.WZ5").arg(k);
            wz5::write_combined_file(path, {&r}, T_Channel_names::getInstance().get_short_names());
            v.load_file_from_main(path);
        }
        for (const auto& [panel, button] : {std::pair{"chart_tool_panel", "chart_tool_SpeedButton"},
                                            {"record_overview_carrier_panel", "record_overview_SpeedButton"},
                                            {"table_ScrollBox", "table_view_SpeedButton"}})
            if (!v.findChild<QWidget*>(panel)->isVisibleTo(&v))
                v.findChild<QAbstractButton*>(button)->click();
        v.findChild<QComboBox*>("format_combo")->setCurrentIndex(1);
        settle(v);
        const auto check = [&](const std::string& road) {
            SCOPED_TRACE(std::to_string(n) + " recordings, " + road);
            settle(v);
            EXPECT_TRUE(kSmallScreen.contains(v.frameGeometry()))
                << "frame " << v.frameGeometry().width() << "x" << v.frameGeometry().height();
            const QRect plot = v.chart()->axisRect()->rect();
            EXPECT_GE(plot.width(), kLeastPlot.width()) << "plot " << plot.width() << "x" << plot.height();
            EXPECT_GE(plot.height(), kLeastPlot.height()) << "plot " << plot.width() << "x" << plot.height();
            const auto* tools = v.findChild<QScrollArea*>("chart_tool_scroll");
            EXPECT_GE(tools->viewport()->width(), kToolsLeast);
            EXPECT_EQ(cut_tools(v), QStringList());
            EXPECT_EQ(out_of_reach(v), QStringList());
            // The labels give way to the plot: two of them on every axis.
            EXPECT_EQ(axes_with_one_label(v), QStringList()) << v.chart()->bottom()->tickVectorLabels().join(" | ").toStdString();
            if (const QString shots = qEnvironmentVariable("QUARLO_SWEEP_SHOTS"); !shots.isEmpty())
                v.grab().save(shots + QString("/tools_%1_%2.png").arg(n).arg(QString::fromStdString(road).left(12)));
        };
        check("over midnight");
        // Two notches of the wheel away from the user zoom out.
        QWidget* chart = v.chart();
        const QPointF at = v.chart()->axisRect()->rect().center();
        for (int notch = 0; notch < 2; ++notch) {
            QWheelEvent wheel(at, chart->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(chart, &wheel);
            settle(v);
        }
        check("zoomed out");
        // A day and two hours, typed as the time axis range.
        v.chart()->bottom()->setRange(46356.5, 46356.5 + 26 / 24.0);
        check("26 hours");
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

// The docked tables on the two screens of a laptop-sized display, the viewer maximised.
struct DockScreen {
    const char* name;
    QRect rect;
};
void PrintTo(const DockScreen& s, std::ostream* os)
{
    *os << s.name;
}

class ViewerDockTest : public ViewerRoomTest, public ::testing::WithParamInterface<DockScreen> {
protected:
    // The viewer maximised on the screen with one recording whose levels are computed.
    void open_maximised(Tnew_viewer_form& v)
    {
        v.setGeometry(GetParam().rect.adjusted(100, 100, -100, -100));
        v.showMaximized();
        QApplication::processEvents();
        ASSERT_EQ(v.screen()->geometry(), GetParam().rect);
        load(v, 0);
    }
    void load(Tnew_viewer_form& v, int k)
    {
        T_MesuredData r = viewertest::three_channel_recording(k, 46357.0, 40, true);
        // Manual readings give the table a fourth tab, which must fit the dock as well.
        r.has_user_meas = true;
        r.user_meas_row = 3, r.user_meas_col = 2;
        r.user_meas_list = {"1.20", "0.80", "1.25", "0.75", "1.30", "0.70"};
        r.user_meas_comment = {"gauge read at the well head"};
        const QString path = folder + QString("/dock%1.WZ5").arg(k);
        wz5::write_native_file(path, r, T_Channel_names::getInstance().get_short_names());
        v.load_file_from_main(path);
        settle(v);
    }
    static Tany_table_from* table(Tnew_viewer_form& v, int k)
    {
        return v.table_generator().find(k);
    }
    // The user shows the water levels with the "WL" switch; the tables follow.
    void show_levels(Tnew_viewer_form& v)
    {
        auto* wl = v.findChild<QToolButton*>("switch_raw_wl_btn");
        ASSERT_TRUE(wl && wl->isVisible());
        QTest::mouseClick(wl, Qt::LeftButton, {}, wl->rect().center());
        settle(v);
        ASSERT_TRUE(v._WL_calculated());
    }
    // The user clicks the table's "Calculated Water Level" tab.
    static void click_level_tab(Tany_table_from& t)
    {
        QTabBar* bar = t.pages()->tabBar();
        int i = 0;
        while (i < bar->count() && bar->tabText(i) != "Calculated Water Level")
            ++i;
        ASSERT_LT(i, bar->count());
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        ASSERT_EQ(t.pages()->currentIndex(), i);
    }
    // Where on the screen a widget's contents can be seen: inside the screen and every parent.
    QRect seen_area(const QWidget* w) const
    {
        QRect seen = GetParam().rect;
        for (; w; w = w->parentWidget())
            seen &= QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
        return seen;
    }
    bool cell_seen(const QAbstractItemView& grid, const QModelIndex& cell) const
    {
        QRect r = grid.visualRect(cell);
        r.moveTopLeft(grid.viewport()->mapToGlobal(r.topLeft()));
        return grid.isVisible() && !r.isEmpty() && seen_area(grid.viewport()).contains(r);
    }
    // Water levels the user sees whole, and whether the titles above them are seen.
    int levels_in_view(const Tany_table_from& t) const
    {
        const auto* grid = t.findChild<QTableView*>("wl_grid");
        int rows = 0;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            const QModelIndex cell = grid->model()->index(r, 4);
            rows += !cell.data().toString().isEmpty() && cell_seen(*grid, cell);
        }
        return rows;
    }
    // Rows of the water-level header and values seen whole.
    int level_rows_in_view(const Tany_table_from& t) const
    {
        const auto* header = t.findChild<QTableWidget*>("wl_header_grid");
        int rows = levels_in_view(t);
        for (int r = 0; r < header->rowCount(); ++r)
            rows += cell_seen(*header, header->model()->index(r, 4));
        return rows;
    }
    bool level_title_seen(const Tany_table_from& t) const
    {
        const auto* header = t.findChild<QTableWidget*>("wl_header_grid");
        return header->item(4, 4) && header->item(4, 4)->text() == "Water Level"
               && cell_seen(*header, header->model()->index(4, 4));
    }
    // A drag of the handle under the chart by `dy` pixels, as a hand does it.
    void drag_splitter(Tnew_viewer_form& v, int dy)
    {
        QSplitterHandle* h = v.findChild<QSplitter*>("Splitter1")->handle(1);
        const QPoint from = h->mapToGlobal(h->rect().center());
        QTest::mousePress(h, Qt::LeftButton, {}, h->mapFromGlobal(from));
        for (int k = 1; k <= 4; ++k)
            QTest::mouseMove(h, h->mapFromGlobal(from + QPoint(0, dy * k / 4)));
        QTest::mouseRelease(h, Qt::LeftButton, {}, h->mapFromGlobal(from + QPoint(0, dy)));
        settle(v);
    }
};

TEST_P(ViewerDockTest, TheDockedLevelsAreOnTheScreenAndTheTableFollowsTheSplitter)
{
    Tnew_viewer_form v;
    ASSERT_NO_FATAL_FAILURE(open_maximised(v));
    Tany_table_from* t = table(v, 0);
    ASSERT_TRUE(t);
    ASSERT_FALSE(t->isWindow());
    ASSERT_EQ(t->pages()->count(), 4) << "data, levels, information, manual readings";
    ASSERT_NO_FATAL_FAILURE(show_levels(v));
    ASSERT_NO_FATAL_FAILURE(click_level_tab(*t));
    settle(v);
    EXPECT_TRUE(GetParam().rect.contains(v.frameGeometry()));
    const int at_start = levels_in_view(*t);
    EXPECT_GE(at_start, 2) << "levels from y " << t->findChild<QTableView*>("wl_grid")->mapToGlobal(QPoint()).y();
    EXPECT_TRUE(level_title_seen(*t));

    // The table grows and shrinks with the handle; the chart keeps its least size.
    QWidget* dock = v.findChild<QWidget*>("table_ScrollBox");
    const int dock_before = dock->height(), table_before = t->height(), rows_before = level_rows_in_view(*t);
    drag_splitter(v, -60);
    EXPECT_EQ(dock->height(), dock_before + 60);
    EXPECT_EQ(t->height(), table_before + 60) << "the docked table keeps its height";
    EXPECT_GE(levels_in_view(*t), at_start);
    EXPECT_GE(level_rows_in_view(*t), rows_before + 2);
    EXPECT_TRUE(level_title_seen(*t));
    drag_splitter(v, 60);
    EXPECT_EQ(dock->height(), dock_before);
    EXPECT_EQ(t->height(), table_before);
    EXPECT_EQ(level_rows_in_view(*t), rows_before);
    EXPECT_EQ(levels_in_view(*t), at_start);
}

TEST_P(ViewerDockTest, ShowTablesInFloatingWindowFloatsTheTablesOnTheViewersScreenAndBack)
{
    Tnew_viewer_form v;
    ASSERT_NO_FATAL_FAILURE(open_maximised(v));
    auto* box = v.findChild<QCheckBox*>("floating_CheckBox");
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    settle(v);
    ASSERT_TRUE(box->isChecked());
    ASSERT_NO_FATAL_FAILURE(show_levels(v));
    Tany_table_from* t = table(v, 0);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->isWindow());
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(v.table_page_control()->count(), 1) << "only the list of level calculations stays docked";
    const QRect screen = v.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(t->frameGeometry()))
        << t->frameGeometry().x() << "," << t->frameGeometry().y() << " " << t->frameGeometry().width() << "x"
        << t->frameGeometry().height();
    // The box stays within reach, to take the table back.
    const QRect box_place(box->mapToGlobal(QPoint()), box->size());
    EXPECT_FALSE(t->frameGeometry().intersects(box_place));
    ASSERT_NO_FATAL_FAILURE(click_level_tab(*t));
    settle(v);
    EXPECT_GE(levels_in_view(*t), 2);

    // Floating, a new recording opens no table; its table button opens one as a window.
    load(v, 1);
    EXPECT_EQ(table(v, 1), nullptr);
    auto* button = v.findChild<QToolButton*>("t_1");
    ASSERT_TRUE(button);
    v.findChild<QScrollArea*>("f_file_scroll_box")->ensureWidgetVisible(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    settle(v);
    Tany_table_from* second = table(v, 1);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isWindow() && second->isVisible());
    EXPECT_TRUE(screen.contains(second->frameGeometry()));
    EXPECT_FALSE(second->frameGeometry().intersects(box_place));

    // The second table leaves the first one's title in view.
    EXPECT_GT(second->frameGeometry().top(), t->frameGeometry().top());
    EXPECT_GT(second->frameGeometry().left(), t->frameGeometry().left());

    // Cleared, the box takes both tables back under the chart.
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    settle(v);
    ASSERT_FALSE(box->isChecked());
    ASSERT_EQ(table(v, 0), t);
    ASSERT_EQ(table(v, 1), second);
    EXPECT_FALSE(t->isWindow());
    EXPECT_FALSE(second->isWindow());
    EXPECT_EQ(v.table_page_control()->count(), 3);
    QTabBar* pages = v.table_page_control()->tabBar();
    QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(v.table_page_control()->indexOf(t)).center());
    ASSERT_EQ(v.table_page_control()->currentWidget(), t);
    ASSERT_NO_FATAL_FAILURE(click_level_tab(*t));
    settle(v);
    EXPECT_GE(levels_in_view(*t), 2);

    // Ticked again, the box floats both tables, each title in view.
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    settle(v);
    ASSERT_TRUE(t->isWindow() && second->isWindow());
    EXPECT_NE(t->frameGeometry().topLeft(), second->frameGeometry().topLeft());
    EXPECT_TRUE(screen.contains(t->frameGeometry()) && screen.contains(second->frameGeometry()));
}

INSTANTIATE_TEST_SUITE_P(Screens, ViewerDockTest,
                         ::testing::Values(DockScreen{"Small1024x768", QRect(0, 0, 1024, 768)},
                                           DockScreen{"Laptop1366x768", QRect(1024, 0, 1366, 768)}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// In the narrowest strip the chart tools get on the small screen, the axis page's buttons (each
// Apply and reset) are in sight whole, without scrolling sideways.
TEST_F(ViewerRoomTest, TheAxisPagesButtonsAreInSightInTheNarrowestStrip)
{
    Tnew_viewer_form v;
    open(v, 1);
    auto* tools = v.findChild<QScrollArea*>("chart_tool_scroll");
    tools->horizontalScrollBar()->setValue(0);
    QStringList outside;
    for (const char* name : {"set_left_max_btn", "set_left_min_btn", "reset_increment_left", "set_right_max_btn",
                             "set_right_min_btn", "reset_increment_right", "set_2ndright_max_btn",
                             "set_2ndright_min_btn", "reset_increment_right2nd"}) {
        auto* b = v.findChild<QPushButton*>(name);
        ASSERT_TRUE(b) << name;
        const QRect at(b->mapTo(tools->viewport(), QPoint(0, 0)), b->size());
        if (at.left() < 0 || at.right() >= tools->viewport()->width())
            outside << QString("%1 at %2..%3 of %4").arg(name).arg(at.left()).arg(at.right()).arg(tools->viewport()->width());
    }
    EXPECT_TRUE(outside.isEmpty()) << outside.join(", ").toStdString();
}
