#pragma once
// Base of the worker threads of a device exchange. The starter owns the
// thread and joins it (the destructor joins too), so no worker outlives the
// objects it uses. A worker reports only by messages posted to its receiver,
// and every run ends with exactly one terminal message: when the exchange
// itself gave none (a failure path, an exception), the base posts the
// communication error, so the main window never stays busy. The terminal
// message is posted last, once the port is closed and the thread counts as
// finished, so a window that reacts at once may start the next exchange.

#include "device/Device_Handler.h"
#include "device/Pause.h"

#include "core/logFile.h"
#include "platform/messages.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

// Status codes of WM_DEVICE_STATUS that the worker threads post.
namespace device_status {
constexpr std::intptr_t identityRead = 0;
constexpr std::intptr_t identified = 1;
constexpr std::intptr_t recordState = 3;     // lParam: 0 stopped, 1 prepared, 2 active, 3 memory full
constexpr std::intptr_t channelsRead = 4;    // lParam with recordState
constexpr std::intptr_t contentComplete = 5; // lParam with recordState
constexpr std::intptr_t communicationError = 6;
constexpr std::intptr_t clockRead = 9;
constexpr std::intptr_t portNotOpened = 10;
constexpr std::intptr_t markStopped = 16;
constexpr std::intptr_t markStarted = 17;
constexpr std::intptr_t readingRecords = 19; // the read found its logger at the port; lParam: its battery
constexpr std::intptr_t otherLogger = handler_const::statusOtherLogger; // lParam 1: the exchange ended on it
} // namespace device_status

// wParam of WM_RECORDS_READ.
namespace records_read {
constexpr std::intptr_t read = 0;
constexpr std::intptr_t noData = 1;
} // namespace records_read

class T_Exchange_Thread {
public:
    using LogSink = std::function<void(TCategory, TMode, const QString&)>;

    // `hWnd` receives the messages; `handler` is used by reference and must
    // outlive the thread (the device objects carry no lock: one exchange at a time).
    T_Exchange_Thread(QObject* hWnd, T_Device_Handler& handler);
    virtual ~T_Exchange_Thread();
    T_Exchange_Thread(const T_Exchange_Thread&) = delete;
    T_Exchange_Thread& operator=(const T_Exchange_Thread&) = delete;

    // Runs the exchange in a new thread; a second start while one runs is ignored.
    void start();
    // Waits for the thread. The main thread may call it only once the terminal
    // message has arrived, or the record read's question could not be answered.
    void join();
    // True once the exchange has ended (set just before its terminal message is posted).
    bool finished() const { return f_finished.load(); }
    // Runs the exchange in the calling thread.
    void run();

    // Tests replace the pauses and the log before start.
    void setPause(DevicePause pause) { f_pause = std::move(pause); }
    void setLogSink(LogSink sink) { f_log = std::move(sink); }

protected:
    // The exchange; it posts its terminal message through postEnd.
    virtual void Execute() = 0;

    T_Device_Handler& handler() { return f_Device_Handler; }
    T_Bus& bus() { return f_Device_Handler.bus(); }
    T_Device& device() { return f_Device_Handler.device(); }
    QObject* receiver() const { return f_hWnd.data(); }
    bool bluetooth() const { return f_Device_Handler.selected_port_type == ptBth; }
    std::uint8_t address() { return device().Device_Adress; }

    void log(TCategory category, TMode mode, const QString& text) const;
    void post(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) const;
    // The one message that ends the exchange, posted when the run is over; a second one is dropped.
    void postEnd(unsigned msg, std::intptr_t wParam, std::intptr_t lParam);
    void pause(std::chrono::milliseconds ms) const { f_pause(ms); }
    // Closes the port unless it is a Bluetooth port, which stays open between exchanges.
    void closePortUnlessBluetooth();
    // The identity check an exchange with what the program holds of a logger
    // starts with (opening the port unless it is a Bluetooth port). False when
    // the exchange must end: another logger answered (the exchange then ends
    // on that, nothing read or written) or none did.
    bool identifyLogger();

private:
    platform::WindowHandle f_hWnd; // a window that goes is dropped, never reached
    T_Device_Handler& f_Device_Handler;
    DevicePause f_pause = realPause();
    LogSink f_log;
    std::optional<platform::Message> f_end;
    std::atomic<bool> f_finished{false};
    std::thread f_thread;
};
