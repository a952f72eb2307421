#pragma once
// The serial line under the bus: a small transport interface and its termios
// implementation. Port numbers map to device paths as the port list numbers
// them (ttyS, ttyUSB, ttyACM, rfcomm, and extra paths from QUARLO_PORTS).

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// Parity codes as callers store them: 0 none, 1 odd, 2 even, 3 mark, 4 space.
enum SerialParity { parityNone = 0, parityOdd = 1, parityEven = 2, parityMark = 3, paritySpace = 4 };

// What a read or write moved, and the system error when the call failed.
struct TransferResult {
    std::size_t count = 0;
    int error = 0; // errno; 0 when the call succeeded (also when it timed out)
    bool ok() const { return error == 0; }
};

class SerialTransport {
public:
    virtual ~SerialTransport() = default;
    // Opens an existing device for exclusive use; false with error() set.
    virtual bool open(const QString& path) = 0;
    // Raw 8 data bits, the given parity, 1 stop bit, no flow control.
    virtual bool configure(std::int32_t baud, int parity) = 0;
    // Raises DTR; a line without modem control (a pseudo-terminal) counts as success.
    virtual bool raiseDtr() = 0;
    // Drops whatever waits in the receive and transmit queues.
    virtual bool purge() = 0;
    // Writes all bytes unless `timeout` passes first.
    virtual TransferResult write(const std::uint8_t* data, std::size_t n, std::chrono::milliseconds timeout) = 0;
    // Returns when n bytes have arrived or `total` has passed; count is what arrived.
    virtual TransferResult read(std::uint8_t* data, std::size_t n, std::chrono::milliseconds total) = 0;
    virtual bool close() = 0;
    virtual bool isOpen() const = 0;
    // The system error of the last failed call, as errno.
    virtual int error() const = 0;
};

class TermiosPort final : public SerialTransport {
public:
    TermiosPort() = default;
    ~TermiosPort() override;
    TermiosPort(const TermiosPort&) = delete;
    TermiosPort& operator=(const TermiosPort&) = delete;

    bool open(const QString& path) override;
    bool configure(std::int32_t baud, int parity) override;
    bool raiseDtr() override;
    bool purge() override;
    TransferResult write(const std::uint8_t* data, std::size_t n, std::chrono::milliseconds timeout) override;
    TransferResult read(std::uint8_t* data, std::size_t n, std::chrono::milliseconds total) override;
    bool close() override;
    bool isOpen() const override { return fd_ >= 0; }
    int error() const override { return error_; }

private:
    bool fail();
    int fd_ = -1;
    int error_ = 0;
};

std::unique_ptr<SerialTransport> makeTermiosPort();
// The port a bus talks through when it is given none: a termios port, or what
// the maker set here makes (empty: termios again).
std::unique_ptr<SerialTransport> makeSerialPort();
void setSerialPortMaker(std::function<std::unique_ptr<SerialTransport>()> maker);

// First numbers of each port family; extra paths count up from extraPortBase.
constexpr int serialPortBase = 1;
constexpr int usbPortBase = 101;
constexpr int acmPortBase = 151;
constexpr int bluetoothPortBase = 201;
constexpr int extraPortBase = 241;
constexpr int highestPortNumber = 254;

// The device path of a port number, or an empty text when none belongs to it.
QString serialPortPath(int portNumber);
// The extra device paths of QUARLO_PORTS, in order (port extraPortBase + index).
QStringList extraPortPaths();

} // namespace platform
