/*
 * Holds the channels' short and long names and two lists of alternative names, each kept as a text
 * file in the data folder. getInstance() first copies the shipped files there and then reads them.
 * m_short and m_long are the set in force, while m_ownShort and m_ownLong keep the standard set in
 * memory, so set_gsmTyp can switch to a GSM set and back. Files that exist but could not be read
 * are remembered in unreadFiles(), and writeLines refuses to replace them.
 */
#include "channel_names.h"

#include "core/IniHandler.h"
#include "core/UnicodeFile.h"
#include "core/logFile.h"
#include "platform/atomic_file.h"
#include "platform/program_folder.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>

#include <optional>

namespace {
const QString kShortFile = QStringLiteral("short_names.txt");
const QString kLongFile = QStringLiteral("long_names.txt");
const QString kAltWLFile = QStringLiteral("alternative_WL_names.txt");
const QString kAltCHFile = QStringLiteral("alternative_CH_names.txt");
const QString kAltHeader = QStringLiteral("alternative_channel_description");
// The sets are numbered 0 to 10; -1 stands for the standard set.
constexpr int kGsmSets = 11;
const QString kPadPrefix = QStringLiteral("CH_");

QString gsmShortFile(int n)
{
    return QStringLiteral("GSMshort_names_%1.txt").arg(n);
}
QString gsmLongFile(int n)
{
    return QStringLiteral("GSMlong_names_%1.txt").arg(n);
}

std::unique_ptr<T_Channel_names>& channelNamesHolder()
{
    static std::unique_ptr<T_Channel_names> instance;
    return instance;
}

// The store's files that exist but could not be read as the user wrote them:
// what they hold is unknown, so no write of the store replaces them.
QSet<QString>& unreadFiles()
{
    static QSet<QString> files;
    return files;
}

// The text of a file, or nullopt when it holds no text the store can read:
// UTF-16LE after the byte-order mark, as the program writes them; without the
// mark UTF-8, as a text editor writes them (another encoding is no UTF-8).
std::optional<QStringList> decodeLines(QByteArray bytes)
{
    if (!bytes.startsWith("\xFF\xFE")) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(bytes);
        // The test for U+0000 catches UTF-16 without its mark: "WL" stored as 57 00 4C 00 is valid
        // UTF-8, but with zeros between the letters.
        if (utf8.hasError() || text.contains(QChar(0)))
            return std::nullopt;
        return TUnicodeFile::decode(bytes, UTF8);
    }
    bytes.remove(0, 2);
    // UTF-16 units take two bytes each, so an odd count means the text was cut inside a character.
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // The last line end closes a line and does not open an empty one: "A", "B" with a line end
    // each gives two entries. An empty text is handled apart below, because split would turn it
    // into one empty name.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// The lines of a file; a missing or unreadable file gives none.
QStringList readLines(const QString& fileName)
{
    // Each read judges the file afresh, so one that has been repaired can be written again after
    // the next successful read.
    unreadFiles().remove(fileName);
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        // A file that does not exist is not marked: there is nothing to protect, and a later write
        // may create it.
        if (f.exists())
            unreadFiles().insert(fileName);
        TLogFile::getInstance().addEvent(catCore, lError, "Cannot read " + fileName + ": " + f.errorString());
        return {};
    }
    const std::optional<QStringList> lines = decodeLines(f.readAll());
    if (!lines) {
        unreadFiles().insert(fileName);
        TLogFile::getInstance().addEvent(catCore, lError, "Cannot read " + fileName + ": not a text file of names");
    }
    return lines.value_or(QStringList());
}

void writeLines(const QString& fileName, const QStringList& lines)
{
    // The path is compared as text, so reads and writes must spell it alike; the class does so by
    // building both with path().
    if (unreadFiles().contains(fileName)) {
        TLogFile::getInstance().addEvent(catCore, lError, "Not written over, it could not be read: " + fileName);
        return;
    }
    QByteArray bytes("\xFF\xFE", 2);
    for (const QString& l : lines) {
        const QString line = l + QLatin1String("\r\n");
        // The low byte goes first, which matches the FF FE mark above on any processor.
        for (QChar c : line)
            bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    }
    QString error;
    if (!platform::writeFileAtomic(fileName, bytes, &error))
        TLogFile::getInstance().addEvent(catCore, lError, "Cannot write " + fileName + ": " + error);
}

// Every list names all 15 channels, so no lookup of a channel runs off its end.
void pad(QStringList& list)
{
    // A list of 3 names gets CH_3 to CH_14; a longer list is left as it is.
    while (list.size() < T_Channel_names::kChannels)
        list << kPadPrefix + QString::number(list.size());
}

QStringList toList(const T_Channel_names::Names& names)
{
    return QStringList(names.begin(), names.end());
}

// Grows the list with empty names up to ch: entry 4 in a list of 2 first adds entries 2, 3 and 4.
// An empty name reads the same as one past the end, so the gaps change no lookup.
void setEntry(QStringList& list, int ch, const QString& name)
{
    if (ch < 0)
        return;
    while (list.size() <= ch)
        list << QString();
    list[ch] = name;
}
} // namespace

T_Channel_names::T_Channel_names(QString dataRoot, QString cfgFolder)
    : m_root(std::move(dataRoot)), m_cfg(std::move(cfgFolder))
{
}

T_Channel_names& T_Channel_names::getInstance()
{
    auto& p = channelNamesHolder();
    if (!p) {
        const QString root = TIniHandler::getInstance().userdirectory();
        p.reset(new T_Channel_names(root, platform::programFolder() + QStringLiteral("/cfg")));
        // The copy must come before the read, or a first start would not see the shipped names.
        p->copy_shipped_files();
        p->read_channel_names();
    }
    return *p;
}

// Saves the standard long names even while a GSM set is in force; writing m_long here would put
// that set's names into the standard file. Changed alternative names are not saved here, that
// takes write_alternative_channel_names.
void T_Channel_names::destroyInstance()
{
    if (const auto& p = channelNamesHolder())
        writeLines(p->path(kLongFile), p->m_ownLong);
    channelNamesHolder().reset();
}

// Drops the object without writing, so the next getInstance() starts again from the files.
void T_Channel_names::resetInstance()
{
    channelNamesHolder().reset();
}

QStringList T_Channel_names::file_names()
{
    QStringList names{kShortFile, kLongFile, kAltWLFile, kAltCHFile};
    for (int n = 0; n < kGsmSets; ++n)
        names << gsmShortFile(n) << gsmLongFile(n);
    return names;
}

void T_Channel_names::copy_shipped_files() const
{
    auto copy = [&](const QString& name, bool overwrite) {
        const QString src = m_cfg + QLatin1Char('/') + name;
        const QString dst = path(name);
        // A file that is not shipped is passed over silently, and without overwrite the user's own
        // copy stays.
        if (!QFile::exists(src) || (!overwrite && QFile::exists(dst)))
            return;
        QString error;
        if (!platform::copyFileAtomic(src, dst, &error))
            TLogFile::getInstance().addEvent(catCore, lError, "Cannot write " + dst + ": " + error);
    };
    copy(kLongFile, false);
    copy(kShortFile, true); // the shipped short names win at every start
    copy(kAltWLFile, false);
    copy(kAltCHFile, false);
    for (int n = 0; n < kGsmSets; ++n) {
        copy(gsmShortFile(n), false);
        copy(gsmLongFile(n), false);
    }
}

// Names come from the files, or from the ini settings where a file does not exist. A file that
// exists but cannot be read gives an empty list, which is padded to CH_ names; its mark in
// unreadFiles() keeps those from being written over it.
void T_Channel_names::read_channel_names()
{
    m_inForce = -1;
    if (QFile::exists(path(kLongFile)))
        m_long = readLines(path(kLongFile));
    else
        set_long_names(TIniHandler::getInstance().channel_long_names());
    if (QFile::exists(path(kShortFile)))
        m_short = readLines(path(kShortFile));
    else
        set_short_names(TIniHandler::getInstance().channel_names());
    pad(m_long);
    pad(m_short);
    // Copied after the padding, so the standard lists also have an entry for each channel.
    m_ownLong = m_long;
    m_ownShort = m_short;
    for (auto [list, file] : {std::pair{&m_altWL, kAltWLFile}, std::pair{&m_altCH, kAltCHFile}}) {
        if (QFile::exists(path(file)))
            *list = readLines(path(file));
        // The header line is taken off here and put back on writing, so that entry 0 belongs to
        // channel 0.
        if (!list->isEmpty() && list->first() == kAltHeader)
            list->removeFirst();
    }
}

// An empty result means the set has no file; callers then write nothing.
QString T_Channel_names::long_file(int set) const
{
    if (set == -1)
        return path(kLongFile);
    return set >= 0 && set < kGsmSets ? path(gsmLongFile(set)) : QString();
}

void T_Channel_names::write_channel_names() const
{
    if (const QString file = long_file(m_inForce); !file.isEmpty())
        writeLines(file, standard_in_force() ? m_ownLong : m_long);
}

// Starts from the newest state of the set: memory for the standard set and the one in force, else
// its file. With set 3 while -1 is in force, typing a name for channel 2 reads
// GSMlong_names_3.txt, changes entry 2 and writes all entries back, leaving m_long alone. Indexes
// outside the list are ignored.
void T_Channel_names::store_long_names(int set, const std::vector<std::pair<int, QString>>& typed)
{
    const QString file = long_file(set);
    QStringList names = set == -1 ? m_ownLong : set == m_inForce ? m_long : file.isEmpty() ? QStringList() : readLines(file);
    pad(names);
    for (const auto& [ind, name] : typed)
        if (ind >= 0 && ind < names.size())
            names[ind] = name;
    if (set == -1)
        m_ownLong = names;
    if (set == m_inForce)
        m_long = names;
    if (!file.isEmpty())
        writeLines(file, names);
}

void T_Channel_names::write_alternative_channel_names() const
{
    writeLines(path(kAltWLFile), QStringList{kAltHeader} + m_altWL);
    writeLines(path(kAltCHFile), QStringList{kAltHeader} + m_altCH);
}

void T_Channel_names::set_short_names(const Names& names)
{
    m_short = toList(names);
    if (standard_in_force())
        m_ownShort = m_short;
}

void T_Channel_names::set_long_names(const Names& names)
{
    m_long = toList(names);
    if (standard_in_force())
        m_ownLong = m_long;
}

T_Channel_names::Names T_Channel_names::get_short_names() const
{
    Names out;
    for (int i = 0; i < kChannels; ++i)
        out[std::size_t(i)] = i < m_short.size() ? m_short[i] : kPadPrefix + QString::number(i);
    return out;
}

// Changes memory only. While the standard set is in force its kept copy must follow, or
// set_gsmTyp(-1) would bring the old name back.
void T_Channel_names::set_short_name(const QString& name, int ind)
{
    if (ind >= 0 && ind < m_short.size())
        m_short[ind] = name;
    if (standard_in_force() && ind >= 0 && ind < m_ownShort.size())
        m_ownShort[ind] = name;
}

void T_Channel_names::set_long_name(const QString& name, int ind)
{
    if (ind >= 0 && ind < m_long.size())
        m_long[ind] = name;
    if (standard_in_force() && ind >= 0 && ind < m_ownLong.size())
        m_ownLong[ind] = name;
}

QString T_Channel_names::get_shortname_by_index(int ch) const
{
    // value() gives an empty string for an index outside the list, negative ones included.
    return m_short.value(ch);
}

QString T_Channel_names::get_longname_by_index(int ch) const
{
    return m_long.value(ch);
}

QString T_Channel_names::get_alternative_WL_Name_by_Index(int ch) const
{
    return m_altWL.value(ch);
}

QString T_Channel_names::get_alternative_CH_Name_by_Index(int ch) const
{
    return m_altCH.value(ch);
}

void T_Channel_names::set_alternative_WL_Name_by_Index(int ch, const QString& name)
{
    setEntry(m_altWL, ch, name);
}

void T_Channel_names::set_alternative_CH_Name_by_Index(int ch, const QString& name)
{
    setEntry(m_altCH, ch, name);
}

// Exactly "WL" is channel 0 whatever the lists hold. Otherwise case is ignored and all short names
// are searched before the long ones, so a short name wins over an equal long name of another
// channel.
int T_Channel_names::get_chindex_by_name(const QString& name) const
{
    if (name == QLatin1String("WL"))
        return 0;
    for (const QStringList* list : {&m_short, &m_long})
        for (int i = 0; i < list->size(); ++i)
            if ((*list)[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
    return -1;
}

// Replaces m_short and m_long, so changes to a GSM set that were not written are lost on a switch;
// write_channel_names has to be called before it.
void T_Channel_names::set_gsmTyp(int n)
{
    m_gsmTyp = n;
    m_inForce = n;
    // The standard set comes back from memory: reading its files again would
    // drop alternative names handed over for an export and not saved yet.
    if (n == -1) {
        m_short = m_ownShort;
        m_long = m_ownLong;
        return;
    }
    m_short = readLines(path(gsmShortFile(n)));
    m_long = readLines(path(gsmLongFile(n)));
    // A set whose files are absent shows CH_0, CH_1 and so on instead of the names of the set
    // before.
    pad(m_short);
    pad(m_long);
}
