// Unicode text files and the Windows-1252 table.

#include "core/UnicodeFile.h"
#include "core/codepage1252.h"
#include "platform/prompt.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QFile>

#include <csignal>
#include <sys/stat.h>
#include <sys/resource.h>

namespace {

// Takes int values so that bytes above 0x7F can be listed without casts, and zero bytes survive,
// where QByteArray built from a C string would stop at the first zero.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v));
    return b;
}

// Scripted prompts stand in for the message windows during each test, so messages() can compare
// the exact texts and their order. TearDown takes them out again so that no later test reports
// into this list.
class UnicodeFile : public ::testing::Test {
protected:
    void SetUp() override { platform::setPromptService(prompts); }
    void TearDown() override { platform::setPromptService(nullptr); }
    QStringList messages() const
    {
        QStringList texts;
        for (const auto& r : prompts->requests)
            texts << r.text;
        return texts;
    }
    std::shared_ptr<platform::ScriptedPrompts> prompts = std::make_shared<platform::ScriptedPrompts>();
    QString dir = testenv::freshDir(QStringLiteral("unicode"));
};

TEST_F(UnicodeFile, WritesAndReadsTheExactByteForms)
{
    struct Case {
        QStringList lines;
        TCodec codec;
        QByteArray expected;
    };
    // The two encodings end differently: UTF-8 puts CR LF after every line, UTF-16 only between
    // lines. So {"a", "b"} in UTF-16 stops right after 'b', and an empty list gives just the mark
    // in UTF-16 but no bytes at all in UTF-8.
    const Case cases[] = {
        {{"a", "b"}, UTF16LE, bytes({0xFF, 0xFE, 0x61, 0, 0x0D, 0, 0x0A, 0, 0x62, 0})},
        {{QStringLiteral("Ä")}, UTF8, bytes({0xEF, 0xBB, 0xBF, 0xC3, 0x84, 0x0D, 0x0A})},
        {{"x", "", QStringLiteral("€")}, UTF8, QByteArray("\xEF\xBB\xBFx\r\n\r\n\xE2\x82\xAC\r\n")},
        {{}, UTF8, QByteArray()},
        {{}, UTF16LE, bytes({0xFF, 0xFE})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.join('|').toStdString());
        const QString path = dir + QStringLiteral("/f.txt");
        TUnicodeFile::writeLines(path, c.lines, c.codec);
        EXPECT_EQ(testenv::readFile(path), c.expected);
        // An empty list has no round trip: an empty UTF-16 text decodes to one empty line.
        if (!c.lines.isEmpty()) {
            EXPECT_EQ(TUnicodeFile::readLines(path, c.codec), c.lines);
            EXPECT_EQ(TUnicodeFile::readLines(path), c.lines);
        }
    }
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(UnicodeFile, SplitsUtf16LinesOnlyAtCrLf)
{
    struct Case {
        QByteArray in;
        QStringList expected;
    };
    // In the first case the closing CR LF opens one more, empty line, which is why the UTF-16
    // writer leaves it out. In the third, the LF after 'a' stays text, the CR after 'b' vanishes,
    // and the LF after 'c' ends the line although 'c' stands between them.
    const Case cases[] = {
        {bytes({0xFF, 0xFE, 0x61, 0, 0x0D, 0, 0x0A, 0}), {"a", ""}},
        {QByteArray(), {""}},
        // a lone LF is text, a lone CR is dropped, a CR arms the next LF
        {bytes({0x61, 0, 0x0A, 0, 0x62, 0, 0x0D, 0, 0x63, 0, 0x0A, 0, 0x64, 0}), {QStringLiteral("a\nbc"), "d"}},
        // a byte-order mark at a line start is dropped, inside a line it is kept
        {bytes({0x61, 0, 0x0D, 0, 0x0A, 0, 0xFF, 0xFE, 0x62, 0, 0xFF, 0xFE}), {"a", QStringLiteral("b\uFEFF")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.toHex().toStdString());
        EXPECT_EQ(TUnicodeFile::decode(c.in, UTF16LE), c.expected);
    }
}

TEST_F(UnicodeFile, ReadsUtf8WithAndWithoutMark)
{
    EXPECT_EQ(TUnicodeFile::decode("abc", UTF8), QStringList{"abc"});
    // The literal is split after the mark because a hex escape takes every hex digit that follows:
    // "\xBFa" would be read as one escape. Unlike UTF-16, a lone LF ends a line here and the last
    // line end adds no empty line.
    EXPECT_EQ(TUnicodeFile::decode("\xEF\xBB\xBF"
                                   "a\r\nb\nc\n",
                                   UTF8),
              (QStringList{"a", "b", "c"}));
    EXPECT_EQ(TUnicodeFile::decode("", UTF8), QStringList{});
}

TEST_F(UnicodeFile, RefusesUnreadableFilesWithTheReadersMessage)
{
    const QString odd = dir + QStringLiteral("/odd.txt");
    // The mark plus half a UTF-16 unit: an odd byte count cannot be decoded.
    testenv::writeFile(odd, bytes({0xFF, 0xFE, 0x61}));
    const QString missing = dir + QStringLiteral("/missing.txt");
    const QString empty = dir + QStringLiteral("/empty.txt");
    testenv::writeFile(empty, QByteArray());

    EXPECT_FALSE(TUnicodeFile::readLines(odd, UTF16LE));
    EXPECT_FALSE(TUnicodeFile::readLines(missing, UTF8));
    EXPECT_FALSE(TUnicodeFile::readLines(odd));
    EXPECT_FALSE(TUnicodeFile::readLines(empty)); // no lines, no message
    // The same empty file gives one empty line once UTF-16 is named, again without a message.
    EXPECT_EQ(TUnicodeFile::readLines(empty, UTF16LE), QStringList{""});
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("ERROR reading file : ") + odd,
                                       QStringLiteral("ERROR reading file : ") + missing,
                                       QStringLiteral("ERROR : Reading File:") + odd}));
}

// A language or text file that is a named pipe or a device is refused with the reader's
// message at once: it neither holds the window nor fills the memory.
TEST_F(UnicodeFile, RefusesWhatIsNoPlainFile)
{
    const QString pipe = dir + QStringLiteral("/english.lang");
    // Nobody opens the pipe for writing, so a plain blocking open for reading would wait forever
    // and hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_FALSE(TUnicodeFile::readLines(pipe, UTF16LE));
    EXPECT_FALSE(TUnicodeFile::readLines(QStringLiteral("/dev/zero"), UTF8));
    // This reader refuses silently: the list below holds only the messages of the two calls before
    // it.
    EXPECT_FALSE(TUnicodeFile::tryReadOwnLines(pipe));
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("ERROR reading file : ") + pipe,
                                       QStringLiteral("ERROR reading file : /dev/zero")}));
}

TEST_F(UnicodeFile, FailedWriteKeepsTheOldFile)
{
    const QString path = dir + QStringLiteral("/keep.txt");
    TUnicodeFile::writeLines(path, {"old"}, UTF16LE);
    const QByteArray before = testenv::readFile(path);

    // A file-size limit makes the write fail even for a privileged user.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // The text needs over 2000 bytes in UTF-16, far beyond 64. Passing the limit raises SIGXFSZ,
    // which would end the process; ignored, it leaves a failed write. Only the soft limit drops,
    // so it can be raised again without privileges.
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(TUnicodeFile::writeLines(path, {QString(1000, QLatin1Char('x'))}, UTF16LE), EInOutError);
    // The limit holds for the whole process, so it is lifted before anything else writes.
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(testenv::readFile(path), before);
    EXPECT_THROW(TUnicodeFile::writeLines(dir + QStringLiteral("/no/such/folder.txt"), {"x"}), EInOutError);
}

TEST(Codepage1252, MapsTheWindowsPage)
{
    // U+20AC, U+0178 and U+2122 sit at 0x80, 0x9F and 0x99, where the page differs from Latin-1.
    // 0x81 has no character there and maps to U+0081 both ways.
    const QString text = QStringLiteral("A\u00e4\u20ac\u0178\u2122\u0081\u00ff");
    const QByteArray encoded = bytes({0x41, 0xE4, 0x80, 0x9F, 0x99, 0x81, 0xFF});
    EXPECT_EQ(Cp1252::encode(text), encoded);
    EXPECT_EQ(Cp1252::decode(encoded), text);
    // The second character is a surrogate pair in a QString, yet it gives one question mark, not
    // two.
    EXPECT_EQ(Cp1252::encode(QStringLiteral("\u2713\U0001F600")), QByteArray("??"));
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(Cp1252::encode(Cp1252::decode(all)), all);
}

} // namespace
