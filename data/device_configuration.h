#pragma once
// The device configuration file: what the programming pages save of a
// connected logger and load back into it. The device model fills this holder
// before a save and takes it over after a load.

#include "channel_spec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

struct T_Device_Configuration {
    struct LoggingItem {
        std::int32_t count = 0;
        std::int32_t intervall = 0;
        bool operator==(const LoggingItem&) const = default;
    };

    std::int32_t GSMTyp = -1;
    std::int32_t SN = 0;
    std::uint8_t Device_Adress = 250;
    std::int32_t Class = 0;
    std::int32_t Group = 0;
    std::int32_t Year = 0;
    std::int32_t Week = 0;
    bool babVersion0310 = false;
    QString Identity;
    std::int32_t BatteryCapacity = 0;
    std::int32_t first_physical_Page = 0;
    std::int32_t last_physical_Page = 0;
    std::int32_t text_physical_Page = 0;
    // 8-bit characters, lines ended by CR LF.
    QByteArray Comment;
    bool Ringbuffer = false;
    std::uint16_t AvailableChannels = 0;
    std::uint16_t ActiveChannels = 0;
    float P1Min = 0, P1Max = 0, P2Min = 0, P2Max = 0, TMin = 0, TMax = 0;
    float TOB1Min = 0, TOB1Max = 0, TOB2Min = 0, TOB2Max = 0;
    float ConductivityMin = 0;
    float ConductivityMax = 0;
    std::int32_t conductivity_meas_range = -1;
    std::array<float, 12> UserValArr{};
    // Logger time: seconds since 2000-01-01.
    std::uint32_t RecordStartTime = 0;
    std::uint32_t RecFixCounter = 0;
    std::uint16_t RecordModus = 0;
    std::uint16_t RecModCounter = 0;
    std::uint16_t RecFastModCounter = 0;
    std::uint8_t RecSaveCounter = 0;
    std::uint8_t RecModChannel = 0;
    float RecVal1 = 0;
    float RecVal2 = 0;
    bool ConfigWaterLevel = false;
    std::int32_t conversion_index = 0;
    std::int32_t Overstort_Form = -1;
    float length_A = 0;
    float length_B = 0;
    float offset = 0;
    float density = 0;
    bool table_logging_supported = false;
    bool write_logging_table = false;
    std::vector<LoggingItem> LoggingTable;
    bool operator==(const T_Device_Configuration&) const = default;
};

namespace wz5 {
// Every line of the configuration document; names are the short names for
// the device's GSM type.
QStringList config_document(const T_Device_Configuration& cfg, const T_Short_Names& names);
// Writes the configuration file (FF FE and the lines, no samples). Throws EWZ5Error.
void write_config_file(const QString& fileName, const T_Device_Configuration& cfg, const T_Short_Names& names);
// Reads a configuration file into cfg: every Transmitter into the same holder,
// elements the file lacks keep their values. Throws EWZ5Error.
void read_config_file(const QString& fileName, T_Device_Configuration& cfg, double configured_density);
// Refuses (EWZ5Error naming what is missing) a configuration file that lacks an
// element of the configuration record: taken in, it would be mixed with
// whatever the connected logger holds.
void require_complete_config_file(const QString& fileName);
} // namespace wz5
