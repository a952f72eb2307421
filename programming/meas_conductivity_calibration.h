#pragma once
// "Measuring Conductivity for Calibration": samples temperature and raw
// conductivity of the sensor in a reference solution every 2 s and derives
// the gain or cell constant from ten samples (the arithmetic is
// conductivity_calibration.h).

#include "programming/conductivity_calibration.h"
#include "programming/sampling_dialog.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class QWidget;
class T_Device_Handler;

// One reading of a logger channel at the logger's own address; false when it failed.
bool read_logger_channel(T_Device_Handler& handler, int channel, float& value);

class Tmeas_conductivity_calibration_Form : public T_Sampling_Dialog {
public:
    static constexpr int tickMs = 2000;
    static constexpr int betweenChannelsMs = 100;
    static constexpr int temperatureChannel = 3, rawChannel = 11;
    enum Method { mCellConstant = 0, mGain = 1 };

    explicit Tmeas_conductivity_calibration_Form(QWidget* parent = nullptr);
    ~Tmeas_conductivity_calibration_Form() override;

    void _device_handler(std::function<T_Device_Handler&()> handler) { f_handler = std::move(handler); }
    void _user_conductivity_reference(double v);
    void _temperature_coeff(double v);
    void _calib_method(int method);
    double _calculated_gain() const { return f_gain; }

    void start_test_btnClick();
    void TimerTimer();
    void hide_warn_btnClick();
    // Tests shorten the pause between the two readings.
    std::function<void(int ms)> wait_ms;

    QTableWidget* meas_grid = nullptr;
    QTableWidget* calculated_grid = nullptr;
    QLineEdit* aver_cond_calc_ed = nullptr;
    QLineEdit* aver_gain_calc_ed = nullptr;
    QPushButton* start_test_btn = nullptr;
    QPushButton* accept_btn = nullptr;
    QPushButton* cancel_btn = nullptr;
    QWidget* warn_panel = nullptr;
    QLabel* warn_lbl = nullptr;
    QPushButton* hide_warn_btn = nullptr;
    QWidget* question_panel = nullptr;
    QLabel* sure_lbl = nullptr;
    QLabel* sure_lbl2 = nullptr;
    QLabel* user_reference_conductivity_lbl = nullptr;
    QLabel* temperature_coeff_lbl = nullptr;
    QLabel* gain_cel_constant_title = nullptr;
    QTimer* Timer = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void stop_sampling() override;

private:
    void rename_gui();
    void clear_results();
    void stop(const QString& warning);
    bool read(int channel, float& value);

    std::function<T_Device_Handler&()> f_handler;
    double f_reference = 0, f_alpha = 0, f_gain = 1.0;
    int f_method = mGain;
    std::unique_ptr<cond_calib::T_Calibration_Run> f_run;
};
