#pragma once
// The description of the logger that made one recording, as it was when the
// recording was read (or as a file's header states it): a plain holder that
// belongs to the recording; the device layer fills it from what a logger answers.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

struct T_Device_Info {
    static constexpr std::uint8_t kDefaultAdress = 250;
    // 2008-11-11 00:00 as days since 1899-12-30.
    static constexpr double kDefaultDeviceTime = 39763.0;

    std::uint8_t Device_Adress = kDefaultAdress;
    bool read_recordROM_bus_like = false;
    std::int32_t SN = 0;
    std::int32_t Week = 0;
    std::int32_t Year = 0;
    std::int32_t Class = 0;
    std::int32_t Group = 0;
    bool Ringbuffer = false;
    bool ReContinue = false;
    bool ReMemoryfull = false;
    bool ReStart = false;
    bool ReActive = false;
    bool ReError = false;
    bool EeAckError = false;
    bool EeLowBattery = false;
    std::int32_t ActivePage = 0;
    std::int32_t last_physical_Page = 0;
    std::int32_t first_physical_Page = 0;
    std::int32_t text_physical_Page = 0;
    std::int32_t ID_page = 0;
    double Device_Time = kDefaultDeviceTime;
    std::int32_t LoadModusMessCounter = 0;
    std::int32_t LoadFastMessCounter = 0;
    std::int32_t LoadSaveCounter = 0;
    std::int32_t ModusSelect = 0;
    std::int32_t ModusChannel = 0;
    std::uint16_t ActiveChannels = 0;
    std::uint16_t AvailableChannels = 0;
    std::int32_t BatteryCapacity = 0;
    float BatteryVoltage = 0;
    std::int32_t LoadFixCounter = 0;
    float P1Min = 0;
    float P1Max = 0;
    float P2Min = 0;
    float P2Max = 0;
    float TMin = 0;
    float TMax = 0;
    float TOB1Min = 0;
    float TOB1Max = 0;
    float TOB2Min = 0;
    float TOB2Max = 0;
    bool SyncClock = false;
    float ConductivityMin = 0;
    float ConductivityMax = 0;
    bool allows_conductivity_meas = false;
    std::int32_t conductivity_meas_range = 0;
    float Conductivity_TemperatureCoeff_Media = 0;
    float Conductivity_CellConstant = 0;
    float conductivity_corr_range1 = 0;
    float conductivity_corr_range2 = 0;
    float conductivity_corr_range3 = 0;
    float conductivity_corr_range4 = 0;
    std::uint32_t RecFixCounter = 0;
    std::uint16_t RecModCounter = 0;
    std::uint16_t RecFastModCounter = 0;
    std::uint8_t RecSaveCounter = 0;
    std::uint8_t RecModChannel = 0;
    std::uint16_t RecordModus = 0;
    bool table_logging_supported = false;
    float RecVal1 = 0;
    float RecVal2 = 0;
    QString Identity;
    bool ConfigWaterLevel = false;
    bool ConfigurationRead = false;
    bool RecActiv = false;
    bool babVersion0310 = false;
    std::int32_t conversion_index = 0;
    float length_B = 0;
    float length_A = 0;
    float offset = 0;
    float density = 0;
    std::int32_t user_conversion_index = 0;
    float user_length_B = 0;
    float user_length_A = 0;
    float user_offset = 0;
    float user_density = 0;
    float user_calc_value = 0;
    std::int32_t Overstort_Form = -1;
    std::int32_t GSMTyp = -1;
    // State of an imported EJU file (0, 1 or 2); 0 for device recordings.
    std::int32_t file_status = 0;
    std::array<float, 12> UserValArr{};
    // The comment as the device stores it: 8-bit characters, CR and LF kept.
    QByteArray Comment;

    // A loaded recording's water-level values for the user start as the device's own.
    void user_values_from_device()
    {
        user_conversion_index = conversion_index;
        user_length_A = length_A;
        user_length_B = length_B;
        user_offset = offset;
        user_density = density;
        user_calc_value = UserValArr[6];
    }

    // Class 5 group 10 measures conductivity, over 0.01..200 mS/cm.
    bool check_conductivity_available()
    {
        allows_conductivity_meas = Class == 5 && Group == 10;
        if (allows_conductivity_meas) {
            ConductivityMin = 0.01f;
            ConductivityMax = 200.0f;
        }
        return allows_conductivity_meas;
    }
    // Reading the flag always applies the class/group rule first.
    bool get_allows_conductivity_meas() { return check_conductivity_available(); }
};
