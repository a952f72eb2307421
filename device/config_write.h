#pragma once
// Writes a set-up (the programming pages' configuration) to the logger of
// the device record: checks it is the logger that was read, stops it,
// writes texts, values, modes, clock and start, starts it again and writes
// the logging table. Reports only by posted messages, ending every run with
// exactly one terminal status.

#include "device/device_thread.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace config_write {
// Status codes of the terminal message and their details.
constexpr std::intptr_t stDeviceError = 2; // 0 record error, 1 low battery, 2 acknowledge error
constexpr std::intptr_t stState = 3;       // 0 stopped, 1 prepared, 2 active, 3 memory full
constexpr int stateStopped = 0, statePrepared = 1, stateActive = 2;
constexpr int stateReadTries = 3;
constexpr std::intptr_t stWrongSerial = 5;
constexpr std::intptr_t stCommunication = 6;
constexpr std::intptr_t stWrite = 13; // detail: one of the three below
constexpr std::intptr_t writeFailed = 0;
constexpr std::intptr_t written = 1;
// The model itself cannot be written (checked before the logger is touched):
// no retry helps, the configuration must change.
constexpr std::intptr_t writeRefused = 2;
constexpr std::intptr_t stWrongIdentity = 14;
constexpr int progressSteps = 20;
constexpr int identityPageMax = 63; // keeps room for the 0xFF that ends it
constexpr std::uint32_t maxWord = 0xFFFF;

// The two-byte writes of a text page: page, offset, the two bytes.
struct TextWrite {
    int page;
    int offset;
    std::uint8_t b0, b1;
    bool operator==(const TextWrite&) const = default;
};
// The comment stream from the first text page on, cut at the last physical page.
std::vector<TextWrite> comment_writes(const QByteArray& stream, int firstTextPage, int lastPhysicalPage);
// The identity bytes cut to 63, without the characters a file name cannot hold.
QByteArray identity_bytes(const QByteArray& identity);
// The identity page writes: at least one 0xFF always follows the identity.
std::vector<TextWrite> identity_writes(const QByteArray& identity, int idPage);
// Bytes the comment pages hold, from the page layout the device model has.
int comment_capacity(const T_Device& device);
// Why the device model cannot be written as it stands, or nothing when it can.
std::optional<QString> check_configuration(const T_Device& device);
} // namespace config_write

class TWrite_Config_Thread final : public T_Exchange_Thread {
public:
    // Writes `setup`; the device record says which logger it goes to and is not written into.
    TWrite_Config_Thread(QObject* hWnd, T_Device_Handler& handler, T_Device setup);
    // Writes the configuration the device record holds.
    TWrite_Config_Thread(QObject* hWnd, T_Device_Handler& handler);
    ~TWrite_Config_Thread() override;

protected:
    void Execute() override;

private:
    struct Status {
        std::intptr_t code, detail;
    };
    // Runs the steps; the status that ends the run.
    Status run();
    bool read_state_and_pages(std::optional<Status>& error);
    bool write_texts();
    bool write_values();
    bool write_logging_table();
    bool param(std::uint8_t index, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4);
    bool param32(std::uint8_t index, std::uint32_t value);
    bool coefficient(std::uint8_t number, float value);
    void progress() const;
    // After an unclear answer to a command that changes the record state: reads
    // the state back and posts it. The state read, or -1 when the logger answers
    // no more.
    int show_state_after_unclear_command();
    std::uint8_t address();

    T_Device f_setup;
};
