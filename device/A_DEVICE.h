#pragma once
// The logger connected now: identity, status, clock, memory layout, channels,
// ranges, conductivity-sensor data, configuration record, texts, table of
// contents and logging table. Plain fields are public; the few with rules
// go through their setters.

#include "device/AREC.h"
#include "device/LoggingTableItem.h"
#include "device/Pause.h"

#include "core/YUtils.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// Device defaults and identities the rules below name.
namespace device_const {
constexpr std::uint8_t defaultBusAddress = 250;
constexpr int conductivityClass = 5;
constexpr int conductivityGroup = 10;
constexpr float conductivityMin = 0.01f;
constexpr float conductivityMax = 200.0f;
constexpr std::chrono::milliseconds conductivityPause{1000};
constexpr int identityMaxChars = 64;
constexpr int userValueCount = 12;
constexpr int entriesPerPage = 14;
constexpr int channelBits = 15; // channels 0..14
constexpr float defaultDensity = 998.2f;
// 2008-11-11 00:00, the clock of a device not read yet
TDateTime initialDeviceTime();
} // namespace device_const

class T_Device {
public:
    T_Device();

    std::uint8_t f_Device_Adress = device_const::defaultBusAddress;
    bool f_read_recordROM_bus_like = false; // read memory in 6-byte parts; longer port time-out
    std::int32_t f_Week = 0, f_Year = 0, f_Class = 0, f_Group = 0;
    std::int32_t f_state = 0, f_Buffer = 0; // from the identify answer, kept only
    bool f_Ringbuffer = false;
    bool f_ReContinue = false;
    bool f_syncClock = false;
    bool f_ReMemoryfull = false;
    bool f_ReStart = false;
    bool f_ReActive = false;
    bool f_ReError = false;
    bool f_EeAckError = false;
    bool f_EeLowBattery = false;
    std::int32_t f_ActivePage = 0;
    std::int32_t f_last_physical_Page = 0, f_first_physical_Page = 0, f_text_physical_Page = 0;
    std::int32_t f_ID_page = 0, f_Max_Page = 0, F_FirstTextPage = 0;
    TDateTime f_Device_Time = device_const::initialDeviceTime();
    std::uint32_t f_RecordStartTime = 0; // logger time
    bool f_startReadTime = false;
    std::int32_t f_LoadModusMessCounter = 0, f_LoadFastMessCounter = 0, f_LoadSaveCounter = 0;
    std::int32_t f_ModusSelect = 0, f_ModusChannel = 0;
    std::uint16_t f_ActiveChannels = 0;    // bit n = channel n
    std::uint16_t f_AvailableChannels = 0; // bit n = channel n
    std::int32_t f_BatteryCapacity = 0;    // percent
    float f_BatteryVoltage = 0;
    std::int32_t f_LoadFixCounter = 0;
    float f_P1Min = 0, f_P1Max = 0, f_P2Min = 0, f_P2Max = 0, F_TMin = 0, F_TMax = 0;
    float f_TOB1Min = 0, F_TOB1Max = 0, f_TOB2Min = 0, f_TOB2Max = 0;
    QString f_conductivity_sensor_sw_version;
    float f_ConductivityMin = 0, f_ConductivityMax = 0;
    bool f_allows_conductivity_calibration = false;
    std::int32_t f_conductivity_meas_range = -1; // 1..4; -1 until read
    float f_Conductivity_TemperatureCoeff_Media = 0;
    float f_Conductivity_CellConstant = 0;
    float f_conductivity_corr_range1 = 0, f_conductivity_corr_range2 = 0;
    float f_conductivity_corr_range3 = 0, f_conductivity_corr_range4 = 0;
    std::uint32_t f_RecFixCounter = 0;     // fixed interval (s)
    std::uint16_t f_RecModCounter = 0;     // event detection interval (s)
    std::uint16_t f_RecFastModCounter = 0; // interval after an event (s)
    std::uint8_t f_RecSaveCounter = 0;     // one-second values averaged
    std::uint8_t f_RecModChannel = 0;      // trigger-channel mask
    std::uint16_t f_RecordModus = 0;       // bit 0 fixed, bits 1..5 events, bit 6 logging table
    bool f_table_logging_supported = false;
    float f_RecVal1 = 0, f_RecVal2 = 0; // trigger values in device units
    bool f_ConfigWaterLevel = false;
    bool f_ConfigurationRead = false;
    bool f_RecActiv = false;
    bool f_babVersion0310 = false;
    std::vector<T_Rec> f_a_index; // table of contents, keyed by start page
    QString f_rec_state;
    std::int32_t f_conversion_index = 0; // 0 E, 1 F, 2 G, 3 overflow
    float f_length_B = 0, f_length_A = 0, f_offset = 0, f_density = 0;
    std::int32_t f_Overstort_Form = -1; // -1 none
    std::int32_t f_GSMTyp = -1;         // -1 not a GSM logger
    std::vector<T_LoggingTable_Item> f_LoggingTable;
    std::uint16_t f_manual_start_delay = 0;
    bool f_manual_start_delay_active = false;
    QByteArray f_Comment; // 8-bit text, CR LF kept
    std::array<float, device_const::userValueCount> UserValArr{};

    // The pause of the conductivity rule.
    DevicePause pause = realPause();

    std::int32_t SN() const { return f_SN; }
    // Stores the absolute value: some devices send the number negative.
    void set_SN(std::int32_t sn);

    QString Identity() const;
    // Converted to the 8-bit code page, cut to 64 characters, bytes 0xFF dropped.
    void set_Identity(const QString& text);
    QByteArray IdentityBytes() const { return f_Identity; }

    bool is_supported_device() const { return f_is_supported_device; }
    bool write_logging_table() const { return f_write_logging_table; }
    void set_write_logging_table(bool value); // class 5 groups 6 and 8 only
    bool manual_start_allowed() const { return f_manual_start_allowed; }
    void set_manual_start_allowed(bool value); // class 5 group 6 only
    bool manual_start_active() const { return f_manual_start_active; }
    void set_manual_start_active(bool value); // class 5 group 6 only

    // Applies the conductivity rule first (with its pause).
    bool allows_conductivity_meas();
    bool allows_conductivity_meas_field() const { return f_allows_conductivity_meas; }

    void check_conductivity_available();
    void check_is_supported_device();
    // Sets the firmware flag from production year and week.
    void check_firmware_version();

    void clear_index() { f_a_index.clear(); }
    void add_logging_item(const T_LoggingTable_Item& item) { f_LoggingTable.push_back(item); }
    void remove_logging_item_by_index(int ind);
    void clear_logging_table() { f_LoggingTable.clear(); }

    // Percent of the data pages that `count` samples at `intervall` seconds fill.
    // Needs the memory layout read (a positive data-page count).
    double calculate_memory_share(std::int32_t intervall, std::int32_t count) const;

private:
    std::int32_t f_SN = 0;
    bool f_is_supported_device = false;
    bool f_allows_conductivity_meas = false;
    QByteArray f_Identity;
    bool f_write_logging_table = false;
    bool f_manual_start_allowed = false;
    bool f_manual_start_active = false;
};

// The support and firmware rules, for callers holding only identity numbers.
bool is_supported_identity(int deviceClass, int group);
bool is_firmware_0310(int year, int week);
bool is_conductivity_device(int deviceClass, int group);
