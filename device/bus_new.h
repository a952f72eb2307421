#pragma once
// T_Bus: the one serial port to a logger and every request/answer exchange of
// the bus protocol (address, function code, data, CRC-16 high byte first).
// One exchange runs at a time; the callers take turns, the bus has no lock.

#include "bus_catalogue.h"
#include "core/logFile.h"
#include "platform/serial_port.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

// Result codes of an exchange.
namespace bus {
constexpr std::int16_t rsOk = 0;
constexpr std::int16_t rsBroadcast = 100;
constexpr std::int16_t rsPortError = -1;
constexpr std::int16_t rsWriteError = -2;
constexpr std::int16_t rsReadError = -3;
constexpr std::int16_t rsNoAnswer = -4;
constexpr std::int16_t rsBadAnswer = -5;
constexpr std::int16_t rsCancelled = -1000;
// Exception codes a device may answer; each is returned as the result.
constexpr std::array<std::uint8_t, 4> exceptionCodes{1, 2, 3, 32};

constexpr std::array<std::int32_t, 8> baudRates{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
constexpr std::int16_t defaultTimeoutMs = 500;
constexpr int writeTimeoutMs = 200;
constexpr int defaultSleepOpenPortMs = 500;
constexpr int pauseBeforeWriteMs = 1;
constexpr int shortBufferSize = 30;
constexpr int pageBufferSize = 300;
} // namespace bus

class T_Bus {
public:
    // Where the bus writes its lines; the application log unless a test replaces it.
    using LogSink = std::function<void(TCategory, TMode, const QString&)>;

    T_Bus();
    explicit T_Bus(std::unique_ptr<platform::SerialTransport> port);
    ~T_Bus();
    T_Bus(const T_Bus&) = delete;
    T_Bus& operator=(const T_Bus&) = delete;

    std::int16_t OpenComPort(std::int16_t intPort, std::int16_t intTimeout, std::int32_t longBaud,
                             std::int16_t intParity);
    std::int16_t CloseComPort();
    std::int16_t Start();
    std::int16_t EchoOn(bool bValue);
    std::int16_t Cancel();
    std::int16_t SetRepeatIfError(bool bValue);

    static std::uint16_t GetWord(const std::uint8_t* pData);
    static void SetWord(std::uint8_t* pData, std::uint16_t wData);
    static std::int32_t GetLongint(const std::uint8_t* pData);
    static void SetLongint(std::uint8_t* pData, std::int32_t lData);
    static float GetSingle(const std::uint8_t* pData);
    static void SetSingle(std::uint8_t* pData, float sinData);

    // One exchange: the request (answer length and request length without CRC)
    // sits at the start of `buffer`; echo and answer are read back into it.
    std::int16_t transceive(std::span<std::uint8_t> buffer, int answerLength, int requestLength);
    std::int16_t transceive_with_retry(std::span<std::uint8_t> buffer, int answerLength, int requestLength);
    // CRC-16 over `count` bytes from `first`; 0xFFFF for no bytes.
    static std::uint16_t calc_crc(std::span<const std::uint8_t> buffer, int count, int first);

    // Function codes. Each returns the exchange's result; out-arguments are
    // written only on result 0 (the sensor reads clear theirs first).
    std::int16_t F0_conductivity_read_Single(std::uint8_t bteDeviceAddr, std::uint8_t index, float& read_value);
    std::int16_t F0_conductivity_read_ByteBuffer(std::uint8_t bteDeviceAddr, std::uint8_t index, std::uint8_t& para0,
                                                 std::uint8_t& para1, std::uint8_t& para2, std::uint8_t& para3,
                                                 std::uint8_t& status);
    std::int16_t F30(std::uint8_t bteDeviceAddr, std::uint8_t bteCoeffNo, float& sinCoeff);
    std::int16_t F31(std::uint8_t bteDeviceAddr, std::uint8_t bteCoeffNo, float sinCoeff);
    std::int16_t F36_WQ(std::uint8_t bteDeviceAddr, std::uint16_t wrdPage, std::uint8_t btePos, std::uint8_t bteAmount,
                        const std::uint8_t* pbteData);
    std::int16_t F48(std::uint8_t bteDeviceAddr, std::uint8_t& bteClass, std::uint8_t& bteGroup, std::uint8_t& bteYear,
                     std::uint8_t& bteWeek, std::uint8_t& bteBuffer, std::uint8_t& bteState);
    std::int16_t F67_WQ(std::uint8_t bteDeviceAddr, std::uint16_t wrdPage, std::uint8_t btePos, std::uint8_t bteAmount,
                        std::uint8_t* pbteData);
    // Copies 8 bytes (index 0, the page header) or 64 bytes (any other index).
    std::int16_t F68_WQ(std::uint8_t bteDeviceAddr, std::uint16_t wrdPage, std::uint8_t bteIndex,
                        std::uint8_t* pbteData);
    std::int16_t F69(std::uint8_t bteDeviceAddr, std::int32_t& linSN);
    std::int16_t F73_WQ(std::uint8_t bteDeviceAddr, std::uint8_t bteChannel, float& sinValue, std::uint8_t& bteStat);
    std::int16_t F92_WQ(std::uint8_t bteDeviceAddr, std::uint8_t bteIndex, std::uint8_t& btePara0,
                        std::uint8_t& btePara1, std::uint8_t& btePara2, std::uint8_t& btePara3, std::uint8_t& btePara4);
    std::int16_t F93_WQ(std::uint8_t bteDeviceAddr, std::uint8_t bteIndex, std::uint8_t btePara0, std::uint8_t btePara1,
                        std::uint8_t btePara2, std::uint8_t btePara3, std::uint8_t btePara4);
    std::int16_t F95_WQ(std::uint8_t bteDeviceAddr, std::uint8_t bteCmd, float sinVal);
    std::int16_t F100(std::uint8_t bteDeviceAddr, std::uint8_t bteIndex, std::uint8_t& btePara0, std::uint8_t& btePara1,
                      std::uint8_t& btePara2, std::uint8_t& btePara3, std::uint8_t& btePara4);
    std::int16_t F170_conductivity_write_Single(std::uint8_t bteDeviceAddr, std::uint8_t index, float write_value,
                                                std::uint8_t& status);
    std::int16_t F170_conductivity_write_ByteBuffer(std::uint8_t bteDeviceAddr, std::uint8_t index, std::uint8_t para0,
                                                    std::uint8_t para1, std::uint8_t para2, std::uint8_t para3,
                                                    std::uint8_t& status);

    // Properties.
    int _sleep_open_port() const { return f_sleep_open_port; }
    void set_sleep_open_port(int ms) { f_sleep_open_port = ms; }
    bool _port_opened() const { return f_port_opened; }
    bool _perform_close_at_start() const { return f_perform_close_at_start; }
    void set_perform_close_at_start(bool b) { f_perform_close_at_start = b; }
    bool _do_log() const { return f_do_log; }
    void set_do_log(bool b) { f_do_log = b; }
    // Read time-out of the open port in ms.
    std::int16_t _timeout() const { return _intTimeout; }
    // The system error of the last failed opening, for the caller's message.
    int lastOpenError() const { return f_last_open_error; }

    void setLogSink(LogSink sink);
    // Tests replace the fixed pauses so they do not wait.
    void setPauseHook(std::function<void(int ms)> pause) { f_pause_hook = std::move(pause); }

private:
    using ShortBuffer = std::array<std::uint8_t, bus::shortBufferSize>;
    using PageBuffer = std::array<std::uint8_t, bus::pageBufferSize>;

    // Clears `buffer`, places address, function code and request data, and runs
    // the exchange; on 0 `answer` points at the first answer data byte.
    std::int16_t request(std::span<std::uint8_t> buffer, std::uint8_t address, std::uint8_t function,
                         std::span<const std::uint8_t> data, int answerLength, const std::uint8_t*& answer);
    // Functions 92 and 100: one item number in, five bytes out.
    std::int16_t readItem5(std::uint8_t address, std::uint8_t function, std::uint8_t index, std::uint8_t& p0,
                           std::uint8_t& p1, std::uint8_t& p2, std::uint8_t& p3, std::uint8_t& p4);
    bool openPort(std::int16_t intPort, std::int32_t longBaud, std::int16_t intParity);
    std::int16_t checkAnswer(std::span<const std::uint8_t> buffer, int total, int pos, int answerLength);
    // The one place bytes go onto and come off the wire.
    platform::TransferResult wireWrite(std::span<std::uint8_t> buffer, int count);
    platform::TransferResult wireRead(std::span<std::uint8_t> buffer, int first, int count);
    void logTelegram(const char* prefix, std::span<const std::uint8_t> buffer);
    void log(TMode mode, const QString& text);
    void pause(int ms) const;

    std::unique_ptr<platform::SerialTransport> f_port;
    std::int16_t f_held_port = 0;
    std::int32_t f_held_baud = 0;
    std::int16_t f_held_parity = 0;
    std::int16_t _intTimeout = bus::defaultTimeoutMs;
    std::atomic<bool> _bCancel{false};
    std::atomic<bool> _bEcho{true};
    std::atomic<bool> _bRepeatIfError{false};
    ShortBuffer f_Buffer{};
    int f_sleep_open_port = bus::defaultSleepOpenPortMs;
    bool f_port_opened = false;
    bool f_perform_close_at_start = false;
    std::atomic<bool> f_do_log{false};
    int f_last_open_error = 0;
    LogSink f_log;
    std::function<void(int ms)> f_pause_hook;
};
