#pragma once
// Reading an EJU file: T_EJU runs the block reader and offers the file's
// values; read_EJU_recording turns a whole, readable file into one recording.

#include "WEZ_Device.h"
#include "WezFileReader.h"
#include "measured_Data.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

enum TWLConf { l_none, l_height_e, l_depth_f, l_height_g };
enum TMemory_Layout { l_simple, l_endless };
enum TFile_State { l_Origin, l_WL_conv, l_Air_comp };

namespace eju {
constexpr float kNoValue = -999.0f;
constexpr int kChannels = 15;
inline constexpr char kReadVersion[] = "4.10";
} // namespace eju

using T_user_val = std::array<float, 11>;

struct T_Fixed_Intervall {
    std::int32_t tag = 0;
    double zeit = 0;
};

struct T_Event_Config {
    double event_detect_intervall = 0;
    double recording_intervall = 0;
    std::int32_t number_meas_average = -999;
    std::int32_t event_channel = -999;
    float val1 = eju::kNoValue, val2 = eju::kNoValue, val3 = eju::kNoValue;
};

// The samples as instants: one time per instant and, per channel 0..14, one
// value per instant (0 where the channel has no sample at that instant).
// `sampled` holds per instant the mask of the channels that have a sample
// there, so a 0 that stands for no sample never becomes a reading.
struct TejuData {
    std::vector<double> zeit;
    std::array<std::vector<float>, eju::kChannels> werte;
    std::vector<std::uint16_t> sampled;
};

class T_EJU {
public:
    void setFilename(const QString& name) { f_file_name = name; }

    // Empties the model and reads the file into it (see TWezFileReader::Run).
    TWezFileReader::Outcome start_read();
    std::uint32_t blocksRead() const { return m_blocksRead; }
    void fill_data();

    const TEjuDevice& Device() const { return m_Device; }
    const TejuData& Daten() const { return f_EJU_DATA; }
    const TRecList& RecList() const { return m_RecList; }
    const TUnitList& UnitList() const { return m_UnitList; }

    QString IDENTITY() const { return m_Device.Identity; }
    std::int32_t SN() const { return m_Device.SN; }
    int Klasse() const { return m_Device.nClass; }
    int GROUP() const { return m_Device.nGroup; }
    int YEAR() const { return m_Device.nYear; }
    int WEEK() const { return m_Device.nWeek; }
    int BAT() const { return m_Device.BatCap; }
    float P1min() const { return range(1, m_Device.P1Min); }
    float P1max() const { return range(1, m_Device.P1Max); }
    float P2min() const { return range(2, m_Device.P2Min); }
    float P2max() const { return range(2, m_Device.P2Max); }
    float Tmin() const { return range(3, m_Device.TMin); }
    float Tmax() const { return range(3, m_Device.TMax); }
    float TOB1min() const { return range(4, m_Device.TOB1Min); }
    float TOB1max() const { return range(4, m_Device.TOB1Max); }
    float TOB2min() const { return range(5, m_Device.TOB2Min); }
    float TOB2max() const { return range(5, m_Device.TOB2Max); }

    // The comment bytes as lines: 255 ends them, 13 ends a line, bytes below
    // 32 are dropped, the others taken as Latin-1.
    QStringList comment() const;
    double StartTime() const;
    TFile_State FileState() const;
    TMemory_Layout Memory_Layout() const { return m_Device.bRecEndless ? l_endless : l_simple; }
    bool DevType() const { return userByte(1, 0) != 0; }
    bool Overstort() const { return userByte(1, 1) == 0 && userByte(1, 3) == 1; }
    float FormFactor() const { return Overstort() ? userSingle(2) : eju::kNoValue; }
    float FormWidth() const { return Overstort() ? userSingle(3) : eju::kNoValue; }
    // Also sets the six values below.
    TWLConf WLConfiguration();
    float InstallDepth_B() const { return f_InstallDepth_B; }
    float DepthToWater_C() const { return f_DepthToWater_C; }
    float measured_D() const { return f_measured_D; }
    float hight_wellhead_A() const { return f_hight_wellhead_A; }
    float Offset() const { return f_offset; }
    float Density() const { return f_density; }
    T_user_val USER_VALUES() const;
    T_Fixed_Intervall fixed_intervall() const;
    T_Event_Config EventConfig() const;

    // Byte k (0 = most significant) of user value i.
    std::uint8_t userByte(int i, int k) const;
    float userSingle(int i) const;

private:
    float range(int bit, float value) const
    {
        return (m_Device.AvailableChannels & (1u << bit)) ? value : eju::kNoValue;
    }

    TEjuDevice m_Device;
    TRecList m_RecList;
    TUnitList m_UnitList;
    QString f_file_name;
    std::uint32_t m_blocksRead = 0;
    TejuData f_EJU_DATA;
    float f_InstallDepth_B = eju::kNoValue, f_DepthToWater_C = eju::kNoValue, f_measured_D = eju::kNoValue;
    float f_hight_wellhead_A = eju::kNoValue, f_offset = eju::kNoValue, f_density = eju::kNoValue;
};

// A file that cannot be turned into a recording.
class EEJUError : public std::runtime_error {
public:
    EEJUError(const QString& path, const QString& reason);
    const QString& path() const { return m_path; }
    const QString& reason() const { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};

// The whole recording of an EJU file. Throws EEJUError ("unreadable EJU
// file", with the path and the reason) for a missing or damaged file, a
// refused format version, or a file without its device or sample block.
// Where no water-level configuration is stored the configured density is
// used.
std::unique_ptr<T_MesuredData> read_EJU_recording(const QString& name);
