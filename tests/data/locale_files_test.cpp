// Recordings and configuration files written under one user's locale and read under
// another's, and configuration files as editors and scripts leave them.

#include "data/device_configuration.h"
#include "data/logger_file.h"
#include "data/wz5_header.h"

#include "core/FormatSettings.h"

#include "test_env.h"
#include "user_numbers.h"
#include "wz5_fixture.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace wz5test;

namespace locale_files {

constexpr double kDensity = 998.2;
// The first writes a decimal point, the other two a decimal comma, so both directions of
// misreading are covered.
const char* const kLocales[] = {"en_US", "de_DE", "fr_FR"};

TFormatSettings userOf(const char* locale)
{
    return TFormatSettings::fromLocale(QLocale(QLatin1String(locale)));
}

// A 10 bar range: its maximum is written "10.000" or "10,000".
template <typename D> void setValues(D& d)
{
    // Serves both the device data of a recording and a configuration, which share these members.
    // expectValues() holds the same numbers, so change both together.
    d.AvailableChannels = 0x000E;
    d.P1Min = -1.0f, d.P1Max = 10.0f, d.P2Min = 0.5f, d.P2Max = 999.0f, d.TMin = -10.0f, d.TMax = 40.0f;
    d.UserValArr[5] = 998.2f;
    d.UserValArr[3] = 1.5f;
    d.RecVal1 = 0.25f;
    d.RecVal2 = 1000.0f;
}

// Compares floats exactly: a value that went through the text of a file must come back as the very
// same float, also for 998.2, which has no exact binary form.
template <typename D> void expectValues(const D& d)
{
    EXPECT_EQ(d.P1Min, -1.0f);
    EXPECT_EQ(d.P1Max, 10.0f);
    EXPECT_EQ(d.P2Min, 0.5f);
    EXPECT_EQ(d.P2Max, 999.0f);
    EXPECT_EQ(d.TMin, -10.0f);
    EXPECT_EQ(d.TMax, 40.0f);
    EXPECT_EQ(d.UserValArr[5], 998.2f);
    EXPECT_EQ(d.UserValArr[3], 1.5f);
    EXPECT_EQ(d.RecVal1, 0.25f);
    EXPECT_EQ(d.RecVal2, 1000.0f);
}

// A configuration with a logging table of two segments, 10 readings at an interval of 60 and then
// 5 at 3600. The tests below look for these numbers and for the serial number 777.
T_Device_Configuration tableLogger()
{
    T_Device_Configuration c;
    c.Class = 5, c.Group = 6, c.SN = 777, c.Year = 3, c.Week = 10;
    c.ActiveChannels = 0x000A;
    setValues(c);
    c.table_logging_supported = true;
    c.write_logging_table = true;
    c.LoggingTable = {{10, 60}, {5, 3600}};
    return c;
}

// The files go to a fresh folder, and the shared logger file object is reset before a test so that
// nothing read earlier counts.
class LocaleFiles : public ::testing::Test {
protected:
    void SetUp() override { T_LOGGER_FILE::resetInstance(); }
    QString dir = testenv::freshDir("locale_files");
    T_Short_Names names = shortNames();
};

// Three writers and three readers make nine pairs, among them those where both sides use the same
// format.
TEST_F(LocaleFiles, ARecordingOrConfigurationWrittenUnderOneLocaleReadsTheSameUnderEach)
{
    for (const char* writer : kLocales) {
        const QString recording = dir + "/" + writer + ".WZ5";
        const QString config = dir + "/" + writer + ".xml";
        {
            // The user's format holds until the end of this block. Both files must be written
            // inside it, before a reader's format is set.
            ScopedFormatSettings user(userOf(writer));
            T_MesuredData rec = wz5test::recording(0x0006);
            setValues(rec.device_info);
            rec.size = 12.5;
            wz5::write_native_file(recording, rec, names);
            wz5::write_config_file(config, tableLogger(), names);
        }
        for (const char* reader : kLocales) {
            SCOPED_TRACE(std::string("written under ") + writer + ", read under " + reader);
            ScopedFormatSettings user(userOf(reader));
            std::unique_ptr<T_MesuredData> back;
            try {
                // Caught here so that one failing pair is reported with its trace and the other
                // pairs still run.
                back = wz5::read_native_file(recording, kDensity);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
                continue;
            }
            ASSERT_TRUE(back);
            expectValues(back->device_info);
            EXPECT_EQ(back->size, 12.5);
            // The fraction .5868055556 of a day is 845 minutes, or 14:05.
            EXPECT_DOUBLE_EQ(back->start_time, 41060.5868055556);

            // A new object for each reader, so that values left from an earlier read cannot hide a
            // failure.
            T_Device_Configuration cfg;
            try {
                wz5::read_config_file(config, cfg, kDensity);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
                continue;
            }
            expectValues(cfg);
        }
    }
}

// The file as it was saved, turned into what an editor, a script or an XML tool leaves.
enum class Form { AsSaved, NoFinalLineBreak, Utf8, Utf8WithoutMark, Utf16BigEndian, UseTableAfterTheSegments };

// Takes the saved bytes as UTF-16 behind a two-byte mark, changes the text or its encoding, and
// returns the bytes of the new form. Apart from the moved element and the removed line ends, the
// text itself stays the same.
QByteArray formed(const QByteArray& saved, Form form)
{
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(saved.constData() + 2), (saved.size() - 2) / 2);
    QByteArray out;
    switch (form) {
    case Form::AsSaved: return saved;
    case Form::NoFinalLineBreak:
        // Takes off all line ends at the end of the text, so the last character is the end of the
        // closing tag.
        while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        out = QByteArray("\xFF\xFE", 2);
        out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        return out;
    case Form::Utf8: return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Form::Utf8WithoutMark: return text.toUtf8();
    case Form::Utf16BigEndian:
        out = QByteArray("\xFE\xFF", 2);
        // High byte first, matching the mark FE FF written before it.
        for (QChar c : text)
            out.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        return out;
    case Form::UseTableAfterTheSegments: {
        // The match takes in the indentation and the line end, so the element moves as a whole
        // line and leaves no gap.
        static const QRegularExpression use(QStringLiteral("( *<UseTable>1</UseTable>\\r\\n)"));
        const QString line = use.match(text).captured(1);
        text.remove(line);
        const qsizetype end = text.indexOf(QStringLiteral("</LoggingTable>"));
        // Goes back from the closing tag to the line break before it and inserts just behind that,
        // which puts the element on its own line after the segments.
        text.insert(text.lastIndexOf(QLatin1Char('\n'), end) + 1, line);
        out = QByteArray("\xFF\xFE", 2);
        out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        return out;
    }
    }
    return out;
}

TEST_F(LocaleFiles, AConfigurationAsEditorsAndScriptsLeaveItReadsWhatItSays)
{
    const QString path = dir + "/saved.xml";
    wz5::write_config_file(path, tableLogger(), names);
    const QByteArray saved = testenv::readFile(path);
    for (const Form form : {Form::AsSaved, Form::NoFinalLineBreak, Form::Utf8, Form::Utf8WithoutMark,
                            Form::Utf16BigEndian, Form::UseTableAfterTheSegments}) {
        SCOPED_TRACE(int(form));
        const QByteArray bytes = formed(saved, form);
        // A changed form must differ from the saved bytes. If the pattern above found nothing, the
        // bytes would be equal and the case would test nothing. For the unchanged form this asks
        // only that the file is not empty.
        ASSERT_NE(bytes, form == Form::AsSaved ? QByteArray() : saved);
        ASSERT_TRUE(testenv::writeFile(dir + "/formed.xml", bytes));
        T_Device_Configuration cfg;
        try {
            wz5::read_config_file(dir + "/formed.xml", cfg, kDensity);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        expectValues(cfg);
        EXPECT_EQ(cfg.SN, 777);
        EXPECT_TRUE(cfg.write_logging_table);
        // The segments must keep their order and number, also when the element that switches the
        // table on comes after them.
        ASSERT_EQ(cfg.LoggingTable.size(), 2u);
        EXPECT_EQ(cfg.LoggingTable[0].count, 10);
        EXPECT_EQ(cfg.LoggingTable[0].intervall, 60);
        EXPECT_EQ(cfg.LoggingTable[1].count, 5);
        EXPECT_EQ(cfg.LoggingTable[1].intervall, 3600);
    }
}

// A configuration a script's XML library wrote in another single-byte encoding it declares
// (ASCII with character references, the Latin-9 of a Western European editor).
TEST_F(LocaleFiles, AConfigurationInAnyDeclaredSingleByteEncodingReadsWhatItSays)
{
    const QString path = dir + "/saved.xml";
    T_Device_Configuration written = tableLogger();
    // The euro sign is what tells the encodings apart: it is missing from ASCII and from Latin-1,
    // and Latin-9 has it at A4.
    written.Identity = QString::fromUtf8("Brücke €");
    wz5::write_config_file(path, written, names);
    const QByteArray saved = testenv::readFile(path);
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(saved.constData() + 2), (saved.size() - 2) / 2);
    const QString declared = QStringLiteral("<?xml version=\"1.0\"?>");
    // The declaration is replaced as exact text below. If the writer began differently, the
    // replacement would do nothing and no encoding would be declared.
    ASSERT_TRUE(text.startsWith(declared));
    QString ascii = QString(text).replace(declared, QStringLiteral("<?xml version='1.0' encoding='us-ascii'?>"));
    // 8364 is the decimal code point of the euro sign, U+20AC.
    ascii.replace(QString::fromUtf8("€"), QStringLiteral("&#8364;"));
    QStringEncoder toLatin9("ISO-8859-15");
    // Whether Qt knows an encoding beyond its built-in ones depends on the build, so this is
    // checked before use.
    ASSERT_TRUE(toLatin9.isValid());
    const QByteArray latin9 = toLatin9(QString(text).replace(declared, QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>")));
    // Byte A4 is the euro sign in Latin-9 but the general currency sign in Latin-1. A reader that
    // ignores the declaration would return another identity.
    ASSERT_TRUE(latin9.contains("cke \xA4</DeviceIdentity>"));
    for (const QByteArray& bytes : {ascii.toLatin1(), latin9}) {
        ASSERT_TRUE(testenv::writeFile(dir + "/script.xml", bytes));
        T_Device_Configuration cfg;
        try {
            wz5::read_config_file(dir + "/script.xml", cfg, kDensity);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        expectValues(cfg);
        EXPECT_EQ(cfg.Identity, QString::fromUtf8("Brücke €"));
        EXPECT_EQ(cfg.LoggingTable.size(), 2u);
    }
}

// A recording's header as an XML tool leaves it: the channel count after the channels and
// another element between them; every channel keeps its samples.
TEST_F(LocaleFiles, ARecordingWithReorderedElementsReadsItsChannelsByName)
{
    const QString path = dir + "/reordered.WZ5";
    // 0x000A has two bits set, hence the channel count of 2 that the pattern below looks for.
    const T_MesuredData rec = wz5test::recording(0x000A);
    wz5::write_native_file(path, rec, names);
    QByteArray bytes = testenv::readFile(path);
    // These eight bytes separate the header text from the binary samples. The header must be cut
    // there, since the samples are no text.
    const QByteArray mark = QByteArray("\xFF\x00", 2).repeated(4);
    const qsizetype end = bytes.indexOf(mark);
    // A mark that is not found gives -1, which would make the lengths below meaningless.
    ASSERT_GT(end, 2);
    QString header = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (end - 2) / 2);
    static const QRegularExpression count(QStringLiteral(" *<ChannelCount>2</ChannelCount>\r\n"));
    const QString line = count.match(header).captured(0);
    // Without a match the header would be written back in its old order and the test would prove
    // nothing.
    ASSERT_FALSE(line.isEmpty());
    header.remove(line);
    // The count now follows the channels it counts, so a reader cannot use it to know how many to
    // expect.
    header.replace(QStringLiteral("</ChannelList>"), line + QStringLiteral("</ChannelList>"));
    // Puts a foreign element behind each channel. The closing tag of the list is not matched, as
    // its name goes on after "Channel".
    header.replace(QStringLiteral("</Channel>\r\n"), QStringLiteral("</Channel>\r\n<Note>copied</Note>\r\n"));
    // The byte order mark and everything from the separating mark on are taken over unchanged, so
    // the samples are the same bytes as before and only the header differs.
    QByteArray formed = bytes.left(2);
    formed.append(reinterpret_cast<const char*>(header.utf16()), header.size() * 2);
    formed.append(bytes.mid(end));
    ASSERT_TRUE(testenv::writeFile(path, formed));

    const std::unique_ptr<T_MesuredData> back = wz5::read_native_file(path, kDensity);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->time_list().count(), rec.time_list().count());
    for (int i = 0; i < back->time_list().count(); ++i) {
        const auto& got = back->time_list().at(i).ch_list();
        const auto& want = rec.time_list().at(i).ch_list();
        ASSERT_EQ(got.size(), want.size());
        // A channel that was skipped or taken for its neighbour shows up here as a wrong number or
        // value.
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].channel_number, want[k].channel_number);
            EXPECT_EQ(got[k].meas_value, want[k].meas_value);
        }
    }
}

// What the reader refuses it refuses naming the file and the cause.
TEST_F(LocaleFiles, ARefusedConfigurationNamesTheFileAndTheCause)
{
    const QString path = dir + "/saved.xml";
    wz5::write_config_file(path, tableLogger(), names);
    const QByteArray saved = testenv::readFile(path);
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(saved.constData() + 2), (saved.size() - 2) / 2);
    // The first text stops halfway. The second has a letter before a number, and the error must
    // quote the whole value. In the third, C3 starts a two-byte character, but "(" is no valid
    // second byte, so the text is not UTF-8.
    const struct {
        QByteArray bytes;
        const char* cause;
    } cases[] = {
        {QByteArray("\xEF\xBB\xBF") + text.left(text.size() / 2).toUtf8(), "Premature end of document"},
        {QByteArray("\xEF\xBB\xBF") +
             QString(text).replace("<CompPressRange_P1_max>", "<CompPressRange_P1_max>x").toUtf8(),
         "\"CompPressRange_P1_max\" holds \"x10.000\""},
        {text.toUtf8().replace("<Comment>", "<Comment>\xC3(\xA9"), "no UTF-8 text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        const QString bad = dir + "/bad one.xml";
        ASSERT_TRUE(testenv::writeFile(bad, c.bytes));
        T_Device_Configuration cfg;
        // A marker: the refused file must leave the caller's configuration as it was, which is
        // checked after the catch.
        cfg.SN = 5;
        try {
            wz5::read_config_file(bad, cfg, kDensity);
            // Reached when the reader accepts the file, which is a failure in these cases. Another
            // type of exception than EWZ5Error is not caught here and fails the test too.
            ADD_FAILURE() << "read";
        } catch (const EWZ5Error& e) {
            const QString told = QString::fromStdString(e.what());
            EXPECT_TRUE(told.contains(bad)) << told.toStdString();
            // The file holds its numbers as this user's format writes them.
            EXPECT_TRUE(told.contains(testenv::userNumbers(QString::fromUtf8(c.cause)))) << told.toStdString();
        }
        EXPECT_EQ(cfg.SN, 5);
    }
}

} // namespace locale_files
