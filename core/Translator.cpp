/*
 * Looks up texts by key in a language file of "key=text" lines and falls back to the caller's
 * default. The single instance is built at the first getInstance and takes the default path then,
 * so setDefaultPath must come before it or be followed by resetInstance. Construction lists the
 * language files; setLanguage then loads one into the dictionary and its index, which translate
 * and tr_ search without regard to case.
 */
#include "Translator.h"
#include "tr.h"

#include "UnicodeFile.h"
#include "logFile.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace {

const QString kLanguagesFolder = QStringLiteral("/languages/");
const QString kLanguageNameKey = QStringLiteral("languageName");
const QString kLanguageFilter = QStringLiteral("*.lang");

struct TranslatorHolder {
    std::unique_ptr<TTranslator> translator;
    QString defaultPath;
};

// The path sits beside the pointer and not in the translator, so it outlives resetInstance and
// serves the next instance.
TranslatorHolder& translatorHolder()
{
    static TranslatorHolder h;
    return h;
}

QString folded(const QString& key)
{
    return key.toCaseFolded();
}

} // namespace

TTranslator& TTranslator::getInstance()
{
    auto& h = translatorHolder();
    if (!h.translator)
        h.translator.reset(new TTranslator);
    return *h.translator;
}

void TTranslator::resetInstance()
{
    translatorHolder().translator.reset();
}

void TTranslator::setDefaultPath(const QString& dir)
{
    translatorHolder().defaultPath = dir;
}

TTranslator::TTranslator()
{
    const QString dir = translatorHolder().defaultPath;
    setPath(dir.isEmpty() ? platform::programFolder() + kLanguagesFolder : dir);
    TLogFile::getInstance();
    scanLanguages();
}

void TTranslator::setPath(const QString& path)
{
    m_dir = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

void TTranslator::scanLanguages()
{
    const QStringList files = QDir(m_dir).entryList({kLanguageFilter}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        // Stays empty for a file without a name entry; the file is listed all the same.
        QString name;
        for (const auto& e : readLanguage(file)) {
            if (folded(e.key) == folded(kLanguageNameKey)) {
                name = e.text;
                break;
            }
        }
        m_languages.append({file, name});
    }
}

TDictionaryEntry TTranslator::splitLine(const QString& line)
{
    // Only the first '=' splits: "a=b=c" gives key "a" and text "b=c". A line without one becomes
    // a key with empty text.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {line, QString()};
    return {line.left(eq), line.mid(eq + 1)};
}

TDictionary TTranslator::readLanguage(const QString& language)
{
    // Set even when the file does not exist, since translate names it in the log and
    // saveDictionary writes to it.
    m_fileName = language;
    TDictionary dictionary;
    const QString path = m_dir + language;
    if (!QFileInfo::exists(path))
        return dictionary;
    const auto lines = TUnicodeFile::readLines(path, UTF16LE);
    if (!lines)
        return dictionary;
    dictionary.reserve(lines->size());
    for (const QString& line : *lines)
        dictionary.append(splitLine(line));
    return dictionary;
}

void TTranslator::setDictionary(TDictionary dictionary)
{
    m_dictionary = std::move(dictionary);
    m_index.clear();
    for (qsizetype i = 0; i < m_dictionary.size(); ++i) {
        const QString key = folded(m_dictionary[i].key);
        // The first of several equal keys wins. The index holds positions in m_dictionary, so both
        // must be replaced together.
        if (!m_index.contains(key))
            m_index.insert(key, i);
    }
}

void TTranslator::setLanguage(const QString& fileName)
{
    setDictionary(readLanguage(fileName));
    const auto it = m_index.constFind(folded(kLanguageNameKey));
    if (it != m_index.constEnd())
        m_languageName = m_dictionary[*it].text;
}

QString TTranslator::translate(const QString& key, const QString& def)
{
    const auto it = m_index.constFind(folded(key));
    // An entry with empty text counts as found and returns that empty text, not def.
    if (it != m_index.constEnd())
        return m_dictionary[*it].text;
    if (m_logMissing)
        TLogFile::getInstance().addEvent(catTranslator, lDebug,
                                         QStringLiteral("Could not find Key: ") + key + QStringLiteral(" in:") +
                                             m_fileName + QStringLiteral("  Default-Value: ") + def);
    return def;
}

void TTranslator::saveDictionary(const TDictionary& dictionary)
{
    QStringList lines;
    lines.reserve(dictionary.size());
    // A key must not contain '=', or splitLine would cut it short when the file is read again.
    for (const auto& e : dictionary)
        lines.append(e.key + QLatin1Char('=') + e.text);
    TUnicodeFile::writeLines(m_dir + m_fileName, lines, UTF16LE);
}

QString tr_(const char* key, const char* english)
{
    return TTranslator::getInstance().translate(QString::fromLatin1(key), QString::fromUtf8(english));
}
