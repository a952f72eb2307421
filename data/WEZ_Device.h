#pragma once
// The small model an EJU file is read into: the device as the file states
// it, its recording(s) of samples and its channel units.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// User value 0 spells "H2O " when a water-level configuration is stored.
inline constexpr std::uint32_t kWaterLevelMark = 0x48324F20;

// One sample of an EJU file.
struct TRecData {
    double Time = 0; // days since 1899-12-30, local time
    std::uint8_t Channel = 0;
    float Value = 0;
    std::uint32_t lwValue = 0;
};

// One recording: its samples in file order.
struct TRecord {
    std::uint32_t StartTime = 0; // logger time
    std::uint32_t StopTime = 0;
    bool AirCompensated = false;
    bool WLConverted = false;
    // Entry n: a sample of channel n was read.
    std::array<bool, 16> ActChannel{};
    std::vector<TRecData> data;
};

using TRecList = std::vector<TRecord>;

// A channel's unit; the texts are cut to what the file can hold.
struct TUnits {
    static constexpr int kTextMax = 6;
    static constexpr int kDescriptionMax = 40;

    TUnits() = default;
    TUnits(std::uint8_t ch, const QString& txt, float Multip, float Offs, const QString& Desc)
        : Channel(ch), Text(txt.left(kTextMax)), Multiplier(Multip), Offset(Offs),
          Description(Desc.left(kDescriptionMax))
    {
    }

    std::uint8_t Channel = 0;
    QString Text;
    float Multiplier = 0;
    float Offset = 0;
    QString Description;
};

class TUnitList {
public:
    int GetAnzUnits() const { return static_cast<int>(m_units.size()); }
    const TUnits& GetUnit(int Index) const { return m_units[static_cast<std::size_t>(Index)]; }
    // The first unit of that channel; nullptr for none or a channel above 14.
    const TUnits* GetUnitOfChannel(int Ch) const;
    void AddUnit(const TUnits& u) { m_units.push_back(u); }
    void ClearUnits() { m_units.clear(); }

private:
    std::vector<TUnits> m_units;
};

// The device as an EJU file describes it; every field zero until a block fills it.
struct TEjuDevice {
    std::uint8_t Dev_Adr = 0, nClass = 0, nGroup = 0, nYear = 0, nWeek = 0, nBuffer = 0, nState = 0;
    std::int32_t SN = 0;
    std::int32_t Baud = 0;
    std::uint8_t BatCap = 0;
    std::uint16_t wFirstPage = 0, wLastPage = 0, wMaxPage = 0;
    std::uint8_t btAmountTextPage = 0;
    std::uint16_t wIDPage = 0, wFirstTextPage = 0;
    float P1Min = 0, P1Max = 0, P2Min = 0, P2Max = 0, TMin = 0, TMax = 0;
    float TOB1Min = 0, TOB1Max = 0, TOB2Min = 0, TOB2Max = 0;
    float ConductivityMin = 0, ConductivityMax = 0;
    bool allows_conductivity_meas = false;
    bool bRecEndless = false;
    std::uint32_t RecStartTime = 0;
    std::uint32_t RecFixCounter = 0;
    std::uint16_t RecModCounter = 0, RecFastModCounter = 0;
    std::uint8_t RecSaveCounter = 0, RecModChannel = 0;
    std::uint16_t RecordModus = 0;
    float RecVal1 = 0, RecVal2 = 0;
    // Twelve 32-bit user values, bit for bit as stored.
    std::array<std::uint32_t, 12> UserValArr{};
    std::uint16_t RecordedChannels = 0, AvailableChannels = 0;
    QString Identity;
    QByteArray Comment;
    bool bBatLevel = false;
    bool bConfigWaterLevel = false;
    bool babVersion0310 = false;
};
