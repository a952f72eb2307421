#pragma once
// The one way the program reaches a logger: it owns the bus, the model of the
// connected device and the page memory of the last exchange, keeps the list
// of serial ports and follows their arrival and removal, opens the port with
// a policy per port type, wakes and identifies the device, and carries the
// conductivity sensor's operations. It reports only by posted messages.

#include "device/A_DEVICE.h"
#include "device/Pause.h"
#include "device/bus_new.h"
#include "device/wezMemory.h"

#include "core/logFile.h"
#include "platform/messages.h"
#include "platform/port_list.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

enum T_PortType { ptUSB = 0, ptSerial = 1, ptBth = 2 };

struct T_Com_Port_Description {
    QString port_description; // kernel name and driver
    QString port_name;        // device path, the name shown
    std::int32_t port_number = -1;
    T_PortType port_type = ptUSB;
    bool selected = false; // chosen in the main window's device list
};
using T_Port_List = std::vector<T_Com_Port_Description>;

// Numbers, pauses and texts of the handler.
namespace handler_const {
constexpr int openAttempts = 5;
constexpr int identifyTries = 9;
constexpr int sensorTries = 10;
constexpr std::int32_t defaultTimeoutMs = 500;
constexpr std::int32_t standardBaud = 9600;
constexpr std::int32_t fastBaud = 115200; // "Use 115'200 baud"
constexpr std::int32_t busLikeTimeoutMs = 2000;
constexpr std::uint8_t busLikeFirstAddress = 251;
constexpr std::int32_t bluetoothTimeoutMs = 1500;
constexpr int sleepOpenPortMs = 500;
constexpr int bluetoothSleepOpenPortMs = 1000;
constexpr std::chrono::milliseconds pauseBeforeOpen{20};
constexpr std::chrono::milliseconds identifyPause{25};
constexpr std::chrono::milliseconds shortSensorPause{50};
constexpr std::chrono::milliseconds sensorPause{100};
constexpr std::chrono::milliseconds portPollInterval{1000};
constexpr std::uint8_t sensorAddress = 252;
constexpr std::uint8_t itemConfigEnable = 15;
constexpr std::uint8_t itemMeasRange = 25;
constexpr std::uint8_t itemGainRange1 = 33; // ranges 1..4: items 33..36
constexpr std::uint8_t itemGainRange4 = 36;
constexpr std::uint8_t itemTempCoeff = 38;
constexpr std::uint8_t itemCellConstant = 39;
constexpr std::uint16_t sensorAccessCode = 0x5157;
constexpr float sensorReadFailed = -999.0f;
constexpr std::intptr_t statusNotSupported = 15;
// WM_DEVICE_STATUS when another logger than the device record's answers at the
// port; lParam 0 from the identification, 1 as the end of an exchange it stopped.
constexpr std::intptr_t statusOtherLogger = 18;
} // namespace handler_const

// What an identification found at the port, compared with the device record.
enum class T_Identity {
    same,         // the record's logger, or a record that had none yet and now has this one
    otherSerial,  // another serial number: the record was renewed for the logger found
    otherClass,   // another class or group: the record was renewed for the logger found
    none,         // no answer, no serial number or an unsupported device
    portFailed,   // the port could not be opened, or the scan was cancelled
};

// What a write to the conductivity sensor came to. A write that went out without a clear answer
// may have been carried out all the same: what the sensor holds, read back, then decides, and when
// the sensor cannot be read the outcome is unknown, never "not written".
struct T_Sensor_Write {
    enum Outcome { written, not_written, unknown };
    Outcome outcome = not_written;
    explicit operator bool() const { return outcome == written; }
    bool unknown_outcome() const { return outcome == unknown; }
};

class T_Device_Handler {
public:
    using LogSink = std::function<void(TCategory, TMode, const QString&)>;
    using PortLister = std::function<std::vector<platform::SerialPortEntry>()>;

    // The first call fixes the receiver of every message; later calls ignore it.
    static T_Device_Handler& getInstance(QObject* hWnd = nullptr);
    // Forgets the instance (closing its port); tests then make a fresh one.
    static void resetInstance();
    // The port lister of every singleton made from now on; empty restores the
    // system's list (window tests list only their simulated loggers).
    static void setInstancePortLister(PortLister lister);
    // The least answer wait of every port opened from now on; 0 keeps the
    // program's own. Tests widen it: their simulated logger shares the machine.
    static void setLeastAnswerWait(std::int32_t ms);

    // A handler on its own bus; the default lists the system's ports.
    explicit T_Device_Handler(QObject* hWnd, std::unique_ptr<T_Bus> bus = std::make_unique<T_Bus>(),
                              PortLister lister = {});
    ~T_Device_Handler();
    T_Device_Handler(const T_Device_Handler&) = delete;
    T_Device_Handler& operator=(const T_Device_Handler&) = delete;

    bool OpenPort();
    bool ClosePort();
    // 0 answered, -1 no answer, -2 port not opened.
    std::int32_t wake_up_Device();
    // The one identity check every exchange starts with: serial number, class
    // and group are read from the logger and compared with the device record.
    // A record that knows no logger yet takes them. A record of another logger
    // is never written into: it is renewed (nothing of the previous logger is
    // kept), takes the identity of the logger found, and WM_DEVICE_STATUS
    // (statusOtherLogger, 0) tells the window, which reads that logger's
    // contents before anything else is read, written or stored.
    // `tries` bounds the requests for each answer (the online tick asks once a second, briefly).
    T_Identity identify(bool do_open_port, int tries = handler_const::identifyTries);
    // identify() as a number: 0 the record's logger, 1 another logger (the
    // record is renewed, the exchange must stop), -1 no answer, no serial number
    // or unsupported, -2 port not opened or cancelled.
    std::int32_t initDevice(bool do_open_port);

    // Every operation on the sensor first identifies the logger. Writes the device record's range,
    // which also activates what was written before.
    T_Sensor_Write set_conductivity_range();
    // Sets the range of the device record, changed from `from`: a change the sensor carried out
    // without a clear answer counts by the range read back from it.
    T_Sensor_Write change_conductivity_range(std::int32_t from);
    T_Sensor_Write init_gain_for_selected_conductivity_range();
    // `ranges_written` (when given) counts the ranges 1, 2, ... whose gain the sensor took.
    T_Sensor_Write init_gain_for_all_conductivity_ranges(int* ranges_written = nullptr);
    T_Sensor_Write write_gain_for_selected_conductivity_range(float gain);
    T_Sensor_Write write_temperature_coefficent_medium(float T_coeff);
    T_Sensor_Write write_cell_constant(float cellconst);
    bool enable_config_conductivity(bool enab);
    float read_gain_for_selected_conductivity_range();
    float read_temperature_coefficent_medium();
    float read_cell_constant();
    // The gain of a given range (1..4), whatever range is selected: a calibration puts back the gains it changed.
    T_Sensor_Write write_conductivity_gain(int range, float gain);
    float read_conductivity_gain(int range);

    // Compares the port list with the last one seen and posts an arrival
    // (0x404, 1, 1) and/or a removal (0x404, 0, 0).
    void poll_ports();
    // Polls every second from the calling (main) thread until stopped.
    void start_port_poll();
    void stop_port_poll();

    // Re-read on each call.
    const T_Port_List& _Port_List();
    const T_Port_List& _Port_List_at_startUP();
    void read_port_list(T_Port_List& list) const;

    std::int32_t Com_Port_No = 1;
    std::int32_t ComTimeout = handler_const::defaultTimeoutMs;
    std::int32_t ComBaudrate = handler_const::standardBaud;
    std::int32_t ComParity = 0;
    std::int32_t selected_port = 0;
    T_PortType selected_port_type = ptSerial;
    std::atomic<bool> cancel{false}; // set from the main window while a scan runs
    // How often an identification met another logger than the record's: what a command
    // took from one logger is not put back once this has changed.
    int other_loggers_met() const { return f_other_loggers_met.load(); }
    // True while a command on the sensor runs (T_Sensor_Command) that has met another logger
    // than the one it began with: none of its operations reaches the port any more.
    bool sensor_command_met_other_logger() const
    {
        return f_sensor_command_start && *f_sensor_command_start != f_other_loggers_met.load();
    }

    QString _Device_Connection_Msg() const { return f_Device_Connection_Msg; }
    bool _port_open() const { return f_port_is_open; }
    bool _do_communication_log() const { return A_Bus->_do_log(); }
    void set_do_communication_log(bool on) { A_Bus->set_do_log(on); }

    T_Bus& bus() { return *A_Bus; }
    T_Device& device() { return F_Device; }
    // A logger being chosen or read from the start: the record keeps only how
    // the port reaches a device (bus address, bus-like reading), nothing of the
    // logger that was there before.
    void renew_device();
    T_WEZ_Memory& memory() { return f_a_WEZ_Memory; }

    // Tests replace the fixed pauses (also the device model's) and the log.
    void setPause(DevicePause pause);
    void setLogSink(LogSink sink) { f_log = std::move(sink); }

private:
    friend class T_Sensor_Command;
    void log(TMode mode, const QString& text) const;
    void post(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) const;
    // Opens as the sensor operations do; false when the device cannot be reached.
    bool openForSensor();
    // Up to `tries` calls of `op` until one returns 0, pausing after each.
    bool tryUpTo(int tries, std::chrono::milliseconds pauseAfter, const std::function<std::int16_t()>& op);
    // Identifies the logger, then writes by `op` (tried as often as every sensor write). Without a clear
    // answer to any try, `holds` (when given) reads the sensor back: whether it holds what was written,
    // or nothing when it cannot be read.
    T_Sensor_Write writeSensor(const std::function<std::int16_t()>& op, std::chrono::milliseconds pauseAfter,
                               const std::function<std::optional<bool>()>& holds);
    T_Sensor_Write writeSensorSingle(std::uint8_t item, float value, std::chrono::milliseconds pauseAfter);
    T_Sensor_Write writeRange(const std::function<std::optional<bool>()>& holds);
    std::optional<std::uint8_t> readRange();
    float readSensorSingle(std::uint8_t item);
    void logOpenFailure();

    QPointer<QObject> f_hWnd;
    QString f_Device_Connection_Msg;
    T_Port_List f_Port_List_at_startUP;
    T_Port_List f_Port_List;
    T_Port_List f_polled_ports;
    bool f_port_is_open = false;
    LogSink f_log;
    DevicePause f_pause = realPause();
    PortLister f_lister;
    std::unique_ptr<QTimer> f_poll_timer;
    std::unique_ptr<T_Bus> A_Bus;
    T_Device F_Device;
    T_WEZ_Memory f_a_WEZ_Memory;
    std::atomic<int> f_other_loggers_met{0};
    std::optional<int> f_sensor_command_start; // other_loggers_met() when the running sensor command began
};

// Held while a command on the conductivity sensor runs: what it reads, writes and puts back belongs
// to the logger it began with, so once another logger has answered nothing of it reaches the port.
class T_Sensor_Command {
public:
    explicit T_Sensor_Command(T_Device_Handler& h) : f_h(h), f_outer(h.f_sensor_command_start)
    {
        if (!f_outer)
            h.f_sensor_command_start = h.other_loggers_met();
    }
    ~T_Sensor_Command() { f_h.f_sensor_command_start = f_outer; }
    T_Sensor_Command(const T_Sensor_Command&) = delete;
    T_Sensor_Command& operator=(const T_Sensor_Command&) = delete;

private:
    T_Device_Handler& f_h;
    std::optional<int> f_outer;
};
