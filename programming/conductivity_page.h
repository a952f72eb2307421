#pragma once
// The conductivity sensor of class-5 group-10 loggers in the main window: the
// sensor's settings page with its wait panel, the range group of the
// "Simple Logging" page, the preparation before every sensor command (leave
// online measurement, stop a running record) and the measuring-range dialog.

#include <QDialog>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;
class T_Device;
class T_Device_Handler;
class T_Conductivity_Calibration;
struct T_Sensor_Write;

// What the sensor commands need of the main window.
class T_Sensor_Host {
public:
    virtual ~T_Sensor_Host() = default;
    // Non-empty while the window runs an exchange of its own: the reason a sensor command is refused.
    virtual QString sensor_busy_reason() const = 0;
    virtual bool online_measuring() const = 0;
    virtual void switch_online_off() = 0;
    virtual void show_status(const QString& category, const QString& message) = 0;
    // The device-status panel after the record was stopped.
    virtual void show_record_stopped(const QString& text) = 0;
    virtual int bus_adresse() const = 0;
    virtual T_Device_Handler& device_handler() = 0;
    // Reads the logger's identity and contents first when the device record knows no logger;
    // true when it started that (`then` runs once they name the logger shown before; when the logger
    // does not answer them, the user hears that `command` was not done).
    virtual bool read_contents_first(std::function<void()> /*then*/, const QString& /*command*/) { return false; }
    // A command cut short by another logger: `note` goes into the box that names the logger at the port.
    virtual void tell_with_other_logger(const QString& /*note*/) {}
};

// The range text shown for a sensor range (0 autorange, 1..4, anything else: no answer).
QString conductivity_range_text(int range);

class Tconductivity_Form : public QDialog {
public:
    explicit Tconductivity_Form(QWidget* parent = nullptr);

    int _range() const { return f_range; }
    void _range(int value);

    QRadioButton* autorange_radio = nullptr;
    QRadioButton* range_radio[4] = {};
    QPushButton* write_btn = nullptr;
    QPushButton* close_btn = nullptr;

private:
    void choose(int tag);
    int f_range = 0;
    int merke_range = 0;
};

class T_Conductivity_Page : public QObject {
public:
    // Builds the page's controls into `sheet` and the range group into `simple_tab`; `tab_visible`
    // shows or hides the page's tab; `range_menu` is the menu item of the range dialog.
    T_Conductivity_Page(T_Sensor_Host& host, QWidget* sheet, QWidget* simple_tab, QAction* range_menu,
                        std::function<void(bool)> tab_visible);

    void show_conductivity_settings();
    void show_conductivity_wait(bool on);
    // True when a sensor command may go on: nothing running in the window, online measurement
    // left and a running record stopped (each after the user agreed). `again` is the command
    // itself: when the logger's contents must be read first, it runs once they name the same logger;
    // `command` is its name, told as not done when the logger does not answer them.
    bool stop_online_and_record(std::function<void()> again = {}, const QString& command = {});
    void ConductivityMeasuringRange1Click();
    // Writes `chosen` as the sensor's range and tells how it went; the device object keeps the range
    // the sensor holds (none when that is unknown).
    T_Sensor_Write set_range(int chosen);

    // Runs the range dialog modally; tests answer it without a modal loop.
    std::function<int(Tconductivity_Form&)> run_range_dialog = [](Tconductivity_Form& f) { return f.exec(); };
    std::function<void(int ms)> wait_ms;

    Tconductivity_Form* range_form = nullptr;
    QGroupBox* conductivity_measrange_group = nullptr;
    QLabel* conductivity_meas_range_title = nullptr;
    QLabel* conductivity_meas_range_lbl = nullptr;
    QPushButton* call_conductivity_form_btn = nullptr;
    QGroupBox* curr_dev_settings_Box = nullptr;
    QLabel* conductivity_meas_range_lbl2 = nullptr;
    QLabel* Temperature_Coefficent_Media_Lbl = nullptr;
    QLabel* cell_constant_lbl = nullptr;
    QLabel* cond_sens_sw_version_lbl = nullptr;
    QGroupBox* Conductivity_corrections_group = nullptr;
    QLabel* corr_range_lbl[4] = {};
    QWidget* wait_panel = nullptr;
    QLabel* wait_img = nullptr;
    QLabel* pls_wait_lbl = nullptr;
    QLabel* com_in_progress_lbl = nullptr;
    QPushButton* conductivity_set_range_img = nullptr;
    QLabel* set_cond_range_lbl = nullptr;
    QPushButton* conductivity_temperature_coeff_img = nullptr;
    QLabel* set_temp_coeff_media_lbl = nullptr;
    QPushButton* conductivity_calibration_img = nullptr;
    QLabel* conductivity_calibration_lbl = nullptr;
    QPushButton* factory_reset_Img = nullptr;
    QLabel* factory_reset_lbl = nullptr;
    // Calibration, coefficient of the medium and factory reset.
    T_Conductivity_Calibration* calibration = nullptr;

protected:
    // The command labels act like their pictures.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_sheet(QWidget* sheet);
    void build_simple_group(QWidget* simple_tab);
    void message(const QString& text);
    void guarded(const std::function<void()>& fn);

    T_Sensor_Host& f_host;
    QWidget* f_sheet = nullptr;
    QAction* f_range_menu = nullptr;
    std::function<void(bool)> f_tab_visible;
};
