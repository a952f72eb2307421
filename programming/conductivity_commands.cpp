/*
 * Runs three commands on the conductivity sensor: the calibration wizard, setting the medium's
 * temperature coefficient and the factory reset. Each takes a Snapshot of the sensor's values
 * before its first write and marks the coefficient, cell constant or gains as changed before
 * writing them, so that restore can put back just those. Step carries the outcome between the
 * methods: Go continues, Restore brings the old values back, End writes nothing more because the
 * outcome is unknown or another logger answered. The wizard finishes with activate_range, after a
 * completed calibration as well as after a restore.
 */
#include "programming/conductivity_commands.h"

#include "programming/command_outcome.h"

#include "programming/conductivity_page.h"
#include "programming/conductivity_steps.h"
#include "programming/meas_conductivity_calibration.h"
#include "programming/texts.h"
#include "programming/verify_conductivity_calibration.h"

#include "core/FormatSettings.h"
#include "device/A_DEVICE.h"
#include "device/Device_Handler.h"
#include "platform/prompt.h"

#include <QDialog>

#include <cmath>

namespace {

const QString crlf = QStringLiteral("\n\r");

bool readFailed(float v)
{
    return v == handler_const::sensorReadFailed;
}

// Maps range 1..4 to the device object's gain fields: range 3 gives gains[2],
// conductivity_corr_range3. There is no bounds check, so callers pass a range that validRange
// accepted or a loop from 1 to 4. Assigning to the result changes the device object, not the
// sensor.
float& deviceGain(T_Device& d, int range)
{
    float* gains[] = {&d.conductivity_corr_range1, &d.conductivity_corr_range2, &d.conductivity_corr_range3,
                      &d.conductivity_corr_range4};
    return *gains[range - 1];
}

bool validRange(int range)
{
    return range >= 1 && range <= 4;
}

} // namespace

T_Conductivity_Calibration::T_Conductivity_Calibration(T_Conductivity_Page& page, T_Sensor_Host& host, QWidget* parent)
    : QObject(parent), f_page(page), f_host(host), f_parent(parent)
{
    // Step windows are modal prompts: they go through the prompt service like every other one.
    run_step = [this](QDialog& d) {
        // The prompt service runs d.exec() through custom, so run_step returns the dialog's own
        // result code, which the callers compare with mrOk.
        platform::PromptRequest request;
        request.title = d.windowTitle();
        request.custom = [&d](QWidget*) { return d.exec(); };
        return platform::prompts().ask(f_parent, request).result;
    };
    method_form = new Tselect_calibration_process_Form(parent);
    range_form = new Tselect_meas_range_conductivity_Form(parent);
    hint_form = new Thint_Form_calibration_conductivity(parent);
    reference_form = new Tspecify_calib_reference_Form(parent);
    meas_form = new Tmeas_conductivity_calibration_Form(parent);
    verify_form = new Tverify_conductivity_calibration_Form(parent);
    remember_form = new Tremember_Form(parent);
    temp_coeff_form = new Tset_temp_coeff_form(parent);
    // The windows may outlive this object: they reach the logger through the host.
    auto handlerOf = [&host]() -> T_Device_Handler& { return host.device_handler(); };
    meas_form->_device_handler(handlerOf);
    verify_form->_device_handler(handlerOf);
}

T_Conductivity_Calibration::~T_Conductivity_Calibration() = default;

T_Device_Handler& T_Conductivity_Calibration::handler()
{
    return f_host.device_handler();
}

void T_Conductivity_Calibration::message(const QString& text)
{
    wait(false);
    // After another logger answered, the main window tells which one is at the port and that nothing was done.
    if (other_logger_met())
        return;
    platform::messageBox(f_parent, QString(), text);
}

void T_Conductivity_Calibration::wait(bool on)
{
    f_page.show_conductivity_wait(on);
}

int T_Conductivity_Calibration::step(QDialog& form)
{
    // A wizard window must not open while the page shows its wait state. Code that talks to the
    // sensor after a step therefore turns the wait on again itself.
    wait(false);
    return run_step(form);
}

// Reads six values, the coefficient, the cell constant and four gains, and gives up at the first
// that fails, after a message. The callers write nothing when it returns false: without the full
// set of old values a later restore could not bring them back.
bool T_Conductivity_Calibration::read_snapshot(Snapshot& s)
{
    const QString again = crlf + translated("try_again", "Please try again");
    T_Device_Handler& h = handler();
    const float coefficient = h.read_temperature_coefficent_medium();
    if (readFailed(coefficient)) {
        message(translated("error_coeff", "ERROR Cannot read temperature coefficient for medium from device") + again);
        return false;
    }
    const float cell = h.read_cell_constant();
    if (readFailed(cell)) {
        message(translated("error_cell_constant", "ERROR Cannot read Cell-Constant from device") + again);
        return false;
    }
    // The gains are read too, so that a cancelled calibration can put back those it changed.
    for (int r = 1; r <= 4; ++r) {
        s.gains[std::size_t(r - 1)] = h.read_conductivity_gain(r);
        if (readFailed(s.gains[std::size_t(r - 1)])) {
            message(translated("ERROR_read_gain", "ERROR cannot read gain and temperature coefficient from device") +
                    again);
            return false;
        }
    }
    s.coefficient = coefficient;
    // A cell constant of 0 is remembered as 1.0, so a restore writes 1.0 and not the 0 that was
    // read.
    s.cell_constant = cell == 0 ? 1.0f : cell;
    return true;
}

// Go comes back when the choice is not 1..4 or already set, when the user declines the change, and
// when the sensor took the new range. After a Cancel the calibration thus continues with the old
// range, so later steps read the range from the device object and not from range_form.
T_Conductivity_Calibration::Step T_Conductivity_Calibration::change_range(int chosen, Snapshot& s)
{
    T_Device& d = handler().device();
    if (!validRange(chosen) || chosen == d.conductivity_meas_range)
        return Step::Go;
    const QString question =
        translated("Please_Note", "Please Note !") + crlf +
        translated("another_range", "You have selected a different measuring range than the "
                                    "current setting") +
        QStringLiteral("!") + crlf +
        translated("range_will_change", "Measuring Range of Conductivity Sensor will be set to selected range now");
    if (platform::messageBox(f_parent, QString(), question, platform::PromptIcon::Warning,
                             {platform::mrOk, platform::mrCancel}) != platform::mrOk)
        return Step::Go;
    const T_Sensor_Write w = f_page.set_range(chosen);
    if (w) {
        s.range_changed = true;
        s.range_left = chosen;
        return Step::Go;
    }
    // The page has said how the write went.
    return w.unknown_outcome() || other_logger_met() ? Step::End : Step::Restore;
}

void T_Conductivity_Calibration::conductivity_calibration_lblClick()
{
    // Constructed first and so destroyed last: the destructor of Tell below still asks
    // other_logger_met() while this command object exists.
    T_Sensor_Command command(handler());
    if (!f_page.stop_online_and_record([this] { conductivity_calibration_lblClick(); },
                                       f_page.conductivity_calibration_lbl->text())) {
        wait(false);
        return;
    }
    if (step(*method_form) != platform::mrOk)
        return;
    const bool gain_method = method_form->_calib_method();
    T_Device& d = handler().device();
    Snapshot s;
    s.range = d.conductivity_meas_range;
    s.serial = d.SN();
    range_form->_range(d.conductivity_meas_range);
    wait(true);
    if (!read_snapshot(s))
        return;
    // Cut short by another logger, the run cannot put back what it wrote: the user hears what it left.
    struct Tell {
        T_Conductivity_Calibration& c;
        const Snapshot& s;
        // Runs at each exit from here on, after any restore and activation, so it sees the final
        // state of s. The reference stays valid because s is declared before tell.
        ~Tell()
        {
            if (!c.other_logger_met())
                return;
            if (const QString left = c.left_on_sensor(s); !left.isEmpty())
                c.f_host.tell_with_other_logger(left);
        }
    } tell{*this, s};

    // The lambda turns every way out of the wizard into one Step, so restoring and activating are
    // decided once, below it, and not at each cancelled window or failed write.
    const Step result = [&] {
        if (gain_method) {
            // The gain is calibrated against cell constant 1.0; a write that failed plainly goes on.
            s.cell_changed = true;
            // cell_left is set only after a successful write, while cell_changed is already true
            // before it, so restore also covers a write that was reported as failed. Without a
            // text, after_failed stays silent on a plain failure and returns Restore, which is
            // ignored here so that the run continues.
            if (const T_Sensor_Write w = handler().write_cell_constant(cond_factory::cellConstant)) {
                s.cell_left = cond_factory::cellConstant;
                message(translated("cell_success", "Cell-Constant has successfully been initialized with 1.0"));
                f_page.show_conductivity_settings();
            } else if (after_failed(w) == Step::End) {
                return Step::End;
            }
        } else {
            s.gain_changed.fill(true);
            int reset = 0;
            const T_Sensor_Write w = handler().init_gain_for_all_conductivity_ranges(&reset);
            // The loop takes the first `reset` ranges as written and runs before w is checked, so
            // a partly done reset is recorded too: with reset = 2, ranges 1 and 2 are noted with
            // the factory gain while 3 and 4 stay unset.
            for (int r = 0; r < reset; ++r)
                s.gains_left[std::size_t(r)] = cond_factory::gain;
            if (!w)
                return after_failed(w, translated("ERROR_Gain_for_all",
                                                  "ERROR Gain for all measuring ranges not initialized") +
                                           QStringLiteral(" !"));
            f_page.show_conductivity_settings();
        }
        if (step(*range_form) != platform::mrOk)
            return Step::Restore;
        if (const Step changed = change_range(range_form->_range(), s); changed != Step::Go)
            return changed;
        wait(false);
        if (!gain_method) {
            wait(true);
            // The factor measured later is written as the cell constant itself, not multiplied by
            // the old one, so the measurement has to start from 1.0.
            s.cell_changed = true;
            if (const T_Sensor_Write w = handler().write_cell_constant(cond_factory::cellConstant); !w)
                return after_failed(
                    w, translated("ERROR_initializing_cell_1", "ERROR initializing cell-constant with 1.0"));
            s.cell_left = cond_factory::cellConstant;
            f_page.show_conductivity_settings();
        }
        return measure_and_verify(gain_method, s);
    }();
    // End leaves without restore and without activation: the sensor's state is unknown or another
    // logger is at the port, and a further write could reach the wrong sensor.
    if (result == Step::End) {
        wait(false);
        return;
    }
    if (other_logger_met()) {
        wait(false);
        return;
    }
    // restore puts the old range into the device object alone; the activation after it is what
    // sends that range to the sensor.
    if (result == Step::Restore)
        restore(s);
    activate_range(&s);
}

bool T_Conductivity_Calibration::other_logger_met()
{
    if (!handler().sensor_command_met_other_logger())
        return false;
    TLogFile::getInstance().addEvent(catCommunication, lNormal,
                                     QStringLiteral("Another logger answered: nothing more is written to the "
                                                    "conductivity sensor"));
    return true;
}

T_Conductivity_Calibration::Step T_Conductivity_Calibration::after_failed(const T_Sensor_Write& w, const QString& text)
{
    // The order of the checks matters. Another logger comes first, since the main window reports
    // it and no message may follow here. Then comes the unknown outcome, which must not lead to a
    // restore. What is left is a plain failure, told with the text if there is one and answered
    // with Restore.
    if (other_logger_met())
        return Step::End;
    if (w.unknown_outcome()) {
        // The sensor answered neither the write nor the reading after it: nothing can be put back.
        wait(false);
        f_page.show_conductivity_settings();
        command_outcome::tell_unknown(f_parent, QString(), command_outcome::Device::sensor, [] { return false; });
        return Step::End;
    }
    if (!text.isEmpty())
        message(text);
    return Step::Restore;
}

// Takes the reference, measures, writes the factor and the coefficient, activates them and lets
// the user confirm what was read back. Go comes back only after that confirmation; a cancelled
// window gives Restore, and a failed write gives what after_failed decides. The "left" values in s
// follow each successful write, so an interruption at any point can be reported.
T_Conductivity_Calibration::Step T_Conductivity_Calibration::measure_and_verify(bool gain_method, Snapshot& s)
{
    T_Device_Handler& h = handler();
    T_Device& d = h.device();
    if (step(*hint_form) != platform::mrOk)
        return Step::Restore;
    reference_form->_range(d.conductivity_meas_range);
    // The device object holds the coefficient as a fraction per K, the windows use percent: 0.02
    // is shown as 2.0, and alpha / 100.0 turns 2.0 back into 0.02 for the write.
    reference_form->_temperature_coefficent(d.Conductivity_TemperatureCoeff_Media * 100.0);
    if (step(*reference_form) != platform::mrOk)
        return Step::Restore;
    const int range = d.conductivity_meas_range;
    // Without a range 1..4 there is no gain to calibrate (the reference window accepts nothing then).
    if (!validRange(range))
        return Step::Restore;
    const std::size_t ri = std::size_t(range - 1);
    if (gain_method) {
        wait(true);
        // Marks just this range, so in the gain method a restore writes back one gain and leaves
        // the other three alone.
        s.gain_changed[ri] = true;
        // A sensor that keeps its old gain cannot be calibrated against the reference: the user hears why.
        if (const T_Sensor_Write w = h.init_gain_for_selected_conductivity_range(); !w)
            return after_failed(w, translated("gain_not_reset", "The gain of measuring range %1 could not be written: "
                                                                "the calibration was not done.")
                                       .arg(range));
        s.gains_left[ri] = cond_factory::gain;
        deviceGain(d, range) = cond_factory::gain;
    }
    const double reference = reference_form->_user_reference();
    const double alpha = reference_form->_temperature_coefficent();
    meas_form->_calib_method(gain_method ? Tmeas_conductivity_calibration_Form::mGain
                                         : Tmeas_conductivity_calibration_Form::mCellConstant);
    meas_form->_user_conductivity_reference(reference);
    meas_form->_temperature_coeff(alpha);
    if (step(*meas_form) != platform::mrOk)
        return Step::Restore;
    const float factor = float(meas_form->_calculated_gain());

    wait(true);
    if (gain_method) {
        s.gain_changed[ri] = true;
        if (const T_Sensor_Write w = h.write_gain_for_selected_conductivity_range(factor); !w)
            return after_failed(w, translated("ERROR_set_gain", "ERROR set gain of conductivity sensor"));
        s.gains_left[ri] = factor;
    } else {
        s.cell_changed = true;
        if (const T_Sensor_Write w = h.write_cell_constant(factor); !w)
            return after_failed(
                w, translated("ERROR_set_cell_constant", "ERROR set cell-constant for conductivity sensor"));
        s.cell_left = factor;
    }
    s.coefficient_changed = true;
    if (const T_Sensor_Write w = h.write_temperature_coefficent_medium(float(alpha / 100.0)); !w)
        return after_failed(w,
                            translated("ERROR_set_coeff", "ERROR set temperature coefficient for reference medium"));
    s.coefficient_left = float(alpha / 100.0);
    // Not activated, not verified: the sensor must not keep what nobody confirmed.
    if (const T_Sensor_Write w = h.set_conductivity_range(); !w)
        return after_failed(w, translated("ERROR_init", "ERROR Calibrating and initializing conductivity sensor") +
                                   crlf + translated("try_again", "Please try again"));
    // The verification uses what the sensor returns, not factor and alpha, so a value that did not
    // arrive as sent shows up in the check.
    const float gain = h.read_gain_for_selected_conductivity_range();
    const float coefficient = h.read_temperature_coefficent_medium();
    const float cell = h.read_cell_constant();
    if (readFailed(gain) || readFailed(coefficient) || readFailed(cell)) {
        message(translated("ERROR_read_gain", "ERROR cannot read gain and temperature coefficient from device"));
        return Step::Restore;
    }
    verify_form->_user_conductivity_reference(reference);
    verify_form->_temperature_coeff(coefficient * 100.0);
    verify_form->_gain_conductivity_sensor(gain);
    verify_form->_cell_constant(cell);
    if (step(*verify_form) != platform::mrOk)
        return Step::Restore;
    // This changes no later write; it makes left_on_sensor say that the calibration was accepted
    // and merely its last activation is missing, instead of calling it unfinished.
    s.confirmed = true;
    d.Conductivity_TemperatureCoeff_Media = coefficient;
    deviceGain(d, range) = gain;
    if (!gain_method)
        d.Conductivity_CellConstant = cell;
    f_page.show_conductivity_settings();
    remember_form->_wert(coefficient * 100.0);
    step(*remember_form);
    return Step::Go;
}

void T_Conductivity_Calibration::restore(Snapshot& s)
{
    // Only what this run wrote is put back, with the values the sensor held at its start,
    // and only into the sensor they were read from.
    if (other_logger_met())
        return;
    T_Device_Handler& h = handler();
    T_Device& d = h.device();
    // The range the wizard found goes back to the sensor with the final activation.
    if (s.range_changed)
        d.conductivity_meas_range = s.range;
    wait(true);
    for (int r = 1; r <= 4; ++r) {
        const std::size_t ri = std::size_t(r - 1);
        if (!s.gain_changed[ri])
            continue;
        // A gain that fails plainly ends the restore: the remaining gains, the coefficient and the
        // cell constant are no longer written, and the page is refreshed with what the sensor
        // holds. After End not even that reading is done.
        if (const T_Sensor_Write w = h.write_conductivity_gain(r, s.gains[ri]); !w) {
            if (after_failed(w, translated("ERROR_reset_gain", "ERROR Reset Gain of Conductivity Sensor")) ==
                Step::Restore)
                show_what_the_sensor_holds();
            return;
        }
        deviceGain(d, r) = s.gains[ri];
        s.gains_left[ri] = s.gains[ri];
    }
    if (s.coefficient_changed) {
        // Unlike a gain, a coefficient that fails plainly does not stop the restore; the cell
        // constant is still tried. coefficient_left then keeps the run's value, so left_on_sensor
        // still counts it as changed.
        if (const T_Sensor_Write w = h.write_temperature_coefficent_medium(s.coefficient); !w) {
            if (after_failed(w, translated("ERROR_reset_temp_coeff", "ERROR Reset Temperature Coefficient")) ==
                Step::End)
                return;
        } else {
            s.coefficient_left = s.coefficient;
        }
    }
    if (s.cell_changed) {
        if (const T_Sensor_Write w = h.write_cell_constant(s.cell_constant); !w) {
            if (after_failed(w, translated("ERROR_reset_cell", "ERROR Reset Cell-Constant")) == Step::End)
                return;
        } else {
            s.cell_left = s.cell_constant;
        }
    }
    show_what_the_sensor_holds();
}

void T_Conductivity_Calibration::fail_and_restore(const T_Sensor_Write& w, const QString& text, Snapshot& s)
{
    // The commands without a wizard return right after this call, so it does the whole clean-up.
    // On End the sensor is left as it is.
    if (after_failed(w, text) == Step::Restore)
        restore(s);
    wait(false);
}

// Reads the four gains, the coefficient and the cell constant into the device object, then
// refreshes the page. The measuring range is not among them; restore sets it beforehand.
void T_Conductivity_Calibration::show_what_the_sensor_holds()
{
    T_Device_Handler& h = handler();
    T_Device& d = h.device();
    // A value that cannot be read keeps what the device object had.
    for (int r = 1; r <= 4; ++r)
        if (const float gain = h.read_conductivity_gain(r); !readFailed(gain))
            deviceGain(d, r) = gain;
    if (const float coefficient = h.read_temperature_coefficent_medium(); !readFailed(coefficient))
        d.Conductivity_TemperatureCoeff_Media = coefficient;
    if (const float cell = h.read_cell_constant(); !readFailed(cell))
        d.Conductivity_CellConstant = cell;
    f_page.show_conductivity_settings();
}

void T_Conductivity_Calibration::activate_range(Snapshot* s)
{
    wait(true);
    // range_left changes only when the activation worked. Start with range 2, choose 3, then
    // cancel: restore sets 2 in the device object, and a successful activation makes range_left 2
    // as well, so nothing is reported. If another logger answers instead, it stays 3 and is
    // reported. A failure here is just told, since no step follows that could undo it.
    if (const T_Sensor_Write w = handler().set_conductivity_range(); !w)
        after_failed(w, translated("ERROR_activating", "ERROR activating measuring range of conductivity sensor") +
                            QStringLiteral(" !") + crlf + translated("try_again", "Please try again"));
    else if (s)
        s->range_left = handler().device().conductivity_meas_range;
    wait(false);
}

QString T_Conductivity_Calibration::left_on_sensor(const Snapshot& s) const
{
    const auto number = [](double v, int decimals) { return FloatToStrFixed(v, 15, decimals); };
    QStringList left;
    // An unset value has no successful write in this run, and one equal to the snapshot was put
    // back; neither is listed. Comparing floats exactly works because restore copies the snapshot
    // value itself: a gain read as 0.98, set to 1.0 and restored is 0.98 again.
    if (s.range_left && *s.range_left != s.range)
        left << conductivity_range_text(*s.range_left);
    if (s.cell_left && *s.cell_left != s.cell_constant)
        left << translated("cell_constant", "Cell Constant") + QLatin1Char(' ') + number(*s.cell_left, 3) +
                    QStringLiteral(" 1/cm");
    for (int r = 1; r <= 4; ++r)
        if (const auto& g = s.gains_left[std::size_t(r - 1)]; g && *g != s.gains[std::size_t(r - 1)])
            left << translated("Conductivity_corrections", "Conductivity Sensor Correction Factors") +
                        QLatin1Char(' ') + translated("range", "Range") + QLatin1Char(' ') + QString::number(r) +
                        QLatin1Char(':') + QLatin1Char(' ') + number(*g, 3);
    if (s.coefficient_left && *s.coefficient_left != s.coefficient)
        left << translated("temp_coeff_media", "Temperature Coefficient Media") + QLatin1Char(' ') +
                    number(*s.coefficient_left * 100.0, 4) + QStringLiteral(" %/K");
    if (left.isEmpty())
        return {};
    if (s.confirmed)
        return translated("calibration_confirmed_unactivated",
                          "The calibration of the conductivity sensor of SN %1 was written, read back and "
                          "confirmed; only the last activation of its measuring range did not reach it. That "
                          "sensor holds now:")
                   .arg(s.serial) +
               crlf + left.join(crlf);
    return translated("calibration_cut_short", "The calibration of the conductivity sensor of SN %1 was not "
                                               "finished and could not be undone. That sensor holds now:")
               .arg(s.serial) +
           crlf + left.join(crlf) + crlf +
           translated("calibrate_again", "Please calibrate it again when that logger is connected.");
}

void T_Conductivity_Calibration::set_temp_coeff_media_lblClick()
{
    T_Sensor_Command command(handler());
    if (!f_page.stop_online_and_record([this] { set_temp_coeff_media_lblClick(); },
                                       f_page.set_temp_coeff_media_lbl->text())) {
        wait(false);
        return;
    }
    T_Device_Handler& h = handler();
    T_Device& d = h.device();
    temp_coeff_form->_temp_coeff(d.Conductivity_TemperatureCoeff_Media);
    if (step(*temp_coeff_form) != platform::mrOk)
        return;
    wait(true);
    const double percent = temp_coeff_form->_temp_coeff();
    // initDevice reports success with 0; its argument is true for every port type but ptBth. It
    // comes before the snapshot, so the old values are read after the initialisation.
    if (h.initDevice(h.selected_port_type != ptBth) != 0) {
        message(translated("err_init", "ERROR Device cannot be initialized"));
        return;
    }
    Snapshot s;
    if (!read_snapshot(s))
        return;
    // Not written or not activated: the sensor gets back what it held before.
    s.coefficient_changed = true;
    // The window's answer is percent per K, the sensor takes the fraction: 2.0 becomes 0.02.
    T_Sensor_Write w = h.write_temperature_coefficent_medium(float(percent / 100.0));
    // Reusing w gives both steps one failure path: the range is activated only after a successful
    // write, and whichever step failed decides between restoring and stopping.
    if (w)
        w = h.set_conductivity_range();
    if (!w) {
        fail_and_restore(
            w, translated("err_coeff_media", "ERROR Temperature coefficient for media was not written to device"), s);
        return;
    }
    f_page.show_conductivity_settings();
    message(translated("coeff_succ_written", "Temperature coefficient for media succesfully written to device"));
}

void T_Conductivity_Calibration::factory_reset_lblClick()
{
    // The reset overwrites a calibration the user may have paid for: ask first.
    const QString question =
        translated("Please_Note", "Please Note !") + crlf +
        translated("factory_reset_question", "The conductivity sensor will be reset to its factory values "
                                             "(temperature coefficient %1 %/K, cell constant %2, all gains "
                                             "%3). Its calibration will be lost.")
            .arg(FloatToStrFixed(double(cond_factory::temperatureCoefficient) * 100.0, 15, 2),
                 FloatToStrFixed(cond_factory::cellConstant, 15, 1), FloatToStrFixed(cond_factory::gain, 15, 1));
    if (platform::messageBox(f_parent, QString(), question, platform::PromptIcon::Warning,
                             {platform::mrOk, platform::mrCancel}) != platform::mrOk)
        return;
    factory_reset_confirmed();
}

void T_Conductivity_Calibration::factory_reset_confirmed()
{
    T_Sensor_Command command(handler());
    wait(true);
    // The user said OK once: a reset that waits for the logger's contents is not asked again.
    if (!f_page.stop_online_and_record([this] { factory_reset_confirmed(); }, f_page.factory_reset_lbl->text())) {
        wait(false);
        return;
    }
    T_Device_Handler& h = handler();
    T_Device& d = h.device();
    const QString initFailed = translated("err_init", "ERROR Device cannot be initialized");
    wait(true);
    if (h.initDevice(h.selected_port_type != ptBth) != 0) {
        message(initFailed);
        return;
    }
    // A step that fails for good puts back what the sensor held before the reset.
    Snapshot s;
    if (!read_snapshot(s))
        return;
    // Each flag is set just before its write, so a failure puts back the steps reached so far and
    // no others. If the cell constant fails, the coefficient and the cell constant are restored
    // and the gains are left alone.
    s.coefficient_changed = true;
    if (const T_Sensor_Write w = h.write_temperature_coefficent_medium(cond_factory::temperatureCoefficient); !w) {
        fail_and_restore(
            w, translated("err_coeff_media", "ERROR Temperature coefficient for media was not written to device"), s);
        return;
    }
    s.cell_changed = true;
    if (const T_Sensor_Write w = h.write_cell_constant(cond_factory::cellConstant); !w) {
        fail_and_restore(w, translated("ERROR_reset_cell", "ERROR Reset Cell-Constant"), s);
        return;
    }
    // All four are marked at once because this call does not ask how many ranges were reset; after
    // a plain failure the restore starts again at range 1, including gains that may not have been
    // touched.
    s.gain_changed.fill(true);
    if (const T_Sensor_Write w = h.init_gain_for_all_conductivity_ranges(); !w) {
        fail_and_restore(w,
                         translated("ERROR_Gain_for_all", "ERROR Gain for all measuring ranges not initialized") +
                             QStringLiteral(" !"),
                         s);
        return;
    }
    if (const T_Sensor_Write w = h.set_conductivity_range(); !w) {
        fail_and_restore(w, initFailed, s);
        return;
    }
    // The device object takes the factory gains only after the writes and the activation went
    // through; after an earlier failure these fields are left to restore.
    for (int r = 1; r <= 4; ++r)
        deviceGain(d, r) = cond_factory::gain;
    f_page.show_conductivity_settings();
    wait(false);
}
