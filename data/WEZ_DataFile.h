#pragma once
// The EJU container: typed blocks (Word type, payload length as a high and a
// low Word, payload), all numbers little-endian, closed by a CRC-16/MODBUS
// over every byte before it, stored low byte first. A file is read into
// memory whole; a written file replaces the old one only when it is complete.

#include "WEZ_Device.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>


namespace eju {
enum BlockType : std::uint16_t {
    kBlockVersion = 0,
    kBlockDevice = 1,
    kBlockSamples = 2,
    kBlockUnits = 3,
    kBlockRanges = 4,
    kBlockSettings = 5,
    kBlockWLConverted = 6,
    kBlockAirCompensated = 7,
    kBlockBattery = 8,
};
constexpr int kBlockHeaderSize = 6;
constexpr int kCrcSize = 2;
// Over 20 million samples: far beyond what a logger's memory holds.
constexpr qint64 kMaxFileBytes = qint64(512) << 20;
constexpr int kUnitRecordSize = 60;
constexpr int kSampleRecordSize = 24;
constexpr int kCrcChunk = 1024;
constexpr std::uint16_t kCrcStart = 0xFFFF;
inline constexpr char kBadLength[] = "File format error: bad length !";
inline constexpr char kStreamReadError[] = "Stream read error";

// Firmware from year 3 week 10 on keeps the fixed counter of the recording
// settings in 32 bits; the file's device block carries year and week, so
// writer and reader decide the layout by the same bytes.
constexpr bool firmware_from_0310(std::uint8_t year, std::uint8_t week)
{
    return (year == 3 && week > 9) || year > 3;
}

// CRC-16/MODBUS (reflected 0xA001) continued from `crc`.
std::uint16_t crc16(const char* data, std::int64_t size, std::uint16_t crc = kCrcStart);
} // namespace eju

// A container that cannot be opened, read or written; the text says why.
class EDataFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TDataFile {
public:
    // Throws EDataFileError: the file cannot be read, or is 2 bytes or shorter.
    static TDataFile CreateLoad(const QString& sFileName);
    // Throws EDataFileError when the file cannot be created.
    static TDataFile CreateSave(const QString& sFileName);
    TDataFile(TDataFile&&) noexcept;
    TDataFile& operator=(TDataFile&&) noexcept;
    // A written file that was never committed leaves the old file as it was.
    ~TDataFile();

    std::int64_t position() const { return m_pos; }
    std::int64_t size() const { return m_file.size(); }
    std::uint16_t wsType() const { return FwsType; }
    std::int64_t iBufferSize() const { return oBuffer.size(); }
    std::uint16_t crc() const { return FwsCrc; }

    // Adds the next chunk (at most 1024 bytes, never the closing CRC) to the
    // running CRC; true when the CRC word comes next.
    bool CalcCrc16();
    // Compares the stored CRC at the position with the running one and rewinds.
    bool CheckCrc16();
    // Loads the next block's payload; a block running into the closing CRC
    // or past the end of the file throws.
    void ReadBlock();

    std::uint8_t ReadByte();
    std::uint16_t ReadWord();
    std::int16_t ReadSmallint();
    std::uint32_t ReadLongWord();
    std::int32_t ReadLongint();
    float ReadSingle();
    double ReadDouble();
    // Word count and that many 8-bit characters; a count of 0 reads as " ".
    QString ReadString();
    TUnits ReadUnit();
    TRecData ReadData();
    QByteArray ReadMemStream(std::int64_t wLength);
    void Skip(std::int64_t n);

    void NewBlock(std::uint16_t wsType);
    void WriteByte(std::uint8_t v);
    void WriteWord(std::uint16_t v);
    void WriteSmallint(std::int16_t v);
    void WriteLongWord(std::uint32_t v);
    void WriteLongint(std::int32_t v);
    void WriteSingle(float v);
    void WriteDouble(double v);
    // Texts longer than a Word can count are cut.
    void WriteString(const QString& s);
    void WriteUnit(const TUnits& u);
    void WriteData(const TRecData& d);
    void WriteMemStream(const QByteArray& stData, std::int64_t wLength);
    void WriteBlock();
    void WriteCrc16();
    // Puts the written file in place of the old one.
    void Commit();

private:
    TDataFile() = default;
    void take(void* dst, std::int64_t n);
    template <typename T> T readLe();
    template <typename T> void writeLe(T v);
    void writeFile(const QByteArray& bytes);
    void writeFixedText(const QString& text, int maxLength);
    QString readFixedText(int maxLength);

    QString m_name;
    QByteArray m_file; // the whole file when reading
    std::int64_t m_pos = 0;
    bool m_writing = false;
    QByteArray m_out; // the whole file, written at Commit
    QByteArray oBuffer;
    std::int64_t m_bufPos = 0;
    std::uint16_t FwsType = 0;
    std::uint16_t FwsCrc = eju::kCrcStart;
};
