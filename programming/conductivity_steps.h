#pragma once
// The step windows of the conductivity sensor commands: the calibration
// method, the range to calibrate, the hint to submerse the sensor, the
// reference solution, the reminder of the stored coefficient and the
// coefficient of the medium.

#include <QDialog>

#include <optional>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace cond_steps {

// Upper limit in mS/cm of a measuring range 1..4 (0 for any other value).
double range_upper_limit(int range);

// What the reference edit holds for a range: valid or not, the hint under the
// edit, and whether the text has no value (empty, no number, two readings: the hint asks for the shape).
struct ReferenceCheck {
    bool valid = false;
    bool no_value = false;
    double value = 0;
    QString hint;
};
ReferenceCheck check_reference(int range, const QString& text);

// The temperature coefficient typed in %/K: an empty entry keeps `last`; text that is no number
// in the user's format, or lies outside 0..20 %/K, gives nothing.
std::optional<double> temperature_coefficient_entry(const QString& text, double last);
// The refusal shown for such an entry.
QString temperature_coefficient_refusal();

} // namespace cond_steps

// "Calibrating Cell-Constant or a selected Measuring Range".
class Tselect_calibration_process_Form : public QDialog {
public:
    explicit Tselect_calibration_process_Form(QWidget* parent = nullptr);
    // true: the gain of a range; false: the cell constant.
    bool _calib_method() const;

    QRadioButton* sel_range_Radio = nullptr;
    QRadioButton* sel_cell_Radio = nullptr;
    QPushButton* range_img = nullptr;
    QPushButton* cell_img = nullptr;
    QFrame* Shape1 = nullptr;
    QFrame* Shape2 = nullptr;
    QPushButton* ok_btn = nullptr;
    QPushButton* cancel_btn = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void show_choice();
};

// "Select Measuring Range".
class Tselect_meas_range_conductivity_Form : public QDialog {
public:
    explicit Tselect_meas_range_conductivity_Form(QWidget* parent = nullptr);
    int _range() const { return f_range; }
    void _range(int value);

    QLabel* sel_meas_range_to_calibrate = nullptr;
    QLabel* range_title = nullptr;
    QRadioButton* range_radio[4] = {};
    QPushButton* next_btn = nullptr;
    QPushButton* cancel_btn = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    int f_range = 0;
};

// "Information": submerse the sensor into the reference solution.
class Thint_Form_calibration_conductivity : public QDialog {
public:
    explicit Thint_Form_calibration_conductivity(QWidget* parent = nullptr);

    QLabel* submerse_img = nullptr;
    QLabel* info_lbl_1 = nullptr;
    QLabel* info_lbl_2 = nullptr;
    QLabel* info_lbl_3 = nullptr;
    QPushButton* next_btn = nullptr;
    QPushButton* cancel_btn = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};

// "Calibration of Conductivity Temperature Compensated @ 25°C".
class Tspecify_calib_reference_Form : public QDialog {
public:
    explicit Tspecify_calib_reference_Form(QWidget* parent = nullptr);
    ~Tspecify_calib_reference_Form() override;

    void _range(int range);
    double _user_reference() const { return f_reference; }
    // In %/K.
    double _temperature_coefficent() const;
    void _temperature_coefficent(double percent_per_kelvin);
    // Checks the reference edit: Next, the hint window.
    void validate();

    QLabel* conductivity_reference_solution_range_title = nullptr;
    QLineEdit* input_conductivity_calib_solution_ed = nullptr;
    QLineEdit* input_temp_coeff_calib_solution_ed = nullptr;
    QLabel* temp_coeff_range_lbl = nullptr;
    QPushButton* next_btn = nullptr;
    QPushButton* cancel_btn = nullptr;
    // The hint beside the reference edit while its value does not fit the range.
    QLabel* hint_window = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    int f_range = 0;
    double f_reference = 0;
    double f_coefficient = 0;
};

// The reminder of the temperature coefficient now stored in the sensor.
class Tremember_Form : public QDialog {
public:
    explicit Tremember_Form(QWidget* parent = nullptr);
    void _wert(double percent_per_kelvin);

    QLabel* warn_Label = nullptr;
    QLabel* warn_Label2 = nullptr;
    QLabel* warn_Label3 = nullptr;
    QPushButton* ok_btn = nullptr;

private:
    double f_wert = 0;
};

// "Temperature Coefficent Media".
class Tset_temp_coeff_form : public QDialog {
public:
    explicit Tset_temp_coeff_form(QWidget* parent = nullptr);
    // Set as a fraction per kelvin; read back in %/K (an empty edit gives the value set).
    void _temp_coeff(double fraction_per_kelvin);
    double _temp_coeff() const;

    QLineEdit* temp_coeff_ed = nullptr;
    QLabel* temp_coeff_range_lbl = nullptr;
    QPushButton* ok_btn = nullptr;
    QPushButton* cancel_btn = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    double f_percent = 0;
};
