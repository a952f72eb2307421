#pragma once
// Byte layout of the native measurement file and the device configuration
// file: FF FE, header lines as UTF-16LE text each ended by CR LF, then (native
// file only) the start mark U+00FF x4 and 18-byte samples to the end of file.
// A file is read into memory whole and parsed there, and written from memory
// in one piece that replaces the old file atomically.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

class QFile;

namespace wz5 {
constexpr int kSampleSize = 18;
constexpr char16_t kStartMarkChar = 0x00FF;
constexpr int kStartMarkRun = 4;
constexpr std::int64_t kHeaderOffset = 2;
// How a header text holding U+00FF is written, so it never forms a start mark.
inline constexpr char kStartMarkCharRef[] = "&#255;";
// A header, or a whole configuration file, holds far less: a file that holds no start
// mark in as many bytes is read no further.
inline constexpr std::int64_t kMaxHeaderBytes = std::int64_t(16) << 20;
// A UTF-16 unit that may stand in an XML 1.0 text on its own (a surrogate only in a pair).
bool is_xml_char(QChar c);
} // namespace wz5

// A file that cannot be opened, written or parsed; the text says which and where.
class EWZ5Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One stored sample: the channel key of the header's channel list, the time
// (days since 1899-12-30) and the value.
struct T_Meas {
    std::uint16_t ch = 0;
    double tim = 0;
    double val = 0;
};

// What the sample reader left out of a file: samples that are no reading.
struct T_Sample_Damage {
    std::int64_t bytes = 0;       // the bytes of those samples (and a cut-off one behind them)
    bool before_readings = false; // some stand before a reading, not only at the end
    bool any() const { return bytes > 0; }
};

namespace wz5 {
// Zero bytes written in place of samples (a power cut, an interrupted copy) put a
// sample at 30.12.1899 00:00, or cut its value to a number far below any a logger
// measures: such a sample is no reading. Every reader of samples asks this.
bool is_reading(const T_Meas& m);
} // namespace wz5

class T_YWEZFile {
public:
    // Opens an existing file for reading.
    static T_YWEZFile CreateLoad(const QString& fileName);
    // Prepares to replace (or create) the file; nothing changes on disk until ok_now.
    static T_YWEZFile CreateSave(const QString& fileName);
    T_YWEZFile(T_YWEZFile&&) noexcept;
    T_YWEZFile& operator=(T_YWEZFile&&) noexcept;
    ~T_YWEZFile();

    // Copies the whole file into the buffer and rewinds it; a file of more than
    // maxBytes is refused.
    void ready_now(std::int64_t maxBytes = -1);
    // Copies the file into the buffer up to its start mark (the whole file when it
    // has none, up to kMaxHeaderBytes) and rewinds it: enough for Read_XML_header.
    void ready_header();
    // Puts the whole buffer in place of the file.
    void ok_now();

    std::int64_t start() const { return m_start; }
    std::int64_t position() const { return m_pos; }
    void seek(std::int64_t pos);
    std::int64_t size() const { return m_buf.size(); }
    const QByteArray& buffer() const { return m_buf; }

    void Write_XML_header(const QStringList& lines);
    void Write_XML_config(const QStringList& lines);
    // Header lines up to the start mark; sets start() behind the mark.
    void Read_XML_header(QStringList& lines);
    // Every line of a configuration file in any standard encoding; a last line
    // without a line end counts.
    void Read_XML_config(QStringList& lines);
    void write_start_mark();
    // From the current position to the end of four U+00FF in a row.
    std::int64_t find_start_mark();
    // Without CR and LF, U+00FF as a character reference, a character XML does not allow
    // (a control, a lone surrogate) as U+FFFD, then CR LF.
    void Write_Line(const QString& line);
    void write_measure(std::uint16_t ch, double tim, double valu);
    // nullptr when fewer than 18 bytes follow the position.
    std::unique_ptr<T_Meas> read_measure(std::int64_t position);
    void Write_Measurements(const std::vector<T_Meas>& list);
    // Every whole sample from start() that is a reading; trailing bytes are ignored.
    // Samples beyond the buffer are read from the file block by block, so a file
    // padded with zeros takes no more memory than its readings.
    void Read_Measurements(std::vector<T_Meas>& list);
    // What the last Read_Measurements left out.
    const T_Sample_Damage& damage() const { return m_damage; }

    std::uint8_t Read_Byte();
    void Write_Byte(std::uint8_t b);
    char16_t Read_Char();
    void Write_Char(char16_t c);
    char16_t Read_CharUtf16Le();
    void Write_CharUtf16Le(char16_t c);
    bool Read_Bool();
    void Write_Bool(bool b);
    std::uint16_t Read_Word();
    void Write_Word(std::uint16_t w);
    std::int16_t Read_Smallint();
    void Write_Smallint(std::int16_t v);
    std::int32_t Read_Integer();
    void Write_Integer(std::int32_t v);
    std::uint32_t Read_LongWord();
    void Write_LongWord(std::uint32_t v);
    float Read_Single();
    void Write_Single(float v);
    double Read_Real();
    void Write_Real(double v);
    // A signed count, then that many UTF-16LE units; a count of 0 reads as " ".
    QString Read_String();
    void Write_String(const QString& s);
    // An unsigned count, then each item as a string, through the 8-bit code page.
    QStringList Read_StringList();
    void Write_StringList(const QStringList& list);
    QByteArray Read_MemStream(std::int64_t length);
    void Write_MemStream(const QByteArray& data, std::int64_t length);

private:
    T_YWEZFile() = default;
    void take(void* dst, std::int64_t n);
    void put(const void* src, std::int64_t n);
    template <typename T> T readLe();
    template <typename T> void writeLe(T v);

    QString m_name;
    std::unique_ptr<QFile> m_in;
    bool m_writing = false; // the whole file is written at ok_now
    QByteArray m_buf;
    std::int64_t m_pos = 0;
    std::int64_t m_start = 0;
    T_Sample_Damage m_damage;
};
