// The round trip of a configuration: the controls of the programming pages
// and the wizard set as a user sets them, "Write configuration" confirmed,
// the requests the simulated logger received compared byte for byte with the
// parameter and coefficient layouts of the bus, the confirmation's rows with
// what was sent, and the pages after the table of contents is read back.

#include "key_edits.h"
#include "logger_values.h"
#include "main_fixture.h"
#include "modal.h"

#include "core/FormatSettings.h"
#include "core/OrveltTimeFrame.h"
#include "core/physical_units.h"
#include "data/device_configuration.h"
#include "data/logger_file.h"
#include "data/channel_names.h"
#include "mainwindow/main_programming.h"
#include "mainwindow/main_wizard.h"
#include "programming/programming_pages.h"
#include "programming/write_config_confirm.h"
#include "sim_server.h"
#include "user_numbers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextStream>
#include <QTimeEdit>
#include <QToolTip>
#include <QTreeWidget>

#include <bit>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

namespace {

using namespace mwtest;
using Item5 = std::array<std::uint8_t, 5>;

constexpr int firstUserValue = 100;

Item5 word(std::uint16_t a, std::uint16_t b = 0, std::uint8_t last = 0)
{
    return {std::uint8_t(a >> 8), std::uint8_t(a), std::uint8_t(b >> 8), std::uint8_t(b), last};
}
Item5 longword(std::uint32_t v)
{
    return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v), 0};
}
// Logger time of a wall-clock moment: whole seconds from 2000-01-01 00:00:00, no time-zone step.
std::uint32_t loggerTime(const QDate& d, const QTime& t)
{
    return std::uint32_t(QDate(2000, 1, 1).daysTo(d) * 86400 + QTime(0, 0).secsTo(t));
}
double pressFactor()
{
    return T_PHYSICAL_UNITS::getInstance()._selected_press_Unit()._factor();
}
double lengthFactor()
{
    return T_PHYSICAL_UNITS::getInstance()._selected_length_Unit()._factor();
}

// What the logger received, decoded by function.
struct Received {
    std::map<int, std::vector<Item5>> parameters; // function 93, in order
    std::map<int, Bytes4> coefficients;            // function 31, the last write of each
    std::map<std::pair<int, int>, std::pair<std::uint8_t, std::uint8_t>> text; // function 36: (page, offset) -> bytes
    std::vector<int> parameterOrder;
};

struct Logger {
    int group = 5;
    std::uint16_t available = 0x0007;
    std::function<void(quarlo_sim::SimLogger&)> prepare = nullptr;
    std::function<void()> beforeScan = nullptr; // e.g. the units the user chose
};

class RoundTrip;

// One row of the table: the logger, what the user does, what the logger must receive.
struct Case {
    const char* name;
    Logger logger;
    std::function<void(RoundTrip&)> set;
    const char* button; // the "Write configuration" pressed; nullptr: `set` writes by itself
    std::map<int, Item5> parameters; // expected last write of each parameter named
    std::map<int, Bytes4> coefficients; // expected; user values not named must be 0
    std::vector<std::pair<QString, QString>> rows; // confirmation rows (title, value)
    std::function<void(RoundTrip&)> readBack;
    bool userValuesAllNamed = true;
};

class RoundTrip : public MainWindowTest {
public:
    using MainWindowTest::close;
    using MainWindowTest::status;
    using MainWindowTest::w;
    using MainWindowTest::ports;
    using MainWindowTest::prompts;
    using MainWindowTest::idle;
    void TearDown() override
    {
        close();
        sim.reset();
        qunsetenv("QUARLO_PORTS");
        MainWindowTest::TearDown();
    }
    void connectLogger(const Logger& l)
    {
        sim = std::make_unique<quarlo_sim::Simulator>();
        std::string error;
        ASSERT_TRUE(sim->start(&error)) << error;
        sim->withLogger([&](quarlo_sim::SimLogger& s) {
            s.state().group = std::uint8_t(l.group);
            s.state().serial = 4242;
            s.state().parameters[8] = {std::uint8_t(l.available >> 8), std::uint8_t(l.available),
                                       std::uint8_t(l.available >> 8), std::uint8_t(l.available), 80};
            s.memory().format({2, 41, 2});
            s.memory().write({loggerClock - 1000, 10, l.available, 3});
            s.setLoggerTime(loggerClock);
            if (l.prepare)
                l.prepare(s);
            return 0;
        });
        startWithPort(QString::fromStdString(sim->path()));
        ASSERT_TRUE(waitUntil([&] { return idle(); }));
        if (l.beforeScan)
            l.beforeScan();
        w->scan_button->click();
        ASSERT_TRUE(waitUntil([&] { return idle() && w->A_Device_Handler->device().SN() == 4242; }))
            << status().toStdString();
        w->mainPageControl->setCurrentWidget(w->write_Tab);
        sim->clearRequests();
    }

    TProgramming_Pages& pages() { return windows->programming->pages(); }
    T_Main_Wizard& wizard() { return *windows->wizard; }
    template <class W = QWidget> W* find(const char* name)
    {
        W* c = w->findChild<W*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void tick(const char* name, bool on)
    {
        auto* b = find<QAbstractButton>(name);
        if (b && b->isChecked() != on)
            b->click();
    }
    void click(const char* name)
    {
        auto* b = find<QAbstractButton>(name);
        ASSERT_TRUE(b && b->isEnabled()) << name;
        b->click();
    }
    // Replaces an edit's text by typing, as a user does.
    void type(const char* name, const QString& text)
    {
        auto* e = find<QLineEdit>(name);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
    }
    // A button or a menu item, by its name.
    void press(const char* name)
    {
        if (auto* a = w->findChild<QAction*>(QLatin1String(name))) {
            ASSERT_TRUE(a->isEnabled()) << name;
            a->trigger();
            return;
        }
        click(name);
    }
    void choose(const char* name, int index)
    {
        auto* c = find<QComboBox>(name);
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    void frame(const char* name, std::uint32_t seconds) { find<TOrveltTimeFrame>(name)->set_zeit_longword(seconds); }
    // Types an interval of less than a day into a frame's hour, minute and second fields, as a user
    // does: a click into the middle of each field, nothing selected, then the digits.
    void typeInterval(const char* name, std::uint32_t seconds)
    {
        auto* f = find<TOrveltTimeFrame>(name);
        const std::pair<const char*, std::uint32_t> fields[] = {
            {"hour_ed", seconds / 3600}, {"min_ed", seconds / 60 % 60}, {"sec_ed", seconds % 60}};
        for (const auto& [field, value] : fields) {
            auto* e = f->findChild<QLineEdit*>(QLatin1String(field));
            ASSERT_TRUE(e && e->isEnabled()) << name << " " << field;
            testenv::clickIntoMiddle(e);
            testenv::RealKeys{}.type(e, QString::number(value));
        }
        ASSERT_EQ(f->zeit_longword(), seconds) << name;
    }
    // The logger received no write of any kind: no parameter, coefficient or text page.
    bool nothingWritten() const
    {
        for (const auto& r : sim->requests())
            if (r.function == 93 || r.function == 31 || r.function == 36)
                return false;
        return true;
    }

    // Confirms the next write with OK.
    void confirmNextWrite() { prompts->pushResult(platform::mrOk); }
    bool finalCommandSent() const
    {
        const auto rq = sim->requests();
        for (const auto& r : rq)
            if (r.function == 93 && r.data.size() >= 2 && r.data[0] == 0 && (r.data[1] == 5 || r.data[1] == 3))
                return true;
        return false;
    }
    // Waits for the write and the table of contents read after it.
    bool waitForWriteAndReadBack()
    {
        return waitUntil([&] { return finalCommandSent() && idle(); });
    }
    Received received() const
    {
        Received out;
        for (const auto& r : sim->requests()) {
            if (r.address != 250)
                continue;
            if (r.function == 93) {
                out.parameters[r.data[0]].push_back({r.data[1], r.data[2], r.data[3], r.data[4], r.data[5]});
                out.parameterOrder.push_back(r.data[0]);
            } else if (r.function == 31) {
                out.coefficients[r.data[0]] = {r.data[1], r.data[2], r.data[3], r.data[4]};
            } else if (r.function == 36) {
                const int page = r.data[0] << 8 | r.data[1];
                out.text[{page, r.data[2]}] = {r.data[4], r.data[5]};
            }
        }
        return out;
    }
    bool hasRow(const QString& title, const QString& value)
    {
        for (const T_Zeile& z : pages().confirm_form().zeilen())
            if ((title.isEmpty() || z._title == title) && z._value == value)
                return true;
        return false;
    }

    std::unique_ptr<quarlo_sim::Simulator> sim;
};

std::string hex(const std::vector<std::uint8_t>& b)
{
    std::string s;
    char buf[4];
    for (auto x : b) {
        std::snprintf(buf, sizeof buf, "%02X ", x);
        s += buf;
    }
    return s;
}
template <std::size_t N> std::string hex(const std::array<std::uint8_t, N>& b)
{
    return hex(std::vector<std::uint8_t>(b.begin(), b.end()));
}

void runCase(RoundTrip& t, const Case& c)
{
    SCOPED_TRACE(c.name);
    t.connectLogger(c.logger);
    if (::testing::Test::HasFatalFailure())
        return;
    c.set(t);
    if (c.button) {
        t.confirmNextWrite();
        t.press(c.button);
    }
    ASSERT_TRUE(t.waitForWriteAndReadBack()) << t.status().toStdString();
    const Received got = t.received();
    if (qEnvironmentVariableIsSet("QUARLO_REQUEST_LOG")) // what the logger received, frame by frame
        for (const auto& r : t.sim->requests())
            std::printf("%s| %s\n", c.name, hex(r.frame).c_str());

    // (a) the bytes
    std::map<int, Item5> expected = c.parameters;
    if (got.parameters.count(3) && expected.count(4) && expected.at(4) == longword(loggerClock)) {
        // The clock set from the PC's: an immediate start is that moment, not the logger's old clock.
        const auto secondsOf = [](const Item5& b) {
            return std::int64_t(std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3]);
        };
        const std::int64_t now = loggerTime(QDate::currentDate(), QTime::currentTime());
        const std::int64_t clock = secondsOf(got.parameters.at(3).back());
        EXPECT_LE(std::abs(clock - now), 60) << "parameter 3";
        ASSERT_TRUE(got.parameters.count(4));
        EXPECT_LE(std::abs(secondsOf(got.parameters.at(4).back()) - clock), 2) << "parameter 4";
        expected.erase(4);
    }
    for (const auto& [param, bytes] : expected) {
        const auto it = got.parameters.find(param);
        ASSERT_NE(it, got.parameters.end()) << "parameter " << param << " was not written";
        EXPECT_EQ(hex(it->second.back()), hex(bytes)) << "parameter " << param;
    }
    for (const auto& [coef, bytes] : c.coefficients) {
        const auto it = got.coefficients.find(coef);
        ASSERT_NE(it, got.coefficients.end()) << "coefficient " << coef << " was not written";
        EXPECT_EQ(hex(it->second), hex(bytes)) << "coefficient " << coef;
    }
    if (c.userValuesAllNamed)
        for (int n = firstUserValue; n < firstUserValue + 12; ++n)
            if (!c.coefficients.count(n)) {
                ASSERT_TRUE(got.coefficients.count(n)) << "user value " << n - firstUserValue;
                EXPECT_EQ(hex(got.coefficients.at(n)), hex(Bytes4{})) << "user value " << n - firstUserValue;
            }
    // The logger is stopped first and started last.
    ASSERT_FALSE(got.parameters.at(0).empty());
    EXPECT_EQ(got.parameters.at(0).front()[0], 2);
    EXPECT_EQ(got.parameterOrder.back() == 0 || got.parameterOrder.back() >= 9, true);

    // (b) the confirmation showed what was sent
    for (const auto& [title, value] : c.rows)
        EXPECT_TRUE(t.hasRow(title, value)) << "row " << title.toStdString() << " = " << value.toStdString();

    // A write opens no viewer: the recordings it shows are not what the write produced.
    EXPECT_FALSE(t.w->viewer_visible);
    EXPECT_NE(t.w->mainPageControl->currentWidget(), t.w->dummy_viewer_sheet);

    // (c) the pages after the table of contents was read back
    if (c.readBack)
        c.readBack(t);
    // Each programming page shows alone: no other page's controls drawn over it.
    // With QUARLO_SHOT_DIR set, each page is also saved as a picture for a person to look at.
    const QString shotDir = qEnvironmentVariable("QUARLO_SHOT_DIR");
    t.w->mainPageControl->setCurrentWidget(t.w->write_Tab);
    if (!shotDir.isEmpty())
        t.w->resize(1200, 760);
    QTabWidget* pagesShown = t.w->dev_page_control;
    for (int i = 0; i < pagesShown->count(); ++i) {
        if (!pagesShown->isTabVisible(i))
            continue;
        pagesShown->setCurrentIndex(i);
        QApplication::processEvents();
        for (int j = 0; j < pagesShown->count(); ++j) {
            if (j != i) {
                EXPECT_FALSE(pagesShown->widget(j)->isVisible())
                    << pagesShown->widget(j)->objectName().toStdString() << " over "
                    << pagesShown->widget(i)->objectName().toStdString();
            }
        }
        if (!shotDir.isEmpty())
            t.w->grab().save(QStringLiteral("%1/%2-%3.png").arg(shotDir, QString::fromLatin1(c.name).replace(' ', '_'),
                                                                pagesShown->widget(i)->objectName()));
    }
    t.close();
    t.sim.reset();
}

// The parameters every standard-mode case on an unconfigured logger receives unless it says otherwise.
std::map<int, Item5> standard(std::map<int, Item5> own)
{
    std::map<int, Item5> p{{1, word(0)}, {8, word(0x0007)}, {4, longword(loggerClock)}};
    for (auto& [k, v] : own)
        p[k] = v;
    return p;
}

// The coefficients of an overflow configuration: user values 0..3, 5, 6 and the trigger values.
std::map<int, Bytes4> overflow(std::uint8_t form, float factor, float width, float rho, float v3, float v1, float v2)
{
    return {{100, waterMark},      {101, {0, 0, form, 1}},   {102, single(factor)},  {103, single(width)},
            {105, single(rho)},    {106, single(v3)},        {trigger1, single(v1)}, {trigger2, single(v2)}};
}

// ---- the table ---------------------------------------------------------------

std::vector<Case> pageCases()
{
    std::vector<Case> cases;
    // Fixed interval from a preset position of the track bar: 10 min on parameter 9 (32 bits).
    cases.push_back({"fixed interval preset", {}, [](RoundTrip& t) {
                         t.tick("Fix_saveInterval_check", true);
                         t.find<QSlider>("fixedintervall_tracker")->setValue(8);
                         t.tick("dev_mem_group_0", true);
                     },
                     "write_2_btn",
                     standard({{7, word(1)}, {9, longword(600)}, {6, word(0, 0, 1)}, {1, word(0x0100)}}),
                     {},
                     {{"0 days", "00:10:00"}},
                     [](RoundTrip& t) {
                         EXPECT_TRUE(t.find<QCheckBox>("Fix_saveInterval_check")->isChecked());
                         EXPECT_EQ(t.find<TOrveltTimeFrame>("fixed_intervall")->zeit_longword(), 600u);
                         EXPECT_TRUE(t.find<QRadioButton>("dev_mem_group_0")->isChecked());
                     }});
    // 15 minutes typed after a click into the minutes showing "01": 900 s, never 59 minutes.
    cases.push_back({"fixed interval typed", {}, [](RoundTrip& t) {
                         t.tick("Fix_saveInterval_check", true);
                         t.frame("fixed_intervall", 60);
                         t.typeInterval("fixed_intervall", 900);
                     },
                     "write_2_btn", standard({{7, word(1)}, {9, longword(900)}}), {}, {{"0 days", "00:15:00"}},
                     [](RoundTrip& t) {
                         EXPECT_EQ(t.find<TOrveltTimeFrame>("fixed_intervall")->zeit_longword(), 900u);
                     }});
    // The 16-bit limit of parameter 5 on a class 5 group 6 logger: 18:12:15 is the largest interval.
    cases.push_back({"fixed interval at the 16-bit limit", {6}, [](RoundTrip& t) {
                         t.tick("normal_mode", true);
                         t.tick("Fix_saveInterval_check", true);
                         t.frame("fixed_intervall", 65535);
                     },
                     "write_2_btn", standard({{7, word(1)}, {5, word(65535)}}), {}, {},
                     [](RoundTrip& t) {
                         EXPECT_EQ(t.find<TOrveltTimeFrame>("fixed_intervall")->zeit_longword(), 65535u);
                     }});
    // Manual start with a 5-minute delay on a class 5 group 6 logger: the delay goes with the interval
    // in parameter 5, user value 7 marks the manual start and the logger is armed (3), not started.
    cases.push_back({"manual start with delay", {6}, [](RoundTrip& t) {
                         t.tick("normal_mode", true);
                         t.tick("Fix_saveInterval_check", true);
                         t.frame("fixed_intervall", 60);
                         t.tick("hand_start_check_simple_logging", true);
                         t.tick("enable_delay_check_simple_logging", true);
                         t.find<QTimeEdit>("hand_start_delay_simple_logging")->setTime(QTime(0, 5));
                     },
                     "write_2_btn", standard({{7, word(1)}, {5, word(60, 300)}}), {{107, {2, 0, 0, 0}}}, {},
                     [](RoundTrip& t) {
                         EXPECT_EQ(t.received().parameters.at(0).back(), (Item5{3, 0, 0, 0, 0}));
                         EXPECT_TRUE(t.find<QCheckBox>("hand_start_check_simple_logging")->isChecked());
                     }});
    // Table logging set on the page: the first segment 1 min x 10, its count typed last and never left.
    cases.push_back({"table logging on the page", {8}, [](RoundTrip& t) {
                         t.tick("table_mode", true);
                         auto* grid = t.find<QTableWidget>("logging_table_Grid");
                         emit grid->cellClicked(0, 1);
                         t.find<QTimeEdit>("intervall_display")->setTime(QTime(0, 1));
                         t.type("count_edit", QStringLiteral("10"));
                     },
                     "write_5_btn", standard({{7, word(66)}, {10, word(60, 10)}, {11, word(0)}, {24, word(0)}}), {},
                     {{"Logging Table", "enabled"}},
                     [](RoundTrip& t) { EXPECT_TRUE(t.find<QRadioButton>("table_mode")->isChecked()); }});
    // A start date and time typed into the pickers (never left): 2027-01-15 08:00:00.
    cases.push_back({"typed start date and time", {}, [](RoundTrip& t) {
                         t.tick("Fix_saveInterval_check", true);
                         t.frame("fixed_intervall", 60);
                         auto* mode = t.find<QComboBox>("start_meas_ComboBox");
                         mode->setCurrentIndex(1);
                         auto* date = t.find<QDateEdit>("start_date");
                         date->setDate(QDate(2026, 3, 1));
                         auto* time = t.find<QTimeEdit>("start_time");
                         time->setTime(QTime(6, 11, 0));
                         // typed section by section into the pickers, never leaving them
                         const std::pair<QDateTimeEdit*, std::pair<QDateTimeEdit::Section, const char*>> typed[] = {
                             {date, {QDateTimeEdit::DaySection, "15"}},   {date, {QDateTimeEdit::YearSection, "2027"}},
                             {time, {QDateTimeEdit::HourSection, "08"}},  {time, {QDateTimeEdit::MinuteSection, "00"}},
                             {time, {QDateTimeEdit::SecondSection, "00"}}};
                         for (const auto& [edit, what] : typed) {
                             edit->setFocus();
                             edit->setSelectedSection(what.first);
                             QTest::keyClicks(edit, QLatin1String(what.second));
                         }
                     },
                     "write_2_btn",
                     standard({{7, word(1)}, {9, longword(60)}, {4, longword(loggerTime({2027, 3, 15}, {8, 0}))}}),
                     {}, {{"Start Date/Time", DateToStr(EncodeDate(2027, 3, 15))}},
                     [](RoundTrip& t) {
                         EXPECT_EQ(t.find<QComboBox>("start_meas_ComboBox")->currentIndex(), 1);
                         EXPECT_EQ(t.find<QDateEdit>("start_date")->date(), QDate(2027, 3, 15));
                         EXPECT_EQ(t.find<QTimeEdit>("start_time")->time(), QTime(8, 0));
                         // A logger waiting for its start is prepared, not recording.
                         EXPECT_TRUE(t.status().contains("Record prepared")) << t.status().toStdString();
                         // A write started on the Programming tab ends back on it.
                         EXPECT_EQ(t.w->mainPageControl->currentWidget(), t.w->write_Tab);
                     }});
    // Event logging, each type, on channel 1 (mask bit 1); "Intervall" sets no channel.
    // Value 1 is open for every type but "Intervall", value 2 only for "On @ Value1 / Off @ Value2";
    // an edit that is closed keeps the logger's value (0 here).
    const std::pair<int, std::uint16_t> types[] = {{0, 2}, {1, 4}, {2, 8}, {3, 16}, {4, 32}};
    for (const auto& [type, modus] : types) {
        const std::uint8_t mask = type == 0 ? 0 : 2;
        const float v1 = type == 0 ? 0.0f : float(1.5 / pressFactor());
        const float v2 = type == 1 ? float(0.5 / pressFactor()) : 0.0f;
        cases.push_back({"event type", {}, [type = type](RoundTrip& t) {
                             t.tick("enable_eventcontrol", true);
                             t.choose("event_type_combo", type);
                             t.choose("trigger_CH_Combo", 1);
                             t.frame("event_detect_intervall", 30);
                             t.tick("enable_rec_intervall_check", true);
                             t.frame("recording_intervall", 120);
                             for (auto [name, text] : {std::pair{"valu1_ed", "1.5"}, std::pair{"valu2_ed", "0.5"}})
                                 if (t.find<QLineEdit>(name)->isEnabled())
                                     t.type(name, QString::fromLatin1(text));
                         },
                         "write_4_btn",
                         standard({{7, {0, std::uint8_t(modus), mask, 0, 0}}, {6, word(30, 120, 1)}}),
                         {{trigger1, single(v1)}, {trigger2, single(v2)}},
                         {},
                         [type = type](RoundTrip& t) {
                             EXPECT_TRUE(t.find<QCheckBox>("enable_eventcontrol")->isChecked());
                             EXPECT_EQ(t.find<QComboBox>("event_type_combo")->currentIndex(), type);
                             EXPECT_TRUE(t.find<QCheckBox>("enable_rec_intervall_check")->isChecked());
                             EXPECT_EQ(t.find<TOrveltTimeFrame>("recording_intervall")->zeit_longword(), 120u);
                         }});
    }
    // After-event interval switched off: the detection interval goes in its place, which reads back as "none".
    cases.push_back({"event without interval after event", {}, [](RoundTrip& t) {
                         t.tick("enable_eventcontrol", true);
                         t.choose("event_type_combo", 1);
                         t.choose("trigger_CH_Combo", 1);
                         t.frame("event_detect_intervall", 120);
                         t.tick("enable_rec_intervall_check", true);
                         t.frame("recording_intervall", 30);
                         t.tick("enable_rec_intervall_check", false);
                     },
                     "write_4_btn", standard({{7, {0, 4, 2, 0, 0}}, {6, word(120, 120, 1)}}), {},
                     {{"", "NOT enabled"}},
                     [](RoundTrip& t) {
                         // a logger without water-level configuration has no water-level page
                         EXPECT_FALSE(t.w->dev_page_control->isTabVisible(
                             t.w->dev_page_control->indexOf(t.find("WL_config_tab"))));
                         EXPECT_FALSE(t.find<QCheckBox>("enable_rec_intervall_check")->isChecked());
                         EXPECT_EQ(t.find<TOrveltTimeFrame>("event_detect_intervall")->zeit_longword(), 120u);
                     }});
    // Water level "Depth to water (F)", B = 12.5 m, empty density: 998.2.
    cases.push_back({"water level depth, density empty", {}, [](RoundTrip& t) {
                         t.tick("Fix_saveInterval_check", true);
                         t.frame("fixed_intervall", 60);
                         t.tick("wl_config_check", true);
                         t.choose("conversion_combo", 1);
                         t.type("length_B_ed", QString::number(12.5 * lengthFactor()));
                         t.type("density_ed", QString());
                     },
                     "write_3_btn", standard({{7, word(1)}, {9, longword(60)}}),
                     {{100, waterMark},
                      {101, {0, 1, 0, 32}},
                      {102, single(12.5f)},
                      {105, single(998.2f)}},
                     {},
                     [](RoundTrip& t) {
                         EXPECT_TRUE(t.find<QCheckBox>("wl_config_check")->isChecked());
                         EXPECT_EQ(t.find<QComboBox>("conversion_combo")->currentIndex(), 1);
                         EXPECT_TRUE(t.w->dev_page_control->isTabVisible(
                             t.w->dev_page_control->indexOf(t.find("WL_config_tab"))));
                     }});
    // Height above sea level with A, offset and a density.
    cases.push_back({"water level above sea level, offset, density", {}, [](RoundTrip& t) {
                         t.tick("Fix_saveInterval_check", true);
                         t.frame("fixed_intervall", 60);
                         t.tick("wl_config_check", true);
                         t.choose("conversion_combo", 2);
                         t.type("length_B_ed", QString::number(3 * lengthFactor()));
                         t.type("height_A_ed", QString::number(250 * lengthFactor()));
                         t.type("offset_ed", QString::number(0.5 * lengthFactor()));
                         t.type("density_ed", QStringLiteral("1000"));
                     },
                     "write_3_btn", standard({{7, word(1)}, {9, longword(60)}}),
                     {{100, waterMark},
                      {101, {0, 2, 0, 32}},
                      {102, single(3.0f)},
                      {103, single(250.0f)},
                      {104, single(0.5f)},
                      {105, single(1000.0f)}},
                     {},
                     [](RoundTrip& t) {
                         EXPECT_EQ(t.find<QComboBox>("conversion_combo")->currentIndex(), 2);
                         // In the smallest window each number edit still shows a whole value.
                         t.w->resize(800, 600);
                         t.w->dev_page_control->setCurrentWidget(t.find("WL_config_tab"));
                         QApplication::processEvents();
                         for (const char* name : {"length_B_ed", "height_A_ed", "offset_ed", "density_ed"}) {
                             auto* e = t.find<QLineEdit>(name);
                             EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(QStringLiteral("1000.000")))
                                 << name;
                         }
                     }});
    // Overflow with form factor class III (1.13), values 1 and 2 typed on the water-level page.
    cases.push_back({"overflow, values typed on the water-level page", {}, [](RoundTrip& t) {
                         t.tick("wl_config_check", true);
                         t.choose("conversion_combo", 3);
                         t.choose("trigger_CH_Combo", 1);
                         t.choose("formfactor_combo", 3);
                         t.type("form_widt_ed", testenv::userNumbers(QString::number(0.4 * lengthFactor())));
                         t.frame("event_detect_intervall", 10);
                         t.frame("recording_intervall", 60);
                         t.type("valu1_ed_2", testenv::userNumbers(QString::number(0.3 * pressFactor())));
                         t.type("valu2_ed_2", testenv::userNumbers(QString::number(0.1 * pressFactor())));
                         t.type("valu3_ed", testenv::userNumbers(QString::number(0.2 * pressFactor())));
                     },
                     "write_3_btn", standard({{7, {0, 4, 2, 0, 0}}, {6, word(10, 60, 1)}}),
                     overflow(3, 1.13f, 0.4f, 998.2f, 0.2f, 0.3f, 0.1f),
                     {{"Value 1", testenv::userNumbers(QString::number(0.3 * pressFactor()))}},
                     [](RoundTrip& t) {
                         EXPECT_EQ(t.find<QComboBox>("conversion_combo")->currentIndex(), 3);
                         EXPECT_EQ(t.find<QComboBox>("formfactor_combo")->currentIndex(), 3);
                         EXPECT_EQ(t.find<QLineEdit>("valu1_ed_2")->text(), t.find<QLineEdit>("valu1_ed")->text());
                     }});
    // The same with the values typed on the event page.
    cases.push_back({"overflow, values typed on the event page", {}, [](RoundTrip& t) {
                         t.tick("wl_config_check", true);
                         t.choose("conversion_combo", 3);
                         t.choose("trigger_CH_Combo", 1);
                         t.choose("formfactor_combo", 1);
                         t.frame("event_detect_intervall", 10);
                         t.frame("recording_intervall", 60);
                         t.type("valu1_ed", testenv::userNumbers(QString::number(0.3 * pressFactor())));
                         t.type("valu2_ed", testenv::userNumbers(QString::number(0.1 * pressFactor())));
                     },
                     "write_4_btn", standard({{7, {0, 4, 2, 0, 0}}, {6, word(10, 60, 1)}}),
                     {{100, waterMark},
                      {101, {0, 0, 1, 1}},
                      {102, single(0.85f)},
                      {105, single(998.2f)},
                      {trigger1, single(0.3f)},
                      {trigger2, single(0.1f)}},
                     {{"Value 2", testenv::userNumbers(QString::number(0.1 * pressFactor()))}}, nullptr});
    // Rain-catcher cup: a custom size of 0.123 mm is written as 0.12.
    cases.push_back({"rain-catcher cup", {5, 0x0047}, [](RoundTrip& t) {
                         t.tick("Fix_saveInterval_check", true);
                         t.frame("fixed_intervall", 60);
                         t.find<QListWidget>("cup_list")->setCurrentRow(2);
                         t.type("cust_cup_size_ed", testenv::userNumbers("0.123"));
                     },
                     "write_2_btn", {{7, word(1)}, {8, word(0x0047)}}, {{111, single(0.12f)}}, {},
                     [](RoundTrip& t) {
                         EXPECT_EQ(t.find<QListWidget>("cup_list")->currentRow(), 2);
                         EXPECT_EQ(t.find<QLineEdit>("cust_cup_size_ed")->text(), testenv::userNumbers("0.12"));
                     }});
    // Identity and comment: the comment "ab" CR LF 0xFF in pairs on the first text page (41),
    // the identity padded with 0xFF on the identity page (40).
    cases.push_back({"identity and comment", {}, [](RoundTrip& t) {
                         t.tick("Fix_saveInterval_check", true);
                         t.frame("fixed_intervall", 60);
                         t.click("edit_dev_ID");
                         t.type("dev_id_ed", QStringLiteral("WELL 7"));
                         t.find<QPlainTextEdit>("dev_comment")->setPlainText(QStringLiteral("ab"));
                     },
                     "write_2_btn", standard({{7, word(1)}}), {}, {{"", "WELL 7"}},
                     [](RoundTrip& t) {
                         const Received got = t.received();
                         using P = std::pair<std::uint8_t, std::uint8_t>;
                         const std::map<std::pair<int, int>, P> expected{
                             {{41, 0}, {'a', 'b'}}, {{41, 2}, {0x0D, 0x0A}}, {{41, 4}, {0xFF, 0xFF}},
                             {{40, 0}, {'W', 'E'}}, {{40, 2}, {'L', 'L'}},   {{40, 4}, {' ', '7'}},
                             {{40, 6}, {0xFF, 0xFF}}};
                         EXPECT_EQ(got.text, expected);
                         EXPECT_EQ(t.find<QLineEdit>("dev_id_ed")->text(), "WELL 7");
                         EXPECT_EQ(t.find<QPlainTextEdit>("dev_comment")->toPlainText().trimmed(), "ab");
                     }});
    // "ÿ" is the byte 0xFF that ends a text page's text: it is left out of the comment and the identity
    // alike, the rest of the comment reaches the logger, and the confirmation shows what it will hold.
    cases.push_back({"comment and identity with the end byte", {}, [](RoundTrip& t) {
                         t.tick("Fix_saveInterval_check", true);
                         t.frame("fixed_intervall", 60);
                         t.click("edit_dev_ID");
                         t.type("dev_id_ed", QStringLiteral("W\u00FF7"));
                         t.find<QPlainTextEdit>("dev_comment")->setPlainText(QStringLiteral("Pegel Ha\u00FF\nNord"));
                     },
                     "write_2_btn", standard({{7, word(1)}}), {},
                     {{"", "W7"}, {"", "Pegel Ha\nNord"}},
                     [](RoundTrip& t) {
                         const Received got = t.received();
                         using P = std::pair<std::uint8_t, std::uint8_t>;
                         const std::map<std::pair<int, int>, P> expected{
                             {{41, 0}, {'P', 'e'}},   {{41, 2}, {'g', 'e'}},   {{41, 4}, {'l', ' '}},
                             {{41, 6}, {'H', 'a'}},   {{41, 8}, {0x0D, 0x0A}}, {{41, 10}, {'N', 'o'}},
                             {{41, 12}, {'r', 'd'}},  {{41, 14}, {0x0D, 0x0A}}, {{41, 16}, {0xFF, 0xFF}},
                             {{40, 0}, {'W', '7'}},   {{40, 2}, {0xFF, 0xFF}}};
                         EXPECT_EQ(got.text, expected);
                         EXPECT_EQ(t.find<QPlainTextEdit>("dev_comment")->toPlainText().trimmed(), "Pegel Ha\nNord");
                     }});
    // A fixed interval the record mode does not use is neither checked nor refused: a class 5 group 6
    // logger with 7 days left in the cleared fixed-interval frame logs by event, parameter 5 carrying
    // the low 16 bits of 604 800 s (0x3A80).
    cases.push_back({"unused fixed interval beyond 16 bits", {6}, [](RoundTrip& t) {
                         t.tick("normal_mode", true);
                         t.tick("Fix_saveInterval_check", true);
                         t.frame("fixed_intervall", 604800);
                         t.tick("Fix_saveInterval_check", false);
                         t.tick("enable_eventcontrol", true);
                         t.choose("event_type_combo", 0);
                         t.frame("event_detect_intervall", 30);
                     },
                     "write_4_btn", standard({{7, word(2)}, {5, word(0x3A80)}, {6, word(30, 30, 1)}}), {}, {},
                     nullptr});
    return cases;
}

// A coefficient the logger holds as four bytes, most significant first.
void putBytes(quarlo_sim::SimLogger& s, int n, Bytes4 b)
{
    s.state().coefficients[std::uint8_t(n)] = std::bit_cast<float>(
        std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3]);
}

// A logger that already holds a configuration: values the user leaves alone keep every digit.
void holdOverflow(quarlo_sim::SimLogger& s)
{
    auto& st = s.state();
    putBytes(s, 100, waterMark);
    putBytes(s, 101, {0, 0, 1, 1}); // overflow, form factor class I
    st.coefficients[102] = 0.85f;
    st.coefficients[103] = 0.4f;
    st.coefficients[105] = 1000.0f;
    st.coefficients[106] = 0.2f;
    st.coefficients[96] = 0.12345f;
    st.coefficients[97] = 0.05f;
    st.parameters[6] = word(10, 60, 1);
    st.parameters[7] = {0, 4, 2, 0, 0};
}

void holdWaterLevel(quarlo_sim::SimLogger& s)
{
    auto& st = s.state();
    st.coefficients[100] = std::bit_cast<float>(std::uint32_t(72) << 24 | 50u << 16 | 79u << 8 | 32u);
    st.coefficients[101] = std::bit_cast<float>(std::uint32_t(0) << 24 | 2u << 16 | 0u << 8 | 32u);
    st.coefficients[102] = 3.0f;
    st.coefficients[103] = 250.0f;
    st.coefficients[104] = 0.5f;
    st.coefficients[105] = 1000.0f;
    st.parameters[7] = word(1);
    st.parameters[9] = longword(60);
}

T_Short_Names channelNames()
{
    T_Short_Names names;
    for (int ch = 0; ch < 15; ++ch)
        names[std::size_t(ch)] = T_Channel_names::getInstance().get_shortname_by_index(ch);
    return names;
}

// A configuration file of a table-logging logger (class 5 group 8): two segments.
QString tableFile(const QString& folder)
{
    T_Device_Configuration c;
    c.SN = 4242;
    c.Class = 5;
    c.Group = 8;
    c.Year = 3;
    c.Week = 12;
    c.babVersion0310 = true;
    c.AvailableChannels = 0x0007;
    c.ActiveChannels = 0x0003;
    c.Ringbuffer = true;
    c.RecFixCounter = 600;
    c.RecordModus = 66;
    c.RecModCounter = 0;
    c.RecFastModCounter = 0;
    c.RecSaveCounter = 1;
    c.table_logging_supported = true;
    c.write_logging_table = true;
    c.LoggingTable = {{10, 60}, {5, 3600}};
    for (int i = 2; i < 15; ++i)
        c.LoggingTable.push_back({0, 0});
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/table.xml");
    wz5::write_config_file(path, c, channelNames());
    return path;
}

std::vector<Case> storedCases(const QString& base)
{
    std::vector<Case> cases;
    // A logger holding an overflow configuration (form factor 0.85, value 1 = 0.12345 bar) shown in cm:
    // written again without an edit, every stored digit goes back.
    static T_UNIT metres;
    cases.push_back({"stored values written unchanged",
                     {5, 0x0007, holdOverflow,
                      [] {
                          metres = T_PHYSICAL_UNITS::getInstance()._selected_length_Unit();
                          T_PHYSICAL_UNITS::getInstance().set_unit(TUnitSlot::SelLength, T_UNIT(QStringLiteral("cm"), 100.0, 1));
                      }},
                     [](RoundTrip& t) {
                         EXPECT_EQ(t.find<QLineEdit>("form_factor_ed")->text(), testenv::userNumbers("0.9"));
                         t.find<QLineEdit>("form_factor_ed")->setFocus();
                         t.find<QLineEdit>("valu1_ed")->setFocus(); // passing through the edits changes nothing
                         t.find<QLineEdit>("valu3_ed")->setFocus();
                     },
                     "write_3_btn", standard({{7, {0, 4, 2, 0, 0}}, {6, word(10, 60, 1)}}),
                     overflow(1, 0.85f, 0.4f, 1000.0f, 0.2f, 0.12345f, 0.05f),
                     {},
                     [](RoundTrip&) { T_PHYSICAL_UNITS::getInstance().set_unit(TUnitSlot::SelLength, metres); }});
    // A table-logging configuration file loaded and written: record mode 66, the segments in 10..24.
    cases.push_back({"table logging from a configuration file", {8},
                     [base](RoundTrip& t) {
                         t.prompts->pushPath(tableFile(base + QStringLiteral("/configs")));
                         t.press("LoadConfiguration1");
                     },
                     "writeconfiguration1",
                     {{7, word(66)},
                      {9, longword(600)},
                      {1, word(0x0100)},
                      {8, word(0x0003)},
                      {10, word(60, 10)},
                      {11, word(3600, 5)},
                      {12, word(0)},
                      {24, word(0)}},
                     {}, {{"Logging Table", "enabled"}},
                     [](RoundTrip& t) {
                         EXPECT_TRUE(t.find<QRadioButton>("table_mode")->isChecked());
                     }});
    return cases;
}

std::vector<Case> wizardCases()
{
    std::vector<Case> cases;
    const auto toStep4 = [](RoundTrip& t) {
        t.w->mainPageControl->setCurrentWidget(t.w->wizard_tab);
        t.wizard().set_step(1);
        for (const char* b : {"wiz_next_btn1", "wiz_next_btn2", "wiz_next_btn3"})
            t.click(b);
    };
    // Step 4's fixed interval as given, then the step-5 choices.
    const auto toStep6 = [toStep4](RoundTrip& t, bool fixed, bool event, bool wl) {
        toStep4(t);
        t.tick("wiz_Fix_saveInterval_check", fixed);
        t.click("wiz_advanced_btn");
        t.tick("wiz_enable_and_cfg_event_check", event);
        t.tick("wiz_enable_and_cfg_WL_check", wl);
        t.click("wiz_next_btn5");
    };
    // Interval logging only, written from step 4.
    cases.push_back({"wizard, fixed interval (step 4)", {}, [toStep4](RoundTrip& t) {
                         toStep4(t);
                         t.tick("wiz_Fix_saveInterval_check", true);
                         t.frame("wiz_fixed_intervall", 300);
                         t.click("wiz_write_btn4");
                     },
                     nullptr, standard({{7, word(1)}, {9, longword(300)}, {6, word(0, 0, 1)}}), {}, {},
                     [](RoundTrip& t) {
                         EXPECT_EQ(t.find<TOrveltTimeFrame>("fixed_intervall")->zeit_longword(), 300u);
                     }});
    // Event logging and water level: step 8 goes on to step 10 and writes there.
    const auto eventSteps = [toStep6](RoundTrip& t, std::uint32_t afterEvent) {
        toStep6(t, false, true, true);
        t.typeInterval("WIZ_event_detect_intervall", 30);
        t.click("wiz_next_btn6");
        t.choose("WIZ_event_type_combo", 1);
        t.choose("WIZ_trigger_CH_Combo", 1);
        t.type("WIZ_valu1_ed", QStringLiteral("1.5"));
        t.type("WIZ_valu2_ed", QStringLiteral("0.5"));
        t.click("wiz_next_btn7");
        t.tick("wiz_enable_rec_intervall_check", true);
        t.typeInterval("wiz_recording_intervall", afterEvent);
        t.click("wiz_next_btn8");
    };
    cases.push_back({"wizard, event and water level (step 8 to 10)", {}, [eventSteps](RoundTrip& t) {
                         eventSteps(t, 120);
                         EXPECT_EQ(t.wizard().pgm_step(), 10);
                         t.choose("WIZ_conversion_combo", 1);
                         t.type("WIZ_length_B_ed", QString::number(12.5 * lengthFactor()));
                         t.click("wiz_write_btn10");
                     },
                     nullptr, standard({{7, {0, 4, 2, 0, 0}}, {6, word(30, 120, 1)}}),
                     {{100, waterMark},
                      {101, {0, 1, 0, 32}},
                      {102, single(12.5f)},
                      {105, single(998.2f)},
                      {trigger1, single(float(1.5 / pressFactor()))},
                      {trigger2, single(float(0.5 / pressFactor()))}},
                     {}, [](RoundTrip& t) {
                         EXPECT_TRUE(t.find<QCheckBox>("enable_rec_intervall_check")->isChecked());
                         EXPECT_EQ(t.find<TOrveltTimeFrame>("recording_intervall")->zeit_longword(), 120u);
                     }});
    // Event logging without water level, written from step 9.
    cases.push_back({"wizard, event logging (step 9)", {}, [toStep6](RoundTrip& t) {
                         toStep6(t, false, true, false);
                         t.typeInterval("WIZ_event_detect_intervall", 30);
                         t.click("wiz_next_btn6");
                         t.choose("WIZ_event_type_combo", 3);
                         t.choose("WIZ_trigger_CH_Combo", 2);
                         t.type("WIZ_valu1_ed", QStringLiteral("2"));
                         t.click("wiz_next_btn7");
                         t.tick("wiz_enable_rec_intervall_check", false);
                         t.click("wiz_next_btn8");
                         t.click("wiz_write_btn9");
                     },
                     nullptr, standard({{7, {0, 16, 4, 0, 0}}, {6, word(30, 30, 1)}}),
                     {{trigger1, single(float(2 / pressFactor()))}}, {}, nullptr});
    // Water level only on a logger that holds one: step 10 shows its values and a write without
    // retyping keeps them.
    cases.push_back({"wizard, water level kept (step 10)", {5, 0x0007, holdWaterLevel}, [toStep6](RoundTrip& t) {
                         toStep6(t, true, false, true);
                         EXPECT_EQ(t.find<QLineEdit>("WIZ_length_B_ed")->text(), t.find<QLineEdit>("length_B_ed")->text());
                         EXPECT_FALSE(t.find<QLineEdit>("WIZ_density_ed")->text().isEmpty());
                         t.click("wiz_write_btn10");
                     },
                     nullptr, standard({{7, word(1)}, {9, longword(60)}}),
                     {{100, waterMark},
                      {101, {0, 2, 0, 32}},
                      {102, single(3.0f)},
                      {103, single(250.0f)},
                      {104, single(0.5f)},
                      {105, single(1000.0f)}},
                     {}, nullptr});
    // Step 10 → 11 (form class II, width 0.4 m, values 0.3, 0.1 and 0.2 bar) → its write opens step 12.
    const auto overflowToStep12 = [](RoundTrip& t) {
        t.choose("WIZ_conversion_combo", 3);
        EXPECT_EQ(t.wizard().pgm_step(), 11);
        t.choose("wiz_formfactor_combo", 2);
        t.type("wiz_form_widt_ed", QString::number(0.4 * lengthFactor()));
        t.choose("wiz_trigger_CH_Combo2", 1);
        t.type("wiz_valu1_ed_2", QString::number(0.3 * pressFactor()));
        t.type("wiz_valu2_ed_2", QString::number(0.1 * pressFactor()));
        t.type("wiz_valu3_ed", QString::number(0.2 * pressFactor()));
        t.click("wiz_write_btn11");
        EXPECT_EQ(t.wizard().pgm_step(), 12);
    };
    // The overflow calculation: step 10 → 11 (form and values) → 12 (its event timing) → write.
    cases.push_back({"wizard, overflow (steps 11 and 12)", {}, [toStep6, overflowToStep12](RoundTrip& t) {
                         toStep6(t, false, false, true);
                         overflowToStep12(t);
                         t.frame("WIZ_event_detect_intervall2", 10);
                         t.tick("wiz_enable_rec_intervall_check2", true);
                         t.frame("wiz_recording_intervall2", 60);
                         t.click("wiz_write_btn12");
                     },
                     nullptr, standard({{7, {0, 4, 2, 0, 0}}, {6, word(10, 60, 1)}}),
                     overflow(2, 0.87f, 0.4f, 998.2f, 0.2f, 0.3f, 0.1f),
                     {}, [](RoundTrip& t) {
                         EXPECT_EQ(t.find<QComboBox>("conversion_combo")->currentIndex(), 3);
                         EXPECT_EQ(t.find<QComboBox>("formfactor_combo")->currentIndex(), 2);
                     }});

    // Back at each step: every answer stays until the user changes it, and the write carries the last.
    // Steps 2 to 4: 5 min, endless memory (the logger's is linear), back to step 3 for 10 min, back to
    // step 2 and forward again.
    cases.push_back({"wizard, back at steps 2 to 4", {}, [](RoundTrip& t) {
                         t.w->mainPageControl->setCurrentWidget(t.w->wizard_tab);
                         t.wizard().set_step(1);
                         t.click("wiz_next_btn1");
                         t.click("wiz_next_btn2");
                         t.tick("wiz_Fix_saveInterval_check", true);
                         t.typeInterval("wiz_fixed_intervall", 300);
                         t.click("wiz_next_btn3");
                         t.click("wiz_mem_endless");
                         t.click("wiz_back_btn4");
                         t.typeInterval("wiz_fixed_intervall", 600);
                         t.click("wiz_next_btn3");
                         EXPECT_TRUE(t.find<QRadioButton>("wiz_mem_endless")->isChecked());
                         for (const char* b : {"wiz_back_btn4", "wiz_back_btn3", "wiz_next_btn2"})
                             t.click(b);
                         EXPECT_EQ(t.find<TOrveltTimeFrame>("wiz_fixed_intervall")->zeit_longword(), 600u);
                         t.click("wiz_next_btn3");
                         t.click("wiz_write_btn4");
                     },
                     nullptr, standard({{7, word(1)}, {9, longword(600)}, {1, word(0x0100)}}), {}, {}, nullptr});
    // Steps 6 to 10 (event logging and water level): 8 s after the event, on to step 10 and back to 8,
    // which still shows 8 s; back to 6 for a 40 s detection, value 1 corrected on 7, 6 s after the event.
    cases.push_back({"wizard, back at steps 6 to 10", {}, [eventSteps](RoundTrip& t) {
                         eventSteps(t, 8);
                         ASSERT_EQ(t.wizard().pgm_step(), 10);
                         t.click("wiz_back_btn10");
                         EXPECT_EQ(t.find<TOrveltTimeFrame>("wiz_recording_intervall")->zeit_longword(), 8u);
                         t.click("wiz_back_btn8");
                         t.click("wiz_back_btn7");
                         t.typeInterval("WIZ_event_detect_intervall", 40);
                         t.click("wiz_next_btn6");
                         EXPECT_EQ(t.find<QComboBox>("WIZ_event_type_combo")->currentIndex(), 1);
                         EXPECT_EQ(t.find<QLineEdit>("WIZ_valu1_ed")->text(), "1.5");
                         t.type("WIZ_valu1_ed", QStringLiteral("1.6"));
                         t.click("wiz_next_btn7");
                         EXPECT_TRUE(t.find<QCheckBox>("wiz_enable_rec_intervall_check")->isChecked());
                         t.typeInterval("wiz_recording_intervall", 6);
                         t.click("wiz_next_btn8");
                         t.choose("WIZ_conversion_combo", 1);
                         t.type("WIZ_length_B_ed", QString::number(12.5 * lengthFactor()));
                         t.click("wiz_write_btn10");
                     },
                     nullptr, standard({{7, {0, 4, 2, 0, 0}}, {6, word(40, 6, 1)}}),
                     {{100, waterMark},
                      {101, {0, 1, 0, 32}},
                      {102, single(12.5f)},
                      {105, single(998.2f)},
                      {trigger1, single(float(1.6 / pressFactor()))},
                      {trigger2, single(float(0.5 / pressFactor()))}},
                     {}, nullptr});
    // Overflow without event logging: step 11 writes into step 12 (30 s detection, 5 s after the event),
    // back to 11, value 1 corrected, written from 11: the timing of step 12 goes with it.
    cases.push_back({"wizard, overflow, back from step 12", {}, [toStep6, overflowToStep12](RoundTrip& t) {
                         toStep6(t, false, false, true);
                         overflowToStep12(t);
                         t.typeInterval("WIZ_event_detect_intervall2", 30);
                         t.tick("wiz_enable_rec_intervall_check2", true);
                         t.typeInterval("wiz_recording_intervall2", 5);
                         t.click("wiz_back_btn12");
                         ASSERT_EQ(t.wizard().pgm_step(), 11);
                         t.type("wiz_valu1_ed_2", QString::number(0.35 * pressFactor()));
                         t.click("wiz_write_btn11");
                     },
                     nullptr, standard({{7, {0, 4, 2, 0, 0}}, {6, word(30, 5, 1)}}),
                     overflow(2, 0.87f, 0.4f, 998.2f, 0.2f, 0.35f, 0.1f),
                     {{"", "00:00:30"}, {"", "00:00:05"}}, nullptr});
    return cases;
}

// ---- what the logger cannot take ----------------------------------------------

// A configuration file for the default logger (class 5 group 5) with `element` holding `text`.
QString fileWith(const QString& folder, const QString& element, const QString& text)
{
    T_Device_Configuration c;
    c.SN = 4242;
    c.Class = 5;
    c.Group = 5;
    c.AvailableChannels = 0x0007;
    c.ActiveChannels = 0x0007;
    c.RecFixCounter = 60;
    c.RecordModus = 1;
    c.RecSaveCounter = 1;
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/%1.xml").arg(element);
    QStringList lines = wz5::config_document(c, channelNames());
    const QString open = QLatin1Char('<') + element + QLatin1Char('>');
    bool replaced = false;
    for (QString& line : lines)
        if (const qsizetype from = line.indexOf(open); from >= 0) {
            line = line.left(from) + open + text + QStringLiteral("</") + element + QLatin1Char('>');
            replaced = true;
        }
    EXPECT_TRUE(replaced) << element.toStdString();
    T_LOGGER_FILE& file = T_LOGGER_FILE::getInstance();
    file.clear_all();
    file.f_header = lines;
    file.save_config(path);
    return path;
}

// One configuration the logger cannot take: what the user does, and the words naming the reason in
// the confirmation's refusing row (or, without a write button, in the message refusing the file).
struct Refusal {
    const char* name;
    Logger logger;
    std::function<void(RoundTrip&)> set;
    const char* button;
    QString reason;
};

std::vector<Refusal> refusals(const QString& base)
{
    const auto fixed60 = [](RoundTrip& t) {
        t.tick("Fix_saveInterval_check", true);
        t.frame("fixed_intervall", 60);
    };
    const auto event = [](RoundTrip& t, std::uint32_t detect, bool after, std::uint32_t afterSeconds) {
        t.tick("enable_eventcontrol", true);
        t.choose("event_type_combo", 0);
        t.frame("event_detect_intervall", detect);
        t.tick("enable_rec_intervall_check", after);
        t.frame("recording_intervall", afterSeconds);
    };
    return {
        {"fixed interval of 7 days on the 16-bit parameter", {6}, [](RoundTrip& t) {
             t.tick("normal_mode", true);
             t.tick("Fix_saveInterval_check", true);
             t.frame("fixed_intervall", 604800);
         },
         "write_2_btn", QStringLiteral("fixed interval")},
        {"logging-table segment of 70 000 counts", {8}, [](RoundTrip& t) {
             t.tick("table_mode", true);
             emit t.find<QTableWidget>("logging_table_Grid")->cellClicked(0, 1);
             t.find<QTimeEdit>("intervall_display")->setTime(QTime(0, 0, 1));
             t.type("count_edit", QStringLiteral("70000"));
         },
         "write_5_btn", QStringLiteral("count 70000")},
        {"event detection interval of 0 s", {}, [event](RoundTrip& t) { event(t, 0, false, 0); }, "write_4_btn",
         QStringLiteral("event detection interval of 0 s")},
        {"interval after the event ticked at 0 s", {}, [event](RoundTrip& t) { event(t, 30, true, 0); },
         "write_4_btn", QStringLiteral("after event of 0 s")},
        // One text page of 64 bytes: 70 characters, CR LF and the end byte are 73.
        {"comment longer than its page", {}, [fixed60](RoundTrip& t) {
             fixed60(t);
             t.find<QPlainTextEdit>("dev_comment")->setPlainText(QString(70, QLatin1Char('x')));
         },
         "write_2_btn", QStringLiteral("comment of 73 bytes does not fit the 64 bytes")},
        {"user value NaN in a file", {}, [base](RoundTrip& t) {
             t.prompts->pushPath(fileWith(base + QStringLiteral("/refused"), QStringLiteral("User_Value_3"),
                                          QStringLiteral("NaN")));
             t.press("LoadConfiguration1");
         },
         nullptr, QStringLiteral("User_Value_3")},
        {"user value that is no number in a file", {}, [base](RoundTrip& t) {
             t.prompts->pushPath(fileWith(base + QStringLiteral("/refused"), QStringLiteral("User_Value_5"),
                                          QStringLiteral("abc")));
             t.press("LoadConfiguration1");
         },
         nullptr, QStringLiteral("User_Value_5")},
    };
}

void runRefusal(RoundTrip& t, const Refusal& c)
{
    SCOPED_TRACE(c.name);
    t.connectLogger(c.logger);
    if (::testing::Test::HasFatalFailure())
        return;
    c.set(t);
    bool named = false;
    if (c.button) {
        t.confirmNextWrite();
        t.press(c.button);
        EXPECT_FALSE(t.pages().confirm_form().ok_btn()->isEnabled());
        for (const T_Zeile& z : t.pages().confirm_form().zeilen())
            named = named || (z._title == QLatin1String("Configuration NOT correct !") &&
                              (z._value + QLatin1Char(' ') + z._unit).contains(c.reason));
    } else {
        for (const auto& r : t.prompts->requests)
            named = named || r.text.contains(c.reason);
    }
    EXPECT_TRUE(named) << c.reason.toStdString();
    QTest::qWait(200);
    EXPECT_TRUE(t.idle());
    EXPECT_TRUE(t.nothingWritten());
    t.close();
    t.sim.reset();
    t.ports.clear();
}

void runCases(RoundTrip& t, const std::vector<Case>& cases)
{
    const QString only = qEnvironmentVariable("QUARLO_CASE"); // while working on one case
    for (const Case& c : cases) {
        if (!only.isEmpty() && !QString::fromLatin1(c.name).contains(only))
            continue;
        runCase(t, c);
        if (::testing::Test::HasFatalFailure())
            return;
        // Each case is a first start: the density the program kept on closing goes with it.
        t.close();
        TIniHandler::getInstance().density(config_record::defaultDensity);
        t.ports.clear();
    }
}

TEST_F(RoundTrip, ProgrammingPagesReachTheLoggerAsSet)
{
    runCases(*this, pageCases());
}

TEST_F(RoundTrip, StoredConfigurationsAndFilesReachTheLoggerAsHeld)
{
    runCases(*this, storedCases(cfg->base));
}

TEST_F(RoundTrip, EveryWizardPathThatWritesCarriesEveryAnswer)
{
    runCases(*this, wizardCases());
}

TEST_F(RoundTrip, WhatTheLoggerCannotTakeIsRefusedAndNothingIsSent)
{
    for (const Refusal& c : refusals(cfg->base)) {
        runRefusal(*this, c);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// A logger's clock an hour ahead is shown red and ticks the clock setting; the write from the
// pages then sets the logger's clock to the desktop's wall clock.
TEST_F(RoundTrip, AClockShownOffIsSetByTheNextWrite)
{
    connectLogger({5, 0x0007, [](quarlo_sim::SimLogger& s) {
                       s.state().clock = loggerTime(QDate::currentDate(), QTime::currentTime()) + 3600;
                       s.state().clockSetAt = std::chrono::steady_clock::now();
                       s.state().clockRunning = true;
                   }});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(w->dev_time->styleSheet().contains(QLatin1String("red")));
    EXPECT_TRUE(find<QCheckBox>("synch_clock_check")->isChecked());
    tick("Fix_saveInterval_check", true);
    frame("fixed_intervall", 60);
    confirmNextWrite();
    press("write_2_btn");
    ASSERT_TRUE(waitForWriteAndReadBack()) << status().toStdString();
    const auto clock = sim->withLogger([](quarlo_sim::SimLogger& s) { return std::int64_t(s.loggerTime()); });
    EXPECT_LE(std::abs(clock - std::int64_t(loggerTime(QDate::currentDate(), QTime::currentTime()))), 10);
}

// Each tick of a channel shows the maximum recording time of the channels ticked now: a logger of
// 3 channels recording every minute, one channel unticked and ticked again.
TEST_F(RoundTrip, ATickedChannelShowsTheRecordingTimeOfTheChannelsTicked)
{
    connectLogger({5, 0x0007, [](quarlo_sim::SimLogger& s) {
                       s.state().parameters[7] = word(1);
                       s.state().parameters[9] = longword(60);
                       s.state().parameters[5] = word(60);
                   }});
    ASSERT_FALSE(HasFatalFailure());
    w->dev_page_control->setCurrentWidget(pages().simple_tab);
    QCheckBox* third = nullptr;
    for (QCheckBox* c : w->channel_group_box2->findChildren<QCheckBox*>())
        if (c->objectName().endsWith(QLatin1String("_channel_check_2")))
            third = c;
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(third->isChecked());
    // Worked by hand for its 1 MBit (2040 pages of 14 entries; a sample taken every 60 s holds its
    // time in 2 entries, then one entry a channel, and starts a new page where its time does not fit):
    // 2 channels 10206 samples, 3 channels 7654 (less a rounding).
    const struct {
        bool ticked;
        const char* shown;
    } steps[] = {{false, "0 y  -  0 m  -  7 d  -  2 h  -  6'  -  0''"}, {true, "0 y  -  0 m  -  5 d  -  7 h  -  33'  -  59''"}};
    for (const auto& step : steps) {
        QTest::mouseClick(third, Qt::LeftButton);
        ASSERT_EQ(third->isChecked(), step.ticked);
        const QString want = QStringLiteral("Maximum Recording Time ") + QLatin1String(step.shown);
        EXPECT_TRUE(waitUntil([&] { return w->status_middle_lbl->text() == want; }))
            << w->status_middle_lbl->text().toStdString();
    }
}

// ---- under the desktop's locale ------------------------------------------------
// Run by ctest under de_DE, fr_FR, de_CH and en_US (QUARLO_TEST_LOCALE): typed with the
// separator the user's settings show, or with "." where the hand or the keypad types it.

class LocaleRoad : public RoundTrip {
protected:
    // A logger at the port, a fixed interval of a minute and a start at a date and time.
    void startAtADate()
    {
        connectLogger({});
        ASSERT_FALSE(HasFatalFailure());
        tick("Fix_saveInterval_check", true);
        frame("fixed_intervall", 60);
        find<QComboBox>("start_meas_ComboBox")->setCurrentIndex(1);
    }
};

// A decimal as the user types it under the locale in force.
QString typed(const char* whole, const char* fraction)
{
    return QLatin1String(whole) + FormatSettings().DecimalSeparator + QLatin1String(fraction);
}

// A number typed in either habit: S is the user's decimal separator, O the other habit's mark.
QString habit(const char* pattern)
{
    const QChar sep = FormatSettings().DecimalSeparator;
    return QString::fromLatin1(pattern)
        .replace(QLatin1Char('S'), sep)
        .replace(QLatin1Char('O'), sep == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(','));
}

// The start wizard on its water-level step, interval logging every 60 s.
void toWizardWaterLevel(RoundTrip& t)
{
    t.w->mainPageControl->setCurrentWidget(t.w->wizard_tab);
    t.wizard().set_step(1);
    for (const char* b : {"wiz_next_btn1", "wiz_next_btn2", "wiz_next_btn3"})
        t.click(b);
    t.tick("wiz_Fix_saveInterval_check", true);
    t.frame("wiz_fixed_intervall", 60);
    t.click("wiz_advanced_btn");
    t.tick("wiz_enable_and_cfg_event_check", false);
    t.tick("wiz_enable_and_cfg_WL_check", true);
    t.click("wiz_next_btn5");
    ASSERT_EQ(t.wizard().pgm_step(), 10);
}

std::vector<Case> localeCases()
{
    std::vector<Case> cases;
    // B 13.25 m = 41 54 00 00, density 1012.5 = 44 7D 20 00; the settings keep 1012.5.
    cases.push_back({"typed B and density", {}, [](RoundTrip& t) {
                         t.tick("Fix_saveInterval_check", true);
                         t.frame("fixed_intervall", 60);
                         t.tick("wl_config_check", true);
                         t.choose("conversion_combo", 1);
                         t.type("length_B_ed", typed("13", "25"));
                         t.type("density_ed", typed("1012", "5"));
                     },
                     "write_3_btn", standard({{7, word(1)}, {9, longword(60)}}),
                     {{100, waterMark}, {101, {0, 1, 0, 32}}, {102, {0x41, 0x54, 0, 0}}, {105, {0x44, 0x7D, 0x20, 0}}},
                     {}, nullptr});
    // Overflow, form factor class I (0.85 = 3F 59 99 9A); value 1 typed "0.75" with the "." key
    // (0.75 = 3F 40 00 00), value 2 "0,25" in the user's separator (3E 80 00 00).
    cases.push_back({"overflow class I, values typed", {}, [](RoundTrip& t) {
                         t.tick("wl_config_check", true);
                         t.choose("conversion_combo", 3);
                         t.choose("trigger_CH_Combo", 1);
                         t.choose("formfactor_combo", 1);
                         t.frame("event_detect_intervall", 10);
                         t.frame("recording_intervall", 60);
                         t.type("valu1_ed", QStringLiteral("0.75"));
                         t.type("valu2_ed", typed("0", "25"));
                         EXPECT_EQ(t.find<QLineEdit>("valu1_ed")->text(), QStringLiteral("0.75"));
                     },
                     "write_4_btn", standard({{7, {0, 4, 2, 0, 0}}, {6, word(10, 60, 1)}}),
                     {{100, waterMark},
                      {101, {0, 0, 1, 1}},
                      {102, {0x3F, 0x59, 0x99, 0x9A}},
                      {105, single(998.2f)},
                      {trigger1, {0x3F, 0x40, 0, 0}},
                      {trigger2, {0x3E, 0x80, 0, 0}}},
                     {}, nullptr});
    // The start wizard's overflow step: class I's preset reaches the logger as 0.85, width "0,4".
    cases.push_back({"wizard overflow class I", {}, [](RoundTrip& t) {
                         t.w->mainPageControl->setCurrentWidget(t.w->wizard_tab);
                         t.wizard().set_step(1);
                         for (const char* b : {"wiz_next_btn1", "wiz_next_btn2", "wiz_next_btn3"})
                             t.click(b);
                         t.tick("wiz_Fix_saveInterval_check", false);
                         t.click("wiz_advanced_btn");
                         t.tick("wiz_enable_and_cfg_event_check", false);
                         t.tick("wiz_enable_and_cfg_WL_check", true);
                         t.click("wiz_next_btn5");
                         t.choose("WIZ_conversion_combo", 3);
                         ASSERT_EQ(t.wizard().pgm_step(), 11);
                         t.choose("wiz_formfactor_combo", 1);
                         t.type("wiz_form_widt_ed", typed("0", "4"));
                         t.choose("wiz_trigger_CH_Combo2", 1);
                         t.type("wiz_valu1_ed_2", typed("0", "3"));
                         t.type("wiz_valu2_ed_2", QStringLiteral("0.1"));
                         t.type("wiz_valu3_ed", typed("0", "2"));
                         t.click("wiz_write_btn11");
                         ASSERT_EQ(t.wizard().pgm_step(), 12);
                         t.frame("WIZ_event_detect_intervall2", 10);
                         t.tick("wiz_enable_rec_intervall_check2", true);
                         t.frame("wiz_recording_intervall2", 60);
                         t.click("wiz_write_btn12");
                     },
                     nullptr, standard({{7, {0, 4, 2, 0, 0}}, {6, word(10, 60, 1)}}),
                     {{100, waterMark},
                      {101, {0, 0, 1, 1}},
                      {102, {0x3F, 0x59, 0x99, 0x9A}},
                      {103, single(0.4f)},
                      {105, single(998.2f)},
                      {106, single(0.2f)},
                      {trigger1, single(0.3f)},
                      {trigger2, single(0.1f)}},
                     {}, nullptr});
    // The rain-catcher cup's custom size typed with the "." key: 0.123 mm is written as 0.12 = 3D F5 C2 8F.
    cases.push_back({"rain-catcher cup typed with '.'", {5, 0x0047}, [](RoundTrip& t) {
                         t.tick("Fix_saveInterval_check", true);
                         t.frame("fixed_intervall", 60);
                         t.find<QListWidget>("cup_list")->setCurrentRow(2);
                         t.type("cust_cup_size_ed", QStringLiteral("0.123"));
                         EXPECT_EQ(t.find<QLineEdit>("cust_cup_size_ed")->text(), QStringLiteral("0.123"));
                     },
                     "write_2_btn", {{7, word(1)}, {8, word(0x0047)}}, {{111, {0x3D, 0xF5, 0xC2, 0x8F}}}, {},
                     [](RoundTrip& t) { EXPECT_EQ(t.find<QLineEdit>("cust_cup_size_ed")->text(), typed("0", "12")); }});
    // The wizard's water-level step reads what its edits show: B typed "12 5" shows 125
    // (42 FA 00 00), the offset "0x5" shows 05 (5 = 40 A0 00 00), the density typed in the other
    // habit ("1.012,5" under a decimal comma, "1,012.5" under a decimal point) is 1012.5
    // (44 7D 20 00), and the confirmation lists it as sent, in the user's format.
    cases.push_back({"wizard step 10, keys of every kind", {}, [](RoundTrip& t) {
                         toWizardWaterLevel(t);
                         t.choose("WIZ_conversion_combo", 1);
                         t.type("WIZ_length_B_ed", QStringLiteral("12 5"));
                         t.type("WIZ_offset_ed", QStringLiteral("0x5"));
                         t.type("WIZ_density_ed", habit("1O012S5"));
                         EXPECT_EQ(t.find<QLineEdit>("WIZ_length_B_ed")->text(), QStringLiteral("125"));
                         EXPECT_EQ(t.find<QLineEdit>("WIZ_offset_ed")->text(), QStringLiteral("05"));
                         EXPECT_EQ(t.find<QLineEdit>("WIZ_density_ed")->text(), habit("1O012S5"));
                         t.click("wiz_write_btn10");
                     },
                     nullptr, standard({{7, word(1)}, {9, longword(60)}}),
                     {{100, waterMark},
                      {101, {0, 1, 0, 32}},
                      {102, {0x42, 0xFA, 0, 0}},
                      {104, {0x40, 0xA0, 0, 0}},
                      {105, {0x44, 0x7D, 0x20, 0}}},
                     {{"Density", typed("1012", "500")}, {"Installation Length (B)", QStringLiteral("125")}},
                     nullptr});
    return cases;
}

TEST_F(LocaleRoad, DecimalsTypedOnThePagesAndInTheWizardReachTheLogger)
{
    ASSERT_EQ(pressFactor(), 1.0);
    ASSERT_EQ(lengthFactor(), 1.0);
    for (const Case& c : localeCases()) {
        runCase(*this, c);
        if (HasFatalFailure())
            return;
        if (c.coefficients.count(105) && c.coefficients.at(105) == Bytes4{0x44, 0x7D, 0x20, 0}) {
            // The settings keep the density as typed, in a text any locale reads back.
            EXPECT_EQ(TIniHandler::getInstance().density(), 1012.5);
            QFile ini(TIniHandler::getInstance().fileName());
            ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(ini.readAll());
            const qsizetype at = text.indexOf(QLatin1String("\ndensity="));
            ASSERT_GE(at, 0);
            const QString value = text.mid(at + 9, text.indexOf(QLatin1Char('\n'), at + 1) - at - 9).trimmed();
            EXPECT_EQ(FileNumber(value), 1012.5) << value.toStdString();
        }
        TIniHandler::getInstance().density(config_record::defaultDensity);
        ports.clear();
    }
    // A connect that finds a logger stops at no box: Site Info reads back what it showed.
    for (const auto& r : prompts->requests)
        EXPECT_FALSE(r.text.contains(QLatin1String("Invalid value"))) << r.text.toStdString();
}

// A number that is 1 in one habit and 1000 in the other ("1.000" under a decimal comma,
// "1,000" under a decimal point) is never written: the write names the field, says it has two
// readings and asks for the shape.
TEST_F(LocaleRoad, ANumberOfTwoReadingsTypedInTheWizardIsRefusedByName)
{
    for (const char* edit : {"WIZ_density_ed", "WIZ_length_B_ed"}) {
        const QString text = habit("1O000");
        runRefusal(*this, {edit, {}, [edit, text](RoundTrip& t) {
                               toWizardWaterLevel(t);
                               t.type(edit, text);
                               EXPECT_EQ(t.find<QLineEdit>(edit)->text(), text);
                           },
                           "wiz_write_btn10",
                           "\"" + text + "\" has two readings: type " + habit("1234S5")});
        if (HasFatalFailure())
            return;
    }
}

// 18 December 2036 typed with its whole year, in the user's date order, into each date picker,
// and 08:00:00 into the start time.
TEST_F(LocaleRoad, ADateTypedWithItsWholeYearIsTheDateWritten)
{
    const QString written = testenv::december18th2036(FormatSettings().ShortDateFormat);
    ASSERT_FALSE(written.isEmpty()) << FormatSettings().ShortDateFormat.toStdString();
    const QDate date(2036, 12, 18);
    // After the write and its read-back: the table page's copy and the wizard's picker,
    // each typed over another date, give the pages the same date.
    const auto otherPickers = [&](RoundTrip& t) {
        auto* start = t.find<QDateEdit>("start_date");
        ASSERT_EQ(start->date(), date);
        for (const char* name : {"start_date2", "wiz_start_date"}) {
            SCOPED_TRACE(name);
            if (QLatin1String(name) == QLatin1String("wiz_start_date")) {
                t.w->mainPageControl->setCurrentWidget(t.w->wizard_tab);
                t.wizard().set_step(2);
                t.find<QRadioButton>("start_mode_date")->click();
            }
            auto* picker = t.find<QDateEdit>(name);
            picker->setDate(QDate(2030, 1, 2));
            ASSERT_EQ(start->date(), QDate(2030, 1, 2));
            testenv::typeWhole(picker, written);
            EXPECT_EQ(picker->text(), written);
            EXPECT_EQ(start->date(), date);
            EXPECT_TRUE(t.find<QLabel>("warn_time")->isHidden());
        }
        // A whole year in the past is that year, and the hint says so.
        testenv::typeWhole(t.find<QDateEdit>("wiz_start_date"),
                          QString(written).replace(QLatin1String("2036"), QLatin1String("2016")));
        EXPECT_EQ(start->date(), QDate(2016, 12, 18));
        EXPECT_FALSE(t.find<QLabel>("wiz_warn_time")->isHidden());
    };
    // 2036-12-18 08:00:00 is 1166515200 s after 2000-01-01 00:00:00: 45 87 9C 00.
    runCase(*this, {"start date typed on the page", {}, [&](RoundTrip& t) {
                        t.tick("Fix_saveInterval_check", true);
                        t.frame("fixed_intervall", 60);
                        t.find<QComboBox>("start_meas_ComboBox")->setCurrentIndex(1);
                        auto* time = t.find<QTimeEdit>("start_time");
                        time->setTime(QTime(6, 11));
                        testenv::typeWhole(time, QStringLiteral("08:00:00"));
                        EXPECT_EQ(time->time(), QTime(8, 0));
                        auto* picker = t.find<QDateEdit>("start_date");
                        testenv::typeWhole(picker, written);
                        EXPECT_EQ(picker->text(), written);
                        EXPECT_TRUE(t.find<QLabel>("warn_time")->isHidden());
                    },
                    "write_2_btn", standard({{7, word(1)}, {9, longword(60)}, {4, {0x45, 0x87, 0x9C, 0x00, 0}}}), {},
                    {{"Start Date/Time", written}}, otherPickers});
}

} // namespace

namespace {

// A start typed after a click into its pickers, as the desktop's keyboard sends it.
struct TypedStart {
    const char* what;
    const char* picker; // the date picker typed into
    QDate held;         // the month the picker holds: 28, 29, 30 or 31 days
    int d, m, y;
    bool shortFields;   // day and month without their leading zero
    testenv::Keyboard keyboard;
    const char* time;
    Item5 sent;         // seconds from 2000-01-01 00:00:00 to the start, worked by hand
};

} // namespace

// Real key events (Shift around ":" and "/", AZERTY digits, the German keypad's ",") typed after a
// click into start pickers holding months of 28, 29, 30 and 31 days, common and leap years: the
// logger receives the start typed; a day the month lacks is refused by name and nothing is written.
TEST_F(LocaleRoad, StartsTypedAsAKeyboardSendsThemReachTheLoggerAsTyped)
{
    const testenv::Keyboard desk = testenv::desktopKeyboard();
    std::vector<TypedStart> cases = {
        {"31 Dec over a 30-day month", "start_date", {2027, 11, 20}, 31, 12, 2027, false, desk, "08:30:15", {0x34, 0xAA, 0x02, 0x97, 0}},
        {"30 Mar over a common February", "start_date", {2027, 2, 10}, 30, 3, 2028, false, desk, "08:00:00", {0x35, 0x20, 0xA2, 0x80, 0}},
        {"29 Feb of a leap year over a 31-day month", "start_date", {2027, 1, 15}, 29, 2, 2028, true, desk, "23:59:59", {0x34, 0xF9, 0xF6, 0x7F, 0}},
        {"31 Jan over a leap February, in the wizard", "wiz_start_date", {2028, 2, 29}, 31, 1, 2029, false, desk, "7:5:3", {0x36, 0xB5, 0x52, 0x1F, 0}},
    };
    // Winter and summer, after midnight, and the hours Berlin's and New York's clocks skip or
    // repeat: the logger keeps the wall-clock time typed, whatever the desktop's zone.
    cases.insert(cases.end(), {
        {"15 Mar 2027 08:30:15, winter", "start_date", {2027, 3, 10}, 15, 3, 2027, false, desk, "08:30:15", {0x33, 0x2A, 0x5E, 0x17, 0}},
        {"15 Jul 2027 00:30:00, summer after midnight", "start_date", {2027, 7, 20}, 15, 7, 2027, false, desk, "00:30:00", {0x33, 0xCA, 0xC4, 0x88, 0}},
        {"28 Mar 2027 02:30:00, the hour Berlin skips", "start_date", {2027, 3, 1}, 28, 3, 2027, false, desk, "02:30:00", {0x33, 0x3B, 0x2D, 0x28, 0}},
        {"14 Mar 2027 02:30:00, the hour New York skips, in the wizard", "wiz_start_date", {2027, 2, 1}, 14, 3, 2027, false, desk, "02:30:00", {0x33, 0x28, 0xB8, 0x28, 0}},
        {"7 Nov 2027 23:59:59, the day New York's clock falls back", "start_date", {2027, 11, 30}, 7, 11, 2027, false, desk, "23:59:59", {0x34, 0x63, 0xAB, 0x7F, 0}},
    });
    if (desk == testenv::Keyboard::German)
        cases.push_back({"18 Jan on the keypad over a 31-day month", "start_date", {2027, 12, 18}, 18, 1, 2028, true,
                         testenv::Keyboard::GermanKeypad, "08:00:00", {0x34, 0xC1, 0xB6, 0x80, 0}});
    connectLogger({});
    ASSERT_FALSE(HasFatalFailure());
    for (const TypedStart& c : cases) {
        SCOPED_TRACE(c.what);
        tick("Fix_saveInterval_check", true);
        frame("fixed_intervall", 60);
        find<QComboBox>("start_meas_ComboBox")->setCurrentIndex(1);
        const bool inWizard = QLatin1String(c.picker) == QLatin1String("wiz_start_date");
        if (inWizard) {
            w->mainPageControl->setCurrentWidget(w->wizard_tab);
            wizard().set_step(2);
            find<QRadioButton>("start_mode_date")->click();
        }
        auto* date = find<QDateEdit>(c.picker);
        auto* time = find<QTimeEdit>(inWizard ? "wiz_start_time" : "start_time");
        date->setDate(c.held);
        time->setTime(QTime(6, 11, 47));
        const testenv::RealKeys keys{c.keyboard};
        keys.clickField(time, 0);
        keys.type(time, QLatin1String(c.time));
        const QString text = testenv::writtenDate(c.d, c.m, c.y, c.shortFields);
        keys.clickField(date, 0);
        keys.type(date, text);
        QTest::keyClick(date, Qt::Key_Tab);
        confirmNextWrite();
        press("write_2_btn");
        ASSERT_TRUE(waitForWriteAndReadBack()) << status().toStdString();
        const Received got = received();
        ASSERT_TRUE(got.parameters.count(4));
        EXPECT_EQ(hex(got.parameters.at(4).back()), hex(c.sent)) << text.toStdString() << " " << c.time;
        EXPECT_TRUE(hasRow(QStringLiteral("Start Date/Time"), DateToStr(EncodeDate(c.y, c.m, c.d))));
        w->mainPageControl->setCurrentWidget(w->write_Tab);
        sim->clearRequests();
    }
    // 31 November: refused at the picker by name, and the write sends nothing.
    auto* date = find<QDateEdit>("start_date");
    date->setDate(QDate(2027, 11, 20));
    const QString text = testenv::writtenDate(31, 11, 2027, false);
    testenv::typeWhole(date, text);
    EXPECT_EQ(date->date(), QDate(2027, 11, 20));
    EXPECT_EQ(date->text(), text);
    press("write_2_btn");
    QTest::qWait(200);
    EXPECT_TRUE(QToolTip::text().contains(text)) << QToolTip::text().toStdString();
    EXPECT_TRUE(idle());
    EXPECT_TRUE(nothingWritten());
}

// A start date refused and mended by a click on its wrong field: Write sends nothing while the
// refusal stands, then the date the mended text shows. 2036-12-13 08:00:00 is 45 81 04 80.
TEST_F(LocaleRoad, ARefusedStartMendedByAClickIsTheStartWritten)
{
    startAtADate();
    ASSERT_FALSE(HasFatalFailure());
    auto* date = find<QDateEdit>("start_date");
    auto* time = find<QTimeEdit>("start_time");
    date->setDate(QDate(2036, 11, 20));
    const testenv::RealKeys keys;
    testenv::typeWhole(time, QStringLiteral("08:00:00"));
    const QString refused = testenv::writtenDate(13, 13, 2036, true);
    testenv::typeWhole(date, refused);
    QTest::keyClick(date, Qt::Key_Return);
    press("write_2_btn");
    QTest::qWait(200);
    EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("Date: \"") + refused)) << QToolTip::text().toStdString();
    EXPECT_TRUE(nothingWritten());
    keys.clickField(date, FormatSettings().ShortDateFormat.startsWith(QLatin1Char('m')) ? 0 : 1);
    EXPECT_EQ(date->text(), refused);
    keys.type(date, QStringLiteral("12"));
    QTest::keyClick(date, Qt::Key_Return);
    EXPECT_EQ(date->date(), QDate(2036, 12, 13));
    confirmNextWrite();
    press("write_2_btn");
    ASSERT_TRUE(waitForWriteAndReadBack()) << status().toStdString();
    const Received got = received();
    ASSERT_TRUE(got.parameters.count(4));
    EXPECT_EQ(hex(got.parameters.at(4).back()), hex(Item5{0x45, 0x81, 0x04, 0x80, 0}));
}

// A start already past is written only once the confirmation, which says so, is answered OK.
TEST_F(LocaleRoad, AStartInThePastIsNamedInTheConfirmationBeforeItIsWritten)
{
    startAtADate();
    ASSERT_FALSE(HasFatalFailure());
    auto* date = find<QDateEdit>("start_date");
    date->setDate(QDate(2027, 5, 5));
    testenv::typeWhole(date, testenv::writtenDate(18, 12, 2001, false));
    EXPECT_EQ(date->date(), QDate(2001, 12, 18));
    const QString past = QStringLiteral("StartTime is in the past !");
    prompts->pushResult(platform::mrCancel);
    press("write_2_btn");
    EXPECT_TRUE(hasRow(past, QString()));
    QTest::qWait(200);
    EXPECT_TRUE(nothingWritten());
    // A start to come has no such row.
    testenv::typeWhole(date, testenv::writtenDate(18, 12, 2031, false));
    prompts->pushResult(platform::mrCancel);
    press("write_2_btn");
    EXPECT_FALSE(hasRow(past, QString()));
}

// ---- the wizard beside the pages -----------------------------------------------

class WizardRoad : public RoundTrip {
protected:
    // The programming tile, as the user clicks it: simple mode, a scan, the first step.
    void programmingTile()
    {
        w->mainPageControl->setCurrentWidget(w->wizard_tab);
        w->wizard_control->setCurrentWidget(w->wiz_menu);
        QTest::mouseClick(find<QLabel>("wiz_menu_prog_img"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return idle() && wizard().pgm_step() == 1; })) << status().toStdString();
    }
    void rescan()
    {
        w->scan_button->click();
        ASSERT_TRUE(waitUntil([&] { return idle() && w->A_Device_Handler->device().SN() == 4242; }))
            << status().toStdString();
    }
};

// A logger with a water-level set-up and linear memory: depth to water, B 13.25 m,
// offset 0.05 m, density 1012.5 kg/m³.
void holdLevelLinear(quarlo_sim::SimLogger& s)
{
    auto& st = s.state();
    putBytes(s, 100, waterMark);
    putBytes(s, 101, {0, 1, 0, 32});
    st.coefficients[102] = 13.25f;
    st.coefficients[104] = 0.05f;
    st.coefficients[105] = 1012.5f;
    st.parameters[1] = word(0);
    st.parameters[7] = word(1);
    st.parameters[9] = longword(60);
}

// A look at the wizard, and a wizard write cancelled at its confirmation, change nothing: the
// pages keep the logger's water level and linear memory, also through F2, and a write from them
// keeps both on the logger.
TEST_F(WizardRoad, ALookAndACancelledWizardWriteLeaveThePagesAsTheLoggerHoldsThem)
{
    connectLogger({5, 0x0007, holdLevelLinear});
    ASSERT_FALSE(HasFatalFailure());
    const auto levelShown = [this](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(find<QCheckBox>("wl_config_check")->isChecked());
        EXPECT_EQ(pages().conversion_combo->currentIndex(), 1);
        EXPECT_FLOAT_EQ(pages().length_b, 13.25f);
        EXPECT_FLOAT_EQ(pages().offset, 0.05f);
        EXPECT_FLOAT_EQ(pages().density, 1012.5f);
        EXPECT_TRUE(pages().mem_linear->isChecked());
        EXPECT_FALSE(pages().enable_eventcontrol->isChecked());
    };
    levelShown("read");

    // Answers given and left by the back picture.
    programmingTile();
    ASSERT_FALSE(HasFatalFailure());
    for (const char* b : {"wiz_next_btn1", "wiz_next_btn2", "wiz_next_btn3"})
        click(b);
    tick("wiz_mem_endless", true);
    click("wiz_advanced_btn");
    tick("wiz_enable_and_cfg_WL_check", false);
    tick("wiz_enable_and_cfg_event_check", true);
    click("wiz_next_btn5");
    QTest::mouseClick(find<QLabel>("wiz_back_img"), Qt::LeftButton);
    levelShown("looked at");

    // The interval-only write of step 4, cancelled.
    programmingTile();
    ASSERT_FALSE(HasFatalFailure());
    for (const char* b : {"wiz_next_btn1", "wiz_next_btn2", "wiz_next_btn3"})
        click(b);
    tick("wiz_mem_endless", true);
    prompts->pushResult(platform::mrCancel);
    click("wiz_write_btn4");
    EXPECT_TRUE(hasRow(QString(), QStringLiteral("endless (circular memory)")));
    EXPECT_EQ(w->wizard_control->currentWidget(), w->wiz_menu);
    levelShown("cancelled");
    EXPECT_FALSE(pages().holds_unwritten_setup());
    rescan();
    ASSERT_FALSE(HasFatalFailure());
    levelShown("F2");

    w->mainPageControl->setCurrentWidget(w->write_Tab);
    sim->clearRequests();
    confirmNextWrite();
    press("write_2_btn");
    ASSERT_TRUE(waitForWriteAndReadBack()) << status().toStdString();
    const Received got = received();
    EXPECT_EQ(got.coefficients.at(100), waterMark);
    EXPECT_EQ(got.coefficients.at(101), (Bytes4{0, 1, 0, 32}));
    EXPECT_EQ(got.coefficients.at(102), single(13.25f));
    EXPECT_EQ(got.coefficients.at(104), single(0.05f));
    EXPECT_EQ(got.coefficients.at(105), single(1012.5f));
    ASSERT_TRUE(got.parameters.count(1));
    EXPECT_EQ(got.parameters.at(1).back(), word(0));
}

// A logger recording at a fixed interval and on events (record mode 5, "On @ Value1 / Off @ Value2"
// on P1): the wizard's step 5 shows its event logging on, and a write through the event steps keeps it.
TEST_F(WizardRoad, TheWizardKeepsTheEventLoggingALoggerHolds)
{
    connectLogger({5, 0x0007, [](quarlo_sim::SimLogger& s) {
                       auto& st = s.state();
                       st.parameters[7] = {0, 5, 2, 0, 0};
                       st.parameters[9] = longword(60);
                       st.parameters[6] = word(10, 60, 1);
                       st.coefficients[96] = 1.5f;
                       st.coefficients[97] = 0.5f;
                   }});
    ASSERT_FALSE(HasFatalFailure());
    programmingTile();
    ASSERT_FALSE(HasFatalFailure());
    for (const char* b : {"wiz_next_btn1", "wiz_next_btn2", "wiz_next_btn3", "wiz_advanced_btn"})
        click(b);
    EXPECT_TRUE(find<QCheckBox>("wiz_enable_and_cfg_event_check")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("wiz_enable_and_cfg_WL_check")->isChecked());
    for (const char* b : {"wiz_next_btn5", "wiz_next_btn6", "wiz_next_btn7", "wiz_next_btn8"})
        click(b);
    ASSERT_EQ(wizard().pgm_step(), 9);
    confirmNextWrite();
    click("wiz_write_btn9");
    ASSERT_TRUE(waitForWriteAndReadBack()) << status().toStdString();
    const Received got = received();
    ASSERT_TRUE(got.parameters.count(7));
    EXPECT_EQ(got.parameters.at(7).back(), (Item5{0, 5, 2, 0, 0}));
    EXPECT_EQ(got.parameters.at(6).back(), word(10, 60, 1));
    EXPECT_EQ(got.coefficients.at(trigger1), single(1.5f));
    EXPECT_EQ(got.coefficients.at(trigger2), single(0.5f));
}

// A class 5 group 6 logger's manual start shows on both pages that have its controls; the next
// logger without one clears them.
TEST_F(WizardRoad, ALoggersManualStartShowsOnTheTableLoggingPage)
{
    connectLogger({6, 0x0007, [](quarlo_sim::SimLogger& s) {
                       auto& st = s.state();
                       st.parameters[7] = word(1);
                       st.parameters[5] = word(60, 600);
                       putBytes(s, 107, {2, 0, 0, 0});
                   }});
    ASSERT_FALSE(HasFatalFailure());
    const auto shown = [this](bool manual, QTime delay) {
        for (const char* page : {"simple", "table"}) {
            SCOPED_TRACE(page);
            const QByteArray p(page);
            EXPECT_EQ(find<QCheckBox>(("hand_start_check_" + p + "_logging").constData())->isChecked(), manual);
            EXPECT_EQ(find<QCheckBox>(("enable_delay_check_" + p + "_logging").constData())->isChecked(),
                      delay != QTime(0, 0));
            EXPECT_EQ(find<QTimeEdit>(("hand_start_delay_" + p + "_logging").constData())->time(), delay);
        }
    };
    {
        SCOPED_TRACE("manual start, 10 min");
        shown(true, QTime(0, 10));
        // The table page's start controls are off while the logger starts by hand.
        EXPECT_FALSE(pages().start_meas_ComboBox2->isEnabled());
        EXPECT_TRUE(pages().enable_delay_check_table_logging->isEnabled());
    }
    // The next logger: the same kind without manual start, and a group 8 logger recording by table,
    // whose table page has the boxes and no manual start.
    for (const int group : {8, 6}) {
        SCOPED_TRACE(group == 6 ? "no manual start" : "group 8 by table");
        sim->withLogger([group](quarlo_sim::SimLogger& s) {
            s.state().group = std::uint8_t(group);
            s.state().parameters[7] = word(group == 8 ? 66 : 1);
            // A group 8 logger's own manual-start fields mean nothing: left as they were.
            if (group == 6) {
                s.state().parameters[5] = word(60, 0);
                s.state().coefficients[107] = 0.0f;
            }
            return 0;
        });
        rescan();
        ASSERT_FALSE(HasFatalFailure());
        if (group == 8)
            ASSERT_TRUE(w->dev_page_control->isTabVisible(w->dev_page_control->indexOf(pages().Table_logging_sheet)));
        for (const char* box : {"hand_start_check_table_logging", "enable_delay_check_table_logging"})
            EXPECT_FALSE(find<QCheckBox>(box)->isChecked()) << box;
        EXPECT_TRUE(pages().start_meas_ComboBox2->isEnabled());
        if (group == 6)
            shown(false, QTime(0, 0));
    }
}

// A logger with the long-interval firmware recording once a day: the wizard's interval shows the
// day, takes days typed, and the write carries them.
TEST_F(WizardRoad, ALongIntervalIsShownAndTypedWithItsDaysInTheWizard)
{
    connectLogger({5, 0x0007, [](quarlo_sim::SimLogger& s) {
                       s.state().parameters[7] = word(1);
                       s.state().parameters[9] = longword(86400);
                   }});
    ASSERT_FALSE(HasFatalFailure());
    programmingTile();
    ASSERT_FALSE(HasFatalFailure());
    for (const char* b : {"wiz_next_btn1", "wiz_next_btn2"})
        click(b);
    auto* frame = find<TOrveltTimeFrame>("wiz_fixed_intervall");
    auto* days = frame->findChild<QLineEdit*>(QStringLiteral("day_ed"));
    ASSERT_NE(days, nullptr);
    EXPECT_FALSE(days->isHidden());
    EXPECT_EQ(frame->zeit_longword(), 86400u);
    testenv::clickIntoMiddle(days);
    testenv::RealKeys{}.type(days, QStringLiteral("2"));
    ASSERT_EQ(frame->zeit_longword(), 2u * 86400u);
    click("wiz_next_btn3");
    confirmNextWrite();
    click("wiz_write_btn4");
    ASSERT_TRUE(waitForWriteAndReadBack()) << status().toStdString();
    EXPECT_EQ(received().parameters.at(9).back(), longword(2 * 86400));
}

// Settings' OK with nothing changed re-captions the pages' lists; the memory mode and the event type
// they show stay, so the next write keeps the logger's linear memory and its record mode 5 (a fixed
// interval and "On @ Value1 / Off @ Value2" on channel 1).
TEST_F(LocaleRoad, SettingsOkKeepsTheMemoryModeAndEventTypeTheNextWriteSends)
{
    const Item5 mode{0x00, 0x05, 0x02, 0x00, 0x00};
    connectLogger({5, 0x0007, [&](quarlo_sim::SimLogger& s) {
                       // The status's endless-memory bit is clear: linear memory.
                       s.state().parameters[7] = mode;
                       s.state().parameters[9] = longword(60);
                       s.state().parameters[6] = word(10, 60, 1);
                   }});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(find<QRadioButton>("dev_mem_group_1")->isChecked());
    ASSERT_EQ(find<QComboBox>("event_type_combo")->currentIndex(), 1);
    testenv::onNextModal([](QWidget* settings) {
        if (auto* ok = settings->findChild<QPushButton*>(QStringLiteral("ok_btn")))
            ok->click();
    });
    press("General1");
    EXPECT_TRUE(find<QRadioButton>("dev_mem_group_1")->isChecked());
    EXPECT_EQ(find<QComboBox>("event_type_combo")->currentIndex(), 1);
    confirmNextWrite();
    press("write_2_btn");
    ASSERT_TRUE(waitForWriteAndReadBack()) << status().toStdString();
    const Received got = received();
    ASSERT_TRUE(got.parameters.count(1) && got.parameters.count(7));
    EXPECT_EQ(got.parameters.at(1).back()[0], bus::memLinear);
    EXPECT_EQ(hex(got.parameters.at(7).back()), hex(mode));
}

// The program ticks the clock setting once for each table of contents that finds the clock off: an
// online measurement keeps the user's untick, a new read ticks again, and a logger whose clock is
// right (also after a write set it) shows the box unticked.
TEST_F(RoundTrip, AClockOffTicksOncePerReadAndNeverOutlivesIt)
{
    const auto now = [] { return loggerTime(QDate::currentDate(), QTime::currentTime()); };
    connectLogger({5, 0x0007, [&](quarlo_sim::SimLogger& s) { s.setLoggerTime(now() + 3600); }});
    ASSERT_FALSE(HasFatalFailure());
    auto* box = find<QCheckBox>("synch_clock_check");
    ASSERT_TRUE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_FALSE(box->isChecked());
    const auto readAgain = [&] {
        w->scan_button->click();
        return waitUntil([&] { return idle(); });
    };
    w->online_btn->click();
    sim->clearRequests();
    EXPECT_TRUE(waitUntil([&] { return sim->requests().size() > 20; }));
    w->online_btn->click();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    EXPECT_FALSE(box->isChecked()) << "online tick";
    ASSERT_TRUE(readAgain());
    EXPECT_TRUE(box->isChecked()) << "second read";
    // The write sets the clock; the contents read after it finds the clock right.
    tick("Fix_saveInterval_check", true);
    frame("fixed_intervall", 60);
    confirmNextWrite();
    press("write_2_btn");
    ASSERT_TRUE(waitForWriteAndReadBack()) << status().toStdString();
    EXPECT_FALSE(w->dev_time->property("clockOff").toBool());
    EXPECT_FALSE(box->isChecked()) << "after the write";
    // Off again, read (ticked), then right: the next read shows it unticked.
    sim->withLogger([&](quarlo_sim::SimLogger& s) { s.setLoggerTime(now() + 3600); return 0; });
    ASSERT_TRUE(readAgain());
    ASSERT_TRUE(box->isChecked());
    sim->withLogger([&](quarlo_sim::SimLogger& s) { s.setLoggerTime(now()); return 0; });
    ASSERT_TRUE(readAgain());
    EXPECT_FALSE(box->isChecked()) << "clock right";
}

// Settings' OK in the middle of the wizard keeps its memory choice and its event type: the wizard's
// write sends what the user chose there (endless memory for a linear logger, "On @ Value1 / Off @ Value2").
TEST_F(LocaleRoad, SettingsOkInTheWizardKeepsItsMemoryChoiceAndEventType)
{
    connectLogger({5, 0x0007, [](quarlo_sim::SimLogger& s) { s.state().parameters[7] = {0, 1, 2, 0, 0}; }});
    ASSERT_FALSE(HasFatalFailure());
    const auto settingsOk = [&] {
        testenv::onNextModal([](QWidget* settings) {
            if (auto* ok = settings->findChild<QPushButton*>(QStringLiteral("ok_btn")))
                ok->click();
        });
        press("General1");
    };
    w->mainPageControl->setCurrentWidget(w->wizard_tab);
    wizard().set_step(1);
    for (const char* b : {"wiz_next_btn1", "wiz_next_btn2", "wiz_next_btn3"})
        click(b);
    ASSERT_TRUE(find<QRadioButton>("wiz_mem_linear")->isChecked());
    click("wiz_mem_endless");
    settingsOk();
    EXPECT_TRUE(find<QRadioButton>("wiz_mem_endless")->isChecked());
    tick("wiz_Fix_saveInterval_check", false);
    click("wiz_advanced_btn");
    tick("wiz_enable_and_cfg_event_check", true);
    tick("wiz_enable_and_cfg_WL_check", false);
    click("wiz_next_btn5");
    typeInterval("WIZ_event_detect_intervall", 30);
    click("wiz_next_btn6");
    choose("WIZ_event_type_combo", 1);
    choose("WIZ_trigger_CH_Combo", 1);
    type("WIZ_valu1_ed", QStringLiteral("1"));
    type("WIZ_valu2_ed", QStringLiteral("0"));
    settingsOk();
    EXPECT_EQ(find<QComboBox>("WIZ_event_type_combo")->currentIndex(), 1);
    EXPECT_TRUE(find<QRadioButton>("wiz_mem_endless")->isChecked());
    click("wiz_next_btn7");
    tick("wiz_enable_rec_intervall_check", false);
    click("wiz_next_btn8");
    confirmNextWrite();
    click(QStringLiteral("wiz_write_btn%1").arg(wizard().pgm_step()).toLatin1().constData());
    ASSERT_TRUE(waitForWriteAndReadBack()) << status().toStdString();
    const Received got = received();
    ASSERT_TRUE(got.parameters.count(1) && got.parameters.count(7));
    EXPECT_EQ(got.parameters.at(1).back()[0], bus::memEndless);
    EXPECT_EQ(got.parameters.at(7).back()[1], 4) << hex(got.parameters.at(7).back());
}

// ---- what comes between a read and a write -------------------------------------

namespace {

// What the user changes on the pages after the read, and what comes before the next write.
enum class Edit { Delay5, UntickManual, UntickClock };
enum class Between {
    Nothing, LoadFile, LoadOlderFile, F2, F2No, SettingsOk, PlugEmpty, Reseat,
    PlugAnother, WizardBack, WizardCancel, WizardPlugCancel, WizardPullCancel
};
struct BetweenCase {
    const char* name;
    Edit edit;
    Between between;
    bool fromWizard = false; // the next write is the wizard's, its steps left as they show
};

class BetweenReadAndWrite : public WizardRoad, public ::testing::WithParamInterface<BetweenCase> {
protected:
    static std::uint32_t wallClock() { return loggerTime(QDate::currentDate(), QTime::currentTime()); }
    // A group 6 logger with manual start after 10 min, linear memory, a level set-up (B 13.25 m, offset
    // 0.05 m, density 1012.5) and its clock an hour ahead.
    static void heldByHand(quarlo_sim::SimLogger& s)
    {
        holdLevelLinear(s);
        s.state().parameters[5] = word(60, 600);
        putBytes(s, 107, {2, 0, 0, 0});
        s.setLoggerTime(wallClock() + 3600);
    }
    // Another port comes: another logger, or an adapter with nothing behind it.
    void plug(bool empty)
    {
        if (paths.isEmpty())
            paths << QString::fromStdString(sim->path());
        auto other = std::make_unique<quarlo_sim::Simulator>();
        std::string error;
        ASSERT_TRUE(other->start(&error)) << error;
        other->withLogger([](quarlo_sim::SimLogger& s) {
            s.state().serial = 5151;
            s.state().group = 5;
            s.memory().format({2, 41, 2});
            return 0;
        });
        if (empty)
            other->setSilentFrom(1);
        log.clear();
        list_sim_port(other->path());
        others.push_back(std::move(other));
        settle();
    }
    // The last port plugged goes.
    void pull()
    {
        log.clear();
        others.pop_back();
        paths.removeLast();
        ports.pop_back();
        qputenv("QUARLO_PORTS", paths.join(QLatin1Char(':')).toUtf8());
        ASSERT_TRUE(waitUntil([&] { return int(w->f_Port_List.size()) == int(paths.size()); }));
        settle();
    }
    // The logger's own cable out and in again.
    void reseat()
    {
        if (paths.isEmpty())
            paths << QString::fromStdString(sim->path());
        const QString own = paths.takeFirst();
        const auto port = ports.front();
        ports.erase(ports.begin());
        qputenv("QUARLO_PORTS", paths.join(QLatin1Char(':')).toUtf8());
        ASSERT_TRUE(waitUntil([&] { return w->f_Port_List.empty(); }));
        ASSERT_TRUE(waitUntil([&] { return idle(); }));
        log.clear();
        paths.prepend(own);
        ports.insert(ports.begin(), port);
        qputenv("QUARLO_PORTS", paths.join(QLatin1Char(':')).toUtf8());
        settle();
    }
    // The window has met the port change and done what it does for it by itself.
    void settle()
    {
        ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("port device")); })) << status().toStdString();
        QTest::qWait(300);
        ASSERT_TRUE(waitUntil([&] { return idle(); })) << status().toStdString();
        QApplication::processEvents();
    }
    // F2, answering whether the pages keep the set-up not written.
    void f2(int keep)
    {
        prompts->pushResult(keep);
        sim->clearRequests();
        w->Refreshtableofcontent1->trigger();
        ASSERT_TRUE(waitUntil([&] { return idle() && !sim->requests().empty(); })) << status().toStdString();
        QApplication::processEvents();
    }
    // The wizard's programming steps up to the interval step, endless memory chosen there.
    void wizardToStep4(const std::function<void()>& afterFirst = nullptr)
    {
        ASSERT_NO_FATAL_FAILURE(programmingTile());
        click("wiz_next_btn1");
        if (afterFirst)
            ASSERT_NO_FATAL_FAILURE(afterFirst());
        ASSERT_EQ(w->mainPageControl->currentWidget(), w->wizard_tab);
        for (const char* b : {"wiz_next_btn2", "wiz_next_btn3"})
            click(b);
        tick("wiz_mem_endless", true);
    }
    // The manual start's delay typed as 5 minutes on the simple logging page.
    void typeDelay5()
    {
        auto* delay = find<QTimeEdit>("hand_start_delay_simple_logging");
        ASSERT_TRUE(delay->isVisible());
        const testenv::RealKeys keys;
        keys.clickField(delay, 0);
        keys.type(delay, QStringLiteral("00:05:00"));
        QTest::keyClick(delay, Qt::Key_Tab);
        ASSERT_EQ(delay->time(), QTime(0, 5));
    }
    void cancelWizardWrite()
    {
        prompts->pushResult(platform::mrCancel);
        click("wiz_write_btn4");
        ASSERT_EQ(w->wizard_control->currentWidget(), w->wiz_menu);
    }
    std::vector<std::unique_ptr<quarlo_sim::Simulator>> others;
};

// Between a logger's table of contents and the next write from the pages, whatever the user does or
// the program meets, the logger gets the set-up the pages show: its clock set (it was an hour off),
// linear memory, its level set-up, no event logging, the manual start as the user left it, its name.
TEST_P(BetweenReadAndWrite, TheLoggerGetsTheSetUpThePagesShow)
{
    const BetweenCase& c = GetParam();
    connectLogger({6, 0x0007, heldByHand});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(find<QCheckBox>("synch_clock_check")->isChecked());
    const QString identity = pages().dev_id_ed->text();
    // A file saved from this logger on an earlier day, its clock setting unticked then; the next read
    // finds the clock off again and ticks it.
    const QString file = cfg->base + QStringLiteral("/earlier.XML");
    if (c.between == Between::LoadFile || c.between == Between::LoadOlderFile) {
        // Saved while the clock setting is ticked, the immediate start stays immediate.
        const QString ticked = cfg->base + QStringLiteral("/ticked.XML");
        prompts->pushPath(ticked);
        press("SaveConfiguration1");
        T_Device_Configuration saved;
        wz5::read_config_file(ticked, saved, 998.2);
        EXPECT_EQ(saved.RecordStartTime, 0u) << "an immediate start is saved as immediate";
        QTest::mouseClick(find<QCheckBox>("synch_clock_check"), Qt::LeftButton);
        ASSERT_FALSE(find<QCheckBox>("synch_clock_check")->isChecked());
        prompts->pushPath(file);
        press("SaveConfiguration1");
        // F2; the pages show the logger's set-up again.
        ASSERT_NO_FATAL_FAILURE(f2(platform::mrNo));
        ASSERT_TRUE(find<QCheckBox>("synch_clock_check")->isChecked());
    }
    if (c.between == Between::LoadOlderFile) {
        // The older program saved the moment of saving as a fixed start: a day in the past now.
        T_Device_Configuration older;
        wz5::read_config_file(file, older, 998.2);
        older.RecordStartTime = loggerTime(QDate::currentDate().addDays(-20), QTime(9, 30));
        wz5::write_config_file(file, older, channelNames());
    }
    if (c.between == Between::PlugEmpty || c.between == Between::WizardPullCancel)
        ASSERT_NO_FATAL_FAILURE(plug(true));

    w->mainPageControl->setCurrentWidget(w->write_Tab);
    w->dev_page_control->setCurrentWidget(pages().simple_tab);
    if (c.edit == Edit::UntickClock) {
        QTest::mouseClick(find<QCheckBox>("synch_clock_check"), Qt::LeftButton);
        ASSERT_FALSE(find<QCheckBox>("synch_clock_check")->isChecked());
    } else if (c.edit == Edit::UntickManual) {
        QTest::mouseClick(find<QCheckBox>("hand_start_check_simple_logging"), Qt::LeftButton);
        ASSERT_FALSE(find<QCheckBox>("hand_start_check_simple_logging")->isChecked());
    } else {
        ASSERT_NO_FATAL_FAILURE(typeDelay5());
    }

    switch (c.between) {
    case Between::Nothing: break;
    case Between::LoadFile:
    case Between::LoadOlderFile:
        prompts->pushPath(file);
        press("LoadConfiguration1");
        break;
    case Between::F2:
        // Keep the set-up on the pages? Yes.
        ASSERT_NO_FATAL_FAILURE(f2(platform::mrYes));
        break;
    case Between::F2No: ASSERT_NO_FATAL_FAILURE(f2(platform::mrNo)); break;
    case Between::SettingsOk:
        testenv::onNextModal([](QWidget* settings) {
            if (auto* ok = settings->findChild<QPushButton*>(QStringLiteral("ok_btn")))
                ok->click();
        });
        press("General1");
        break;
    case Between::PlugAnother: ASSERT_NO_FATAL_FAILURE(plug(false)); break;
    case Between::PlugEmpty: ASSERT_NO_FATAL_FAILURE(pull()); break;
    case Between::Reseat: ASSERT_NO_FATAL_FAILURE(reseat()); break;
    case Between::WizardBack:
        ASSERT_NO_FATAL_FAILURE(wizardToStep4());
        click("wiz_advanced_btn");
        tick("wiz_enable_and_cfg_WL_check", false);
        tick("wiz_enable_and_cfg_event_check", true);
        click("wiz_next_btn5");
        QTest::mouseClick(find<QLabel>("wiz_back_img"), Qt::LeftButton);
        break;
    case Between::WizardCancel:
        ASSERT_NO_FATAL_FAILURE(wizardToStep4());
        ASSERT_NO_FATAL_FAILURE(cancelWizardWrite());
        break;
    case Between::WizardPlugCancel:
        ASSERT_NO_FATAL_FAILURE(wizardToStep4([&] { plug(false); }));
        ASSERT_NO_FATAL_FAILURE(cancelWizardWrite());
        break;
    case Between::WizardPullCancel:
        ASSERT_NO_FATAL_FAILURE(wizardToStep4([&] { pull(); }));
        ASSERT_NO_FATAL_FAILURE(cancelWizardWrite());
        break;
    }
    ASSERT_EQ(w->A_Device_Handler->device().SN(), 4242);

    // The user's own untick stands through scans nobody asked for; F2 ticks the red clock again.
    const bool clockSet = c.edit != Edit::UntickClock || c.between == Between::F2;
    if (c.fromWizard) {
        ASSERT_NO_FATAL_FAILURE(programmingTile());
        for (const char* b : {"wiz_next_btn1", "wiz_next_btn2", "wiz_next_btn3"})
            click(b);
        ASSERT_TRUE(find<QRadioButton>("wiz_mem_linear")->isChecked());
        sim->clearRequests();
        confirmNextWrite();
        click("wiz_write_btn4");
    } else {
        w->mainPageControl->setCurrentWidget(w->write_Tab);
        sim->clearRequests();
        confirmNextWrite();
        press("write_2_btn");
    }
    ASSERT_TRUE(waitForWriteAndReadBack()) << status().toStdString();
    EXPECT_TRUE(hasRow(clockSet ? QStringLiteral("Device clock is set to the PC clock")
                                : QStringLiteral("Device clock is off and is NOT set"),
                       QString()));
    const auto clock = sim->withLogger([](quarlo_sim::SimLogger& s) { return std::int64_t(s.loggerTime()); });
    EXPECT_LE(std::abs(clock - std::int64_t(wallClock()) - (clockSet ? 0 : 3600)), 10) << "clock";
    const Received got = received();
    ASSERT_TRUE(got.parameters.count(0) && got.parameters.count(1) && got.parameters.count(5) && got.parameters.count(7));
    EXPECT_EQ(got.parameters.at(1).back()[0], bus::memLinear);
    EXPECT_EQ(hex(got.parameters.at(7).back()), hex(word(1))) << "fixed interval, no event logging";
    // The wizard's write from its interval step is interval logging only: no level set-up.
    const bool level = !c.fromWizard;
    EXPECT_EQ(got.coefficients.at(100), level ? waterMark : Bytes4{});
    EXPECT_EQ(got.coefficients.at(102), level ? single(13.25f) : Bytes4{});
    EXPECT_EQ(got.coefficients.at(104), level ? single(0.05f) : Bytes4{});
    EXPECT_EQ(got.coefficients.at(105), level ? single(1012.5f) : Bytes4{});
    // F2 answered "No" shows the logger's own set-up again.
    const bool own = c.between == Between::F2No;
    const bool manual = c.edit != Edit::UntickManual || own;
    EXPECT_EQ(got.coefficients.at(107), manual ? (Bytes4{2, 0, 0, 0}) : Bytes4{}) << "manual start";
    if (manual)
        EXPECT_EQ(hex(got.parameters.at(5).back()), hex(word(60, c.edit == Edit::Delay5 && !own ? 300 : 600)))
            << "delay";
    if (c.between == Between::LoadOlderFile)
        EXPECT_TRUE(hasRow(QStringLiteral("StartTime is in the past !"), QString())) << "the user is told";
    EXPECT_EQ(got.parameters.at(0).back()[0] == 3, manual) << "armed for a hand start";
    EXPECT_EQ(pages().dev_id_ed->text(), identity);
}

const BetweenCase betweenCases[] = {
    {"Nothing_Delay", Edit::Delay5, Between::Nothing},
    {"Nothing_Untick", Edit::UntickManual, Between::Nothing},
    {"FileLoaded_Delay", Edit::Delay5, Between::LoadFile},
    {"FileLoaded_Untick", Edit::UntickManual, Between::LoadFile},
    {"F2_Delay", Edit::Delay5, Between::F2},
    {"F2_Untick", Edit::UntickManual, Between::F2},
    {"F2AnsweredNo_Delay", Edit::Delay5, Between::F2No},
    {"F2AnsweredNo_Untick", Edit::UntickManual, Between::F2No},
    {"OlderFileWithAPastStartLoaded_Untick", Edit::UntickManual, Between::LoadOlderFile},
    {"SettingsOk_Delay", Edit::Delay5, Between::SettingsOk},
    {"AnotherLoggerPlugged_Delay", Edit::Delay5, Between::PlugAnother},
    {"EmptyAdapterPulled_Untick", Edit::UntickManual, Between::PlugEmpty},
    {"CableReseated_Delay", Edit::Delay5, Between::Reseat},
    {"WizardLeftByThePicture_Untick", Edit::UntickManual, Between::WizardBack},
    {"WizardWriteCancelled_Delay", Edit::Delay5, Between::WizardCancel},
    {"WizardWriteCancelled_Untick", Edit::UntickManual, Between::WizardCancel},
    {"WizardCancelledAfterALoggerPlugged_Delay", Edit::Delay5, Between::WizardPlugCancel},
    {"WizardCancelledAfterAnAdapterPulled_Untick", Edit::UntickManual, Between::WizardPullCancel},
    {"ClockUnticked_CableReseated", Edit::UntickClock, Between::Reseat},
    {"ClockUnticked_AnotherLoggerPlugged", Edit::UntickClock, Between::PlugAnother},
    {"ClockUnticked_F2", Edit::UntickClock, Between::F2},
    {"WizardWrites_Nothing_Delay", Edit::Delay5, Between::Nothing, true},
    {"WizardWrites_FileLoaded_Untick", Edit::UntickManual, Between::LoadFile, true},
    {"WizardWrites_F2_Delay", Edit::Delay5, Between::F2, true},
    {"WizardWrites_CableReseated_Untick", Edit::UntickManual, Between::Reseat, true},
    {"WizardWrites_AfterItsWriteCancelledAndALoggerPlugged_Delay", Edit::Delay5, Between::WizardPlugCancel, true},
};
INSTANTIATE_TEST_SUITE_P(Roads, BetweenReadAndWrite, ::testing::ValuesIn(betweenCases),
                         [](const auto& info) { return std::string(info.param.name); });

class RoadsToAnotherKind : public BetweenReadAndWrite {};

// A group 6 logger's manual start, its delay typed, then another logger of group 8 (no manual start)
// read at the same port: the user is told the set-up is not kept, and the group 8 logger gets no hand start.
TEST_F(RoadsToAnotherKind, AGroup8LoggerAfterAGroup6OneGetsNoHandStart)
{
    connectLogger({6, 0x0007, heldByHand});
    ASSERT_FALSE(HasFatalFailure());
    w->dev_page_control->setCurrentWidget(pages().simple_tab);
    ASSERT_NO_FATAL_FAILURE(typeDelay5());
    sim->withLogger([](quarlo_sim::SimLogger& s) {
        s.state().group = 8;
        s.state().serial = 4343;
        return 0;
    });
    ASSERT_NO_FATAL_FAILURE(f2(platform::mrYes));
    ASSERT_EQ(w->A_Device_Handler->device().SN(), 4343);
    EXPECT_FALSE(find<QCheckBox>("hand_start_check_simple_logging")->isVisible());
    sim->clearRequests();
    confirmNextWrite();
    press("write_2_btn");
    ASSERT_TRUE(waitForWriteAndReadBack()) << status().toStdString();
    EXPECT_FALSE(hasRow(QStringLiteral("Manual Start"), QString()));
    const Received got = received();
    ASSERT_TRUE(got.parameters.count(0));
    EXPECT_NE(got.parameters.at(0).back()[0], 3) << "armed for a hand start";
    EXPECT_FALSE(got.coefficients.count(107) && got.coefficients.at(107) != Bytes4{}) << "manual start";
}

// The wizard begun for one logger, another logger then found by itself at the same port: before the
// wizard's write reaches it, the user is told which logger is at the port now.
TEST_F(RoadsToAnotherKind, TheWizardsWriteToAnotherLoggerAtThePortIsToldFirst)
{
    connectLogger({6, 0x0007, heldByHand});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(wizardToStep4([&] {
        sim->withLogger([](quarlo_sim::SimLogger& s) {
            s.state().serial = 4343;
            return 0;
        });
        reseat();
    }));
    ASSERT_EQ(w->A_Device_Handler->device().SN(), 4343);
    sim->clearRequests();
    confirmNextWrite();
    click("wiz_write_btn4");
    ASSERT_TRUE(waitUntil([&] { return idle(); })) << status().toStdString();
    QStringList told;
    for (const auto& r : prompts->requests)
        told << r.text;
    EXPECT_TRUE(told.join(QLatin1Char('|')).contains(QStringLiteral("SN 4343"))) << told.join(QLatin1Char('|')).toStdString();
}

// A configuration file chosen before any logger was read is not taken for a logger of no kind: the
// user is told to read the logger first, and the pages stay as they were.
TEST_F(RoundTrip, AConfigurationLoadedBeforeAnyLoggerIsReadAsksForTheLoggerFirst)
{
    sim = std::make_unique<quarlo_sim::Simulator>();
    std::string error;
    ASSERT_TRUE(sim->start(&error)) << error;
    startWithPort(QString::fromStdString(sim->path()));
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    prompts->requests.clear();
    press("LoadConfiguration1");
    ASSERT_FALSE(prompts->requests.isEmpty());
    EXPECT_TRUE(prompts->requests.back().text.contains(QStringLiteral("No device has been read yet")))
        << prompts->requests.back().text.toStdString();
    EXPECT_FALSE(prompts->requests.back().text.contains(QStringLiteral("class 0 group 0")));
}

} // namespace
