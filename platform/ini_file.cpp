#include "ini_file.h"

#include "atomic_file.h"
#include "codepage1252.h"
#include "user_file.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace platform {
namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kUtf16Bom("\xFF\xFE");
// A settings file holds a few kilobytes; one beyond this is not read.
constexpr qint64 kMaxIniBytes = qint64(16) << 20;

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// "[name]" (blanks allowed around the line and the name), else nothing.
std::optional<QString> sectionOf(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    return t.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

struct Entry {
    QString key;
    QString value;
};

// "key = value"; comment lines (";") and lines without "=" hold no entry.
std::optional<Entry> entryOf(const QString& line)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return std::nullopt;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return std::nullopt;
    Entry e{t.left(eq).trimmed(), t.mid(eq + 1).trimmed()};
    if (e.key.isEmpty())
        return std::nullopt;
    return e;
}

// Index range [begin, end) of the body of the first section of that name.
struct Range {
    qsizetype header = -1;
    qsizetype begin = 0;
    qsizetype end = 0;
};

Range findSection(const QStringList& lines, const QString& section)
{
    Range r;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = sectionOf(lines[i]);
        if (!name)
            continue;
        if (r.header >= 0) {
            r.end = i;
            return r;
        }
        if (sameName(*name, section)) {
            r.header = i;
            r.begin = i + 1;
        }
    }
    if (r.header >= 0)
        r.end = lines.size();
    return r;
}

qsizetype findKey(const QStringList& lines, const Range& r, const QString& key)
{
    for (qsizetype i = r.begin; i < r.end; ++i) {
        const auto e = entryOf(lines[i]);
        if (e && sameName(e->key, key))
            return i;
    }
    return -1;
}

// Exclusive lock on the side file for the whole read-modify-replace cycle.
class FileLock {
public:
    explicit FileLock(const QString& fileName)
    {
        const QByteArray path = QFile::encodeName(iniLockPath(fileName));
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd < 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                m_error = QString::fromLocal8Bit(std::strerror(errno));
                return;
            }
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // closing releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    const QString& error() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};

// How the file's text is stored: new and changed lines are written the same way.
enum class Encoding { Utf8, Ansi, Utf16Le };

// One line as it stands in the file: its bytes without the line end, the
// line end itself (empty after a last line without one) and its text.
struct Line {
    QString text;
    QByteArray raw;
    QByteArray eol;
    bool changed = false;
};

struct FileText {
    std::vector<Line> lines;
    Encoding encoding = Encoding::Utf8;
    QByteArray mark;  // the byte-order mark the file starts with, if any
    QByteArray eol = "\n"; // the line end of new lines
    QByteArray tail;  // an odd last byte of a UTF-16LE file, kept as it is
    QString unread;   // why a file that is there could not be read; empty when it was, or is missing

    QStringList texts() const
    {
        QStringList out;
        out.reserve(static_cast<qsizetype>(lines.size()));
        for (const Line& l : lines)
            out << l.text;
        return out;
    }
};

// A line's text: UTF-8 where its bytes are valid UTF-8, else the Windows
// code page other programs write ini files in.
QString decode8(const QByteArray& raw, bool* wasUtf8)
{
    *wasUtf8 = true;
    if (std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(raw);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(raw);
    *wasUtf8 = !utf8.hasError();
    return *wasUtf8 ? text : Cp1252::decode(raw);
}

void splitEightBit(const QByteArray& bytes, FileText& t)
{
    bool invalid = false;
    bool multiByte = false;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', start);
        qsizetype end = lf < 0 ? bytes.size() : lf;
        Line l;
        if (lf >= 0) {
            const bool cr = end > start && bytes[end - 1] == '\r';
            if (cr)
                --end;
            l.eol = cr ? QByteArray("\r\n") : QByteArray("\n");
        }
        l.raw = bytes.mid(start, end - start);
        bool utf8 = true;
        l.text = decode8(l.raw, &utf8);
        invalid = invalid || !utf8;
        multiByte = multiByte || (utf8 && l.text.size() != l.raw.size());
        t.lines.push_back(std::move(l));
        start = lf < 0 ? bytes.size() : lf + 1;
    }
    t.eol = bytes.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    // A file with 8-bit text and no UTF-8 text is one of the code page.
    t.encoding = t.mark.isEmpty() && invalid && !multiByte ? Encoding::Ansi : Encoding::Utf8;
}

char16_t unitAt(const QByteArray& bytes, qsizetype i)
{
    return char16_t(std::uint8_t(bytes[i]) | (std::uint8_t(bytes[i + 1]) << 8));
}

void splitUtf16(const QByteArray& bytes, FileText& t)
{
    const qsizetype even = bytes.size() & ~qsizetype(1);
    t.tail = bytes.mid(even);
    bool crlf = false;
    qsizetype start = 0;
    while (start < even) {
        qsizetype lf = start;
        while (lf < even && unitAt(bytes, lf) != u'\n')
            lf += 2;
        qsizetype end = lf;
        Line l;
        if (lf < even) {
            const bool cr = end > start && unitAt(bytes, end - 2) == u'\r';
            if (cr)
                end -= 2;
            crlf = crlf || cr;
            l.eol = bytes.mid(end, lf + 2 - end);
        }
        l.raw = bytes.mid(start, end - start);
        std::u16string units;
        for (qsizetype i = start; i < end; i += 2)
            units.push_back(unitAt(bytes, i));
        l.text = QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
        t.lines.push_back(std::move(l));
        start = lf < even ? lf + 2 : even;
    }
    t.eol = crlf ? QByteArray("\r\0\n\0", 4) : QByteArray("\n\0", 2);
}

// The file's bytes; nothing when it is missing or cannot be read (`unread` then says why, or is empty when missing).
std::optional<QByteArray> readBytes(const QString& fileName, QString* unread)
{
    // A pipe or a device in place of the settings must not hold the program at its start.
    std::optional<QByteArray> read = readPlainFile(fileName, kMaxIniBytes, unread);
    if (!read && !QFileInfo::exists(fileName))
        unread->clear();
    return read;
}

FileText textOf(const QByteArray& bytes)
{
    FileText t;
    if (bytes.startsWith(kUtf16Bom)) {
        t.encoding = Encoding::Utf16Le;
        t.mark = kUtf16Bom;
        splitUtf16(bytes.mid(kUtf16Bom.size()), t);
        return t;
    }
    if (bytes.startsWith(kUtf8Bom))
        t.mark = kUtf8Bom;
    splitEightBit(bytes.mid(t.mark.size()), t);
    return t;
}

FileText readText(const QString& fileName)
{
    QString unread;
    const std::optional<QByteArray> bytes = readBytes(fileName, &unread);
    FileText t = bytes ? textOf(*bytes) : FileText{};
    t.unread = unread;
    return t;
}

// What reads look in: each section's entries, first occurrences only, by
// folded name. Reading the file is cheap, splitting, decoding and searching
// it at every read is not, and most reads find the bytes read the time
// before: the index of the last bytes of each file is kept and used while
// its bytes are those.
struct IniIndex {
    struct Section {
        std::vector<Entry> entries;       // in file order
        QHash<QString, qsizetype> byKey;  // folded key -> entries
    };
    QStringList names;                    // first spelling of each section, in file order
    std::vector<Section> sections;        // in the order of `names`
    QHash<QString, qsizetype> bySection;  // folded name -> sections

    const Section* section(const QString& name) const
    {
        const auto it = bySection.constFind(name.toCaseFolded());
        return it == bySection.constEnd() ? nullptr : &sections[static_cast<std::size_t>(*it)];
    }
};

// The same answers as findSection and findKey over the lines: a section's body
// runs to the next header of any name, a later section of the same name and a
// later key of the same name are not seen.
IniIndex indexOf(const QStringList& lines)
{
    IniIndex index;
    IniIndex::Section* current = nullptr;
    for (const QString& line : lines) {
        if (const auto name = sectionOf(line)) {
            current = nullptr;
            const QString folded = name->toCaseFolded();
            if (index.bySection.contains(folded))
                continue;
            index.bySection.insert(folded, static_cast<qsizetype>(index.sections.size()));
            index.names << *name;
            current = &index.sections.emplace_back();
            continue;
        }
        if (!current)
            continue;
        auto e = entryOf(line);
        if (!e)
            continue;
        const QString folded = e->key.toCaseFolded();
        if (current->byKey.contains(folded))
            continue;
        current->byKey.insert(folded, static_cast<qsizetype>(current->entries.size()));
        current->entries.push_back(std::move(*e));
    }
    return index;
}

std::shared_ptr<const IniIndex> indexOfFile(const QString& fileName)
{
    static const auto none = std::make_shared<const IniIndex>();
    QString unread;
    std::optional<QByteArray> bytes = readBytes(fileName, &unread);
    if (!bytes)
        return none;
    struct Kept {
        QByteArray bytes;
        std::shared_ptr<const IniIndex> index;
    };
    static std::mutex mutex;
    static std::map<QString, Kept> kept;
    {
        const std::lock_guard lock(mutex);
        const auto k = kept.find(fileName);
        if (k != kept.end() && k->second.bytes == *bytes)
            return k->second.index;
    }
    auto index = std::make_shared<const IniIndex>(indexOf(textOf(*bytes).texts()));
    const std::lock_guard lock(mutex);
    // A program reads a handful of files; one that reads many keeps the latest.
    if (kept.size() >= 32)
        kept.clear();
    kept[fileName] = Kept{std::move(*bytes), index};
    return index;
}

QByteArray encodeLine(const QString& text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Ansi: return Cp1252::encode(text);
    case Encoding::Utf16Le: {
        QByteArray out;
        out.reserve(text.size() * 2);
        for (const QChar c : text)
            out.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        return out;
    }
    case Encoding::Utf8: break;
    }
    return text.toUtf8();
}

// Lines the edit left alone go back byte for byte; only changed and new ones are encoded.
QByteArray bytesOf(const FileText& t)
{
    QByteArray out = t.mark;
    for (std::size_t i = 0; i < t.lines.size(); ++i) {
        const Line& l = t.lines[i];
        out += l.changed ? encodeLine(l.text, t.encoding) : l.raw;
        const bool last = i + 1 == t.lines.size();
        out += !l.eol.isEmpty() || (last && !l.changed) ? l.eol : t.eol;
    }
    return out + t.tail;
}

// A code-page file that is to hold a letter the code page lacks goes over to
// UTF-8 whole: the letter and every older line read back as they were.
void widenWhereNeeded(FileText& t)
{
    if (t.encoding != Encoding::Ansi ||
        std::none_of(t.lines.begin(), t.lines.end(),
                     [](const Line& l) { return l.changed && !Cp1252::outside(l.text).isEmpty(); }))
        return;
    t.encoding = Encoding::Utf8;
    for (Line& l : t.lines)
        l.raw = l.text.toUtf8();
}

// What an edit sees: the lines' texts to search, and changes that mark the lines they touch.
class EditLines {
public:
    explicit EditLines(FileText& t) : m_t(t), m_texts(t.texts()) {}
    const QStringList& texts() const { return m_texts; }
    void replace(qsizetype i, const QString& text)
    {
        m_texts[i] = text;
        Line& l = m_t.lines[static_cast<std::size_t>(i)];
        l.text = text;
        l.changed = true;
    }
    void insert(qsizetype i, const QString& text)
    {
        m_texts.insert(i, text);
        m_t.lines.insert(m_t.lines.begin() + i, Line{text, {}, {}, true});
    }
    void append(const QString& text) { insert(m_texts.size(), text); }
    void remove(qsizetype i, qsizetype n)
    {
        m_texts.remove(i, n);
        m_t.lines.erase(m_t.lines.begin() + i, m_t.lines.begin() + i + n);
    }

private:
    FileText& m_t;
    QStringList m_texts;
};

// A value, key or section name is one line of the file: a line break in it
// would start a key or a section of its own.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

std::optional<int> parseInteger(const QString& text)
{
    QString t = text.trimmed();
    int base = 10;
    if (t.startsWith(QLatin1Char('$'))) {
        t.remove(0, 1);
        base = 16;
    } else if (t.size() > 2 && t[0] == QLatin1Char('0') && (t[1] == QLatin1Char('x') || t[1] == QLatin1Char('X'))) {
        t.remove(0, 2);
        base = 16;
    }
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    // Hexadecimal texts carry the 32 bits of the value ("$FFFFFFFF" is -1).
    if (base == 16 && v >= 0 && v <= 0xFFFFFFFFLL)
        return static_cast<int>(static_cast<std::uint32_t>(v));
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(v);
}

} // namespace

QString iniLockPath(const QString& fileName)
{
    // Beside the file a write replaces, so that every link to it shares the lock.
    const QString written = writtenFile(fileName);
    const QFileInfo fi(written.isEmpty() ? fileName : written);
    return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".lock");
}

IniWriteError::IniWriteError(const QString& path, const QString& reason)
    : std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, reason).toStdString()), m_path(path)
{
}

IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName))
{
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const auto index = indexOfFile(m_fileName);
    const IniIndex::Section* s = index->section(section);
    if (!s)
        return std::nullopt;
    const auto it = s->byKey.constFind(key.toCaseFolded());
    if (it == s->byKey.constEnd())
        return std::nullopt;
    return s->entries[static_cast<std::size_t>(*it)].value;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    return value(section, key).value_or(def);
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    const auto v = value(section, key);
    if (!v)
        return def;
    return parseInteger(*v).value_or(def);
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::sectionExists(const QString& section) const
{
    return indexOfFile(m_fileName)->section(section) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    return value(section, key).has_value();
}

std::vector<std::pair<QString, QString>> IniFile::readSectionValues(const QString& section) const
{
    std::vector<std::pair<QString, QString>> out;
    const auto index = indexOfFile(m_fileName);
    if (const IniIndex::Section* s = index->section(section))
        for (const Entry& e : s->entries)
            out.emplace_back(e.key, e.value);
    return out;
}

QStringList IniFile::readSection(const QString& section) const
{
    QStringList keys;
    for (const auto& kv : readSectionValues(section))
        keys << kv.first;
    return keys;
}

QStringList IniFile::readSections() const
{
    return indexOfFile(m_fileName)->names;
}

template <class Edit> void IniFile::update(Edit edit)
{
    const FileLock lock(m_fileName);
    if (!lock.error().isEmpty())
        throw IniWriteError(m_fileName, lock.error());
    FileText text = readText(m_fileName);
    // Settings that could not be read are not taken for none: a write would replace them all.
    if (!text.unread.isEmpty())
        throw IniWriteError(m_fileName, text.unread);
    EditLines lines(text);
    if (!edit(lines))
        return;
    widenWhereNeeded(text);
    QString error;
    if (!writeFileAtomic(m_fileName, bytesOf(text), &error))
        throw IniWriteError(m_fileName, error);
}

void IniFile::writeString(const QString& sectionName, const QString& keyName, const QString& valueText)
{
    const QString section = oneLine(sectionName);
    const QString key = oneLine(keyName);
    const QString value = oneLine(valueText);
    update([&](EditLines& edit) {
        const QStringList& lines = edit.texts();
        const Range r = findSection(lines, section);
        if (r.header < 0) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                edit.append(QString());
            edit.append(QLatin1Char('[') + section + QLatin1Char(']'));
            edit.append(key + QLatin1Char('=') + value);
            return true;
        }
        const qsizetype i = findKey(lines, r, key);
        if (i >= 0) {
            const Entry held = *entryOf(lines[i]);
            // A value the file holds already is not written again: nothing to replace and sync.
            if (held.value == value)
                return false;
            edit.replace(i, held.key + QLatin1Char('=') + value);
            return true;
        }
        qsizetype last = r.header; // after the section's last non-blank line
        for (qsizetype j = r.begin; j < r.end; ++j)
            if (!lines[j].trimmed().isEmpty())
                last = j;
        edit.insert(last + 1, key + QLatin1Char('=') + value);
        return true;
    });
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::eraseSection(const QString& section)
{
    update([&](EditLines& edit) {
        const Range r = findSection(edit.texts(), section);
        if (r.header < 0)
            return false;
        edit.remove(r.header, r.end - r.header);
        return true;
    });
}

void IniFile::rewrite()
{
    update([](EditLines&) { return true; });
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    update([&](EditLines& edit) {
        const Range r = findSection(edit.texts(), section);
        const qsizetype i = r.header < 0 ? -1 : findKey(edit.texts(), r, key);
        if (i < 0)
            return false;
        edit.remove(i, 1);
        return true;
    });
}

} // namespace platform
