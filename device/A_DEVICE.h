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
#include <optional>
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

    std::uint8_t Device_Adress = device_const::defaultBusAddress;
    bool read_recordROM_bus_like = false; // read memory in 6-byte parts; longer port time-out
    std::int32_t Week = 0, Year = 0, Class = 0, Group = 0;
    std::int32_t state = 0, Buffer = 0; // from the identify answer, kept only
    bool Ringbuffer = false;
    bool ReContinue = false;
    bool syncClock = false;
    bool ReMemoryfull = false;
    bool ReStart = false;
    bool ReActive = false;
    bool ReError = false;
    bool EeAckError = false;
    bool EeLowBattery = false;
    std::int32_t ActivePage = 0;
    std::int32_t last_physical_Page = 0, first_physical_Page = 0, text_physical_Page = 0;
    std::int32_t ID_page = 0, Max_Page = 0, FirstTextPage = 0;
    TDateTime Device_Time = device_const::initialDeviceTime();
    std::uint32_t RecordStartTime = 0; // logger time
    bool startReadTime = false;
    std::int32_t LoadModusMessCounter = 0, LoadFastMessCounter = 0, LoadSaveCounter = 0;
    std::int32_t ModusSelect = 0, ModusChannel = 0;
    std::uint16_t ActiveChannels = 0;    // bit n = channel n
    std::uint16_t AvailableChannels = 0; // bit n = channel n
    std::int32_t BatteryCapacity = 0;    // percent
    float BatteryVoltage = 0;
    std::int32_t LoadFixCounter = 0;
    float P1Min = 0, P1Max = 0, P2Min = 0, P2Max = 0, TMin = 0, TMax = 0;
    float TOB1Min = 0, TOB1Max = 0, TOB2Min = 0, TOB2Max = 0;
    QString conductivity_sensor_sw_version;
    float ConductivityMin = 0, ConductivityMax = 0;
    bool allows_conductivity_calibration = false;
    std::int32_t conductivity_meas_range = -1; // 1..4; -1 until read
    float Conductivity_TemperatureCoeff_Media = 0;
    float Conductivity_CellConstant = 0;
    float conductivity_corr_range1 = 0, conductivity_corr_range2 = 0;
    float conductivity_corr_range3 = 0, conductivity_corr_range4 = 0;
    std::uint32_t RecFixCounter = 0;     // fixed interval (s)
    std::uint16_t RecModCounter = 0;     // event detection interval (s)
    std::uint16_t RecFastModCounter = 0; // interval after an event (s)
    std::uint8_t RecSaveCounter = 0;     // one-second values averaged
    std::uint8_t RecModChannel = 0;      // trigger-channel mask
    std::uint16_t RecordModus = 0;       // bit 0 fixed, bits 1..5 events, bit 6 logging table
    bool table_logging_supported = false;
    float RecVal1 = 0, RecVal2 = 0; // trigger values in device units
    bool ConfigWaterLevel = false;
    bool ConfigurationRead = false;
    bool RecActiv = false;
    bool babVersion0310 = false;
    std::vector<T_Rec> a_index; // table of contents, keyed by start page
    QString rec_state;
    std::int32_t conversion_index = 0; // 0 E, 1 F, 2 G, 3 overflow
    float length_B = 0, length_A = 0, offset = 0, density = 0;
    std::int32_t Overstort_Form = -1; // -1 none
    std::int32_t GSMTyp = -1;         // -1 not a GSM logger
    std::vector<T_LoggingTable_Item> LoggingTable;
    std::uint16_t manual_start_delay = 0;
    bool manual_start_delay_active = false;
    QByteArray Comment; // 8-bit text, CR LF kept
    std::array<float, device_const::userValueCount> UserValArr{};

    // The pause of the conductivity rule.
    DevicePause pause = realPause();

    std::int32_t SN() const { return f_SN; }
    // Stores the absolute value: some devices send the number negative.
    void set_SN(std::int32_t sn);

    // The identity bytes as the logger holds them, read in the 8-bit code page they are written in.
    QString Identity() const;
    // Converted to the 8-bit code page, cut to 64 characters, bytes 0xFF dropped. A character
    // the code page cannot hold is refused before this (identity_refusal).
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

    void clear_index() { a_index.clear(); }
    void add_logging_item(const T_LoggingTable_Item& item) { LoggingTable.push_back(item); }
    void remove_logging_item_by_index(int ind);
    void clear_logging_table() { LoggingTable.clear(); }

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

// Why a text cannot become a logger's identity as it stands: the characters its 8-bit code
// page cannot hold, named. Nothing when it can.
std::optional<QString> identity_refusal(const QString& text);
// The same for the comment the logger keeps in its text pages, in the same code page.
std::optional<QString> comment_refusal(const QString& text);

// The serial number as the model keeps it: its magnitude.
std::int32_t serial_number_magnitude(std::int32_t sn);

// The support and firmware rules, for callers holding only identity numbers.
bool is_supported_identity(int deviceClass, int group);
bool is_firmware_0310(int year, int week);
bool is_conductivity_device(int deviceClass, int group);
