/*
 * Checks the native file from both sides: what the writer puts into the header and samples, and
 * what the reader makes of written, altered and hand-made files. Most tests build a recording,
 * write it to a fresh directory and read it back, or cut the header out of the bytes for xmllint
 * and the golden file. Hand-made files reach states the writer is not asked to produce, such as
 * missing elements or a sample cut short. The logger file is a shared instance, so the fixture
 * resets it around each test.
 */
#include "data/logger_file.h"
#include "data/overview.h"
#include "data/wz5_header.h"

#include "core/FormatSettings.h"
#include "core/codepage1252.h"

#include "format_fixture.h"
#include "test_env.h"
#include "wz5_bytes.h"
#include "wz5_fixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace wz5test;

namespace {

constexpr double kNativeFileDensity = 1000.0;

QString goldenPath(const char* name)
{
    return QStringLiteral(QUARLO_SOURCE_DIR "/tests/data/golden/") + name;
}

// The header of a written native file as UTF-8 text: the bytes between the
// byte-order mark and the start mark.
QByteArray headerOf(const QByteArray& file)
{
    // The mark's position counts from the start of the file, so the two bytes of the byte-order
    // mark come off the length as well: a mark at 102 leaves 100 bytes, or 50 UTF-16 units. With
    // the byte-order mark gone, fromUtf16 takes the units in host byte order.
    const int mark = file.indexOf(startMark());
    const QByteArray body = file.mid(2, mark - 2);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(body.constData()), body.size() / 2).toUtf8();
}

// Resets the shared T_LOGGER_FILE before and after each test, so header lines and samples left by
// one test cannot show up in the next. GoogleTest constructs a new fixture object per test, which
// also gives each one its own freshDir call and a file counter starting at 0.
class NativeFile : public ::testing::Test {
protected:
    void SetUp() override { T_LOGGER_FILE::resetInstance(); }
    void TearDown() override { T_LOGGER_FILE::resetInstance(); }

    QString write(const QByteArray& bytes)
    {
        // The counter gives each call its own file (hand1.WZ5, hand2.WZ5), so a table of cases can
        // create all its files first and read them afterwards.
        const QString path = dir + QStringLiteral("/hand%1.WZ5").arg(++files);
        EXPECT_TRUE(testenv::writeFile(path, bytes));
        return path;
    }
    // A hand-made native file: the Transmitter's elements and the samples.
    QString handMade(const QStringList& elements, const QByteArray& samples = QByteArray())
    {
        // The caller's elements land inside a single Transmitter; everything around them is fixed.
        // Without samples the file ends at the start mark.
        QStringList l{"<?xml version=\"1.0\"?>", "<MeasureConfig>", "<Transmitters>", "<Transmitter>"};
        l << elements << "</Transmitter>"
          << "</Transmitters>"
          << "</MeasureConfig>";
        return write(lines(l) + startMark() + samples);
    }

    QString dir = testenv::freshDir("native");
    int files = 0;
    T_Short_Names names = shortNames();
};

TEST_F(NativeFile, HeaderLinesMatchTheGoldenFile)
{
    // The separator is pinned for the whole test, so the header does not depend on the settings of
    // the machine that runs it.
    ScopedFormatSettings scope(withSeparator(','));
    T_MesuredData r = recording(0x000A);
    r.device_info.Comment = "first\r\nsecond & more\r\n";
    r.has_user_meas = true;
    r.user_meas_row = 1;
    r.user_meas_col = 2;
    // One row by two columns needs exactly these two cells. Both hold characters that XML
    // reserves, as do the comments above and below, so the golden text also pins their escaping.
    r.user_meas_list = {"1 < 2", "a&b"};
    r.user_meas_comment = {"remark <one>"};
    const QString path = dir + "/golden.WZ5";
    wz5::write_native_file(path, r, names);
    const QByteArray header = headerOf(testenv::readFile(path));
    // With the variable set, the golden file is replaced before it is read for the comparison, so
    // such a run compares the header with itself and leaves xmllint as the check on its content.
    if (qEnvironmentVariableIsSet("QUARLO_UPDATE_GOLDEN"))
        testenv::writeFile(goldenPath("native_header.xml"), header);
    EXPECT_EQ(QString::fromUtf8(header), QString::fromUtf8(testenv::readFile(goldenPath("native_header.xml"))));
    const ToolResult lint = xmllint(header);
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
}

// Runs 2 separators * 2 GSM settings * 3 channel masks = 12 combinations through write and read.
// The masks stand for no channel, channels 1 and 3, and channels 1, 3 and 4. Floats and times are
// compared exactly, so a digit lost in the header text or the samples fails the test.
TEST_F(NativeFile, RoundTripsAcrossSeparatorsGsmTypesAndChannelCounts)
{
    const QString identity = QString::fromUtf8("‹ & ä ß é ÿ");
    for (char sep : {',', '.'}) {
        for (int gsm : {-1, 3}) {
            for (std::uint16_t active : {std::uint16_t(0), std::uint16_t(0x000A), std::uint16_t(0x001A)}) {
                ScopedFormatSettings scope(withSeparator(sep));
                SCOPED_TRACE(testing::Message() << "sep " << sep << " gsm " << gsm << " active " << active);
                T_MesuredData r = recording(active);
                r.device_info.Identity = identity;
                // A GSM type goes with Class 9; with gsm at -1 the recording keeps Class 5 and the
                // type it was built with.
                if (gsm >= 0)
                    r.device_info.Class = 9, r.device_info.GSMTyp = gsm;
                const QString path = dir + "/rt.WZ5";
                wz5::write_native_file(path, r, names);
                const QByteArray header = headerOf(testenv::readFile(path));
                const ToolResult lint = xmllint(header);
                ASSERT_EQ(lint.exitCode, 0) << lint.output.toStdString();

                const auto back = wz5::read_native_file(path, kNativeFileDensity);
                ASSERT_NE(back, nullptr);
                const T_Device_Info& d = back->device_info;
                EXPECT_EQ(d.Identity, identity);
                EXPECT_EQ(d.GSMTyp, gsm);
                // For a GSM device the comment that comes back is the line naming the type, in
                // place of the two lines the recording was given.
                EXPECT_EQ(d.Comment, gsm >= 0 ? QByteArray("GSM TYP : 3\r\n") : QByteArray("line one\r\nline two\r\n"));
                // NaN never equals itself, so this field needs isnan where its neighbours use a
                // plain comparison.
                EXPECT_TRUE(std::isnan(d.UserValArr[0]));
                EXPECT_EQ(d.UserValArr[5], 998.2f);
                EXPECT_EQ(d.P1Max, 2.5f);
                EXPECT_EQ(d.TMin, -10.0f);
                EXPECT_EQ(d.ActiveChannels, active);
                EXPECT_EQ(d.RecFixCounter, 60u);
                EXPECT_EQ(d.RecVal1, 0.25f);
                EXPECT_TRUE(d.Ringbuffer);
                EXPECT_EQ(d.density, kNativeFileDensity);
                EXPECT_EQ(back->viewer_options.selected_channels, active);
                EXPECT_EQ(back->record_number, r.record_number);
                EXPECT_EQ(back->start_time, r.start_time);
                EXPECT_EQ(back->size, 12.5);
                EXPECT_TRUE(back->stored2file);
                EXPECT_EQ(back->file_name, path);
                // With no active channel the recording still has three instants, but they carry no
                // values and so leave nothing in the file to read back. This has to be an ASSERT,
                // because the loop below indexes the original recording by the same count.
                ASSERT_EQ(back->time_list().count(), active ? 3 : 0);
                for (int i = 0; i < back->time_list().count(); ++i) {
                    EXPECT_EQ(back->time_list().at(i).time(), r.time_list().at(i).time());
                    const auto& got = back->time_list().at(i).ch_list();
                    const auto& want = r.time_list().at(i).ch_list();
                    ASSERT_EQ(got.size(), want.size());
                    for (std::size_t k = 0; k < got.size(); ++k) {
                        EXPECT_EQ(got[k].channel_number, want[k].channel_number);
                        EXPECT_EQ(got[k].meas_value, want[k].meas_value);
                    }
                }
            }
        }
    }
}

// Looks at what the writer leaves in the shared logger file rather than at the bytes on disk.
// Channels 1 and 3 together give the type WEZ40, while adding channel 4 or having channel 1 alone
// gives WEZ40AB. Sample keys are positions in the list of active channels, not channel numbers.
TEST_F(NativeFile, TransmitterTypeAndSampleKeysFollowTheChannelList)
{
    struct Case {
        std::uint16_t active;
        const char* type;
    };
    for (const Case& c : {Case{0x000A, "WEZ40"}, Case{0x001A, "WEZ40AB"}, Case{0x0002, "WEZ40AB"}}) {
        const QString path = dir + "/keys.WZ5";
        wz5::write_native_file(path, recording(c.active), names);
        const QStringList& header = T_LOGGER_FILE::getInstance().f_header;
        EXPECT_EQ(header[4], QStringLiteral("  <Transmitter xsi:type=\"%1\">").arg(c.type));
        std::vector<int> keys;
        for (const T_Meas& m : T_LOGGER_FILE::getInstance().f_meas)
            keys.push_back(m.ch);
        if (c.active == 0x000A) { // channels 1 and 3 carry keys 0 and 1
            EXPECT_EQ(keys, (std::vector<int>{0, 1, 0, 1, 0, 1}));
        }
    }
    // This reads the header left by the last case of the loop, 0x0002. Its one active channel
    // gives one Name line, made of the serial number 12345 and the short name at index 1.
    // Reordering the cases changes what is expected here.
    EXPECT_EQ(T_LOGGER_FILE::getInstance().f_header.filter("<Name>").join("|"), "          <Name>12345:P1</Name>");
}

TEST_F(NativeFile, ManualReadingsKeepMarkupCharacters)
{
    T_MesuredData r = recording(0x0002);
    r.has_user_meas = true;
    r.user_meas_row = 2;
    r.user_meas_col = 2;
    // Two rows by two columns make four cells and three are given, so the list read back has an
    // empty string as its fourth entry.
    r.user_meas_list = {"<1>", "a&b", "x"}; // one cell short: written empty
    r.user_meas_comment = {"first & last", "<second>"};
    const QString path = dir + "/manual.WZ5";
    wz5::write_native_file(path, r, names);
    const auto back = wz5::read_native_file(path, kNativeFileDensity);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->has_user_meas);
    EXPECT_EQ(back->user_meas_row, 2);
    EXPECT_EQ(back->user_meas_list, QStringList({"<1>", "a&b", "x", ""}));
    EXPECT_EQ(back->user_meas_comment, r.user_meas_comment);
}

// Whatever a text brings (the code page's 0x80..0x9F, controls from someone else's file, a lone
// surrogate, a tab), the header parses and every character XML allows comes back as it was.
TEST_F(NativeFile, AHeaderNeverHoldsACharacterXmlDoesNotAllow)
{
    // Takes in the whole range 0x80 to 0x9F, so the first case covers each of its 32 bytes as the
    // code page decodes it.
    QByteArray high;
    for (int b = 0x80; b <= 0x9F; ++b)
        high += char(b);
    const QString codePage = Cp1252::decode(high);
    // A high surrogate with no low one after it is half a character and cannot stand in XML. The
    // emoji in the last case is a proper pair and has to survive.
    const QChar lone(char16_t(0xD800));
    // Each pair holds the text as set and as expected after reading. Characters XML forbids
    // (U+001A, U+0001, a lone surrogate, U+FFFE) come back as one U+FFFD each, so the length stays
    // the same; the tab and the direction mark are allowed and stay. The space after \x1A also
    // ends the escape: without it the e of "end" would be read as another hex digit.
    const struct {
        QString written, read;
    } cases[] = {
        {codePage, codePage},
        {QString::fromUtf8("Müller’s Brunnen – „Nord“ … €"), QString::fromUtf8("Müller’s Brunnen – „Nord“ … €")},
        {QStringLiteral("a\tb"), QStringLiteral("a\tb")},
        {QStringLiteral("sub\x1A end\x01"), QStringLiteral("sub\uFFFD end\uFFFD")},
        {QStringLiteral("x") + lone + QStringLiteral("y\uFFFE"), QStringLiteral("x\uFFFDy\uFFFD")},
        {QString::fromUtf8("\u202ESN 😀"), QString::fromUtf8("\u202ESN 😀")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        T_MesuredData r = recording(0x0002);
        r.device_info.Identity = c.written;
        // The same text goes into the identity, a table cell and the remark, so each of these
        // three places in the header has to treat it alike.
        r.user_meas_comment = {c.written};
        r.has_user_meas = true;
        r.user_meas_row = r.user_meas_col = 1;
        r.user_meas_list = {c.written};
        const QString path = dir + "/xmlchars.WZ5";
        wz5::write_native_file(path, r, names);
        const ToolResult lint = xmllint(headerOf(testenv::readFile(path)));
        ASSERT_EQ(lint.exitCode, 0) << lint.output.toStdString();
        const auto back = wz5::read_native_file(path, kNativeFileDensity);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->device_info.Identity, c.read);
        EXPECT_EQ(back->user_meas_list.value(0), c.read);
        EXPECT_EQ(back->user_meas_comment.value(0), c.read);
    }
}

// The release before wrote the code page's substitute (U+001A) and other controls into a header as
// they came: such a file holds its readings all the same, and opens and lists with them.
TEST_F(NativeFile, AHeaderAnEarlierReleaseWroteWithAControlStillOpens)
{
    T_MesuredData r = recording(0x0002);
    // The two U+FFFD are placeholders: the writer accepts them as they are, and their bytes are
    // swapped for control characters once the file exists. They are also what the reader should
    // return in place of those controls.
    r.device_info.Identity = QString::fromUtf8("M\u00fcller\uFFFDs Brunnen\uFFFD");
    const QString path = dir + "/earlier.WZ5";
    wz5::write_native_file(path, r, names);
    QByteArray bytes = testenv::readFile(path);
    // Each U+FFFD of the header as the control the earlier release wrote in its place.
    const qsizetype mark = bytes.indexOf(startMark());
    // These are U+001A and U+0001 as little-endian UTF-16. The length is given because the second
    // byte is zero and would otherwise end the string.
    const QByteArray controls[] = {QByteArray("\x1A\x00", 2), QByteArray("\x01\x00", 2)};
    int n = 0;
    // Stays in front of the start mark so that sample bytes are not touched. A match counts only
    // at an even offset, where a UTF-16 unit begins; at an odd one the two bytes belong to
    // neighbouring characters. Two bytes replace two, so the position of the mark stays valid
    // throughout.
    for (qsizetype at = bytes.indexOf("\xFD\xFF"); at >= 0 && at < mark; at = bytes.indexOf("\xFD\xFF", at + 2))
        if (at % 2 == 0)
            bytes.replace(at, 2, controls[n++ % 2]);
    // Proves that both controls went in; otherwise the test could pass on an unaltered file.
    ASSERT_EQ(n, 2);
    ASSERT_TRUE(testenv::writeFile(path, bytes));
    const auto back = wz5::read_native_file(path, kNativeFileDensity);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->device_info.Identity, r.device_info.Identity);
    EXPECT_EQ(back->time_list().count(), r.time_list().count());
    // The overview list takes its own route into the file, so it is checked apart from the full
    // read.
    const std::vector<T_OverviewElement> listed = read_overview_entries(file_info_of(path));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front().SN, r.device_info.SN);
}

// Only channel 1 is active, and the first instant gets an extra value for channel 4. The write has
// to throw before it touches the target, which is why the path already holds a file whose content
// can be compared afterwards.
TEST_F(NativeFile, RefusesAValueOfAnInactiveChannelAndKeepsTheOldFile)
{
    const QString path = write("old");
    T_MesuredData r = recording(0x0002);
    r.time_list().at(0).add_ch_and_val({4, 1.0});
    EXPECT_THROW(wz5::write_native_file(path, r, names), EWZ5Error);
    EXPECT_EQ(testenv::readFile(path), QByteArray("old"));
}

// The one element given is an empty channel list, since a Transmitter without any is refused.
// Ringbuffer defaults to true, and -1 stands for no GSM type, as in the round trip.
TEST_F(NativeFile, MissingElementsTakeTheirDefaults)
{
    const auto r = wz5::read_native_file(handMade({"<ChannelList><ChannelCount>0</ChannelCount></ChannelList>"}),
                                         kNativeFileDensity);
    ASSERT_NE(r, nullptr);
    const T_Device_Info& d = r->device_info;
    EXPECT_EQ(d.GSMTyp, -1);
    EXPECT_TRUE(d.Ringbuffer);
    EXPECT_FALSE(d.allows_conductivity_meas);
    EXPECT_EQ(d.Overstort_Form, -1);
    EXPECT_EQ(d.conversion_index, 0);
    EXPECT_EQ(r->time_list().count(), 0);
}

// Both Transmitters describe channel 3 under key 7 and differ in their serial number, so SN 2
// shows that the later one wins. Of the three samples, the one with key 9 is dropped, which leaves
// one value at 41000 and the value 3.0 at 41001.
TEST_F(NativeFile, ReadsEveryTransmitterAndKeepsTheLast)
{
    QStringList l{"<?xml version=\"1.0\"?>", "<MeasureConfig>", "<Transmitters>"};
    for (const char* sn : {"1", "2"})
        l << QStringLiteral("<Transmitter><SN>%1</SN><ChannelList><ChannelCount>1</ChannelCount>"
                            "<Channel><Name>n</Name><ChNo>3</ChNo><Key>7</Key></Channel></ChannelList></Transmitter>")
                 .arg(sn);
    l << "</Transmitters>"
      << "</MeasureConfig>";
    const QByteArray samples = sample(7, 41000.0, 1.0) + sample(9, 41000.0, 2.0) + sample(7, 41001.0, 3.0);
    const auto r = wz5::read_native_file(write(lines(l) + startMark() + samples), kNativeFileDensity);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->device_info.SN, 2);
    ASSERT_EQ(r->time_list().count(), 2);
    EXPECT_EQ(r->time_list().at(0).ch_list().size(), 1u); // key 9 belongs to no channel
    EXPECT_EQ(r->time_list().at(1).get_value_by_ch(3)->meas_value, 3.0);

    // An empty Transmitters element yields a null result without an error, whereas a header
    // lacking the element altogether throws.
    const QString none =
        write(lines({"<MeasureConfig>", "<Transmitters>", "</Transmitters>", "</MeasureConfig>"}) + startMark());
    EXPECT_EQ(wz5::read_native_file(none, kNativeFileDensity), nullptr);
}

TEST_F(NativeFile, RefusesMalformedHeadersWithAClearError)
{
    const QString channel = "<Channel><Name>n</Name><ChNo>1</ChNo><Key>0</Key></Channel>";
    struct Case {
        const char* what;
        QString path;
        const char* message;
    };
    // The last column is a fragment that the error text must contain, so a file refused for some
    // other reason still fails its case. All files are written while this table is built.
    const Case cases[] = {
        {"count above the channels present",
         handMade({"<ChannelList><ChannelCount>2</ChannelCount>" + channel + "</ChannelList>"}), "ChannelCount 2"},
        {"no channel list", handMade({"<SN>1</SN>"}), "ChannelList"},
        {"integer element that is no integer", handMade({"<SN>12a</SN>"}), "\"SN\""},
        {"four U+00FF inside a header line", handMade({QString::fromUtf8("<DeviceIdentity>abÿÿÿÿcd</DeviceIdentity>")}),
         "does not parse"},
        {"no Transmitters", write(lines({"<MeasureConfig/>"}) + startMark()), "Transmitters"},
        {"readings without table",
         handMade({"<User_Measurements_Included>1</User_Measurements_Included>", "<User_Remark/>"}), "User_Table"},
    };
    for (const Case& c : cases) {
        // The try block is written out because EXPECT_THROW would check the type of the exception
        // but not its message.
        try {
            wz5::read_native_file(c.path, kNativeFileDensity);
            ADD_FAILURE() << c.what << ": read without error";
        } catch (const EWZ5Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST_F(NativeFile, IgnoresARecordCutShort)
{
    const QString elements = "<ChannelList><ChannelCount>1</ChannelCount><Channel><Name>n</Name><ChNo>1</ChNo>"
                             "<Key>0</Key></Channel></ChannelList>";
    const QByteArray samples = sample(0, 41000.0, 1.0) + sample(0, 41001.0, 2.0);
    // 18 + 11 = 29 bytes keep the first record whole and 11 bytes of the second. The remainder is
    // dropped without an error, so one instant is left.
    const auto r = wz5::read_native_file(handMade({elements}, samples.left(18 + 11)), kNativeFileDensity);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->time_list().count(), 1);
}

TEST_F(NativeFile, IdentityEscapedOnceOrTwiceReadsAsTyped)
{
    // The XML parser removes one level of escaping: the first form becomes "a < b", the second "a
    // &lt; b". The second form therefore needs a further unescaping after parsing to give the same
    // text.
    for (const char* stored : {"a &lt; b", "a &amp;lt; b"}) {
        const auto r = wz5::read_native_file(
            handMade({QStringLiteral("<DeviceIdentity>%1</DeviceIdentity>").arg(stored), "<ChannelList/>"}),
            kNativeFileDensity);
        EXPECT_EQ(r->device_info.Identity, "a < b") << stored;
    }
}

} // namespace
