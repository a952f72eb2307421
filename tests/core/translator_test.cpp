// The translator and the language files.

#include "core/Translator.h"
#include "core/choose_dir.h"
#include "core/UnicodeFile.h"
#include "core/YUtils.h"
#include "log_test_support.h"
#include "platform/program_folder.h"

#include <QPushButton>

namespace {

using namespace logtest;

// Writes small language files as UTF-16LE into a fresh folder, loads them through the one
// TTranslator instance and checks lookups, listing and saving. The log fixture lies underneath
// because a missing key is written to the log. Folder and instance are shared between tests, so
// each test starts and ends with a reset, and the translator is dropped before the log.
class Translator : public LogFixture {
protected:
    void SetUp() override
    {
        LogFixture::SetUp();
        langDir = testenv::freshDir(QStringLiteral("languages"));
        TTranslator::setDefaultPath(langDir);
        // Comes after the new path, so the next getInstance starts with this folder and without an
        // earlier test's dictionary.
        TTranslator::resetInstance();
    }
    void TearDown() override
    {
        TTranslator::resetInstance();
        TTranslator::setDefaultPath(QString());
        LogFixture::TearDown();
    }
    void writeLang(const QString& name, const QStringList& lines)
    {
        TUnicodeFile::writeLines(langDir + QLatin1Char('/') + name, lines, UTF16LE);
    }
    QString langDir;
};

TEST_F(Translator, SplitsLinesAtTheFirstEqualsSignAndMatchesKeysWithoutCase)
{
    writeLang(QStringLiteral("de.lang"), {"languageName=Deutsch", "yes=Ja", "YES=second", "a=b=c", "key = value",
                                          "Cancel", QStringLiteral("\u00c4rger=\u00e4")});
    auto& tr = TTranslator::getInstance();
    tr.setLanguage(QStringLiteral("de.lang"));
    struct Case {
        QString key;
        QString expected;
    };
    // The first of two equal keys wins, so YES gives Ja and not second. Nothing is trimmed: "key =
    // value" is stored under "key " with its blank, and "key" falls back to the default. A line
    // without an equals sign is a key with empty text, which is returned instead of the default.
    // Case is ignored beyond ASCII too.
    const Case cases[] = {
        {"yes", "Ja"},
        {"YES", "Ja"},
        {"a", "b=c"},
        {"key ", " value"},
        {"Cancel", ""},
        {"key", "default"},
        {QStringLiteral("\u00e4rger"), QStringLiteral("\u00e4")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(tr.translate(c.key, QStringLiteral("default")), c.expected);
    }
    EXPECT_EQ(tr.Language(), QStringLiteral("Deutsch"));
}

TEST_F(Translator, LogsAMissingKeyAtDebugLevel)
{
    // Set before the log is first used, since a log keeps the settings it was made with.
    source->settings.modes[catTranslator] = lDebug;
    writeLang(QStringLiteral("de.lang"), {"yes=Ja"});
    auto& tr = TTranslator::getInstance();
    tr.setLanguage(QStringLiteral("de.lang"));
    EXPECT_EQ(tr.translate(QStringLiteral("nokey"), QStringLiteral("Default")), QStringLiteral("Default"));
    tr.setLogMissingKeys(false);
    tr.translate(QStringLiteral("silent"), QStringLiteral("x"));
    // Ending the log gets its lines into the file before it is read. The exact comparison also
    // proves that the key "silent" left no line.
    TLogFile::destroyInstance();
    EXPECT_EQ(
        fileLines(logPath()),
        QStringList{
            "17.05.2024 13:45:12\tTranslator\tDebug\tCould not find Key: nokey in:de.lang  Default-Value: Default"});
}

TEST_F(Translator, ListsLanguagesAndKeepsTheNameWhenAFileIsMissing)
{
    writeLang(QStringLiteral("de.lang"), {"yes=Ja", "languagename=Deutsch"});
    writeLang(QStringLiteral("xx.lang"), {"yes=Oui"});
    writeLang(QStringLiteral("notes.txt"), {"languageName=Not a language"});
    auto& tr = TTranslator::getInstance();
    const auto languages = tr.getLanguages();
    ASSERT_EQ(languages.size(), 2);
    EXPECT_EQ(languages[0].fileName, QStringLiteral("de.lang"));
    EXPECT_EQ(languages[0].languageName, QStringLiteral("Deutsch"));
    EXPECT_EQ(languages[1].fileName, QStringLiteral("xx.lang"));
    // A file that names no language is still listed, with an empty name; notes.txt is left out.
    EXPECT_EQ(languages[1].languageName, QString());
    // Listing reads the names but loads no dictionary, so the default Yes comes back and not Ja.
    EXPECT_EQ(tr.translate(QStringLiteral("yes"), QStringLiteral("Yes")), QStringLiteral("Yes"));

    tr.setLanguage(QStringLiteral("de.lang"));
    tr.setLanguage(QStringLiteral("gone.lang"));
    // A missing file empties the dictionary, yet the last language name stays, so lookups return
    // their defaults.
    EXPECT_TRUE(tr.Dictionary().isEmpty());
    EXPECT_EQ(tr.Language(), QStringLiteral("Deutsch"));
    EXPECT_EQ(tr.translate(QStringLiteral("yes"), QStringLiteral("Yes")), QStringLiteral("Yes"));
}

TEST_F(Translator, SavesTheDictionaryIntoTheLoadedFile)
{
    writeLang(QStringLiteral("de.lang"), {"yes=Ja"});
    auto& tr = TTranslator::getInstance();
    tr.setLanguage(QStringLiteral("de.lang"));
    tr.saveDictionary({{"yes", "Jawohl"}, {"no", "Nein=Nee"}});
    tr.setLanguage(QStringLiteral("de.lang"));
    // The value holds an equals sign and survives the round trip because reading splits at the
    // first one only.
    EXPECT_EQ(tr.translate(QStringLiteral("no"), QString()), QStringLiteral("Nein=Nee"));
    // The byte order mark, then the y of "yes" in two bytes. The length is given because the text
    // contains a zero byte.
    EXPECT_EQ(testenv::readFile(langDir + QStringLiteral("/de.lang")).left(4), QByteArray("\xFF\xFEy\x00", 4));
}

TEST_F(Translator, ShipsAnEnglishFileWithTheKeysInUse)
{
    // The folder chosen by SetUp is fresh and holds no english.lang, so the path is taken back and
    // the instance reset.
    TTranslator::setDefaultPath(QString());
    TTranslator::resetInstance();
    const QString path = platform::programFolder() + QStringLiteral("/languages/english.lang");
    const QByteArray raw = testenv::readFile(path);
    ASSERT_TRUE(raw.startsWith("\xFF\xFE"));
    EXPECT_FALSE(raw.endsWith(QByteArray("\x0D\x00\x0A\x00", 4))); // no empty key at the end
    const auto lines = TUnicodeFile::readLines(path, UTF16LE);
    ASSERT_TRUE(lines);
    // A line without an equals sign would load as a key with empty text and blank out a caption
    // instead of leaving its default.
    for (const QString& line : *lines)
        EXPECT_TRUE(line.contains(QLatin1Char('='))) << line.toStdString();

    auto& tr = TTranslator::getInstance();
    tr.setLanguage(QStringLiteral("english.lang"));
    EXPECT_EQ(tr.Language(), QStringLiteral("English"));
    // The default is empty here, so a missing key could not pass by accident.
    EXPECT_EQ(tr.translate(QStringLiteral("days"), QString()), QStringLiteral("day(s)"));
    // Keys differ only in letter case: the file's one line gives the dialogs' Cancel buttons its text.
    EXPECT_EQ(tr.translate(QStringLiteral("cancel"), QStringLiteral("Cancel")), QStringLiteral("Cancel"));
    // ... while the directory chooser's button keeps its own upper-case caption.
    Tchoose_dir_frm chooser;
    EXPECT_EQ(chooser.findChild<QPushButton*>(QStringLiteral("cancel_btn"))->text(), QStringLiteral("CANCEL"));
}

} // namespace
