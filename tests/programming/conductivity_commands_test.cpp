// The conductivity calibration wizard, the coefficient of the medium and the
// factory reset against the simulated sensor: what ends up in the sensor's
// items after a run, after a cancel at each step, and the reference checks.

#include "common/habits.h"
#include "common/key_edits.h"
#include "sensor_fixture.h"
#include "test_env.h"
#include "user_numbers.h"

#include "core/FormatSettings.h"
#include "programming/conductivity_commands.h"
#include "programming/conductivity_steps.h"
#include "programming/meas_conductivity_calibration.h"
#include "programming/verify_conductivity_calibration.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

constexpr int itemCoeff = 38, itemCell = 39;

class ConductivityCommands : public SensorFixture {
protected:
    void SetUp() override
    {
        SensorFixture::SetUp();
        dev.withLogger([](quarlo_sim::SimLogger& l) {
            l.state().channels[3] = {25.0f, 0};
            l.state().channels[11] = {18.0f, 0};
            l.state().channels[10] = {17.5f, 0};
            return 0;
        });
        T_Device_Handler& h = *dev.handler;
        ASSERT_EQ(h.initDevice(true), 0);
        ASSERT_TRUE(h.write_temperature_coefficent_medium(0.0191f));
        ASSERT_TRUE(h.write_cell_constant(0.475f));
        for (int r = 1; r <= 4; ++r)
            ASSERT_TRUE(h.write_conductivity_gain(r, start[std::size_t(r - 1)]));
        cal = page->calibration;
        cal->meas_form->wait_ms = [](int) {};
        cal->verify_form->wait_ms = [](int) {};
        cal->run_step = [this](QDialog& d) { return answer(d); };
        dev.sim.clearRequests();
    }

    // Plays the user: Next/OK everywhere, the measurement run to its end, Cancel at `cancelAt`.
    int answer(QDialog& d)
    {
        const QString name = d.objectName();
        shown << name;
        if (name == cancelAt)
            return platform::mrCancel;
        if (name == "select_calibration_process_Form") {
            (gainMethod ? cal->method_form->sel_range_Radio : cal->method_form->sel_cell_Radio)->click();
            cal->method_form->ok_btn->click();
        } else if (name == "select_meas_range_conductivity_Form") {
            if (chooseRange)
                cal->range_form->range_radio[chooseRange - 1]->click();
            cal->range_form->next_btn->click();
        } else if (name == "hint_Form_calibration_conductivity") {
            cal->hint_form->next_btn->click();
        } else if (name == "specify_calib_reference_Form") {
            cal->reference_form->input_temp_coeff_calib_solution_ed->setText(QStringLiteral("2"));
            if (atReference)
                atReference(*cal->reference_form);
            cal->reference_form->next_btn->click();
        } else if (name == "meas_conductivity_calibration_Form") {
            auto* m = cal->meas_form;
            m->start_test_btnClick();
            for (int i = 0; i <= 10; ++i)
                m->TimerTimer();
            m->accept_btn->click();
        } else if (name == "verify_conductivity_calibration_Form") {
            cal->verify_form->ok_btn->click();
        } else {
            d.accept();
        }
        return d.result();
    }

    std::array<float, 6> items() // gains 1..4, coefficient, cell constant
    {
        T_Device_Handler& h = *dev.handler;
        return {h.read_conductivity_gain(1),
                h.read_conductivity_gain(2),
                h.read_conductivity_gain(3),
                h.read_conductivity_gain(4),
                h.read_temperature_coefficent_medium(),
                h.read_cell_constant()};
    }
    using Items = std::array<float, 6>;
    // The sensor, the device object and the page back to `v`.
    void back_to(const Items& v)
    {
        T_Device_Handler& h = *dev.handler;
        ASSERT_TRUE(h.write_temperature_coefficent_medium(v[4]));
        ASSERT_TRUE(h.write_cell_constant(v[5]));
        for (int r = 1; r <= 4; ++r)
            ASSERT_TRUE(h.write_conductivity_gain(r, v[std::size_t(r - 1)]));
        T_Device& d = h.device();
        d.conductivity_corr_range1 = v[0];
        d.conductivity_corr_range2 = v[1];
        d.conductivity_corr_range3 = v[2];
        d.conductivity_corr_range4 = v[3];
        page->show_conductivity_settings();
    }
    // Logger `serial` at the port again, its sensor on range 3 and holding `v`.
    void back_to_logger(std::int32_t serial, const Items& v)
    {
        dev.withLogger([&](quarlo_sim::SimLogger& l) { return l.state().serial = serial, 0; });
        take_logger();
        ASSERT_NO_FATAL_FAILURE(back_to(v));
    }
    // The device object and the page show what the sensor holds.
    void expect_shown(const Items& v)
    {
        const T_Device& d = dev.handler->device();
        const float shownGains[] = {d.conductivity_corr_range1, d.conductivity_corr_range2, d.conductivity_corr_range3,
                                    d.conductivity_corr_range4};
        for (int r = 0; r < 4; ++r) {
            EXPECT_NEAR(shownGains[r], v[std::size_t(r)], 1e-6) << "device object gain " << r + 1;
            EXPECT_EQ(page->corr_range_lbl[r]->text(), testenv::userNumbers(QString::number(v[std::size_t(r)], 'f', 3)))
                << "gain " << r + 1;
        }
        EXPECT_EQ(page->Temperature_Coefficent_Media_Lbl->text(),
                  testenv::userNumbers(QString::number(double(v[4]) * 100.0, 'f', 4)) + QStringLiteral(" %/K"));
        EXPECT_EQ(page->cell_constant_lbl->text(),
                  testenv::userNumbers(QString::number(double(v[5]), 'f', 3)) + QStringLiteral(" 1/cm"));
    }
    int sensor_writes()
    {
        int n = 0;
        for (const auto& r : dev.sim.requests())
            n += r.address == 252 && r.function == 170 ? 1 : 0;
        return n;
    }
    void enter_coefficient_1_8()
    {
        cal->run_step = [this](QDialog& d) {
            cal->temp_coeff_form->temp_coeff_ed->setText(QStringLiteral("1.8"));
            cal->temp_coeff_form->ok_btn->click();
            return d.result();
        };
    }
    QStringList messages() const
    {
        QStringList texts;
        for (const auto& r : prompts->requests)
            texts << r.text;
        return texts;
    }

    const std::array<float, 4> start{1.0f, 0.98f, 1.0125f, 1.2f};
    T_Conductivity_Calibration* cal = nullptr;
    QString cancelAt;
    bool gainMethod = true;
    int chooseRange = 0;
    QStringList shown;
    std::function<void(Tspecify_calib_reference_Form&)> atReference; // the user at the reference, before Next
};

TEST_F(ConductivityCommands, GainRunStoresTheMeasuredGainAndCoefficient)
{
    page->conductivity_calibration_img->click();
    const auto v = items();
    // reference 20 mS/cm (range 3's proposal), 18 measured at 25 °C: gain 20 / 18
    EXPECT_FLOAT_EQ(v[0], start[0]);
    EXPECT_FLOAT_EQ(v[1], start[1]);
    EXPECT_NEAR(v[2], 20.0 / 18.0, 1e-6);
    EXPECT_FLOAT_EQ(v[3], start[3]);
    EXPECT_FLOAT_EQ(v[4], 0.02f);
    EXPECT_FLOAT_EQ(v[5], 1.0f); // a gain is calibrated against cell constant 1.0
    EXPECT_EQ(shown.last(), "remember_Form");
    EXPECT_EQ(cal->remember_form->warn_Label2->text().right(10), testenv::userNumbers("2.0000 %/K"));
    EXPECT_EQ(page->corr_range_lbl[2]->text(), testenv::userNumbers("1.111"));
    EXPECT_EQ(page->Temperature_Coefficent_Media_Lbl->text(), testenv::userNumbers("2.0000 %/K"));
    EXPECT_EQ(page->cell_constant_lbl->text(), testenv::userNumbers("1.000 1/cm"));
    EXPECT_EQ(cal->verify_form->gain_read_lbl->text(), testenv::userNumbers("1.11111"));
    EXPECT_TRUE(page->wait_panel->isHidden());
    EXPECT_EQ(messages(), QStringList{"Cell-Constant has successfully been initialized with 1.0"});
}

// A sensor that refuses the gain reset of the range: the run says so and measures nothing.
TEST_F(ConductivityCommands, ARefusedGainResetIsSaidAndNothingIsMeasured)
{
    dev.withLogger([](quarlo_sim::SimLogger& l) { return l.state().sensorLockedItems.insert(handler_const::itemGainRange1 + 2), 0; });
    page->conductivity_calibration_img->click();
    EXPECT_TRUE(messages().contains(
        QStringLiteral("The gain of measuring range 3 could not be written: the calibration was not done.")))
        << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("meas_conductivity_calibration_Form")));
    EXPECT_FLOAT_EQ(items()[2], start[2]);
}

// The run's windows show their numbers as every window does, with the user's decimal
// separator: reference 20 mS/cm, coefficient 2 %/K, gain 20 / 18 = 1.11111.
TEST_F(ConductivityCommands, TheRunsWindowsShowNumbersWithTheUsersSeparator)
{
    for (const QChar sep : {QChar(u'.'), QChar(u',')}) {
        SCOPED_TRACE(QString(sep).toStdString());
        TFormatSettings user;
        user.DecimalSeparator = sep;
        ScopedFormatSettings formats(user);
        back_to({start[0], start[1], start[2], start[3], 0.0191f, 0.475f});
        page->conductivity_calibration_img->click();
        const auto n = [sep](const char* whole, const char* decimals, const char* unit = "") {
            return QLatin1String(whole) + sep + QLatin1String(decimals) + QLatin1String(unit);
        };
        const auto* m = cal->meas_form;
        const auto* v = cal->verify_form;
        EXPECT_EQ(m->user_reference_conductivity_lbl->text(), n("20", "000", " ms/cm"));
        EXPECT_EQ(m->temperature_coeff_lbl->text(), n("2", "000", " %/K"));
        EXPECT_EQ(m->aver_gain_calc_ed->text(), n("1", "11111"));
        EXPECT_EQ(v->user_reference_conductivity_lbl->text(), n("20", "0000", " ms/cm"));
        EXPECT_EQ(v->temperature_coeff_lbl->text(), n("2", "000", " %/K"));
        EXPECT_EQ(v->gain_read_lbl->text(), n("1", "11111"));
        EXPECT_EQ(page->corr_range_lbl[2]->text(), n("1", "111"));
    }
}

TEST_F(ConductivityCommands, CancelAtEachStepLeavesTheSensorAsItWas)
{
    const auto before = items();
    const char* const steps[] = {"select_meas_range_conductivity_Form", "hint_Form_calibration_conductivity",
                                 "specify_calib_reference_Form", "meas_conductivity_calibration_Form",
                                 "verify_conductivity_calibration_Form"};
    // Range 3 is in force; the wizard either keeps it or is told to switch to range 4 (the question answered OK).
    for (int chosen : {0, 4})
        for (bool gain : {true, false})
            for (const char* step : steps) {
                SCOPED_TRACE(testing::Message() << step << " gain " << gain << " range chosen " << chosen);
                gainMethod = gain;
                chooseRange = chosen;
                cancelAt = QLatin1String(step);
                shown.clear();
                prompts->requests.clear();
                page->conductivity_calibration_img->click();
                EXPECT_EQ(shown.last(), cancelAt);
                const bool switched = chosen != 0 && cancelAt != "select_meas_range_conductivity_Form";
                EXPECT_EQ(messages().contains("New Conductivity Measuring-Range successfully set"), switched);
                const auto after = items();
                for (std::size_t i = 0; i < after.size(); ++i)
                    EXPECT_FLOAT_EQ(after[i], before[i]) << " item " << i;
                EXPECT_FLOAT_EQ(dev.handler->device().conductivity_corr_range3, start[2]);
                EXPECT_FLOAT_EQ(dev.handler->device().Conductivity_TemperatureCoeff_Media, before[4]);
                EXPECT_EQ(dev.withLogger([](quarlo_sim::SimLogger& l) { return l.state().sensorItems[25][0]; }), 3)
                    << "the sensor's range";
                EXPECT_EQ(dev.handler->device().conductivity_meas_range, 3);
                EXPECT_EQ(page->conductivity_meas_range_lbl->text(), "Range 3 -> 0...20000 uS/cm (20 mS/cm)");
                EXPECT_TRUE(page->wait_panel->isHidden());
            }
    chooseRange = 0;
    // the method window's Cancel sends nothing at all
    cancelAt = QStringLiteral("select_calibration_process_Form");
    dev.sim.clearRequests();
    page->conductivity_calibration_img->click();
    EXPECT_TRUE(dev.requests().isEmpty());
}

TEST_F(ConductivityCommands, CellConstantRunOnAnotherRange)
{
    gainMethod = false;
    chooseRange = 4;
    prompts->pushResult(platform::mrOk); // the question about the other range
    // reference 200 mS/cm for range 4: cell constant 200 / 180
    dev.withLogger([](quarlo_sim::SimLogger& l) { return l.state().channels[11] = {180.0f, 0}, 0; });
    page->conductivity_calibration_img->click();
    const auto v = items();
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(v[std::size_t(i)], 1.0f) << i; // the cell constant is calibrated against gains 1.0
    EXPECT_NEAR(v[5], 200.0 / 180.0, 1e-6);
    EXPECT_EQ(dev.withLogger([](quarlo_sim::SimLogger& l) { return l.state().sensorItems[25][0]; }), 4);
    EXPECT_EQ(dev.handler->device().conductivity_meas_range, 4);
    ASSERT_GE(prompts->requests.size(), 2);
    EXPECT_TRUE(prompts->requests[0].text.contains("You have selected a different measuring range"));
    EXPECT_EQ(prompts->requests[1].text, "New Conductivity Measuring-Range successfully set");
    EXPECT_EQ(page->cell_constant_lbl->text(), testenv::userNumbers("1.111 1/cm"));
}

TEST_F(ConductivityCommands, AnotherLoggerPluggedDuringTheRunGetsNothingWritten)
{
    // The user swaps loggers on the cable while the measuring window is open.
    int writes_before_swap = -1;
    cal->run_step = [&](QDialog& d) {
        if (d.objectName() == "meas_conductivity_calibration_Form" && writes_before_swap < 0) {
            dev.withLogger([](quarlo_sim::SimLogger& l) { return l.state().serial += 1, 0; });
            writes_before_swap = sensor_writes();
        }
        return answer(d);
    };
    page->conductivity_calibration_img->click();
    ASSERT_GE(writes_before_swap, 0);
    EXPECT_EQ(sensor_writes(), writes_before_swap) << "the calibration's restore wrote into the other logger";
    dev.withLogger([](quarlo_sim::SimLogger& l) { return l.state().serial -= 1, 0; });
    EXPECT_TRUE(page->wait_panel->isHidden());
}

// Another logger on the cable when the measuring window starts: none of its readings becomes a
// sample, and nothing can be accepted.
TEST_F(ConductivityCommands, TheMeasuringWindowTakesNoSampleOfAnotherLogger)
{
    bool sampled = true, acceptable = true;
    cal->run_step = [&](QDialog& d) {
        if (d.objectName() != "meas_conductivity_calibration_Form")
            return answer(d);
        dev.withLogger([](quarlo_sim::SimLogger& l) { return l.state().serial += 1, 0; });
        auto* m = cal->meas_form;
        m->start_test_btnClick();
        for (int i = 0; i <= 10; ++i)
            m->TimerTimer();
        sampled = m->meas_grid->item(0, 1) != nullptr;
        acceptable = m->accept_btn->isEnabled();
        return int(platform::mrCancel);
    };
    page->conductivity_calibration_img->click();
    dev.withLogger([](quarlo_sim::SimLogger& l) { return l.state().serial -= 1, 0; });
    EXPECT_FALSE(sampled);
    EXPECT_FALSE(acceptable);
}

TEST_F(ConductivityCommands, FailedStartReadEndsBeforeAnythingIsWritten)
{
    dev.withLogger([](quarlo_sim::SimLogger& l) { return l.state().sensorPresent = false, 0; });
    page->conductivity_calibration_img->click();
    EXPECT_EQ(messages(), QStringList{"ERROR Cannot read temperature coefficient for medium from device\n\r"
                                      "Please try again"});
    EXPECT_FALSE(dev.requests().join(' ').contains("AA")); // no sensor write (function 170)
    EXPECT_EQ(shown, QStringList{"select_calibration_process_Form"});
}

TEST_F(ConductivityCommands, ReferenceValueMustFitTheRange)
{
    // The value in the user's format, the range's limit as the window's fixed text.
    struct Case {
        int range;
        const char* text;
        bool valid;
        const char* value;
        const char* limit;
    };
    const Case cases[] = {{1, "0.2", true, "", ""}, {2, "0.1", false, "0.100", " < 0.2 ms/cm!"},
                          {2, "2", true, "", ""},   {2, "2.5", false, "2.500", " > 2 ms/cm!"},
                          {4, "20", true, "", ""},  {4, "201", false, "201.000", " > 200 ms/cm!"},
                          {1, "0", false, "0.000", " <= 0 ms/cm!"}, {1, "-0.1", false, "-0.100", " <= 0 ms/cm!"},
                          {0, "1", false, "", ""}};
    for (const Case& c : cases) {
        const cond_steps::ReferenceCheck r = cond_steps::check_reference(c.range, testenv::userNumbers(c.text));
        EXPECT_EQ(r.valid, c.valid) << c.range << " " << c.text;
        // The numbers of a hint in the user's format, the limit's as well as the one typed.
        EXPECT_EQ(r.hint, testenv::userNumbers(QString(QLatin1String(c.value)) + QLatin1String(c.limit)))
            << c.range << " " << c.text;
    }
    Tspecify_calib_reference_Form& f = *page->calibration->reference_form;
    f._range(3);
    EXPECT_EQ(f.input_conductivity_calib_solution_ed->text(), testenv::userNumbers("20.0"));
    EXPECT_EQ(f.conductivity_reference_solution_range_title->text(),
              "selected range (0.." + testenv::userNumbers("20.0") + " ms/cm )");
    EXPECT_TRUE(f.next_btn->isEnabled());
    f.input_conductivity_calib_solution_ed->setText(testenv::userNumbers("1.5"));
    f.validate();
    EXPECT_FALSE(f.next_btn->isEnabled());
    // "1.413" under a decimal comma ("1,413" under a decimal point) is 1.413 in one habit and
    // 1413 in the other: it stays as typed and is asked again, never replaced by the limit.
    const QChar other = FormatSettings().DecimalSeparator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    const QString twoReadings = QStringLiteral("1") + other + QStringLiteral("413");
    f._range(2);
    f.input_conductivity_calib_solution_ed->clear();
    QTest::keyClicks(f.input_conductivity_calib_solution_ed, twoReadings);
    EXPECT_EQ(f.input_conductivity_calib_solution_ed->text(), twoReadings);
    EXPECT_FALSE(f.next_btn->isEnabled());
    EXPECT_NE(f._user_reference(), 2.0);
    EXPECT_TRUE(cond_steps::check_reference(2, twoReadings).hint.contains("'" + twoReadings + "'"));
}

// The reference typed key by key (or pasted) in either habit: a text without a value stays as typed,
// is refused at the edit by name and shape, and Next stays off, so the sensor keeps its gain; a
// number in the range is the reference, and range 3's gain becomes it over the 18 measured.
TEST_F(ConductivityCommands, AReferenceWithoutValueStaysAsTypedAndCalibratesNothing)
{
    const QString field = QStringLiteral("Conductivity of the reference solution @ 25°C");
    for (const QChar separator : testenv::bothSeparators) {
        const testenv::Habit habit(separator);
        const struct {
            QString typed;
            bool paste;
            QString hint; // the refusal at the edit; empty for a reference taken
            double reference;
        } cases[] = {
            {"15", false, {}, 15},
            {"12" + habit.sep + "5", false, {}, 12.5},
            {"12 mS", true, field + ": '12 mS' is not in the form " + habit.shape(), 0},
            {habit.sep, false, field + ": '" + habit.sep + "' is not in the form " + habit.shape(), 0},
            {{}, false, field + ": '' is not in the form " + habit.shape(), 0},
            {"1" + habit.other + "000", false, field + ": '1" + habit.other + "000' has two readings: type " + habit.shape(), 0},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE((habit.sep + " " + c.typed).toStdString());
            ASSERT_NO_FATAL_FAILURE(back_to({start[0], start[1], start[2], start[3], 0.0191f, 0.475f}));
            atReference = [&](Tspecify_calib_reference_Form& f) {
                f.show();
                QLineEdit* e = f.input_conductivity_calib_solution_ed;
                testenv::typeOver(e, QString());
                QTest::keyClick(e, Qt::Key_Backspace);
                if (c.paste) {
                    QApplication::clipboard()->setText(c.typed);
                    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
                } else {
                    testenv::typeKeys(e, c.typed);
                }
                EXPECT_EQ(e->text(), c.typed) << "kept as typed";
                EXPECT_EQ(f.next_btn->isEnabled(), c.hint.isEmpty());
                EXPECT_EQ(f.hint_window->isVisible(), !c.hint.isEmpty());
                if (!c.hint.isEmpty()) {
                    EXPECT_EQ(f.hint_window->text(), c.hint);
                }
                f.setResult(0);
                QTest::keyClick(e, Qt::Key_Return); // done with the edit: Enter, and Next where it is on
            };
            page->conductivity_calibration_img->click();
            cal->reference_form->hide();
            EXPECT_NEAR(items()[2], c.hint.isEmpty() ? c.reference / 18.0 : start[2], 1e-6);
        }
    }
    atReference = nullptr;
}

// A coefficient that is no number is asked again by the window's field name in the shape wanted, in
// either habit, and reaches no sensor; the range's words are for a number outside it.
TEST_F(ConductivityCommands, ACoefficientThatIsNoNumberIsRefusedByNameAndShape)
{
    for (const QChar separator : testenv::bothSeparators) {
        const testenv::Habit habit(separator);
        for (const QString& typed : {QStringLiteral("-"), habit.sep, "-" + habit.sep}) {
            SCOPED_TRACE((habit.sep + " " + typed).toStdString());
            prompts->requests.clear();
            cal->run_step = [&](QDialog& d) {
                d.show();
                testenv::typeOver(cal->temp_coeff_form->temp_coeff_ed, typed);
                EXPECT_EQ(cal->temp_coeff_form->temp_coeff_ed->text(), typed);
                d.setResult(0);
                cal->temp_coeff_form->ok_btn->click();
                const int afterOk = d.result();
                d.hide();
                return afterOk == 0 ? platform::mrCancel : afterOk;
            };
            page->conductivity_temperature_coeff_img->click();
            EXPECT_EQ(messages(), QStringList{"Temperature Coefficent of the Media: '" + typed +
                                              "' is not in the form " + habit.shape()});
            EXPECT_NEAR(items()[4], 0.0191f, 1e-7);

            Tspecify_calib_reference_Form& f = *cal->reference_form;
            f._range(3);
            f.show();
            prompts->requests.clear();
            testenv::typeOver(f.input_temp_coeff_calib_solution_ed, typed);
            f.setResult(0);
            f.next_btn->click();
            EXPECT_EQ(f.result(), 0);
            EXPECT_EQ(messages(), QStringList{"Temperature coefficient of calibration solution: '" + typed +
                                              "' is not in the form " + habit.shape()});
            f.hide();
        }
    }
}

TEST_F(ConductivityCommands, FactoryResetAsksFirst)
{
    prompts->pushResult(platform::mrCancel);
    page->factory_reset_Img->click();
    EXPECT_TRUE(dev.requests().isEmpty());
    const QString sep = FormatSettings().DecimalSeparator;
    ASSERT_FALSE(prompts->requests.isEmpty());
    EXPECT_TRUE(prompts->requests.front().text.contains("(temperature coefficient 2" + sep + "25 %/K, cell constant 1" +
                                                        sep + "0, all gains 1" + sep + "0)"))
        << prompts->requests.front().text.toStdString();
    EXPECT_NEAR(items()[4], 0.0191, 1e-6);

    page->factory_reset_Img->click();
    const auto v = items();
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(v[std::size_t(i)], 1.0f) << i;
    EXPECT_FLOAT_EQ(v[4], 0.0225f);
    EXPECT_FLOAT_EQ(v[5], 1.0f);
    EXPECT_EQ(page->Temperature_Coefficent_Media_Lbl->text(), testenv::userNumbers("2.2500 %/K"));
    EXPECT_EQ(page->cell_constant_lbl->text(), testenv::userNumbers("1.000 1/cm"));
    for (QLabel* l : page->corr_range_lbl)
        EXPECT_EQ(l->text(), testenv::userNumbers("1.000"));
    EXPECT_TRUE(page->wait_panel->isHidden());
}

TEST_F(ConductivityCommands, WritesTheCoefficientOfTheMedium)
{
    cal->run_step = [this](QDialog& d) {
        EXPECT_EQ(cal->temp_coeff_form->temp_coeff_ed->text(), testenv::userNumbers("1.9100"));
        cal->temp_coeff_form->temp_coeff_ed->setText(testenv::userNumbers("1.8"));
        cal->temp_coeff_form->ok_btn->click();
        return d.result();
    };
    page->conductivity_temperature_coeff_img->click();
    EXPECT_NEAR(items()[4], 0.018, 1e-7);
    EXPECT_EQ(page->Temperature_Coefficent_Media_Lbl->text(), testenv::userNumbers("1.8000 %/K"));
    EXPECT_EQ(messages(), QStringList{"Temperature coefficient for media succesfully written to device"});
}

// Both windows call their range "( 0 ... 20 %/K )" and read the user's format (a point here): an entry
// outside the range, or with a comma that may be a group mark ("1,000", refused as having two
// readings), is refused on OK and reaches no sensor; 0, 20 and "2,5" (the other habit's 2.5) are taken.
TEST_F(ConductivityCommands, CoefficientOutsideTheWindowsRangeIsRefused)
{
    const QString refusal = QStringLiteral("The temperature coefficient must be a number from 0 to 20 %/K !");
    const auto typeInto = [](QLineEdit* e, const char* pointText) {
        const QString text = testenv::userNumbers(pointText);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
        EXPECT_EQ(e->text(), text); // kept as typed, never read as another number
    };
    const std::pair<const char*, std::optional<float>> entries[] = {
        {"1,000", std::nullopt}, {"999", std::nullopt}, {"-5", std::nullopt}, {"20.01", std::nullopt},
        {"20", 0.2f},            {"0", 0.0f},           {"2,5", 0.025f}};
    for (const auto& [entry, written] : entries) {
        SCOPED_TRACE(entry);
        prompts->requests.clear();
        int afterOk = -1;
        cal->run_step = [&, entry = entry](QDialog& d) {
            typeInto(cal->temp_coeff_form->temp_coeff_ed, entry);
            d.setResult(0);
            cal->temp_coeff_form->ok_btn->click();
            afterOk = d.result();
            if (afterOk == 0)
                cal->temp_coeff_form->cancel_btn->click();
            return d.result();
        };
        page->conductivity_temperature_coeff_img->click();
        EXPECT_EQ(afterOk == platform::mrOk, written.has_value());
        // "1,000" is 1 in one habit and 1000 in the other: told so, not as outside the range.
        const bool two = QLatin1String(entry) == QLatin1String("1,000");
        EXPECT_EQ(messages().contains(refusal), !written.has_value() && !two);
        if (two)
            EXPECT_EQ(messages(), QStringList{testenv::userNumbers(
                                      "Temperature Coefficent of the Media: '1,000' has two readings: type 1234.5")});
        EXPECT_NEAR(items()[4], written.value_or(0.0191f), 1e-7);
        if (written) // back to the start for the next entry
            ASSERT_TRUE(dev.handler->write_temperature_coefficent_medium(0.0191f));
    }
    // Written, but the range that activates it refused: the old coefficient goes back to the sensor,
    // and the page shows what the sensor holds.
    dev.withLogger([](quarlo_sim::SimLogger& l) { return l.state().sensorLockedItems.insert(25), 0; });
    prompts->requests.clear();
    cal->run_step = [&](QDialog& d) {
        typeInto(cal->temp_coeff_form->temp_coeff_ed, "1.8");
        cal->temp_coeff_form->ok_btn->click();
        return d.result();
    };
    page->conductivity_temperature_coeff_img->click();
    EXPECT_EQ(messages(), QStringList{"ERROR Temperature coefficient for media was not written to device"});
    EXPECT_NEAR(items()[4], 0.0191f, 1e-7);
    EXPECT_EQ(page->Temperature_Coefficent_Media_Lbl->text(), testenv::userNumbers("1.9100 %/K"));
    dev.withLogger([](quarlo_sim::SimLogger& l) { return l.state().sensorLockedItems.clear(), 0; });

    // The calibration's reference window: the same range, the same refusal.
    Tspecify_calib_reference_Form& f = *cal->reference_form;
    f._range(3);
    prompts->requests.clear();
    typeInto(f.input_temp_coeff_calib_solution_ed, "1,910");
    f.setResult(0);
    f.next_btn->click();
    EXPECT_EQ(f.result(), 0);
    EXPECT_EQ(messages(), QStringList{testenv::userNumbers(
                              "Temperature coefficient of calibration solution: '1,910' has two readings: type 1234.5")});
    prompts->requests.clear();
    typeInto(f.input_temp_coeff_calib_solution_ed, "20.5");
    f.next_btn->click();
    EXPECT_EQ(f.result(), 0);
    EXPECT_TRUE(messages().contains(refusal));
}

// A lost answer at any sensor write of a command, once or through every try of
// that write (the sensor carried it out each time): the sensor ends as the user
// confirmed it or as it was before, and the page shows what it holds.
TEST_F(ConductivityCommands, ALostAnswerLeavesTheSensorConfirmedOrAsItWasAndShowsIt)
{
    const Items before = items();
    const float calibrated = 20.0f / 18.0f; // reference 20 mS/cm, 18 measured at 25 °C
    auto back_to_start = [&] { ASSERT_NO_FATAL_FAILURE(back_to(before)); };
    struct Command {
        const char* name;
        bool gain_method;
        QPushButton* button;
        bool coefficient_entry;
        Items confirmed;
        const char* success; // shown only when the sensor took it all (none: no error is said then)
        bool lost_for_good;  // also with every try of a write unanswered
    };
    const Command commands[] = {
        {"gain", true, page->conductivity_calibration_img, false,
         {before[0], before[1], calibrated, before[3], 0.02f, 1.0f}, "remember_Form", false},
        {"cell constant", false, page->conductivity_calibration_img, false, {1, 1, 1, 1, 0.02f, calibrated},
         "remember_Form", false},
        {"coefficient", true, page->conductivity_temperature_coeff_img, true,
         {before[0], before[1], before[2], before[3], 0.018f, before[5]},
         "Temperature coefficient for media succesfully written to device", true},
        {"factory reset", true, page->factory_reset_Img, false, {1, 1, 1, 1, 0.0225f, 1}, nullptr, true},
    };
    for (const bool for_good : {false, true})
        for (const Command& c : commands) {
            if (for_good && !c.lost_for_good)
                continue;
            gainMethod = c.gain_method;
            if (c.coefficient_entry)
                enter_coefficient_1_8();
            else
                cal->run_step = [this](QDialog& d) { return answer(d); };
            back_to_start();
            dev.sim.clearRequests();
            c.button->click();
            const int writes = sensor_writes();
            ASSERT_GT(writes, 0) << c.name;
            for (int lost = 1; lost <= writes; ++lost) {
                SCOPED_TRACE(testing::Message() << c.name << ": answer of sensor write " << lost << " lost"
                                                << (for_good ? " through every try" : " once"));
                back_to_start();
                shown.clear();
                prompts->requests.clear();
                quarlo_sim::Fault fault{quarlo_sim::FaultKind::Silence, 0, 0, lost};
                if (for_good) {
                    auto seen = std::make_shared<int>(0);
                    fault = quarlo_sim::Fault{quarlo_sim::FaultKind::Silence};
                    fault.only = [seen, lost = lost](const quarlo_sim::Request&) {
                        ++*seen;
                        return *seen >= lost && *seen < lost + handler_const::sensorTries;
                    };
                }
                dev.sim.setFault(170, fault);
                c.button->click();
                dev.sim.clearFaults();
                const bool confirmed = c.success ? shown.contains(QLatin1String(c.success)) ||
                                                       messages().contains(QLatin1String(c.success))
                                                 : !messages().join(" ").contains(QStringLiteral("ERROR"));
                const Items v = items();
                const Items& expected = confirmed ? c.confirmed : before;
                for (std::size_t i = 0; i < v.size(); ++i)
                    EXPECT_NEAR(v[i], expected[i], 1e-6) << "item " << i << (confirmed ? " (confirmed)" : " (as before)");
                expect_shown(v);
            }
        }
}

// The sensor carries out a write of the coefficient command or the factory
// reset and then answers nothing more: whether it took the value is unknown,
// and the user is told so, never that it was not written.
TEST_F(ConductivityCommands, ASensorLostAfterAWriteLeavesItUnknownAndSaysSo)
{
    const Items before = items();
    const struct {
        const char* what;
        QPushButton* button;
        int write; // the sensor write after which the line is lost
    } cases[] = {
        {"coefficient: its write", page->conductivity_temperature_coeff_img, 1},
        {"coefficient: the range that activates it", page->conductivity_temperature_coeff_img, 2},
        {"factory reset: the gain of range 1", page->factory_reset_Img, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.button == page->conductivity_temperature_coeff_img)
            enter_coefficient_1_8();
        else
            cal->run_step = [this](QDialog& d) { return answer(d); };
        ASSERT_NO_FATAL_FAILURE(back_to(before));
        prompts->requests.clear();
        dev.sim.clearRequests();
        // From that write on the logger and its sensor carry out what arrives and answer nothing.
        auto seen = std::make_shared<int>(0);
        auto gone = std::make_shared<bool>(false);
        for (int f = 0; f < 256; ++f) {
            quarlo_sim::Fault fault{quarlo_sim::FaultKind::Silence};
            fault.only = [seen, gone, lost = c.write](const quarlo_sim::Request& r) {
                if (r.function == 170 && !*gone)
                    *gone = ++*seen == lost;
                return *gone;
            };
            dev.sim.setFault(std::uint8_t(f), fault);
        }
        c.button->click();
        dev.sim.clearFaults();
        EXPECT_EQ(sensor_writes(), c.write + handler_const::sensorTries - 1) << "nothing is tried after the loss";
        const QString told = messages().join(QStringLiteral(" | "));
        EXPECT_TRUE(told.contains(QStringLiteral("whether it took the value is unknown"))) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("not written"))) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("ERROR"))) << told.toStdString();
        EXPECT_TRUE(page->wait_panel->isHidden());
    }
}

// Another logger takes the port just before any request of a sensor command
// (the previous one answered): from then on no write reaches the sensor, the
// new logger's sensor keeps what it holds, and the command says nothing of its
// own (the main window names the logger at the port).
TEST_F(ConductivityCommands, AnotherLoggerMetBeforeAnySensorRequestGetsNothingWritten)
{
    const Items before = items();
    struct Command {
        const char* name;
        QPushButton* button;
        bool gain_method;
        bool coefficient_entry;
    };
    const Command commands[] = {
        {"gain calibration", page->conductivity_calibration_img, true, false},
        {"cell-constant calibration", page->conductivity_calibration_img, false, false},
        {"coefficient", page->conductivity_temperature_coeff_img, true, true},
        {"factory reset", page->factory_reset_Img, true, false},
    };
    auto sensor_requests = [this] {
        int n = 0;
        for (const auto& r : dev.sim.requests())
            n += r.address == 252 ? 1 : 0;
        return n;
    };
    const std::int32_t serial = dev.withLogger([](quarlo_sim::SimLogger& l) { return l.state().serial; });
    auto back_to_a = [&] { ASSERT_NO_FATAL_FAILURE(back_to_logger(serial, before)); };
    for (const Command& c : commands) {
        gainMethod = c.gain_method;
        if (c.coefficient_entry)
            enter_coefficient_1_8();
        else
            cal->run_step = [this](QDialog& d) { return answer(d); };
        ASSERT_NO_FATAL_FAILURE(back_to_a());
        dev.sim.clearRequests();
        c.button->click();
        const int requests = sensor_requests();
        ASSERT_GT(requests, 0) << c.name;
        for (int k = 1; k <= requests; ++k) {
            SCOPED_TRACE(testing::Message() << c.name << ": another logger after sensor request " << k);
            ASSERT_NO_FATAL_FAILURE(back_to_a());
            dev.sim.clearRequests();
            prompts->requests.clear();
            int swapped_at = -1;
            int told_before_swap = 0;
            // Every request of the handler ends with its pause: the swap comes between two requests.
            dev.handler->setPause([&](std::chrono::milliseconds) {
                if (swapped_at >= 0 || sensor_requests() < k)
                    return;
                swapped_at = int(dev.sim.requests().size());
                dev.withLogger([&](quarlo_sim::SimLogger& l) { return l.state().serial = serial + 1, 0; });
                told_before_swap = int(prompts->requests.size());
            });
            c.button->click();
            dev.handler->setPause([](std::chrono::milliseconds) {});
            if (swapped_at < 0)
                continue; // the command ended before
            const auto all = dev.sim.requests();
            for (std::size_t i = std::size_t(swapped_at); i < all.size(); ++i)
                EXPECT_FALSE(all[i].address == 252 && all[i].function == 170)
                    << "a sensor write reached the other logger, request " << i;
            // At most the success of the write answered just before the swap is told.
            for (int i = told_before_swap; i < int(prompts->requests.size()); ++i)
                EXPECT_FALSE(prompts->requests[i].text.contains(QStringLiteral("ERROR")))
                    << prompts->requests[i].text.toStdString();
            EXPECT_TRUE(page->wait_panel->isHidden());
        }
    }
    dev.handler->setPause([](std::chrono::milliseconds) {});
}

// A calibration cut short by another logger cannot put back what it wrote: the box naming the other
// logger says what the calibrated sensor holds now (each value that differs from its start), and
// nothing when it holds what it held.
TEST_F(ConductivityCommands, ACalibrationCutShortByAnotherLoggerSaysWhatItLeft)
{
    const Items before = items();
    const std::int32_t serial = dev.withLogger([](quarlo_sim::SimLogger& l) { return l.state().serial; });
    const auto sensor_requests = [this] {
        int n = 0;
        for (const auto& r : dev.sim.requests())
            n += r.address == 252 ? 1 : 0;
        return n;
    };
    const auto back_to_a = [&] { ASSERT_NO_FATAL_FAILURE(back_to_logger(serial, before)); };
    prompts->fallback = platform::mrOk; // the question about the other range
    chooseRange = 4;
    for (const bool gain : {true, false}) {
        gainMethod = gain;
        ASSERT_NO_FATAL_FAILURE(back_to_a());
        dev.sim.clearRequests();
        page->conductivity_calibration_img->click();
        const int requests = sensor_requests();
        int told = 0;
        for (int k = 1; k <= requests; ++k) {
            SCOPED_TRACE(testing::Message() << (gain ? "gain" : "cell constant") << ", swap after request " << k);
            ASSERT_NO_FATAL_FAILURE(back_to_a());
            dev.sim.clearRequests();
            host.notes.clear();
            bool swapped = false;
            dev.handler->setPause([&](std::chrono::milliseconds) {
                if (swapped || sensor_requests() < k)
                    return;
                swapped = true;
                dev.withLogger([&](quarlo_sim::SimLogger& l) { return l.state().serial = serial + 1, 0; });
            });
            page->conductivity_calibration_img->click();
            dev.handler->setPause([](std::chrono::milliseconds) {});
            if (!swapped)
                continue;
            // Nothing reached the sensor after the swap: it holds what the calibrated logger's holds.
            dev.withLogger([&](quarlo_sim::SimLogger& l) { return l.state().serial = serial, 0; });
            dev.identifyAsSimulator();
            const Items now = items();
            const int range = dev.withLogger([](quarlo_sim::SimLogger& l) { return int(l.state().sensorItems[25][0]); });
            // In the user's format, as the page shows them.
            const auto shown = [](double v, int decimals) {
                return QString::number(v, 'f', decimals).replace(QLatin1Char('.'), FormatSettings().DecimalSeparator);
            };
            QStringList expected;
            if (range != 3)
                expected << QStringLiteral("Range 4 -> 0...200000 uS/cm");
            for (int r = 0; r < 4; ++r)
                if (now[std::size_t(r)] != before[std::size_t(r)])
                    expected << QStringLiteral("Range %1: %2").arg(r + 1).arg(shown(now[std::size_t(r)], 3));
            if (now[4] != before[4])
                expected << shown(double(now[4]) * 100.0, 4) + QStringLiteral(" %/K");
            if (now[5] != before[5])
                expected << shown(double(now[5]), 3) + QStringLiteral(" 1/cm");
            if (expected.isEmpty()) {
                EXPECT_TRUE(host.notes.isEmpty()) << host.notes.join(" || ").toStdString();
                continue;
            }
            ++told;
            ASSERT_EQ(host.notes.size(), 1);
            const QString note = host.notes.front();
            EXPECT_TRUE(note.contains(QStringLiteral("SN %1").arg(serial))) << note.toStdString();
            for (const QString& e : expected)
                EXPECT_TRUE(note.contains(e)) << e.toStdString() << " not in: " << note.toStdString();
            EXPECT_EQ(note.count(QStringLiteral("\n\r")), expected.size() + 1) << note.toStdString();
        }
        EXPECT_GT(told, 0);
    }
}

// Another logger met while the verification window is open: the calibration was written,
// activated, read back and confirmed, and only the final repeat of the activation did not reach
// the sensor. The box naming the other logger says so; it asks for no new calibration.
TEST_F(ConductivityCommands, AnotherLoggerMetAtTheVerificationLeavesTheCalibrationConfirmed)
{
    const std::int32_t serial = dev.withLogger([](quarlo_sim::SimLogger& l) { return l.state().serial; });
    cal->run_step = [&](QDialog& d) {
        if (&d == cal->verify_form)
            dev.withLogger([&](quarlo_sim::SimLogger& l) { return l.state().serial = serial + 1, 0; });
        return answer(d);
    };
    page->conductivity_calibration_img->click();
    ASSERT_TRUE(shown.contains("verify_conductivity_calibration_Form"));
    ASSERT_EQ(host.notes.size(), 1);
    const QString note = host.notes.front();
    EXPECT_TRUE(note.contains(QStringLiteral("SN %1 was written, read back and confirmed").arg(serial)))
        << note.toStdString();
    EXPECT_FALSE(note.contains("Please calibrate it again")) << note.toStdString();
}

TEST_F(ConductivityCommands, VerificationWindowShowsLiveReadings)
{
    Tverify_conductivity_calibration_Form& v = *cal->verify_form;
    v.start_btn->click();
    EXPECT_TRUE(v.measuring());
    EXPECT_EQ(v.start_btn->text(), "Stop");
    v.TimerTimer();
    dev.withLogger([](quarlo_sim::SimLogger& l) { return l.state().channels.erase(10), 0; });
    v.TimerTimer(); // a failed reading leaves its row out
    dev.withLogger([](quarlo_sim::SimLogger& l) { return l.state().channels[10] = {17.25f, 0}, 0; });
    v.TimerTimer();
    ASSERT_EQ(v.display_grid->rowCount(), 3);
    EXPECT_EQ(v.display_grid->item(0, 1)->text(), testenv::userNumbers("25.0"));
    EXPECT_EQ(v.display_grid->item(0, 2)->text(), testenv::userNumbers("18.00000"));
    EXPECT_EQ(v.display_grid->item(0, 3)->text(), testenv::userNumbers("17.50000"));
    EXPECT_EQ(v.display_grid->item(1, 0), nullptr);
    EXPECT_EQ(v.display_grid->item(2, 3)->text(), testenv::userNumbers("17.25000"));
    v.start_btn->click();
    EXPECT_FALSE(v.measuring());
    EXPECT_FALSE(v.Timer->isActive());

    dev.withLogger([](quarlo_sim::SimLogger& l) { return l.state().address = 7, 0; });
    v.start_btn->click();
    EXPECT_FALSE(v.measuring());
    EXPECT_EQ(messages().last(), "Initialization of device failed !");
}

// Every way the two measuring windows can go away stops their readings: no
// further request reaches the logger, and no run finishes behind the user's back.
TEST_F(ConductivityCommands, ClosingAMeasuringWindowStopsItsReadings)
{
    using Close = std::function<void(std::unique_ptr<QDialog>&)>;
    const Close escape = [](auto& d) { QTest::keyClick(d.get(), Qt::Key_Escape); };
    const Close closeBox = [](auto& d) { d->close(); };
    const Close reject = [](auto& d) { d->reject(); };
    const Close hide = [](auto& d) { d->hide(); };
    const Close destroy = [](auto& d) { d.reset(); };
    auto handlerOf = [this]() -> T_Device_Handler& { return *dev.handler; };
    constexpr int tickMs = 20;
    // Long enough for several ticks of a window that kept sampling.
    auto quietAfterClosing = [this] {
        dev.sim.clearRequests();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 15 * tickMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, tickMs);
        return dev.requests().isEmpty();
    };
    auto sampleSeen = [](QTableWidget* grid) {
        QElapsedTimer t;
        t.start();
        while (!grid->item(0, 1) && t.elapsed() < testenv::patienceMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, tickMs);
        return grid->item(0, 1) != nullptr;
    };

    const std::pair<const char*, Close> measuringWays[] = {
        {"Escape", escape},
        {"Cancel", [](auto& d) { static_cast<Tmeas_conductivity_calibration_Form&>(*d).cancel_btn->click(); }},
        {"close box", closeBox},
        {"reject", reject},
        {"hide", hide},
        {"destroy", destroy}};
    for (const auto& [way, close] : measuringWays) {
        SCOPED_TRACE(way);
        auto* m = new Tmeas_conductivity_calibration_Form(&sheet);
        std::unique_ptr<QDialog> d(m);
        m->_device_handler(handlerOf);
        m->wait_ms = [](int) {};
        m->_user_conductivity_reference(20.0);
        m->_temperature_coeff(2.0);
        m->Timer->setInterval(tickMs);
        m->show();
        m->start_test_btnClick();
        ASSERT_TRUE(sampleSeen(m->meas_grid));
        close(d);
        EXPECT_TRUE(quietAfterClosing());
        if (!d)
            continue;
        EXPECT_FALSE(m->Timer->isActive());
        EXPECT_FALSE(m->accept_btn->isEnabled());
        EXPECT_EQ(m->aver_gain_calc_ed->text(), "------------------");
        EXPECT_TRUE(m->start_test_btn->isEnabled()) << "back to idle: a new test can be run";
    }

    const std::pair<const char*, Close> verificationWays[] = {
        {"Escape", escape},
        {"OK", [](auto& d) { static_cast<Tverify_conductivity_calibration_Form&>(*d).ok_btn->click(); }},
        {"close box", closeBox},
        {"reject", reject},
        {"hide", hide},
        {"destroy", destroy}};
    for (const auto& [way, close] : verificationWays) {
        SCOPED_TRACE(way);
        auto* v = new Tverify_conductivity_calibration_Form(&sheet);
        std::unique_ptr<QDialog> d(v);
        v->_device_handler(handlerOf);
        v->wait_ms = [](int) {};
        v->Timer->setInterval(tickMs);
        v->show();
        v->start_btn->click();
        ASSERT_TRUE(v->measuring());
        ASSERT_TRUE(sampleSeen(v->display_grid));
        close(d);
        EXPECT_TRUE(quietAfterClosing());
        if (d)
            EXPECT_FALSE(v->Timer->isActive());
    }
}

} // namespace

namespace {

// QUARLO_SHOW_CALIBRATION=<folder> saves a picture of every step window for a look.
TEST_F(ConductivityCommands, ShowForALook)
{
    const QString folder = qEnvironmentVariable("QUARLO_SHOW_CALIBRATION");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUARLO_SHOW_CALIBRATION not set";
    cal->run_step = [&](QDialog& d) {
        const int result = answer(d);
        d.show();
        if (d.objectName() == "specify_calib_reference_Form") {
            cal->reference_form->input_conductivity_calib_solution_ed->setText(QStringLiteral("25"));
            cal->reference_form->validate();
        }
        QCoreApplication::processEvents();
        d.grab().save(folder + QLatin1Char('/') + d.objectName() + QStringLiteral(".png"));
        if (d.objectName() == "specify_calib_reference_Form")
            cal->reference_form->hint_window->grab().save(folder + QStringLiteral("/reference_hint.png"));
        d.hide();
        return result;
    };
    page->conductivity_calibration_img->click();
    cal->run_step = [&](QDialog& d) {
        d.show();
        QCoreApplication::processEvents();
        d.grab().save(folder + QLatin1Char('/') + d.objectName() + QStringLiteral(".png"));
        d.hide();
        return int(platform::mrCancel);
    };
    page->conductivity_temperature_coeff_img->click();
}

} // namespace
