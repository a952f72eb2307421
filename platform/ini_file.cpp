#include "ini_file.h"

#include "atomic_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <unistd.h>

namespace platform {
namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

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

QString lockPathFor(const QString& fileName)
{
    const QFileInfo fi(fileName);
    return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".lock");
}

// Exclusive lock on the side file for the whole read-modify-replace cycle.
class FileLock {
public:
    explicit FileLock(const QString& fileName)
    {
        const QByteArray path = QFile::encodeName(lockPathFor(fileName));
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

struct FileText {
    QStringList lines;
    bool crlf = false;
    bool bom = false;
};

FileText readText(const QString& fileName)
{
    FileText t;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return t;
    QByteArray bytes = f.readAll();
    if (bytes.startsWith(kUtf8Bom)) {
        t.bom = true;
        bytes.remove(0, kUtf8Bom.size());
    }
    t.crlf = bytes.contains("\r\n");
    QString text = QString::fromUtf8(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.lines = text.split(QLatin1Char('\n'));
    if (!t.lines.isEmpty() && t.lines.last().isEmpty())
        t.lines.removeLast(); // the line end of the last line
    return t;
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

IniWriteError::IniWriteError(const QString& path, const QString& reason)
    : std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, reason).toStdString()), m_path(path)
{
}

IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName))
{
}

QStringList IniFile::loadLines() const
{
    return readText(m_fileName).lines;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const QStringList lines = loadLines();
    const Range r = findSection(lines, section);
    if (r.header < 0)
        return std::nullopt;
    const qsizetype i = findKey(lines, r, key);
    if (i < 0)
        return std::nullopt;
    return entryOf(lines[i])->value;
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
    return findSection(loadLines(), section).header >= 0;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    return value(section, key).has_value();
}

std::vector<std::pair<QString, QString>> IniFile::readSectionValues(const QString& section) const
{
    std::vector<std::pair<QString, QString>> out;
    const QStringList lines = loadLines();
    const Range r = findSection(lines, section);
    if (r.header < 0)
        return out;
    for (qsizetype i = r.begin; i < r.end; ++i) {
        const auto e = entryOf(lines[i]);
        if (!e)
            continue;
        const bool seen =
            std::any_of(out.begin(), out.end(), [&](const auto& kv) { return sameName(kv.first, e->key); });
        if (!seen)
            out.emplace_back(e->key, e->value);
    }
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
    QStringList names;
    for (const QString& line : loadLines()) {
        const auto name = sectionOf(line);
        if (name && !names.contains(*name, Qt::CaseInsensitive))
            names << *name;
    }
    return names;
}

template <class Edit> void IniFile::update(Edit edit)
{
    const FileLock lock(m_fileName);
    if (!lock.error().isEmpty())
        throw IniWriteError(m_fileName, lock.error());
    FileText text = readText(m_fileName);
    if (!edit(text.lines))
        return;
    const QString eol = text.crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QByteArray bytes = text.bom ? kUtf8Bom : QByteArray();
    for (const QString& line : text.lines)
        bytes += (line + eol).toUtf8();
    QString error;
    if (!writeFileAtomic(m_fileName, bytes, &error))
        throw IniWriteError(m_fileName, error);
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    update([&](QStringList& lines) {
        const Range r = findSection(lines, section);
        if (r.header < 0) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines << QString();
            lines << QLatin1Char('[') + section + QLatin1Char(']') << key + QLatin1Char('=') + value;
            return true;
        }
        const qsizetype i = findKey(lines, r, key);
        if (i >= 0) {
            lines[i] = entryOf(lines[i])->key + QLatin1Char('=') + value;
            return true;
        }
        qsizetype last = r.header; // after the section's last non-blank line
        for (qsizetype j = r.begin; j < r.end; ++j)
            if (!lines[j].trimmed().isEmpty())
                last = j;
        lines.insert(last + 1, key + QLatin1Char('=') + value);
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
    update([&](QStringList& lines) {
        const Range r = findSection(lines, section);
        if (r.header < 0)
            return false;
        lines.remove(r.header, r.end - r.header);
        return true;
    });
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    update([&](QStringList& lines) {
        const Range r = findSection(lines, section);
        const qsizetype i = r.header < 0 ? -1 : findKey(lines, r, key);
        if (i < 0)
            return false;
        lines.removeAt(i);
        return true;
    });
}

} // namespace platform
