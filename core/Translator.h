#pragma once
// Texts the user reads are looked up by key in the chosen language file, with
// the English text given at the place of use as the default.
// A language file: UTF-16LE "key=text" lines, split at the first "=", nothing
// trimmed, keys without regard to case, the first occurrence winning.

#include <QHash>
#include <QList>
#include <QString>

struct TDictionaryEntry {
    QString key;
    QString text;
};
using TDictionary = QList<TDictionaryEntry>;

struct TLanguageFile {
    QString fileName;     // with extension, relative to the languages folder
    QString languageName; // its "languageName", or empty
};

class TTranslator {
public:
    static TTranslator& getInstance();
    // Drops the singleton (tests); the next getInstance scans the folder again.
    static void resetInstance();
    // The languages folder of translators made from now on; empty: beside the program.
    static void setDefaultPath(const QString& dir);

    // The text of `key`, or `def` with a debug line in the log.
    QString translate(const QString& key, const QString& def);

    // Loads a language file (for example "english.lang") as the dictionary;
    // the language name changes only when the file names one.
    void setLanguage(const QString& fileName);
    QString Language() const { return m_languageName; }

    // The language files found when the translator was made.
    QList<TLanguageFile> getLanguages() const { return m_languages; }
    // Reads a language file of the languages folder; missing or unreadable gives an empty dictionary.
    TDictionary readLanguage(const QString& language);
    // Overwrites the loaded language file with `dictionary`.
    void saveDictionary(const TDictionary& dictionary);
    const TDictionary& Dictionary() const { return m_dictionary; }

    void setPath(const QString& path);
    void setFileName(const QString& fileName) { m_fileName = fileName; }
    QString fileName() const { return m_fileName; }
    // The batch converter logs no missing keys.
    void setLogMissingKeys(bool on) { m_logMissing = on; }

    static TDictionaryEntry splitLine(const QString& line);

    TTranslator(const TTranslator&) = delete;
    TTranslator& operator=(const TTranslator&) = delete;

private:
    TTranslator();
    void scanLanguages();
    void setDictionary(TDictionary dictionary);

    QString m_dir; // with a trailing "/"
    QString m_fileName;
    TDictionary m_dictionary;
    QHash<QString, qsizetype> m_index; // case-folded key -> first entry
    QString m_languageName;
    QList<TLanguageFile> m_languages;
    bool m_logMissing = true;
};
