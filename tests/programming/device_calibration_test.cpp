// The pressure zero window against the simulated logger: the value on the
// wire in device units, the check that the logger is still the same one,
// and no command while the main window is busy.

#include "programming/device_calibration.h"

#include "core/FormatSettings.h"
#include "core/physical_units.h"
#include "platform/prompt.h"

#include "common/habits.h"
#include "common/key_edits.h"
#include "config_env.h"
#include "sim_device.h"
#include "user_numbers.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PressureZero : public ::testing::Test {
protected:
    void SetUp() override
    {
        T_PHYSICAL_UNITS::resetInstance();
        platform::setPromptService(prompts);
        dev.withLogger([](quarlo_sim::SimLogger& l) {
            l.state().group = 8; // a supported pressure logger
            l.state().channels[1] = {1.5f, 0};
            l.state().channels[2] = {0.25f, 0};
            return 0;
        });
        dev.identifyAsSimulator();
        form = std::make_unique<Tcalib_form>([this]() -> T_Device_Handler& { return *dev.handler; },
                                             [this] { return busy; });
        form->wait_ms = [](int) {};
        form->_available_channels(0x0006);
        form->_sn(dev.handler->device().SN());
        form->meas();
    }
    void TearDown() override
    {
        form.reset();
        platform::setPromptService(nullptr);
        T_PHYSICAL_UNITS::resetInstance();
    }
    std::vector<std::pair<std::uint8_t, float>> calibrations()
    {
        return dev.withLogger([](quarlo_sim::SimLogger& l) { return l.state().calibrations; });
    }

    testenv::ScopedConfig config;
    SimDevice dev;
    std::shared_ptr<platform::ScriptedPrompts> prompts = std::make_shared<platform::ScriptedPrompts>();
    std::unique_ptr<Tcalib_form> form;
    QString busy;
};

TEST_F(PressureZero, AdjustSendsTheValueInBar)
{
    T_PHYSICAL_UNITS::getInstance().set_unit(TUnitSlot::SelPressure, T_UNIT("mbar", 1000, 1));
    form->meas_btn->click();
    EXPECT_EQ(form->p1_curr->text(), testenv::userNumbers("1500.0"));
    EXPECT_EQ(form->p2_curr->text(), testenv::userNumbers("250.0"));
    form->new_p1->setText(testenv::userNumbers("12.5"));
    form->adjust_p1->click();
    ASSERT_EQ(calibrations().size(), 1u);
    EXPECT_EQ(calibrations()[0].first, 0);
    EXPECT_FLOAT_EQ(calibrations()[0].second, 0.0125f);
    form->new_p1_p2->setText("-3");
    form->adjust_p1_p2->click();
    form->factory_p2->click();
    const auto all = calibrations();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[1], (std::pair<std::uint8_t, float>{0, -0.003f}));
    EXPECT_EQ(all[2], (std::pair<std::uint8_t, float>{2, -0.003f}));
    EXPECT_EQ(all[3], (std::pair<std::uint8_t, float>{3, 0.0f}));
    EXPECT_TRUE(prompts->requests.isEmpty());
    EXPECT_TRUE(form->close_btn->isEnabled());
}

// A target typed in one unit and shown in another keeps every digit it needs: shown in the unit's
// decimals where they tell the same pressure, with more where they would round it away.
TEST_F(PressureZero, ATargetShownInAnotherUnitIsTheValueTyped)
{
    const T_UNIT bar("bar", 1, 3), mbar("mbar", 1000, 1), psi("psi", 14.5037738, 2);
    const struct {
        T_UNIT typed_in;
        const char* typed;
        T_UNIT shown_in;
        const char* shown; // worked by hand: 1.2345 bar = 17.904909 psi; 17.90 psi would be 1.23416 bar
    } cases[] = {
        {mbar, "1234.5", bar, "1.2345"},
        {bar, "1.2345", psi, "17.905"},
        {bar, "1.2", mbar, "1200.0"},
        {bar, "1.5", psi, "21.76"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        T_PHYSICAL_UNITS::getInstance().set_unit(TUnitSlot::SelPressure, c.typed_in);
        testenv::typeOver(form->new_p1, testenv::userNumbers(c.typed));
        T_PHYSICAL_UNITS::getInstance().set_unit(TUnitSlot::SelPressure, c.shown_in);
        form->follow_unit_change(T_UnitChange{TUnitKind::Pressure, c.typed_in, c.shown_in});
        EXPECT_EQ(form->new_p1->text(), testenv::userNumbers(c.shown));
    }
}

// In mWs a target is a height of water, as a trigger on the programming page: a density changed while
// the window is open keeps the number typed, and Adjust sends that height at the new density.
// 5 mWs at 1020 kg/m³ and g 9.80665: 5 · 9.80665 · 1020 / 100000 = 0.50013915 bar.
TEST_F(PressureZero, ATargetTypedInMwsKeepsItsNumberWhenTheDensityChanges)
{
    const double g = 9.80665;
    const T_UNIT at1000("mWs", 100000.0 / (g * 1000), 3), at1020("mWs", 100000.0 / (g * 1020), 3);
    T_PHYSICAL_UNITS::getInstance().set_unit(TUnitSlot::SelPressure, at1000);
    testenv::typeOver(form->new_p1, testenv::userNumbers("5"));
    T_PHYSICAL_UNITS::getInstance().set_unit(TUnitSlot::SelPressure, at1020);
    form->follow_unit_change(T_UnitChange{TUnitKind::Pressure, at1000, at1020});
    EXPECT_EQ(form->new_p1->text(), testenv::userNumbers("5"));
    form->adjust_p1->click();
    ASSERT_EQ(calibrations().size(), 1u);
    EXPECT_NEAR(calibrations()[0].second, 0.50013915, 1e-6);
}

// Escape given while a command holds the window (Close is off then) closes nothing once the
// command has ended; given to the idle window, it closes it.
TEST_F(PressureZero, EscapeGivenWhileACommandRunsClosesNothing)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->wait_ms = [this](int) {
        QCoreApplication::postEvent(form.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    };
    testenv::typeOver(form->new_p1, testenv::userNumbers("0.5"));
    form->adjust_p1->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(calibrations().size(), 1u);
    EXPECT_TRUE(form->isVisible());
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

// With either decimal separator as the user's, a target typed with "." or "," is the number
// shown ("0.5" is half a bar, never 5); a second separator is dropped; a text that is 1.013 in
// one habit and 1013 in the other, or no number, is refused with the field's name.
TEST_F(PressureZero, ATargetIsTheNumberShownOrRefusedByName)
{
    const struct {
        QChar users;
        const char* keys;
        const char* shown;
        std::optional<float> sent;
    } cases[] = {{u',', "0.5", "0.5", 0.5f},         {u',', "0,25", "0,25", 0.25f},
                 {u'.', "1,5", "1,5", 1.5f},         {u',', "-0,5,", "-0,5", -0.5f},
                 {u',', "1.013", "1.013", std::nullopt}, {u'.', "1,013", "1,013", std::nullopt},
                 {u',', "1.013,5", "1.013,5", 1013.5f}, {u',', "0.5.1", "0.5.1", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        TFormatSettings user;
        user.DecimalSeparator = c.users;
        ScopedFormatSettings fs(user);
        form->new_p1->clear();
        QTest::keyClicks(form->new_p1, QString::fromLatin1(c.keys));
        EXPECT_EQ(form->new_p1->text(), QString::fromLatin1(c.shown));
        const std::size_t before = calibrations().size();
        prompts->requests.clear();
        form->adjust_p1->click();
        ASSERT_EQ(calibrations().size(), before + (c.sent ? 1 : 0));
        if (c.sent) {
            EXPECT_FLOAT_EQ(calibrations().back().second, *c.sent);
            continue;
        }
        ASSERT_EQ(prompts->requests.size(), 1);
        EXPECT_TRUE(prompts->requests[0].text.startsWith(QStringLiteral("Presssure P1, New Value: '%1'").arg(QLatin1String(c.shown))))
            << prompts->requests[0].text.toStdString();
    }
}

// Each of the three targets typed in either habit: a number reaches the logger as typed, in bar, by
// that target's commands; a text without a value is refused by the title of its group, the shape
// wanted, before the logger is asked anything.
TEST_F(PressureZero, ATargetWithoutValueIsRefusedByItsGroupBeforeTheLoggerIsAsked)
{
    form->show();
    const struct {
        QLineEdit* edit;
        QPushButton* adjust;
        const char* group;
        std::vector<std::uint8_t> commands;
    } targets[] = {{form->new_p1, form->adjust_p1, "Presssure P1", {0}},
                   {form->new_p2, form->adjust_p2, "Presssure P2", {2}},
                   {form->new_p1_p2, form->adjust_p1_p2, "Presssure P1 And Presssure P2", {0, 2}}};
    for (const QChar separator : testenv::bothSeparators) {
        const testenv::Habit habit(separator);
        const struct {
            QString typed;
            std::optional<float> bar;
            QString why; // after the field's name
        } entries[] = {{"0" + habit.sep + "75", 0.75f, {}},
                       {"-", std::nullopt, "'-' is not in the form " + habit.shape()},
                       {"-" + habit.sep, std::nullopt, "'-" + habit.sep + "' is not in the form " + habit.shape()},
                       {"1" + habit.other + "013", std::nullopt,
                        "'1" + habit.other + "013' has two readings: type " + habit.shape()}};
        for (const auto& t : targets) {
            for (const auto& e : entries) {
                SCOPED_TRACE((QLatin1String(t.group) + " " + e.typed).toStdString());
                testenv::typeOver(t.edit, e.typed);
                ASSERT_EQ(t.edit->text(), e.typed);
                const std::size_t before = calibrations().size();
                prompts->requests.clear();
                dev.sim.clearRequests();
                t.adjust->click();
                if (e.bar) {
                    ASSERT_EQ(calibrations().size(), before + t.commands.size());
                    for (std::size_t i = 0; i < t.commands.size(); ++i)
                        EXPECT_EQ(calibrations()[before + i], (std::pair<std::uint8_t, float>{t.commands[i], *e.bar}));
                    EXPECT_TRUE(prompts->requests.isEmpty());
                    continue;
                }
                EXPECT_EQ(calibrations().size(), before);
                EXPECT_TRUE(dev.sim.requests().empty()) << "the logger is asked nothing";
                ASSERT_EQ(prompts->requests.size(), 1);
                EXPECT_EQ(prompts->requests[0].text, QLatin1String(t.group) + ", New Value: " + e.why);
            }
        }
    }
}

TEST_F(PressureZero, AnotherLoggerOrABusyWindowGetsNothing)
{
    const std::int32_t sn = dev.handler->device().SN();
    form->_sn(sn + 1);
    form->new_p1->setText("1");
    form->adjust_p1->click();
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_EQ(prompts->requests[0].text,
              QStringLiteral("Device Changed !\r\nSerialnumber %1 < > %2 !").arg(sn + 1).arg(sn));
    form->factory_p1->click();
    EXPECT_EQ(prompts->requests.size(), 2);

    form->_sn(sn);
    busy = "Online measurement runs";
    form->meas_btn->click();
    EXPECT_EQ(form->p1_curr->text(), calib::noValue);
    form->adjust_p1->click();
    EXPECT_EQ(prompts->requests.size(), 3);
    EXPECT_EQ(prompts->requests.last().text, busy);
    EXPECT_TRUE(calibrations().empty());

    // only P1: P2 and both are disabled
    form->_available_channels(0x0002);
    EXPECT_FALSE(form->P2_box->isEnabled());
    EXPECT_FALSE(form->p1_p2_box->isEnabled());
    EXPECT_TRUE(form->P1_box->isEnabled());
}

TEST_F(PressureZero, SilentLoggerIsACommunicationError)
{
    dev.withLogger([](quarlo_sim::SimLogger& l) {
        l.state().address = 17; // no longer answers at the model's address
        return 0;
    });
    form->new_p1->setText("1");
    form->adjust_p1->click();
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_EQ(prompts->requests[0].text, "Communication Error !");
    EXPECT_TRUE(calibrations().empty());
}

// The logger takes the command and then falls silent: the reading after it
// fails, the current values stay "*****", and the user is told that whether
// the adjustment took is unknown.
TEST_F(PressureZero, ALoggerLostAfterTheCommandLeavesTheAdjustmentUnknownAndSaysSo)
{
    const std::uint8_t address = dev.withLogger([](quarlo_sim::SimLogger& l) { return l.state().address; });
    const struct {
        const char* what;
        QPushButton* button;
        std::size_t commands;
    } cases[] = {
        {"adjust P1", form->adjust_p1, 1},
        {"factory zero P2", form->factory_p2, 1},
        {"adjust P1 and P2", form->adjust_p1_p2, 1}, // the second command finds no logger
    };
    form->new_p1->setText("1");
    form->new_p1_p2->setText("1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dev.withLogger([address](quarlo_sim::SimLogger& l) {
            l.state().address = address;
            l.state().calibrations.clear();
            return 0;
        });
        form->wait_ms = [this](int ms) {
            if (ms == calib::afterCommandMs)
                dev.withLogger([](quarlo_sim::SimLogger& l) {
                    l.state().address = 17;
                    return 0;
                });
        };
        prompts->requests.clear();
        c.button->click();
        EXPECT_EQ(calibrations().size(), c.commands);
        EXPECT_EQ(form->p1_curr->text(), calib::noValue);
        EXPECT_EQ(form->p2_curr->text(), calib::noValue);
        ASSERT_FALSE(prompts->requests.isEmpty());
        EXPECT_TRUE(prompts->requests.last().text.contains("whether the adjustment took is unknown"))
            << prompts->requests.last().text.toStdString();
        EXPECT_TRUE(form->close_btn->isEnabled());
    }
}

} // namespace

#include "programming/meas_conductivity_calibration.h"

#include <QLabel>
#include <QTableWidget>
#include <QTimer>

namespace {

class CalibrationMeasurement : public PressureZero {
protected:
    void SetUp() override
    {
        PressureZero::SetUp();
        meas.wait_ms = [](int) {};
        meas._device_handler([this]() -> T_Device_Handler& { return *dev.handler; });
        meas._user_conductivity_reference(1.0);
        meas._temperature_coeff(2.0);
        meas._calib_method(Tmeas_conductivity_calibration_Form::mGain);
    }
    void sensor(float T, float raw)
    {
        dev.withLogger([&](quarlo_sim::SimLogger& l) {
            l.state().channels[3] = {T, 0};
            l.state().channels[11] = {raw, 0};
            return 0;
        });
    }
    Tmeas_conductivity_calibration_Form meas;
};

TEST_F(CalibrationMeasurement, TenSamplesGiveTheFactorAndAcceptItsBounds)
{
    sensor(25, 0.9f);
    meas.start_test_btn->click();
    EXPECT_TRUE(meas.Timer->isActive());
    for (int i = 0; i < 11; ++i)
        meas.TimerTimer(); // ten samples, then the averages
    EXPECT_FALSE(meas.Timer->isActive());
    EXPECT_EQ(meas.aver_gain_calc_ed->text(), testenv::userNumbers("1.11111"));
    EXPECT_NEAR(meas._calculated_gain(), 1.0 / 0.9, 1e-6);
    EXPECT_TRUE(meas.accept_btn->isEnabled());
    EXPECT_EQ(meas.calculated_grid->item(9, 2)->text(), testenv::userNumbers("1.11111114")); // 0.9 travels as a single

    // a factor beyond 0.5..1.5 asks instead of accepting
    sensor(25, 0.6f);
    meas.start_test_btn->click();
    for (int i = 0; i < 11; ++i)
        meas.TimerTimer();
    EXPECT_FALSE(meas.accept_btn->isEnabled());
    EXPECT_FALSE(meas.question_panel->isHidden());
}

TEST_F(CalibrationMeasurement, LowOrUnusableReadingsStopTheRun)
{
    sensor(25, 0.01f);
    meas.start_test_btn->click();
    meas.TimerTimer();
    EXPECT_FALSE(meas.Timer->isActive());
    EXPECT_FALSE(meas.warn_panel->isHidden());
    EXPECT_TRUE(meas.warn_lbl->text().startsWith("Measured conductivity is to low!"));
    meas.hide_warn_btn->click();
    EXPECT_TRUE(meas.start_test_btn->isEnabled());

    meas._temperature_coeff(10.0);
    sensor(40, 1.0f); // compensated below zero
    meas.start_test_btn->click();
    meas.TimerTimer();
    EXPECT_FALSE(meas.Timer->isActive());
    EXPECT_FALSE(meas.accept_btn->isEnabled());
    EXPECT_EQ(meas.calculated_grid->item(0, 1), nullptr);
}

} // namespace
