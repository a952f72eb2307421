/*
 * Checks the viewer's axis handling at three levels: plain functions that clamp, convert and round
 * axis values, a bare chart whose ticks are read back after a replot, and the whole window driven
 * by key, mouse and wheel events. The window tests look widgets up by object name, act on them,
 * and compare the edits, the chart and the stored settings with each other. Recordings and units
 * live in singletons which the fixture resets before and after a window test. Where a prompt is
 * expected, a scripted prompt service is installed and its answer queued before the click that
 * raises it.
 */
#include "viewer_fixture.h"
#include "viewer_test_tools.h"
#include "key_edits.h"
#include "user_numbers.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "viewer/axis_state.h"
#include "viewer/screen_fit.h"
#include "viewer/viewer_chart.h"
#include "viewer/new_viewer.h"

#include "platform/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

using viewer::ValueAxis;
using viewertest::ViewerTest;

// A single end set past its partner is clamped to the partner instead of pushing it along. The
// time axis also keeps a gap of 1/24 day, one hour, between its ends.
TEST(AxisState, KeepsMinimumAndMaximumInOrder)
{
    viewer::AxisRanges r;
    r.left_max = 3;
    // 5 lies above the maximum of 3, so the minimum stops at 3 and the range becomes empty rather
    // than reversed.
    viewer::set_min(r, ValueAxis::Left, 5);
    EXPECT_EQ(r.left_min, 3);
    // The right axis still has its default ends here; -4 is below the default minimum, so the
    // maximum lands on that minimum.
    viewer::set_max(r, ValueAxis::Right, -4);
    EXPECT_EQ(r.right_max, r.right_min);
    // Both ends together are taken as given, even below the old minimum.
    r.right2nd_min = 5, r.right2nd_max = 10;
    viewer::set_range(r, ValueAxis::Right2nd, 1, 2);
    EXPECT_EQ(r.right2nd_min, 1);
    EXPECT_EQ(r.right2nd_max, 2);
    r.bottom_min = 100, r.bottom_max = 101;
    // 102 is past the maximum of 101, so the minimum is held one hour short of it, at 101 - 1/24.
    // The next call does the same from the other side, measured from this already clamped minimum.
    viewer::set_bottom_min(r, 102);
    EXPECT_DOUBLE_EQ(r.bottom_min, 101 - 1.0 / 24);
    viewer::set_bottom_max(r, 50);
    EXPECT_DOUBLE_EQ(r.bottom_max, r.bottom_min + 1.0 / 24);
}

TEST(AxisState, ConvertsShownValuesToBaseUnits)
{
    viewer::ViewerUnits u;
    // Factors are shown units per base unit, so 500 shown at a pressure factor of 1000 is 0.5 in
    // base units. The temperature is converted by its unit name instead: 293.15 K becomes 20 °C.
    u.press_factor = 1000, u.length_factor = 100, u.cond_factor = 1000, u.temp_name = "K";
    EXPECT_DOUBLE_EQ(viewer::to_base(ValueAxis::Left, 500, u, false), 0.5);
    // With the last argument true the left axis holds lengths, so the length factor applies in
    // place of the pressure factor: 500 / 100 = 5.
    EXPECT_DOUBLE_EQ(viewer::to_base(ValueAxis::Left, 500, u, true), 5);
    EXPECT_DOUBLE_EQ(viewer::to_base(ValueAxis::Right, 293.15, u, false), 20);
    EXPECT_DOUBLE_EQ(viewer::to_shown(ValueAxis::Right2nd, 0.25, u, false), 250);
    EXPECT_EQ(viewer::label_format(0), "###0.");
    EXPECT_EQ(viewer::label_format(3), "###0.###");
    // Both ends shift by the same amount, so the span is kept: 10 percent of the span of 10 is 1,
    // which turns 10 .. 20 into 11 .. 21.
    const auto [lo, hi] = viewer::moved(10, 20, 10);
    EXPECT_DOUBLE_EQ(lo, 11);
    EXPECT_DOUBLE_EQ(hi, 21);
}

// Follows one value through its two forms: the edit and the chart work in the shown unit, while
// the stored ranges and the settings hold base units.
TEST_F(ViewerTest, AxisEditsStoreBaseUnitsInOrder)
{
    Tnew_viewer_form v;
    v.show();
    T_UNIT& press = T_PHYSICAL_UNITS::getInstance()._viewer_selected_press_Unit();
    // The reference points into the units singleton, so the change takes effect in the window that
    // is already open. It has to come before the typing, as the text is converted when it is
    // committed.
    press._namen("mbar"), press._factor(1000);
    auto* max = v.findChild<QLineEdit*>("left_max");
    max->setText("500");
    QTest::keyClick(max, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(v.stored_ranges().left_max, 0.5);
    // Entering an end by hand takes the axis out of automatic scaling; left on, that could replace
    // the typed maximum.
    EXPECT_FALSE(v.findChild<QCheckBox*>("left_axis_auto")->isChecked());
    EXPECT_DOUBLE_EQ(v.chart()->left()->range().upper, 500);
    auto* min = v.findChild<QLineEdit*>("left_min");
    // 5000 mbar is 5 bar, above the stored maximum of 0.5 bar. The Apply button goes through the
    // same clamp as AxisState, so the minimum stops at 0.5.
    min->setText("5000");
    QTest::mouseClick(v.findChild<QPushButton*>("set_left_min_btn"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(v.stored_ranges().left_min, 0.5);
    v._bottom_min(45000.0);
    v._bottom_max(45002.0);
    // One day past the maximum of 45002, so the minimum is held one hour before it.
    v._bottom_min(45003.0);
    EXPECT_DOUBLE_EQ(v.stored_ranges().bottom_min, 45002.0 - 1.0 / 24);
    v.close();
    // Read once the window is closed: the settings keep 0.5 in base units, not the 500 that was
    // typed.
    EXPECT_EQ(TIniHandler::getInstance().l_max(), 0.5);
}

// The axis page's value edits take the keys of a number only, and the increment is read as the
// range edits beside it are: the other habit's mark where one reading is possible.
TEST_F(ViewerTest, AxisPageEditsTakeNumberKeysAndReadTheIncrementAsTheRangeEdits)
{
    Tnew_viewer_form v;
    v.show();
    // The mark depends on the user's settings, so the test derives both marks from it and holds
    // under a comma as well as a point.
    const QChar sep = FormatSettings().DecimalSeparator;
    const QChar other = sep == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    for (const char* name : {"left_max", "left_min", "increment_left"}) {
        auto* e = v.findChild<QLineEdit*>(name);
        e->clear();
        // The letters and the blank are dropped one key at a time while the digits around them
        // stay, which leaves 1325.
        QTest::keyClicks(e, QStringLiteral("13a 2x5"));
        EXPECT_EQ(e->text(), QStringLiteral("1325")) << name;
    }
    auto* inc = v.findChild<QLineEdit*>("increment_left");
    inc->clear();
    // A lone zero before the mark cannot be a group of thousands, so the text has one reading,
    // 0.5, even with the mark the user's settings do not use.
    QTest::keyClicks(inc, QStringLiteral("0") + other + QStringLiteral("5"));
    QTest::keyClick(inc, Qt::Key_Return);
    EXPECT_EQ(TIniHandler::getInstance().left_increment(), 0.5);
    v.close();
}

// Three clicks take the mode from 0 through 1 and 2 back to 0. Mode 2 is the restricted one: no
// wheel zoom, dragging along the time axis alone, and automatic scaling of the left axis off.
TEST_F(ViewerTest, TheLockCyclesThroughTheAxisModes)
{
    Tnew_viewer_form v;
    v.show();
    auto* lock = v.findChild<QToolButton*>("lock_icon");
    EXPECT_EQ(v._axis_mode(), 0);
    EXPECT_TRUE(v.chart()->interactions().testFlag(QCP::iRangeZoom));
    EXPECT_EQ(v.chart()->axisRect()->rangeDrag(), Qt::Horizontal | Qt::Vertical);
    const int expected[] = {1, 2, 0};
    for (int m : expected) {
        QTest::mouseClick(lock, Qt::LeftButton);
        EXPECT_EQ(v._axis_mode(), m);
        if (m == 2) {
            EXPECT_FALSE(v.chart()->interactions().testFlag(QCP::iRangeZoom));
            EXPECT_EQ(v.chart()->axisRect()->rangeDrag(), Qt::Horizontal);
            EXPECT_FALSE(v.findChild<QCheckBox*>("left_axis_auto")->isChecked());
        }
    }
    // Back in mode 0 automatic scaling has to return by itself, since mode 2 was what switched it
    // off.
    EXPECT_TRUE(v.findChild<QCheckBox*>("left_axis_auto")->isChecked());
    v.close();
    EXPECT_EQ(TIniHandler::getInstance().axismode(), 0);
}

TEST_F(ViewerTest, RecordOverviewListsShowsOnlyAndRemovesRecordings)
{
    // Channel masks carry channel n in bit n, so 0x0002 means channel 1 alone. With one channel
    // per recording, one shown recording gives one graph.
    const QString a = wz5("a.WZ5", 111, 0x0002);
    const QString b = wz5("b.WZ5", 222, 0x0002);
    Tnew_viewer_form v;
    v.show();
    v.load_file_from_main(a);
    v.load_file_from_main(b);
    // A recording read from a device goes to the upper list.
    auto device = std::make_unique<T_MesuredData>(wz5test::recording(0x0002));
    // This flag decides the list: recordings with it set get their panel in the upper box, those
    // loaded from files in the lower one.
    device->source = true;
    device->record_number = "333_1";
    device->viewer_options.selected_channels = 0x0002;
    // The list takes ownership here, so the recording is reached through loaded() from now on. It
    // is the third one added and gets index 2, the number that ends its panel's object name.
    loaded().add_measured_data(std::move(device));
    v.show_record_overview();
    auto* upper = v.findChild<QScrollArea*>("f_dev_scroll_box");
    auto* lower = v.findChild<QScrollArea*>("f_file_scroll_box");
    EXPECT_TRUE(upper->findChild<QFrame*>("record_panel_2"));
    EXPECT_TRUE(lower->findChild<QFrame*>("record_panel_0"));
    EXPECT_TRUE(lower->findChild<QFrame*>("record_panel_1"));
    EXPECT_FALSE(upper->findChild<QFrame*>("record_panel_0"));

    // A double click shows only that recording, highlighted.
    QTest::mouseDClick(v.findChild<QFrame*>("record_panel_1"), Qt::LeftButton);
    EXPECT_FALSE(loaded().at(0)->selected);
    EXPECT_TRUE(loaded().at(1)->selected);
    EXPECT_FALSE(loaded().at(2)->selected);
    // The highlight is kept as an index into the list, not as a pointer, so it follows the same
    // numbering as the panels.
    EXPECT_EQ(v.act_highlight, 1);
    EXPECT_EQ(v.chart()->graphCount(), 1);

    // A left click on a channel node hides that channel; the node knows its channel.
    auto* tree = v.findChild<QTreeWidget*>("channel_tree_1");
    QTreeWidgetItem* p1 = tree->topLevelItem(0)->child(0); // channels 1 to 5 are available
    // The click below relies on this node being channel 1. If the order of the nodes changed, the
    // test stops here instead of hiding some other channel.
    ASSERT_EQ(p1->data(0, Qt::UserRole).toInt(), 1);
    // The item's rectangle is in viewport coordinates, so the item must be scrolled into view
    // first and the click sent to the viewport, not to the tree itself.
    tree->scrollToItem(p1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(p1).center());
    // Channel 1 was the one bit set in 0x0002, so clearing it leaves an empty mask. The click also
    // makes this recording the current one.
    EXPECT_EQ(loaded().at(1)->viewer_options.selected_channels, 0);
    EXPECT_EQ(v.act_data, loaded().at(1));

    // Removing the first recording renumbers the series of the later ones.
    auto prompts = std::make_shared<platform::ScriptedPrompts>();
    // The answer is queued before the click because the prompt is raised and answered while the
    // click is being handled.
    prompts->pushResult(platform::mrYes);
    platform::setPromptService(prompts);
    QTest::mouseClick(v.findChild<QToolButton*>("remove_record_btn_0"), Qt::LeftButton);
    platform::setPromptService(nullptr);
    ASSERT_EQ(loaded().count(), 2);
    EXPECT_TRUE(prompts->requests.value(0).text.startsWith("Do you want to remove selected item?"));
    // The name holds the list index, the record number and the channel: index 1, record 333_1,
    // channel 1. The device recording was at index 2 and moves down by one when index 0 goes, so
    // its old panel, record_panel_2, must be gone too.
    EXPECT_TRUE(v.chart()->series("S_1_333_1_1"));
    EXPECT_FALSE(v.findChild<QFrame*>("record_panel_2"));
    EXPECT_EQ(viewer::TViewerChart::series_tag(v.chart()->series("S_1_333_1_1")), 1);
}

// The same button is pressed three times: on an empty list it gives a notice, with a recording
// loaded it asks, and No leaves the list alone where Yes clears both the list and the chart.
TEST_F(ViewerTest, EmptyingTheListAsksFirst)
{
    Tnew_viewer_form v;
    auto prompts = std::make_shared<platform::ScriptedPrompts>();
    platform::setPromptService(prompts);
    // No answer is queued for this click, since the notice leaves nothing to decide.
    QTest::mouseClick(v.findChild<QToolButton*>("empty_record_overview_btn"), Qt::LeftButton);
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_EQ(prompts->requests[0].text, "List is already empty");
    v.load_file_from_main(wz5("a.WZ5", 111, 0x0002));
    prompts->pushResult(platform::mrNo);
    QTest::mouseClick(v.findChild<QToolButton*>("empty_record_overview_btn"), Qt::LeftButton);
    EXPECT_EQ(loaded().count(), 1);
    prompts->pushResult(platform::mrYes);
    QTest::mouseClick(v.findChild<QToolButton*>("empty_record_overview_btn"), Qt::LeftButton);
    platform::setPromptService(nullptr);
    EXPECT_EQ(loaded().count(), 0);
    EXPECT_EQ(v.chart()->graphCount(), 0);
}

TEST(AxisState, LabelStepsAreRoundAndTheWindowFitsItsScreen)
{
    // Pairs of a least step and the result: the smallest of 1, 2 or 5 times a power of ten that is
    // not below it. A value already round stays, as 1 does, while 7 passes 5 and goes on to 10,
    // and 0.011 goes to 0.02.
    const std::pair<double, double> steps[] = {{0.3, 0.5}, {1, 1}, {1.2, 2}, {7, 10}, {0.011, 0.02}, {250, 500}};
    for (const auto& [least, step] : steps)
        EXPECT_DOUBLE_EQ(viewer::round_step_at_least(least), step) << least;
    const QRect screen(0, 0, 1600, 860);
    // A frame is first cut to the screen's size and then moved until it lies inside, so its size
    // is kept where it fits. The third one needs a left edge of 1600 - 800 = 800 and a top of 860
    // - 600 = 260.
    const std::pair<QRect, QRect> frames[] = {
        {QRect(10, 10, 800, 600), QRect(10, 10, 800, 600)},     // inside: left as it is
        {QRect(0, 0, 1805, 860), QRect(0, 0, 1600, 860)},       // wider than the screen
        {QRect(1500, 700, 800, 600), QRect(800, 260, 800, 600)}, // off to the lower right
        {QRect(-900, -50, 800, 600), QRect(0, 0, 800, 600)},    // off to the upper left
    };
    for (const auto& [frame, fitted] : frames)
        EXPECT_EQ(viewer::fitted_frame(frame, screen), fitted) << frame.x() << "," << frame.y();
}

TEST(AxisState, TheTimeStepIsNeverFinerThanItsLabelsShow)
{
    constexpr double kMinute = 1.0 / 1440;
    // Steps are in days, taken from the smallest field the format shows. After hh, mm means
    // minutes; elsewhere it means months, whose shortest has 28 days. Milliseconds set no limit,
    // hence 0, and a quoted 'hh' is plain text, so that format is no finer than a day.
    const std::pair<const char*, double> formats[] = {
        {"dd.mm.yy", 1.0},          {"dd.mm.yyyy hh:nn:ss", kMinute / 60}, {"hh:nn:ss", kMinute / 60},
        {"nn:ss", kMinute / 60},     {"hh:mm", kMinute},                    {"dd.mm.yy hh", 1.0 / 24},
        {"mm.yyyy", 28.0},           {"yyyy", 365.0},                       {"hh:nn:ss.zzz", 0.0},
        {"'hh' dd.mm.yy", 1.0},
    };
    for (const auto& [format, step] : formats)
        EXPECT_NEAR(viewer::finest_time_step(format), step, 1e-12) << format;
}

// The labels a replotted axis shows inside its range.
QStringList labels_in_range(const QCPAxis* axis)
{
    QStringList shown;
    // The ticks and their labels are parallel lists built by the last replot, so a caller must
    // replot after changing a range. Ticks can lie just outside the range, and these are skipped
    // because their labels are not seen.
    const QVector<double> ticks = axis->tickVector();
    for (int i = 0; i < ticks.size(); ++i)
        if (axis->range().contains(ticks[i]))
            shown << axis->tickVectorLabels().value(i);
    return shown;
}

// An increment or a number of decimals that does not suit the range must give way: without that,
// an axis could be left with no label at all, or with several that read the same.
TEST(AxisTicks, EveryRangeShowsTwoDistinctLabelsWhateverTheIncrementAndDecimals)
{
    // A pressure axis zoomed inside its 1 bar increment, tiny fixed ranges at
    // the stored decimals, and the same on the time axis with its own increment.
    viewer::TViewerChart chart;
    chart.resize(900, 500);
    chart.show();
    QApplication::processEvents();
    // In the first case no multiple of the increment 1 lies between 1.036 and 1.083, so keeping it
    // would give no label. In the second, three decimals would show the whole range as 1, so more
    // are needed.
    const struct {
        const char* what;
        viewer::AxisId axis;
        double increment;
        int decimals;
        double lo, hi;
    } cases[] = {
        {"left 1.036 .. 1.083 bar, increment 1", viewer::AxisId::Left, 1.0, 3, 1.036, 1.083},
        {"left 1 .. 1.0000001", viewer::AxisId::Left, 1.0, 3, 1.0, 1.0000001},
        {"right 10 .. 10.01 °C", viewer::AxisId::Right, 1.0, 2, 10.0, 10.01},
        {"right -3 .. 250, increment 1", viewer::AxisId::Right, 1.0, 0, -3, 250},
        {"left 0 .. 5000, no increment", viewer::AxisId::Left, 0, 3, 0, 5000},
    };
    for (const auto& c : cases) {
        // A reference to the chart's own ticker; the settings are used at the next replot, which
        // is why it comes after them and after the new range.
        viewer::TValueTicker& t = chart.value_ticker(c.axis);
        t.fixed_step = c.increment;
        t.decimals = c.decimals;
        chart.axis(c.axis)->setRange(c.lo, c.hi);
        chart.replot();
        const QStringList shown = labels_in_range(chart.axis(c.axis));
        EXPECT_GE(shown.size(), 2) << c.what << ": " << shown.join(" | ").toStdString();
        // A set drops repeats, so equal sizes mean that no label occurs twice.
        EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), shown.size()) << c.what;
    }
    constexpr double kHour = 1.0 / 24;
    // Times are in days. Ten minutes cannot hold two steps of an hour, and at day steps a format
    // without the date would give each tick the same time of day, so the labels have to differ
    // from the format set.
    const struct {
        const char* what;
        QString format;
        double increment;
        double lo, hi;
    } times[] = {
        {"10 minutes, increment 1 hour", "dd.mm.yyyy hh:nn:ss", kHour, 45000.5, 45000.5 + kHour / 6},
        {"5 days without the date", "hh:nn:ss", 0, 45000.0, 45005.0},
        {"3 weeks without the date, increment 1 day", "hh:nn", 1.0, 45000.0, 45021.0},
    };
    for (const auto& c : times) {
        chart.time_ticker().format = c.format;
        chart.time_ticker().fixed_step = c.increment;
        chart.bottom()->setRange(c.lo, c.hi);
        chart.replot();
        const QStringList shown = labels_in_range(chart.bottom());
        EXPECT_GE(shown.size(), 2) << c.what << ": " << shown.join(" | ").toStdString();
        EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), shown.size())
            << c.what << ": " << shown.join(" | ").toStdString();
    }
}

// The narrowest plot leaves the least room for long labels, so here the format may be shortened or
// extended. Each case checks the count, the distinctness and the form of the labels, and the
// shorter spans also the step.
TEST(AxisTicks, AtTheLeastWidthTimeLabelsTakeRoundStepsAndTellTheirTicksApart)
{
    // A plot of 340 pixels, the least the viewer gives it.
    viewer::TViewerChart chart;
    chart.resize(600, 400);
    chart.show();
    QApplication::processEvents();
    // The axis rectangle is the chart less its margins, so the chart is widened or narrowed by
    // what the rectangle lacks to 340. The margins can change with the new layout, so a second
    // pass corrects what is left.
    for (int pass = 0; pass < 2; ++pass) {
        chart.replot();
        chart.resize(chart.width() + 340 - chart.axisRect()->width(), 400);
        QApplication::processEvents();
    }
    chart.replot();
    ASSERT_EQ(chart.axisRect()->width(), 340);
    // Round steps in seconds: 1, 2, 5, 10, 15, 30 of seconds and minutes, 1, 2, 3, 6, 12 hours, days and weeks.
    QSet<qint64> round;
    // Gives 1 to 30 seconds and, times 60, 1 to 30 minutes.
    for (qint64 unit : {1, 60})
        for (qint64 m : {1, 2, 5, 10, 15, 30})
            round << m * unit;
    for (qint64 h : {1, 2, 3, 6, 12, 24, 48, 72, 168, 336})
        round << h * 3600;
    constexpr double kHour = 1.0 / 24;
    // The pattern may differ from the format: 6 hours of nn:ss must show hours as well, because
    // minutes and seconds come round again each hour, while 20 minutes can do without them.
    const struct {
        const char* what;
        QString format;
        double lo, span;
        const char* pattern; // every label shown
    } cases[] = {
        {"5 s, long date and time", "d mmmm yyyy hh:nn:ss", 45000.5, 5.0 / 86400, R"(\d\d:\d\d:\d\d(\.\d+)?)"},
        {"3 h, long date and time", "d mmmm yyyy hh:nn:ss", 45000.4, 3 * kHour, R"(\d\d:\d\d:\d\d)"},
        {"496 min, date and time", "dd.mm.yyyy hh:nn:ss", 45000.05, 496 * kHour / 60, R"(\d\d:\d\d:\d\d)"},
        {"6 h of minutes and seconds", "nn:ss", 45000.2, 6 * kHour, R"(\d\d:\d\d:\d\d)"},
        {"20 min of minutes and seconds", "nn:ss", 45000.2, kHour / 3, R"(\d\d:\d\d)"},
        {"31 days, long date and time", "d mmmm yyyy hh:nn:ss", 45000.0, 31, R"(.*\d\d\d\d.*)"},
        {"1.5 days across midnight", "dd.mm.yyyy hh:nn:ss", 45000.6, 1.5, R"(.*\d\d:\d\d.*)"},
    };
    for (const auto& c : cases) {
        chart.time_ticker().format = c.format;
        chart.time_ticker().fixed_step = 0;
        chart.bottom()->setRange(c.lo, c.lo + c.span);
        chart.replot();
        const QStringList shown = labels_in_range(chart.bottom());
        const QString all = shown.join(" | ");
        EXPECT_GE(shown.size(), 2) << c.what << ": " << all.toStdString();
        EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), shown.size()) << c.what << ": " << all.toStdString();
        // Anchored at both ends, so a label with an extra date or fraction fails instead of
        // matching in part.
        const QRegularExpression whole(QString("^%1$").arg(c.pattern));
        for (const QString& l : shown)
            EXPECT_TRUE(whole.match(l).hasMatch()) << c.what << ": " << l.toStdString();
        const QVector<double> ticks = chart.bottom()->tickVector();
        // Longer spans are left out of the step check. Two ticks are needed to measure a step,
        // which is rounded to whole seconds to remove the error of day fractions.
        if (ticks.size() >= 2 && c.span < 2) {
            const qint64 step = std::llround((ticks[1] - ticks[0]) * 86400);
            // Spans under 10 seconds are exempt because their steps can be fractions of a second,
            // which the rounding above would lose.
            EXPECT_TRUE(round.contains(step) || c.span < 10.0 / 86400) << c.what << ": step " << step << " s";
        }
    }
}

// After a zoom each right axis shows its range with the decimals its labels
// show (its Decimals box), not those of a unit set elsewhere, and a status line that named a reading of a recording the list no longer
// holds is cleared with it.
TEST_F(ViewerTest, AZoomShowsEachRightAxisWithItsOwnDecimalsAndAnEmptiedListNoReading)
{
    T_PHYSICAL_UNITS& units = T_PHYSICAL_UNITS::getInstance();
    // The units get 2 and 3 decimals and the boxes below 1 and 4, so an edit that took its
    // decimals from the unit would show the wrong count.
    units._viewer_selected_temp_unit()._decimal(2);
    units._viewer_selected_conductivity_Unit()._decimal(3);
    Tnew_viewer_form v;
    v.resize(1200, 800);
    v.show();
    T_MesuredData r = viewertest::three_channel_recording(0, 46357.0, 30);
    const QString path = folder + "/zoomed.WZ5";
    wz5::write_combined_file(path, {&r}, T_Channel_names::getInstance().get_short_names());
    v.load_file_from_main(path);
    viewer::TViewerChart& chart = *v.chart();
    v.findChild<QSpinBox*>("decimals_rightaxis")->setValue(1);
    v.findChild<QSpinBox*>("decimals_right2ndaxis")->setValue(4);
    // Events and replots alternate so that the layout and the axis rectangle have settled before
    // the wheel position is computed from them.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        chart.replot();
    }
    const QPointF centre = chart.axisRect()->rect().center();
    // An angle of 120 is one notch of an ordinary wheel. The event is sent straight to the chart
    // at the centre of the plot, so it acts on the axes and not on a margin.
    QWheelEvent wheel(centre, chart.mapToGlobal(centre), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&chart, &wheel);
    QApplication::processEvents();
    // Shows that the zoom took hold: the edits checked below hold a zoomed range only if automatic
    // scaling has been switched off.
    ASSERT_FALSE(v.findChild<QCheckBox*>("right_axis_auto")->isChecked());
    // Counts the characters after the decimal mark, a point or a comma, whichever the user's
    // settings give; a number without a mark has 0 decimals.
    const auto decimals = [&](const char* edit) {
        const QString t = v.findChild<QLineEdit*>(edit)->text();
        const int at = t.indexOf(QRegularExpression("[.,]"));
        return at < 0 ? 0 : int(t.size()) - at - 1;
    };
    for (const char* edit : {"right_min", "right_max"})
        EXPECT_EQ(decimals(edit), 1) << edit;
    for (const char* edit : {"right2nd_min", "right2nd_max"})
        EXPECT_EQ(decimals(edit), 4) << edit;

    // A hover over a reading names it; emptying the list takes the name away.
    viewertest::hover_reading(chart, chart.graph(0), 15);
    auto* status = v.findChild<QLabel*>("StatusBar_panel1");
    // The text must be there first, or its absence after the list is emptied would prove nothing.
    ASSERT_TRUE(status->text().contains("7000_1_2026_12_01")) << status->text().toStdString();
    auto prompts = std::make_shared<platform::ScriptedPrompts>();
    platform::setPromptService(prompts);
    prompts->pushResult(platform::mrYes);
    QTest::mouseClick(v.findChild<QToolButton*>("empty_record_overview_btn"), Qt::LeftButton);
    platform::setPromptService(nullptr);
    ASSERT_EQ(loaded().count(), 0);
    EXPECT_FALSE(status->text().contains("7000_1_2026_12_01")) << status->text().toStdString();
}

// Water levels go on the left axis alone: switched to them, the chart shows no empty
// temperature axis and the status line no longer names the temperature reading hovered
// before; switched back, the temperature axis returns.
TEST_F(ViewerTest, WaterLevelsShowNoEmptyTemperatureAxisNorTheLastTemperatureReading)
{
    Tnew_viewer_form v;
    v.resize(1200, 800);
    v.show();
    // The last argument adds an air pressure channel and marks the logger as set up for levels;
    // the call after it fills in the offset, the density and the kind of level.
    T_MesuredData r = viewertest::three_channel_recording(0, 46357.0, 30, true);
    viewertest::give_level_setup(r.device_info);
    const QString path = folder + "/levels.WZ5";
    wz5::write_combined_file(path, {&r}, T_Channel_names::getInstance().get_short_names());
    v.load_file_from_main(path);
    viewer::TViewerChart& chart = *v.chart();
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        chart.replot();
    }
    // A series name ends in its channel number, and channel 3 holds the temperatures of this
    // recording.
    QCPGraph* temperature = nullptr;
    for (int i = 0; i < chart.graphCount(); ++i)
        if (viewer::TViewerChart::series_name(chart.graph(i)).endsWith("_3"))
            temperature = chart.graph(i);
    ASSERT_TRUE(temperature);
    viewertest::hover_reading(chart, temperature, 15);
    auto* status = v.findChild<QLabel*>("StatusBar_panel1");
    // This and the next check are the starting state: the unit in the status line and the visible
    // axis must both be there before the switch for their absence to mean something.
    ASSERT_TRUE(status->text().contains(QString::fromUtf8("°C"))) << status->text().toStdString();
    ASSERT_TRUE(chart.right()->visible());

    auto* wl = v.findChild<QToolButton*>("switch_raw_wl_btn");
    ASSERT_TRUE(wl->isVisible());
    QTest::mouseClick(wl, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(v._WL_calculated());
    // Both right axes must go, since the temperature and the conductivity have no graph while
    // levels are shown.
    EXPECT_FALSE(chart.right()->visible());
    EXPECT_FALSE(chart.custom1()->visible());
    EXPECT_FALSE(status->text().contains(QString::fromUtf8("°C"))) << status->text().toStdString();

    // The same button switches back, so the raw readings and their temperature axis return without
    // loading the file again.
    QTest::mouseClick(wl, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_FALSE(v._WL_calculated());
    EXPECT_TRUE(chart.right()->visible());
}

// The left axis page with Max 500, Min 100 and an increment of 50 applied; one field refuses "1,012"
// (two readings) and then another is taken (its Enter, its Apply): the refusal is said again by the
// refused field's name and the axis keeps what it had, or the refused field shows the value used.
using AxisPageRefusals = viewertest::ViewerPromptTest;

TEST_F(AxisPageRefusals, AnAxisFieldRefusedIsRefusedAgainWhenAnotherOneIsTaken)
{
    const QString refused = testenv::userNumbers("1,012");
    // Each row pairs a refused field with another that is then taken. The first two pairings are
    // run with Enter and with the Apply button, as these are separate ways into the same check.
    const struct {
        const char* refusedIn;
        const char* word; // how the refusal names the field
        const char* takenIn;
        const char* typed;
        const char* button; // its Apply, or nothing for Enter
    } cases[] = {
        {"left_max", "Max", "left_min", "200", nullptr},
        {"left_max", "Max", "left_min", "200", "set_left_min_btn"},
        {"left_min", "Min", "left_max", "400", nullptr},
        {"left_min", "Min", "left_max", "400", "set_left_max_btn"},
        {"increment_left", "Increment", "left_max", "400", nullptr},
        {"left_max", "Max", "increment_left", "25", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.refusedIn) + " refused, then " + (c.button ? c.button : "Enter in ") + c.takenIn);
        Tnew_viewer_form v;
        v.show();
        // The axis page of the chart tools, as the user opens it.
        if (!v.findChild<QWidget*>("chart_tool_panel")->isVisibleTo(&v))
            v.findChild<QAbstractButton*>("chart_tool_SpeedButton")->click();
        v.findChild<QTabWidget*>("graph_control")->setCurrentIndex(0);
        const auto field = [&v](const char* name) { return v.findChild<QLineEdit*>(QLatin1String(name)); };
        ASSERT_TRUE(field(c.refusedIn)->isVisibleTo(&v));
        // Max goes in before Min, because a Min above the stored Max would be clamped to it. Each
        // case enters all three again, so what an earlier case left in the settings does not
        // matter.
        for (const auto& [name, text] : {std::pair{"left_max", "500"}, {"left_min", "100"}, {"increment_left", "50"}}) {
            testenv::retype(field(name), text);
            QTest::keyClick(field(name), Qt::Key_Return);
        }
        // Cleared so that the counts below start at the first refusal, whatever the set-up raised.
        prompts->requests.clear();
        // Copies taken before the refused entry, to compare with once the second field has been
        // committed.
        const viewer::AxisRanges before = v.stored_ranges();
        const double increment = TIniHandler::getInstance().left_increment();
        testenv::retype(field(c.refusedIn), refused);
        QTest::keyClick(field(c.refusedIn), Qt::Key_Return);
        ASSERT_EQ(prompts->requests.size(), 1);
        testenv::retype(field(c.takenIn), c.typed);
        if (c.button)
            QTest::mouseClick(v.findChild<QPushButton*>(c.button), Qt::LeftButton);
        else
            QTest::keyClick(field(c.takenIn), Qt::Key_Return);
        // Two outcomes are accepted. If the refused text still stands, the refusal must be
        // repeated under the field's own name, and none of the three values may change, not even
        // the one just typed in the other field.
        if (field(c.refusedIn)->text() == refused) {
            ASSERT_EQ(prompts->requests.size(), 2) << "the refusal is said again";
            EXPECT_TRUE(prompts->requests[1].text.contains(QLatin1String(c.word) + ": '" + refused + "'"))
                << prompts->requests[1].text.toStdString();
            EXPECT_EQ(v.stored_ranges().left_max, before.left_max);
            EXPECT_EQ(v.stored_ranges().left_min, before.left_min);
            EXPECT_EQ(TIniHandler::getInstance().left_increment(), increment);
        } else {
            // Otherwise the field was rewritten, and it must show the value in force. The text is
            // compared without a factor, so this relies on the shown pressure unit being the base
            // unit.
            const double used = QLatin1String(c.refusedIn) == QLatin1String("left_max")   ? v.stored_ranges().left_max
                                : QLatin1String(c.refusedIn) == QLatin1String("left_min") ? v.stored_ranges().left_min
                                                                                           : TIniHandler::getInstance().left_increment();
            EXPECT_EQ(StrToFloat(field(c.refusedIn)->text()), used) << "the field shows the value used";
        }
        v.close();
    }
}
