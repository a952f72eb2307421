#pragma once
// "Verification of Calibration": the values read back from the sensor after a
// calibration, and live readings of temperature, raw and device-compensated
// conductivity every 2 s.

#include "programming/sampling_dialog.h"

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;
class T_Device_Handler;

class Tverify_conductivity_calibration_Form : public T_Sampling_Dialog {
public:
    static constexpr int tickMs = 2000;
    static constexpr int betweenChannelsMs = 100;
    static constexpr int temperatureChannel = 3, rawChannel = 11, compensatedChannel = 10;

    explicit Tverify_conductivity_calibration_Form(QWidget* parent = nullptr);
    ~Tverify_conductivity_calibration_Form() override;

    void _device_handler(std::function<T_Device_Handler&()> handler) { f_handler = std::move(handler); }
    void _user_conductivity_reference(double v);
    void _temperature_coeff(double v);
    void _gain_conductivity_sensor(double v);
    void _cell_constant(double v);
    bool measuring() const { return f_measuring; }

    void start_btnClick();
    void TimerTimer();
    // Tests shorten the pauses between the readings.
    std::function<void(int ms)> wait_ms;

    QLabel* user_reference_conductivity_lbl = nullptr;
    QLabel* temperature_coeff_lbl = nullptr;
    QLabel* gain_read_lbl = nullptr;
    QLabel* cell_constant_read_lbl = nullptr;
    QPushButton* start_btn = nullptr;
    QPushButton* ok_btn = nullptr;
    QTableWidget* display_grid = nullptr;
    QTimer* Timer = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    // The measuring flag outlives a closing: the button still reads "Stop" at the next opening.
    void stop_sampling() override;

private:
    void rename_gui();

    std::function<T_Device_Handler&()> f_handler;
    bool f_measuring = false;
    int f_row = 0;
};
