// The event-logging explanation: the demo's level and hysteresis, the
// proposal of trigger values from a threshold with their pressures, storing
// the density, and the pacing thread of the animation.

#include "programming/event_explanation.h"
#include "test_env.h"
#include "user_numbers.h"

#include "core/IniHandler.h"
#include "core/physical_units.h"

#include "config_env.h"
#include "habits.h"
#include "key_edits.h"

#include "core/FormatSettings.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

class EventExplanation : public ::testing::Test {
protected:
    void SetUp() override
    {
        TIniHandler::getInstance().init_physical_units();
        T_PHYSICAL_UNITS::resetInstance();
        T_PHYSICAL_UNITS& u = T_PHYSICAL_UNITS::getInstance();
        u.set_unit(TUnitSlot::SelLength, T_UNIT(QStringLiteral("m"), 1.0, 3));
        u.set_unit(TUnitSlot::SelPressure, T_UNIT(QStringLiteral("bar"), 1.0, 3));
        form = std::make_unique<Tevent_explanation_Form>();
    }
    void TearDown() override
    {
        form.reset();
        T_PHYSICAL_UNITS::resetInstance();
    }
    void type(QLineEdit* e, const QString& text)
    {
        e->setText(text);
        emit e->textEdited(text);
    }

    testenv::ScopedConfig config;
    std::unique_ptr<Tevent_explanation_Form> form;
};

TEST(EventDemo, LevelAndHysteresisOfTheEvent)
{
    EXPECT_NEAR(event_demo::level(50), 330.0, 1e-3);
    struct Step {
        double level;
        bool event;
    };
    // rising past 200 switches on; falling to 150 keeps it; below 120 switches off
    const Step steps[] = {{150, false}, {199.9, false}, {200, true},    {330, true},
                          {150, true},  {120, true},    {119.9, false}, {150, false}};
    bool event = false;
    for (const Step& s : steps) {
        event = event_demo::event_after(event, s.level);
        EXPECT_EQ(event, s.event) << s.level;
    }
    EXPECT_TRUE(event_demo::event_after(false, event_demo::level(50)));
}

TEST_F(EventExplanation, ProposesTriggerValuesFromTheThreshold)
{
    form->_range(std::pair{0.0, 10.0});
    form->_Rho(998.2);
    const double g = TIniHandler::getInstance().G();
    const double delta = event_demo::hysteresis(0, 10, 998.2, g, 1.0);
    EXPECT_NEAR(delta, 0.2 / 100 * 10 * 100000 / (998.2 * g), 1e-12);
    if (std::abs(g - 9.80665) < 1e-9) {
        EXPECT_NEAR(delta, 0.2043, 1e-4);
    }
    type(form->treshold_ed, testenv::userNumbers("2.0"));
    EXPECT_EQ(form->trigger_on_ed->text(), testenv::userNumbers("2.000"));
    EXPECT_NEAR(StrToFloat(form->trigger_off_ed->text()), 2.0 - delta, 1e-3);
    EXPECT_EQ(form->press_on_bar_lbl->text(), testenv::userNumbers(QString::number(998.2 * g * 2.0 / 100000, 'f', 3)));
    EXPECT_TRUE(form->warn_panel->isHidden());

    form->drop_radio->click();
    EXPECT_NEAR(StrToFloat(form->trigger_off_ed->text()), 2.0 + delta, 1e-3);
    type(form->trigger_off_ed, testenv::userNumbers("1.5"));
    EXPECT_FALSE(form->warn_panel->isHidden());
    EXPECT_EQ(form->warn_panel->text(), "Value 2 <= Value 1 !");

    // centimetres: the same span in cm
    T_PHYSICAL_UNITS::getInstance().set_unit(TUnitSlot::SelLength, T_UNIT(QStringLiteral("cm"), 100.0, 1));
    form->exceed_radio->click();
    type(form->treshold_ed, QStringLiteral("150"));
    EXPECT_EQ(form->trigger_on_ed->text(), testenv::userNumbers("150.0"));
    EXPECT_NEAR(StrToFloat(form->trigger_off_ed->text()), 150 - delta * 100, 0.05);
}

TEST_F(EventExplanation, UserPressureInMwsFollowsTheDensity)
{
    const T_UNIT mws(QStringLiteral("MWS"), 12345.0, 3); // whatever the stored factor says
    EXPECT_NEAR(event_demo::user_pressure(0.2, mws, 9.80665, 998.2), 0.2 * 100000 / (9.80665 * 998.2), 1e-12);
    EXPECT_DOUBLE_EQ(event_demo::user_pressure(0.2, T_UNIT(QStringLiteral("mbar"), 1000, 1), 9.8, 1000), 200.0);

    T_PHYSICAL_UNITS::getInstance().set_unit(TUnitSlot::SelPressure, T_UNIT(QStringLiteral("mbar"), 1000.0, 1));
    form->_physical_units(T_PHYSICAL_UNITS::getInstance());
    EXPECT_FALSE(form->user_press_on_panel->isHidden());
    EXPECT_EQ(form->user_press_on_unit->text(), "mbar");
    form->_Rho(1000);
    type(form->trigger_on_ed, QStringLiteral("1"));
    EXPECT_EQ(form->user_press_on_lbl->text(),
              testenv::userNumbers(QString::number(1000 * TIniHandler::getInstance().G() / 100, 'f', 1)));
}

TEST_F(EventExplanation, StoreValueWritesTheDensityAndTheMwsFactor)
{
    TIniHandler& ini = TIniHandler::getInstance();
    const double g = ini.G();
    form->_Rho(ini.density());
    EXPECT_TRUE(form->density_change_panel->isHidden());
    type(form->density_ed, QStringLiteral("1025"));
    EXPECT_FALSE(form->density_change_panel->isHidden());
    EXPECT_EQ(form->_Rho(), 1025.0);
    form->store_dens->click();
    EXPECT_TRUE(form->density_change_panel->isHidden());
    EXPECT_DOUBLE_EQ(ini.density(), 1025.0);
    bool found = false;
    for (const T_UnitEntry& e : T_PHYSICAL_UNITS::getInstance()._pressure_units())
        if (e.unit->_namen().compare(QLatin1String("mWs"), Qt::CaseInsensitive) == 0) {
            EXPECT_NEAR(e.unit->_factor(), 100000.0 / (g * 1025.0), 1e-9);
            found = true;
            break;
        }
    EXPECT_TRUE(found);
    // stored: a fresh unit table reads the same factor
    T_PHYSICAL_UNITS::resetInstance();
    for (const T_UnitEntry& e : T_PHYSICAL_UNITS::getInstance()._pressure_units())
        if (e.unit->_namen().compare(QLatin1String("mWs"), Qt::CaseInsensitive) == 0) {
            EXPECT_NEAR(e.unit->_factor(), 100000.0 / (g * 1025.0), 1e-4);
            break;
        }
}

// The threshold, the trigger levels and the density are each the whole text typed or no value,
// in either habit: a text the reader refuses ("1.255" or "1.000" under a decimal comma, "1,255"
// under a point) shows "no value" where a proposal or a pressure stood, never the number of an
// earlier text or of a prefix; "Store Value" refuses it by name, and leaving discards it.
TEST_F(EventExplanation, ATextThatCannotBeReadGivesNoValueAndIsRefusedWhereItIsUsed)
{
    auto prompts = std::make_shared<platform::ScriptedPrompts>();
    platform::setPromptService(prompts);
    TIniHandler& ini = TIniHandler::getInstance();
    const double g = ini.G(), stored = ini.density();
    for (const QChar separator : testenv::bothSeparators) {
        const testenv::Habit habit(separator);
        const QString &sep = habit.sep, &other = habit.other;
        SCOPED_TRACE(sep.toStdString());
        prompts->requests.clear();
        form = std::make_unique<Tevent_explanation_Form>();
        form->_range(std::pair{0.0, 10.0});
        form->_Rho(998.2);
        form->show();
        const auto bar = [&](double rho, double metres) {
            return FloatToStrFixed(event_demo::pressure_bar(rho, g, metres), 15, 3);
        };
        const QString noValue = QStringLiteral("no value");

        // The threshold and its proposal.
        testenv::typeOver(form->treshold_ed, "1" + other + "25");
        EXPECT_EQ(form->trigger_on_ed->text(), "1" + sep + "250") << "one reading of the other mark";
        EXPECT_EQ(form->press_on_bar_lbl->text(), bar(998.2, 1.25));
        testenv::typeKeys(form->treshold_ed, QStringLiteral("5")); // "1.255": two readings
        EXPECT_EQ(form->trigger_on_ed->text(), QString());
        EXPECT_EQ(form->trigger_on_ed->placeholderText(), noValue);
        EXPECT_EQ(form->trigger_off_ed->text(), QString());
        EXPECT_EQ(form->press_on_bar_lbl->text(), noValue);
        EXPECT_EQ(form->press_off_bar_lbl->text(), noValue);

        // The calculator: a level typed in a trigger edit.
        testenv::typeOver(form->treshold_ed, QStringLiteral("2"));
        testenv::typeOver(form->trigger_on_ed, "1" + other + "255");
        EXPECT_EQ(form->press_on_bar_lbl->text(), noValue);
        testenv::typeOver(form->trigger_on_ed, "1" + other + "25");
        EXPECT_EQ(form->press_on_bar_lbl->text(), bar(998.2, 1.25)) << "one reading of the other mark";

        // The density: "1.000" is 1 in one habit and 1000 in the other.
        testenv::typeOver(form->density_ed, "1" + other + "000");
        EXPECT_EQ(form->_Rho(), std::nullopt);
        EXPECT_EQ(form->press_on_bar_lbl->text(), noValue) << "never the pressure of the prefix 1";
        EXPECT_EQ(form->press_off_bar_lbl->text(), noValue);
        ASSERT_TRUE(form->store_dens->isVisible());
        form->store_dens->click();
        const QString said = "Density: '1" + other + "000' has two readings: type " + habit.shape();
        ASSERT_EQ(prompts->requests.size(), 1);
        EXPECT_EQ(prompts->requests[0].text, said);
        EXPECT_DOUBLE_EQ(ini.density(), stored);
        // Escape and the close box leave the window without a word, the text discarded as a cancel
        // discards it: no density comes of it.
        for (const bool escape : {true, false}) {
            SCOPED_TRACE(escape ? "Escape" : "close box");
            form->show();
            testenv::typeOver(form->density_ed, "1" + other + "000");
            if (escape)
                QTest::keyClick(form.get(), Qt::Key_Escape);
            else
                form->close();
            EXPECT_FALSE(form->isVisible());
            EXPECT_EQ(prompts->requests.size(), 1);
            EXPECT_EQ(form->typed_density(), std::nullopt);
            EXPECT_DOUBLE_EQ(ini.density(), stored);
        }

        // "1.012,5" has one reading: 1012.5 is the density, and the pressures follow it.
        form->show();
        testenv::typeOver(form->trigger_on_ed, "1" + other + "25");
        testenv::typeOver(form->density_ed, "1" + other + "012" + sep + "5");
        EXPECT_EQ(form->typed_density(), 1012.5);
        EXPECT_EQ(form->press_on_bar_lbl->text(), bar(1012.5, 1.25));
        QTest::keyClick(form.get(), Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(prompts->requests.size(), 1);
    }
    platform::setPromptService(nullptr);
}

TEST_F(EventExplanation, StepsColourTheEventAndFillTheChart)
{
    for (int i = 0; i < 50; ++i)
        form->update();
    EXPECT_TRUE(form->event_on());
    EXPECT_EQ(form->event_lbl->text(), "Event Condition = True");
    EXPECT_EQ(form->event_lbl2->text(), "Recording Intervall after Event");
    // counters 17 and 34 while off, every even one from switching on
    EXPECT_GT(form->chart_points(), 2);
}

// The animation thread hands its steps to the main thread and ends at once on stop.
class EventExplanationThreads : public EventExplanation {};

TEST_F(EventExplanationThreads, PaceTheAnimationAndStop)
{
    form->show(); // a showing starts the animation
    EXPECT_TRUE(form->running());
    QDeadlineTimer deadline(testenv::patienceMs);
    while (form->counter() < 3 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GE(form->counter(), 3);
    form->PageControl->setCurrentWidget(form->demo_Sheet);
    form->PageControl->setCurrentWidget(form->calc_sheet); // the help page stops it
    EXPECT_FALSE(form->running());
    const int at = form->counter();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->counter(), at);
    form->start_stop_btn->click();
    EXPECT_TRUE(form->running());
    EXPECT_EQ(form->start_stop_btn->text(), "Stop");
    form.reset(); // destroying the window ends the thread
}

} // namespace

namespace {

// QUARLO_SHOW_EVENT=<folder> saves both pages of the window for a look.
TEST_F(EventExplanation, ShowForALook)
{
    const QString folder = qEnvironmentVariable("QUARLO_SHOW_EVENT");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUARLO_SHOW_EVENT not set";
    T_PHYSICAL_UNITS::getInstance().set_unit(TUnitSlot::SelPressure, T_UNIT(QStringLiteral("mbar"), 1000.0, 1));
    form->_physical_units(T_PHYSICAL_UNITS::getInstance());
    form->show();
    form->start_stop(); // stopped: the steps below are driven by hand
    form->PageControl->setCurrentWidget(form->demo_Sheet);
    if (form->running())
        form->start_stop();
    for (int i = 0; i < 160; ++i)
        form->update();
    QCoreApplication::processEvents();
    form->grab().save(folder + QStringLiteral("/event_demo.png"));
    form->PageControl->setCurrentWidget(form->calc_sheet);
    type(form->treshold_ed, QStringLiteral("2"));
    type(form->density_ed, QStringLiteral("1025"));
    QCoreApplication::processEvents();
    form->grab().save(folder + QStringLiteral("/event_help.png"));
}

} // namespace
