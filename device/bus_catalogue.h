#pragma once
// The numbers the bus protocol carries: addresses, function codes with their
// request and answer lengths, device parameters, coefficients, calibration
// commands, GSM-logger items and conductivity-sensor items.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace bus {

// Addresses.
constexpr std::uint8_t broadcastAddress = 0;
constexpr std::uint8_t loggerAddress = 250;
constexpr std::uint8_t sensorAddress = 252;
// Addresses from here up share a multi-device bus.
constexpr std::uint8_t firstMultiDeviceAddress = 251;

// Function codes in use.
enum Function : std::uint8_t {
    fnSensorRead = 0,
    fnReadCoefficient = 30,
    fnWriteCoefficient = 31,
    fnWriteTextPage = 36,
    fnIdentify = 48,
    fnReadPagePart = 67,
    fnReadPage = 68,
    fnSerialNumber = 69,
    fnChannelValue = 73,
    fnReadParameter = 92,
    fnWriteParameter = 93,
    fnCalibrate = 95,
    fnReadGsmItem = 100,
    fnSensorWrite = 170,
};

// Request and answer lengths without the CRC (address, function code, data).
// Functions 36, 67 and 68 carry a count or an index: their lengths follow it.
struct FunctionLayout {
    Function code;
    int requestLength;
    int answerLength;
};
constexpr std::array<FunctionLayout, 11> fixedLayouts{{
    {fnSensorRead, 7, 9},
    {fnReadCoefficient, 3, 6},
    {fnWriteCoefficient, 7, 3},
    {fnIdentify, 2, 8},
    {fnSerialNumber, 2, 6},
    {fnChannelValue, 3, 7},
    {fnReadParameter, 3, 7},
    {fnWriteParameter, 8, 3},
    {fnCalibrate, 7, 3},
    {fnReadGsmItem, 3, 7},
    {fnSensorWrite, 7, 9},
}};
constexpr std::optional<FunctionLayout> fixedLayout(Function f)
{
    for (const FunctionLayout& l : fixedLayouts)
        if (l.code == f)
            return l;
    return std::nullopt;
}
constexpr int answerLength(Function f)
{
    return fixedLayout(f) ? fixedLayout(f)->answerLength : 0;
}
constexpr int textPageRequestLength(int count)
{
    return 6 + count;
}
constexpr int textPageAnswerLength = 3;
constexpr int pagePartRequestLength = 6;
constexpr int pagePartAnswerLength(int count)
{
    return 2 + count;
}
constexpr int pageRequestLength = 5;
constexpr int pageAnswerLength(std::uint8_t index)
{
    return index == 0 ? 10 : 66;
}

// Memory pages.
constexpr int pageSize = 64;
constexpr int pageHeaderSize = 8;
constexpr std::uint8_t pageIndexHeader = 0;
constexpr std::uint8_t pageIndexWhole = 1;
// Reading a page as on a multi-device bus: ten parts of 6 bytes, then 4.
constexpr int busLikePartSize = 6;
constexpr int busLikeParts = 10;
constexpr int busLikeLastPartSize = 4;

// Device parameters (functions 92 and 93), five bytes each.
constexpr int parameterSize = 5;
enum Parameter : std::uint8_t {
    parCharge = 0,  // read: byte 4 bits 2..0 accumulator charge flags
    parCommand = 0, // write: command in byte 0
    parStatus = 1,  // read: status; write: memory mode in byte 0
    parMemoryMode = 1,
    parMemoryLayout = 2,
    parClock = 3,
    parRecordStart = 4,
    parInterval16 = 5,
    parEventLogging = 6,
    parRecordMode = 7,
    parChannels = 8,
    parInterval32 = 9,
};
enum Command : std::uint8_t { cmdStop = 2, cmdArmManualStart = 3, cmdStart = 5 };
enum MemoryMode : std::uint8_t { memLinear = 0, memEndless = 1 };
// Logging table: 15 segments, from parameter 9 (class 5 group 6) or 10 (group 8).
constexpr int loggingTableSegments = 15;
constexpr std::uint8_t loggingTableFirstGroup6 = 9;
constexpr std::uint8_t loggingTableFirstGroup8 = 10;

// Bits of the status parameter.
namespace status {
constexpr int recordByte = 1;
constexpr int bitRecordError = 7;
constexpr int bitRecordActive = 6; // with bitRecordPrepared clear
constexpr int bitRecordPrepared = 5;
constexpr int bitMemoryFull = 1;
constexpr int bitEndlessMemory = 0;
constexpr int alarmByte = 2;
constexpr int bitLowBattery = 2;
constexpr int bitAcknowledgeError = 3;
constexpr int activePageByte = 3; // 16-bit, bytes 3..4
} // namespace status

// Coefficients (functions 30 and 31), one single each.
enum Coefficient : std::uint8_t {
    coeffBattery = 30,
    coeffRangeFirst = 80, // lower limit of channel 1; upper limit follows
    coeffTrigger1 = 96,
    coeffTrigger2 = 97,
    coeffUserValueFirst = 100,
};
constexpr int userValueCount = 12;
constexpr int rangeChannelCount = 5; // P1, P2, T, TOB1, TOB2
constexpr std::uint8_t coeffRangeLow(int channel)
{
    return static_cast<std::uint8_t>(coeffRangeFirst + 2 * (channel - 1));
}
constexpr std::uint8_t coeffRangeHigh(int channel)
{
    return static_cast<std::uint8_t>(coeffRangeLow(channel) + 1);
}
constexpr std::uint8_t coeffUserValue(int i)
{
    return static_cast<std::uint8_t>(coeffUserValueFirst + i);
}

// Calibration commands (function 95); the value is in bar.
enum Calibration : std::uint8_t { calAdjustP1 = 0, calZeroP1 = 1, calAdjustP2 = 2, calZeroP2 = 3 };

// GSM-logger items (function 100), five bytes each.
enum GsmItem : std::uint8_t { gsmActiveChannels = 11, gsmType = 18, gsmBatteryCapacity = 19 };
// Item 11 keeps its mask's high byte in byte 3 and its low byte in byte 0.
constexpr std::uint16_t gsmChannelMask(const std::array<std::uint8_t, 5>& item)
{
    return static_cast<std::uint16_t>(item[3] << 8 | item[0]);
}
constexpr int gsmTypeByte = 4;
constexpr int gsmBatteryByte = 2;

// Conductivity-sensor items (address 252; function 0 reads, 170 writes).
enum SensorItem : std::uint8_t {
    sensRange = 25,
    sensVersion = 30,
    sensGainRange1 = 33, // ranges 2..4 follow
    sensTemperatureCoefficient = 38,
    sensCellConstant = 39,
};
constexpr int sensorRangeCount = 4;
constexpr std::uint8_t sensGainRange(int range)
{
    return static_cast<std::uint8_t>(sensGainRange1 + range - 1);
}
// The sensor's software version: "first.second/third.fourth".
QString sensorVersionText(const std::array<std::uint8_t, 4>& bytes);

} // namespace bus
