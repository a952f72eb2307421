/*
 * Turns an EJU file into a recording in two stages. T_EJU first runs the block reader, and
 * fill_data regroups the samples it delivered by instant; the fill functions then copy device
 * data, water-level settings and readings into a T_MesuredData. The order matters: fill_data needs
 * a finished start_read, and fillTimeMarks selects channels by ActiveChannels, which
 * read_EJU_recording first corrects to the channels that hold data. A failed read or an absent
 * block ends in an EEJUError before the recording object is created. The remaining T_EJU methods
 * decode settings packed into the user values and the mode bits.
 */
#include "import_EJU.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/YUtils.h"

#include <bit>
#include <cmath>

namespace {
constexpr std::uint8_t kCommentEnd = 255;
constexpr std::uint8_t kCommentLineEnd = 13;
constexpr std::uint8_t kFirstPrintable = 32;
constexpr double kGravity = 9.80665;
constexpr double kPascalPerBar = 100000.0;
constexpr std::uint32_t kSecondsPerDay = 86400;
inline constexpr char kRecordNumberTime[] = "yyyy_mm_dd_hh_nn_ss";
constexpr int kOverflowMode = 1;
constexpr int kOverflowConversionIndex = 3;

double since2000(std::uint32_t seconds)
{
    return YDateTime::GsmTimeToDateTime(seconds);
}

// Searches bits `from` to 31: binary 1101 searched from bit 1 gives 2. The result is -1 when none
// of them is set.
int lowestSetBit(std::uint32_t v, int from)
{
    for (int b = from; b < 32; ++b)
        if (v & (1u << b))
            return b;
    return -1;
}
} // namespace

TWezFileReader::Outcome T_EJU::start_read()
{
    // The model is emptied first so that nothing from an earlier file remains in it. The instants
    // in f_EJU_DATA are not touched here; fill_data replaces them.
    m_Device = TEjuDevice{};
    m_RecList.clear();
    m_UnitList.ClearUnits();
    TWezFileReader reader(m_Device, m_RecList, m_UnitList, QString::fromLatin1(eju::kReadVersion), f_file_name);
    const TWezFileReader::Outcome outcome = reader.Run();
    m_blocksRead = reader.blocksRead();
    return outcome;
}

// Consecutive samples of equal time share one instant. Samples (10.0, channel 0), (10.0, channel
// 3) and (10.5, channel 0) give two instants with the masks binary 1001 and 0001. zeit, sampled
// and each vector in werte grow together, so one index is valid in all of them.
void T_EJU::fill_data()
{
    TejuData& d = f_EJU_DATA;
    d.zeit.clear();
    d.sampled.clear();
    for (auto& w : d.werte)
        w.clear();
    double previous = 0;
    bool anyInstant = false;
    for (const TRecord& r : m_RecList) {
        for (const TRecData& s : r.data) {
            // anyInstant covers a first sample at time 0: it equals the initial `previous`, and
            // without the flag back() would be called on empty vectors.
            if (!anyInstant || s.Time != previous) {
                d.zeit.push_back(s.Time);
                d.sampled.push_back(0);
                for (auto& w : d.werte)
                    w.push_back(0.0f);
                anyInstant = true;
            }
            previous = s.Time;
            // A sample of a channel above 14 is dropped, though its time may already have opened
            // an instant, which then keeps the mask 0. If a channel occurs twice at one instant,
            // the later value stays.
            if (s.Channel < eju::kChannels) {
                d.zeit.back() = s.Time;
                d.werte[s.Channel].back() = s.Value;
                d.sampled.back() |= static_cast<std::uint16_t>(1u << s.Channel);
            }
        }
    }
}

QStringList T_EJU::comment() const
{
    QStringList lines;
    QString line;
    for (char ch : m_Device.Comment) {
        // char may be signed, and bytes above 127 would then compare as negative, so the tests use
        // the unsigned value.
        const auto b = static_cast<std::uint8_t>(ch);
        if (b == kCommentEnd)
            break;
        if (b >= kFirstPrintable)
            line += QChar(b);
        else if (b == kCommentLineEnd)
            lines << std::exchange(line, QString());
    }
    // The rest is added even when it is empty, so the list always has at least one line;
    // fillDevice relies on this when it calls last(). The bytes "AB", 13, "C" give the lines "AB"
    // and "C".
    lines << line;
    return lines;
}

// Without records the start is the time for 0 seconds.
double T_EJU::StartTime() const
{
    return since2000(m_RecList.empty() ? 0 : m_RecList.front().StartTime);
}

// The first record speaks for the whole file, and air compensation outranks water-level conversion
// when both are set.
TFile_State T_EJU::FileState() const
{
    if (m_RecList.empty())
        return l_Origin;
    const TRecord& r = m_RecList.front();
    return r.AirCompensated ? l_Air_comp : r.WLConverted ? l_WL_conv : l_Origin;
}

// For the value 0x01020304, k = 1 shifts by 16 and the cast keeps 0x02. Neither index is checked:
// k must be 0 to 3 and i must lie within UserValArr.
std::uint8_t T_EJU::userByte(int i, int k) const
{
    return static_cast<std::uint8_t>(m_Device.UserValArr[static_cast<std::size_t>(i)] >> (24 - 8 * k));
}

// Reads the same 32 bits as a float; the integer is not converted numerically.
float T_EJU::userSingle(int i) const
{
    return std::bit_cast<float>(m_Device.UserValArr[static_cast<std::size_t>(i)]);
}

// Offset and density are set in every case, the other members only in the case that uses them;
// otherwise they keep their earlier value, at first kNoValue. Call this before reading those
// members.
TWLConf T_EJU::WLConfiguration()
{
    const int b0 = userByte(1, 0), b1 = userByte(1, 1), b2 = userByte(1, 2), b3 = userByte(1, 3);
    f_offset = userSingle(4);
    f_density = userSingle(5);
    if (b1 == 0 && b3 == kOverflowMode)
        return l_none;
    // b1 is the index into this table, so values above 2 have to return before the access.
    static constexpr TWLConf kByB1[] = {l_height_e, l_depth_f, l_height_g};
    if (b1 > 2)
        return l_none;
    const TWLConf conf = kByB1[b1];
    if (conf == l_height_e)
        return conf;
    // User value 2 has two meanings: the install depth when b0 is 1 or when b0 and b2 are both 0,
    // otherwise the depth to water.
    if (b0 == 1 || (b0 == 0 && b2 == 0)) {
        f_InstallDepth_B = userSingle(2);
    } else {
        f_DepthToWater_C = userSingle(2);
        // Pressure divided by density times gravity gives the height of the liquid column: 1 bar
        // at a density of 1000 is 100000 / 9806.65, about 10.2.
        f_measured_D = static_cast<float>(userSingle(6) * kPascalPerBar / (userSingle(5) * kGravity));
    }
    if (conf == l_height_g)
        f_hight_wellhead_A = userSingle(3);
    return conf;
}

// Only the first eight of the eleven places are filled from the device; the last three stay at
// kNoValue.
T_user_val T_EJU::USER_VALUES() const
{
    T_user_val v;
    v.fill(eju::kNoValue);
    for (int i = 0; i < 8; ++i)
        v[static_cast<std::size_t>(i)] = userSingle(i);
    return v;
}

// Bit 0 of RecordModus switches this mode on; without it both fields stay 0. The division drops
// the part of a day, so a counter of 90000 gives tag = 1, while zeit is made from the whole
// counter.
T_Fixed_Intervall T_EJU::fixed_intervall() const
{
    T_Fixed_Intervall f;
    if (!(m_Device.RecordModus & 1u))
        return f;
    if (m_Device.babVersion0310)
        f.tag = static_cast<std::int32_t>(m_Device.RecFixCounter / kSecondsPerDay);
    f.zeit = since2000(m_Device.RecFixCounter);
    return f;
}

T_Event_Config T_EJU::EventConfig() const
{
    T_Event_Config e;
    const TEjuDevice& d = m_Device;
    // Bit 0 belongs to the fixed interval, so the search starts at bit 1. Several bits may be set,
    // and the lowest decides: binary 1101 gives bit 2 and thus k = 1. With none set, the result
    // keeps its -999 defaults.
    const int lowest = lowestSetBit(d.RecordModus, 1);
    if (lowest < 0)
        return e;
    e.event_detect_intervall = since2000(d.RecModCounter);
    e.recording_intervall = since2000(d.RecFastModCounter);
    e.number_meas_average = d.RecSaveCounter;
    const int k = lowest - 1;
    // For k = 0 the channel stays -999. In the other cases a mask without any bit counts as
    // channel 0.
    if (k != 0)
        e.event_channel = std::max(lowestSetBit(d.RecModChannel, 0), 0);
    // k = 1 uses three values, the third taken from user value 6; k = 2 to 4 use only the first.
    // Values not used stay at kNoValue, so a reader can tell them from a real 0.
    if (k == 1) {
        e.val1 = d.RecVal1;
        e.val2 = d.RecVal2;
        e.val3 = userSingle(6);
    } else if (k >= 2 && k <= 4) {
        e.val1 = d.RecVal1;
    }
    return e;
}

EEJUError::EEJUError(const QString& path, const QString& reason)
    : std::runtime_error(QStringLiteral("unreadable EJU file: %1 (%2)").arg(path, reason).toStdString()), m_path(path),
      m_reason(reason)
{
}

namespace {
// Read gives an empty text; read_EJU_recording asks only for the other outcomes.
QString outcomeReason(TWezFileReader::Outcome o)
{
    switch (o) {
    case TWezFileReader::Outcome::Missing: return QStringLiteral("file not found");
    case TWezFileReader::Outcome::BadCrc: return QStringLiteral("checksum mismatch");
    case TWezFileReader::Outcome::Refused: return QStringLiteral("unknown format mark or version");
    case TWezFileReader::Outcome::Read: break;
    }
    return {};
}

void fillDevice(T_MesuredData& rec, T_EJU& eju)
{
    const TEjuDevice& e = eju.Device();
    T_Device_Info& d = rec.device_info;
    d.GSMTyp = -1;
    d.file_status = eju.FileState();
    d.SN = e.SN;
    d.Device_Adress = 0;
    d.Class = e.nClass, d.Group = e.nGroup, d.Year = e.nYear, d.Week = e.nWeek;
    d.babVersion0310 = e.babVersion0310;
    d.Identity = e.Identity;
    d.BatteryCapacity = e.BatCap;
    // The lines were taken byte for byte as Latin-1, so Latin-1 gives the bytes
    // back unchanged. A last empty line is no line: each re-import would add one.
    QStringList lines = eju.comment();
    // last() needs a list that is not empty, which T_EJU::comment() guarantees.
    if (lines.last().isEmpty())
        lines.removeLast();
    QByteArray comment;
    for (const QString& line : lines)
        comment += line.toLatin1() + "\r\n";
    d.Comment = comment;
    d.Ringbuffer = e.bRecEndless;
    d.AvailableChannels = e.AvailableChannels;
    d.ActiveChannels = e.RecordedChannels;
    // These getters return kNoValue for a channel the device does not have, so the raw limits in
    // `e` must not be copied directly.
    d.P1Min = eju.P1min(), d.P1Max = eju.P1max(), d.P2Min = eju.P2min(), d.P2Max = eju.P2max();
    d.TMin = eju.Tmin(), d.TMax = eju.Tmax();
    d.TOB1Min = eju.TOB1min(), d.TOB1Max = eju.TOB1max(), d.TOB2Min = eju.TOB2min(), d.TOB2Max = eju.TOB2max();
    // The bits are carried over unchanged, because some user values hold packed bytes instead of a
    // number.
    for (std::size_t i = 0; i < d.UserValArr.size(); ++i)
        d.UserValArr[i] = std::bit_cast<float>(e.UserValArr[i]);
    d.RecFixCounter = e.RecFixCounter;
    d.RecordModus = e.RecordModus;
    d.RecModCounter = e.RecModCounter;
    d.RecFastModCounter = e.RecFastModCounter;
    d.RecSaveCounter = e.RecSaveCounter;
    d.RecModChannel = e.RecModChannel;
    d.RecVal1 = e.RecVal1;
    d.RecVal2 = e.RecVal2;
}

void fillWaterLevel(T_Device_Info& d, const T_EJU& eju)
{
    // The first user value is compared as a raw integer. Only with the mark are lengths, offset
    // and density taken from the file.
    if (eju.Device().UserValArr[0] == kWaterLevelMark) {
        d.ConfigWaterLevel = true;
        d.length_A = eju.userSingle(3);
        d.length_B = eju.userSingle(2);
        d.offset = eju.userSingle(4);
        d.density = eju.userSingle(5);
    } else {
        d.ConfigWaterLevel = false;
        d.length_A = d.length_B = d.offset = 0;
        d.density = static_cast<float>(TIniHandler::getInstance().density());
    }
    // This is decided apart from the mark above. Overflow mode has the fixed index 3 and its form
    // in byte 2; otherwise byte 1 is itself the index.
    if (eju.userByte(1, 3) == kOverflowMode) {
        d.conversion_index = kOverflowConversionIndex;
        d.Overstort_Form = eju.userByte(1, 2);
    } else {
        d.conversion_index = eju.userByte(1, 1);
    }
    d.user_values_from_device();
}

// Channels the file holds a sample of that is a number. A reading of 0.0 is a
// reading (water at 0 degrees, a dry cell): the instants say which samples exist.
std::uint16_t channelsWithData(const TejuData& data)
{
    // One sample that is a number is enough for a channel; a channel holding only NaN counts as
    // having no data.
    std::uint16_t mask = 0;
    for (int ch = 0; ch < eju::kChannels; ++ch) {
        const std::vector<float>& values = data.werte[static_cast<std::size_t>(ch)];
        for (std::size_t i = 0; i < values.size(); ++i)
            if ((data.sampled[i] & (1u << ch)) && !std::isnan(values[i])) {
                mask |= static_cast<std::uint16_t>(1u << ch);
                break;
            }
    }
    return mask;
}

void fillTimeMarks(T_MesuredData& rec, const TejuData& data)
{
    // Bits above channel 14 are masked off, as `werte` has no vector for them.
    const std::uint16_t active = rec.device_info.ActiveChannels & ((1u << eju::kChannels) - 1);
    T_TimeMarkBatch batch;
    // Sized for each active channel having a reading at each instant: 100 instants and 2 channels
    // reserve 200.
    batch.reserve(data.zeit.size() * static_cast<std::size_t>(std::popcount(active)));
    for (std::size_t i = 0; i < data.zeit.size(); ++i) {
        const double t = data.zeit[i];
        // A channel without a sample at this instant has no reading there.
        const std::uint16_t present = active & data.sampled[i];
        // The instant is recorded even without a reading, so its time is not lost. With active
        // channels binary 0101 and samples 1001, only channel 0 gets a reading.
        if (present == 0)
            batch.add_instant(t, i);
        for (int ch = 0; ch < eju::kChannels; ++ch)
            if (present & (1u << ch))
                batch.add(t, T_Measurement{ch, data.werte[static_cast<std::size_t>(ch)][i]}, i);
    }
    rec.add_time_marks(std::move(batch));
}
} // namespace

std::unique_ptr<T_MesuredData> read_EJU_recording(const QString& name)
{
    T_EJU eju;
    eju.setFilename(name);
    try {
        const TWezFileReader::Outcome outcome = eju.start_read();
        if (outcome != TWezFileReader::Outcome::Read)
            throw EEJUError(name, outcomeReason(outcome));
    } catch (const EDataFileError& e) {
        // Reader errors are rethrown as EEJUError, so callers have one type to catch, with path
        // and reason.
        throw EEJUError(name, QString::fromStdString(e.what()));
    }
    // An outcome of Read does not prove that these blocks were present, so their bits are tested
    // separately, before anything is built from them.
    if (!(eju.blocksRead() & (1u << eju::kBlockDevice)))
        throw EEJUError(name, QStringLiteral("no device block"));
    if (!(eju.blocksRead() & (1u << eju::kBlockSamples)))
        throw EEJUError(name, QStringLiteral("no sample block"));
    eju.fill_data();

    auto rec = std::make_unique<T_MesuredData>();
    rec->file_name = name;
    rec->is_EJU = true;
    rec->stored2file = true;
    rec->source = false;
    rec->has_table = false;
    rec->has_WL_schema = false;
    fillDevice(*rec, eju);
    rec->viewer_options.selection_case = -1;
    rec->viewer_options.selected_channels = rec->device_info.ActiveChannels;
    rec->start_time = eju.StartTime();
    rec->record_number = QString::number(eju.SN()) + QStringLiteral("_1_") +
                         FormatDateTime(QString::fromLatin1(kRecordNumberTime), rec->start_time);
    rec->size = 0;
    fillWaterLevel(rec->device_info, eju);
    const std::uint16_t active = channelsWithData(eju.Daten());
    // The device's list of recorded channels gives way to what the samples show: binary 0111 with
    // numbers only in channels 0 and 1 becomes 0011. The selection has to follow, and both must be
    // set before fillTimeMarks, which skips channels that are not active.
    if (active != rec->device_info.ActiveChannels) {
        rec->device_info.ActiveChannels = active;
        rec->viewer_options.selected_channels = active;
    }
    fillTimeMarks(*rec, eju.Daten());
    return rec;
}
