// Online measurement: the value texts in the display units, the ticks that
// read the battery, the channels that are read at all, the water-level
// computation, the range view and interval strip, and the tick against a
// simulated logger that answers and then goes silent.

#include "main_fixture.h"
#include "modal.h"
#include "user_numbers.h"
#include "habits.h"
#include "key_edits.h"
#include "platform/prompt.h"

#include "core/FormatSettings.h"
#include "core/physical_units.h"
#include "device/Channel_List_Observer.h"
#include "device/bus_catalogue.h"
#include "mainwindow/channel_ranges.h"
#include "mainwindow/large_display.h"
#include "programming/conductivity_chart.h"
#include "mainwindow/config_form.h"
#include "device/mess_werte.h"
#include "mainwindow/main_online.h"
#include "mainwindow/main_programming.h"
#include "mainwindow/main_wiring.h"
#include "mainwindow/main_wizard.h"
#include "programming/programming_pages.h"
#include "core/YUtils.h"
#include "mainwindow/waterlevel_graf.h"
#include "platform/serial_port.h"
#include "programming/conductivity_chart.h"
#include "sim_server.h"

#include <qcustomplot.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <qcustomplot.h>

#include <cmath>

namespace {

using namespace mwtest;

online::T_Display_Units units()
{
    online::T_Display_Units u;
    u.pressure = T_UNIT(QStringLiteral("mbar"), 1000.0, 1);
    u.temperature = T_UNIT(QStringLiteral("\u00B0F"), 1.0, 2);
    u.length = T_UNIT(QStringLiteral("m"), 1.0, 3);
    u.conductivity = T_UNIT(QStringLiteral("\u00B5S/cm"), 1000.0, 0);
    u.calc_temperature = [](double c) { return c * 9 / 5 + 32; };
    u.cup_size = 0.2;
    return u;
}

TEST(OnlineValues, ShowInTheDisplayUnitWithTheLocaleSeparator)
{
    struct Case {
        int ch;
        double raw;
        QChar separator;
        const char* text;
    };
    const Case cases[] = {
        {1, 1.23456, '.', "1234.6 mbar"}, {1, 1.23456, ',', "1234,6 mbar"}, {9, 0.5, '.', "500.0 mbar"},
        {3, 20.0, '.', "68.00 \u00B0F"},  {6, 15, '.', "0.003 m"},         {10, 1.5, ',', "1500 \u00B5S/cm"},
        {7, 1.0, '.', ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ch);
        TFormatSettings fs = FormatSettings();
        fs.DecimalSeparator = c.separator;
        ScopedFormatSettings scoped(fs);
        EXPECT_EQ(online::value_text(c.ch, c.raw, units()), QString::fromUtf8(c.text));
    }
}

TEST(OnlineValues, ChannelsReadTicksAndWaterLevelCase)
{
    EXPECT_FALSE(online::reads_channel(8, 5, 5));
    EXPECT_FALSE(online::reads_channel(9, 5, 10));
    EXPECT_TRUE(online::reads_channel(8, 30, 1));
    EXPECT_TRUE(online::reads_channel(1, 5, 5));
    // Battery on ticks 10, 20, ... and again when the counter wraps to 0.
    int counter = 0;
    std::vector<int> battery;
    for (int tick = 1; tick <= 10001; ++tick) {
        counter = online::next_counter(counter);
        if (online::battery_tick(counter))
            battery.push_back(tick);
    }
    ASSERT_GE(battery.size(), 3u);
    EXPECT_EQ(battery[0], 10);
    EXPECT_EQ(battery[1], 20);
    EXPECT_EQ(battery.back(), 10001) << "the wrap from 10000 to 0";
    EXPECT_EQ(online::waterlevel_case({0, 1, 2}), 0);
    EXPECT_EQ(online::waterlevel_case({1, 2, 3}), 1);
    EXPECT_EQ(online::waterlevel_case({1, 3}), 2);
    EXPECT_EQ(online::waterlevel_case({0, 1}), 2) << "the last rule that applies wins";
    EXPECT_FALSE(online::clock_is_off(1000.0, 1000.0 + 2.0 / 86400));
    EXPECT_TRUE(online::clock_is_off(1000.0, 1000.0 + 3.0 / 86400));
}

TEST(WaterLevel, CalcLevelCases)
{
    struct Case {
        const char* what;
        T_Level_Input in;
        double level;
        double F;
    };
    auto input = [](int case_, double p1, double p2, double dp, int conv, double B, double lf = 1.0) {
        T_Level_Input in;
        in.case_ = case_;
        in.p1 = p1;
        in.p2 = p2;
        in.delta_p = dp;
        in.rho = 1000;
        in.g = 9.81;
        in.calc_index = conv;
        in.B = B;
        in.length_factor = lf;
        return in;
    };
    const double h2 = 2.0 * 9810 / 100000; // bar for a 2 m column
    const Case cases[] = {
        {"P1 - P2, height of water", input(1, 1.2, 1.0, 0, 0, 0), 2.039, 0},
        {"depth to water", input(0, 0, 0, h2, 1, 10), 8.0, 8.0},
        {"centimetres", input(0, 0, 0, h2, 0, 0, 100), 200.0, 0},
        {"air pressure case, p2 = 0", input(2, h2, 0, 0, 0, 0), 2.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const T_Level_Result r = compute_level(c.in);
        EXPECT_NEAR(r.rounded, c.level, 1e-9);
        if (c.in.calc_index == 1)
            EXPECT_NEAR(r.F, c.F, 1e-9);
    }
    // Hand and reference measurement.
    T_Level_Input in = input(0, 0, 0, h2, 1, 10);
    in.hand_F = 7.5;
    in.reference = 8.10;
    const T_Level_Result r = compute_level(in);
    EXPECT_NEAR(r.B_calc, 9.5, 1e-9);
    ASSERT_TRUE(r.offset_calc);
    EXPECT_NEAR(*r.offset_calc, 0.10, 1e-9);
    // Density or gravity zero: no column, the level is the offset.
    in.rho = 0;
    in.offset = 0.5;
    EXPECT_NEAR(compute_level(in).level, 0.5, 1e-12);
    in.rho = 1000;
    in.calc_index = 3;
    EXPECT_TRUE(compute_level(in).close);
    // A reading without value (-9999) gives no level, never a number made from it.
    for (const T_Level_Input& none : {input(0, 0, 0, -9999, 1, 10), input(1, -9999, 1.0, 0, 0, 0),
                                      input(2, 1.2, -9999, 0, 2, 10)}) {
        const T_Level_Result nr = compute_level(none);
        EXPECT_TRUE(nr.no_value);
        EXPECT_EQ(nr.level, -9999);
    }
}

TEST(WaterLevel, WindowStartsWithItsOwnGravityAndFillsAnEmptyAirPressure)
{
    Twaterlevel_graf_Form form;
    EXPECT_DOUBLE_EQ(form.setup().g, 9.8062);
    form.set_case(2);
    form.ambiente_p_ed->clear();
    form._p1 = 0.1962;
    form.setup_source = [] {
        T_Level_Setup s;
        s.rho = 1000;
        s.g = 9.81;
        return s;
    };
    form.ref_meas_ed->setText("-"); // a half-typed number never raises
    EXPECT_NEAR(form.calc_level(), 2.0, 1e-3);
    EXPECT_EQ(form.ambiente_p_ed->text(), "0");
    EXPECT_FALSE(form.accept_inst_length->isEnabled()) << "no hand measurement typed";

    // An online reading without value draws no point.
    const int points = form.Chart->graph(0)->dataCount();
    form.set_case(0);
    form._delta_p = -9999;
    form.calc_level();
    EXPECT_EQ(form.Chart->graph(0)->dataCount(), points);
    EXPECT_TRUE(form.value_lbl->text().isEmpty());
}

// The live graph of P1 and a typed air pressure in bar, with B 10 m, density 1000 and g
// 9.80665; what its two "Accept"s hand on lands in `handedB` and `handedOffset`.
void air_in_bar(Twaterlevel_graf_Form& form, std::optional<double>& handedB, std::optional<double>& handedOffset)
{
    form.rename_GUI();
    form.setup_source = [] {
        T_Level_Setup s;
        s.B = 10;
        s.rho = 1000;
        s.g = 9.80665;
        return s;
    };
    form.adapt_lengthB_to_hand_meas = [&handedB](double v) { handedB = v; };
    form.adapt_offset_to_hand_meas = [&handedOffset](double v) { handedOffset = v; };
    form.set_case(2);
    form.set_pressure_unit(1.0, QStringLiteral("bar"), QStringLiteral("0"));
    form.show();
}

// The air pressure, the hand-measured depth, the reference and the axis limits are each the whole
// text typed or no value, in either habit. P1 1.5 bar, density 1000, g 9.80665, B 10 m, the depth
// measured by hand 2.5 m: with the air pressure 1.013 bar typed with one reading, B is
// (1.5 - 1.013)·10⁵/(1000·9.80665) + 2.5 = 7.466 m. "1.013" under a decimal comma ("1,013" under a
// point) has two readings: the level shows "no value", the window says why, and "Accept" refuses
// it by name; a depth, a reference or a limit with two readings likewise. Nothing is handed on.
TEST(WaterLevel, ATypedValueThatCannotBeReadReachesNeitherBNorTheOffset)
{
    auto prompts = std::make_shared<platform::ScriptedPrompts>();
    platform::setPromptService(prompts);
    for (const QChar separator : testenv::bothSeparators) {
        const testenv::Habit habit(separator);
        const QString &sep = habit.sep, &other = habit.other;
        const auto twoReadings = [&](const QString& field, const QString& typed) {
            return field + ": '" + typed + "' has two readings: type " + habit.shape();
        };
        SCOPED_TRACE(sep.toStdString());
        prompts->requests.clear();
        Twaterlevel_graf_Form form;
        std::optional<double> handedB, handedOffset;
        air_in_bar(form, handedB, handedOffset);
        form._p1 = 1.5;
        testenv::typeOver(form.handmessung_F, "2" + sep + "5");

        // The air pressure.
        const QString air = "1" + other + "013";
        testenv::typeOver(form.ambiente_p_ed, air);
        EXPECT_EQ(form.refusal_lbl->text(), twoReadings("Airpressure", air));
        EXPECT_TRUE(form.refusal_lbl->isVisible());
        QTest::keyClick(form.ambiente_p_ed, Qt::Key_Return);
        form.calc_level();
        EXPECT_EQ(form.value_lbl->text(), "no value");
        EXPECT_EQ(form.result_B->text(), "no value");
        EXPECT_EQ(form.Chart->graph(0)->dataCount(), 0) << "no point from the air pressure of an earlier text or 0";
        form.accept_inst_length->click();
        EXPECT_FALSE(handedB);
        ASSERT_EQ(prompts->requests.size(), 2);
        for (const platform::PromptRequest& r : prompts->requests)
            EXPECT_EQ(r.text, twoReadings("Airpressure", air)) << "Enter and Accept";

        testenv::typeOver(form.ambiente_p_ed, "1" + sep + "013");
        EXPECT_FALSE(form.refusal_lbl->isVisible());
        form.calc_level();
        const double h = (1.5 - 1.013) * 1e5 / (1000 * 9.80665);
        form.accept_inst_length->click();
        ASSERT_TRUE(handedB);
        EXPECT_NEAR(*handedB, 7.466, 5e-4);
        EXPECT_NEAR(*handedB, h + 2.5, 1e-9);

        // The hand-measured depth, refused between two readings.
        handedB.reset();
        const QString depth = "2" + other + "500";
        testenv::typeOver(form.handmessung_F, depth);
        EXPECT_EQ(form.result_B->text(), "no value");
        form.accept_inst_length->click();
        EXPECT_FALSE(handedB) << "the depth never counts as 0";
        EXPECT_EQ(prompts->requests.back().text, twoReadings("Installation F", depth));

        // The reference: 3 m measured; F = B - h; the offset handed is 3 - F.
        testenv::typeOver(form.ref_meas_ed, "3" + sep + "0");
        form.calc_level();
        form.accept_btn->click();
        ASSERT_TRUE(handedOffset);
        EXPECT_NEAR(*handedOffset, 3.0 - (10 - h), 1e-9);
        handedOffset.reset();
        const QString reference = "3" + other + "000";
        testenv::typeOver(form.ref_meas_ed, reference);
        EXPECT_EQ(form.calc_offset_lbl->text(), "no value");
        form.accept_btn->click();
        EXPECT_FALSE(handedOffset) << "never the offset of the earlier reference";
        EXPECT_EQ(prompts->requests.back().text, twoReadings("Reference Measurement", reference));

        // The axis: a Max with two readings changes nothing and is named.
        const QCPRange before = form.Chart->yAxis->range();
        const qsizetype asked = prompts->requests.size();
        testenv::typeOver(form.max_ed, "1" + other + "000");
        QTest::keyClick(form.max_ed, Qt::Key_Return);
        EXPECT_EQ(form.Chart->yAxis->range(), before);
        EXPECT_TRUE(form.auto_axis());
        ASSERT_EQ(prompts->requests.size(), asked + 1);
        EXPECT_EQ(prompts->requests.back().text, twoReadings("Max", "1" + other + "000"));
    }
    platform::setPromptService(nullptr);
}

// "Accept" between two readings computes with the air pressure typed now and the last pressure
// read: P1 1.5 bar, 1.013 bar of air at the reading, then the air retyped before the next one. An
// emptied air pressure, or no reading with a value yet, is refused aloud and hands nothing on.
TEST(WaterLevel, AnAcceptBetweenReadingsUsesTheAirPressureTypedNow)
{
    auto prompts = std::make_shared<platform::ScriptedPrompts>();
    platform::setPromptService(prompts);
    for (const QChar separator : testenv::bothSeparators) {
        const testenv::Habit habit(separator);
        const QString& sep = habit.sep;
        SCOPED_TRACE(sep.toStdString());
        prompts->requests.clear();
        Twaterlevel_graf_Form form;
        std::optional<double> handedB, handedOffset;
        air_in_bar(form, handedB, handedOffset);
        const auto B = [](double air) { return (1.5 - air) * 1e5 / (1000 * 9.80665) + 2.5; };

        testenv::typeOver(form.handmessung_F, "2" + sep + "5");
        testenv::typeOver(form.ref_meas_ed, "3" + sep + "0");
        form.accept_inst_length->click();
        form.accept_btn->click();
        EXPECT_FALSE(handedB) << "no reading yet: the depth alone is no installation length";
        EXPECT_FALSE(handedOffset);
        ASSERT_EQ(prompts->requests.size(), 2);
        EXPECT_EQ(prompts->requests.back().text,
                  "No reading of the logger has given a level yet: wait for the next one");

        testenv::typeOver(form.ambiente_p_ed, "1" + sep + "013");
        form._p1 = 1.5;
        form.calc_level();
        testenv::typeOver(form.ambiente_p_ed, "");
        QTest::keyClick(form.ambiente_p_ed, Qt::Key_Backspace);
        form.accept_inst_length->click();
        form.accept_btn->click();
        EXPECT_FALSE(handedB) << "never the water column of the air pressure cleared";
        EXPECT_FALSE(handedOffset);
        EXPECT_EQ(prompts->requests.back().text, "Airpressure: '' is not in the form " + habit.shape());

        // A reading without value, then the air retyped: the last pressure read with the air now.
        form._p1 = kNoValue;
        form.calc_level();
        testenv::typeOver(form.ambiente_p_ed, "0" + sep + "965");
        form.accept_inst_length->click();
        ASSERT_TRUE(handedB);
        EXPECT_NEAR(*handedB, B(0.965), 1e-9);
        form.accept_btn->click();
        ASSERT_TRUE(handedOffset);
        EXPECT_NEAR(*handedOffset, 3.0 - (10 - (B(0.965) - 2.5)), 1e-9);
    }
    platform::setPromptService(nullptr);
}

// The pressures of a reading belong to the case and the measurement they were read in: once the
// table of contents of a differential logger (0) or of one with P1 and P2 (1) sets the window's
// case, or the graph was closed (its close box, Escape) and opened again for a new measurement, an "Accept" before the
// next reading is refused aloud, never worked from the P1 and air read before.
TEST(WaterLevel, AnAcceptAfterTheCaseChangedOrTheGraphReopenedWaitsForANewReading)
{
    auto prompts = std::make_shared<platform::ScriptedPrompts>();
    platform::setPromptService(prompts);
    const std::pair<const char*, std::function<void(Twaterlevel_graf_Form&)>> betweens[] = {
        {"case 0", [](Twaterlevel_graf_Form& f) { f.set_case(0); }},
        {"case 1", [](Twaterlevel_graf_Form& f) { f.set_case(1); }},
        {"closed and opened again", [](Twaterlevel_graf_Form& f) { f.close(), f.show(); }},
        {"left by Escape and opened again", [](Twaterlevel_graf_Form& f) {
             f.show();
             testenv::pressKeyIn(&f, Qt::Key_Escape);
             EXPECT_FALSE(f.isVisible());
             f.show();
         }},
    };
    for (const auto& [name, between] : betweens) {
        SCOPED_TRACE(name);
        prompts->requests.clear();
        Twaterlevel_graf_Form form;
        std::optional<double> handedB, handedOffset;
        air_in_bar(form, handedB, handedOffset);
        testenv::typeOver(form.handmessung_F, "2");
        testenv::typeOver(form.ref_meas_ed, "3");
        testenv::typeOver(form.ambiente_p_ed, "1");
        form._p1 = 1.5;
        form.calc_level();

        between(form);
        form.accept_inst_length->click();
        form.accept_btn->click();
        EXPECT_FALSE(handedB) << "B handed on: " << handedB.value_or(0);
        EXPECT_FALSE(handedOffset) << "offset handed on: " << handedOffset.value_or(0);
        EXPECT_EQ(prompts->requests.empty() ? QString() : prompts->requests.back().text,
                  "No reading of the logger has given a level yet: wait for the next one");
    }
    platform::setPromptService(nullptr);
}

// The user's zoom and typed limits hold while values arrive, until "auto";
// number edits take no letters; the captions are the window's own.
TEST(WaterLevel, ZoomAndTypedLimitsHoldUntilAutoAndEditsTakeNumbersOnly)
{
    Twaterlevel_graf_Form form;
    form.setup_source = [] {
        T_Level_Setup s;
        s.rho = 1000;
        s.g = 10;
        return s;
    };
    auto click = [&](const char* name) { form.findChild<QPushButton*>(QLatin1String(name))->click(); };
    for (double dp : {0.1, 0.2}) {
        form._delta_p = dp;
        form.calc_level();
    }
    click("zoom_out_btn");
    const QCPRange zoomed = form.Chart->yAxis->range();
    form._delta_p = 0.5;
    form.calc_level();
    EXPECT_EQ(form.Chart->yAxis->range(), zoomed) << "a new value keeps the zoom";
    form.max_ed->setText("9");
    form.min_ed->setText("-1");
    QTest::keyClick(form.max_ed, Qt::Key_Return);
    form.calc_level();
    EXPECT_EQ(form.Chart->yAxis->range(), QCPRange(-1, 9));
    click("auto_btn");
    form._delta_p = 0.8;
    form.calc_level();
    EXPECT_NEAR(form.Chart->yAxis->range().upper, 8.0, 1e-9) << "auto follows the values again";
    // The limit edits follow the automatic axis, not the values of the first few readings.
    EXPECT_NEAR(TryStrToFloat(form.max_ed->text()).value_or(-1), 8.0, 1e-9) << qPrintable(form.max_ed->text());
    EXPECT_NEAR(TryStrToFloat(form.min_ed->text()).value_or(-1), form.Chart->yAxis->range().lower, 1e-3);
    // Every value stands with its unit: the display length unit, and metres on the
    // installation page, whose hand measurement is typed and computed in metres.
    form.set_length_unit(100, QStringLiteral("cm"));
    const std::pair<const char*, const char*> units[] = {
        {"ref_meas_unit", "cm"}, {"curr_F_unit", "cm"}, {"calc_offset_unit", "cm"}, {"max_unit", "cm"},
        {"min_unit", "cm"},      {"handmessung_F_unit", "m"}, {"curr_E_unit", "m"}, {"result_B_unit", "m"}};
    for (auto [name, unit] : units) {
        const auto* label = form.findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), unit) << name;
    }

    form.handmessung_F->clear();
    QTest::keyClicks(form.handmessung_F, testenv::userNumbers("x7a.5"));
    EXPECT_EQ(form.handmessung_F->text(), testenv::userNumbers("7.5"));

    form.rename_GUI();
    EXPECT_EQ(form.findChild<QPushButton*>("reset_btn")->text(), "Clear Graph");
    EXPECT_EQ(form.findChild<QPushButton*>("auto_btn")->text(), "Auto");
    EXPECT_EQ(form.findChild<QPushButton*>("hide_btn")->text(), "Close Window");
    EXPECT_EQ(form.findChild<QLabel*>("inst_B_lbl")->text(), "Installation Length (B)");
    EXPECT_EQ(form.findChild<QLabel*>("calc_value_lbl")->text(), "Calculated value for:");
    EXPECT_EQ(form.findChild<QLabel*>("water_surface_lbl")->text(), "Water Surface");
    EXPECT_EQ(form.windowTitle(), "Water Level");
}

// The large "F" blinks while the hand-measurement edit has the focus, whatever page shows.
TEST(WaterLevel, TheFBlinksWhileTheHandMeasurementEditHasTheFocus)
{
    Twaterlevel_graf_Form form;
    form.show();
    auto* F = form.findChild<QLabel*>("F_lbl");
    ASSERT_NE(F, nullptr);
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(form.handmessung_F, &in);
    EXPECT_TRUE(waitUntil([&] { return F->isHidden(); })) << "blinks";
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(form.handmessung_F, &out);
    EXPECT_FALSE(F->isHidden());
    EXPECT_FALSE(happensWithin([&] { return F->isHidden(); }, 1000)) << "stays after the focus left";
}

TEST(ChannelRanges, RowsAndIntervalDots)
{
    T_CH_RANGE r{"P1", "Pressure 1", 0, 10, 0, 10000, "mbar"};
    const T_Range_Row row = range_row(r);
    EXPECT_EQ(row.min, testenv::userNumbers("0.000"));
    EXPECT_EQ(row.max, testenv::userNumbers("10.000"));
    EXPECT_EQ(row.max_hint, testenv::userNumbers("= 10000.000 mbar"));
    EXPECT_EQ(T_Visual_Interval::dot_positions(200, 6), (std::vector<int>{10, 40, 70, 100, 130, 160}));
    EXPECT_TRUE(T_Visual_Interval::dot_positions(200, 0).empty());

    QWidget page;
    page.resize(800, 400);
    T_Device_Range view(&page, "ranges", 370, 6, 400, 350);
    view.build_list();
    EXPECT_TRUE(view.box()->findChildren<QLabel*>().isEmpty());
    view._temperatures.push_back({"T", "Temperature", -10, 40, 14, 104, "\u00B0F"});
    view.build_list();
    EXPECT_NE(view.box()->findChild<QLabel*>("T_Title"), nullptr);
    EXPECT_EQ(view.box()->findChild<QLabel*>("P_Title"), nullptr);
}

// --------------------------------------------------- against the simulator

class OnlineTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        std::string error;
        ASSERT_TRUE(sim.start(&error)) << error;
        sim.withLogger([](quarlo_sim::SimLogger& l) {
            l.state().group = 5;
            l.memory().format({2, 41, 2});
            l.memory().write({500000000, 10, 0x0006, 5});
            l.state().parameters[8] = {0x00, 0x06, 0x03, 0x07, 80}; // channels 0..2, 8, 9 available
            return 0;
        });
        qputenv("QUARLO_PORTS", QByteArray::fromStdString(sim.path()));
        ports.push_back({QString::fromStdString(sim.path()), "pty", platform::extraPortBase,
                         platform::PortKind::Serial});
    }
    void TearDown() override
    {
        close();
        sim.stop();
        qunsetenv("QUARLO_PORTS");
        MainWindowTest::TearDown();
    }
    std::vector<int> requested(std::uint8_t function)
    {
        std::vector<int> first;
        for (const auto& r : sim.requests())
            if (r.function == function && !r.data.empty())
                first.push_back(r.data[0]);
        return first;
    }
    quarlo_sim::Simulator sim;
};

TEST_F(OnlineTest, TickReadsEveryMeasurableChannelAndTheBatteryEveryTenthTick)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    w->scan_button->click();
    ASSERT_TRUE(waitUntil([&] { return idle() && w->Record_overview1->topLevelItemCount() == 1; }));
    ASSERT_NE(w->read_channel_List, nullptr);
    ASSERT_TRUE(w->press_online_btn());
    sim.clearRequests();
    for (int tick = 1; tick <= 10; ++tick)
        w->online_tick();
    const std::vector<int> channels = requested(bus::fnChannelValue);
    EXPECT_EQ(std::count(channels.begin(), channels.end(), 1), 10);
    EXPECT_EQ(std::count(channels.begin(), channels.end(), 8), 0);
    EXPECT_EQ(std::count(channels.begin(), channels.end(), 9), 0);
    const std::vector<int> parameters = requested(bus::fnReadParameter);
    EXPECT_EQ(std::count(parameters.begin(), parameters.end(), int(bus::parChannels)), 1) << "tick 10 only";
    for (int tick = 11; tick <= 20; ++tick)
        w->online_tick();
    const std::vector<int> more = requested(bus::fnReadParameter);
    EXPECT_EQ(std::count(more.begin(), more.end(), int(bus::parChannels)), 2) << "ticks 10 and 20";
    auto* ch8 = w->findChild<QLabel*>(QStringLiteral("read_channel_list_channel_meas8"));
    ASSERT_NE(ch8, nullptr);
    EXPECT_EQ(ch8->text(), "NOT MEASURABLE");

    // The logger goes silent: "----", the LED off and the status text; the window stays usable.
    sim.setFault(bus::fnChannelValue, {quarlo_sim::FaultKind::Silence});
    w->online_tick();
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("read_channel_list_channel_meas1"))->text(), "----");
    EXPECT_EQ(status(), "Com / Measurement failed - Com Port closed");
    EXPECT_EQ(w->status_led(), main_const::ledOff);
    QApplication::sendPostedEvents(w.get());
    EXPECT_TRUE(w->gui_enabled());
    sim.clearFaults();

    // The logger says nothing, not even which one it is: no channel is read, the line counts as lost.
    sim.setSilentFrom(1);
    sim.clearRequests();
    w->online_tick();
    EXPECT_TRUE(requested(bus::fnChannelValue).empty());
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("read_channel_list_channel_meas1"))->text(), "----");
    EXPECT_EQ(status(), "Com / Measurement failed - Com Port closed");
    QApplication::sendPostedEvents(w.get());
    EXPECT_FALSE(w->online_mode);
    sim.setSilentFrom(0);
    // Starting an exchange stops the tick first.
    w->refresh_btn->click();
    EXPECT_FALSE(w->online_mode);
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
}

TEST_F(OnlineTest, EveryChannelListAndTheLargeDisplayShowTheSameValues)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    w->scan_button->click();
    ASSERT_TRUE(waitUntil([&] { return idle() && w->Record_overview1->topLevelItemCount() == 1; }));

    // The large display, opened from the menu, gets its list and switches online measurement.
    w->findChild<QAction*>(QStringLiteral("ShowLargeDisplay1"))->trigger();
    ASSERT_NE(w->display_form, nullptr);
    EXPECT_TRUE(w->display_form->isVisible());
    auto* display_btn = w->display_form->findChild<QPushButton*>(QStringLiteral("online_btn"));
    ASSERT_NE(display_btn, nullptr);
    EXPECT_EQ(display_btn->text(), "Start Online Meas");
    ASSERT_NE(w->large_display, nullptr);
    EXPECT_NE(w->display_form->findChild<QLabel*>(QStringLiteral("large_display_list_channel_meas1")), nullptr);
    display_btn->click();
    EXPECT_TRUE(w->online_mode);
    EXPECT_EQ(display_btn->text(), "Stop Online Meas");
    EXPECT_TRUE(display_btn->isChecked());
    EXPECT_TRUE(w->online_btn->isChecked());

    w->online_tick();
    const QString value = w->findChild<QLabel*>(QStringLiteral("read_channel_list_channel_meas1"))->text();
    EXPECT_TRUE(value.endsWith(T_PHYSICAL_UNITS::getInstance()._selected_press_Unit()._namen())) << value.toStdString();
    for (const char* list : {"write_channel_list", "wizard_channel_list", "wizard_online_channel_list",
                             "table_logging_channel_list", "large_display_list"}) {
        SCOPED_TRACE(list);
        auto* meas = w->findChild<QLabel*>(QString::fromLatin1(list) + QStringLiteral("_channel_meas1"));
        ASSERT_NE(meas, nullptr);
        EXPECT_EQ(meas->text(), value);
        auto* ch9 = w->findChild<QLabel*>(QString::fromLatin1(list) + QStringLiteral("_channel_meas9"));
        ASSERT_NE(ch9, nullptr);
        EXPECT_EQ(ch9->text(), "NOT MEASURABLE");
    }
    // Ticking a channel off in one list shows it off in every other.
    auto* write2 = w->findChild<QCheckBox*>(QStringLiteral("write_channel_list_channel_check_2"));
    auto* wizard2 = w->findChild<QCheckBox*>(QStringLiteral("wizard_channel_list_channel_check_2"));
    ASSERT_NE(write2, nullptr);
    ASSERT_NE(wizard2, nullptr);
    ASSERT_EQ(write2->isChecked(), wizard2->isChecked());
    write2->click();
    EXPECT_EQ(w->findChild<QCheckBox*>(QStringLiteral("wizard_channel_list_channel_check_2"))->isChecked(),
              write2->isChecked());

    // Closed and opened again while measuring, the button offers to stop; switched off from the main window it follows.
    w->display_form->close();
    w->ShowLargeDisplay1->trigger();
    EXPECT_EQ(display_btn->text(), "Stop Online Meas");
    w->online_btn->click();
    EXPECT_FALSE(w->online_mode);
    EXPECT_EQ(display_btn->text(), "Start Online Meas");
    EXPECT_FALSE(display_btn->isChecked());
}

// A rain catcher measured online: one count is one cup of rain, the cup the
// logger holds (user value 11): 50 counts of a 0.2 mm cup are 10 mm of rain,
// 0.010 m in the length unit m.
TEST_F(OnlineTest, TheRainCounterShowsItsCountsTimesTheLoggersCup)
{
    sim.withLogger([](quarlo_sim::SimLogger& l) {
        l.state().parameters[8] = {0x00, 0x42, 0x00, 0x42, 80}; // P1 and the rain counter (channel 6)
        l.state().coefficients[bus::coeffUserValue(11)] = 0.2f;
        l.state().channels[6] = {50.0f, 0};
        return 0;
    });
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    QTest::mouseClick(w->scan_button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return idle() && w->Record_overview1->topLevelItemCount() == 1; }));
    ASSERT_TRUE(w->device_is_raincatcher);
    QTest::mouseClick(w->online_btn, Qt::LeftButton);
    ASSERT_TRUE(w->online_mode);
    w->online_tick();
    const QString rain = QStringLiteral("0") + FormatSettings().DecimalSeparator + QStringLiteral("010 m");
    for (const char* list : {"read_channel_list", "write_channel_list"}) {
        SCOPED_TRACE(list);
        auto* meas = w->findChild<QLabel*>(QString::fromLatin1(list) + QStringLiteral("_channel_meas6"));
        ASSERT_NE(meas, nullptr);
        EXPECT_EQ(meas->text(), rain);
    }
    QTest::mouseClick(w->online_btn, Qt::LeftButton);
    EXPECT_FALSE(w->online_mode);
}

TEST_F(OnlineTest, TheWizardChartsTakeReadingsOnlyWhileTheOnlinePageShows)
{
    sim.withLogger([](quarlo_sim::SimLogger& l) {
        l.state().channels[0] = {0.0125f, 0};
        return 0;
    });
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    w->scan_button->click();
    ASSERT_TRUE(waitUntil([&] { return idle() && w->Record_overview1->topLevelItemCount() == 1; }));
    EXPECT_TRUE(w->findChild<QPushButton*>(QStringLiteral("conductivity_chart_btn"))->isHidden());
    QCustomPlot& dp = *w->wiz_dp_Chart;
    QCustomPlot& chart = *w->wiz_Chart;
    const T_Device& dev = w->A_Device_Handler->device();
    EXPECT_TRUE(online::chart_title(dp).contains(QStringLiteral("Serial Number : ") + QString::number(dev.SN())))
        << online::chart_title(dp).toStdString();
    EXPECT_FALSE(dp.isHidden()) << "the logger has channel 0";
    ASSERT_EQ(dp.graphCount(), 1);
    auto points = [](QCustomPlot& plot, int ch) {
        for (int i = 0; i < plot.graphCount(); ++i)
            if (plot.graph(i)->property("channel").toInt() == ch)
                return plot.graph(i)->dataCount();
        return -1;
    };
    ASSERT_TRUE(w->press_online_btn());
    w->online_tick();
    EXPECT_EQ(dp.graph(0)->dataCount(), 0) << "the online page is not showing";
    EXPECT_EQ(points(chart, 1), 0);

    w->wizard_control->setCurrentWidget(w->online_tab);
    w->online_tick();
    w->online_tick();
    EXPECT_EQ(dp.graph(0)->dataCount(), 2);
    EXPECT_EQ(points(chart, 0), 2);
    EXPECT_EQ(points(chart, 1), 2);
    EXPECT_EQ(points(chart, 8), 0) << "not measurable on this logger";
    const QString pressure = T_PHYSICAL_UNITS::getInstance()._selected_press_Unit()._namen();
    EXPECT_EQ(dp.yAxis->label(), pressure);
    EXPECT_EQ(chart.yAxis->label(), pressure);
    EXPECT_EQ(chart.yAxis2->label(), T_PHYSICAL_UNITS::getInstance()._selected_temp_unit()._namen());
}

TEST_F(OnlineTest, TheConductivityLoggerChartsChannelsTenAndElevenInTheConductivityWindow)
{
    sim.withLogger([](quarlo_sim::SimLogger& l) {
        l.state().group = 10;
        l.state().parameters[8] = {0x04, 0x02, 0x04, 0x03, 80}; // channels 0, 1, 10 available; 1 and 10 active
        l.state().channels[10] = {1.5f, 0};
        l.state().sensorPresent = true;
        return 0;
    });
    start();
    Tconductivity_chart_Form chart;
    w->conductivity_chart_Form = &chart;
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    w->scan_button->click();
    ASSERT_TRUE(waitUntil([&] { return idle() && w->Record_overview1->topLevelItemCount() == 1; }));
    ASSERT_NE(chart.series(10), nullptr);
    EXPECT_EQ(chart.series(11), nullptr) << "the logger has no channel 11";
    ASSERT_TRUE(w->press_online_btn());
    w->wizard_control->setCurrentWidget(w->online_tab);
    w->online_tick();
    EXPECT_EQ(chart.series(10)->dataCount(), 1);
    for (int i = 0; i < w->wiz_Chart->graphCount(); ++i)
        EXPECT_NE(w->wiz_Chart->graph(i)->property("channel").toInt(), 10) << "not on the wizard chart";
    w->conductivity_chart_Form = nullptr;
}

TEST(OnlineValues, ChartValuesAreRoundedToTheUnitButTheRainAmountIsNot)
{
    EXPECT_DOUBLE_EQ(online::chart_value(1, 1.23456, units()), 1234.6);
    EXPECT_DOUBLE_EQ(online::chart_value(3, 20.004, units()), 68.01);
    EXPECT_DOUBLE_EQ(online::chart_value(10, 1.2346, units()), 1235);
    EXPECT_DOUBLE_EQ(online::chart_value(6, 3, units()), 0.0006);
}

// A conductivity logger: the online tick feeds the conductivity chart's two lines.
TEST_F(OnlineTest, TickFeedsTheConductivityChart)
{
    sim.withLogger([](quarlo_sim::SimLogger& l) {
        l.state().group = 10;
        l.state().sensorPresent = true;
        l.state().sensorItems[25] = {2, 0, 0, 0};
        l.state().parameters[8] = {0x0C, 0x06, 0x0F, 0x07, 80}; // channels 10 and 11 active too
        l.state().channels[10] = {1.25f, 0};
        l.state().channels[11] = {1.5f, 0};
        return 0;
    });
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    w->scan_button->click();
    ASSERT_TRUE(waitUntil([&] { return idle() && w->Record_overview1->topLevelItemCount() == 1; }));
    auto* chart = static_cast<Tconductivity_chart_Form*>(
        w->findChild<QWidget*>(QStringLiteral("conductivity_chart_Form")));
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(chart->series(10), nullptr);
    ASSERT_NE(chart->series(11), nullptr);
    // The wizard's online page offers the window for this logger, and its Clear Graph empties it too.
    auto* button = w->findChild<QPushButton*>(QStringLiteral("conductivity_chart_btn"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isHidden());
    button->click();
    EXPECT_TRUE(chart->isVisible());
    ASSERT_TRUE(w->press_online_btn());
    w->wizard_control->setCurrentWidget(w->online_tab);
    w->online_tick();
    w->online_tick();
    EXPECT_EQ(chart->series(10)->dataCount(), 2);
    EXPECT_EQ(chart->series(11)->dataCount(), 2);
    w->findChild<QPushButton*>(QStringLiteral("clear_wiz_online_chart_btn"))->click();
    EXPECT_EQ(chart->series(10)->dataCount(), 0);
    w->press_online_btn();
}


// Each conductivity command ends online measurement whole: after it the tick
// reads nothing of the logger, and one click on the button measures again.
TEST_F(OnlineTest, EachConductivityCommandEndsOnlineMeasurementWhole)
{
    sim.withLogger([](quarlo_sim::SimLogger& l) {
        l.state().group = 10;
        l.state().sensorPresent = true;
        l.state().sensorItems[25] = {2, 0, 0, 0};
        return 0;
    });
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    w->scan_button->click();
    ASSERT_TRUE(waitUntil([&] { return idle() && w->Record_overview1->topLevelItemCount() == 1; }));
    struct Command {
        const char* button;
        std::vector<int> answers; // "Please Note" and the command's first window
        bool own_window;          // the range dialog is a window of its own, not a prompt
    };
    const Command commands[] = {
        {"conductivity_set_range_img", {platform::mrOk}, true},
        {"conductivity_temperature_coeff_img", {platform::mrOk, platform::mrCancel}, false},
        {"conductivity_calibration_img", {platform::mrOk, platform::mrCancel}, false},
        {"factory_reset_Img", {platform::mrOk, platform::mrOk}, false},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.button);
        w->online_btn->click();
        ASSERT_TRUE(w->online_mode) << qPrintable(status());
        for (const int a : c.answers)
            prompts->pushResult(a);
        if (c.own_window)
            testenv::onNextModal([](QWidget* m) { static_cast<QDialog*>(m)->reject(); });
        auto* button = w->findChild<QPushButton*>(QLatin1String(c.button));
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_FALSE(w->online_mode);
        EXPECT_EQ(w->online_btn->text(), "Start Online Meas");
        EXPECT_EQ(w->wiz_start_meas_btn->text(), "Start Online Meas");
        sim.clearRequests();
        happensWithin([] { return false; }, 1500); // more than one tick
        for (const auto& r : sim.requests())
            ADD_FAILURE() << "the logger was read after the command: function " << int(r.function);
        w->online_btn->click();
        EXPECT_TRUE(w->online_mode) << "one click measures again";
        EXPECT_EQ(w->online_btn->text(), "Stop Online Meas");
        w->online_btn->click();
        ASSERT_FALSE(w->online_mode);
    }
}

// A lost line and the viewer both end online measurement as its button does:
// the buttons offer the start again and the status no longer claims it runs.
TEST_F(OnlineTest, ALostLineOrTheViewerEndsOnlineMeasurementWhole)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    w->scan_button->click();
    ASSERT_TRUE(waitUntil([&] { return idle() && w->Record_overview1->topLevelItemCount() == 1; }));
    auto offersStart = [&] {
        return w->online_btn->text() == "Start Online Meas" && w->wiz_start_meas_btn->text() == "Start Online Meas" &&
               !w->online_btn->isChecked() && !w->online_mode;
    };

    ASSERT_TRUE(w->press_online_btn());
    EXPECT_EQ(w->online_btn->text(), "Stop Online Meas");
    sim.setFault(bus::fnReadParameter, {quarlo_sim::FaultKind::Silence});
    w->read_device_clock_and_status();
    QApplication::sendPostedEvents(w.get());
    EXPECT_TRUE(offersStart());
    EXPECT_EQ(w->status_led(), main_const::ledOff);
    sim.clearFaults();
    // Pressing the button now starts online measurement, not a COM error.
    ASSERT_TRUE(w->press_online_btn()) << qPrintable(status());
    EXPECT_TRUE(status().endsWith("Online Mode active")) << qPrintable(status());

    w->start_viewer();
    EXPECT_TRUE(offersStart());
    EXPECT_TRUE(status().endsWith("Online Mode deactivated")) << qPrintable(status());
}

// Settings › OK renames every text of the window: a toggle keeps naming what its next press does.
TEST_F(OnlineTest, ATogglesCaptionFollowsItsStateThroughSettingsOk)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    w->scan_button->click();
    ASSERT_TRUE(waitUntil([&] { return idle() && w->Record_overview1->topLevelItemCount() == 1; }));
    w->ShowLargeDisplay1->trigger();
    ASSERT_TRUE(w->press_online_btn());
    w->mainPageControl->setCurrentWidget(w->write_Tab);
    w->dev_page_control->setCurrentWidget(windows->programming->pages().dev_info_tab);
    w->more_dev_info_btn->click();
    ASSERT_EQ(w->more_dev_info_btn->text(), QStringLiteral("Hide device ranges"));
    testenv::onNextModal([](QWidget* settings) {
        if (auto* ok = settings->findChild<QPushButton*>(QStringLiteral("ok_btn")))
            ok->click();
    });
    w->links.show_settings();
    EXPECT_TRUE(w->online_mode);
    for (QPushButton* b : {w->online_btn, w->wiz_start_meas_btn, w->display_form->online_btn})
        EXPECT_EQ(b->text(), QStringLiteral("Stop Online Meas")) << b->objectName().toStdString();
    EXPECT_EQ(w->more_dev_info_btn->text(), QStringLiteral("Hide device ranges"));
    ASSERT_FALSE(w->press_online_btn());
    EXPECT_EQ(w->online_btn->text(), QStringLiteral("Start Online Meas"));
}

TEST(Accumulator, FlagsOfParameterZeroAndTheVoltageChooseTheAnimation)
{
    struct Case {
        std::optional<std::uint8_t> byte4;
        std::optional<float> volts;
        bool visible;
        const char* animation;
        const char* volt_text;
        const char* words;
    };
    const Case cases[] = {
        {std::uint8_t(0x00), 3.9f, false, "", "3.9 [V]", ""},
        {std::uint8_t(0x04), 3.9f, true, "STATISCH", "3.9 [V]", "Accumulator is charging"},
        {std::uint8_t(0x04), 3.2f, true, "POWERLOW", "3.2 [V]", "Accumulator is charging, its voltage is low"},
        // no voltage counts as 3.2
        {std::uint8_t(0x04), std::nullopt, true, "POWERLOW", "", "Accumulator is charging, its voltage is low"},
        {std::uint8_t(0x06), 3.9f, true, "FAST", "3.9 [V]", "Accumulator is fast charging"},
        {std::uint8_t(0x02), 3.0f, true, "FAST", "3.0 [V]", "Accumulator is fast charging"},
        {std::uint8_t(0x07), 3.9f, true, "FAILURE", "3.9 [V]", "Accumulator failure: please have the logger checked"},
        {std::uint8_t(0xF8), 3.9f, false, "", "3.9 [V]", ""}, // other bits are no flags
        {std::nullopt, 3.9f, false, "", "3.9 [V]", ""},
    };
    for (const Case& c : cases) {
        const online::T_Accu_View v = online::accu_view(c.byte4, c.volts);
        EXPECT_EQ(v.visible, c.visible) << int(c.byte4.value_or(0xFF));
        EXPECT_EQ(v.animation, QLatin1String(c.animation)) << int(c.byte4.value_or(0xFF));
        EXPECT_EQ(v.voltage_text, QLatin1String(c.volt_text));
        EXPECT_EQ(v.explanation, QString::fromUtf8(c.words));
    }
    const online::T_Accu_View fast = online::accu_view(std::uint8_t(0x07), 4.0f);
    EXPECT_TRUE(fast.status.charging && fast.status.fast_charging && fast.status.failure);
    EXPECT_TRUE(online::has_accumulator(5, 7) && online::has_accumulator(5, 9));
    EXPECT_FALSE(online::has_accumulator(5, 6) || online::has_accumulator(5, 10) || online::has_accumulator(30, 8));
}

TEST_F(OnlineTest, TheSnapshotShowsTheAccumulatorOfALoggerThatHasOne)
{
    sim.withLogger([](quarlo_sim::SimLogger& l) {
        l.state().group = 8;
        quarlo_sim::playAccumulator(l.state(), {true, false, false, 3.9f});
        return 0;
    });
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    w->scan_button->click();
    ASSERT_TRUE(waitUntil([&] { return idle() && w->Record_overview1->topLevelItemCount() == 1; }));
    EXPECT_TRUE(w->F_Accu_Satus.charging);
    EXPECT_FALSE(w->F_Accu_Satus.fast_charging || w->F_Accu_Satus.failure);
    EXPECT_FALSE(w->eco_load_status->isHidden());
    EXPECT_EQ(w->eco_load_status->property("animation").toString(), "STATISCH");
    EXPECT_EQ(w->accu_volt->text(), "3.9 [V]");
    EXPECT_EQ(w->accu_state_lbl->text(), "Accumulator is charging");
    EXPECT_EQ(w->eco_load_status->toolTip(), "Accumulator is charging");
    EXPECT_TRUE(w->accu_animation->isActive());
    // The state stays in view after the device-status panel has slid away.
    w->move_panel_Timer->setInterval(1);
    w->start_move_panel_timer->start(1);
    ASSERT_TRUE(waitUntil([&] { return w->status_moving_panel->isHidden(); }));
    EXPECT_FALSE(w->accu_state_lbl->isHidden());
    EXPECT_TRUE(w->accu_animation->isActive());
    std::vector<int> charge = requested(bus::fnReadParameter);
    EXPECT_NE(std::find(charge.begin(), charge.end(), int(bus::parCharge)), charge.end());

    // A failure overrides the charging picture; a logger without an accumulator is not asked.
    sim.withLogger([](quarlo_sim::SimLogger& l) {
        quarlo_sim::playAccumulator(l.state(), {true, true, true, 3.1f});
        return 0;
    });
    w->show_snapshot_values();
    EXPECT_EQ(w->eco_load_status->property("animation").toString(), "FAILURE");
    EXPECT_EQ(w->accu_volt->text(), "3.1 [V]");
    sim.withLogger([](quarlo_sim::SimLogger& l) {
        l.state().group = 5;
        return 0;
    });
    w->scan_button->click();
    ASSERT_TRUE(waitUntil([&] { return idle() && w->Record_overview1->topLevelItemCount() == 1; }));
    EXPECT_TRUE(w->accu_state_lbl->isHidden()) << "the state of the logger before is gone";
    EXPECT_TRUE(w->eco_load_status->isHidden());
    sim.clearRequests();
    w->show_snapshot_values();
    charge = requested(bus::fnReadParameter);
    EXPECT_EQ(std::find(charge.begin(), charge.end(), int(bus::parCharge)), charge.end());
}

// A hand measurement on the live graph, fed by the logger's channel 0, reaches
// the programming page's B and offset and their wizard copies.
TEST_F(OnlineTest, AHandMeasurementOnTheLiveGraphReachesTheProgrammingPage)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    w->scan_button->click();
    ASSERT_TRUE(waitUntil([&] { return idle() && w->Record_overview1->topLevelItemCount() == 1; }));
    TProgramming_Pages& p = windows->programming->pages();
    const QString sep = FormatSettings().DecimalSeparator;
    // Depth to water (F) with B 10 m, offset 0, density 1000 kg/m³.
    if (!p.wl_config_check->isChecked())
        p.wl_config_check->click();
    p.conversion_combo->setCurrentIndex(1);
    emit p.conversion_combo->activated(1); // as the user picks it
    for (auto [edit, text] : {std::pair{p.length_B_ed, "10"}, std::pair{p.offset_ed, "0"}, std::pair{p.density_ed, "1000"}}) {
        edit->selectAll();
        QTest::keyClicks(edit, text); // typed as the user types
    }
    EXPECT_TRUE(w->WaterlevelGraph1->isEnabled()) << "the menu item follows the page's button";
    ASSERT_TRUE(p.waterlevel_graf_btn->isEnabled());
    p.waterlevel_graf_btn->click();
    Twaterlevel_graf_Form& g = *w->waterlevel_graf_Form;
    ASSERT_TRUE(g.isVisible());
    ASSERT_TRUE(w->online_mode);
    QTest::keyClicks(g.handmessung_F, "7" + sep + "5");
    w->online_tick();
    ASSERT_EQ(g.count(), 1) << "channel 0 feeds the graph";
    // Channel 0 is P1 - P2 = 1.25 - 0.5 bar: E = 0.75 bar x 100000 / (1000 x g); B = E + F,
    // shown with the metre's three decimals.
    const double E = 0.75 * 100000 / (1000 * TIniHandler::getInstance().G());
    const double B = std::round((E + 7.5) * 1000) / 1000;
    g.accept_inst_length->click();
    EXPECT_EQ(p.length_B_ed->text(), FloatToStrFixed(B, 12, 3));
    EXPECT_NEAR(p.length_b, B, 1e-5);
    EXPECT_EQ(windows->wizard->WIZ_length_B_ed->text(), p.length_B_ed->text());
    EXPECT_NEAR(g.setup().B, B, 1e-5);

    // With the new B the depth to water reads B - E; the well is measured 0.1 m deeper.
    QTest::keyClicks(g.ref_meas_ed, FloatToStrFixed(B - E + 0.1, 12, 6));
    w->online_tick();
    g.accept_btn->click();
    EXPECT_EQ(p.offset_ed->text(), FloatToStrFixed(0.1, 12, 3));
    EXPECT_EQ(p.offset_ed2->text(), p.offset_ed->text());
    EXPECT_EQ(windows->wizard->WIZ_offset_ed->text(), p.offset_ed->text());
    EXPECT_NEAR(p.offset, 0.1, 1e-5);

    // The menu item opens the same graph with the page's configuration, and so does
    // the wizard's water-level step.
    g.close();
    w->WaterlevelGraph1->trigger();
    EXPECT_TRUE(g.isVisible());
    EXPECT_NEAR(g.setup().offset, 0.1, 1e-5);
    g.close();
    ASSERT_NE(windows->wizard->wiz_show_wl_graph_btn, nullptr);
    windows->wizard->wiz_show_wl_graph_btn->click();
    EXPECT_TRUE(g.isVisible());
}

// After a read and while online, at the default size, the Read Data page shows
// the online values of P1 and P2 where a person sees them. With QUARLO_SHOT_DIR
// set, every page is saved as a picture for a person to look at.
TEST_F(OnlineTest, OnlineValuesShowOnTheReadPageAfterAReadAtTheDefaultSize)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    w->scan_button->click();
    ASSERT_TRUE(waitUntil([&] { return idle() && w->Record_overview1->topLevelItemCount() == 1; }));
    w->select_all_btn->click();
    w->read_btn->click();
    ASSERT_TRUE(waitUntil([&] { return status() == "Data / Records read" && idle(); }))
        << qPrintable(status());
    ASSERT_TRUE(w->press_online_btn());
    for (int tick = 0; tick < 3; ++tick)
        w->online_tick();
    ASSERT_EQ(w->size(), QSize(1024, 720));
    w->mainPageControl->setCurrentWidget(w->read_Tab);
    QApplication::processEvents();
    for (const char* name : {"read_channel_list_channel_meas1", "read_channel_list_channel_meas2"}) {
        auto* value = w->findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(value, nullptr) << name;
        EXPECT_TRUE(value->isVisible()) << name;
        EXPECT_FALSE(value->text().isEmpty() || value->text() == "----") << name;
        // Nothing of the page lies over the value.
        const QRect on_window(value->mapTo(w.get(), QPoint(0, 0)), value->size());
        EXPECT_EQ(w->childAt(on_window.center()), value) << name;
    }
    // Every page control shows its current page alone, the programming pages too.
    w->mainPageControl->setCurrentWidget(w->write_Tab);
    for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
        for (int k = 0; k < tabs->count(); ++k)
            if (k != tabs->currentIndex())
                EXPECT_TRUE(tabs->widget(k)->isHidden()) << qPrintable(tabs->widget(k)->objectName());
    }
    w->mainPageControl->setCurrentWidget(w->read_Tab);
    const QString dir = qEnvironmentVariable("QUARLO_SHOT_DIR");
    if (dir.isEmpty())
        return;
    auto save = [&](const QString& name) {
        QApplication::processEvents();
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    };
    for (int i = 0; i < w->mainPageControl->count(); ++i) {
        if (!w->mainPageControl->isTabVisible(i))
            continue;
        w->mainPageControl->setCurrentIndex(i);
        QWidget* page = w->mainPageControl->widget(i);
        if (page == w->wizard_tab) {
            for (int k = 0; k < w->wizard_control->count(); ++k) {
                w->wizard_control->setCurrentIndex(k);
                save(QStringLiteral("wizard_") + w->wizard_control->widget(k)->objectName());
            }
            w->wizard_control->setCurrentIndex(0);
            continue;
        }
        if (page == w->write_Tab) {
            auto* inner = page->findChild<QTabWidget*>(QStringLiteral("dev_page_control"));
            for (int k = 0; inner && k < inner->count(); ++k) {
                if (!inner->isTabVisible(k))
                    continue;
                inner->setCurrentIndex(k);
                save(QStringLiteral("programming_") + inner->widget(k)->objectName());
            }
            continue;
        }
        save(page->objectName());
    }
}

// Settings OK renews what depends on the settings: the viewer's texts, the
// filter length of every channel, the panel delay; the pages stay where they were.
TEST_F(OnlineTest, SettingsOkRenewsWhatDependsOnTheSettings)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    w->scan_button->click();
    ASSERT_TRUE(waitUntil([&] { return idle() && w->Record_overview1->topLevelItemCount() == 1; }));
    int viewer_renamed = 0;
    w->links.viewer_rename_gui = [&] { ++viewer_renamed; };
    w->mainPageControl->setCurrentWidget(w->read_Tab);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dlg = dynamic_cast<Tconfig_Form*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        poll.stop();
        dlg->findChild<QSpinBox*>(QStringLiteral("filter_val_count"))->setValue(2);
        dlg->findChild<QSlider*>(QStringLiteral("delay_TrackBar"))->setValue(3);
        dlg->findChild<QPushButton*>(QStringLiteral("ok_btn"))->click();
    });
    poll.start(10);
    ASSERT_TRUE(w->links.show_settings);
    w->links.show_settings();
    EXPECT_EQ(viewer_renamed, 1);
    EXPECT_EQ(w->mainPageControl->currentWidget(), w->read_Tab);
    EXPECT_EQ(w->start_move_panel_timer->interval(), 3 * main_const::panelDelayUnitMs);
    int channels = 0;
    for (const auto& e : T_ChannelListObserver::getInstance()._Kanal_Liste())
        if (e.werte) {
            EXPECT_EQ(e.werte->_filter(), 2) << e.ch;
            ++channels;
        }
    EXPECT_GT(channels, 0);
}

// The device list draws the port's and the device's pictures; a device that is
// not supported says so in the list itself.
TEST_F(OnlineTest, TheDeviceListShowsPicturesAndAnUnsupportedDevice)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    w->scan_button->click();
    ASSERT_TRUE(waitUntil([&] { return idle() && w->device_listview->topLevelItemCount() == 1; }));
    QTreeWidgetItem* item = w->device_listview->topLevelItem(0);
    EXPECT_FALSE(item->icon(main_const::dcPort).isNull());
    EXPECT_FALSE(item->icon(main_const::dcDevice).isNull()) << "class 5 group 5 has picture 6";
    EXPECT_NE(w->device_listview->itemWidget(item, main_const::dcActivate), nullptr);

    sim.withLogger([](quarlo_sim::SimLogger& l) {
        l.state().group = 1;
        return 0;
    });
    w->scan_button->click();
    ASSERT_TRUE(waitUntil([&] { return idle() && w->device_listview->topLevelItemCount() == 1; }));
    item = w->device_listview->topLevelItem(0);
    EXPECT_EQ(item->text(main_const::dcIdentity), "NORDA60 not supported !");
    EXPECT_EQ(item->text(main_const::dcActivate), "not supported device!");
    EXPECT_TRUE(item->icon(main_const::dcDevice).isNull());
}

} // namespace
