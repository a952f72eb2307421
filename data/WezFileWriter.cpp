/*
 * Writes one recording as a sequence of EJU blocks, each filled between NewBlock() and
 * WriteBlock(), then the CRC and the commit. The field order must match what TWezFileReader takes,
 * since the fields carry no tags of their own. The mask of available channels decides how many
 * units and ranges are written, and the reader uses the same mask for the ranges.
 * write_EJU_recording() asks for a refusal first; Run() itself does not.
 */
#include "WezFileWriter.h"

#include "WEZ_DataFile.h"
#include "core/YUtils.h"
#include "recording_kind.h"

#include <bit>
#include <bitset>
#include <limits>

namespace {
// Channels 0 to 14, the ones TUnitList can look up.
constexpr int kUnitChannels = 15;
constexpr int kBatteryTrailerLongWords = 10;
// Unit texts per channel: pressure, then temperature (degree sign, "C").
QString unitText(int ch)
{
    if (ch <= 2)
        return QStringLiteral("bar");
    if (ch <= 5)
        return QString(QChar(0x00B0)) + QLatin1Char('C');
    return {};
}

// User values are held as floats but stored as raw 32-bit patterns; a numeric conversion would
// change them.
std::uint32_t bitsOf(float v)
{
    return std::bit_cast<std::uint32_t>(v);
}
} // namespace

TWezFileWriter::TWezFileWriter(const T_MesuredData& pParam, const QString& strVersion, const QString& sPath)
    : t_DD(pParam), t_Version(strVersion), sFilePath(sPath)
{
}

void TWezFileWriter::Run()
{
    const T_Device_Info& d = t_DD.device_info;
    TDataFile f = TDataFile::CreateSave(sFilePath);

    f.NewBlock(eju::kBlockVersion);
    f.WriteString(QString::fromLatin1(eju::kReaderMark) + t_Version);
    f.WriteBlock();

    f.NewBlock(eju::kBlockDevice);
    // Class 2, group 3, year 20 and week 7 give 0x02031407, which the reader splits again by
    // shifting.
    f.WriteLongWord((std::uint32_t(d.Class) << 24) + (std::uint32_t(d.Group) << 16) + (std::uint32_t(d.Year) << 8) +
                    std::uint32_t(d.Week));
    f.WriteLongint(d.SN);
    f.WriteByte(bitsOf(d.UserValArr[0]) == kWaterLevelMark ? 1 : 0);
    f.WriteString(d.Identity);
    // A Word counts the comment; a longer one is cut rather than wrapped round.
    const auto m =
        static_cast<std::uint16_t>(std::min<qsizetype>(d.Comment.size(), std::numeric_limits<std::uint16_t>::max()));
    // The same m is the count and the length written, so the two agree even for a cut comment.
    f.WriteWord(m);
    f.WriteMemStream(d.Comment, m);
    f.WriteBlock();

    f.NewBlock(eju::kBlockUnits);
    const std::uint16_t available = d.AvailableChannels;
    f.WriteWord(available);
    // Counts bits 0 to 14 only, as the loop below does. A mask of 0x800A gives 2, and units for
    // channels 1 and 3 follow.
    f.WriteWord(static_cast<std::uint16_t>(std::bitset<kUnitChannels>(available).count()));
    for (int ch = 0; ch < kUnitChannels; ++ch)
        if (available & (1u << ch))
            f.WriteUnit(TUnits(static_cast<std::uint8_t>(ch), unitText(ch), 1.0f, 0.0f, QString()));
    f.WriteBlock();

    f.NewBlock(eju::kBlockSamples);
    const T_TimeList& marks = t_DD.time_list();
    // The number of samples stands in front of them, so the measurements are counted in a pass of
    // their own.
    std::int32_t n = 0;
    for (int i = 0; i < marks.count(); ++i)
        n += static_cast<std::int32_t>(marks.at(i).ch_list().size());
    f.WriteLongint(n);
    // Flattens the list: a mark with three measurements becomes three samples with the same time.
    // Values are narrowed from the recording to float.
    for (int i = 0; i < marks.count(); ++i)
        for (const T_Measurement& m : marks.at(i).ch_list())
            f.WriteData(TRecData{marks.at(i).time(), static_cast<std::uint8_t>(m.channel_number),
                                 static_cast<float>(m.meas_value), 0});
    f.WriteBlock();

    f.NewBlock(eju::kBlockRanges);
    for (float v : d.UserValArr)
        f.WriteLongWord(bitsOf(v));
    f.WriteWord(available);
    const std::pair<float, float> ranges[] = {
        {d.P1Min, d.P1Max}, {d.P2Min, d.P2Max}, {d.TMin, d.TMax}, {d.TOB1Min, d.TOB1Max}, {d.TOB2Min, d.TOB2Max}};
    // Range i belongs to bit i + 1; bit 0 has no range.
    for (int i = 0; i < 5; ++i)
        if (available & (1u << (i + 1))) {
            f.WriteSingle(ranges[i].first);
            f.WriteSingle(ranges[i].second);
        }
    f.WriteBlock();

    f.NewBlock(eju::kBlockSettings);
    f.WriteLongWord(static_cast<std::uint32_t>(YDateTime::DateTimeToGsmTime(t_DD.start_time)));
    // Takes the place of the stop time, which the reader expects here.
    f.WriteLongWord(0);
    f.WriteLongWord((std::uint32_t(d.ActiveChannels) << 16) + d.RecordModus);
    f.WriteSingle(d.RecVal1);
    f.WriteSingle(d.RecVal2);
    // The layout follows the year and week written in block 1, which the
    // reader goes by, so a description whose firmware flag disagrees with
    // them still gives a file that reads back.
    if (eju::firmware_from_0310(static_cast<std::uint8_t>(d.Year), static_cast<std::uint8_t>(d.Week))) {
        f.WriteLongWord(d.RecFixCounter);
        f.WriteWord(d.RecModCounter);
    } else {
        // Older layout: counters 60 and 5 share one LongWord, 0x003C0005.
        f.WriteLongWord((d.RecFixCounter << 16) + d.RecModCounter);
    }
    // Channel in the high byte, save counter in the low one: 2 and 10 give 0x020A.
    f.WriteWord(static_cast<std::uint16_t>((d.RecModChannel << 8) + d.RecSaveCounter));
    f.WriteWord(d.RecFastModCounter);
    f.WriteByte(d.Ringbuffer ? 1 : 0);
    f.WriteBlock();

    // The file's state: levels or air-compensated pressure read back as what they are.
    if (d.file_status == 1 || d.file_status == 2) {
        // With another status neither block is written, and the reader leaves both flags as they
        // are.
        f.NewBlock(d.file_status == 1 ? eju::kBlockWLConverted : eju::kBlockAirCompensated);
        f.WriteByte(1);
        f.WriteBlock();
    }

    f.NewBlock(eju::kBlockBattery);
    f.WriteByte(static_cast<std::uint8_t>(d.BatteryCapacity));
    for (int i = 0; i < kBatteryTrailerLongWords; ++i)
        f.WriteLongWord(0);
    f.WriteBlock();

    // The CRC closes the file, so it comes after the last block, and the commit after it.
    f.WriteCrc16();
    f.Commit();
}

void write_EJU_recording(const T_MesuredData& rec, const QString& path, const QString& version)
{
    // Checked before the writer is made, so a refused recording does not touch the file at the
    // path.
    if (const QString why = eju_file_refusal(rec.device_info); !why.isEmpty())
        throw std::runtime_error(why.toStdString()); // the caller names the path
    TWezFileWriter(rec, version, path).Run();
}
