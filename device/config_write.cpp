#include "device/config_write.h"

#include "core/FormatSettings.h"
#include "core/YUtils.h"
#include "core/logFile.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

using namespace config_write;
using platform::WM_DEVICE_STATUS;
using platform::WM_PROGRESS;

namespace {

constexpr std::uint8_t fill = 0xFF;
constexpr char forbiddenInName[] = "\\/:*\"<>|";
constexpr int loggingTableGroup6 = 6;
constexpr int loggingTableGroup8 = 8;
constexpr int conductivityLikeClass = 5;

std::uint8_t byteOf(std::uint32_t v, int shift)
{
    return static_cast<std::uint8_t>((v >> shift) & 0xFF);
}

bool isGroup6(const T_Device& d)
{
    return d.Class == conductivityLikeClass && d.Group == loggingTableGroup6;
}

// Group 6 keeps its interval and delay in the 16-bit parameter whatever its firmware.
bool uses16BitInterval(const T_Device& d)
{
    return isGroup6(d) || !d.babVersion0310;
}

// The record state of the status byte: 0 stopped, 1 prepared, 2 active.
int record_state(std::uint8_t d1)
{
    if ((d1 >> bus::status::bitRecordPrepared & 1) != 0)
        return statePrepared;
    return (d1 >> bus::status::bitRecordActive & 1) != 0 ? stateActive : stateStopped;
}

bool fitsWord(std::int64_t v)
{
    return v >= 0 && v <= maxWord;
}

} // namespace

std::vector<TextWrite> config_write::comment_writes(const QByteArray& stream, int firstTextPage, int lastPhysicalPage)
{
    std::vector<TextWrite> out;
    for (int i = 0; i < stream.size(); i += 2) {
        const int page = firstTextPage + i / bus::pageSize;
        if (page > lastPhysicalPage)
            break;
        const auto b0 = static_cast<std::uint8_t>(stream[i]);
        const auto b1 = i + 1 < stream.size() ? static_cast<std::uint8_t>(stream[i + 1]) : fill;
        out.push_back({page, i % bus::pageSize, b0, b1});
    }
    return out;
}

QByteArray config_write::identity_bytes(const QByteArray& identity)
{
    QByteArray bytes = identity;
    if (bytes.size() > identityPageMax)
        bytes.truncate(identityPageMax);
    bytes.removeIf([](char c) { return c != 0 && std::strchr(forbiddenInName, c) != nullptr; });
    return bytes;
}

std::vector<TextWrite> config_write::identity_writes(const QByteArray& identity, int idPage)
{
    const QByteArray bytes = identity_bytes(identity);
    std::array<std::uint8_t, bus::pageSize> buffer;
    buffer.fill(fill);
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    std::vector<TextWrite> out;
    for (int k = 0; k <= bytes.size() / 2; ++k)
        out.push_back({idPage, 2 * k, buffer[2 * k], buffer[2 * k + 1]});
    return out;
}

int config_write::comment_capacity(const T_Device& d)
{
    // The text pages after the identity page, up to the last physical page.
    return std::max(0, d.text_physical_Page - 1) * bus::pageSize;
}

std::optional<QString> config_write::check_configuration(const T_Device& d)
{
    // An interval the record mode does not use is never looked at by the logger.
    const bool fixedUsed = (d.RecordModus & 1) != 0;
    if (fixedUsed && uses16BitInterval(d) && !fitsWord(d.RecFixCounter))
        return QStringLiteral("fixed interval %1 s does not fit the device's 16-bit parameter").arg(d.RecFixCounter);
    if (d.text_physical_Page > 0 && d.Comment.size() > comment_capacity(d))
        return QStringLiteral("comment of %1 bytes does not fit the %2 bytes of the comment pages")
            .arg(d.Comment.size())
            .arg(comment_capacity(d));
    if (!d.write_logging_table()) {
        const bool eventUsed = (d.RecordModus >> 1) != 0;
        if (eventUsed && d.RecModCounter == 0)
            return QStringLiteral("event detection interval of 0 s");
        // Equal counters mean no interval after the event; a zero one was asked for.
        if (eventUsed && d.RecFastModCounter == 0)
            return QStringLiteral("recording interval after event of 0 s");
        return std::nullopt;
    }
    if (d.Class != conductivityLikeClass || (d.Group != loggingTableGroup6 && d.Group != loggingTableGroup8))
        return QStringLiteral("class %1 group %2 keeps no logging table").arg(d.Class).arg(d.Group);
    if (d.LoggingTable.size() < std::size_t(bus::loggingTableSegments))
        return QStringLiteral("logging table has %1 items, %2 needed")
            .arg(d.LoggingTable.size())
            .arg(bus::loggingTableSegments);
    for (int k = 0; k < bus::loggingTableSegments; ++k) {
        const T_LoggingTable_Item& item = d.LoggingTable[std::size_t(k)];
        if (!fitsWord(item.intervall()) || !fitsWord(item.count()))
            return QStringLiteral("logging table item %1 (interval %2 s, count %3) does not fit 16 bits")
                .arg(k)
                .arg(item.intervall())
                .arg(item.count());
    }
    return std::nullopt;
}

TWrite_Config_Thread::TWrite_Config_Thread(QObject* hWnd, T_Device_Handler& handler, T_Device setup)
    : T_Exchange_Thread(hWnd, handler), f_setup(std::move(setup))
{
}

TWrite_Config_Thread::TWrite_Config_Thread(QObject* hWnd, T_Device_Handler& handler)
    : TWrite_Config_Thread(hWnd, handler, handler.device())
{
}

std::uint8_t TWrite_Config_Thread::address()
{
    return handler().device().Device_Adress;
}

TWrite_Config_Thread::~TWrite_Config_Thread()
{
    join();
}

void TWrite_Config_Thread::progress() const
{
    post(WM_PROGRESS, 1, 1);
}

void TWrite_Config_Thread::Execute()
{
    post(WM_PROGRESS, 0, progressSteps);
    const Status end = run();
    postEnd(WM_DEVICE_STATUS, end.code, end.detail);
    closePortUnlessBluetooth();
}

TWrite_Config_Thread::Status TWrite_Config_Thread::run()
{
    const Status communication{stCommunication, 0};
    // Everything is checked before the logger is touched, so a bad model never leaves it stopped.
    if (const auto problem = check_configuration(f_setup)) {
        log(catCommunication, lError, QStringLiteral("configuration not written: ") + *problem);
        return {stWrite, writeRefused};
    }
    if (!bluetooth() && !handler().OpenPort())
        return communication;
    // The logger is the one the configuration was made for, or it is not touched. A record that
    // knows no logger, or one renewed for another logger whose set-up is not read yet, programs none.
    if (handler().device().SN() == 0 || !handler().device().ConfigurationRead)
        return {stWrongSerial, 0};
    switch (handler().identify(false)) {
    case T_Identity::same: break;
    case T_Identity::otherClass: return {stWrongIdentity, 0};
    case T_Identity::otherSerial: return {stWrongSerial, 0};
    case T_Identity::none: return {stWrite, writeFailed};
    case T_Identity::portFailed: return communication;
    }
    // A set-up made for another kind of logger is not written into this one.
    if (f_setup.Class != handler().device().Class || f_setup.Group != handler().device().Group)
        return {stWrongIdentity, 0};
    progress();
    std::optional<Status> error;
    if (!read_state_and_pages(error))
        return error.value_or(communication);
    if (!param(bus::parCommand, bus::cmdStop, 0, 0, 0, 0)) {
        // The logger may have stopped all the same: the window shows what it does now.
        show_state_after_unclear_command();
        return communication;
    }
    // From here a failure leaves the logger stopped: the window must not go on showing it recording.
    post(WM_DEVICE_STATUS, stState, 0);
    progress();
    if (!write_texts() || !write_values())
        return communication;
    if (f_setup.write_logging_table() && !write_logging_table())
        return communication;
    return {stWrite, written};
}

bool TWrite_Config_Thread::read_state_and_pages(std::optional<Status>& error)
{
    T_Bus& bus = handler().bus();
    T_Device& d = handler().device();
    std::uint8_t p[bus::parameterSize] = {};
    if (bus.F92_WQ(d.Device_Adress, bus::parStatus, p[0], p[1], p[2], p[3], p[4]) != bus::rsOk)
        return false;
    progress();
    const std::uint8_t d1 = p[bus::status::recordByte], d2 = p[bus::status::alarmByte];
    const std::pair<bool, std::intptr_t> alarms[] = {{(d1 >> bus::status::bitRecordError & 1) != 0, 0},
                                                     {(d2 >> bus::status::bitLowBattery & 1) != 0, 1},
                                                     {(d2 >> bus::status::bitAcknowledgeError & 1) != 0, 2}};
    // The flag says why; the communication failure after it ends the run, so the window leaves its busy state.
    for (const auto& [set, detail] : alarms)
        if (set) {
            post(WM_DEVICE_STATUS, stDeviceError, detail);
            error = Status{stCommunication, 0};
            return false;
        }
    post(WM_DEVICE_STATUS, stState, record_state(d1));
    if ((d1 >> bus::status::bitMemoryFull & 1) != 0)
        post(WM_DEVICE_STATUS, stState, 3);

    if (bus.F92_WQ(d.Device_Adress, bus::parMemoryLayout, p[0], p[1], p[2], p[3], p[4]) != bus::rsOk)
        return false;
    progress();
    d.first_physical_Page = p[0] << 8 | p[1];
    d.last_physical_Page = p[2] << 8 | p[3];
    d.text_physical_Page = p[4];
    d.Max_Page = d.last_physical_Page - d.text_physical_Page;
    d.ID_page = d.Max_Page + 1;
    d.FirstTextPage = d.ID_page + 1;
    // The texts go where the logger keeps them now.
    f_setup.first_physical_Page = d.first_physical_Page;
    f_setup.last_physical_Page = d.last_physical_Page;
    f_setup.text_physical_Page = d.text_physical_Page;
    f_setup.Max_Page = d.Max_Page;
    f_setup.ID_page = d.ID_page;
    f_setup.FirstTextPage = d.FirstTextPage;
    return true;
}

bool TWrite_Config_Thread::write_texts()
{
    T_Bus& bus = handler().bus();
    const T_Device& d = f_setup;
    std::vector<TextWrite> writes = comment_writes(d.Comment, d.FirstTextPage, d.last_physical_Page);
    const std::vector<TextWrite> identity = identity_writes(d.IdentityBytes(), d.ID_page);
    writes.insert(writes.end(), identity.begin(), identity.end());
    for (const TextWrite& w : writes) {
        const std::uint8_t bytes[2] = {w.b0, w.b1};
        if (bus.F36_WQ(address(), std::uint16_t(w.page), std::uint8_t(w.offset), 2, bytes) != bus::rsOk)
            return false;
    }
    return true;
}

bool TWrite_Config_Thread::param(std::uint8_t index, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3,
                                 std::uint8_t b4)
{
    return handler().bus().F93_WQ(address(), index, b0, b1, b2, b3, b4) == bus::rsOk;
}

bool TWrite_Config_Thread::param32(std::uint8_t index, std::uint32_t v)
{
    return param(index, byteOf(v, 24), byteOf(v, 16), byteOf(v, 8), byteOf(v, 0), 0);
}

bool TWrite_Config_Thread::coefficient(std::uint8_t number, float value)
{
    return handler().bus().F31(address(), number, value) == bus::rsOk;
}

bool TWrite_Config_Thread::write_values()
{
    const T_Device& d = f_setup;
    for (int i = 0; i < bus::userValueCount; ++i) {
        if (!coefficient(bus::coeffUserValue(i), d.UserValArr[std::size_t(i)]))
            return false;
        progress();
    }
    // Each write below is followed by one progress step.
    const auto step = [this](bool ok) {
        if (ok)
            progress();
        return ok;
    };
    if (!step(param(bus::parRecordMode, byteOf(d.RecordModus, 8), byteOf(d.RecordModus, 0), d.RecModChannel, 0, 0)))
        return false;
    bool interval = false;
    if (uses16BitInterval(d)) {
        const std::uint16_t delay = isGroup6(d) && d.manual_start_delay_active ? d.manual_start_delay : 0;
        interval = param(bus::parInterval16, byteOf(d.RecFixCounter, 8), byteOf(d.RecFixCounter, 0), byteOf(delay, 8),
                         byteOf(delay, 0), 0);
    } else {
        interval = param32(bus::parInterval32, d.RecFixCounter);
    }
    if (!step(interval))
        return false;
    if (!step(param(bus::parEventLogging, byteOf(d.RecModCounter, 8), byteOf(d.RecModCounter, 0),
                    byteOf(d.RecFastModCounter, 8), byteOf(d.RecFastModCounter, 0), d.RecSaveCounter)))
        return false;
    if (!step(coefficient(bus::coeffTrigger1, d.RecVal1)) || !step(coefficient(bus::coeffTrigger2, d.RecVal2)))
        return false;
    if (!step(param(bus::parMemoryMode, d.Ringbuffer ? bus::memEndless : bus::memLinear, 0, 0, 0, 0)))
        return false;
    if (!step(param(bus::parChannels, byteOf(d.ActiveChannels, 8), byteOf(d.ActiveChannels, 0), 0, 0, 0)))
        return false;
    if (d.syncClock && !step(param32(bus::parClock, std::uint32_t(YDateTime::DateTimeToGsmTime(Now())))))
        return false;
    std::uint32_t start = d.RecordStartTime;
    if (d.startReadTime) {
        // Start now by the logger's own clock, not the computer's.
        std::uint8_t c[bus::parameterSize] = {};
        if (handler().bus().F92_WQ(address(), bus::parClock, c[0], c[1], c[2], c[3], c[4]) != bus::rsOk)
            return false;
        progress();
        start = std::uint32_t(c[0]) << 24 | std::uint32_t(c[1]) << 16 | std::uint32_t(c[2]) << 8 | c[3];
    }
    if (!step(param32(bus::parRecordStart, start)))
        return false;
    const bool manual = d.manual_start_allowed() && d.manual_start_active();
    if (param(bus::parCommand, manual ? bus::cmdArmManualStart : bus::cmdStart, 0, 0, 0, 0))
        return step(true);
    // An unclear answer: the logger says whether it took the start.
    const int now = show_state_after_unclear_command();
    return step(now == statePrepared || now == stateActive);
}

int TWrite_Config_Thread::show_state_after_unclear_command()
{
    T_Bus& bus = handler().bus();
    for (int i = 0; i < stateReadTries; ++i) {
        std::uint8_t p[bus::parameterSize] = {};
        if (bus.F92_WQ(address(), bus::parStatus, p[0], p[1], p[2], p[3], p[4]) != bus::rsOk)
            continue;
        const int now = record_state(p[bus::status::recordByte]);
        log(catCommunication, lError, QStringLiteral("Unclear answer to a command; the logger's state now: %1").arg(now));
        post(WM_DEVICE_STATUS, stState, now);
        return now;
    }
    // A logger that answers nothing more has most likely not taken the command either: the window keeps
    // the state it had, and the failure says the device could not be programmed.
    log(catCommunication, lError, QStringLiteral("Unclear answer to a command; the logger's state could not be read"));
    return -1;
}

bool TWrite_Config_Thread::write_logging_table()
{
    const T_Device& d = f_setup;
    const std::uint8_t first =
        d.Group == loggingTableGroup6 ? bus::loggingTableFirstGroup6 : bus::loggingTableFirstGroup8;
    bool ok = true;
    // Every item is tried even after a failure; the run then ends with one failure status.
    for (int k = 0; k < bus::loggingTableSegments; ++k) {
        const T_LoggingTable_Item& item = d.LoggingTable[std::size_t(k)];
        const auto interval = std::uint32_t(item.intervall()), count = std::uint32_t(item.count());
        ok = param(std::uint8_t(first + k), byteOf(interval, 8), byteOf(interval, 0), byteOf(count, 8),
                   byteOf(count, 0), 0) &&
             ok;
    }
    return ok;
}
