#pragma once
// The "Device Calibration" window: sets the pressure channels P1 and P2 of
// the connected logger so that their present reading becomes a typed value,
// or restores their factory zero. Every command first checks that the logger
// at the address is the one the window was opened for; when another one
// answers the window closes.

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

struct T_UnitChange;

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class T_Device_Handler;

namespace calib {
constexpr std::uint8_t cmdAdjustP1 = 0, cmdFactoryP1 = 1, cmdAdjustP2 = 2, cmdFactoryP2 = 3;
constexpr int afterCommandMs = 1000;
constexpr int betweenChannelsMs = 100;
inline const QString noValue = QStringLiteral("*****");
} // namespace calib

class Tcalib_form : public QWidget {
public:
    using HandlerSource = std::function<T_Device_Handler&()>;
    // Why no command may run now (the window is busy, online measurement runs), or empty.
    using BusyReason = std::function<QString()>;

    Tcalib_form(HandlerSource handler, BusyReason busy, QWidget* parent = nullptr);

    void _available_channels(std::uint16_t mask);
    void _sn(std::int32_t sn) { f_sn = sn; }
    // Reads and shows the current values; false when a reading failed ("*****" stays).
    bool meas();
    // A programming unit changed while the window is open: the readings and the typed
    // targets are shown in the new pressure unit, labelled with it.
    void follow_unit_change(const T_UnitChange& change);

    void adjust_p1Click();
    void adjust_p2Click();
    void adjust_p1_p2Click();
    void factory_p1Click();
    void factory_p2Click();

    // Tests shorten the pauses.
    std::function<void(int ms)> wait_ms;

    QGroupBox* P1_box = nullptr;
    QLineEdit* p1_curr = nullptr;
    QLineEdit* new_p1 = nullptr;
    QPushButton* adjust_p1 = nullptr;
    QPushButton* factory_p1 = nullptr;
    QGroupBox* P2_box = nullptr;
    QLineEdit* p2_curr = nullptr;
    QLineEdit* new_p2 = nullptr;
    QPushButton* adjust_p2 = nullptr;
    QPushButton* factory_p2 = nullptr;
    QGroupBox* p1_p2_box = nullptr;
    QLineEdit* new_p1_p2 = nullptr;
    QPushButton* adjust_p1_p2 = nullptr;
    QPushButton* meas_btn = nullptr;
    QPushButton* close_btn = nullptr;
    QLabel* unit_1 = nullptr;
    QLabel* unit_2 = nullptr;
    QLabel* unit_3 = nullptr;
    QLabel* unit_4 = nullptr;
    QLabel* unit_5 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The logger at the address is the one the window was opened for; else a message and false.
    bool device_check();
    // Sends one command; false when the logger gave no clear answer (it may have taken it all the same).
    bool send(std::uint8_t command, float value);
    void adjust(QLineEdit* edit, std::uint8_t command);
    void factory(std::uint8_t command);
    // After an unclear answer: the values are read back and the user is told that whether it took is unknown.
    void read_back_unclear();
    // The reading after a command the logger took: when it fails, whether the adjustment took is unknown.
    void read_back();
    bool show_value(QLineEdit* edit, int channel);
    // The target typed into `edit` in bar; throws when it is no number.
    float target_bar(const QLineEdit* edit) const;
    std::optional<float> typed_target(const QLineEdit* edit) const;
    void rename_gui();
    void guarded(const std::function<void()>& fn);

    HandlerSource f_handler;
    BusyReason f_busy;
    std::uint16_t f_available_channels = 0;
    std::int32_t f_sn = 0;
    bool p1_avail = false, p2_avail = false;
    std::array<std::optional<float>, 3> f_reading_bar; // by channel: the last reading of P1 and P2
    struct Target {
        QLineEdit* edit = nullptr;
        std::optional<double> bar; // what was typed, in bar; none while the text is no number
        double tolerance_bar = 0;  // half a step of the last digit typed, in bar
        bool typed_in_mws = false; // a height of water: a new density keeps the number, not the pressure
    };
    std::array<Target, 3> f_targets; // P1, P2, both
};
