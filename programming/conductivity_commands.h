#pragma once
// The three commands of the conductivity page beyond the range: the
// calibration wizard (gain of a range or cell constant), the temperature
// coefficient of the medium and the factory reset. Each talks to the sensor
// synchronously and keeps the device object and the page in step.

#include <QObject>

#include <array>
#include <functional>
#include <optional>

class QDialog;
class QWidget;
class T_Conductivity_Page;
class T_Sensor_Host;
class T_Device_Handler;
class Tselect_calibration_process_Form;
class Tselect_meas_range_conductivity_Form;
class Thint_Form_calibration_conductivity;
class Tspecify_calib_reference_Form;
class Tmeas_conductivity_calibration_Form;
class Tverify_conductivity_calibration_Form;
class Tremember_Form;
class Tset_temp_coeff_form;
struct T_Sensor_Write;

namespace cond_factory {
constexpr float temperatureCoefficient = 0.0225f; // 2.25 %/K
constexpr float cellConstant = 1.0f;
constexpr float gain = 1.0f;
} // namespace cond_factory

class T_Conductivity_Calibration : public QObject {
public:
    T_Conductivity_Calibration(T_Conductivity_Page& page, T_Sensor_Host& host, QWidget* parent);
    ~T_Conductivity_Calibration() override;

    void conductivity_calibration_lblClick();
    void set_temp_coeff_media_lblClick();
    void factory_reset_lblClick();

    // Shows a step window modally; tests answer it without a modal loop.
    std::function<int(QDialog&)> run_step;

    Tselect_calibration_process_Form* method_form = nullptr;
    Tselect_meas_range_conductivity_Form* range_form = nullptr;
    Thint_Form_calibration_conductivity* hint_form = nullptr;
    Tspecify_calib_reference_Form* reference_form = nullptr;
    Tmeas_conductivity_calibration_Form* meas_form = nullptr;
    Tverify_conductivity_calibration_Form* verify_form = nullptr;
    Tremember_Form* remember_form = nullptr;
    Tset_temp_coeff_form* temp_coeff_form = nullptr;

private:
    // The sensor values a calibration may change, as read at its start, and which of them it has touched.
    struct Snapshot {
        int range = 0;
        float coefficient = 0, cell_constant = 1;
        std::array<float, 4> gains{};
        bool range_changed = false, coefficient_changed = false, cell_changed = false;
        std::array<bool, 4> gain_changed{};
        // What the writes the sensor answered left on it, and the logger it belongs to.
        int serial = 0;
        std::optional<int> range_left;
        std::optional<float> coefficient_left, cell_left;
        std::array<std::optional<float>, 4> gains_left{};
        // The user confirmed the values read back: the calibration is done but for its last activation.
        bool confirmed = false;
    };
    // What a run cut short by another logger left on the sensor it calibrated (empty: as it was).
    QString left_on_sensor(const Snapshot& s) const;
    // Another logger answered since the command began: nothing of it is written any more, and the
    // main window names the logger at the port.
    bool other_logger_met();
    enum class Step { Go, Restore, End };
    // The factory reset once the user agreed to lose the calibration.
    void factory_reset_confirmed();
    // A write that failed: the command ends without putting anything back when another logger
    // answered or when whether the sensor took the value is unknown (said, and what the sensor
    // holds shown); otherwise `text` (when given) is said and what the command wrote goes back.
    Step after_failed(const T_Sensor_Write& w, const QString& text = QString());

    T_Device_Handler& handler();
    void message(const QString& text);
    void wait(bool on);
    int step(QDialog& form);
    bool read_snapshot(Snapshot& s);
    // The range question and write of the wizard.
    Step change_range(int chosen, Snapshot& s);
    Step measure_and_verify(bool gain_method, Snapshot& s);
    void restore(Snapshot& s);
    // A command whose write `w` failed: says so, then puts back what the sensor held and shows it
    // (nothing is put back after another logger answered or when the outcome is unknown).
    void fail_and_restore(const T_Sensor_Write& w, const QString& text, Snapshot& s);
    // After a failed sequence: the device object and the page take what the sensor holds now.
    void show_what_the_sensor_holds();
    void activate_range(Snapshot* s = nullptr);

    T_Conductivity_Page& f_page;
    T_Sensor_Host& f_host;
    QWidget* f_parent;
};
