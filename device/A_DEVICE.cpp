/*
 * Decides what a logger may do from its class and group numbers, and handles the text, serial
 * number and memory arithmetic of the device model. The setters and checks read Class, Group, Year
 * and Week as they stand at the call, so these must be filled in first. Flags set earlier do not
 * follow a later change of those numbers; the matching method has to run again.
 */
#include "device/A_DEVICE.h"

#include "core/codepage1252.h"

#include <QStringList>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <span>
#include <utility>

namespace {

struct Identity {
    int deviceClass;
    int group;
};

constexpr Identity supportedDevices[] = {
    {5, 5},  {5, 6},  {5, 7}, {5, 8}, {5, 9}, {5, 10}, // pressure, level, conductivity
    {9, 5},                                            // GSM logger
    {10, 2}, {30, 1},
};
constexpr Identity loggingTableDevices[] = {{5, 6}, {5, 8}};
constexpr Identity manualStartDevices[] = {{5, 6}};

bool isOneOf(int deviceClass, int group, std::span<const Identity> list)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const Identity& i) { return i.deviceClass == deviceClass && i.group == group; });
}

} // namespace

TDateTime device_const::initialDeviceTime()
{
    return YDateTime::EncodeDateTime(2008, 11, 11, 0, 0, 0, 0);
}

bool is_supported_identity(int deviceClass, int group)
{
    return isOneOf(deviceClass, group, supportedDevices);
}

bool is_firmware_0310(int year, int week)
{
    // Year 3 week 9 gives false, while year 3 week 10 and year 4 week 1 give true: the week counts
    // in year 3 only.
    return (year == 3 && week >= 10) || year > 3;
}

bool is_conductivity_device(int deviceClass, int group)
{
    return deviceClass == device_const::conductivityClass && group == device_const::conductivityGroup;
}

T_Device::T_Device() = default;

std::int32_t serial_number_magnitude(std::int32_t sn)
{
    // The absolute value of the lowest 32-bit number does not exist; keep its magnitude bits.
    return sn == INT32_MIN ? INT32_MAX : std::abs(sn);
}

void T_Device::set_SN(std::int32_t sn)
{
    f_SN = serial_number_magnitude(sn);
}

std::optional<QString> identity_refusal(const QString& text)
{
    return logger_text_refusal(text, QStringLiteral("identity"));
}

std::optional<QString> comment_refusal(const QString& text)
{
    return logger_text_refusal(text, QStringLiteral("comment"));
}

QString T_Device::Identity() const
{
    return Cp1252::decode(f_Identity);
}

void T_Device::set_Identity(const QString& text)
{
    QByteArray bytes = Cp1252::encode(text);
    // The cut comes before the 0xFF bytes go, so 70 bytes with two 0xFF among the first 64 leave
    // 62, not 64.
    bytes.truncate(device_const::identityMaxChars);
    bytes.removeIf([](char c) { return static_cast<unsigned char>(c) == 0xFF; });
    f_Identity = bytes;
}

void T_Device::set_write_logging_table(bool value)
{
    // On a device outside the list a request of true is stored as false without notice; the getter
    // tells the outcome.
    f_write_logging_table = value && isOneOf(Class, Group, loggingTableDevices);
}

void T_Device::set_manual_start_allowed(bool value)
{
    f_manual_start_allowed = value && isOneOf(Class, Group, manualStartDevices);
}

void T_Device::set_manual_start_active(bool value)
{
    f_manual_start_active = value && isOneOf(Class, Group, manualStartDevices);
}

bool T_Device::allows_conductivity_meas()
{
    check_conductivity_available();
    return f_allows_conductivity_meas;
}

// Calls the pause each time for a matching device, so even the query allows_conductivity_meas
// incurs it. For other devices the two range limits keep their last values.
void T_Device::check_conductivity_available()
{
    if (is_conductivity_device(Class, Group)) {
        f_allows_conductivity_meas = true;
        allows_conductivity_calibration = true;
        ConductivityMin = device_const::conductivityMin;
        ConductivityMax = device_const::conductivityMax;
        if (pause)
            pause(device_const::conductivityPause);
    } else {
        f_allows_conductivity_meas = false;
        allows_conductivity_calibration = false;
    }
}

void T_Device::check_is_supported_device()
{
    f_is_supported_device = is_supported_identity(Class, Group);
}

void T_Device::check_firmware_version()
{
    babVersion0310 = is_firmware_0310(Year, Week);
}

void T_Device::remove_logging_item_by_index(int ind)
{
    // An index out of range is ignored. A removal moves the later items down by one.
    if (ind >= 0 && ind < int(LoggingTable.size()))
        LoggingTable.erase(LoggingTable.begin() + ind);
}

double T_Device::calculate_memory_share(std::int32_t intervall, std::int32_t count) const
{
    // Bit 15 is no channel and is masked off: 0x8003 counts as two channels.
    const std::uint16_t channelMask = ActiveChannels & ((1u << device_const::channelBits) - 1);
    int entries = std::popcount(channelMask);
    // A longer interval needs a long-time-step entry per sample.
    if (intervall > 15)
        ++entries;
    const double dataPages = double(last_physical_Page) - first_physical_Page - text_physical_Page;
    if (dataPages <= 0)
        return 0;
    // Two channels at 60 seconds take 3 entries per sample, so 1400 samples make 4200 entries or
    // 300 pages, 20 percent of 1500 data pages. The result may exceed 100.
    return double(count) * entries / device_const::entriesPerPage * 100.0 / dataPages;
}
