// A unit change made in the units dialog while a logger's configuration is on
// the programming pages: after OK every governed value is shown again from its
// stored value in the new unit (pages, wizard copies, live water-level graph)
// and "Write configuration" sends the stored values unchanged; leaving the
// dialog without OK changes nothing.

#include "driving_prompts.h"
#include "key_edits.h"
#include "habits.h"
#include "logger_values.h"
#include "main_fixture.h"

#include "core/FormatSettings.h"
#include "core/physical_units.h"
#include "data/device_configuration.h"
#include "device/online_table.h"
#include "mainwindow/main_programming.h"
#include "mainwindow/main_wizard.h"
#include "mainwindow/waterlevel_graf.h"
#include "programming/conductivity_chart.h"
#include "programming/programming_pages.h"
#include "programming/write_config_confirm.h"
#include "sim_server.h"
#include "viewer/new_viewer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <qcustomplot.h>

#include <bit>
#include <map>
#include <optional>

namespace {

using namespace mwtest;

float fromBytes(Bytes4 b)
{
    return std::bit_cast<float>(std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3]);
}

// A choice in the units dialog: the selector's item, or a decimals position.
struct Choice {
    const char* selector;
    const char* item;
};

// What the logger holds: event logging of type `modus` on the channel of
// `channelBit`, and its coefficients (trigger values 96, 97; user values 100..).
struct Held {
    int group;
    std::uint16_t available;
    std::uint8_t modus, channelBit;
    std::map<int, Bytes4> coefficients;
};

struct UnitsCase {
    const char* name;
    Held held;
    std::vector<std::vector<Choice>> dialogs; // one dialog per entry, each ended by OK
    bool leaveWithEscape;                     // the last dialog ends without OK
    // Shown after the dialogs, by control name (pages, wizard copies, live graph).
    std::map<QString, QString> shown;
    // The confirmation's rows, by title: the value sent, in the unit shown, with the fewest
    // decimals that give the same single (0.12345 bar is 123.45 mbar where the page shows 123.5).
    std::map<QString, QString> listed;
};

class UnitsRoundTrip : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        driving->scriptedWhenNoActor = true; // the write's confirmation
        platform::setPromptService(driving);
        fs = std::make_unique<ScopedFormatSettings>(TFormatSettings{});
        resetUnits();
    }
    // The built-in unit tables, as a new configuration has them.
    static void resetUnits()
    {
        T_PHYSICAL_UNITS::resetInstance();
        TIniHandler::getInstance().init_physical_units();
    }
    void TearDown() override
    {
        close();
        sim.reset();
        qunsetenv("QUARLO_PORTS");
        fs.reset();
        MainWindowTest::TearDown();
        T_PHYSICAL_UNITS::resetInstance();
    }

    void connectLogger(const Held& h)
    {
        sim = std::make_unique<quarlo_sim::Simulator>();
        std::string error;
        ASSERT_TRUE(sim->start(&error)) << error;
        sim->withLogger([&](quarlo_sim::SimLogger& s) {
            auto& st = s.state();
            st.group = std::uint8_t(h.group);
            // A conductivity logger's sensor answers, as a real one does (a silent one costs seconds of retries).
            st.sensorPresent = h.group == 10;
            st.serial = 4242;
            st.parameters[8] = {std::uint8_t(h.available >> 8), std::uint8_t(h.available),
                                std::uint8_t(h.available >> 8), std::uint8_t(h.available), 80};
            st.parameters[7] = {0, h.modus, h.channelBit, 0, 0};
            st.parameters[6] = {0, 10, 0, 60, 1};
            for (const auto& [n, b] : h.coefficients)
                st.coefficients[std::uint8_t(n)] = fromBytes(b);
            s.memory().format({2, 41, 2});
            s.memory().write({loggerClock - 1000, 10, h.available, 3});
            s.setLoggerTime(loggerClock);
            return 0;
        });
        const QString path = QString::fromStdString(sim->path());
        qputenv("QUARLO_PORTS", path.toUtf8());
        ports = {{path, QStringLiteral("pty"), platform::extraPortBase, platform::PortKind::Serial}};
        TIniHandler::getInstance().COM_PORT(platform::extraPortBase);
        start();
        ASSERT_TRUE(waitUntil([&] { return idle(); }));
        w->scan_button->click();
        ASSERT_TRUE(waitUntil([&] { return idle() && w->A_Device_Handler->device().SN() == 4242; }))
            << status().toStdString();
        w->mainPageControl->setCurrentWidget(w->write_Tab);
        sim->clearRequests();
    }

    // Settings → Units, the choices made as a user makes them, then OK (or Escape).
    void changeUnits(const std::vector<Choice>& choices, bool escape)
    {
        driving->actors.push_back([choices, escape](QDialog& d) {
            for (const Choice& c : choices) {
                auto* box = ctl<QComboBox>(d, c.selector);
                const int i = box->findText(QString::fromUtf8(c.item));
                ASSERT_GE(i, 0) << c.selector << " " << c.item;
                box->setCurrentIndex(i);
                emit box->activated(i);
            }
            if (escape)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                click(d, "ok_btn");
        });
        auto* units = w->findChild<QAction*>(QStringLiteral("Units2"));
        ASSERT_NE(units, nullptr);
        units->trigger();
        ASSERT_TRUE(driving->actors.empty()) << "the units dialog was not shown";
    }

    QString shown(const QString& name)
    {
        // The value axis of the online conductivity chart.
        if (name == QLatin1String("conductivity_axis") && w->conductivity_chart_Form)
            return w->conductivity_chart_Form->wiz_Conductivity_Chart->yAxis->label();
        if (auto* e = w->findChild<QLineEdit*>(name))
            return e->text();
        if (auto* l = w->findChild<QLabel*>(name))
            return l->text();
        if (Twaterlevel_graf_Form* g = w->waterlevel_graf_Form) {
            if (auto* e = g->findChild<QLineEdit*>(name))
                return e->text();
            if (auto* l = g->findChild<QLabel*>(name))
                return l->text();
        }
        ADD_FAILURE() << "no control " << name.toStdString();
        return {};
    }

    // "Write configuration", confirmed; the coefficients the logger received, by number.
    std::map<int, Bytes4> write()
    {
        driving->pushResult(platform::mrOk);
        w->findChild<QAction*>(QStringLiteral("writeconfiguration1"))->trigger();
        return written();
    }
    // Waits for the write started last; the coefficients the logger received, by number.
    std::map<int, Bytes4> written()
    {
        const auto done = [&] {
            for (const auto& r : sim->requests())
                if (r.function == 93 && r.data.size() >= 2 && r.data[0] == 0 && (r.data[1] == 5 || r.data[1] == 3))
                    return idle();
            return false;
        };
        EXPECT_TRUE(waitUntil(done)) << status().toStdString();
        std::map<int, Bytes4> out;
        for (const auto& r : sim->requests())
            if (r.address == 250 && r.function == 31)
                out[r.data[0]] = {r.data[1], r.data[2], r.data[3], r.data[4]};
        return out;
    }
    // The user's decimal separator from now on.
    void useSeparator(QChar sep)
    {
        TFormatSettings user;
        user.DecimalSeparator = sep;
        fs.reset();
        fs = std::make_unique<ScopedFormatSettings>(user);
    }
    bool hasRow(const QString& title, const QString& value)
    {
        for (const T_Zeile& z : windows->programming->pages().confirm_form().zeilen())
            if (z._title == title && z._value == value)
                return true;
        return false;
    }

    std::shared_ptr<DrivingPrompts> driving = std::make_shared<DrivingPrompts>();
    std::unique_ptr<ScopedFormatSettings> fs;
    std::unique_ptr<quarlo_sim::Simulator> sim;
};

std::string hexBytes(Bytes4 b)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02X %02X %02X %02X", b[0], b[1], b[2], b[3]);
    return buf;
}

// Event type 1 (on at value 1, off at value 2) on P1 at 0.12345 / 0.05432 bar; depth to
// water (F) with B 12.3456789 m, A 0, offset 0.0123456 m, density 1000.
const Held pressureLogger{5, 0x0007, 4, 2,
                          {{trigger1, single(0.12345f)}, {trigger2, single(0.05432f)}, {100, waterMark},
                           {101, {0, 1, 0, 32}}, {102, single(12.3456789f)}, {103, single(0.0f)},
                           {104, single(0.0123456f)}, {105, single(1000.0f)}}};
// "Start Rec when CH > Value 1" on channel 3 at 12.5 °C, the same water level.
const Held temperatureLogger{5, 0x000F, 16, 8,
                             {{trigger1, single(12.5f)}, {trigger2, single(0.0f)}, {100, waterMark},
                              {101, {0, 1, 0, 32}}, {102, single(12.3456789f)}, {103, single(0.0f)},
                              {104, single(0.0123456f)}, {105, single(1000.0f)}}};
// An overflow of form factor class I (0.85), width 0.4 m, value 3 0.2 bar on P1.
const Held overflowLogger{5, 0x0007, 4, 2,
                          {{trigger1, single(0.12345f)}, {trigger2, single(0.05f)}, {100, waterMark},
                           {101, {0, 0, 1, 1}}, {102, single(0.85f)}, {103, single(0.4f)},
                           {104, single(0.0f)}, {105, single(1000.0f)}, {106, single(0.2f)}}};
// Event type 1 on the conductivity channel 10 of a class 5 group 10 logger (bit 7) at 1.234 / 0.5 mS/cm.
const Held conductivityLogger{10, 0x0407, 4, 0x80, {{trigger1, single(1.234f)}, {trigger2, single(0.5f)}}};

// Expected texts: stored value × factor of the unit, fixed with the unit's decimals
// (bar 3, mbar 1, m 3, cm 1, uS/cm 2, × 1000; K = °C + 273.15). The form factor has no
// unit and takes the length decimals only.
const std::vector<UnitsCase> kCases = {
    {"mbar and cm",
     pressureLogger,
     {{{"pressure_combo", "mbar"}, {"Length_combo", "cm"}}},
     false,
     {{"valu1_ed", "123.5"},
      {"valu2_ed", "54.3"},
      {"valu1_ed_2", "123.5"},
      {"unit_val_1", "mbar"},
      {"length_B_ed", "1234.6"},
      {"offset_ed", "1.2"},
      {"offset_ed2", "1.2"},
      {"unit_length_B", "cm"},
      {"offset_unit", "cm"},
      {"WIZ_length_B_ed", "1234.6"},
      {"WIZ_offset_ed", "1.2"},
      {"calc_level_unit", "cm"},
      {"pressure_unit", "mbar"},
      {"ambiente_p_ed", "980.0"},
      // every value edit of the wizard and the overflow page names its unit
      {"WIZ_valu1_ed_unit", "mbar"},
      {"WIZ_valu2_ed_unit", "mbar"},
      {"WIZ_length_B_ed_unit", "cm"},
      {"WIZ_height_A_ed_unit", "cm"},
      {"WIZ_offset_ed_unit", "cm"},
      {"wiz_offset_ed2_unit", "cm"},
      {"wiz_form_widt_ed_unit", "cm"},
      {"wiz_valu1_ed_2_unit", "mbar"},
      {"wiz_valu3_ed_unit", "mbar"},
      {"offset_unit2", "cm"}},
     {{"Value 1", "123.45"}, {"Installation Length (B)", "1234.5679"}}},
    {"mbar and cm, then back to bar and m",
     pressureLogger,
     {{{"pressure_combo", "mbar"}, {"Length_combo", "cm"}}, {{"pressure_combo", "bar"}, {"Length_combo", "m"}}},
     false,
     {{"valu1_ed", "0.123"},
      {"valu2_ed", "0.054"},
      {"unit_val_1", "bar"},
      {"length_B_ed", "12.346"},
      {"offset_ed", "0.012"},
      {"unit_length_B", "m"},
      {"WIZ_length_B_ed", "12.346"},
      {"calc_level_unit", "m"}},
     {{"Value 1", "0.12345"}, {"Installation Length (B)", "12.345679"}}},
    {"mbar and cm left with Escape",
     pressureLogger,
     {{{"pressure_combo", "mbar"}, {"Length_combo", "cm"}, {"deciamls_pressure", "5"}}},
     true,
     {{"valu1_ed", "0.123"},
      {"unit_val_1", "bar"},
      {"length_B_ed", "12.346"},
      {"unit_length_B", "m"},
      {"calc_level_unit", ""}}, // the graph was never told a unit
     {{"Value 1", "0.12345"}, {"Installation Length (B)", "12.345679"}}},
    {"K with two decimals",
     temperatureLogger,
     {{{"Temperature_combo", "K"}, {"decimals_temperature", "2"}}},
     false,
     {{"valu1_ed", "285.65"}, {"unit_val_1", "K"}, {"length_B_ed", "12.346"}},
     {{"Value 1", "285.65"}, {"Installation Length (B)", "12.345679"}}},
    {"overflow in mbar and cm",
     overflowLogger,
     {{{"pressure_combo", "mbar"}, {"Length_combo", "cm"}}},
     false,
     {{"valu1_ed", "123.5"},
      {"valu1_ed_2", "123.5"},
      {"valu3_ed", "200.0"},
      {"form_widt_ed", "40.0"},
      {"form_factor_ed", "0.9"},
      {"unit_form_width", "cm"},
      {"wiz_form_widt_ed", "40.0"}},
     {{"Value 1", "123.45"}, {"Form Factor", "0.85"}, {"Form Width (b)", "40.0"}}},
    {"uS/cm", conductivityLogger, {{{"conductivity_combo", "uS/cm"}}}, false,
     {{"valu1_ed", "1234.00"},
      {"valu2_ed", "500.00"},
      {"unit_val_1", "uS/cm"},
      {"WIZ_valu1_ed_unit", "uS/cm"},
      {"conductivity_axis", "uS/cm"}},
     {{"Value 1", "1234.00"}}},
};

TEST_F(UnitsRoundTrip, AUnitChangeReachesEveryValueAndTheWriteSendsTheStoredOnes)
{
    const QString only = qEnvironmentVariable("QUARLO_CASE");
    for (const UnitsCase& c : kCases) {
        if (!only.isEmpty() && !QString::fromLatin1(c.name).contains(only))
            continue;
        SCOPED_TRACE(c.name);
        connectLogger(c.held);
        if (HasFatalFailure())
            return;
        for (std::size_t i = 0; i < c.dialogs.size(); ++i)
            changeUnits(c.dialogs[i], c.leaveWithEscape && i + 1 == c.dialogs.size());
        for (const auto& [name, text] : c.shown)
            EXPECT_EQ(shown(name), text) << name.toStdString();

        const std::map<int, Bytes4> got = write();
        for (const auto& [n, b] : c.held.coefficients) {
            ASSERT_TRUE(got.count(n)) << "coefficient " << n << " not written";
            EXPECT_EQ(hexBytes(got.at(n)), hexBytes(b)) << "coefficient " << n;
        }
        if (qEnvironmentVariableIsSet("QUARLO_REQUEST_LOG"))
            for (const auto& [n, b] : got)
                std::printf("%s| coefficient %d: %s\n", c.name, n, hexBytes(b).c_str());
        // The confirmation showed what was sent, in the units shown.
        for (const auto& [title, value] : c.listed)
            EXPECT_TRUE(hasRow(title, value)) << title.toStdString() << " | " << value.toStdString();
        // Read back, the pages show the same texts.
        EXPECT_EQ(shown(QStringLiteral("valu1_ed")), c.shown.at(QStringLiteral("valu1_ed")));
        for (const char* name : {"length_B_ed", "form_widt_ed"})
            if (c.shown.count(QLatin1String(name)))
                EXPECT_EQ(shown(QLatin1String(name)), c.shown.at(QLatin1String(name))) << name;
        close();
        sim.reset();
        resetUnits();
    }
}

} // namespace

namespace {

// The live graph keeps what it drew: a length change re-expresses the points,
// the shown level and the title's unit (2 m of water in cm: 200.0).
TEST_F(UnitsRoundTrip, TheLiveGraphsPointsFollowALengthChange)
{
    Twaterlevel_graf_Form graph;
    graph.set_length_unit(1, QStringLiteral("m"));
    graph.set_title(QStringLiteral("Height of water[ m ]"));
    graph.setup_source = [] {
        T_Level_Setup s;
        s.rho = 1000;
        s.g = 10;
        return s;
    };
    graph._delta_p = 0.2; // 2 m of water
    graph.calc_level();
    ASSERT_EQ(graph.Chart->graph(0)->dataCount(), 1);
    EXPECT_EQ(graph.value_lbl->text(), QStringLiteral("2.000"));

    T_PHYSICAL_UNITS::getInstance().set_unit(TUnitSlot::SelLength, T_UNIT(QStringLiteral("cm"), 100, 1));
    graph.set_length_unit(100, QStringLiteral("cm"));
    EXPECT_DOUBLE_EQ(graph.Chart->graph(0)->data()->at(0)->value, 200.0);
    EXPECT_EQ(graph.value_lbl->text(), QStringLiteral("200.0"));
    EXPECT_EQ(graph.calc_level_unit->text(), QStringLiteral("cm"));
    auto* title = qobject_cast<QCPTextElement*>(graph.Chart->plotLayout()->element(0, 0));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Height of water[ cm ]"));
    graph.calc_level();
    EXPECT_DOUBLE_EQ(graph.Chart->graph(0)->data()->at(1)->value, 200.0) << "new points in the same unit";
}

} // namespace

namespace {

// A configuration file saved after a unit change holds the stored values too.
TEST_F(UnitsRoundTrip, AConfigurationFileSavedAfterAUnitChangeHoldsTheStoredValues)
{
    connectLogger(pressureLogger);
    if (HasFatalFailure())
        return;
    changeUnits({{"pressure_combo", "mbar"}, {"Length_combo", "cm"}}, false);
    const QString path = cfg->base + QStringLiteral("/unit_change.xml");
    driving->pushPath(path);
    w->findChild<QAction*>(QStringLiteral("SaveConfiguration1"))->trigger();
    T_Device_Configuration saved;
    wz5::read_config_file(path, saved, 998.2);
    EXPECT_EQ(saved.RecVal1, 0.12345f);
    EXPECT_EQ(saved.RecVal2, 0.05432f);
    EXPECT_EQ(saved.UserValArr[2], 12.3456789f);
    EXPECT_EQ(saved.UserValArr[4], 0.0123456f);
}

// An overflow set up on the page, then a length change: the file holds the form factor
// and width the user gave, not the old B and 0.
TEST_F(UnitsRoundTrip, AnOverflowSavedAfterALengthChangeKeepsItsFormFactorAndWidth)
{
    connectLogger(pressureLogger);
    if (HasFatalFailure())
        return;
    TProgramming_Pages& p = windows->programming->pages();
    for (auto [box, index] : {std::pair{p.conversion_combo, 3}, std::pair{p.formfactor_combo, 2}}) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    p.form_widt_ed->selectAll();
    QTest::keyClicks(p.form_widt_ed, QStringLiteral("0.4"));
    changeUnits({{"Length_combo", "cm"}}, false);
    EXPECT_EQ(p.form_widt_ed->text(), QStringLiteral("40.0"));
    const QString path = cfg->base + QStringLiteral("/overflow.xml");
    driving->pushPath(path);
    w->findChild<QAction*>(QStringLiteral("SaveConfiguration1"))->trigger();
    T_Device_Configuration saved;
    wz5::read_config_file(path, saved, 998.2);
    EXPECT_EQ(saved.UserValArr[2], 0.87f);
    EXPECT_EQ(saved.UserValArr[3], 0.4f);
}

} // namespace

namespace {

// What the user types survives every unit change, wherever it was typed and however
// the change came: each row types into the edits as a user does (key clicks), changes
// units at one moment, writes, and checks the bytes the logger received against
// IEEE-754 singles worked out by hand, the confirmation's rows and the read-back.
enum class Where { Page, Step7, Step10, Step11 };
enum class When { BeforeTyping, WhileFocused, AfterLeaving, NextStepThenBack };
enum class Via { Settings, ViewerInitEscape };

struct Typed {
    const char* edit;
    const char* text;
};
struct Row {
    const char* name;
    const Held* held;
    Where where;
    std::vector<Choice> first;       // Settings → Units before anything else (none when empty)
    std::vector<Typed> prepare;      // typed before the change in every timing (a density)
    std::vector<const char*> choose; // combos chosen as a user does: "name=index"
    std::vector<Typed> typed;
    std::vector<Choice> units;
    Via via;
    When when;
    std::map<int, Bytes4> bytes;                    // what the logger must receive
    std::vector<std::pair<const char*, const char*>> confirmed; // confirmation rows: title, the value sent
    std::map<QString, QString> readBack;            // the edits after the write
};

const Bytes4 f0_87{0x3F, 0x5E, 0xB8, 0x52}, f0_4{0x3E, 0xCC, 0xCC, 0xCD}, f0_2{0x3E, 0x4C, 0xCC, 0xCD},
    f0_9{0x3F, 0x66, 0x66, 0x66}, f0_5{0x3F, 0x00, 0x00, 0x00}, f12_3456789{0x41, 0x45, 0x87, 0xE7},
    f0_12345{0x3D, 0xFC, 0xD3, 0x5B}, f0_05432{0x3D, 0x5E, 0x7E, 0xA6}, f20_5{0x41, 0xA4, 0x00, 0x00},
    f2_5{0x40, 0x20, 0x00, 0x00}, f0_05{0x3D, 0x4C, 0xCC, 0xCD},
    f0_3{0x3E, 0x99, 0x99, 0x9A}, f0_0123456{0x3C, 0x4A, 0x45, 0x33}, f0_0{0, 0, 0, 0},
    f1020{0x44, 0x7F, 0x00, 0x00},
    // 5 mWs at 1020 kg/m³ and g 9.80665: 5 · 9.80665 · 1020 / 100000 bar = 0.50013915 bar
    f5mWs1020{0x3F, 0x00, 0x09, 0x1F},
    f1_5{0x3F, 0xC0, 0x00, 0x00}, // 1500 uS/cm = 1.5 mS/cm
    f7_5PSI{0x3F, 0x04, 0x61, 0x0D}, // 7.5 / 14.5038 bar = 0.51710586 bar
    f20{0x41, 0xA0, 0x00, 0x00},  // 68 °F = 293.15 K = 20 °C
    f12ft{0x40, 0x6A, 0x16, 0x1E}; // 12 / 3.28084 m = 3.6575999 m

const std::vector<Choice> mbarCm{{"pressure_combo", "mbar"}, {"Length_combo", "cm"}};

const std::vector<Row> kRows = {
    {"viewer Init and Escape after mbar/cm: the stored values go out",
     &pressureLogger, Where::Page, mbarCm, {}, {}, {}, {}, Via::ViewerInitEscape, When::BeforeTyping,
     {{trigger1, f0_12345}, {trigger2, f0_05432}, {102, f12_3456789}, {104, f0_0123456}},
     {{"Value 1", "123.45"}, {"Installation Length (B)", "1234.5679"}},
     {{"valu1_ed", "123.5"}, {"unit_val_1", "mbar"}, {"length_B_ed", "1234.6"}, {"unit_length_B", "cm"}}},
    {"viewer Init and Escape after typing in mbar",
     &pressureLogger, Where::Page, mbarCm, {}, {}, {{"valu1_ed", "200"}}, {}, Via::ViewerInitEscape,
     When::AfterLeaving, {{trigger1, f0_2}}, {{"Value 1", "200"}}, {{"valu1_ed", "200.0"}}},
    {"overflow chosen, class II, width and value 3 typed, then mbar/cm",
     &pressureLogger, Where::Page, {}, {}, {"conversion_combo=3", "formfactor_combo=2"},
     {{"form_widt_ed", "0.4"}, {"valu3_ed", "0.2"}}, mbarCm, Via::Settings, When::AfterLeaving,
     {{101, {0, 0, 2, 1}}, {102, f0_87}, {103, f0_4}, {106, f0_2}},
     {{"Form Factor", "0.87"}, {"Form Width (b)", "40.0"}},
     {{"form_factor_ed", "0.9"}, {"form_widt_ed", "40.0"}, {"valu3_ed", "200.0"}}},
    {"overflow form factor and width typed, cm while the edit has focus",
     &overflowLogger, Where::Page, {}, {}, {}, {{"form_factor_ed", "0.9"}, {"form_widt_ed", "0.5"}},
     {{"Length_combo", "cm"}}, Via::Settings, When::WhileFocused, {{102, f0_9}, {103, f0_5}},
     {{"Form Factor", "0.9"}, {"Form Width (b)", "50.0"}}, {{"form_factor_ed", "0.9"}, {"form_widt_ed", "50.0"}}},
    {"cm first, then 0.9 typed over the stored 0.85",
     &overflowLogger, Where::Page, {{"Length_combo", "cm"}}, {}, {}, {{"form_factor_ed", "0.9"}}, {}, Via::Settings,
     When::AfterLeaving, {{102, f0_9}, {103, f0_4}}, {{"Form Factor", "0.9"}}, {{"form_factor_ed", "0.9"}}},
    // The logger's event type 3 leaves value 2 closed: the logger's 0 goes out again.
    {"wizard step 7: T typed, then mbar",
     &temperatureLogger, Where::Step7, {}, {}, {}, {{"WIZ_valu1_ed", "20.5"}},
     {{"pressure_combo", "mbar"}}, Via::Settings, When::AfterLeaving, {{trigger1, f20_5}, {trigger2, f0_0}},
     {{"Value 1", "20.5"}}, {{"valu1_ed", "20.5"}, {"WIZ_valu1_ed", "20.5"}}},
    {"wizard step 7: 0.3 bar typed, then pressure decimals 4 while the edit has focus",
     &pressureLogger, Where::Step7, {}, {}, {}, {{"WIZ_valu1_ed", "0.3"}}, {{"deciamls_pressure", "4"}},
     Via::Settings, When::WhileFocused, {{trigger1, f0_3}, {trigger2, f0_05432}}, {{"Value 1", "0.3000"}},
     {{"valu1_ed", "0.3000"}}},
    {"wizard step 7: typed, Next, mbar, Back",
     &pressureLogger, Where::Step7, {}, {}, {}, {{"WIZ_valu1_ed", "0.3"}}, {{"pressure_combo", "mbar"}},
     Via::Settings, When::NextStepThenBack, {{trigger1, f0_3}}, {{"Value 1", "300.0"}},
     {{"WIZ_valu1_ed", "300.0"}}},
    {"wizard step 10: B and offset typed, then cm",
     &pressureLogger, Where::Step10, {}, {}, {}, {{"WIZ_length_B_ed", "2.5"}, {"WIZ_offset_ed", "0.05"}},
     {{"Length_combo", "cm"}}, Via::Settings, When::AfterLeaving, {{102, f2_5}, {104, f0_05}},
     {{"Installation Length (B)", "250.0"}}, {{"length_B_ed", "250.0"}, {"WIZ_offset_ed", "5.0"}}},
    {"wizard step 11: form factor and width typed, then cm",
     &overflowLogger, Where::Step11, {}, {}, {}, {{"wiz_form_factor_ed", "0.9"}, {"wiz_form_widt_ed", "0.5"}},
     {{"Length_combo", "cm"}}, Via::Settings, When::AfterLeaving, {{102, f0_9}, {103, f0_5}},
     {{"Form Factor", "0.9"}, {"Form Width (b)", "50.0"}}, {{"wiz_form_widt_ed", "50.0"}}},
    {"mWs chosen after the density 1020 was typed, then 5 mWs typed",
     &pressureLogger, Where::Page, {}, {{"density_ed", "1020"}}, {}, {{"valu1_ed", "5"}},
     {{"pressure_combo", "mWs"}}, Via::Settings, When::BeforeTyping, {{trigger1, f5mWs1020}, {105, f1020}},
     {{"Value 1", "5"}}, {{"valu1_ed", "5.000"}}},
    // Conductivity, PSI, °F, K and foot typed; the remaining timings; the viewer's
    // "Init" then Escape before typing in each quantity.
    {"uS/cm first, viewer Init and Escape, 1500 typed",
     &conductivityLogger, Where::Page, {{"conductivity_combo", "uS/cm"}}, {}, {}, {{"valu1_ed", "1500"}}, {},
     Via::ViewerInitEscape, When::BeforeTyping, {{trigger1, f1_5}, {trigger2, f0_5}}, {{"Value 1", "1500"}},
     {{"valu1_ed", "1500.00"}, {"unit_val_1", "uS/cm"}}},
    {"wizard step 7: 1.5 mS/cm typed, uS/cm while the edit has focus",
     &conductivityLogger, Where::Step7, {}, {}, {}, {{"WIZ_valu1_ed", "1.5"}}, {{"conductivity_combo", "uS/cm"}},
     Via::Settings, When::WhileFocused, {{trigger1, f1_5}, {trigger2, f0_5}}, {{"Value 1", "1500.00"}},
     {{"valu1_ed", "1500.00"}, {"WIZ_valu1_ed_unit", "uS/cm"}}},
    {"PSI first, 7.5 typed, then mbar",
     &pressureLogger, Where::Page, {{"pressure_combo", "PSI"}}, {}, {}, {{"valu1_ed", "7.5"}},
     {{"pressure_combo", "mbar"}}, Via::Settings, When::AfterLeaving, {{trigger1, f7_5PSI}, {trigger2, f0_05432}},
     {{"Value 1", "517.1059"}}, {{"valu1_ed", "517.1"}}},
    {"wizard step 7: °F first, 68 typed, K with two decimals while the edit has focus",
     &temperatureLogger, Where::Step7, {{"Temperature_combo", "°F"}}, {}, {}, {{"WIZ_valu1_ed", "68"}},
     {{"Temperature_combo", "K"}, {"decimals_temperature", "2"}}, Via::Settings, When::WhileFocused,
     {{trigger1, f20}}, {{"Value 1", "293.15"}}, {{"valu1_ed", "293.15"}}},
    {"wizard step 7: K first, viewer Init and Escape, 293.15 typed",
     &temperatureLogger, Where::Step7, {{"Temperature_combo", "K"}, {"decimals_temperature", "2"}}, {}, {},
     {{"WIZ_valu1_ed", "293.15"}}, {}, Via::ViewerInitEscape, When::BeforeTyping, {{trigger1, f20}},
     {{"Value 1", "293.15"}}, {{"valu1_ed", "293.15"}, {"WIZ_valu1_ed_unit", "K"}}},
    {"wizard step 7: 20 °C typed, Next, °F, Back",
     &temperatureLogger, Where::Step7, {}, {}, {}, {{"WIZ_valu1_ed", "20"}}, {{"Temperature_combo", "°F"}},
     Via::Settings, When::NextStepThenBack, {{trigger1, f20}}, {{"Value 1", "68.0"}}, {{"WIZ_valu1_ed", "68.0"}}},
    // 12 ft is 3.6575999 m, sent as typed; in inch that single is 3.6575999 × 39.3701 = 144.000075,
    // the fewest decimals that name it (144.00, shown, would be 3.6575980 m).
    {"wizard step 10: foot first, 12 typed, inch while the edit has focus",
     &pressureLogger, Where::Step10, {{"Length_combo", "foot"}}, {}, {}, {{"WIZ_length_B_ed", "12"}},
     {{"Length_combo", "inch"}}, Via::Settings, When::WhileFocused, {{102, f12ft}},
     {{"Installation Length (B)", "144.000075"}}, {{"WIZ_length_B_ed", "144.00"}}},
    {"wizard step 11: form factor and width typed, on to step 12, cm, Back",
     &overflowLogger, Where::Step11, {}, {}, {}, {{"wiz_form_factor_ed", "0.9"}, {"wiz_form_widt_ed", "0.5"}},
     {{"Length_combo", "cm"}}, Via::Settings, When::NextStepThenBack, {{102, f0_9}, {103, f0_5}},
     {{"Form Factor", "0.9"}, {"Form Width (b)", "50.0"}}, {{"wiz_form_widt_ed", "50.0"}}},
    {"mWs with four decimals first, density 1020, viewer Init and Escape, 5 mWs typed",
     &pressureLogger, Where::Page, {{"pressure_combo", "mWs"}, {"deciamls_pressure", "4"}}, {{"density_ed", "1020"}},
     {}, {{"valu1_ed", "5"}}, {}, Via::ViewerInitEscape, When::BeforeTyping, {{trigger1, f5mWs1020}, {105, f1020}},
     {{"Value 1", "5"}}, {{"valu1_ed", "5.0000"}, {"unit_val_1", "mWs"}}},
};

class TypedValuesRoundTrip : public UnitsRoundTrip {
protected:
    template <class W> W* find(const char* name)
    {
        W* e = w->findChild<W*>(QLatin1String(name));
        EXPECT_NE(e, nullptr) << name;
        return e;
    }
    // As a user types into an edit: it takes the focus, its text is selected and replaced key by key.
    void type(const Typed& t)
    {
        auto* e = find<QLineEdit>(t.edit);
        if (!e)
            return;
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, QString::fromUtf8(t.text));
    }
    void leave(const Typed& t)
    {
        if (auto* e = find<QLineEdit>(t.edit)) {
            emit e->editingFinished();
            e->clearFocus();
        }
    }
    void choose(const char* spec)
    {
        const QString s = QString::fromLatin1(spec);
        auto* box = find<QComboBox>(s.section(QLatin1Char('='), 0, 0).toLatin1().constData());
        const int i = s.section(QLatin1Char('='), 1).toInt();
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
    // Viewer → Physical Units → g typed → OK.
    void viewerGravity(const char* g)
    {
        Tnew_viewer_form viewer;
        driving->actors.push_back([g](QDialog& d) {
            auto* e = ctl<QLineEdit>(d, "gravity_ed");
            e->selectAll();
            QTest::keyClicks(e, QString::fromLatin1(g));
            click(d, "ok_btn");
        });
        auto* action = viewer.findChild<QAction*>(QStringLiteral("unit_action"));
        ASSERT_NE(action, nullptr);
        action->trigger();
        ASSERT_TRUE(driving->actors.empty()) << "the viewer's units dialog was not shown";
    }
    // Viewer → Physical Units → Init → Escape.
    void viewerInitEscape()
    {
        Tnew_viewer_form viewer;
        driving->actors.push_back([](QDialog& d) {
            click(d, "init_btn");
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        auto* action = viewer.findChild<QAction*>(QStringLiteral("unit_action"));
        ASSERT_NE(action, nullptr);
        action->trigger();
        ASSERT_TRUE(driving->actors.empty()) << "the viewer's units dialog was not shown";
    }
    void change(const Row& r)
    {
        if (r.via == Via::Settings)
            changeUnits(r.units, false);
        else
            viewerInitEscape();
    }
};

// In mWs a trigger is a height of water: 5 typed at step 7 stays 5 when the density is typed at step 10,
// and the logger gets 5 mWs at that density; a value the user did not type follows the factor.
TEST_F(TypedValuesRoundTrip, APressureTypedInMwsKeepsItsNumberWhenTheDensityChanges)
{
    connectLogger(pressureLogger);
    ASSERT_FALSE(HasFatalFailure());
    changeUnits({{"pressure_combo", "mWs"}}, false);
    windows->wizard->set_step(7);
    const Typed value1{"WIZ_valu1_ed", "5"};
    type(value1);
    leave(value1);
    windows->wizard->set_step(10);
    const Typed density{"WIZ_density_ed", "1020"};
    type(density);
    leave(density);
    EXPECT_EQ(shown(QStringLiteral("WIZ_valu1_ed")), QStringLiteral("5"));
    EXPECT_EQ(shown(QStringLiteral("valu1_ed")), QStringLiteral("5"));
    const std::map<int, Bytes4> got = write();
    ASSERT_TRUE(got.count(trigger1));
    EXPECT_EQ(hexBytes(got.at(trigger1)), hexBytes(f5mWs1020));
    EXPECT_EQ(hexBytes(got.at(trigger2)), hexBytes(f0_05432));
}

// A height of water typed in mWs belongs to the set-up it was typed into: a wizard write cancelled
// and a configuration file loaded bring back their own trigger and density, and the 5 typed
// there is not worked again at the density they bring.
TEST_F(TypedValuesRoundTrip, ASetUpShownAgainDropsAPressureTypedInMws)
{
    connectLogger(pressureLogger);
    ASSERT_FALSE(HasFatalFailure());
    const QString path = cfg->base + QStringLiteral("/logger_as_read.xml");
    driving->pushPath(path);
    w->findChild<QAction*>(QStringLiteral("SaveConfiguration1"))->trigger();
    changeUnits({{"pressure_combo", "mWs"}}, false);
    const std::pair<const char*, std::function<void()>> roads[] = {
        {"wizard write cancelled",
         [&] {
             windows->wizard->set_step(7);
             for (const Typed t : {Typed{"WIZ_valu1_ed", "5"}}) {
                 type(t);
                 leave(t);
             }
             windows->wizard->set_step(10);
             for (const Typed t : {Typed{"WIZ_density_ed", "1020"}}) {
                 type(t);
                 leave(t);
             }
             driving->pushResult(platform::mrCancel);
             find<QPushButton>("wiz_write_btn10")->click();
         }},
        {"configuration file loaded", [&] {
             for (const Typed t : {Typed{"valu1_ed", "5"}, Typed{"density_ed", "1020"}}) {
                 type(t);
                 leave(t);
             }
             driving->pushPath(path);
             w->findChild<QAction*>(QStringLiteral("LoadConfiguration1"))->trigger();
         }}};
    for (const auto& [name, road] : roads) {
        SCOPED_TRACE(name);
        road();
        const std::map<int, Bytes4> got = write();
        EXPECT_EQ(hexBytes(got.at(trigger1)), hexBytes(single(0.12345f)));
        EXPECT_EQ(hexBytes(got.at(105)), hexBytes(single(1000.0f)));
    }
}

TEST_F(TypedValuesRoundTrip, WhatTheUserTypedIsWhatTheLoggerGets)
{
    const QString only = qEnvironmentVariable("QUARLO_CASE");
    for (const Row& r : kRows) {
        if (!only.isEmpty() && !QString::fromLatin1(r.name).contains(only))
            continue;
        SCOPED_TRACE(r.name);
        connectLogger(*r.held);
        if (HasFatalFailure())
            return;
        if (!r.first.empty())
            changeUnits(r.first, false);
        static const std::map<Where, int> steps{{Where::Step7, 7}, {Where::Step10, 10}, {Where::Step11, 11}};
        if (r.where != Where::Page)
            windows->wizard->set_step(steps.at(r.where));
        for (const Typed& t : r.prepare) {
            type(t);
            leave(t);
        }
        for (const char* c : r.choose)
            choose(c);
        if (r.when == When::BeforeTyping)
            change(r);
        for (const Typed& t : r.typed) {
            type(t);
            if (r.when != When::WhileFocused)
                leave(t);
        }
        if (r.when == When::WhileFocused || r.when == When::AfterLeaving)
            change(r);
        if (r.when == When::NextStepThenBack) {
            const int step = steps.at(r.where);
            if (step == 11) {
                // Without event logging asked yet, the overflow's write goes on to its timing step.
                find<QCheckBox>("wiz_enable_and_cfg_event_check")->setChecked(false);
                click(*w, "wiz_write_btn11");
            } else {
                click(*w, QStringLiteral("wiz_next_btn%1").arg(step).toLatin1().constData());
            }
            ASSERT_EQ(windows->wizard->pgm_step(), step + 1);
            change(r);
            click(*w, QStringLiteral("wiz_back_btn%1").arg(step + 1).toLatin1().constData());
            ASSERT_EQ(windows->wizard->pgm_step(), step);
        }

        const std::map<int, Bytes4> got = write();
        for (const auto& [n, b] : r.bytes) {
            ASSERT_TRUE(got.count(n)) << "coefficient " << n << " not written";
            EXPECT_EQ(hexBytes(got.at(n)), hexBytes(b)) << "coefficient " << n;
        }
        for (const auto& [title, value] : r.confirmed)
            EXPECT_TRUE(hasRow(QLatin1String(title), QLatin1String(value))) << title << " | " << value;
        // The pages show the logger's values again once the write's end has reached them.
        for (const auto& [name, text] : r.readBack) {
            waitUntil([&] { return shown(name) == text; });
            EXPECT_EQ(shown(name), text) << name.toStdString();
        }
        close();
        sim.reset();
        resetUnits();
    }
}

} // namespace

namespace {

// Each trigger value converts by what it is: a reading of its channel's quantity (with
// the unit's offset for a temperature), a rise of one for "Save if delta CH > Value 1"
// (scale only), a bare count on a channel without unit. Every row shows the logger's
// values, types new ones as a user does on the event page or at wizard step 7, writes,
// and compares the bytes with IEEE-754 singles worked out by hand, the confirmation's
// rows (title, value, unit) and the values read back.
struct KindRow {
    const char* name;
    Held held;
    Where where; // Page or Step7
    std::vector<Choice> units;
    const char* shown1;  // value 1 as shown before typing, in the unit chosen
    const char* unit;    // its unit label ("" for a count)
    const char* typed1;
    const char* typed2;  // nullptr: value 2 is not asked by the event type
    Bytes4 bytes1, bytes2;
    const char* after1;  // value 1 read back (nullptr: not checked)
};

// Bytes of the singles used below, most significant first.
const Bytes4 b0_5{0x3F, 0x00, 0x00, 0x00}, b0_25{0x3E, 0x80, 0x00, 0x00}, b0_75{0x3F, 0x40, 0x00, 0x00},
    b0_3{0x3E, 0x99, 0x99, 0x9A}, b0_1{0x3D, 0xCC, 0xCC, 0xCD}, b0_2{0x3E, 0x4C, 0xCC, 0xCD},
    b1{0x3F, 0x80, 0x00, 0x00}, b2{0x40, 0x00, 0x00, 0x00}, b3{0x40, 0x40, 0x00, 0x00},
    b4{0x40, 0x80, 0x00, 0x00}, b5{0x40, 0xA0, 0x00, 0x00}, b10{0x41, 0x20, 0x00, 0x00},
    b20{0x41, 0xA0, 0x00, 0x00}, b20_25{0x41, 0xA2, 0x00, 0x00}, b1_5{0x3F, 0xC0, 0x00, 0x00};

// Record mode 4: "On @ Value1 / Off @ Value2"; 8: "Save if delta CH > Value 1".
// Channel bits: 1 P1-P2, 2 P1, 8 T, 0x40 the rain counter CH6; 0x80 channel 10 on group 10.
Held loggerOn(std::uint16_t available, std::uint8_t modus, std::uint8_t bit, Bytes4 v1, Bytes4 v2, int group = 5)
{
    return {group, available, modus, bit, {{trigger1, v1}, {trigger2, v2}}};
}

const std::vector<KindRow> kKindRows = {
    {"P1 level in mbar on the page", loggerOn(0x0007, 4, 2, b0_5, b0_25), Where::Page, {{"pressure_combo", "mbar"}},
     "500.0", "mbar", "750", "300", b0_75, b0_3, "750.0"},
    {"P1-P2 rise in PSI at step 7", loggerOn(0x0007, 8, 1, b0_5, b0_25), Where::Step7, {{"pressure_combo", "PSI"}},
     "7.252", "PSI", "1.45038", nullptr, b0_1, b0_25, "1.450"},
    {"T rise in K on the page", loggerOn(0x000F, 8, 8, b0_5, b0_25), Where::Page, {{"Temperature_combo", "K"}},
     "0.5", "K", "0.5", nullptr, b0_5, b0_25, "0.5"},
    {"T rise in °F at step 7", loggerOn(0x000F, 8, 8, b0_5, b0_25), Where::Step7, {{"Temperature_combo", "°F"}},
     "0.9", "°F", "1.8", nullptr, b1, b0_25, "1.8"},
    {"T rise in °C on the page", loggerOn(0x000F, 8, 8, b0_5, b0_25), Where::Page, {}, "0.5", "°C", "2", nullptr,
     b2, b0_25, "2.0"},
    {"T level in °F on the page", loggerOn(0x000F, 4, 8, b20, b10), Where::Page, {{"Temperature_combo", "°F"}},
     "68.0", "°F", "50", "68", b10, b20, "50.0"},
    {"T level in K at step 7", loggerOn(0x000F, 4, 8, b20_25, b10), Where::Step7, {{"Temperature_combo", "K"}},
     "293.4", "K", "283.15", "293.15", b10, b20, nullptr},
    {"conductivity level in uS/cm at step 7", loggerOn(0x0407, 4, 0x80, b1_5, b0_5, 10), Where::Step7,
     {{"conductivity_combo", "uS/cm"}}, "1500.00", "uS/cm", "1000", "200", b1, b0_2, "1000.00"},
    {"conductivity rise in uS/cm on the page", loggerOn(0x0407, 8, 0x80, b0_2, b0_5, 10), Where::Page,
     {{"conductivity_combo", "uS/cm"}}, "200.00", "uS/cm", "100", nullptr, b0_1, b0_5, "100.00"},
    {"rain counts on the page", loggerOn(0x0047, 4, 0x40, b3, b1), Where::Page, {}, "3", "", "5", "2", b5, b2, "5"},
    {"rain counts at step 7 with mbar chosen", loggerOn(0x0047, 4, 0x40, b3, b1), Where::Step7,
     {{"pressure_combo", "mbar"}}, "3", "", "5", "2", b5, b2, "5"},
    {"rain count rise on the page", loggerOn(0x0047, 8, 0x40, b3, b1), Where::Page, {}, "3", "", "4", nullptr, b4,
     b1, "4"},
};

class ValueKindsRoundTrip : public TypedValuesRoundTrip {
protected:
    using TypedValuesRoundTrip::hasRow;
    bool hasRow(const QString& title, const QString& value, const QString& unit)
    {
        for (const T_Zeile& z : windows->programming->pages().confirm_form().zeilen())
            if (z._title == title && z._value == value && z._unit == unit)
                return true;
        return false;
    }
};

TEST_F(ValueKindsRoundTrip, EachTriggerValueConvertsByWhatItIs)
{
    const QString only = qEnvironmentVariable("QUARLO_CASE");
    for (const KindRow& r : kKindRows) {
        if (!only.isEmpty() && !QString::fromUtf8(r.name).contains(only))
            continue;
        SCOPED_TRACE(r.name);
        connectLogger(r.held);
        if (HasFatalFailure())
            return;
        if (!r.units.empty())
            changeUnits(r.units, false);
        const bool page = r.where == Where::Page;
        if (!page)
            windows->wizard->set_step(7);
        const char* e1 = page ? "valu1_ed" : "WIZ_valu1_ed";
        const char* e2 = page ? "valu2_ed" : "WIZ_valu2_ed";
        EXPECT_EQ(shown(QLatin1String(e1)), QString::fromUtf8(r.shown1));
        EXPECT_EQ(shown(page ? QStringLiteral("unit_val_1") : QStringLiteral("WIZ_valu1_ed_unit")),
                  QString::fromUtf8(r.unit));
        for (const Typed& t : {Typed{e1, r.typed1}, Typed{e2, r.typed2}})
            if (t.text) {
                type(t);
                leave(t);
            }

        const std::map<int, Bytes4> got = write();
        ASSERT_TRUE(got.count(trigger1) && got.count(trigger2)) << "the trigger values were not written";
        EXPECT_EQ(hexBytes(got.at(trigger1)), hexBytes(r.bytes1));
        EXPECT_EQ(hexBytes(got.at(trigger2)), hexBytes(r.bytes2));
        EXPECT_TRUE(hasRow(QStringLiteral("Value 1"), QString::fromUtf8(r.typed1), QString::fromUtf8(r.unit)))
            << "Value 1 | " << r.typed1 << " | " << r.unit;
        if (r.typed2)
            EXPECT_TRUE(hasRow(QStringLiteral("Value 2"), QString::fromUtf8(r.typed2), QString::fromUtf8(r.unit)))
                << "Value 2 | " << r.typed2 << " | " << r.unit;
        if (r.after1) {
            // The page shows the logger's values again once the write's end has reached it.
            const QString after = QString::fromUtf8(r.after1);
            waitUntil([&] { return shown(QStringLiteral("valu1_ed")) == after; });
            EXPECT_EQ(shown(QStringLiteral("valu1_ed")), after);
        }
        close();
        sim.reset();
        resetUnits();
    }
}

} // namespace

namespace {

// Event type 1 on P1 at 0.5 / 0.25 bar; depth to water (F), B 12.3456789 m, density 1020.
const Held densityLogger{5, 0x0007, 4, 2,
                         {{trigger1, b0_5}, {trigger2, b0_25}, {100, waterMark}, {101, {0, 1, 0, 32}},
                          {102, f12_3456789}, {103, f0_0}, {104, f0_0}, {105, f1020}}};

class WindowsRoundTrip : public ValueKindsRoundTrip {
public:
    // The rows' openers work the window as the test does.
    using MainWindowTest::w;
    using MainWindowTest::windows;
    using UnitsRoundTrip::driving;
    QAction* action(const char* name)
    {
        auto* a = w->findChild<QAction*>(QLatin1String(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    // The pressure-zero window opened while P1 reads `bar`.
    QWidget* openZeroWindow(float bar)
    {
        sim->withLogger([bar](quarlo_sim::SimLogger& s) {
            s.state().channels[1] = {bar, 0};
            return 0;
        });
        action("DeviceCalibration1")->trigger();
        auto* calib = w->findChild<QWidget*>(QStringLiteral("calib_form"));
        EXPECT_TRUE(calib && calib->isVisible());
        return calib;
    }
    // The density logger connected, pressure in mWs, and its zero window opened while P1 reads 1.25 bar.
    QWidget* zeroWindowInMws()
    {
        connectLogger(densityLogger);
        if (HasFatalFailure())
            return nullptr;
        changeUnits({{"pressure_combo", "mWs"}}, false);
        return openZeroWindow(1.25f);
    }
    // The calibration commands the logger received.
    std::vector<std::pair<std::uint8_t, float>> calibrations()
    {
        std::vector<std::pair<std::uint8_t, float>> commands;
        sim->withLogger([&](quarlo_sim::SimLogger& s) {
            commands = s.state().calibrations;
            return 0;
        });
        return commands;
    }
};

// Every window the programming pages and the menus open beside them, opened and closed
// untouched: the write that follows sends what the logger holds.
TEST_F(WindowsRoundTrip, AWindowOpenedAndClosedUntouchedChangesNothingWritten)
{
    const std::vector<std::pair<const char*, std::function<void(WindowsRoundTrip&)>>> windowsToOpen = {
        {"event explanation",
         [](WindowsRoundTrip& t) {
             t.driving->actors.push_back([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
             t.w->dev_page_control->setCurrentWidget(t.windows->programming->pages().event_log_tab);
             click(*t.w, "explain_event_btn");
             ASSERT_TRUE(t.driving->actors.empty()) << "the explanation was not shown";
         }},
        {"units dialog left with Escape",
         [](WindowsRoundTrip& t) {
             t.driving->actors.push_back([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
             t.action("Units2")->trigger();
         }},
        {"water-level graph",
         [](WindowsRoundTrip& t) {
             click(*t.w, "waterlevel_graf_btn");
             ASSERT_NE(t.w->waterlevel_graf_Form, nullptr);
             t.w->waterlevel_graf_Form->close();
         }},
        {"device calibration",
         [](WindowsRoundTrip& t) {
             t.action("DeviceCalibration1")->trigger();
             auto* calib = t.w->findChild<QWidget*>(QStringLiteral("calib_form"));
             ASSERT_NE(calib, nullptr);
             ASSERT_TRUE(calib->isVisible());
             click(*calib, "close_btn");
         }},
    };
    const QString only = qEnvironmentVariable("QUARLO_CASE");
    for (const auto& [name, open] : windowsToOpen) {
        if (!only.isEmpty() && !QString::fromLatin1(name).contains(only))
            continue;
        SCOPED_TRACE(name);
        connectLogger(densityLogger);
        if (HasFatalFailure())
            return;
        open(*this);
        const std::map<int, Bytes4> got = write();
        for (const auto& [n, b] : densityLogger.coefficients) {
            ASSERT_TRUE(got.count(n)) << "coefficient " << n << " not written";
            EXPECT_EQ(hexBytes(got.at(n)), hexBytes(b)) << "coefficient " << n;
        }
        EXPECT_TRUE(hasRow(QStringLiteral("Density"), QStringLiteral("1020.000")));
        close();
        sim.reset();
        resetUnits();
    }
}

// A density typed in the explanation is the one density the window hands back.
TEST_F(WindowsRoundTrip, ADensityTypedInTheExplanationIsWritten)
{
    connectLogger(densityLogger);
    if (HasFatalFailure())
        return;
    driving->actors.push_back([](QDialog& d) {
        auto* e = ctl<QLineEdit>(d, "density_ed");
        EXPECT_EQ(e->text(), QStringLiteral("1020") + FormatSettings().DecimalSeparator + QStringLiteral("000"))
            << "the window starts from the logger's density";
        e->selectAll();
        QTest::keyClicks(e, QStringLiteral("1000"));
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    w->dev_page_control->setCurrentWidget(windows->programming->pages().event_log_tab);
    click(*w, "explain_event_btn");
    const std::map<int, Bytes4> got = write();
    ASSERT_TRUE(got.count(105));
    EXPECT_EQ(hexBytes(got.at(105)), hexBytes(Bytes4{0x44, 0x7A, 0x00, 0x00})); // 1000
}

// 2500 kg/m³ typed in the explanation is a density the configuration cannot keep: "Store Value"
// refuses it and the configured density stays; the window, closed, hands it back and the pages
// refuse it too, naming it; the write sends the logger's 1020 (44 7F 00 00).
TEST_F(WindowsRoundTrip, ADensityTheConfigurationCannotKeepIsRefusedByTheExplanation)
{
    connectLogger(densityLogger);
    if (HasFatalFailure())
        return;
    const double configured = TIniHandler::getInstance().density();
    driving->requests.clear();
    driving->actors.push_back([configured](QDialog& d) {
        auto* e = ctl<QLineEdit>(d, "density_ed");
        e->selectAll();
        QTest::keyClicks(e, QStringLiteral("2500"));
        click(d, "store_dens");
        EXPECT_DOUBLE_EQ(TIniHandler::getInstance().density(), configured) << "stored";
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    w->dev_page_control->setCurrentWidget(windows->programming->pages().event_log_tab);
    click(*w, "explain_event_btn");
    ASSERT_TRUE(driving->actors.empty()) << "the explanation was not shown";
    int refusals = 0;
    for (const platform::PromptRequest& r : driving->requests)
        if (r.kind == platform::PromptRequest::Kind::Message && r.text.contains(QStringLiteral("\"2500\"")))
            ++refusals;
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(shown(QStringLiteral("density_ed")), QStringLiteral("1020.000"));
    const std::map<int, Bytes4> got = write();
    ASSERT_TRUE(got.count(105));
    EXPECT_EQ(hexBytes(got.at(105)), hexBytes(Bytes4{0x44, 0x7F, 0x00, 0x00}));
}

// A density of "1.000" under a decimal comma ("1,000" under a point) in the explanation is 1 in one
// habit and 1000 in the other: leaving the window by Escape discards it without a word, so nothing
// reaches the pages or the logger from it and the logger keeps its 1020 (44 7F 00 00). Typed again
// as "1.012,5" before leaving, the logger gets 1012.5 (44 7D 20 00); emptied, it keeps its 1020.
TEST_F(WindowsRoundTrip, ADensityWithTwoReadingsInTheExplanationNeverReachesTheLogger)
{
    for (const QChar separator : {QChar(u','), QChar(u'.')}) {
        useSeparator(separator);
        const QString sep = separator;
        const QString other = separator == QChar(u',') ? QStringLiteral(".") : QStringLiteral(",");
        const struct {
            const char* name;
            std::optional<QString> retyped;
            Bytes4 written;
        } cases[] = {{"left as typed", std::nullopt, {0x44, 0x7F, 0x00, 0x00}},
                     {"typed again", "1" + other + "012" + sep + "5", {0x44, 0x7D, 0x20, 0x00}},
                     {"emptied", QString(), {0x44, 0x7F, 0x00, 0x00}}};
        for (const auto& c : cases) {
            SCOPED_TRACE(QString(sep + QStringLiteral(" ") + QLatin1String(c.name)).toStdString());
            connectLogger(densityLogger);
            if (HasFatalFailure())
                return;
            driving->requests.clear();
            driving->actors.push_back([&](QDialog& d) {
                auto* e = ctl<QLineEdit>(d, "density_ed");
                testenv::typeOver(e, "1" + other + "000");
                if (c.retyped) {
                    testenv::typeOver(e, *c.retyped);
                    if (c.retyped->isEmpty())
                        QTest::keyClick(e, Qt::Key_Backspace);
                }
                QTest::keyClick(&d, Qt::Key_Escape);
                EXPECT_FALSE(d.isVisible()) << "Escape left the window";
            });
            w->dev_page_control->setCurrentWidget(windows->programming->pages().event_log_tab);
            click(*w, "explain_event_btn");
            ASSERT_TRUE(driving->actors.empty()) << "the explanation was not shown";
            QStringList told;
            for (const platform::PromptRequest& r : driving->requests)
                if (r.kind == platform::PromptRequest::Kind::Message)
                    told << r.text;
            EXPECT_EQ(told, QStringList{});
            const std::map<int, Bytes4> got = write();
            ASSERT_TRUE(got.count(105));
            EXPECT_EQ(hexBytes(got.at(105)), hexBytes(c.written));
            close();
            sim.reset();
            resetUnits();
        }
    }
}

// A pressure typed with 40 digits is no float the logger keeps: "Adjust" refuses it by name and
// with the range, and no command reaches the logger (it would arrive as +infinity, 7F 80 00 00).
TEST_F(WindowsRoundTrip, APressureZeroTargetBeyondTheLoggersFloatIsRefused)
{
    connectLogger(densityLogger);
    if (HasFatalFailure())
        return;
    QWidget* calib = openZeroWindow(1.25f);
    ASSERT_NE(calib, nullptr);
    driving->requests.clear();
    const QString digits = QStringLiteral("1234567890123456789012345678901234567890");
    testenv::typeOver(ctl<QLineEdit>(*calib, "new_p1"), digits);
    click(*calib, "adjust_p1");
    EXPECT_TRUE(calibrations().empty());
    ASSERT_EQ(driving->requests.size(), 1);
    EXPECT_EQ(driving->requests[0].text, "Presssure P1, New Value: '" + digits + "' is no pressure from -3.4E38 to 3.4E38 bar");
    click(*calib, "close_btn");
}

// The pressure-zero window is not modal: a unit change while it is open shows its
// reading and its typed target in the new unit, and the command sends bar.
TEST_F(WindowsRoundTrip, ThePressureZeroWindowFollowsAUnitChangeWhileOpen)
{
    Held held = densityLogger;
    connectLogger(held);
    if (HasFatalFailure())
        return;
    QWidget* calib = openZeroWindow(1.25f);
    ASSERT_NE(calib, nullptr);
    EXPECT_EQ(ctl<QLineEdit>(*calib, "p1_curr")->text(), QStringLiteral("1.250"));
    EXPECT_EQ(ctl<QLabel>(*calib, "unit_1")->text(), QStringLiteral("bar"));
    auto* target = ctl<QLineEdit>(*calib, "new_p1");
    target->selectAll();
    QTest::keyClicks(target, QStringLiteral("1.2"));

    changeUnits({{"pressure_combo", "mbar"}}, false);
    EXPECT_EQ(ctl<QLineEdit>(*calib, "p1_curr")->text(), QStringLiteral("1250.0"));
    for (const char* unit : {"unit_1", "unit_2"})
        EXPECT_EQ(ctl<QLabel>(*calib, unit)->text(), QStringLiteral("mbar")) << unit;
    EXPECT_EQ(target->text(), QStringLiteral("1200.0"));

    target->selectAll();
    QTest::keyClicks(target, QStringLiteral("1000"));
    click(*calib, "adjust_p1");
    const auto commands = calibrations();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].first, 0); // adjust P1
    EXPECT_EQ(commands[0].second, 1.0f);
    click(*calib, "close_btn");
}

// A density typed on the page moves the mWs factor, and the open pressure-zero window
// follows it as it follows a unit change: 1.25 bar is 125000 / (9.80665 · 1020) = 12.497 mWs
// at the logger's density and 125000 / (9.80665 · 998.2) = 12.769 mWs at 998.2; the value
// shown, typed back as the target, adjusts P1 to 1.25 bar; with either decimal separator.
TEST_F(WindowsRoundTrip, ThePressureZeroWindowFollowsADensityTypedOnThePage)
{
    for (const QChar separator : {QChar(u'.'), QChar(u',')}) {
        SCOPED_TRACE(QString(separator).toStdString());
        useSeparator(separator);
        QWidget* calib = zeroWindowInMws();
        ASSERT_NE(calib, nullptr);
        const QString sep = separator;
        EXPECT_EQ(ctl<QLineEdit>(*calib, "p1_curr")->text(), QStringLiteral("12") + sep + QStringLiteral("497"));

        const QString density = QStringLiteral("998") + sep + QStringLiteral("2");
        const QByteArray typed = density.toUtf8();
        type({"density_ed", typed.constData()});
        leave({"density_ed", typed.constData()});
        const QString shown = QStringLiteral("12") + sep + QStringLiteral("769");
        EXPECT_EQ(ctl<QLineEdit>(*calib, "p1_curr")->text(), shown);

        auto* target = ctl<QLineEdit>(*calib, "new_p1");
        target->setFocus();
        target->selectAll();
        QTest::keyClicks(target, shown);
        click(*calib, "adjust_p1");
        const auto commands = calibrations();
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].first, 0); // adjust P1
        EXPECT_NEAR(commands[0].second, 1.25f, 5e-5f);
        click(*calib, "close_btn");
        close();
        sim.reset();
        resetUnits();
    }
}

// With the logger's density 1020 held, "1.000" typed as the page's density under a decimal comma
// ("1,000" under a point) has two readings and no value: the mWs factor stays 100000 / (9.80665 ·
// 1020) = 9.99722 in the program and in quarlo5.ini, P1 1.25 bar stays 12.497 mWs, a zero of
// 12.5 mWs adjusts P1 to 12.5 · 9.80665 · 1020 / 100000 = 1.2503479 bar (3F A0 0B 66), and 5 mWs
// typed as value 1 meanwhile is written as 0.50013915 bar (3F 00 09 1F) once the density is 1020 again.
TEST_F(WindowsRoundTrip, ADensityWithTwoReadingsOnThePageMovesNoZeroAndNoTrigger)
{
    for (const QChar separator : testenv::bothSeparators) {
        SCOPED_TRACE(QString(separator).toStdString());
        useSeparator(separator);
        const QString sep = separator;
        const QString other = separator == QChar(u',') ? QStringLiteral(".") : QStringLiteral(",");
        QWidget* calib = zeroWindowInMws();
        ASSERT_NE(calib, nullptr);
        auto* density = find<QLineEdit>("density_ed");
        testenv::typeOver(density, "1" + other + "000");
        EXPECT_EQ(ctl<QLineEdit>(*calib, "p1_curr")->text(), "12" + sep + "497");
        for (const auto& [name, unit] : TIniHandler::getInstance().unit_factors(TUnitKind::Pressure))
            if (name == QLatin1String("mWs"))
                EXPECT_NEAR(unit->_factor(), 9.99722, 1e-5) << "quarlo5.ini";

        testenv::typeOver(ctl<QLineEdit>(*calib, "new_p1"), "12" + sep + "5");
        click(*calib, "adjust_p1");
        const auto commands = calibrations();
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].second, std::bit_cast<float>(0x3FA00B66u)) << "3F A0 0B 66";
        click(*calib, "close_btn");

        testenv::typeOver(find<QLineEdit>("valu1_ed"), QStringLiteral("5"));
        testenv::typeOver(density, QStringLiteral("1020"));
        QTest::keyClick(density, Qt::Key_Return);
        const std::map<int, Bytes4> got = write();
        ASSERT_TRUE(got.count(trigger1));
        EXPECT_EQ(hexBytes(got.at(trigger1)), "3F 00 09 1F");
        close();
        sim.reset();
        resetUnits();
    }
}

// Online measurement in mWs with the table, the wizard chart and the live water-level graph
// open; a density typed on the page between two readings. Every mWs value shown afterwards is
// the reading at the new factor: P1 1.25 bar is 125000 / (9.80665 · 1020) = 12.497 mWs at the
// logger's density and 125000 / (9.80665 · 998.2) = 12.769 mWs at 998.2; the air pressure typed
// in the graph as 10 mWs at 1020 (1.0002783 bar) shows as 100027.83 / 9788.998 = 10.218 mWs
// (the density is kept as the logger keeps it, a single).
TEST_F(WindowsRoundTrip, TheOnlineWindowsFollowADensityTypedOnThePage)
{
    connectLogger(densityLogger);
    if (HasFatalFailure())
        return;
    changeUnits({{"pressure_combo", "mWs"}}, false);
    sim->withLogger([](quarlo_sim::SimLogger& s) {
        s.state().channels[0] = {0.75f, 0};
        s.state().channels[1] = {1.25f, 0};
        s.state().channels[2] = {0.5f, 0};
        return 0;
    });
    const QString sep = FormatSettings().DecimalSeparator;
    const auto mws = [&sep](const char* whole, const char* decimals) { return QLatin1String(whole) + sep + QLatin1String(decimals); };
    // The graph from the water-level page (which starts online measurement), the table from the wizard's online page.
    click(*w, "waterlevel_graf_btn");
    ASSERT_TRUE(w->online_mode);
    Twaterlevel_graf_Form& graph = *w->waterlevel_graf_Form;
    graph.ambiente_p_ed->setFocus();
    graph.ambiente_p_ed->selectAll();
    QTest::keyClicks(graph.ambiente_p_ed, QStringLiteral("10"));
    QTest::keyClick(graph.ambiente_p_ed, Qt::Key_Return);
    w->wizard_control->setCurrentWidget(w->online_tab);
    click(*w, "wiz_online_table_btn");
    ASSERT_TRUE(w->online_table_Form->isVisible());
    w->online_tick();

    const QByteArray typed = (QStringLiteral("998") + sep + QStringLiteral("2")).toUtf8();
    w->mainPageControl->setCurrentWidget(w->write_Tab);
    type({"density_ed", typed.constData()});
    leave({"density_ed", typed.constData()});
    w->wizard_control->setCurrentWidget(w->online_tab);
    w->online_tick();

    // The table: both readings' P1 at the new factor.
    const QStringList lines = w->online_table_Form->table_text().split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 4);
    const QStringList names = lines[3].split(QLatin1Char('\t'));
    const int p1 = int(names.indexOf(QStringLiteral("P1")));
    ASSERT_GE(p1, 0) << lines[3].toStdString();
    EXPECT_EQ(lines[2].split(QLatin1Char('\t')).value(p1), QStringLiteral("mWs"));
    const QStringList rows = lines.mid(4);
    ASSERT_EQ(rows.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    for (const QString& row : rows)
        EXPECT_EQ(row.split(QLatin1Char('\t')).value(p1), mws("12", "769")) << row.toStdString();
    // The wizard's chart: no point of P1 at the old factor beside the new ones.
    for (int i = 0; i < w->wiz_Chart->graphCount(); ++i) {
        QCPGraph* g = w->wiz_Chart->graph(i);
        if (g->property("channel").toInt() != 1)
            continue;
        ASSERT_GE(g->dataCount(), 1);
        for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it)
            EXPECT_NEAR(it->value, 12.769, 5e-4);
    }
    // The graph: its unit, its factor and the typed air pressure, the same pressure in the new unit.
    EXPECT_EQ(graph.pressure_unit->text(), QStringLiteral("mWs"));
    EXPECT_NEAR(graph._press_factor, 100000.0 / (9.80665 * 998.2), 1e-6);
    EXPECT_EQ(graph.ambiente_p_ed->text(), mws("10", "218"));
    w->online_btn->click();
}

// A density typed on the page with two readings ("1.000" under a decimal comma, "1,000" under a
// point) is no density, though "1.00" on its way was 1: the live graph's next reading shows no
// level and names the field, and "Accept" hands no offset computed with the prefix; in either habit.
TEST_F(WindowsRoundTrip, APageDensityWithTwoReadingsGivesTheLiveGraphNoLevel)
{
    for (const QChar separator : testenv::bothSeparators) {
        useSeparator(separator);
        const testenv::Habit habit(separator);
        SCOPED_TRACE(habit.sep.toStdString());
        connectLogger(densityLogger);
        if (HasFatalFailure())
            return;
        sim->withLogger([](quarlo_sim::SimLogger& s) {
            s.state().channels[0] = {0.75f, 0};
            s.state().channels[1] = {1.25f, 0};
            s.state().channels[2] = {0.5f, 0};
            return 0;
        });
        click(*w, "waterlevel_graf_btn");
        ASSERT_TRUE(w->online_mode);
        Twaterlevel_graf_Form& graph = *w->waterlevel_graf_Form;
        w->online_tick();
        ASSERT_NE(graph.value_lbl->text(), "no value");
        w->mainPageControl->setCurrentWidget(w->write_Tab);
        auto* density = find<QLineEdit>("density_ed");
        auto* offset = find<QLineEdit>("offset_ed");
        const QString offsetBefore = offset->text();
        const QString typed = "1" + habit.other + "000";
        testenv::retype(density, typed);
        w->online_tick();
        const QString refusal = "Density: '" + typed + "' has two readings: type " + habit.shape();
        EXPECT_EQ(graph.value_lbl->text(), "no value") << "never the level of the density 1";
        EXPECT_EQ(graph.refusal_lbl->text(), refusal);
        driving->requests.clear();
        testenv::typeOver(graph.ref_meas_ed, "3" + habit.sep + "0");
        graph.accept_btn->click();
        ASSERT_EQ(driving->requests.size(), 1);
        EXPECT_EQ(driving->requests[0].text, refusal);
        EXPECT_EQ(offset->text(), offsetBefore);
        testenv::retype(density, "998" + habit.sep + "2");
        w->online_tick();
        EXPECT_NE(graph.value_lbl->text(), "no value");
        EXPECT_TRUE(graph.refusal_lbl->text().isEmpty());
        w->online_btn->click();
        close();
        sim.reset();
    }
}

// The wizard's steps show the logger's values as the pages do, in the user's number style,
// and one digit changed with the keys is what the logger gets and shows again: P1 1.25 bar
// in mbar, B 1234.5 m and density 1500 kg/m³ (singles worked by hand, most significant byte
// first).
TEST_F(WindowsRoundTrip, TheWizardStepsShowStoredValuesThatReadBackAsThemselves)
{
    const Held held{5, 0x0007, 4, 2,
                    {{trigger1, single(1.25f)}, {trigger2, b0_25}, {100, waterMark}, {101, {0, 1, 0, 32}},
                     {102, single(1234.5f)}, {103, f0_0}, {104, f0_0}, {105, single(1500.0f)}}};
    struct Step {
        int step;
        const char* edit;
        const char* shown; // with "." where the user's separator stands
        int lefts;         // End, this many Left, Backspace, then `digit`
        char digit;
        const char* edited;
        int coefficient;
        Bytes4 single;
    };
    const Step steps[] = {
        {7, "WIZ_valu1_ed", "1250.0", 2, '7', "1257.0", trigger1, {0x3F, 0xA0, 0xE5, 0x60}},
        {10, "WIZ_length_B_ed", "1234.500", 4, '5', "1235.500", 102, {0x44, 0x9A, 0x70, 0x00}},
        {10, "WIZ_density_ed", "1500.000", 4, '5', "1505.000", 105, {0x44, 0xBC, 0x20, 0x00}},
    };
    for (const QChar sep : {QChar(u'.'), QChar(u',')}) {
        SCOPED_TRACE(QString(sep).toStdString());
        useSeparator(sep);
        const auto inStyle = [sep](const char* text) { return QString::fromLatin1(text).replace(u'.', sep); };
        connectLogger(held);
        if (HasFatalFailure())
            return;
        changeUnits({{"pressure_combo", "mbar"}}, false);
        for (const Step& s : steps) {
            windows->wizard->set_step(s.step);
            auto* e = find<QLineEdit>(s.edit);
            EXPECT_EQ(e->text(), inStyle(s.shown)) << s.edit;
            testenv::changeDigit(e, s.lefts, s.digit);
            EXPECT_EQ(e->text(), inStyle(s.edited)) << s.edit;
            emit e->editingFinished();
        }
        const std::map<int, Bytes4> got = write();
        for (const Step& s : steps) {
            ASSERT_TRUE(got.count(s.coefficient)) << s.edit;
            EXPECT_EQ(hexBytes(got.at(s.coefficient)), hexBytes(s.single)) << s.edit;
        }
        for (const Step& s : steps) {
            windows->wizard->set_step(s.step);
            const QString after = inStyle(s.edited);
            waitUntil([&] { return find<QLineEdit>(s.edit)->text() == after; });
            EXPECT_EQ(find<QLineEdit>(s.edit)->text(), after) << s.edit << " read back";
        }
        close();
        sim.reset();
        resetUnits();
    }
}

// A change of g alone moves the mWs factor: 5 mWs of water at 1020 kg/m³ under g 9.81
// is 5 · 9.81 · 1020 / 100000 bar = 0.50031 bar.
TEST_F(WindowsRoundTrip, AGravityChangeAloneMovesTheMwsFactor)
{
    connectLogger(densityLogger);
    if (HasFatalFailure())
        return;
    changeUnits({{"pressure_combo", "mWs"}}, false);
    driving->actors.push_back([](QDialog& d) {
        auto* g = ctl<QLineEdit>(d, "gravity_ed");
        g->selectAll();
        QTest::keyClicks(g, QStringLiteral("9") + FormatSettings().DecimalSeparator + QStringLiteral("81"));
        click(d, "ok_btn");
    });
    action("Units2")->trigger();
    ASSERT_TRUE(driving->actors.empty());
    type({"valu1_ed", "5"});
    leave({"valu1_ed", "5"});
    const std::map<int, Bytes4> got = write();
    ASSERT_TRUE(got.count(trigger1));
    EXPECT_EQ(hexBytes(got.at(trigger1)), hexBytes(Bytes4{0x3F, 0x00, 0x14, 0x51}));
}

// The wizard's overflow step shows the class the logger holds, and a write from the
// wizard keeps it: class I, 0.85, 0.4 m; only the width typed.
TEST_F(WindowsRoundTrip, TheWizardKeepsTheFormClassTheLoggerHolds)
{
    connectLogger(overflowLogger);
    if (HasFatalFailure())
        return;
    windows->wizard->set_step(10);
    auto* conversion = find<QComboBox>("WIZ_conversion_combo");
    EXPECT_EQ(conversion->currentIndex(), 3);
    // Chosen again, the overflow leads on to its set-up.
    emit conversion->activated(3);
    ASSERT_EQ(windows->wizard->pgm_step(), 11);
    EXPECT_EQ(find<QComboBox>("wiz_formfactor_combo")->currentIndex(), 1);
    type({"wiz_form_widt_ed", "0.5"});
    leave({"wiz_form_widt_ed", "0.5"});
    find<QCheckBox>("wiz_enable_and_cfg_event_check")->setChecked(false);
    click(*w, "wiz_write_btn11");
    ASSERT_EQ(windows->wizard->pgm_step(), 12);
    driving->pushResult(platform::mrOk);
    click(*w, "wiz_write_btn12");
    const std::map<int, Bytes4> got = written();
    ASSERT_TRUE(got.count(101) && got.count(102) && got.count(103));
    EXPECT_EQ(hexBytes(got.at(101)), hexBytes(Bytes4{0, 0, 1, 1}));
    EXPECT_EQ(hexBytes(got.at(102)), hexBytes(Bytes4{0x3F, 0x59, 0x99, 0x9A})); // 0.85
    EXPECT_EQ(hexBytes(got.at(103)), hexBytes(f0_5));
    EXPECT_EQ(find<QComboBox>("formfactor_combo")->currentIndex(), 1);
}

// Every window opened from the programming pages computes with the pages' values as they
// are when it computes, and a unit change reaches it once. The logger: depth to water, B 12.5 m,
// offset 0.25 m, density 1020, Δp 1.0 bar, P1 1.25 bar; g 9.80665. Worked by hand:
// h = 100000 / (ρ · g): 9.997218 m at 1020, 10.215450 m at 998.2, 9.994203 m at g 9.81;
// the graph shows B − h + offset. mWs: 1 bar = 9.997218 mWs at 1020, 10.215450 at 998.2.
TEST_F(WindowsRoundTrip, OpenWindowsComputeWithThePagesValuesAndHearAUnitChangeOnce)
{
    const Held levelLogger{5, 0x0007, 4, 2,
                           {{trigger1, b0_5}, {trigger2, b0_25}, {100, waterMark}, {101, {0, 1, 0, 32}},
                            {102, single(12.5f)}, {103, f0_0}, {104, single(0.25f)}, {105, f1020}}};
    enum class Open { Graph, Zero, Wizard };
    enum class Change { Page, Units, Gravity, Conversion };
    struct Row {
        const char* name;
        std::vector<Choice> first; // units chosen before the window opens
        Open open;
        std::vector<Typed> before; // typed into the open window before the change (the zero target)
        Change change;
        Typed typed;               // Page: the edit and text; Gravity: g; Conversion: the combo and item
        std::vector<Choice> units; // Units: the dialog's choices
        std::vector<Typed> shown;  // after the change
        Typed measured;            // the graph: a hand measurement or reference, then its "Accept"
        std::map<int, Bytes4> written; // the coefficients a write sends afterwards
        std::optional<float> adjusted; // the zero window: the bar "Adjust P1" sends
    };
    const Row rows[] = {
        // The graph: 12.5 − 10.215450 + 0.25 = 2.534; Accept: 3.0 + 10.215450 = 13.216 m.
        {"graph, density 998.2 on the page", {}, Open::Graph, {}, Change::Page, {"density_ed", "998.2"}, {},
         {{"value_lbl", "2.534"}}, {"handmessung_F", "3.0"}, {{102, single(13.216f)}, {105, single(998.2f)}}, {}},
        // The same density typed in the wizard's copy.
        {"graph, density 998.2 in the wizard", {}, Open::Graph, {}, Change::Page, {"WIZ_density_ed", "998.2"}, {},
         {{"value_lbl", "2.534"}}, {}, {{105, single(998.2f)}}, {}},
        // 13.5 − 9.997218 + 0.25 = 3.753; reference 3.0: offset 0.25 + 3.0 − 3.752782 = −0.503 m.
        {"graph, B 13.5 on the page", {}, Open::Graph, {}, Change::Page, {"length_B_ed", "13.5"}, {},
         {{"value_lbl", "3.753"}}, {"ref_meas_ed", "3.0"}, {{102, single(13.5f)}, {104, single(-0.503f)}}, {}},
        {"graph, offset 0.5 on the page", {}, Open::Graph, {}, Change::Page, {"offset_ed", "0.5"}, {},
         {{"value_lbl", "3.003"}}, {}, {{104, single(0.5f)}}, {}},
        // Another conversion chosen while the graph is open: it names what it shows.
        // Height of water: 9.997218 + 0.25 = 10.247; above sea level: 0 − 12.5 + 9.997218 + 0.25 = −2.253.
        {"graph, conversion height of water", {}, Open::Graph, {}, Change::Conversion, {"conversion_combo", "0"}, {},
         {{"value_lbl", "10.247"}, {"cal_level_lbl", "Height of water (E)"}, {"graph title", "Height of water (E)[ m ]"}},
         {}, {{101, {0, 0, 0, 32}}}, {}},
        {"graph, conversion above sea level in the wizard", {}, Open::Graph, {}, Change::Conversion,
         {"WIZ_conversion_combo", "2"}, {},
         {{"value_lbl", "-2.253"}, {"cal_level_lbl", "Height of water above Sea Level (G)"}}, {}, {{101, {0, 2, 0, 32}}},
         {}},
        // 12.5 − 9.994203 + 0.25 = 2.756.
        {"graph, g 9.81", {}, Open::Graph, {}, Change::Gravity, {"gravity_ed", "9.81"}, {}, {{"value_lbl", "2.756"}}, {},
         {}, {}},
        {"graph, mbar", {}, Open::Graph, {}, Change::Units, {}, {{"pressure_combo", "mbar"}}, {{"value_lbl", "2.753"}},
         {}, {}, {}},
        // The target 1.2 bar typed in bar: 11.997 mWs, 1200.0 mbar; Adjust sends 1.2 bar.
        {"zero, mWs", {}, Open::Zero, {{"new_p1", "1.2"}}, Change::Units, {}, {{"pressure_combo", "mWs"}},
         {{"new_p1", "11.997"}, {"p1_curr", "12.497"}}, {}, {}, 1.2f},
        {"zero, mbar", {}, Open::Zero, {{"new_p1", "1.2"}}, Change::Units, {}, {{"pressure_combo", "mbar"}},
         {{"new_p1", "1200.0"}}, {}, {}, 1.2f},
        // With density 998.2 on the page first: 1.2 · 10.215450 = 12.259 mWs.
        {"zero, density 998.2 then mWs", {}, Open::Zero, {{"density_ed", "998.2"}, {"new_p1", "1.2"}}, Change::Units, {},
         {{"pressure_combo", "mWs"}}, {{"new_p1", "12.259"}}, {}, {}, 1.2f},
        // 12.5 mWs typed is a height of water, as on the page: at g 9.81 it stays 12.5 mWs, 1.250775 bar.
        {"zero in mWs, g 9.81", {{"pressure_combo", "mWs"}}, Open::Zero, {{"new_p1", "12.5"}}, Change::Gravity, {"gravity_ed", "9.81"}, {},
         {{"new_p1", "12.5"}}, {}, {}, 1.250775f},
        // A reference typed, then the length unit changed: it keeps its length. Density 998.2, B 13.5 m,
        // 1 bar: h = 100000 / (998.2 · 9.80665) = 10.215550 m; offset 0.25 + 3.0 − (13.5 − 10.215550 + 0.25)
        // = −0.284450 m, shown −0.284 m or −28.4 cm, written −0.284 m (BE 91 68 73).
        {"graph, reference 300.0 cm typed, then m", {{"Length_combo", "cm"}}, Open::Graph,
         {{"density_ed", "998.2"}, {"length_B_ed", "1350.0"}, {"ref_meas_ed", "300.0"}}, Change::Units, {},
         {{"Length_combo", "m"}}, {{"ref_meas_ed", "3.000"}}, {"ref_meas_ed", ""}, {{104, {0xBE, 0x91, 0x68, 0x73}}}, {}},
        {"graph, reference 3.0 m typed, then cm", {}, Open::Graph,
         {{"density_ed", "998.2"}, {"length_B_ed", "13.5"}, {"ref_meas_ed", "3.0"}}, Change::Units, {},
         {{"Length_combo", "cm"}}, {{"ref_meas_ed", "300.0"}}, {"ref_meas_ed", ""}, {{104, {0xBE, 0x91, 0x68, 0x73}}}, {}},
        // The wizard's trigger step in mWs: 0.5 bar = 4.999 mWs; the write keeps 0.5 bar.
        {"wizard, mWs", {}, Open::Wizard, {}, Change::Units, {}, {{"pressure_combo", "mWs"}},
         {{"WIZ_valu1_ed", "4.999"}}, {}, {{trigger1, b0_5}, {105, f1020}}, {}},
    };
    const QString only = qEnvironmentVariable("QUARLO_CASE");
    for (const Row& r : rows) {
        if (!only.isEmpty() && !QString::fromLatin1(r.name).contains(only))
            continue;
        SCOPED_TRACE(r.name);
        ASSERT_DOUBLE_EQ(TIniHandler::getInstance().G(), 9.80665);
        connectLogger(levelLogger);
        if (HasFatalFailure())
            return;
        sim->withLogger([](quarlo_sim::SimLogger& s) {
            s.state().channels[0] = {1.0f, 0};
            return 0;
        });
        if (!r.first.empty())
            changeUnits(r.first, false);
        Twaterlevel_graf_Form& graph = *w->waterlevel_graf_Form;
        QWidget* calib = nullptr;
        // Online ticks compute the level; one that began after the change shows it.
        const auto next_levels = [&] {
            const int now = graph.count();
            EXPECT_TRUE(waitUntil([&] { return graph.count() >= now + 2; }));
        };
        if (r.open == Open::Graph) {
            click(*w, "waterlevel_graf_btn");
            ASSERT_TRUE(graph.isVisible() && w->online_mode);
            next_levels();
            if (r.first.empty())
                EXPECT_EQ(graph.value_lbl->text(), QStringLiteral("2.753"));
        } else if (r.open == Open::Zero) {
            calib = openZeroWindow(1.25f);
            ASSERT_NE(calib, nullptr);
        } else {
            windows->wizard->set_step(7);
        }
        // Typed into the open window when it holds the edit, else on the pages.
        QWidget* open = calib ? calib : r.open == Open::Graph ? static_cast<QWidget*>(&graph) : nullptr;
        for (const Typed& t : r.before) {
            if (auto* e = open ? open->findChild<QLineEdit*>(QLatin1String(t.edit)) : nullptr) {
                e->setFocus();
                e->selectAll();
                QTest::keyClicks(e, QString::fromUtf8(t.text));
            } else {
                type(t);
                leave(t);
            }
        }
        switch (r.change) {
        case Change::Page:
            if (QLatin1String(r.typed.edit).startsWith(QLatin1String("WIZ_")))
                windows->wizard->set_step(10);
            type(r.typed);
            leave(r.typed);
            break;
        case Change::Conversion: {
            if (QLatin1String(r.typed.edit).startsWith(QLatin1String("WIZ_")))
                windows->wizard->set_step(10);
            auto* box = find<QComboBox>(r.typed.edit);
            ASSERT_NE(box, nullptr);
            const int i = QByteArray(r.typed.text).toInt();
            box->setCurrentIndex(i);
            emit box->activated(i);
            break;
        }
        case Change::Units: changeUnits(r.units, false); break;
        case Change::Gravity:
            driving->actors.push_back([text = QString::fromUtf8(r.typed.text)](QDialog& d) {
                auto* g = ctl<QLineEdit>(d, "gravity_ed");
                g->selectAll();
                QTest::keyClicks(g, text);
                click(d, "ok_btn");
            });
            action("Units2")->trigger();
            ASSERT_TRUE(driving->actors.empty());
            break;
        }
        if (r.open == Open::Graph)
            next_levels();
        for (const Typed& t : r.shown) {
            if (QLatin1String(t.edit) == QLatin1String("graph title")) {
                auto* title = qobject_cast<QCPTextElement*>(graph.Chart->plotLayout()->element(0, 0));
                ASSERT_NE(title, nullptr);
                EXPECT_EQ(title->text(), QString::fromUtf8(t.text));
                continue;
            }
            auto* e = calib ? calib->findChild<QLineEdit*>(QLatin1String(t.edit)) : nullptr;
            EXPECT_EQ(e ? e->text() : shown(QLatin1String(t.edit)), QString::fromUtf8(t.text)) << t.edit;
        }
        if (r.measured.edit) {
            auto* e = graph.findChild<QLineEdit*>(QLatin1String(r.measured.edit));
            ASSERT_NE(e, nullptr);
            e->setFocus();
            QTest::keyClicks(e, QString::fromUtf8(r.measured.text));
            auto* accept = ctl<QPushButton>(graph, QLatin1String(r.measured.edit) == QLatin1String("handmessung_F")
                                                       ? "accept_inst_length"
                                                       : "accept_btn");
            // The installation's "Accept" is enabled by the next level computed with the measurement.
            ASSERT_TRUE(waitUntil([&] { return accept->isEnabled(); }));
            accept->click();
        }
        if (r.adjusted) {
            click(*calib, "adjust_p1");
            const auto commands = calibrations();
            ASSERT_EQ(commands.size(), 1u);
            EXPECT_EQ(commands[0].first, 0); // adjust P1
            EXPECT_FLOAT_EQ(commands[0].second, *r.adjusted);
            click(*calib, "close_btn");
        }
        if (!r.written.empty()) {
            if (graph.isVisible()) {
                graph.close();
                w->online_btn->click();
                ASSERT_TRUE(waitUntil([&] { return idle() && !w->online_mode; }));
            }
            const std::map<int, Bytes4> got = write();
            for (const auto& [n, b] : r.written) {
                ASSERT_TRUE(got.count(n)) << "coefficient " << n << " not written";
                EXPECT_EQ(hexBytes(got.at(n)), hexBytes(b)) << "coefficient " << n;
            }
        }
        graph.close();
        close();
        sim.reset();
        resetUnits();
        TIniHandler::getInstance().G(9.80665);
    }
}

// The viewer converts by each recording's own density: a density typed on the pages gives the
// programming "mWs" 100000 / (9.80665 · 1100) = 9.27014739070844 and leaves the viewer's as it was.
TEST_F(WindowsRoundTrip, ThePagesDensityLeavesTheViewersMws)
{
    connectLogger(densityLogger);
    if (HasFatalFailure())
        return;
    T_PHYSICAL_UNITS& u = T_PHYSICAL_UNITS::getInstance();
    for (const T_UnitEntry& e : u._pressure_units())
        if (e.unit->_namen() == QLatin1String("mWs"))
            u.set_unit(TUnitSlot::ViewerPressure, *e.unit);
    ASSERT_EQ(u._viewer_selected_press_Unit()._namen(), QStringLiteral("mWs"));
    const double viewer = u._viewer_selected_press_Unit()._factor();
    type({"density_ed", "1100"});
    leave({"density_ed", "1100"});
    ASSERT_TRUE(u.mws_factor());
    EXPECT_NEAR(*u.mws_factor(), 9.27014739070844, 1e-9);
    EXPECT_EQ(u._viewer_selected_press_Unit()._factor(), viewer);
}

// A logger whose water-level set-up holds density 0 stands for the configured density (998.2):
// the live graph computes with it and the write sends it. By hand: h = 100000 / (998.2 · 9.80665)
// = 10.21555 m; depth to water 12.5 − 10.21555 + 0.25 = 2.534 m; 998.2 as a single is 44 79 8C CD.
TEST_F(WindowsRoundTrip, ALoggerHoldingDensityZeroStandsForTheConfiguredDensity)
{
    ASSERT_NEAR(TIniHandler::getInstance().density(), 998.2, 1e-9);
    connectLogger({5, 0x0007, 4, 2,
                   {{trigger1, b0_5}, {trigger2, b0_25}, {100, waterMark}, {101, {0, 1, 0, 32}},
                    {102, single(12.5f)}, {103, f0_0}, {104, single(0.25f)}, {105, f0_0}}});
    if (HasFatalFailure())
        return;
    sim->withLogger([](quarlo_sim::SimLogger& s) {
        s.state().channels[0] = {1.0f, 0};
        return 0;
    });
    Twaterlevel_graf_Form& graph = *w->waterlevel_graf_Form;
    click(*w, "waterlevel_graf_btn");
    ASSERT_TRUE(graph.isVisible() && w->online_mode);
    const int now = graph.count();
    ASSERT_TRUE(waitUntil([&] { return graph.count() >= now + 2; }));
    EXPECT_EQ(graph.value_lbl->text(), QStringLiteral("2.534"));
    graph.close();
    w->online_btn->click();
    ASSERT_TRUE(waitUntil([&] { return idle() && !w->online_mode; }));

    const std::map<int, Bytes4> got = write();
    ASSERT_TRUE(got.count(105)) << status().toStdString();
    EXPECT_EQ(hexBytes(got.at(105)), hexBytes(Bytes4{0x44, 0x79, 0x8C, 0xCD}));
    EXPECT_EQ(hexBytes(got.at(102)), hexBytes(single(12.5f)));
}

// The units dialog shows "mWs" as the pages' water at the moment it opens: 1 bar is
// 100000 / (g · density) mWs, in the general number form. By hand: 100000 / (9.80665 · 1020)
// = 9.99721777429341, / (9.81 · 1000) = 10.1936799184506, / (9.80665 · 1000) = 10.1971621297793,
// / (9.80665 · 1012.5) = 10.0712712392882, / (9.80665 · 1100) = 9.27014739070844.
TEST_F(WindowsRoundTrip, TheUnitsDialogShowsTheMwsOfThePagesDensityAndGravity)
{
    const auto typeDensity = [this](const char* text) {
        type({"density_ed", text});
        leave({"density_ed", text});
    };
    // Settings › Units: "Init" when asked, "mWs" chosen unless already the unit; the factor shown; Escape.
    const auto factorShown = [this](bool init) {
        QString shown;
        driving->actors.push_back([&shown, init](QDialog& d) {
            if (init)
                click(d, "init_btn");
            auto* box = ctl<QComboBox>(d, "pressure_combo");
            if (box->currentText() != QLatin1String("mWs")) {
                const int i = box->findText(QStringLiteral("mWs"));
                ASSERT_GE(i, 0);
                box->setCurrentIndex(i);
                emit box->activated(i);
            }
            shown = ctl<QLineEdit>(d, "press_conv_factor_ed")->text();
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        action("Units2")->trigger();
        EXPECT_TRUE(driving->actors.empty()) << "the units dialog was not shown";
        return shown;
    };
    struct Row {
        const char* name;
        std::function<void()> before;
        bool init;
        const char* factor;
    };
    const Row rows[] = {
        {"the logger's 1020", [] {}, false, "9.99721777429341"},
        {"g 9.81, then 1000 typed",
         [&] {
             driving->actors.push_back([](QDialog& d) {
                 auto* g = ctl<QLineEdit>(d, "gravity_ed");
                 g->selectAll();
                 QTest::keyClicks(g, QStringLiteral("9.81"));
                 click(d, "ok_btn");
             });
             action("Units2")->trigger();
             typeDensity("1000");
         },
         false, "10.1936799184506"},
        {"mWs chosen and left with Escape, then 1000 typed",
         [&] {
             EXPECT_EQ(factorShown(false), QStringLiteral("9.99721777429341"));
             typeDensity("1000");
         },
         false, "10.1971621297793"},
        {"mWs the unit, then 1000 typed",
         [&] {
             changeUnits({{"pressure_combo", "mWs"}}, false);
             typeDensity("1000");
         },
         false, "10.1971621297793"},
        {"1000 typed, then Init", [&] { typeDensity("1000"); }, true, "10.1971621297793"},
        {"1000 stored as the default in the explanation, the logger's 1020 typed back there",
         [&] {
             driving->actors.push_back([](QDialog& d) {
                 auto* e = ctl<QLineEdit>(d, "density_ed");
                 e->selectAll();
                 QTest::keyClicks(e, QStringLiteral("1000"));
                 click(d, "store_dens");
                 e->selectAll();
                 QTest::keyClicks(e, QStringLiteral("1020"));
                 QTest::keyClick(&d, Qt::Key_Escape);
             });
             w->dev_page_control->setCurrentWidget(windows->programming->pages().event_log_tab);
             click(*w, "explain_event_btn");
             EXPECT_TRUE(driving->actors.empty()) << "the explanation was not shown";
         },
         false, "9.99721777429341"},
        {"1012.5 loaded from a configuration file",
         [&] {
             typeDensity("1012.5");
             const QString file = cfg->base + QStringLiteral("/density.XML");
             driving->pushPath(file);
             action("SaveConfiguration1")->trigger();
             typeDensity("1000");
             driving->pushPath(file);
             action("LoadConfiguration1")->trigger();
             EXPECT_EQ(shown(QStringLiteral("density_ed")), QStringLiteral("1012.500"));
         },
         false, "10.0712712392882"},
        {"g 9.81 in the viewer's units dialog",
         [&] { viewerGravity("9.81"); }, false, "9.9938038416182"},
        {"mWs the unit, then g 9.81 in the viewer's units dialog",
         [&] {
             changeUnits({{"pressure_combo", "mWs"}}, false);
             viewerGravity("9.81");
         },
         false, "9.9938038416182"},
        {"the logger's contents read again, now with 1100",
         [&] {
             sim->withLogger([](quarlo_sim::SimLogger& s) {
                 s.state().coefficients[105] = 1100.0f;
                 return 0;
             });
             action("refreshtableofcontent1")->trigger();
             EXPECT_TRUE(waitUntil([&] { return idle() && shown(QStringLiteral("density_ed")) == "1100.000"; }))
                 << shown(QStringLiteral("density_ed")).toStdString();
         },
         false, "9.27014739070844"},
    };
    const QString only = qEnvironmentVariable("QUARLO_CASE");
    for (const Row& r : rows) {
        if (!only.isEmpty() && !QString::fromLatin1(r.name).contains(only))
            continue;
        SCOPED_TRACE(r.name);
        connectLogger(densityLogger);
        if (HasFatalFailure())
            return;
        r.before();
        EXPECT_EQ(factorShown(r.init), QString::fromLatin1(r.factor));
        close();
        sim.reset();
        resetUnits();
        TIniHandler::getInstance().G(9.80665);
    }
}

// The program starts with "mWs" as the programming unit, stored with the table's 10.1972, and a
// configured density of 1100: before any logger, the units dialog shows 1 bar as
// 100000 / (9.80665 · 1100) = 9.27014739070844 mWs.
TEST_F(WindowsRoundTrip, AtTheStartMwsIsTheConfiguredWater)
{
    TIniHandler::getInstance().density(1100.0);
    TIniHandler::getInstance().selected_press_unit(T_UNIT(QStringLiteral("mWs"), 10.1972, 3));
    T_PHYSICAL_UNITS::resetInstance();
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    QString shown;
    driving->actors.push_back([&shown](QDialog& d) {
        EXPECT_EQ(ctl<QComboBox>(d, "pressure_combo")->currentText(), QStringLiteral("mWs"));
        shown = ctl<QLineEdit>(d, "press_conv_factor_ed")->text();
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    action("Units2")->trigger();
    ASSERT_TRUE(driving->actors.empty()) << "the units dialog was not shown";
    EXPECT_EQ(shown, QStringLiteral("9.27014739070844"));
}

} // namespace
