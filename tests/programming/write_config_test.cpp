// The write command: the confirmation's rows and checks, and the write to the
// simulated logger through the real bus, read back by a table of contents.

#include "programming_fixture.h"

#include "programming/event_explanation.h"
#include "programming/write_config_confirm.h"

#include "core/OrveltTimeFrame.h"
#include "device/bus_catalogue.h"
#include "key_edits.h"
#include "modal.h"
#include "test_env.h"
#include "user_numbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimeEdit>
#include <QtTest/QTest>

#include <bit>

using namespace config_record;

namespace {

bool hasRow(const std::vector<T_Zeile>& rows, const QString& title, const QString& value = {},
            const QString& unit = {})
{
    for (const T_Zeile& z : rows)
        if (z._title == title && (value.isEmpty() || z._value == value) && (unit.isEmpty() || z._unit == unit))
            return true;
    return false;
}

class WriteConfiguration : public ProgrammingPages {
protected:
    // Runs the command, answering the confirmation with `answer`; the rows shown.
    const std::vector<T_Zeile>& confirm(int answer = platform::mrCancel)
    {
        prompts->pushResult(answer);
        pages->writeconfiguration1Click();
        return pages->confirm_form().zeilen();
    }
    QPushButton* ok() { return pages->confirm_form().ok_btn(); }
    QWidget* confirmChild(const char* name) { return pages->confirm_form().findChild<QWidget*>(name); }
};

TEST_F(WriteConfiguration, ConfigurationThatWouldNotRecordCannotBeConfirmed)
{
    connectDevice(5, 8);
    const QString notCorrect = "Configuration NOT correct !";
    struct Case {
        bool fixed, event;
        std::uint32_t interval;
        bool mustEnable, notZero;
    };
    const Case cases[] = {{false, false, 60, true, false},
                          {true, false, 0, false, true},
                          {false, false, 0, true, true},
                          {true, true, 0, false, false},
                          {true, false, 60, false, false}};
    find<TOrveltTimeFrame>("event_detect_intervall")->set_zeit_longword(30); // event logging that records
    for (const Case& c : cases) {
        find<QCheckBox>("Fix_saveInterval_check")->setChecked(c.fixed);
        find<QCheckBox>("enable_eventcontrol")->setChecked(c.event);
        find<TOrveltTimeFrame>("fixed_intervall")->set_zeit_longword(c.interval);
        const auto& rows = confirm();
        EXPECT_EQ(hasRow(rows, notCorrect, {}, "must be enabled !"), c.mustEnable) << c.fixed << c.event << c.interval;
        EXPECT_EQ(hasRow(rows, notCorrect, {}, "Cannot be equal Zero !"), c.notZero) << c.fixed << c.event;
        EXPECT_EQ(ok()->isEnabled(), !c.mustEnable && !c.notZero);
    }
    // an OK the window would not allow writes nothing
    find<QCheckBox>("Fix_saveInterval_check")->setChecked(false);
    find<QCheckBox>("enable_eventcontrol")->setChecked(false);
    confirm(platform::mrOk);
    EXPECT_TRUE(host->gui);
    EXPECT_FALSE(host->data.exchange_running());
    EXPECT_FALSE(pages->ignore_Standard_TableLogging_Radio_Clicks);
}

TEST_F(WriteConfiguration, SixteenBitFieldsThatOverflowAreRefused)
{
    connectDevice(5, 6);
    find<QCheckBox>("Fix_saveInterval_check")->setChecked(true);
    find<TOrveltTimeFrame>("fixed_intervall")->set_zeit_longword(70000);
    auto rows = confirm();
    EXPECT_TRUE(hasRow(rows, "Configuration NOT correct !", "fixed interval"));
    EXPECT_FALSE(ok()->isEnabled());
    find<TOrveltTimeFrame>("fixed_intervall")->set_zeit_longword(65535);
    find<QCheckBox>("enable_eventcontrol")->setChecked(true);
    find<TOrveltTimeFrame>("event_detect_intervall")->set_zeit_longword(65536);
    rows = confirm();
    EXPECT_TRUE(hasRow(rows, "Configuration NOT correct !", "event detection interval"));
    EXPECT_FALSE(ok()->isEnabled());
}

TEST_F(WriteConfiguration, RowsOfTheEventAndWaterLevelSettings)
{
    connectDevice(5, 8);
    find<QCheckBox>("Fix_saveInterval_check")->setChecked(true);
    find<TOrveltTimeFrame>("fixed_intervall")->set_zeit_longword(86400 + 3600 + 62);
    auto rows = confirm();
    EXPECT_TRUE(hasRow(rows, "1 days", "01:01:02", "hh:mm:ss"));
    EXPECT_TRUE(hasRow(rows, "immediately when writing config"));
    EXPECT_TRUE(hasRow(rows, "Event Detection Intervall", "NOT enabled"));
    // water level off: the plain title with the "air" icon, the label hidden
    const auto wl = std::find_if(rows.begin(), rows.end(),
                                 [](const T_Zeile& z) { return z._title == "Water Level Configuration"; });
    ASSERT_NE(wl, rows.end());
    EXPECT_EQ(wl->_icon, "air.bmp");
    EXPECT_FALSE(wl->_enable);
    EXPECT_FALSE(confirmChild("wl_label")->isVisibleTo(&pages->confirm_form()));

    find<QCheckBox>("enable_eventcontrol")->setChecked(true);
    find<QComboBox>("event_type_combo")->setCurrentIndex(3);
    typeInto("valu1_ed", testenv::userNumbers("1.5"));
    find<QCheckBox>("wl_config_check")->setChecked(true);
    find<QComboBox>("conversion_combo")->setCurrentIndex(2);
    typeInto("length_B_ed", "3");
    typeInto("height_A_ed", "250");
    rows = confirm();
    EXPECT_TRUE(hasRow(rows, "Event Type", "Start Rec when CH > Value 1"));
    EXPECT_TRUE(hasRow(rows, "Value 1", testenv::userNumbers("1.5")));
    EXPECT_TRUE(hasRow(rows, "Value 2", "NOT enabled"));
    EXPECT_TRUE(hasRow(rows, "Height of wellhead above sea level (A)", "250"));
    EXPECT_TRUE(hasRow(rows, "Conversion to", "Height of water above Sea Level (G)"));
    EXPECT_TRUE(confirmChild("wl_label")->isVisibleTo(&pages->confirm_form()));
}

// The confirmation lists the value the write sends, not a text that stands for another one:
// an overflow's form factor 0.85 shown in cm as "0.9" (one decimal), and a density typed
// as 0 or emptied, which both mean the configured one.
TEST_F(WriteConfiguration, TheConfirmationListsTheValuesTheWriteSends)
{
    connectDevice(5, 8);
    TIniHandler::getInstance().density(1010.0);
    T_Device& d = device();
    d.UserValArr[0] = single_of(waterLevelMark);
    d.UserValArr[1] = descriptor(3, 1); // overflow, class I
    d.UserValArr[2] = 0.85f;
    d.UserValArr[3] = 0.4f;
    d.UserValArr[5] = 1000.0f;
    T_PHYSICAL_UNITS::getInstance().set_unit(TUnitSlot::SelLength, T_UNIT("cm", 100, 1));
    pages->take_logger_setup();
    pages->show_wl_configuration();
    ASSERT_EQ(find<QLineEdit>("form_factor_ed")->text(), testenv::userNumbers("0.9"));
    const QString formFactor = find<QLabel>("Formfactor_lbl")->text();
    const QString density = find<QLabel>("density_lbl")->text();
    const struct {
        const char* typed; // into the density edit; none: left as the logger holds it
        const char* listed_density;
    } cases[] = {{nullptr, "1000.000"}, {"0", "1010.000"}, {"", "1010.000"}, {"1020.5", "1020.5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "untouched");
        if (c.typed)
            typeInto("density_ed", testenv::userNumbers(c.typed));
        const auto& rows = confirm();
        EXPECT_TRUE(hasRow(rows, formFactor, testenv::userNumbers("0.85")));
        EXPECT_TRUE(hasRow(rows, density, testenv::userNumbers(c.listed_density)));
    }
}

TEST_F(WriteConfiguration, BatteryWarningForFastConductivityLogging)
{
    connectDevice(5, 10, 0x0C07);
    find<QCheckBox>("Fix_saveInterval_check")->setChecked(true);
    Twrite_config_confirm_Form& form = pages->confirm_form();
    form.resize(800, 600);
    form.show();
    for (auto [interval, warning] : {std::pair{59u, 1}, std::pair{60u, 0}}) {
        find<TOrveltTimeFrame>("fixed_intervall")->set_zeit_longword(interval);
        confirm();
        QCoreApplication::processEvents();
        EXPECT_EQ(form.warning(), warning) << interval;
        EXPECT_EQ(confirmChild("warn_conductivity")->isVisible(), warning == 1);
        auto* okButton = ok();
        auto* cancel = pages->confirm_form().findChild<QPushButton*>("cancel_btn");
        // with the warning, OK moves to the left
        EXPECT_EQ(okButton->x() < cancel->x(), warning == 1) << interval;
    }
    form.hide();
}

TEST_F(WriteConfiguration, ConfirmationOpensWithinTheScreenWithItsFirstRowInView)
{
    Twrite_config_confirm_Form& form = pages->confirm_form();
    for (const int items : {6, 90}) {
        SCOPED_TRACE(items);
        form.clear_zeilen();
        form.add_zeile(T_Zeile::Title, true, "Device Identity", "", "", "");
        for (int k = 0; k < items; ++k)
            form.add_zeile(T_Zeile::Item, true, QStringLiteral("Setting %1").arg(k), "value", "unit", "");
        form.show_zeilen();
        form.show();
        QCoreApplication::processEvents();
        const QRect screen = form.screen()->availableGeometry();
        EXPECT_FALSE(form.isMaximized());
        EXPECT_TRUE(screen.contains(form.frameGeometry())) << form.frameGeometry().height();
        auto* grid = form.findChild<QTableWidget*>("grid");
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
        EXPECT_GE(grid->visualItemRect(grid->item(0, 0)).top(), 0) << "the title row is not cut";
        if (items == 6)
            EXPECT_EQ(grid->verticalScrollBar()->maximum(), 0) << "a short list shows whole";
        if (qEnvironmentVariableIsSet("QUARLO_SHOT_DIR"))
            form.grab().save(qEnvironmentVariable("QUARLO_SHOT_DIR") + QStringLiteral("/confirm-%1.png").arg(items));
        form.hide();
    }
}

// Each showing starts on the list of settings, wherever the keyboard was when it last closed;
// OK disabled or not, Tab goes on from there to the buttons.
TEST_F(WriteConfiguration, TheConfirmationOpensOnTheListEveryTime)
{
    Twrite_config_confirm_Form& form = pages->confirm_form();
    form.clear_zeilen();
    form.add_zeile(T_Zeile::Item, true, QStringLiteral("Setting"), "value", "unit", "");
    form.show_zeilen();
    auto* grid = form.findChild<QTableWidget*>("grid");
    ASSERT_NE(grid, nullptr);
    for (const char* left_on : {"ok_btn", "cancel_btn", "grid", "cancel_btn"}) {
        SCOPED_TRACE(left_on);
        form.ok_btn()->setEnabled(std::string(left_on) != "cancel_btn");
        QWidget* at_start = nullptr;
        testenv::onNextModal([&](QWidget* shown) {
            testenv::awaitActive(shown);
            at_start = QApplication::focusWidget();
            form.findChild<QWidget*>(QLatin1String(left_on))->setFocus(Qt::TabFocusReason);
            form.reject();
        });
        form.exec();
        EXPECT_EQ(at_start, grid) << (at_start ? at_start->objectName().toStdString() : "nothing");
    }
}

TEST_F(WriteConfiguration, CancelFromTheWizardReturnsThere)
{
    connectDevice(5, 8);
    find<QCheckBox>("Fix_saveInterval_check")->setChecked(true);
    find<TOrveltTimeFrame>("fixed_intervall")->set_zeit_longword(60);
    pages->f_wizard_programming = true;
    confirm(platform::mrCancel);
    EXPECT_TRUE(host->calls.contains("return_to_wizard"));
    EXPECT_FALSE(pages->ignore_Standard_TableLogging_Radio_Clicks);
    EXPECT_TRUE(dev.sim.requests().empty());
}

// ---- against the simulated logger --------------------------------------------

QString hex(int function, const std::vector<int>& data)
{
    QStringList out{QString::number(function)};
    for (int b : data)
        out << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return out.join(QLatin1Char(' '));
}

class WriteToLogger : public WriteConfiguration {
protected:
    void SetUp() override
    {
        WriteConfiguration::SetUp();
        dev.handler->selected_port = platform::extraPortBase; // the port chosen in the device list
        dev.withLogger([](quarlo_sim::SimLogger& l) {
            l.memory().format({2, 21, 2});
            // a logger without recordings ends its table of contents early
            l.memory().write({500000000, 10, 0x0007, 8});
            return 0;
        });
    }
    // A table of contents as the main window reads it, and the pages refreshed.
    void readTableOfContents()
    {
        dev.recorder.clear();
        ASSERT_TRUE(host->data.Start_Data_Exchange(data_handler::cmdTableOfContents));
        host->data.WaitForExchange();
        QCoreApplication::processEvents();
        host->build_channel_lists();
        pages->refresh_from_device();
        pages->show_manual_start_settings();
    }
    void setLogger(int group, int year)
    {
        dev.withLogger([&](quarlo_sim::SimLogger& l) {
            l.state().group = std::uint8_t(group);
            l.state().year = std::uint8_t(year);
            return 0;
        });
    }
    // Confirms and waits for the write's end; its terminal status.
    platform::Message write()
    {
        dev.recorder.clear();
        dev.sim.clearRequests();
        host->calls.clear();
        confirm(platform::mrOk);
        host->data.WaitForExchange();
        QCoreApplication::processEvents();
        platform::Message last;
        for (const platform::Message& m : dev.recorder.messages())
            if (m.msg == platform::WM_DEVICE_STATUS)
                last = m;
        return last;
    }
    // The parameter writes of the last exchange, in order.
    QStringList parameterWrites() const
    {
        QStringList out;
        for (const QString& r : dev.requests())
            if (r.startsWith("93 "))
                out << r;
        return out;
    }
};

TEST_F(WriteToLogger, Group6ManualStartWithDelayThenReadBack)
{
    setLogger(6, 10);
    readTableOfContents();
    ASSERT_TRUE(device().manual_start_allowed());
    find<QCheckBox>("Fix_saveInterval_check")->setChecked(true);
    find<TOrveltTimeFrame>("fixed_intervall")->set_zeit_longword(600);
    find<QCheckBox>("hand_start_check_simple_logging")->setChecked(true);
    find<QCheckBox>("enable_delay_check_simple_logging")->setChecked(true);
    find<QTimeEdit>("hand_start_delay_simple_logging")->setTime(QTime(0, 5, 0));
    find<QComboBox>("start_meas_ComboBox")->setCurrentIndex(1);
    find<QCheckBox>("enable_eventcontrol")->setChecked(false);
    find<QLineEdit>("dev_id_ed")->setText("Pump 6");

    EXPECT_EQ(write(), (platform::Message{platform::WM_DEVICE_STATUS, 13, 1}));
    EXPECT_EQ(host->calls.mid(0, 5), (QStringList{"programming tab", "end_online_mode", "enable_gui(false)", "progress",
                                                  "read tab"}));
    EXPECT_EQ(host->led, 2);
    const T_Device& d = setup();
    const QStringList params = parameterWrites();
    const std::uint16_t active = d.ActiveChannels;
    const int mod = d.RecModCounter, fast = d.RecFastModCounter;
    const QStringList expectedHead{hex(93, {0, 2, 0, 0, 0, 0}),
                                   hex(93, {7, 0, 1, 0, 0, 0}),
                                   hex(93, {5, 0x02, 0x58, 0x01, 0x2C, 0}),
                                   hex(93, {6, mod >> 8, mod & 0xFF, fast >> 8, fast & 0xFF, d.RecSaveCounter}),
                                   hex(93, {1, d.Ringbuffer ? 1 : 0, 0, 0, 0, 0}),
                                   hex(93, {8, active >> 8, active & 0xFF, 0, 0, 0})};
    ASSERT_EQ(params.size(), expectedHead.size() + 2) << params.join("\n").toStdString();
    EXPECT_EQ(params.mid(0, expectedHead.size()), expectedHead);
    EXPECT_TRUE(params[expectedHead.size()].startsWith("93 04")); // the start by the logger's clock
    EXPECT_EQ(params.last(), hex(93, {0, 3, 0, 0, 0, 0}));        // armed for the manual start
    // the manual start chose "immediately" on the page
    EXPECT_EQ(find<QComboBox>("start_meas_ComboBox")->currentIndex(), 0);

    const T_Device_Configuration written = configuration_of(d);
    readTableOfContents();
    const T_Device_Configuration read = configuration_of(device());
    EXPECT_EQ(read.RecFixCounter, 600u);
    EXPECT_EQ(read.RecordModus, written.RecordModus);
    EXPECT_EQ(read.Identity, "Pump 6");
    EXPECT_EQ(bytes_of(read.UserValArr[7]), (Bytes4{2, 0, 0, 0}));
    EXPECT_EQ(device().manual_start_delay, 300);
    EXPECT_TRUE(device().manual_start_active());
    EXPECT_TRUE(find<QCheckBox>("hand_start_check_simple_logging")->isChecked());
    EXPECT_EQ(find<QTimeEdit>("hand_start_delay_simple_logging")->time(), QTime(0, 5, 0));
}

TEST_F(WriteToLogger, Group8NewFirmwareWithTableAndWaterLevelThenReadBack)
{
    setLogger(8, 10);
    readTableOfContents();
    ASSERT_TRUE(device().babVersion0310);
    T_Device& d = pageSetup();
    d.clear_logging_table();
    for (int k = 0; k < loggingTableItems; ++k) {
        T_LoggingTable_Item item;
        item.set_intervall(10 * (k + 1));
        item.set_count(1 + k % 2); // the simulated memory is small: the table must fit it
        d.add_logging_item(item);
    }
    d.set_write_logging_table(true);
    pages->f_logging_mode_allowed = lmTable;
    find<QCheckBox>("Fix_saveInterval_check")->setChecked(true);
    find<TOrveltTimeFrame>("fixed_intervall")->set_zeit_longword(2 * 86400 + 5);
    find<QCheckBox>("wl_config_check")->setChecked(true);
    find<QComboBox>("conversion_combo")->setCurrentIndex(1);
    typeInto("length_B_ed", "12.5");
    typeInto("density_ed", "1000");
    if (auto* clock = find<QCheckBox>("synch_clock_check"); !clock->isChecked())
        clock->click();

    const auto& rows = confirm();
    EXPECT_TRUE(hasRow(rows, "Logging Table", "enabled"));
    EXPECT_TRUE(ok()->isEnabled());
    EXPECT_EQ(write(), (platform::Message{platform::WM_DEVICE_STATUS, 13, 1}));
    const QStringList params = parameterWrites();
    ASSERT_EQ(params.size(), 1 + 4 + 1 + 1 + 2 + 15) << params.join("\n").toStdString();
    EXPECT_EQ(params[0], hex(93, {0, 2, 0, 0, 0, 0}));
    EXPECT_EQ(params[1], hex(93, {7, 0, 66, 0, 0, 0}));
    EXPECT_EQ(params[2], hex(93, {9, 0, 0x02, 0xA3, 0x05, 0})); // 172805 s in 32 bits
    EXPECT_TRUE(params[6].startsWith("93 03"));                 // the clock
    EXPECT_TRUE(params[7].startsWith("93 04"));                 // the start
    EXPECT_EQ(params[8], hex(93, {0, 5, 0, 0, 0, 0}));
    for (int k = 0; k < loggingTableItems; ++k)
        EXPECT_EQ(params[9 + k], hex(93, {10 + k, 0, 10 * (k + 1), 0, 1 + k % 2, 0})) << k;

    readTableOfContents();
    const T_Device& back = device();
    EXPECT_EQ(back.RecFixCounter, 2u * 86400 + 5);
    EXPECT_EQ(back.RecordModus, 66);
    EXPECT_TRUE(back.write_logging_table());
    EXPECT_TRUE(back.ConfigWaterLevel);
    EXPECT_EQ(back.conversion_index, 1);
    EXPECT_FLOAT_EQ(back.length_B, 12.5f);
    EXPECT_FLOAT_EQ(back.density, 1000.0f);
    EXPECT_TRUE(find<QCheckBox>("wl_config_check")->isChecked());
    EXPECT_EQ(find<QComboBox>("conversion_combo")->currentIndex(), 1);
}

// A user's locale: the program's number formats and the locale's own number texts.
class ScopedUserLocale {
public:
    explicit ScopedUserLocale(const QLocale& l) : m_formats(TFormatSettings::fromLocale(l)) { QLocale::setDefault(l); }
    ~ScopedUserLocale() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
    ScopedFormatSettings m_formats;
};

TEST_F(WriteToLogger, DensityEditedInTheEventExplanationReachesTheLogger)
{
    struct Case {
        const char* locale;
        const char* pageText; // the density typed on the water-level page
        const char* shown;    // the explanation's density edit
        const char* edited;   // after End, 4 x Left, Backspace, "5"
        std::vector<int> single;
    };
    // 998.2 is the configured density; the singles are IEEE-754, most significant byte first.
    const Case cases[] = {
        {"en_US", "998.2", "998.200", "995.200", {0x44, 0x78, 0xCC, 0xCD}},
        {"en_US", "1020", "1020.000", "1025.000", {0x44, 0x80, 0x20, 0x00}},
        {"en_US", "1500", "1500.000", "1505.000", {0x44, 0xBC, 0x20, 0x00}},
        {"de_DE", "998,2", "998,200", "995,200", {0x44, 0x78, 0xCC, 0xCD}},
        {"de_DE", "1020", "1020,000", "1025,000", {0x44, 0x80, 0x20, 0x00}},
        {"de_DE", "1500", "1500,000", "1505,000", {0x44, 0xBC, 0x20, 0x00}},
    };
    setLogger(6, 10);
    readTableOfContents();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.pageText);
        ScopedUserLocale user{QLocale(QLatin1String(c.locale))};
        ASSERT_DOUBLE_EQ(TIniHandler::getInstance().density(), 998.2);
        find<QCheckBox>("Fix_saveInterval_check")->setChecked(true);
        find<TOrveltTimeFrame>("fixed_intervall")->set_zeit_longword(600);
        if (!find<QCheckBox>("enable_eventcontrol")->isChecked())
            find<QCheckBox>("enable_eventcontrol")->click();
        find<QComboBox>("event_type_combo")->setCurrentIndex(1);
        find<TOrveltTimeFrame>("event_detect_intervall")->set_zeit_longword(30);
        find<QCheckBox>("wl_config_check")->setChecked(true);
        find<QComboBox>("conversion_combo")->setCurrentIndex(1); // depth to water
        typeInto("density_ed", QString::fromLatin1(c.pageText));

        bool shown = false;
        pages->run_explanation = [&](QDialog& form) {
            shown = true;
            form.show();
            auto* rho = form.findChild<QLineEdit*>("density_ed");
            auto* offer = form.findChild<QWidget*>("density_change_panel");
            EXPECT_EQ(rho->text(), QString::fromLatin1(c.shown));
            // the offer to store stands whenever the density differs from the configured one
            EXPECT_EQ(offer->isVisible(),
                      QString::fromLatin1(c.pageText) != "998.2" && QString::fromLatin1(c.pageText) != "998,2");
            testenv::changeDigit(rho, 4, '5');
            EXPECT_EQ(rho->text(), QString::fromLatin1(c.edited));
            EXPECT_TRUE(offer->isVisible());
            form.hide();
            return 1;
        };
        find<QPushButton>("explain_event_btn")->click();
        ASSERT_TRUE(shown);

        EXPECT_EQ(write(), (platform::Message{platform::WM_DEVICE_STATUS, 13, 1}));
        std::vector<int> item{bus::coeffUserValue(5)};
        item.insert(item.end(), c.single.begin(), c.single.end());
        EXPECT_TRUE(dev.requests().contains(hex(31, item))) << dev.requests().join("\n").toStdString();
    }
}

// Every page edit that shows a value the logger holds shows it as the user types numbers
// (no group of thousands, the user's decimal separator); one digit changed with the keys is
// the value written and read back. Water level above sea level (B, A, offset, density in m
// and kg/m³) and event type 1 on P1 in mbar; the singles are IEEE-754, most significant
// byte first.
TEST_F(WriteToLogger, AValueShownInAnEditReadsBackAsItselfAndOneDigitChangedIsWritten)
{
    struct Row {
        const char* edit;
        std::uint8_t coefficient; // where the logger keeps the value
        float held;               // bar, m or kg/m³
        const char* shown;        // with "." where the user's separator stands
        int lefts;                // End, this many Left, Backspace, then `digit`
        char digit;
        const char* edited;
        std::vector<int> single;
    };
    const Row rows[] = {
        {"length_B_ed", bus::coeffUserValue(2), 1234.5f, "1234.500", 4, '5', "1235.500", {0x44, 0x9A, 0x70, 0x00}},
        {"height_A_ed", bus::coeffUserValue(3), 1000.0f, "1000.000", 4, '2', "1002.000", {0x44, 0x7A, 0x80, 0x00}},
        {"offset_ed", bus::coeffUserValue(4), -1000.25f, "-1000.250", 4, '1', "-1001.250", {0xC4, 0x7A, 0x50, 0x00}},
        {"density_ed", bus::coeffUserValue(5), 1500.0f, "1500.000", 4, '5', "1505.000", {0x44, 0xBC, 0x20, 0x00}},
        {"valu1_ed", bus::coeffTrigger1, 1.25f, "1250.0", 2, '7', "1257.0", {0x3F, 0xA0, 0xE5, 0x60}},
        {"valu2_ed", bus::coeffTrigger2, -0.5f, "-500.0", 2, '1', "-501.0", {0xBF, 0x00, 0x41, 0x89}},
    };
    setLogger(6, 10);
    for (const char* locale : {"en_US", "de_DE"}) {
        SCOPED_TRACE(locale);
        ScopedUserLocale user{QLocale(QLatin1String(locale))};
        const QChar sep = FormatSettings().DecimalSeparator;
        const auto inLocale = [sep](const char* text) { return QString::fromLatin1(text).replace(u'.', sep); };
        T_PHYSICAL_UNITS::getInstance().set_unit(TUnitSlot::SelPressure, T_UNIT(QStringLiteral("mbar"), 1000, 1));
        dev.withLogger([&rows](quarlo_sim::SimLogger& l) {
            auto& st = l.state();
            st.parameters[6] = {0, 10, 0, 60, 1}; // fixed interval, event detection every 60 s
            st.parameters[7] = {0, 4, 2, 0, 0};   // event type 1 on P1
            st.coefficients[bus::coeffUserValue(0)] = std::bit_cast<float>(0x48324F20u); // "H2O "
            st.coefficients[bus::coeffUserValue(1)] = std::bit_cast<float>(0x00020020u); // above sea level
            for (const Row& r : rows)
                st.coefficients[r.coefficient] = r.held;
            return 0;
        });
        readTableOfContents();
        for (const Row& r : rows) {
            auto* e = find<QLineEdit>(r.edit);
            EXPECT_EQ(e->text(), inLocale(r.shown)) << r.edit;
            testenv::changeDigit(e, r.lefts, r.digit);
            EXPECT_EQ(e->text(), inLocale(r.edited)) << r.edit;
            emit e->editingFinished();
        }
        EXPECT_EQ(write(), (platform::Message{platform::WM_DEVICE_STATUS, 13, 1}));
        for (const Row& r : rows) {
            std::vector<int> item{r.coefficient};
            item.insert(item.end(), r.single.begin(), r.single.end());
            EXPECT_TRUE(dev.requests().contains(hex(31, item))) << r.edit << "\n" << dev.requests().join("\n").toStdString();
        }
        readTableOfContents();
        for (const Row& r : rows)
            EXPECT_EQ(find<QLineEdit>(r.edit)->text(), inLocale(r.edited)) << r.edit << " read back";
    }
}

// A configuration file as an editor or a transfer may leave it.
enum class FileForm {
    Plain,
    Reindented,
    LfOnly,
    LowerCaseFlags,
    PaddedTexts,
    NoFinalLineBreak,
    Utf8,
    Utf16BigEndian,
    UseTableAfterTheSegments
};

QString formedText(QString doc, FileForm form)
{
    switch (form) {
    case FileForm::Plain: break;
    case FileForm::Reindented: {
        // each element's text on a line of its own, indented two further
        static const QRegularExpression element(QStringLiteral("(?m)^( *)<(\\w+)>([^<\\r\\n]*)</\\2>"));
        doc.replace(element, QStringLiteral("\\1<\\2>\r\n\\1  \\3\r\n\\1</\\2>"));
        break;
    }
    case FileForm::LfOnly: doc.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); break;
    case FileForm::LowerCaseFlags:
        doc.replace(QStringLiteral(">TRUE<"), QStringLiteral(">true<"));
        doc.replace(QStringLiteral(">FALSE<"), QStringLiteral(">false<"));
        break;
    case FileForm::PaddedTexts: {
        // blanks and tabs around every element's text
        static const QRegularExpression element(QStringLiteral("(?m)^( *)<(\\w+)>([^<\\r\\n]*)</\\2>"));
        doc.replace(element, QStringLiteral("\\1<\\2>  \t\\3 \t </\\2>"));
        break;
    }
    case FileForm::NoFinalLineBreak: doc.chop(2); break;
    case FileForm::UseTableAfterTheSegments: {
        // as a script or an XML tool writes it: the flag after the segments
        static const QRegularExpression use(QStringLiteral(" *<UseTable>[^<]*</UseTable>\r\n"));
        const QString line = use.match(doc).captured(0);
        doc.remove(line);
        const qsizetype end = doc.indexOf(QStringLiteral("</LoggingTable>"));
        doc.insert(doc.lastIndexOf(QLatin1Char('\n'), end) + 1, line);
        break;
    }
    case FileForm::Utf8:
    case FileForm::Utf16BigEndian: break;
    }
    return doc;
}

// The document in the file's bytes: UTF-16LE with its mark as the program saves it,
// UTF-8 with its mark or UTF-16BE with its mark as other tools save it.
QByteArray formed(const QString& doc, FileForm form)
{
    const QString text = formedText(doc, form);
    if (form == FileForm::Utf8)
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QByteArray out(form == FileForm::Utf16BigEndian ? "\xFE\xFF" : "\xFF\xFE", 2);
    for (const QChar c : text) {
        const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
        form == FileForm::Utf16BigEndian ? out.append(hi).append(lo) : out.append(lo).append(hi);
    }
    return out;
}

// What a class-5 logger and a table logger get from a file saved by the program and then
// re-indented, cut to line feeds, written with lower-case flags or padded texts, left without
// a final line break, turned into UTF-8 or UTF-16BE or given "UseTable" after the segments, for either
// memory mode: the memory mode, the fixed interval of 10 minutes, the identity "Well 7" and,
// for the table logger, its table; the confirmation lists the memory mode and the interval.
TEST_F(WriteToLogger, ConfigurationFileInAnyFormProgramsWhatItHolds)
{
    const QString dir = testenv::freshDir("forms");
    const FileForm forms[] = {FileForm::Plain,       FileForm::Reindented,     FileForm::LfOnly,
                              FileForm::LowerCaseFlags, FileForm::PaddedTexts,  FileForm::NoFinalLineBreak,
                              FileForm::Utf8,           FileForm::Utf16BigEndian, FileForm::UseTableAfterTheSegments};
    const struct {
        const char* radio;       // the page's choice saved in the file
        const char* other;       // the pages' choice before the file is loaded
        const char* flag;        // as the file holds it
        const char* confirmed;   // the confirmation's row
        int mode;                // parameter 1 as the logger gets it
        bool ringbuffer;
    } memories[] = {
        {"dev_mem_group_1", "dev_mem_group_0", "FALSE", "linear (record stops at end of memory)", 0, false},
        {"dev_mem_group_0", "dev_mem_group_1", "TRUE", "endless (circular memory)", 1, true},
    };
    for (const bool table : {false, true})
        for (const auto& memory : memories) {
            setLogger(table ? 8 : 6, 10);
            readTableOfContents();
            T_Device& d = pageSetup();
            if (table) {
                d.clear_logging_table();
                for (int k = 0; k < 2; ++k) {
                    T_LoggingTable_Item item;
                    item.set_intervall(10 * (k + 1));
                    item.set_count(1);
                    d.add_logging_item(item);
                }
                d.set_write_logging_table(true);
                pages->f_logging_mode_allowed = lmTable;
            }
            find<QCheckBox>("Fix_saveInterval_check")->setChecked(true);
            find<TOrveltTimeFrame>("fixed_intervall")->set_zeit_longword(600);
            find<QRadioButton>(memory.radio)->setChecked(true);
            find<QLineEdit>("dev_id_ed")->setText("Well 7");
            const QString saved = dir + QStringLiteral("/saved.xml");
            prompts->pushPath(saved);
            pages->SaveConfiguration1Click();
            const QByteArray raw = testenv::readFile(saved);
            ASSERT_GT(raw.size(), 2);
            const QString doc =
                QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData() + 2), (raw.size() - 2) / 2);
            ASSERT_TRUE(doc.contains(QStringLiteral("<CircularMemory>%1</CircularMemory>").arg(memory.flag)));

            for (const FileForm form : forms) {
                SCOPED_TRACE(QStringLiteral("table %1, %2, form %3").arg(table).arg(memory.flag).arg(int(form)).toStdString());
                ASSERT_TRUE(testenv::writeFile(dir + QStringLiteral("/formed.xml"), formed(doc, form)));
                // the pages move away from the file before it is loaded
                find<QRadioButton>(memory.other)->setChecked(true);
                find<QLineEdit>("dev_id_ed")->setText(QStringLiteral("other"));
                find<TOrveltTimeFrame>("fixed_intervall")->set_zeit_longword(60);
                prompts->requests.clear();
                prompts->pushPath(dir + QStringLiteral("/formed.xml"));
                pages->LoadConfiguration1Click();
                ASSERT_EQ(prompts->requests.size(), 1) << prompts->requests.back().text.toStdString();
                EXPECT_EQ(find<QLineEdit>("dev_id_ed")->text(), QStringLiteral("Well 7"));

                const auto& rows = confirm();
                EXPECT_TRUE(hasRow(rows, QStringLiteral("Device Memory"), QString::fromUtf8(memory.confirmed)));
                // the table logger records by its table: the interval is sent but not in force there
                if (!table)
                    EXPECT_TRUE(hasRow(rows, QStringLiteral("0 days"), QStringLiteral("00:10:00")));
                EXPECT_EQ(write(), (platform::Message{platform::WM_DEVICE_STATUS, 13, 1}));
                const QStringList params = parameterWrites();
                EXPECT_TRUE(params.contains(hex(93, {1, memory.mode, 0, 0, 0, 0}))) << params.join("\n").toStdString();
                // 600 s: in 16 bits on the class-5 logger, in 32 bits on the newer table logger
                const QString interval = table ? hex(93, {9, 0, 0, 0x02, 0x58, 0}) : hex(93, {5, 0x02, 0x58, 0, 0, 0});
                EXPECT_TRUE(params.contains(interval)) << params.join("\n").toStdString();
                if (table)
                    for (const QString& p : {hex(93, {7, 0, 66, 0, 0, 0}), hex(93, {10, 0, 10, 0, 1, 0}),
                                             hex(93, {11, 0, 20, 0, 1, 0})})
                        EXPECT_TRUE(params.contains(p)) << p.toStdString() << "\n" << params.join("\n").toStdString();
                readTableOfContents();
                EXPECT_EQ(device().Ringbuffer, memory.ringbuffer);
                EXPECT_EQ(device().RecFixCounter, 600u);
                EXPECT_EQ(device().Identity(), QStringLiteral("Well 7"));
                if (table)
                    EXPECT_EQ(device().RecordModus, 66);
            }
        }
}

// A configuration saved by a user of "." holds the logger's ranges and the density as
// "10.000" and "1000.5", one saved by a user of "," as "10,000" and "1000,5": loaded by a
// user of either, it programs what it holds.
TEST_F(WriteToLogger, ConfigurationSavedUnderOneLocaleProgramsTheSameUnderEach)
{
    const QString dir = testenv::freshDir("locales");
    const char* const locales[] = {"en_US", "de_DE", "fr_FR"};
    setLogger(8, 10);
    readTableOfContents();
    for (const char* writer : locales) {
        QString doc;
        {
            ScopedUserLocale user{QLocale(QLatin1String(writer))};
            const QString sep = FormatSettings().DecimalSeparator;
            find<QCheckBox>("Fix_saveInterval_check")->setChecked(true);
            find<TOrveltTimeFrame>("fixed_intervall")->set_zeit_longword(600);
            find<QLineEdit>("dev_id_ed")->setText("Well 7");
            find<QCheckBox>("wl_config_check")->setChecked(true);
            find<QComboBox>("conversion_combo")->setCurrentIndex(1); // depth to water
            typeInto("density_ed", "1000" + sep + "5");
            prompts->pushPath(dir + QStringLiteral("/saved.xml"));
            pages->SaveConfiguration1Click();
            const QByteArray raw = testenv::readFile(dir + QStringLiteral("/saved.xml"));
            ASSERT_GT(raw.size(), 2);
            doc = QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData() + 2), (raw.size() - 2) / 2);
            ASSERT_TRUE(doc.contains("<User_Value_5>1000" + sep + "5</User_Value_5>")) << doc.toStdString();
            ASSERT_TRUE(doc.contains(QRegularExpression("<CompPressRange_P1_max>\\d+" + QRegularExpression::escape(sep) +
                                                        "\\d\\d0</CompPressRange_P1_max>")))
                << doc.toStdString();
        }
        for (const char* reader : locales) {
            SCOPED_TRACE(std::string("saved under ") + writer + ", loaded under " + reader);
            ScopedUserLocale user{QLocale(QLatin1String(reader))};
            // the pages move away from the file before it is loaded
            find<TOrveltTimeFrame>("fixed_intervall")->set_zeit_longword(60);
            find<QLineEdit>("dev_id_ed")->setText(QStringLiteral("other"));
            typeInto("density_ed", QStringLiteral("990"));
            prompts->requests.clear();
            prompts->pushPath(dir + QStringLiteral("/saved.xml"));
            pages->LoadConfiguration1Click();
            ASSERT_EQ(prompts->requests.size(), 1) << prompts->requests.back().text.toStdString();
            EXPECT_EQ(find<QLineEdit>("dev_id_ed")->text(), QStringLiteral("Well 7"));
            EXPECT_EQ(write(), (platform::Message{platform::WM_DEVICE_STATUS, 13, 1}));
            const QStringList params = parameterWrites();
            EXPECT_TRUE(params.contains(hex(93, {9, 0, 0, 0x02, 0x58, 0}))) << params.join("\n").toStdString();
            // 1000.5 as an IEEE-754 single, most significant byte first
            EXPECT_TRUE(dev.requests().contains(hex(31, {bus::coeffUserValue(5), 0x44, 0x7A, 0x20, 0x00})))
                << dev.requests().join("\n").toStdString();
        }
    }
}

} // namespace
