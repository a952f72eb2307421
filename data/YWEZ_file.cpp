/*
 * Reads and writes a measurement file through a memory buffer, m_buf, and a position, m_pos, which
 * the typed read and write calls move along. To load, CreateLoad() opens the file, ready_now() or
 * ready_header() fills the buffer, Read_XML_header() finds where the samples start and
 * Read_Measurements() decodes them from there. To save, CreateSave() is followed by writes into
 * the buffer, and nothing reaches the disk before ok_now(). Numbers are little-endian and header
 * text is UTF-16LE. Failures are thrown as EWZ5Error.
 */
#include "YWEZ_file.h"

#include "core/codepage1252.h"
#include "xml_kind.h"

#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>

#include "platform/atomic_file.h"
#include "platform/user_file.h"
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include <unistd.h>

namespace {
constexpr char16_t kCR = 0x000D;
constexpr char16_t kLF = 0x000A;
} // namespace

// Judges a single UTF-16 unit. A surrogate is refused because half a pair is no character, so
// callers that want to keep pairs must test for them first.
bool wz5::is_xml_char(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20)
        return u == 0x09 || u == kLF || u == kCR;
    return !c.isSurrogate() && u != 0xFFFE && u != 0xFFFF;
}

T_YWEZFile::T_YWEZFile(T_YWEZFile&&) noexcept = default;
T_YWEZFile& T_YWEZFile::operator=(T_YWEZFile&&) noexcept = default;
T_YWEZFile::~T_YWEZFile() = default;

// Opens the file but reads nothing: the buffer stays empty until ready_now() or ready_header() is
// called.
T_YWEZFile T_YWEZFile::CreateLoad(const QString& fileName)
{
    T_YWEZFile f;
    f.m_name = fileName;
    f.m_in = std::make_unique<QFile>(fileName);
    QString why;
    const int fd = platform::openPlainFile(fileName, &why);
    if (fd < 0)
        throw EWZ5Error(QStringLiteral("Cannot open file \"%1\": %2").arg(fileName, why).toStdString());
    // Once opened, the QFile owns the descriptor and closes it; after a failed open it is still
    // ours to close.
    if (!f.m_in->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw EWZ5Error(
            QStringLiteral("Cannot open file \"%1\": %2").arg(fileName, f.m_in->errorString()).toStdString());
    }
    return f;
}

// Checks only that the folder exists, so that a wrong path fails before the content is built. The
// file itself is first touched in ok_now().
T_YWEZFile T_YWEZFile::CreateSave(const QString& fileName)
{
    T_YWEZFile f;
    f.m_name = fileName;
    if (!QFileInfo(QFileInfo(fileName).absolutePath()).isDir())
        throw EWZ5Error(
            QStringLiteral("Cannot create file \"%1\": No such file or directory").arg(fileName).toStdString());
    f.m_writing = true;
    return f;
}

// Loads the whole file. A negative maxBytes means no limit, and a file of exactly maxBytes is
// accepted.
void T_YWEZFile::ready_now(std::int64_t maxBytes)
{
    if (!m_in)
        throw EWZ5Error("ready_now on a file opened for writing");
    if (maxBytes >= 0 && m_in->size() > maxBytes)
        throw EWZ5Error(
            QStringLiteral("Cannot read file \"%1\": larger than %2 bytes").arg(m_name).arg(maxBytes).toStdString());
    m_in->seek(0);
    m_buf = m_in->readAll();
    // readAll() returns what it got even after a failure, so the error state has to be asked for.
    if (m_in->error() != QFileDevice::NoError)
        throw EWZ5Error(QStringLiteral("Cannot read file \"%1\": %2").arg(m_name, m_in->errorString()).toStdString());
    m_pos = 0;
}

// Loads only as much as the header needs, in blocks, until the buffer holds the start mark, the
// file ends or the header limit is reached. A missing mark is not reported here; Read_XML_header()
// throws for it. The last block usually brings some samples along, which Read_Measurements() uses.
void T_YWEZFile::ready_header()
{
    if (!m_in)
        throw EWZ5Error("ready_header on a file opened for writing");
    // The start mark as Read_XML_header finds it: four U+00FF, UTF-16LE, at an even offset.
    static const QByteArray mark = [] {
        QByteArray m;
        for (int i = 0; i < wz5::kStartMarkRun; ++i)
            m.append(static_cast<char>(wz5::kStartMarkChar & 0xFF)).append(static_cast<char>(wz5::kStartMarkChar >> 8));
        return m;
    }();
    constexpr qint64 kBlock = 16384;
    m_in->seek(0);
    m_buf.clear();
    const auto holds_mark = [this](qsizetype from) {
        // A match at an odd offset is made of halves of neighbouring characters, so the search
        // goes on one byte further.
        for (qsizetype at = m_buf.indexOf(mark, from); at >= 0; at = m_buf.indexOf(mark, at + 1))
            if (at >= wz5::kHeaderOffset && at % 2 == 0)
                return true;
        return false;
    };
    for (;;) {
        const QByteArray block = m_in->read(kBlock);
        if (m_in->error() != QFileDevice::NoError)
            throw EWZ5Error(
                QStringLiteral("Cannot read file \"%1\": %2").arg(m_name, m_in->errorString()).toStdString());
        if (block.isEmpty())
            break;
        // Steps back by the length of the mark, so one split between two blocks is found without
        // searching the whole buffer again.
        const qsizetype from = std::max<qsizetype>(0, m_buf.size() - mark.size());
        m_buf += block;
        if (holds_mark(from) || m_buf.size() >= wz5::kMaxHeaderBytes)
            break;
    }
    m_pos = 0;
}

// Writing ends with the first call, whether it succeeds or throws: m_writing is cleared before the
// write, so a second call is an error.
void T_YWEZFile::ok_now()
{
    if (!m_writing)
        throw EWZ5Error("ok_now on a file opened for reading");
    // The whole content goes in through one checked, synced replacement.
    m_writing = false;
    QString error;
    if (!platform::writeFileAtomic(m_name, m_buf, &error))
        throw EWZ5Error(QStringLiteral("Cannot write file \"%1\": %2").arg(m_name, error).toStdString());
}

// Keeps the position within 0 and the buffer's size. The end itself is allowed: put() appends
// there and take() throws.
void T_YWEZFile::seek(std::int64_t pos)
{
    m_pos = std::clamp<std::int64_t>(pos, 0, m_buf.size());
}

// Copies n bytes or throws without moving the position. Eight bytes at position 96 of a 100-byte
// buffer would need 104, so they are refused.
void T_YWEZFile::take(void* dst, std::int64_t n)
{
    if (m_pos + n > m_buf.size())
        throw EWZ5Error(QStringLiteral("Stream read error at byte offset %1 of \"%2\" (%3 bytes)")
                            .arg(m_pos)
                            .arg(m_name)
                            .arg(m_buf.size())
                            .toStdString());
    std::memcpy(dst, m_buf.constData() + m_pos, static_cast<std::size_t>(n));
    m_pos += n;
}

// Overwrites what is there and grows the buffer only past its end, so going back to change a field
// does not cut off what follows.
void T_YWEZFile::put(const void* src, std::int64_t n)
{
    if (m_pos + n > m_buf.size())
        m_buf.resize(m_pos + n);
    std::memcpy(m_buf.data() + m_pos, src, static_cast<std::size_t>(n));
    m_pos += n;
}

// The typed reads go through here, which keeps the byte order and the bounds check in one place.
template <typename T> T T_YWEZFile::readLe()
{
    T v;
    take(&v, sizeof v);
    return qFromLittleEndian(v);
}

template <typename T> void T_YWEZFile::writeLe(T v)
{
    const T le = qToLittleEndian(v);
    put(&le, sizeof le);
}

std::uint8_t T_YWEZFile::Read_Byte()
{
    return readLe<std::uint8_t>();
}
void T_YWEZFile::Write_Byte(std::uint8_t b)
{
    writeLe(b);
}
// A character stored as one byte, so the result lies between 0 and 255.
char16_t T_YWEZFile::Read_Char()
{
    return Read_Byte();
}
void T_YWEZFile::Write_Char(char16_t c)
{
    // The high byte is dropped: U+20AC is written as 0xAC.
    Write_Byte(static_cast<std::uint8_t>(c & 0xFF));
}
char16_t T_YWEZFile::Read_CharUtf16Le()
{
    return readLe<std::uint16_t>();
}
void T_YWEZFile::Write_CharUtf16Le(char16_t c)
{
    writeLe<std::uint16_t>(c);
}
bool T_YWEZFile::Read_Bool()
{
    return Read_Byte() != 0;
}
void T_YWEZFile::Write_Bool(bool b)
{
    Write_Byte(b ? 1 : 0);
}
std::uint16_t T_YWEZFile::Read_Word()
{
    return readLe<std::uint16_t>();
}
void T_YWEZFile::Write_Word(std::uint16_t w)
{
    writeLe(w);
}
std::int16_t T_YWEZFile::Read_Smallint()
{
    return readLe<std::int16_t>();
}
void T_YWEZFile::Write_Smallint(std::int16_t v)
{
    writeLe(v);
}
std::int32_t T_YWEZFile::Read_Integer()
{
    return readLe<std::int32_t>();
}
void T_YWEZFile::Write_Integer(std::int32_t v)
{
    writeLe(v);
}
std::uint32_t T_YWEZFile::Read_LongWord()
{
    return readLe<std::uint32_t>();
}
void T_YWEZFile::Write_LongWord(std::uint32_t v)
{
    writeLe(v);
}
float T_YWEZFile::Read_Single()
{
    return readLe<float>();
}
void T_YWEZFile::Write_Single(float v)
{
    writeLe(v);
}
double T_YWEZFile::Read_Real()
{
    return readLe<double>();
}
void T_YWEZFile::Write_Real(double v)
{
    writeLe(v);
}

// Reads a count of UTF-16 units, then the units. A count of zero or below gives one space, so an
// empty string that was written comes back as " ".
QString T_YWEZFile::Read_String()
{
    const std::int32_t n = Read_Integer();
    if (n <= 0)
        return QStringLiteral(" ");
    // Checked before the string is allocated, so a damaged count cannot ask for gigabytes. The
    // product is taken in 64 bits, as twice a large count would overflow 32.
    if (m_pos + 2 * static_cast<std::int64_t>(n) > m_buf.size())
        throw EWZ5Error(QStringLiteral("String of %1 characters at byte offset %2 runs past the end of \"%3\"")
                            .arg(n)
                            .arg(m_pos)
                            .arg(m_name)
                            .toStdString());
    QString s(n, Qt::Uninitialized);
    for (std::int32_t i = 0; i < n; ++i)
        s[i] = QChar(Read_CharUtf16Le());
    return s;
}

// The count is in UTF-16 units: a character outside the basic plane counts as two.
void T_YWEZFile::Write_String(const QString& s)
{
    Write_Integer(static_cast<std::int32_t>(s.size()));
    for (QChar c : s)
        Write_CharUtf16Le(c.unicode());
}

// The strings pass through code page 1252 and back, as they do on writing, so a character outside
// that page does not survive. A count that is too high ends in a read error, since each string
// takes at least four bytes.
QStringList T_YWEZFile::Read_StringList()
{
    const std::uint32_t n = Read_LongWord();
    QStringList out;
    for (std::uint32_t i = 0; i < n; ++i)
        out << Cp1252::decode(Cp1252::encode(Read_String()));
    return out;
}

void T_YWEZFile::Write_StringList(const QStringList& list)
{
    Write_LongWord(static_cast<std::uint32_t>(list.size()));
    for (const QString& s : list)
        Write_String(Cp1252::decode(Cp1252::encode(s)));
}

QByteArray T_YWEZFile::Read_MemStream(std::int64_t length)
{
    QByteArray out(length, Qt::Uninitialized);
    take(out.data(), length);
    return out;
}

void T_YWEZFile::Write_MemStream(const QByteArray& data, std::int64_t length)
{
    // A length beyond the data writes just the data, without padding.
    put(data.constData(), std::min<std::int64_t>(length, data.size()));
}

// Writes a line so that Read_XML_header() can split the header again and the XML stays parseable.
void T_YWEZFile::Write_Line(const QString& line)
{
    QString clean;
    clean.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // A line break inside the text would be read back as two lines.
        if (c.unicode() == kCR || c.unicode() == kLF)
            continue;
        // Written as a character reference, because a run of this character in the text would be
        // taken for the start mark.
        if (c.unicode() == wz5::kStartMarkChar)
            clean += QLatin1String(wz5::kStartMarkCharRef);
        else if (c.isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate())
            clean += c, clean += line[++i];
        else if (wz5::is_xml_char(c))
            clean += c;
        else // a header with a character XML does not allow would not parse: the file would be lost
            clean += QChar(QChar::ReplacementCharacter);
    }
    for (QChar c : clean)
        Write_CharUtf16Le(c.unicode());
    Write_CharUtf16Le(kCR);
    Write_CharUtf16Le(kLF);
}

void T_YWEZFile::write_start_mark()
{
    for (int i = 0; i < wz5::kStartMarkRun; ++i)
        Write_CharUtf16Le(wz5::kStartMarkChar);
}

void T_YWEZFile::Write_XML_header(const QStringList& lines)
{
    Write_XML_config(lines);
    write_start_mark();
}

// Writes the text without a start mark; Write_XML_header() adds the mark, behind which the samples
// go.
void T_YWEZFile::Write_XML_config(const QStringList& lines)
{
    // The bytes FF FE are the UTF-16LE byte order mark, which Read_XML_header() skips by starting
    // at kHeaderOffset.
    Write_Byte(0xFF);
    Write_Byte(0xFE);
    for (const QString& l : lines)
        Write_Line(l);
}

namespace {
// A CR ends the line; the LF of the pair before it stands at the line's front.
void endLine(QString& line, QStringList& lines)
{
    // For "A", CR, LF, "B", CR the first CR stores "A"; the LF then opens the next line and is
    // removed when the second CR stores "B".
    const int lf = line.indexOf(QChar(kLF));
    if (lf >= 0)
        line.remove(lf, 1);
    lines << line;
    line.clear();
}
} // namespace

// Splits the header into lines and leaves both m_start and m_pos directly behind the start mark,
// where the samples begin. Text after the last CR is not stored, which drops the final LF in front
// of the mark.
void T_YWEZFile::Read_XML_header(QStringList& lines)
{
    lines.clear();
    m_start = wz5::kHeaderOffset;
    seek(m_start);
    QString line;
    int run = 0;
    // Straight from the buffer: a scan reads the header of every stored file.
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_buf.constData());
    while (m_start + 2 <= m_buf.size()) {
        const auto u = static_cast<char16_t>(bytes[m_start] | (bytes[m_start + 1] << 8));
        m_start += 2;
        // Mark characters never enter a line. A run shorter than the mark is dropped and the count
        // starts again at the next other character.
        if (u == wz5::kStartMarkChar) {
            if (++run == wz5::kStartMarkRun) {
                seek(m_start);
                return;
            }
            continue;
        }
        run = 0;
        if (u == kCR)
            endLine(line, lines);
        else if (u == kLF || wz5::is_xml_char(QChar(u)) || QChar::isSurrogate(u))
            line += QChar(u);
        else // a control an earlier release wrote as it came: the readings behind it stay readable
            line += QChar(QChar::ReplacementCharacter);
    }
    // Reached when the buffer ends before a full run, for instance when ready_header() stopped at
    // its limit.
    throw EWZ5Error(
        QStringLiteral("\"%1\" holds no start mark (searched %2 bytes)").arg(m_name).arg(m_buf.size()).toStdString());
}

// Treats the whole buffer as text, so it needs ready_now() rather than ready_header(), which may
// load only a part.
void T_YWEZFile::Read_XML_config(QStringList& lines)
{
    lines.clear();
    // Written as UTF-16LE; an editor or a script may leave another encoding, line feeds
    // alone and no line end after the last line.
    QString why;
    const std::optional<QString> text = xml_document_text(m_buf, &why);
    if (!text)
        throw EWZ5Error(QStringLiteral("Cannot read file \"%1\": %2").arg(m_name, why).toStdString());
    // No samples follow a configuration, so their start is set to the end.
    m_start = m_buf.size();
    // The pair comes first in the pattern; otherwise CR LF would count as two line ends.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    lines = text->split(lineEnd);
    // Text that ends with a line end splits into one empty entry too many.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
}

// Searches from the current position and returns the bytes passed, mark included. The result is an
// offset in the file only when the search began at 0. Without a mark the read at the end of the
// buffer throws.
std::int64_t T_YWEZFile::find_start_mark()
{
    const std::int64_t from = m_pos;
    int run = 0;
    while (run < wz5::kStartMarkRun) {
        run = Read_CharUtf16Le() == wz5::kStartMarkChar ? run + 1 : 0;
    }
    m_start = m_pos - from;
    return m_start;
}

// One sample is 18 bytes: a Word for the channel, then two doubles for time and value.
// Write_Measurements() and the two readers rely on this layout.
void T_YWEZFile::write_measure(std::uint16_t ch, double tim, double valu)
{
    Write_Word(ch);
    Write_Real(tim);
    Write_Real(valu);
}

// Reads one sample at a buffer offset, or returns null when it does not fit whole. It does not ask
// is_reading(), so damaged samples come back as they are.
std::unique_ptr<T_Meas> T_YWEZFile::read_measure(std::int64_t position)
{
    if (position < 0 || position + wz5::kSampleSize > m_buf.size())
        return nullptr;
    seek(position);
    auto m = std::make_unique<T_Meas>();
    m->ch = Read_Word();
    m->tim = Read_Real();
    m->val = Read_Real();
    return m;
}

// Same bytes as write_measure() for each sample, but the buffer grows once for the whole list
// instead of field by field.
void T_YWEZFile::Write_Measurements(const std::vector<T_Meas>& list)
{
    const std::int64_t base = m_pos;
    const std::int64_t end = base + wz5::kSampleSize * static_cast<std::int64_t>(list.size());
    if (end > m_buf.size())
        m_buf.resize(end);
    char* p = m_buf.data() + base;
    for (const T_Meas& m : list) {
        qToLittleEndian<std::uint16_t>(m.ch, p);
        qToLittleEndian<double>(m.tim, p + 2);
        qToLittleEndian<double>(m.val, p + 10);
        p += wz5::kSampleSize;
    }
    m_pos = end;
}

bool wz5::is_reading(const T_Meas& m)
{
    // A logger stamps its samples with its clock, a 32-bit count of seconds from 01.01.2000:
    // any other time (30.12.1899 from zero bytes, no number at all from erased 0xFF bytes,
    // or the bytes of samples read out of step behind a zero run that cut one short) is no
    // reading; so is a value whose exponent bytes are zero but which is not 0.
    constexpr double kLoggerEpoch = 36526.0;
    // 4294967296 seconds are about 49710.27 days, so times from 36526 up to about 86236.27 pass.
    constexpr double kLoggerClockEnd = kLoggerEpoch + 4294967296.0 / 86400.0;
    constexpr double kLeastValue = 1e-300;
    // 0 passes and 1e-310 does not. The comparison is negated so that a value that is not a number
    // still counts as a reading; only the time must be finite.
    return std::isfinite(m.tim) && m.tim >= kLoggerEpoch && m.tim < kLoggerClockEnd &&
           (m.val == 0 || !(std::abs(m.val) < kLeastValue));
}

// Decodes the samples from m_start on, first those already in the buffer, then the rest straight
// from the file. It works alike after ready_now() and ready_header(). Samples that are no reading
// are left out and their bytes are added up in m_damage.
void T_YWEZFile::Read_Measurements(std::vector<T_Meas>& list)
{
    list.clear();
    m_damage = {};
    seek(m_start);
    std::int64_t at = m_start; // the file offset of the next sample
    bool lastLeftOut = false;
    // Decodes whole samples only and moves at past the left-out ones too, so at stays the offset
    // of the first byte not yet decoded.
    const auto take = [&](const char* p, std::int64_t n) {
        for (; n >= wz5::kSampleSize; p += wz5::kSampleSize, n -= wz5::kSampleSize, at += wz5::kSampleSize) {
            const T_Meas m{qFromLittleEndian<std::uint16_t>(p), qFromLittleEndian<double>(p + 2),
                           qFromLittleEndian<double>(p + 10)};
            lastLeftOut = !wz5::is_reading(m);
            if (lastLeftOut) {
                m_damage.bytes += wz5::kSampleSize;
                continue;
            }
            // Set only when a reading follows left-out bytes, which tells damage in front of
            // readings from damage at the end.
            if (m_damage.any())
                m_damage.before_readings = true;
            list.push_back(m);
        }
    };
    // Rounds down to whole samples: with 16384 bytes loaded and a start at 1000, 15372 of the
    // 15384 bytes are decoded. The other 12 are read again from the file.
    const std::int64_t whole = std::max<std::int64_t>(0, m_buf.size() - at) / wz5::kSampleSize * wz5::kSampleSize;
    // The start can lie behind a very short buffer; the pointer is then held at its end and whole
    // is 0.
    take(m_buf.constData() + std::min<std::int64_t>(at, m_buf.size()), whole);
    std::int64_t end = std::max<std::int64_t>(at, m_buf.size());
    if (m_in) {
        // The rest of the file, block by block: its size does not decide the memory taken.
        constexpr qint64 kBlock = qint64(wz5::kSampleSize) << 16;
        // Goes to the first byte not decoded, which may lie before the end of the buffer, so a
        // sample cut there is read in one piece.
        if (!m_in->seek(at))
            throw EWZ5Error(QStringLiteral("Cannot read file \"%1\": %2").arg(m_name, m_in->errorString()).toStdString());
        // One buffer for every block: the part of a sample cut by a block's end moves to its front.
        std::vector<char> buffer(std::size_t(kBlock + wz5::kSampleSize));
        std::int64_t kept = 0;
        for (;;) {
            const qint64 got = m_in->read(buffer.data() + kept, kBlock);
            if (got < 0 || m_in->error() != QFileDevice::NoError) {
                // The caller gets no partial list along with the exception.
                list.clear();
                throw EWZ5Error(
                    QStringLiteral("Cannot read file \"%1\": %2").arg(m_name, m_in->errorString()).toStdString());
            }
            if (got == 0)
                break;
            // With 1000 bytes at hand, 990 make 55 samples and 10 are kept. Fewer than 18 are ever
            // kept, so the next block fits behind them.
            const std::int64_t have = kept + got;
            const std::int64_t n = have / wz5::kSampleSize * wz5::kSampleSize;
            take(buffer.data(), n);
            kept = have - n;
            // When less than one sample is at hand, n is 0 and source and target are the same
            // bytes, which memmove() permits.
            std::memmove(buffer.data(), buffer.data() + n, std::size_t(kept));
        }
        // at has moved past the whole samples, so adding the kept bytes gives the end of the file.
        end = at + kept;
    }
    // A cut-off sample (an interrupted copy) is a reading lost: damage as much
    // as samples that were no reading, and one with them when it follows them.
    m_damage.bytes += end - at;
    // Samples read straight from the file are not in the buffer, so the position is held at its
    // end.
    m_pos = std::min<std::int64_t>(at, m_buf.size());
}
