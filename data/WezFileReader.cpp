/*
 * Checks an EJU file's CRC, then walks its blocks and copies their values into the caller's
 * device, record list and unit list. Run() drives the walk and readBlock() decodes one block by
 * its type. The order of blocks matters: the device block sets babVersion0310, which decides how
 * the settings block is laid out. Samples, settings and the two state flags go to the same first
 * record. A refused version block ends the walk at once.
 */
#include "WezFileReader.h"

#include <QFileInfo>

namespace {
inline constexpr char kReaderMark[] = "READER_ST";
constexpr int kReaderMarkLength = 9;
constexpr double kLowestRefusedVersion = 2.0;
constexpr int kIdentityMax = 64;
constexpr int kUserValues = 12;
constexpr int kRangeBits[] = {1, 2, 3, 4, 5};
// Upper bound for the bits set in m_blocksRead.
constexpr std::uint16_t kHighestKnownBlock = eju::kBlockBattery;

} // namespace

TWezFileReader::TWezFileReader(TEjuDevice& pParam1, TRecList& pParam2, TUnitList& pParam3, const QString& strVersion,
                               const QString& sPath)
    : t_DD(pParam1), t_RecList(pParam2), t_UnitList(pParam3), t_Version(strVersion), sFilePath(sPath)
{
}

// Takes text such as "Reader_ST4.11": the mark in any letter case, then the longest leading
// number. Version 2.0 itself is refused, 2.1 passes.
bool TWezFileReader::versionAccepted(const QString& block0Text)
{
    if (block0Text.left(kReaderMarkLength).toUpper() != QLatin1String(kReaderMark))
        return false;
    // The number as far as the characters after the mark form one.
    const QString rest = block0Text.mid(kReaderMarkLength);
    int end = 0;
    while (end < rest.size() && rest[end].isDigit())
        ++end;
    if (end == 0)
        return false;
    // A point counts only with a digit behind it, so "4.11" gives 4.11 and "4.x" gives 4.
    if (end < rest.size() && rest[end] == QLatin1Char('.') && end + 1 < rest.size() && rest[end + 1].isDigit()) {
        ++end;
        while (end < rest.size() && rest[end].isDigit())
            ++end;
    }
    bool ok = false;
    const double version = rest.left(end).toDouble(&ok);
    return ok && version > kLowestRefusedVersion;
}

// Creates the record on first use, so it doesn't matter which block needing it comes first.
TRecord& TWezFileReader::firstRecord()
{
    if (t_RecList.empty())
        t_RecList.emplace_back();
    return t_RecList.front();
}

TWezFileReader::Outcome TWezFileReader::Run()
{
    if (!QFileInfo::exists(sFilePath))
        return Outcome::Missing;
    TDataFile f = TDataFile::CreateLoad(sFilePath);
    // The CRC is worked out in steps until the call returns true. This comes before the first
    // block is decoded, so a damaged file changes nothing in the model.
    while (!f.CalcCrc16()) {
    }
    if (!f.CheckCrc16())
        return Outcome::BadCrc;
    iSelect = 1;
    // Leaves the two CRC bytes at the end alone: in a file of 100 bytes the last block ends at 98,
    // which is not below 97.
    while (f.position() < f.size() - 3) {
        f.ReadBlock();
        if (!readBlock(f))
            return Outcome::Refused;
        // Types beyond the known ones set no bit; a shift by 32 or more would be undefined.
        if (f.wsType() <= kHighestKnownBlock)
            m_blocksRead |= 1u << f.wsType();
    }
    return Outcome::Read;
}

bool TWezFileReader::readBlock(TDataFile& f)
{
    TEjuDevice& d = t_DD;
    switch (f.wsType()) {
    case eju::kBlockVersion: return versionAccepted(f.ReadString());
    case eju::kBlockDevice: {
        // One byte per field, highest first: 0x02031407 is class 2, group 3, year 20, week 7.
        const std::uint32_t id = f.ReadLongWord();
        d.nClass = static_cast<std::uint8_t>(id >> 24);
        d.nGroup = static_cast<std::uint8_t>(id >> 16);
        d.nYear = static_cast<std::uint8_t>(id >> 8);
        d.nWeek = static_cast<std::uint8_t>(id);
        d.babVersion0310 = eju::firmware_from_0310(d.nYear, d.nWeek);
        d.SN = f.ReadLongint();
        d.bConfigWaterLevel = f.ReadByte() != 0;
        d.Identity = f.ReadString().left(kIdentityMax);
        d.Comment = f.ReadMemStream(f.ReadWord());
        break;
    }
    case eju::kBlockSamples: {
        TRecord& r = firstRecord();
        const std::int32_t count = f.ReadLongint();
        r.ActChannel.fill(false);
        for (std::int32_t i = 0; i < count; ++i) {
            const TRecData s = f.ReadData();
            // A sample of channel 16 or above is kept but has no entry to flag.
            if (s.Channel < r.ActChannel.size())
                r.ActChannel[s.Channel] = true;
            r.data.push_back(s);
        }
        break;
    }
    case eju::kBlockUnits: {
        f.ReadWord(); // the channel mask repeats what block 4 says
        const std::uint16_t count = f.ReadWord();
        t_UnitList.ClearUnits();
        for (int i = 0; i < count; ++i)
            t_UnitList.AddUnit(f.ReadUnit());
        break;
    }
    case eju::kBlockRanges: {
        for (int i = 0; i < kUserValues; ++i)
            d.UserValArr[static_cast<std::size_t>(i)] = f.ReadLongWord();
        d.AvailableChannels = f.ReadWord();
        // A range is stored only for a channel whose bit is set, in this order. A mask of 0x000A
        // (bits 1 and 3) means four floats: P1Min, P1Max, TMin, TMax. Ranges without their bit
        // keep the value they had.
        float* ranges[][2] = {{&d.P1Min, &d.P1Max},
                              {&d.P2Min, &d.P2Max},
                              {&d.TMin, &d.TMax},
                              {&d.TOB1Min, &d.TOB1Max},
                              {&d.TOB2Min, &d.TOB2Max}};
        for (int i = 0; i < 5; ++i)
            if (d.AvailableChannels & (1u << kRangeBits[i])) {
                *ranges[i][0] = f.ReadSingle();
                *ranges[i][1] = f.ReadSingle();
            }
        break;
    }
    case eju::kBlockSettings: {
        TRecord& r = firstRecord();
        r.StartTime = f.ReadLongWord();
        r.StopTime = f.ReadLongWord();
        const std::uint32_t modes = f.ReadLongWord();
        d.RecordedChannels = static_cast<std::uint16_t>(modes >> 16);
        d.RecordModus = static_cast<std::uint16_t>(modes);
        d.RecVal1 = f.ReadSingle();
        d.RecVal2 = f.ReadSingle();
        // From this firmware on the two counters take six bytes, before it four, so a wrong flag
        // would shift the fields behind them.
        if (d.babVersion0310) {
            d.RecFixCounter = f.ReadLongWord();
            d.RecModCounter = f.ReadWord();
        } else {
            // 0x003C0005 gives a fixed counter of 60 and a mode counter of 5.
            const std::uint32_t packed = f.ReadLongWord();
            d.RecFixCounter = packed >> 16;
            d.RecModCounter = static_cast<std::uint16_t>(packed);
        }
        const std::uint16_t save = f.ReadWord();
        d.RecModChannel = static_cast<std::uint8_t>(save >> 8);
        d.RecSaveCounter = static_cast<std::uint8_t>(save);
        d.RecFastModCounter = f.ReadWord();
        d.bRecEndless = f.ReadByte() != 0;
        break;
    }
    case eju::kBlockWLConverted: firstRecord().WLConverted = f.ReadByte() != 0; break;
    case eju::kBlockAirCompensated: firstRecord().AirCompensated = f.ReadByte() != 0; break;
    case eju::kBlockBattery:
        d.BatCap = f.ReadByte();
        d.bBatLevel = true; // the ten LongWords after it carry nothing
        break;
    default: break; // a later format's block
    }
    return true;
}
