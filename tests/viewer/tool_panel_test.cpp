// The time-axis page of the tool panel and the chart's mouse events.

#include "data/channel_names.h"
#include "data/wz5_header.h"
#include "key_edits.h"
#include "user_numbers.h"
#include "viewer_fixture.h"
#include "viewer_test_tools.h"

#include "viewer/new_viewer.h"
#include "viewer/tool_panel.h"

#include "core/FormatSettings.h"
#include "platform/ini_file.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QScopeGuard>
#include <QToolTip>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QWheelEvent>

using viewertest::ViewerTest;
using viewertest::ini_value;

namespace {

// Sends one mouse event straight to the widget, handled before the call returns. button is the one
// that caused the event, buttons those held down at that moment, so a move has no cause but still
// reports the held button.
void mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Goes through the midpoint, so the widget sees a movement in progress before the final position.
// On release no button is held any more, hence NoButton as the last argument.
void drag(QWidget* w, QPoint from, QPoint to, Qt::MouseButton button)
{
    mouse(w, QEvent::MouseButtonPress, from, button, button);
    mouse(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, button);
    mouse(w, QEvent::MouseMove, to, Qt::NoButton, button);
    mouse(w, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

// Turns the wheel over the widget's centre. Qt counts in eighths of a degree, so a delta of 120 is
// one notch of 15 degrees on a common mouse.
void wheel(QWidget* w, int delta)
{
    const QPointF pos(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(w, &e);
}

// Gives channels 1 and 3 the short names P1 and T, which the tests write into their files and then
// look for in series names and status texts. The names are set after the base class has finished
// its own setup.
class ToolPanelTest : public viewertest::ViewerPromptTest {
protected:
    void SetUp() override
    {
        ViewerPromptTest::SetUp();
        T_Channel_names::getInstance().set_short_name("P1", 1);
        T_Channel_names::getInstance().set_short_name("T", 3);
    }
};

} // namespace

// Tests free functions only, so it needs neither the fixture nor a viewer window.
TEST(ToolPanel, IncrementsAnglesAndHoverTextsByEntry)
{
    // Steps are in days: one second is 1/86400 and half an hour 1/48. There are 24 names, so 23 is
    // the last valid entry, and both 24 and -1 fall back to 0, the same as entry 0.
    const std::pair<int, double> increments[] = {{0, 0},      {1, 1.0 / 86400}, {5, 30.0 / 86400}, {10, 1.0 / 48},
                                                 {14, 0.5},   {18, 7},          {19, 15},          {21, 60},
                                                 {22, 182},   {23, 365},        {24, 0},           {-1, 0}};
    for (const auto& [entry, days] : increments)
        EXPECT_NEAR(viewer::increment_for_index(entry), days, 1e-12) << entry;
    EXPECT_EQ(viewer::increment_names().size(), 24);
    EXPECT_EQ(viewer::increment_names().at(22), "6 Months");
    EXPECT_EQ(viewer::label_angle_for_index(1), 90);
    EXPECT_EQ(viewer::label_angle_for_index(2), 270);
    EXPECT_EQ(viewer::label_angle_for_index(3), 0);

    T_Marker_Units u;
    u.press = T_UNIT("bar", 1, 3);
    u.length = T_UNIT("m", 1, 2);
    u.temp = T_UNIT("°C", 1, 1);
    u.cond = T_UNIT("µS/cm", 1000, 0);
    viewer::HoverInput in;
    // The fraction .5 of a day is noon, which "hh:nn" shows as 12:00 in the hint.
    in.t = 41060.5;
    in.v = 12.626;
    in.title = "C1       - 7_1";
    in.long_name = "Conductivity";
    in.time_format = "hh:nn";
    in.ser = "Series", in.val = "Value", in.wl = "Water Level";
    in.channel = 10;
    auto t = viewer::hover_texts(in, u);
    ASSERT_TRUE(t);
    // The value is taken as already converted: 12.626 with no decimals becomes 13, and the unit's
    // factor of 1000 is not applied again.
    EXPECT_EQ(t->status, "Conductivity   Series : C1       - 7_1 Value : 13 µS/cm");
    EXPECT_EQ(t->hint, "Conductivity 12:00  //  13 µS/cm");
    EXPECT_EQ(t->colour, viewer::HoverColour::Conductivity);
    in.channel = 7;
    // A channel without hover texts yields an empty optional, so callers must test the result
    // before using it.
    EXPECT_FALSE(viewer::hover_texts(in, u));
    in.channel = 1;
    // In water level mode channel 1 is named by in.wl and shown in the length unit with its two
    // decimals, so 12.626 reads 12.63 m although long_name still says Conductivity.
    u.wl_mode = true;
    t = viewer::hover_texts(in, u);
    EXPECT_EQ(t->status, testenv::userNumbers("Water Level   Series : C1       - 7_1 Value : 12.63 m"));
    EXPECT_EQ(t->hint, testenv::userNumbers("Water Level : 12.63 m"));
    in.channel = 6;
    EXPECT_EQ(viewer::hover_texts(in, u)->colour, viewer::HoverColour::Temperature);
    // The hint's shade of a series colour: laid over white, never black.
    EXPECT_EQ(viewer::lighten_color(QColor(255, 0, 0), 100), QColor(255, 155, 155));
    // The second argument is the opacity over white. Red at 100 leaves 255 - 100 = 155 in green
    // and blue. Full opacity would keep black as it is, so black becomes mid grey instead, and at
    // 0 only white remains.
    EXPECT_EQ(viewer::lighten_color(QColor(0, 0, 0), 255), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(viewer::lighten_color(QColor(0x11, 0x22, 0x33), 0), QColor(Qt::white));
}

TEST_F(ToolPanelTest, TimeAxisPageSetsIncrementFormatAndRange)
{
    Tnew_viewer_form v;
    v.show();
    auto* increment = v.findChild<QComboBox*>("increment_bottom");
    increment->setCurrentIndex(22);
    // The entry number is what the ini file keeps, while the axis gets the step in days: entry 22
    // is stored as 22 and steps by 182.
    EXPECT_DOUBLE_EQ(v.chart()->time_ticker().fixed_step, 182);
    EXPECT_EQ(ini_value("viewer", "bottom_increment"), "22");
    increment->setCurrentIndex(23);
    EXPECT_DOUBLE_EQ(v.chart()->time_ticker().fixed_step, 365);
    EXPECT_EQ(ini_value("viewer", "bottom_increment"), "23");

    auto* format = v.findChild<QComboBox*>("format_combo");
    auto* edit = v.findChild<QLineEdit*>("format_edit");
    format->setCurrentIndex(3);
    const TFormatSettings& fs = FormatSettings();
    EXPECT_TRUE(edit->text().startsWith(fs.ShortDateFormat + " ")) << edit->text().toStdString();
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(v.chart()->time_ticker().format, edit->text());
    // Entry 0 is the user's own format and is read from the ini file when chosen, so it has to be
    // stored before the combo box changes.
    TIniHandler::getInstance().bottom_time_format("yyyy hh");
    format->setCurrentIndex(0);
    EXPECT_EQ(edit->text(), "yyyy hh");
    EXPECT_TRUE(edit->isEnabled());
    // Changing the text alone is not enough for the axis; the apply button hands the format to the
    // chart and stores it.
    edit->setText("dd hh:nn");
    v.findChild<QPushButton*>("apply_timeaxis_format_btn")->click();
    EXPECT_EQ(v.chart()->time_ticker().format, "dd hh:nn");
    EXPECT_EQ(ini_value("viewer", "bottom_format"), "dd hh:nn");

    v.findChild<QComboBox*>("bottom_axis_label_angle")->setCurrentIndex(1);
    // Entry 1 stands for 90 degrees in label_angle_for_index, but the plot's axis is given the
    // opposite sign.
    EXPECT_EQ(v.chart()->bottom()->tickLabelRotation(), -90);

    // No data: "Automatic" puts the range one hour around now.
    auto* automatic = v.findChild<QCheckBox*>("bottom_automatic");
    // Unchecking first makes sure that the click switches the option on, whatever the stored
    // setting was.
    automatic->setChecked(false);
    automatic->click();
    const double now = Now();
    const QDateTime hi(v.findChild<QDateEdit*>("bottom_max_date")->date(), v.findChild<QTimeEdit*>("bottom_max_time")->time());
    const QDateTime lo(v.findChild<QDateEdit*>("bottom_min_date")->date(), v.findChild<QTimeEdit*>("bottom_min_time")->time());
    // The pickers show whole seconds and the clock is read after the click, so two seconds of
    // difference are allowed.
    EXPECT_NEAR(ToTDateTime(hi), now + 1.0 / 24, 2.0 / 86400);
    EXPECT_NEAR(ToTDateTime(lo), now - 1.0 / 24, 2.0 / 86400);
    // "Automatic" also sets the increment back to entry 0, in the box as well as in the ini file.
    EXPECT_EQ(increment->currentIndex(), 0);
    EXPECT_EQ(ini_value("viewer", "bottom_increment"), "0");
    v.close();
    // The format entry and the label angle are looked up after the close. The angle is kept as its
    // entry number, 1, and not in degrees.
    EXPECT_EQ(ini_value("viewer", "bottom_format_index"), "0");
    EXPECT_EQ(ini_value("viewer", "bottom_lable_angle"), "1");

    // Shown again with another entry: the edit shows the format the axis uses.
    format->setCurrentIndex(3);
    const QString entry = edit->text();
    v.close();
    v.show();
    // The free format stored earlier, "dd hh:nn", must not turn up in the edit while entry 3 is
    // selected.
    EXPECT_EQ(edit->text(), entry);
    EXPECT_EQ(v.chart()->time_ticker().format, entry);
}

TEST_F(ToolPanelTest, ARangeDateTypedWithItsWholeYearIsTheDateShown)
{
    for (const char* locale : {"de_DE", "en_US", "fr_FR", "de_CH"}) {
        SCOPED_TRACE(locale);
        // The locale's formats apply until the end of this pass. They are set before the viewer is
        // made, and as the viewer is declared later it is also destroyed before they are restored.
        ScopedFormatSettings user(TFormatSettings::fromLocale(QLocale(QLatin1String(locale))));
        const QString written = testenv::december18th2036(FormatSettings().ShortDateFormat);
        ASSERT_FALSE(written.isEmpty()) << FormatSettings().ShortDateFormat.toStdString();
        Tnew_viewer_form v;
        v.show();
        auto* automatic = v.findChild<QCheckBox*>("bottom_automatic");
        // With "Automatic" on, the range would not be the user's to set, so it is switched off,
        // and only if it is on, since a click toggles it.
        if (automatic->isChecked())
            automatic->click();
        auto* max = v.findChild<QDateEdit*>("bottom_max_date");
        testenv::typeWhole(max, written);
        EXPECT_EQ(max->text(), written);
        EXPECT_EQ(max->date(), QDate(2036, 12, 18));
        // The typed day must reach the chart's upper limit and not just the picker. All four
        // digits of 2036 count, even where the locale's short date has fewer.
        EXPECT_EQ(FromTDateTime(v.chart()->bottom()->range().upper).date(), QDate(2036, 12, 18));
        v.close();
    }
}

// Min and max typed date and time into the Time Axis page as the desktop's keyboard sends them,
// each field after a click on it: the chart spans what was typed, whatever the pickers held.
TEST_F(ToolPanelTest, ARangeTypedIntoTheTimeAxisIsTheRangeShown)
{
    for (const char* locale : {"de_DE", "fr_FR", "en_US"}) {
        SCOPED_TRACE(locale);
        ScopedFormatSettings user(TFormatSettings::fromLocale(QLocale(QLatin1String(locale))));
        // The text is built with the pickers' own date format, which need not be the locale's
        // short date format.
        const auto date = [](int d, int m, int y) {
            return QDate(y, m, d).toString(PickerDateFormat());
        };
        Tnew_viewer_form v;
        v.show();
        auto* automatic = v.findChild<QCheckBox*>("bottom_automatic");
        if (automatic->isChecked())
            automatic->click();
        const testenv::RealKeys keys;
        // The fields are filled one after another, so the range passes through mixed states of old
        // and new values. The two dates lie in different months, so day and month both have to
        // change.
        const std::pair<const char*, QString> typed[] = {{"bottom_min_date", date(30, 11, 2026)},
                                                         {"bottom_min_time", QStringLiteral("01:00:00")},
                                                         {"bottom_max_date", date(2, 12, 2026)},
                                                         {"bottom_max_time", QStringLiteral("02:15:00")}};
        for (const auto& [name, text] : typed) {
            // QDateTimeEdit is the base class of the date and the time edits, so one lookup type
            // serves all four fields.
            auto* picker = v.findChild<QDateTimeEdit*>(QLatin1String(name));
            keys.clickField(picker, 0);
            // The last character is held back to see the field just before its text is complete.
            // It must show the partial text as typed, without filling it in.
            keys.type(picker, text.left(text.size() - 1));
            // Not yet done: nothing is taken and the picker shows what is typed.
            EXPECT_EQ(picker->text(), text.left(text.size() - 1)) << name;
            keys.type(picker, text.right(1));
            EXPECT_EQ(picker->text(), text) << name;
        }
        const QCPRange r = v.chart()->bottom()->range();
        // Times are day fractions in floating point, so the comparison allows less than a second
        // instead of asking for equality.
        EXPECT_LT(std::abs(FromTDateTime(r.lower).msecsTo(QDateTime(QDate(2026, 11, 30), QTime(1, 0)))), 1000);
        EXPECT_LT(std::abs(FromTDateTime(r.upper).msecsTo(QDateTime(QDate(2026, 12, 2), QTime(2, 15)))), 1000);
        v.close();
    }
}

// A zoom while a Time Axis field keeps the focus after Enter: every field shows the range the
// chart shows, and an arrow on the hour steps that range; only a half-typed field is left alone.
TEST_F(ToolPanelTest, AZoomIsTheRangeTheTimeAxisFieldsShowWhereverTheFocusIs)
{
    Tnew_viewer_form v;
    v.resize(1200, 800);
    v.show();
    v.load_file_from_main(wz5("a.WZ5", 111, 0x000A)); // 31.05.2012 14:05:00 to 14:07:00
    v.activateWindow();
    // The focus rules under test apply only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    viewer::TViewerChart* chart = v.chart();
    const auto picker = [&](const char* name) { return v.findChild<QDateTimeEdit*>(QLatin1String(name)); };
    const testenv::RealKeys keys;
    keys.clickField(picker("bottom_min_date"), 0);
    // A single digit leaves the date unfinished. The zoom that follows must not overwrite it with
    // the chart's new lower limit.
    keys.type(picker("bottom_min_date"), QStringLiteral("3"));
    const QString halfTyped = picker("bottom_min_date")->text();
    wheel(chart, 120);
    EXPECT_EQ(picker("bottom_min_date")->text(), halfTyped);
    // Escape gives up the unfinished date, so that the field follows the chart again in the checks
    // below.
    QTest::keyClick(picker("bottom_min_date"), Qt::Key_Escape);

    keys.clickField(picker("bottom_max_time"), 0);
    keys.type(picker("bottom_max_time"), QStringLiteral("14:06:00"));
    QTest::keyClick(picker("bottom_max_time"), Qt::Key_Return);
    wheel(chart, 120);
    const QCPRange zoomed = chart->bottom()->range();
    // Zooming in pulls the upper limit below the 14:06:00 just entered. Without this the field
    // could show the right text simply by not having changed.
    ASSERT_LT(zoomed.upper, EncodeDate(2012, 5, 31) + EncodeTime(14, 6, 0, 0));
    // The two time fields are compared to the second, while the date field follows the pickers'
    // date format.
    for (const auto& [name, at, format] : {std::tuple{"bottom_max_time", zoomed.upper, "HH:mm:ss"},
                                           std::tuple{"bottom_min_time", zoomed.lower, "HH:mm:ss"},
                                           std::tuple{"bottom_min_date", zoomed.lower, ""}})
        EXPECT_EQ(picker(name)->text(), FromTDateTime(at).toString(*format ? QString::fromLatin1(format) : PickerDateFormat()))
            << name;
    keys.clickField(picker("bottom_max_time"), 0);
    QTest::keyClick(picker("bottom_max_time"), Qt::Key_Up);
    // The field shows whole seconds, but the result must be within a millisecond of the zoomed
    // limit plus 1/24 day. The arrow therefore has to add its hour to the exact limit and not to
    // the displayed text.
    EXPECT_NEAR(chart->bottom()->range().upper, zoomed.upper + 1.0 / 24, 1e-3 / 86400);
}

TEST_F(ToolPanelTest, AxisClicksOpenTheEditorOnlyWhereOneBelongs)
{
    const QString a = wz5("a.WZ5", 111, 0x0002);
    Tnew_viewer_form v;
    v.resize(900, 600);
    v.show();
    v.load_file_from_main(a);
    // Neither the time axis nor custom0 has an editor here, so no prompt may be recorded and no
    // answer is queued yet.
    v.ChartClickAxis(v.chart()->bottom(), 10, 10);
    v.ChartClickAxis(v.chart()->custom0(), 10, 10);
    EXPECT_TRUE(prompts->requests.isEmpty());
    // The answer is queued before the click, because the editor asks for it while ChartClickAxis
    // is running.
    prompts->pushResult(platform::mrCancel);
    v.ChartClickAxis(v.chart()->left(), 10, 10);
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_EQ(prompts->requests[0].title, "Left Axis");
    v._axis_mode(2);
    v.ChartClickAxis(v.chart()->left(), 10, 10);
    // The count stays at 1, so in axis mode 2 the same click on the left axis opens nothing.
    EXPECT_EQ(prompts->requests.size(), 1);
}

TEST_F(ToolPanelTest, WheelRubberBandAndRightButtonMoveTheChart)
{
    const QString a = wz5("a.WZ5", 111, 0x000A);
    Tnew_viewer_form v;
    v.resize(900, 600);
    v.show();
    v.load_file_from_main(a);
    viewer::TViewerChart* chart = v.chart();
    const QCPRange before = chart->bottom()->range();
    wheel(chart, 120);
    // One notch divides the visible time by 1.1: a span of 110 minutes becomes 100.
    EXPECT_NEAR(chart->bottom()->range().size(), before.size() * 100 / 110, before.size() * 1e-6);
    v._axis_mode(1);
    const QCPRange mode1 = chart->bottom()->range();
    wheel(chart, 120);
    // In axis mode 1 the wheel must leave the time axis exactly as it was, so the ranges are
    // compared without tolerance.
    EXPECT_EQ(chart->bottom()->range(), mode1);
    v._axis_mode(0);
    v.reset_chartClick();
    // The drags below are computed from the axis rectangle and the ranges, so the chart is brought
    // up to date first.
    chart->replot();

    const QRect plot = chart->axisRect()->rect();
    const QCPRange full = chart->bottom()->range();
    const QCPRange left_full = chart->left()->range();
    drag(chart, plot.topLeft() + QPoint(plot.width() / 4, plot.height() / 4),
         plot.topLeft() + QPoint(plot.width() * 3 / 4, plot.height() * 3 / 4), Qt::LeftButton);
    // The rubber band runs from one quarter to three quarters of the plot, so about half of the
    // time span should remain; 0.6 leaves room for rounding.
    EXPECT_LT(chart->bottom()->range().size(), full.size() * 0.6);
    // Zooming by hand also ends the automatic scaling of the left axis; undoing the zoom turns it
    // on again.
    EXPECT_FALSE(v.findChild<QCheckBox*>("left_axis_auto")->isChecked());
    // Dragged up to the left: the zoom is undone.
    drag(chart, plot.center() + QPoint(50, 50), plot.center() - QPoint(50, 50), Qt::LeftButton);
    EXPECT_NEAR(chart->bottom()->range().lower, full.lower, full.size() * 1e-6);
    EXPECT_NEAR(chart->left()->range().upper, left_full.upper, left_full.size() * 1e-6);
    EXPECT_TRUE(v.findChild<QCheckBox*>("left_axis_auto")->isChecked());

    // The right button moves the time axis with the mouse.
    const QCPRange start = chart->bottom()->range();
    const double per_pixel = start.size() / chart->axisRect()->width();
    drag(chart, plot.center(), plot.center() + QPoint(100, 0), Qt::RightButton);
    // Pulling 100 pixels to the right brings earlier times into view, so the lower limit falls by
    // 100 pixels' worth of time, give or take one pixel.
    EXPECT_NEAR(chart->bottom()->range().lower, start.lower - 100 * per_pixel, per_pixel);
}

TEST_F(ToolPanelTest, HoveringAPointSelectsItsTableRowByTimeAndNamesIt)
{
    // P1 has no reading at the first instant, so its first point is row 1.
    T_MesuredData r = wz5test::recording(0x000A);
    r.device_info.SN = 321;
    // The series and the table belong to this record number, so it is set along with the serial
    // number before the file is written.
    r.record_number = "321_1_2012_05_31_14_05_00";
    {
        auto& first = r.time_list().at(0);
        std::vector<T_Measurement> only_t;
        for (const T_Measurement& m : first.ch_list())
            if (m.channel_number == 3)
                only_t.push_back(m);
        // Only T is left at the first instant, so P1's points and the table's rows no longer have
        // the same index.
        first.set_ch_list(only_t);
    }
    const QString path = folder + "/gap.WZ5";
    wz5::write_combined_file(path, {&r}, T_Channel_names::getInstance().get_short_names());
    Tnew_viewer_form v;
    v.resize(900, 600);
    v.show();
    v.findChild<QCheckBox*>("floating_CheckBox")->setChecked(true);
    v.load_file_from_main(path);
    std::vector<std::array<int, 3>> selected;
    // The callback that would select in the table is replaced by a recorder, which keeps recording
    // index, row and channel number in that order.
    v.select_data_in_table = [&](int rec, int row, int ch) { selected.push_back({rec, row, ch}); };
    viewer::TViewerChart* chart = v.chart();
    QCPGraph* p1 = nullptr;
    for (int i = 0; i < chart->graphCount(); ++i)
        if (chart->graph(i)->name().startsWith("P1"))
            p1 = chart->graph(i);
    ASSERT_TRUE(p1);
    // Two points out of three instants show that the gap has survived writing and loading.
    ASSERT_EQ(p1->dataCount(), 2);
    const auto point = p1->data()->at(0);
    const QPoint px(int(p1->keyAxis()->coordToPixel(point->key)), int(p1->valueAxis()->coordToPixel(point->value)));
    // The hint's colour is process-wide: it starts from one no series has, and is
    // given back afterwards. The hover may rebuild the chart: P1's colour is taken before.
    const QColor hint = viewer::lighten_color(p1->pen().color(), 100);
    const QPalette before = QToolTip::palette();
    // The guard gives the palette back on every way out of the test, including a failed ASSERT,
    // which returns at once.
    const auto restore = qScopeGuard([&before] { QToolTip::setPalette(before); });
    QPalette neutral = before;
    neutral.setColor(QPalette::ToolTipBase, QColor(1, 2, 3));
    QToolTip::setPalette(neutral);
    p1 = nullptr;
    v.ChartMouseMove(px.x(), px.y());
    ASSERT_FALSE(selected.empty());
    // The series' point 0 must select row 1 of recording 0, channel 1. Using the point's index as
    // the row would give 0.
    EXPECT_EQ(selected.back(), (std::array<int, 3>{0, 1, 1}));
    const QString status = v.findChild<QLabel*>("StatusBar_panel1")->text();
    EXPECT_TRUE(status.contains("P1") && status.endsWith(" bar")) << status.toStdString();
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), hint);
    // Far from every point nothing is selected.
    selected.clear();
    v.ChartMouseMove(2, 2);
    EXPECT_TRUE(selected.empty());
}

// Tables docked first and then floated with "Show Tables in floating Window":
// the hover goes on selecting its reading in them (taking the docked pages
// away is no choice of the calculation list by the user).
TEST_F(ToolPanelTest, TheHoverSelectsInTablesFloatedAfterBeingDocked)
{
    Tnew_viewer_form v;
    v.resize(1200, 700);
    v.show();
    for (int k = 0; k < 2; ++k) {
        T_MesuredData r = viewertest::three_channel_recording(k, 46357.0, 10);
        const QString path = folder + QString("/docked%1.WZ5").arg(k);
        wz5::write_combined_file(path, {&r}, T_Channel_names::getInstance().get_short_names());
        v.load_file_from_main(path);
    }
    // Pages and chart are allowed to settle before the tabs are counted.
    QApplication::processEvents();
    QTabWidget* pages = v.table_page_control();
    ASSERT_EQ(pages->count(), 3) << "the list of calculations and two tables";
    // A table has to be in front here, so that taking the docked pages away really changes the
    // current page to the calculation list.
    ASSERT_NE(pages->currentWidget(), v.findChild<QWidget*>("calc_list_tab"));
    auto* box = v.findChild<QCheckBox*>("floating_CheckBox");
    // A real click is used, as setting the box from code would not go through the same path as the
    // user's action.
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QApplication::processEvents();
    ASSERT_EQ(pages->count(), 1);
    std::vector<std::array<int, 3>> selected;
    v.select_data_in_table = [&](int rec, int row, int ch) { selected.push_back({rec, row, ch}); };
    // Reading 4 of the second recording's P1: 2.04 bar at 00:04.
    const QCPGraph* p1 = v.chart()->series("S_1_" + loaded().at(1)->record_number + "_1");
    ASSERT_TRUE(p1);
    const auto point = p1->data()->at(4);
    // Rounding to the nearest pixel keeps the pointer as close as possible to the reading.
    const QPoint px(int(std::lround(p1->keyAxis()->coordToPixel(point->key))),
                    int(std::lround(p1->valueAxis()->coordToPixel(point->value))));
    // The move is delivered to the chart as a mouse event, so the way from the chart to the
    // viewer's hover handling is tested too.
    QTest::mouseMove(v.chart(), px);
    QApplication::processEvents();
    ASSERT_FALSE(selected.empty());
    // The second recording has index 1, and its reading 4 is row 4, as here P1 is present from the
    // first instant.
    EXPECT_EQ(selected.back(), (std::array<int, 3>{1, 4, 1}));
}

TEST_F(ToolPanelTest, ColourPagesColourTheChartAndKeepTheGradient)
{
    {
        // The inner block destroys this viewer before the second one is made, so the settings can
        // only travel through the ini file.
        Tnew_viewer_form v;
        v.show();
        v.set_shape_color("chart_backpanel_Shape", QColor(0x12, 0x34, 0x56));
        v.set_shape_color("left_axis_color_shapeShape", Qt::red);
        v.set_shape_color("right2nd_axis_grid_color_shape", Qt::green);
        // The colours set above reach the chart only through this change, so it must come after
        // them.
        v.findChild<QSpinBox*>("bottom_axis_SpinEd")->setValue(4); // applies the fields
        EXPECT_EQ(v.chart()->background_color(), QColor(0x12, 0x34, 0x56));
        EXPECT_EQ(v.chart()->left()->basePen().color(), QColor(Qt::red));
        EXPECT_EQ(v.chart()->custom1()->grid()->pen().color(), QColor(Qt::green));
        EXPECT_EQ(v.chart()->bottom()->basePen().width(), 4);
        // A round gradient has no middle colour.
        v.findChild<QCheckBox*>("solid_box")->click();
        // isHidden tells whether the widget itself was hidden, while isVisible would also be false
        // just because its page is not in front.
        EXPECT_FALSE(v.findChild<QWidget*>("gradient_group")->isHidden());
        auto* no_middle = v.findChild<QCheckBox*>("no_middle");
        v.findChild<QComboBox*>("gradient_combo")->setCurrentIndex(5);
        EXPECT_TRUE(no_middle->isChecked());
        EXPECT_FALSE(no_middle->isEnabled());
        EXPECT_TRUE(v.findChild<QWidget*>("middle_Shape")->isHidden());
        EXPECT_FALSE(v.findChild<QWidget*>("gradient_img")->isHidden());
        EXPECT_TRUE(v.chart()->background().gradient());
        v.findChild<QComboBox*>("gradient_combo")->setCurrentIndex(8);
        // Entry 8 allows a middle colour again, so the box that the round gradient had locked must
        // be released.
        EXPECT_TRUE(no_middle->isEnabled());
        v.close();
    }
    const auto look = TIniHandler::getInstance().read_chart_props("Chart");
    ASSERT_TRUE(look);
    EXPECT_TRUE(look->gradient);
    // The last direction chosen is stored, 8, and not the 5 tried before it.
    EXPECT_EQ(look->gradientDirection, 8);
    EXPECT_EQ(look->backPanelColor, QColor(0x12, 0x34, 0x56));
    Tnew_viewer_form again;
    again.show();
    EXPECT_FALSE(again.findChild<QCheckBox*>("solid_box")->isChecked());
    EXPECT_EQ(again.findChild<QComboBox*>("gradient_combo")->currentIndex(), 8);
    EXPECT_TRUE(again.chart()->background().gradient());
    EXPECT_EQ(again.chart()->bottom()->basePen().width(), 4);
    // The width must come back in the spin box as well as in the axis, because changing any field
    // applies the box's value to the chart.
    EXPECT_EQ(again.findChild<QSpinBox*>("bottom_axis_SpinEd")->value(), 4);
}

TEST_F(ToolPanelTest, FullScreenHidesThePanelsAndTheirButtonsAndSaysHowToGoBack)
{
    Tnew_viewer_form v;
    v.show();
    auto* full = v.findChild<QToolButton*>("fullscreen_button");
    full->click();
    EXPECT_EQ(full->text(), "Disable Full Screen");
    EXPECT_TRUE(v.findChild<QToolButton*>("chart_tool_SpeedButton")->isHidden());
    // The table area is hidden together with the buttons, and the second click must bring both
    // back.
    EXPECT_TRUE(v.findChild<QWidget*>("table_ScrollBox")->isHidden());
    full->click();
    EXPECT_EQ(full->text(), "Enable Full Screen");
    EXPECT_FALSE(v.findChild<QToolButton*>("chart_tool_SpeedButton")->isHidden());
    EXPECT_FALSE(v.findChild<QWidget*>("table_ScrollBox")->isHidden());
    auto* hint = v.findChild<QCheckBox*>("hint_check");
    hint->setChecked(true);
    // The box is checked first, so the click surely switches the hints off, and the option that
    // belongs to them disappears.
    hint->click();
    EXPECT_TRUE(v.findChild<QCheckBox*>("static_hint_check")->isHidden());
}

// The chart tools opened in a tall window need no scroll bar; made shorter,
// the window gives them one, and they widen by it, so every tab and page
// stays whole where the plot has room to spare.
TEST_F(ToolPanelTest, TheChartToolsStayWholeInAWindowMadeShorter)
{
    Tnew_viewer_form v;
    v.show();
    T_MesuredData r = viewertest::three_channel_recording(0, 46357.0, 10);
    const QString path = folder + "/shorter.WZ5";
    wz5::write_combined_file(path, {&r}, T_Channel_names::getInstance().get_short_names());
    v.load_file_from_main(path);
    v.setGeometry(0, 0, 1396, 860);
    // The panel is opened only if it is closed, since the button toggles it.
    if (!v.findChild<QWidget*>("chart_tool_panel")->isVisibleTo(&v))
        v.findChild<QAbstractButton*>("chart_tool_SpeedButton")->click();
    const auto* tools = v.findChild<QScrollArea*>("chart_tool_scroll");
    const QTabBar* bar = v.findChild<QTabWidget*>("graph_control")->tabBar();
    for (const int height : {860, 600, 500}) {
        SCOPED_TRACE("window height " + std::to_string(height));
        v.resize(1396, height);
        // Giving one widget a new size can ask for another layout, so several rounds are run until
        // scroll bar and panel width agree.
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
        // The tools may widen only where the plot can spare the room. This makes sure that the
        // heights tested are such cases.
        ASSERT_GE(v.chart()->axisRect()->rect().width(), 340);
        QStringList cut;
        for (int i = 0; i < bar->count(); ++i) {
            const QRect tab = bar->tabRect(i);
            // A tab counts as cut if it reaches outside the bar or is narrower than its own text.
            if (!bar->rect().contains(tab) || tab.width() < bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
                cut << bar->tabText(i);
        }
        EXPECT_TRUE(cut.isEmpty()) << "tabs cut: " << cut.join(", ").toStdString();
        // A vertical scroll bar takes width from the page. If the panel did not grow by that much,
        // a horizontal bar would appear too.
        EXPECT_FALSE(tools->horizontalScrollBar()->isVisible());
    }
}
