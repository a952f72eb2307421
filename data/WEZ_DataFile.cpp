/*
 * Reads and writes a container of typed blocks that is held in memory as a whole. When reading,
 * CreateLoad fills m_file, CalcCrc16 is repeated until it returns true, CheckCrc16 compares and
 * rewinds, and then ReadBlock copies one payload at a time into oBuffer for the typed reads. When
 * writing, NewBlock and the typed writes fill oBuffer, WriteBlock moves it to m_out, and
 * WriteCrc16 followed by Commit finishes the file. Both directions share oBuffer, FwsType and the
 * running CRC.
 */
#include "WEZ_DataFile.h"

#include "core/codepage1252.h"
#include "platform/user_file.h"
#include "platform/atomic_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace eju {
namespace {
// The reflected polynomial 0xA001 a byte at a time: files of several megabytes are checked whole.
constexpr std::array<std::uint16_t, 256> kCrcTable = [] {
    // Each entry is the CRC of its index after eight single-bit steps. Index 1 goes through
    // 0xA001, 0xF001 and so on to 0xC0C1.
    std::array<std::uint16_t, 256> t{};
    for (unsigned b = 0; b < t.size(); ++b) {
        auto crc = static_cast<std::uint16_t>(b);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
        t[b] = crc;
    }
    return t;
}();
} // namespace

// Passing an earlier result as `crc` continues it, so a file checked in chunks gives the same
// value as one checked in a single call.
std::uint16_t crc16(const char* data, std::int64_t size, std::uint16_t crc)
{
    for (std::int64_t i = 0; i < size; ++i)
        crc = static_cast<std::uint16_t>((crc >> 8) ^ kCrcTable[(crc ^ static_cast<std::uint8_t>(data[i])) & 0xFF]);
    return crc;
}
} // namespace eju

namespace {
constexpr std::uint32_t kWordRange = 0x10000;
constexpr int kUnitPadding = 3;
// With these paddings a sample takes 8 + 1 + 3 + 4 + 4 + 4 = 24 bytes, which is kSampleRecordSize.
constexpr int kSamplePaddingAfterChannel = 3;
constexpr int kSamplePaddingAtEnd = 4;

// The unsigned integer as wide as T, to move T's bytes in file order.
template <std::size_t N> struct UIntOf;
template <> struct UIntOf<1> {
    using type = std::uint8_t;
};
template <> struct UIntOf<2> {
    using type = std::uint16_t;
};
template <> struct UIntOf<4> {
    using type = std::uint32_t;
};
template <> struct UIntOf<8> {
    using type = std::uint64_t;
};
// Only widths of 1, 2, 4 and 8 bytes are specialised; a type of another width does not compile.
template <typename T> using UInt = typename UIntOf<sizeof(T)>::type;
} // namespace

TDataFile::TDataFile(TDataFile&&) noexcept = default;
TDataFile& TDataFile::operator=(TDataFile&&) noexcept = default;

TDataFile::~TDataFile() = default;

TDataFile TDataFile::CreateLoad(const QString& sFileName)
{
    QString why;
    std::optional<QByteArray> bytes = platform::readPlainFile(sFileName, eju::kMaxFileBytes, &why);
    if (!bytes)
        throw EDataFileError("cannot open " + sFileName.toStdString() + ": " + why.toStdString());
    TDataFile d;
    d.m_name = sFileName;
    d.m_file = std::move(*bytes);
    // Two bytes would be the CRC alone, so the shortest accepted file has three. The CRC itself is
    // not compared here; that takes CalcCrc16 and CheckCrc16.
    if (d.m_file.size() <= eju::kCrcSize)
        throw EDataFileError(eju::kBadLength);
    return d;
}

TDataFile TDataFile::CreateSave(const QString& sFileName)
{
    TDataFile d;
    d.m_name = sFileName;
    // The content goes in as a whole at Commit; a missing folder is told at once.
    if (!QFileInfo(QFileInfo(sFileName).absolutePath()).isDir())
        throw EDataFileError("cannot create " + sFileName.toStdString() + ": No such file or directory");
    // writeFile and Commit refuse to work without this flag, so a loaded object cannot write.
    d.m_writing = true;
    return d;
}

bool TDataFile::CalcCrc16()
{
    const std::int64_t end = size() - eju::kCrcSize;
    // A file of 3000 bytes has 2998 before its CRC: three calls take 1024, 1024 and 950 bytes, and
    // the third returns true. The lower limit of 0 keeps a position beyond the end from giving a
    // negative count.
    const std::int64_t n = std::clamp<std::int64_t>(end - m_pos, 0, eju::kCrcChunk);
    FwsCrc = eju::crc16(m_file.constData() + m_pos, n, FwsCrc);
    m_pos += n;
    return m_pos == end;
}

bool TDataFile::CheckCrc16()
{
    bool equal = false;
    if (m_pos + eju::kCrcSize <= size()) {
        const auto lo = static_cast<std::uint8_t>(m_file.at(static_cast<qsizetype>(m_pos)));
        const auto hi = static_cast<std::uint8_t>(m_file.at(static_cast<qsizetype>(m_pos + 1)));
        equal = static_cast<std::uint16_t>(lo | (hi << 8)) == FwsCrc;
    }
    // Rewinds whether or not the CRC matched, so that ReadBlock starts at the first block. The
    // running CRC is not reset.
    m_pos = 0;
    return equal;
}

void TDataFile::ReadBlock()
{
    // Emptied before any check, so after a failure the typed reads throw instead of returning data
    // of the previous block.
    oBuffer.clear();
    m_bufPos = 0;
    const std::int64_t payloadEnd = size() - eju::kCrcSize;
    // This also throws when no block is left; a caller finds the end by comparing position() with
    // size() less the CRC.
    if (m_pos + eju::kBlockHeaderSize > payloadEnd)
        throw EDataFileError(eju::kStreamReadError);
    auto word = [this](std::int64_t at) {
        return static_cast<std::uint16_t>(static_cast<std::uint8_t>(m_file.at(static_cast<qsizetype>(at))) |
                                          (static_cast<std::uint8_t>(m_file.at(static_cast<qsizetype>(at + 1))) << 8));
    };
    FwsType = word(m_pos);
    // Words 1 and 16 give 65552. The 64-bit arithmetic holds the largest length two Words can
    // express.
    const std::int64_t length = std::int64_t(word(m_pos + 2)) * kWordRange + word(m_pos + 4);
    m_pos += eju::kBlockHeaderSize;
    if (length > payloadEnd - m_pos)
        throw EDataFileError(eju::kStreamReadError);
    oBuffer = m_file.mid(m_pos, length);
    // The position moves past the whole payload at once, so bytes the caller leaves unread do not
    // disturb the next block.
    m_pos += length;
}

void TDataFile::take(void* dst, std::int64_t n)
{
    // Checked before copying, so a failed read leaves the read position where it was.
    if (n < 0 || n > oBuffer.size() - m_bufPos)
        throw EDataFileError(eju::kStreamReadError);
    std::memcpy(dst, oBuffer.constData() + m_bufPos, static_cast<std::size_t>(n));
    m_bufPos += n;
}

template <typename T> T TDataFile::readLe()
{
    unsigned char b[sizeof(T)];
    take(b, sizeof(T));
    UInt<T> u = 0;
    // Starts with the last byte, the most significant one: bytes 34 12 (hex) give 0x1234 whatever
    // the byte order of the machine. The bits are then reinterpreted, which serves signed and
    // floating-point types too.
    for (std::size_t i = sizeof(T); i-- > 0;)
        u = static_cast<UInt<T>>((u << 8) | b[i]);
    return std::bit_cast<T>(u);
}

std::uint8_t TDataFile::ReadByte()
{
    return readLe<std::uint8_t>();
}
std::uint16_t TDataFile::ReadWord()
{
    return readLe<std::uint16_t>();
}
std::int16_t TDataFile::ReadSmallint()
{
    return readLe<std::int16_t>();
}
std::uint32_t TDataFile::ReadLongWord()
{
    return readLe<std::uint32_t>();
}
std::int32_t TDataFile::ReadLongint()
{
    return readLe<std::int32_t>();
}
float TDataFile::ReadSingle()
{
    return readLe<float>();
}
double TDataFile::ReadDouble()
{
    return readLe<double>();
}

QString TDataFile::ReadString()
{
    const std::uint16_t n = ReadWord();
    // WriteString stores an empty text with count 0, so it comes back as a single space.
    if (n == 0)
        return QStringLiteral(" ");
    return Cp1252::decode(ReadMemStream(n));
}

QByteArray TDataFile::ReadMemStream(std::int64_t wLength)
{
    // A negative length makes an empty array here, and take then throws.
    QByteArray out(static_cast<qsizetype>(std::max<std::int64_t>(wLength, 0)), '\0');
    take(out.data(), wLength);
    return out;
}

void TDataFile::Skip(std::int64_t n)
{
    ReadMemStream(n);
}

QString TDataFile::readFixedText(int maxLength)
{
    const std::uint8_t len = ReadByte();
    // The full field is consumed however short the text is, which keeps the following fields
    // aligned. With maxLength 10 and a length byte of 3, 11 bytes are read and 3 are decoded; a
    // length byte above maxLength is cut to it.
    const QByteArray bytes = ReadMemStream(maxLength);
    return Cp1252::decode(bytes.left(std::min<int>(len, maxLength)));
}

TUnits TDataFile::ReadUnit()
{
    TUnits u;
    u.Channel = ReadByte();
    u.Text = readFixedText(TUnits::kTextMax);
    u.Multiplier = ReadSingle();
    u.Offset = ReadSingle();
    u.Description = readFixedText(TUnits::kDescriptionMax);
    Skip(kUnitPadding);
    return u;
}

TRecData TDataFile::ReadData()
{
    TRecData d;
    // m_pos already stands behind the payload. For a payload of 48 bytes that starts at 6, the
    // second sample lies at 54 - 48 + 24 = 30.
    const std::int64_t at = m_pos - oBuffer.size() + m_bufPos;
    d.Time = ReadDouble();
    // Every date text and export splits the time into day and milliseconds.
    if (!std::isfinite(d.Time))
        throw EDataFileError(QStringLiteral("sample at byte offset %1 has a time that is no finite number")
                                 .arg(at)
                                 .toStdString());
    d.Channel = ReadByte();
    Skip(kSamplePaddingAfterChannel);
    d.Value = ReadSingle();
    d.lwValue = ReadLongWord();
    Skip(kSamplePaddingAtEnd);
    return d;
}

void TDataFile::NewBlock(std::uint16_t wsType)
{
    // Drops whatever was written since the last WriteBlock.
    oBuffer.clear();
    m_bufPos = 0;
    FwsType = wsType;
}

template <typename T> void TDataFile::writeLe(T v)
{
    auto u = std::bit_cast<UInt<T>>(v);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        oBuffer.append(static_cast<char>(u & 0xFF));
        u = static_cast<UInt<T>>(u >> 8);
    }
}

void TDataFile::WriteByte(std::uint8_t v)
{
    oBuffer.append(static_cast<char>(v));
}
void TDataFile::WriteWord(std::uint16_t v)
{
    writeLe(v);
}
void TDataFile::WriteSmallint(std::int16_t v)
{
    writeLe(v);
}
void TDataFile::WriteLongWord(std::uint32_t v)
{
    writeLe(v);
}
void TDataFile::WriteLongint(std::int32_t v)
{
    writeLe(v);
}
void TDataFile::WriteSingle(float v)
{
    writeLe(v);
}
void TDataFile::WriteDouble(double v)
{
    writeLe(v);
}

void TDataFile::WriteString(const QString& s)
{
    // Cut after encoding, because the count in front is in bytes.
    const QByteArray bytes = Cp1252::encode(s).left(std::numeric_limits<std::uint16_t>::max());
    WriteWord(static_cast<std::uint16_t>(bytes.size()));
    oBuffer.append(bytes);
}

void TDataFile::writeFixedText(const QString& text, int maxLength)
{
    // The field always takes maxLength + 1 bytes, as readFixedText expects. The length byte
    // requires a maxLength of at most 255.
    const QByteArray bytes = Cp1252::encode(text).left(maxLength);
    WriteByte(static_cast<std::uint8_t>(bytes.size()));
    oBuffer.append(bytes);
    oBuffer.append(QByteArray(maxLength - bytes.size(), '\0'));
}

void TDataFile::WriteUnit(const TUnits& u)
{
    // The order and the padding must stay the mirror of ReadUnit.
    WriteByte(u.Channel);
    writeFixedText(u.Text, TUnits::kTextMax);
    WriteSingle(u.Multiplier);
    WriteSingle(u.Offset);
    writeFixedText(u.Description, TUnits::kDescriptionMax);
    oBuffer.append(QByteArray(kUnitPadding, '\0'));
}

void TDataFile::WriteData(const TRecData& d)
{
    WriteDouble(d.Time);
    WriteByte(d.Channel);
    oBuffer.append(QByteArray(kSamplePaddingAfterChannel, '\0'));
    WriteSingle(d.Value);
    WriteLongWord(d.lwValue);
    oBuffer.append(QByteArray(kSamplePaddingAtEnd, '\0'));
}

void TDataFile::WriteMemStream(const QByteArray& stData, std::int64_t wLength)
{
    // Data shorter than wLength is appended as it is, without padding.
    oBuffer.append(stData.left(static_cast<qsizetype>(std::max<std::int64_t>(wLength, 0))));
}

void TDataFile::writeFile(const QByteArray& bytes)
{
    if (!m_writing)
        throw EDataFileError("cannot write " + m_name.toStdString());
    // Blocks and the closing CRC reach m_out through here, so the running CRC covers the same
    // bytes in the same order as the file.
    m_out.append(bytes);
    FwsCrc = eju::crc16(bytes.constData(), bytes.size(), FwsCrc);
}

void TDataFile::WriteBlock()
{
    const auto length = static_cast<std::uint32_t>(oBuffer.size());
    QByteArray header;
    // A payload of 70000 bytes gives the length words 1 and 4464, high word first, although each
    // word has its low byte first.
    for (std::uint16_t w :
         {FwsType, static_cast<std::uint16_t>(length / kWordRange), static_cast<std::uint16_t>(length % kWordRange)}) {
        header.append(static_cast<char>(w & 0xFF));
        header.append(static_cast<char>(w >> 8));
    }
    writeFile(header);
    writeFile(oBuffer);
    // The type stays set, so a following block of another type needs NewBlock.
    oBuffer.clear();
}

void TDataFile::WriteCrc16()
{
    // Taken before writeFile, which runs these two bytes through FwsCrc as well. Nothing may be
    // written after them, since a reader expects the CRC in the last two bytes.
    const std::uint16_t crc = FwsCrc;
    QByteArray bytes;
    bytes.append(static_cast<char>(crc & 0xFF));
    bytes.append(static_cast<char>(crc >> 8));
    writeFile(bytes);
}

void TDataFile::Commit()
{
    QString error;
    if (!m_writing || !platform::writeFileAtomic(m_name, m_out, &error))
        throw EDataFileError("cannot write " + m_name.toStdString() + ": " + error.toStdString());
    // Reached only on success: a second Commit throws, while after a failure the content and the
    // flag remain and Commit can be called again.
    m_writing = false;
    m_out.clear();
}
