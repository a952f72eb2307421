// The ini engine: profile-file reading rules, in-place updates, and writers in
// several processes that must not lose each other's keys.

#include "platform/ini_file.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <chrono>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::IniFile;

// Stores the bytes unchanged as t.ini and returns the path, so a test can state marks, line ends
// and invalid bytes exactly. A plain literal converts to QByteArray only up to its first zero
// byte, so UTF-16 content has to come as a QByteArray built by utf16().
QString fileWith(const QByteArray& bytes)
{
    const QString path = testenv::freshDir(QStringLiteral("ini")) + QStringLiteral("/t.ini");
    testenv::writeFile(path, bytes);
    return path;
}

// One lookup in one file; all texts are UTF-8.
struct ReadCase {
    const char* name;
    const char* content;
    const char* section;
    const char* key;
    // nullopt demands that the key is absent, while "" demands a key that is present with an empty
    // value.
    std::optional<const char*> expected;
};

class IniFileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniFileRead, FindsTheValueAsTheProfileRulesSay)
{
    const ReadCase c = GetParam();
    const IniFile ini(fileWith(c.content));
    const auto v = ini.value(QString::fromUtf8(c.section), QString::fromUtf8(c.key));
    if (c.expected) {
        // Stops the test here when the value is absent, since the next line dereferences the
        // optional.
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(*v, QString::fromUtf8(*c.expected));
    } else {
        // The streamed text is evaluated only when the expectation fails, which is just when v
        // holds a value.
        EXPECT_FALSE(v.has_value()) << v->toStdString();
    }
}

// In FirstSectionWins, [S] is the same section as [s] and is not merged into it, so b is not found
// although the file holds b=3. The literals with \xC2\xB0 are split before the C because C is a
// hex digit and would be read as part of the escape. The lambda turns each name into a part of the
// test name, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniFileRead,
    ::testing::Values(ReadCase{"SectionAndKeyIgnoreCase", "[General]\nLanguage=x\n", "gENERAL", "LANGUAGE", "x"},
                      ReadCase{"FirstKeyWins", "[s]\nk=1\nK=2\n", "s", "k", "1"},
                      ReadCase{"FirstSectionWins", "[s]\na=1\n[S]\na=2\nb=3\n", "s", "b", std::nullopt},
                      ReadCase{"ValuesAndKeysTrimmed", "[s]\n  key \t=  two words  \n", "s", "key", "two words"},
                      ReadCase{"BlanksAroundHeader", "  [ s ]  \nk=v\n", "s", "k", "v"},
                      ReadCase{"EqualsSemicolonBackslashKept", "[s]\nk=a=b;c\\d ; e\n", "s", "k", "a=b;c\\d ; e"},
                      ReadCase{"EmptyValueIsPresent", "[s]\nk=\n", "s", "k", ""},
                      ReadCase{"CommentLineIsNoKey", "[s]\n;k=1\n", "s", ";k", std::nullopt},
                      ReadCase{"KeyBeforeAnySectionIgnored", "k=1\n[s]\n", "s", "k", std::nullopt},
                      ReadCase{"CrLfLines", "[s]\r\nk=v\r\n", "s", "k", "v"},
                      ReadCase{"Utf8WithMark",
                               "\xEF\xBB\xBF[s]\nunit=\xC2\xB0"
                               "C\n",
                               "s", "unit",
                               "\xC2\xB0"
                               "C"},
                      ReadCase{"KeyInOtherSection", "[a]\nk=1\n[b]\n", "b", "k", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniFile, ReadsIntegersAndBooleansLikeTheProfileFunctions)
{
    // The integer reads below pass 9, a value no key holds, so a 9 shows that the default was
    // taken.
    const IniFile ini(fileWith("[s]\ndec=-5\nhex=0x10\ndollar=$FF\nbad=12a\nempty=\nhuge=99999999999\nb0=0\nb7=7\n"));
    const QString s = QStringLiteral("s");
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("dec"), 9), -5);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("hex"), 9), 16);
    // A leading $ marks hexadecimal as 0x does: $FF is 15 * 16 + 15 = 255.
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("dollar"), 9), 255);
    // Digits followed by other text count as no number at all; the result is the default and not
    // 12.
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("bad"), 9), 9);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("empty"), 9), 9);
    // 99999999999 is beyond a 32-bit int (at most 2147483647) and gives the default rather than a
    // wrapped or clamped number.
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("huge"), 9), 9);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("missing"), 9), 9);
    // The defaults for b0 and b7 are the opposite of what is expected, so falling back to them
    // would fail. Any nonzero number such as 7 counts as true, and text that is no number gives
    // the default.
    EXPECT_FALSE(ini.readBool(s, QStringLiteral("b0"), true));
    EXPECT_TRUE(ini.readBool(s, QStringLiteral("b7"), false));
    EXPECT_TRUE(ini.readBool(s, QStringLiteral("bad"), true));
}

TEST(IniFile, UpdatesInPlaceAppendsNewKeysToTheirSectionAndNewSectionsAtTheEnd)
{
    const QString path = fileWith("; settings\n[s]\nA = 1\nb=2\n\n[t]\nc=3\n");
    IniFile ini(path);
    // S and a must match [s] and A without regard to case; otherwise a second section or key would
    // be added.
    ini.writeString(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("9"));
    ini.writeString(QStringLiteral("s"), QStringLiteral("new"), QStringLiteral("x=y;z\\"));
    ini.writeInteger(QStringLiteral("u"), QStringLiteral("n"), 5);
    // The changed line keeps the file's spelling A but loses the blanks around the equals sign.
    // The new key goes behind b=2, ahead of the blank line that parts [s] from [t], and the new
    // section gets a blank line before it.
    EXPECT_EQ(testenv::readFile(path), QByteArray("; settings\n[s]\nA=9\nb=2\nnew=x=y;z\\\n\n[t]\nc=3\n\n[u]\nn=5\n"));
    // The semicolon starts no comment and the final backslash joins no lines, so the value comes
    // back whole.
    EXPECT_EQ(ini.readString(QStringLiteral("s"), QStringLiteral("new"), {}), QStringLiteral("x=y;z\\"));
}

// Saving settings writes every key; one the file holds already leaves the file
// as it is, not replaced and synced once more.
TEST(IniFile, AValueTheFileHoldsIsNotWrittenAgain)
{
    const QString path = fileWith("[s]\nK = 1\n");
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    IniFile ini(path);
    // Differs from the file in the case of section and key and in the blanks around the equals
    // sign, none of which makes it a new value.
    ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("1"));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    // A file put in place of the old one by a rename would have another inode number.
    EXPECT_EQ(after.st_ino, before.st_ino);
    // A rewritten line would read K=1, so the blanks show that the line was left alone.
    EXPECT_EQ(testenv::readFile(path), QByteArray("[s]\nK = 1\n"));
    // The counterpart: a value that does differ is written, and the line then takes the form
    // without blanks.
    ini.writeString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("2"));
    EXPECT_EQ(testenv::readFile(path), QByteArray("[s]\nK=2\n"));
}

TEST(IniFile, KeepsCrLfLinesAndTheByteOrderMark)
{
    // The mark stands directly before [s], so the header is found only if the mark is skipped; the
    // carriage return must neither become part of the value nor get lost when the line is
    // replaced.
    const QString path = fileWith("\xEF\xBB\xBF[s]\r\nk=1\r\n");
    IniFile(path).writeString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("2"));
    EXPECT_EQ(testenv::readFile(path), QByteArray("\xEF\xBB\xBF[s]\r\nk=2\r\n"));
}

TEST(IniFile, ListsErasesAndDeletes)
{
    // X repeats x, and [A] repeats [a]; both are out of reach for lookups, which take the first
    // match.
    const QString path = fileWith("[a]\nx=1\ny=2\nX=3\n[b]\nz=1\n[A]\nw=1\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readSections(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    // Lists neither X, a repeat of x, nor w, which stands in the second section of that name.
    EXPECT_EQ(ini.readSection(QStringLiteral("A")), QStringList({QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("B")));
    ini.deleteKey(QStringLiteral("a"), QStringLiteral("y"));
    ini.eraseSection(QStringLiteral("b"));
    // Only the line of y and the whole of [b] are gone. The repeated key and the repeated section
    // stay, since removing one entry must not tidy up others.
    EXPECT_EQ(testenv::readFile(path), QByteArray("[a]\nx=1\nX=3\n[A]\nw=1\n"));
}

TEST(IniFile, MissingFileReadsEmptyAndComesWithTheFirstWrite)
{
    // The path is only put together here; no file is created before the first write.
    const QString path = testenv::freshDir(QStringLiteral("ini")) + QStringLiteral("/new.ini");
    IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("s")));
    ini.writeBool(QStringLiteral("s"), QStringLiteral("k"), true);
    // True is stored as 1, and a section that starts an empty file gets no blank line before it.
    EXPECT_EQ(testenv::readFile(path), QByteArray("[s]\nk=1\n"));
}

// Another program changes the file in place, the same size, within the same
// clock tick and at the same place on the disk: every read still gives what
// the file holds now, also after the file went away and came back.
TEST(IniFile, ReadsWhatTheFileHoldsNowWhoeverChangedIt)
{
    const QString path = fileWith("[s]\nk=1\n");
    IniFile ini(path);
    // This first read gives the engine the chance to remember the content, which the steps below
    // then make stale.
    EXPECT_EQ(ini.readString("s", "k", "d"), "1");
    // Each content is 8 bytes long, like the first one, so the size never gives a change away. The
    // third step renames the section, so k is not found and the default d comes back. The entry
    // with empty braces is a null array and stands for removing the file.
    const struct {
        QByteArray bytes;
        const char* expected;
    } steps[] = {{"[s]\nk=2\n", "2"}, {"[s]\nk=1\n", "1"}, {"[t]\nk=1\n", "d"}, {{}, "d"}, {"[s]\nk=3\n", "3"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.bytes.toStdString());
        // Tests for null and not for empty, as only the default-constructed array means removal.
        if (step.bytes.isNull()) {
            ASSERT_TRUE(QFile::remove(path));
        } else {
            // The file object ends with this block, which flushes and closes it before the reads
            // below. After the removal step, opening for reading and writing creates the file
            // again.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite)); // in place: no new file, no truncation
            ASSERT_EQ(f.write(step.bytes), step.bytes.size());
        }
        // The old object may hold state from earlier reads and the new one on the next line has
        // none of its own; both must give the current content.
        EXPECT_EQ(ini.readString("s", "k", "d"), step.expected);
        EXPECT_EQ(IniFile(path).readString("s", "k", "d"), step.expected);
    }
}

// A named pipe in place of the settings, with no writer: it reads as no
// settings at once instead of holding the reader until a writer comes.
TEST(IniFile, APipeInPlaceOfTheSettingsReadsEmptyWithoutWaiting)
{
    const QString pipe = testenv::freshDir(QStringLiteral("ini")) + QStringLiteral("/pipe.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The read runs in a thread of its own, so that the test can give up waiting and report a
    // failure instead of hanging.
    auto read = std::async(std::launch::async, [&] { return IniFile(pipe).readSections(); });
    const bool answered = read.wait_for(std::chrono::milliseconds(testenv::patienceMs)) == std::future_status::ready;
    // Without this, both get() and the destructor of a future from std::async would block for as
    // long as the read does.
    if (!answered) { // lets the waiting reader go: a writer that comes and leaves
        // Opening the pipe for writing wakes a reader blocked in its open, and closing it then
        // gives that reader the end of the file.
        const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_CLOEXEC);
        ::close(writer);
    }
    EXPECT_TRUE(answered) << "the reader waited on the pipe";
    EXPECT_TRUE(read.get().isEmpty());
}

// A settings file the reader refuses (here one beyond its bound) is not
// taken for an empty one: a write is refused and the file stays as it was.
TEST(IniFile, AFileThatCannotBeReadIsNotWrittenOver)
{
    QByteArray big("[keep]\nimportant=1\n[pad]\n");
    // Adds lines until the size is past 16 MiB (16777216 bytes). The first line is 104 bytes, k0=
    // with 100 letters and the line end, so the file ends up beyond the bound by less than one
    // line.
    for (int i = 0; big.size() <= (qsizetype(16) << 20); ++i)
        big += "k" + QByteArray::number(i) + "=" + QByteArray(100, 'x') + "\n";
    const QString path = fileWith(big);
    IniFile ini(path);
    // Were the failed read taken for an empty file, this write would leave only [s] with k=v and
    // lose [keep].
    EXPECT_THROW(ini.writeString("s", "k", "v"), platform::IniWriteError);
    // The key does stand in the file, so the refusal comes from the reading and not from a missing
    // key.
    EXPECT_THROW(ini.deleteKey("keep", "important"), platform::IniWriteError);
    EXPECT_EQ(testenv::readFile(path), big);
}

TEST(IniFile, RefusedWriteNamesTheFileAndLeavesNoPartialFile)
{
    // A regular file stands where the path needs a folder. That fails for root as well, which a
    // folder without write permission would not.
    const QString blocker = fileWith("not a folder");
    IniFile ini(blocker + QStringLiteral("/sub/x.ini"));
    try {
        ini.writeString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
        // Reached only when nothing was thrown; FAIL returns from the test and raises no exception
        // for the handler below.
        FAIL() << "write into a missing folder succeeded";
    } catch (const platform::IniWriteError& e) {
        EXPECT_EQ(e.path(), blocker + QStringLiteral("/sub/x.ini"));
        // The message itself must hold the full path, so that showing what() alone tells which
        // file was refused.
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(e.path()), -1);
    }
    EXPECT_EQ(testenv::readFile(blocker), QByteArray("not a folder"));
}

// ---------------------------------------------------------------- encodings

QByteArray utf16(const QString& text)
{
    // FF FE is the byte order mark of little-endian UTF-16.
    QByteArray out("\xFF\xFE", 2);
    // Appends the low byte first: U+20AC becomes AC 20, and M becomes 4D 00. Appending single
    // characters keeps such zero bytes.
    for (const QChar c : text)
        out.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return out;
}

// Before and after are raw bytes of the whole file, so a change to a line that was not written
// shows up too. Section and key are UTF-8.
struct WriteCase {
    const char* name;
    QByteArray before;
    const char* section;
    const char* key;
    QString value;
    QByteArray after;
};

class IniFileWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniFileWrite, ChangesOnlyTheLineItWritesInTheFilesOwnEncoding)
{
    const WriteCase& c = GetParam();
    const QString path = fileWith(c.before);
    IniFile(path).writeString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), c.value);
    // Compared as spaced hex, so a failure shows the bytes themselves, also where they are no
    // valid text.
    EXPECT_EQ(testenv::readFile(path).toHex(' '), c.after.toHex(' '));
}

// A lone FC is no valid UTF-8, so that file counts as code page text and ü is written as FC. The
// code page has the euro sign at 80, which becomes E2 82 AC when the file goes over to UTF-8. A
// file with valid C2 B0 stays UTF-8 despite its invalid bytes, which are kept as they are. Each CR
// or LF in a value turns into one blank, so CR LF gives two, and [evil] cannot start a section of
// its own.
INSTANTIATE_TEST_SUITE_P(
    Encodings, IniFileWrite,
    ::testing::Values(
        WriteCase{"Latin1LineKeptCodePageForNewText", QByteArray("[u]\r\nname=M\xFCller\r\n[s]\r\nk=1\r\n"), "s", "k",
                  QStringLiteral("Z\u00FCrich"), QByteArray("[u]\r\nname=M\xFCller\r\n[s]\r\nk=Z\xFCrich\r\n")},
        // A letter the code page cannot hold: the whole file goes over to UTF-8, the old lines with it.
        WriteCase{"Latin1FileTakesALetterBeyondItsCodePageAsUtf8", QByteArray("[u]\r\nname=M\xFCller \x80\r\n[s]\r\nk=1\r\n"),
                  "s", "k", QStringLiteral("\u0130\u0142\u3000"),
                  QByteArray("[u]\r\nname=M\xC3\xBCller \xE2\x82\xAC\r\n[s]\r\nk=\xC4\xB0\xC5\x82\xE3\x80\x80\r\n")},
        WriteCase{"InvalidByteInUtf8FileKept", QByteArray("[s]\nunit=\xC2\xB0" "C\nbad=\xFF\xFE\x80\nk=1\n"), "s", "k",
                  QStringLiteral("\u00B0"), QByteArray("[s]\nunit=\xC2\xB0" "C\nbad=\xFF\xFE\x80\nk=\xC2\xB0\n")},
        WriteCase{"Utf16LeWithMark", utf16(QStringLiteral("[u]\r\nname=M\u00FCller\r\n[s]\r\nk=1\r\n")), "s", "new",
                  QStringLiteral("\u20AC"),
                  utf16(QStringLiteral("[u]\r\nname=M\u00FCller\r\n[s]\r\nk=1\r\nnew=\u20AC\r\n"))},
        WriteCase{"Utf16LeOddLastByteKept", utf16(QStringLiteral("[s]\r\nk=1\r\n")) + QByteArray("\x41"), "s", "k",
                  QStringLiteral("2"), utf16(QStringLiteral("[s]\r\nk=2\r\n")) + QByteArray("\x41")},
        WriteCase{"LastLineWithoutLineEndKept", QByteArray("[s]\nk=1\n[t]\nx=1"), "s", "k", QStringLiteral("2"),
                  QByteArray("[s]\nk=2\n[t]\nx=1")},
        WriteCase{"LineBreaksInAValueBecomeBlanks", QByteArray("[s]\nk=1\n"), "s", "k",
                  QStringLiteral("a\r\n[evil]\nx=1\r"), QByteArray("[s]\nk=a  [evil] x=1 \n")},
        WriteCase{"LineBreaksInNewSectionAndKey", QByteArray(), "s\n[t]", "k\rx", QStringLiteral("v"),
                  QByteArray("[s [t]]\nk x=v\n")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniFile, ReadsLatin1AndUtf16LeValuesBeforeAndAfterAWrite)
{
    // The same name in two encodings: here ü and the euro sign are the single bytes FC and 80, in
    // the next file they are UTF-16 units.
    const QString latin = fileWith(QByteArray("[u]\r\nname=M\xFCller \x80\r\n"));
    const QString wide = fileWith(utf16(QStringLiteral("[u]\r\nname=M\u00FCller \u20AC\r\n")));
    for (const QString& path : {latin, wide}) {
        IniFile ini(path);
        // Both encodings can hold é, so neither file has to change its encoding for this write.
        ini.writeString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("\u00E9t\u00E9"));
        EXPECT_EQ(ini.readString(QStringLiteral("u"), QStringLiteral("name"), {}), QStringLiteral("M\u00FCller \u20AC"));
        EXPECT_EQ(ini.readString(QStringLiteral("s"), QStringLiteral("k"), {}), QStringLiteral("\u00E9t\u00E9"));
        EXPECT_EQ(ini.readSections(), QStringList({QStringLiteral("u"), QStringLiteral("s")}));
    }
    // The new text is in single bytes (E9 for é), and the added blank line and section use the CR
    // LF of the file.
    EXPECT_EQ(testenv::readFile(latin), QByteArray("[u]\r\nname=M\xFCller \x80\r\n\r\n[s]\r\nk=\xE9t\xE9\r\n"));
    EXPECT_EQ(testenv::readFile(wide), utf16(QStringLiteral("[u]\r\nname=M\u00FCller \u20AC\r\n\r\n[s]\r\nk=\u00E9t\u00E9\r\n")));
    // A path with letters beyond the code page, read back by another reader as it was typed.
    const QString path = QStringLiteral("/home/\u0130pek/M\u0142yn\u3000Daten");
    // This write turns the whole file into UTF-8, since the code page lacks İ, ł and the wide
    // blank.
    IniFile(latin).writeString(QStringLiteral("general"), QStringLiteral("Exportdir"), path);
    // A new object has to recognise the changed encoding from the file alone.
    const IniFile again(latin);
    EXPECT_EQ(again.readString(QStringLiteral("general"), QStringLiteral("Exportdir"), {}), path);
    // The older values were converted along with the file and must still read as the same letters.
    EXPECT_EQ(again.readString(QStringLiteral("u"), QStringLiteral("name"), {}), QStringLiteral("M\u00FCller \u20AC"));
    EXPECT_EQ(again.readString(QStringLiteral("s"), QStringLiteral("k"), {}), QStringLiteral("\u00E9t\u00E9"));
}

// ---------------------------------------------------------------- several writers

constexpr int kKeysPerWriter = 500;
// These variables hand the child process its file and key prefix; the same names are set by the
// parent and read in ChildWriter.
const char* const kChildFile = "QUARLO_INI_CHILD_FILE";
const char* const kChildPrefix = "QUARLO_INI_CHILD_PREFIX";

// All writers add to the one section [shared] and differ only in the prefix, so an update that
// overwrites another writer's shows as a missing key.
void writeKeys(const QString& path, const QString& prefix)
{
    IniFile ini(path); // each writer has its own engine object
    for (int i = 0; i < kKeysPerWriter; ++i)
        ini.writeInteger(QStringLiteral("shared"), prefix + QString::number(i), i);
}

// Run by the test below in separate processes of this test binary.
TEST(IniFileThreads, ChildWriter)
{
    // In an ordinary run of all tests the variable is not set, and there is nothing to write.
    if (!qEnvironmentVariableIsSet(kChildFile))
        GTEST_SKIP() << "runs only as the second process of the writer test";
    writeKeys(qEnvironmentVariable(kChildFile), qEnvironmentVariable(kChildPrefix));
}

// Two data roots whose settings files are links to one file share its lock.
TEST(IniFileThreads, ProcessesAndThreadsWritingAtOnceLoseNoKey)
{
    const QString path = testenv::freshDir(QStringLiteral("ini")) + QStringLiteral("/shared.ini");
    const QString rootA = testenv::freshDir(QStringLiteral("rootA")) + QStringLiteral("/quarlo5.ini");
    const QString rootB = testenv::freshDir(QStringLiteral("rootB")) + QStringLiteral("/quarlo5.ini");
    // The target does not exist yet, so both links point to nothing until the first write creates
    // the file.
    ASSERT_TRUE(QFile::link(path, rootA));
    ASSERT_TRUE(QFile::link(path, rootB));
    // The lock path must follow the link even while its target is missing; with a lock for each
    // name the writers would not exclude each other.
    EXPECT_EQ(platform::iniLockPath(rootA), platform::iniLockPath(path));
    const QStringList childPrefixes = {QStringLiteral("p1_"), QStringLiteral("p2_")};
    const QStringList childFiles = {rootA, rootB};
    std::vector<std::unique_ptr<QProcess>> children;
    for (const QString& prefix : childPrefixes) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The position of the prefix picks the file: p1_ writes through rootA and p2_ through
        // rootB. This needs prefixes that differ.
        env.insert(QString::fromLatin1(kChildFile), childFiles[childPrefixes.indexOf(prefix)]);
        env.insert(QString::fromLatin1(kChildPrefix), prefix);
        p->setProcessEnvironment(env);
        // Starts this same binary with a filter that leaves only ChildWriter to run.
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=IniFileThreads.ChildWriter")});
        ASSERT_TRUE(p->waitForStarted());
        children.push_back(std::move(p));
    }
    // Together with the children this makes four writers using three names of one file, so the
    // lock has to work between threads as well as between processes.
    std::thread t1(writeKeys, rootA, QStringLiteral("t1_"));
    std::thread t2(writeKeys, path, QStringLiteral("t2_"));
    // Both joins come before the next ASSERT, because an early return with a thread not yet joined
    // would end the whole program.
    t1.join();
    t2.join();
    for (auto& p : children) {
        ASSERT_TRUE(p->waitForFinished(testenv::patienceMs));
        // A skipped child would exit with 0 as well; that the children wrote is shown by the key
        // count below.
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
    }

    // Read through the real path: had a write replaced a link by a file of its own, those keys
    // would be missing here.
    const IniFile ini(path);
    const auto values = ini.readSectionValues(QStringLiteral("shared"));
    // Four writers with 500 keys each make 2000.
    EXPECT_EQ(values.size(), std::size_t(4 * kKeysPerWriter));
    // Samples every 37th key, 0 to 481, which is 14 for each prefix. The default -1 is never
    // written, so a missing key cannot pass.
    for (const QString& prefix : childPrefixes + QStringList{QStringLiteral("t1_"), QStringLiteral("t2_")})
        for (int i = 0; i < kKeysPerWriter; i += 37)
            EXPECT_EQ(ini.readInteger(QStringLiteral("shared"), prefix + QString::number(i), -1), i)
                << prefix.toStdString();
}

} // namespace
