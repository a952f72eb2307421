// The batch conversion run: which pressure a mark gives, the lines and bytes
// of the output files, the report, and the files it refuses.

#include "converter/batch_conversion.h"
#include "converter_fixture.h"
#include "core/FormatSettings.h"
#include "data/WezFileWriter.h"
#include "data/wl_calculation.h"
#include "platform/atomic_file.h"
#include "user_numbers.h"

#include "core/codepage1252.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QProcess>

namespace {

using convtest::ConverterTest;

using convtest::level;
using convtest::settingsInto;

// Gravity in m/s2 as each run gets it. Over water of 1000 kg/m3 one bar is then 100000 / 9806.65 =
// 10.197 m, and the levels expected below rest on this value, so a change here moves them.
constexpr double kG = 9.80665;

// One row of the channel mask table: bit n of active stands for channel n, and an empty expected
// value means that the mark gives no pressure. The name becomes part of the test's name, so it
// must be unique and hold only letters, digits and underscores.
struct PressureCase {
    const char* name;
    std::uint16_t active;
    std::optional<double> expected;
};

class PressureRule : public ::testing::TestWithParam<PressureCase> {};

// The mark carries a reading for channels 0, 1 and 2, so only the mask decides which one counts.
// The three possible answers differ: 0.5 from channel 0, 1.25 from channel 1, and 1.25 - 0.25 =
// 1.0 from channels 1 and 2.
TEST_P(PressureRule, PicksTheReadingOfTheActiveChannels)
{
    T_TimeMark m(0);
    m.add_ch_and_val({0, 0.5});
    m.add_ch_and_val({1, 1.25});
    m.add_ch_and_val({2, 0.25});
    const auto p = mark_pressure(m, GetParam().active);
    // A fatal check, because the comparison below reads the expected value whenever the result
    // holds one; reading an empty optional is undefined.
    ASSERT_EQ(p.has_value(), GetParam().expected.has_value());
    if (p)
        EXPECT_DOUBLE_EQ(*p, *GetParam().expected);
}

// The table fixes an order of preference: a logged difference (bit 0) wins whatever else is
// active; without it P1 - P2 is computed when bits 1 and 2 are both set; then P1 counts alone. So
// 0x7 gives the logged 0.5 and not 1.0, while 0x6 gives 1.0. P2 alone is no pressure to compute a
// level from.
INSTANTIATE_TEST_SUITE_P(Masks, PressureRule,
                         ::testing::Values(PressureCase{"AllThreeUseP1minusP2", 0x7, 0.5},
                                           PressureCase{"P1AndDifferenceWithoutP2UseTheDifference", 0x3, 0.5},
                                           PressureCase{"P1AndP2UseTheirDifference", 0x6, 1.0},
                                           PressureCase{"DifferenceAlone", 0x1, 0.5},
                                           PressureCase{"DifferenceAndP2", 0x5, 0.5},
                                           PressureCase{"P1Alone", 0x2, 1.25},
                                           PressureCase{"P2AloneGivesNothing", 0x4, std::nullopt},
                                           PressureCase{"NoPressureGivesNothing", 0x8, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// The mask says what the recording logs, not what this mark holds. Here only P2 was read, so P1
// alone, P1 - P2 and the logged difference each lack a reading, and the answer is empty instead of
// a number computed from half of a pair.
TEST(PressureRule, AMissingReadingGivesNothing)
{
    T_TimeMark m(0);
    m.add_ch_and_val({2, 0.25});
    EXPECT_FALSE(mark_pressure(m, 0x2));
    EXPECT_FALSE(mark_pressure(m, 0x6));
    EXPECT_FALSE(mark_pressure(m, 0x1));
}

TEST(OutputName, ExtensionRulesAndNoPathInTheExtension)
{
    // Only the last extension of the input goes: a.b.EJU keeps "a.b". An extension without a dot
    // gets one, and one that holds a dot is appended as it stands, so "_wl.csv" gives a_wl.csv.
    // Slashes, backslashes and colons are dropped first, which turns "../../x" into "....x" and
    // keeps the output in its folder. Leading dots and the direction mark U+202E go too; an empty
    // result means that no usable name is left.
    const struct {
        const char* input;
        const char* ext;
        const char* expected;
    } cases[] = {
        {"/in/a.WZ5", "CSV", "a.CSV"},     {"/in/a.WZ5", ".CSV", "a.CSV"},       {"/in/a.b.EJU", "txt", "a.b.txt"},
        {"/in/a", "CSV", "a.CSV"},         {"/in/a.WZ5", "_wl.csv", "a_wl.csv"}, {"/in/a.WZ5", "../../x", "a....x"},
        {"/in/a.WZ5", "/etc/x", "a.etcx"}, {"/in/a.WZ5", "c:\\x", "a.cx"},
        // A hidden recording gives an output the user sees; nothing is left of a name of dots.
        {"/in/.._06_05_2014-07_08_09.WZ5", "CSV", "_06_05_2014-07_08_09.CSV"},
        {"/in/.a\u202Eb.WZ5", "CSV", "ab.CSV"},  {"/in/.WZ5", "CSV", ""},  {"/in/...", "CSV", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(output_file_name(c.input, c.ext), c.expected) << c.input << " " << c.ext;
}

TEST(Separator, TabInAnyCaseElseAsWritten)
{
    for (const char* tab : {"tab", "Tab", "TAB"})
        EXPECT_EQ(column_separator(tab), "\t");
    // Anything but the word for a tab comes back unchanged, so a separator may be longer than one
    // character or empty.
    EXPECT_EQ(column_separator(";;"), ";;");
    EXPECT_EQ(column_separator(""), "");
}

TEST_F(ConverterTest, WritesHeaderAndOneLinePerMarkInWindows1252WithCrLf)
{
    const QString in = testenv::freshDir("in") + "/Süd 1.WZ5";
    const QString out = testenv::freshDir("out");
    convtest::writeWz5(in, convtest::recording(3, 0x000A, QString::fromUtf8("Pegel Süd")));
    T_Converter_Settings s = settingsInto(out);
    s.include_header = true;
    // The pair is the factor from metres to the unit shown and the number of decimals: {1.0, 3}
    // shows metres as 2.539, and {100.0, 1} further down shows 1.25 m as 125.0.
    T_Batch_Conversion run(s, kG, {1.0, 3});
    const T_Run_Outcome o = run.run({in});
    EXPECT_TRUE(o.log.isEmpty()) << o.log.join('\n').toStdString();
    EXPECT_EQ(o.converted, 1);
    // The literal is broken after \xFC because a hex escape takes every hex digit that follows,
    // and the "d" of the name would become part of it. 0xFC is the single byte for "ü" in Windows
    // 1252. The levels are the 0.5 m offset plus 0.2, 0.4 and 0.6 bar of water: 2.039, 4.079 and
    // 6.118 m.
    const QByteArray expected = "Identity;FilterNumber;Date;Time;WaterLevel\r\n"
                                "Pegel S\xFC"
                                "d;01;15.03.2023;12:00:00;" +
                                level("2.539") +
                                "\r\nPegel S\xFC"
                                "d;01;15.03.2023;12:01:00;" +
                                level("4.579") +
                                "\r\nPegel S\xFC"
                                "d;01;15.03.2023;12:02:00;" +
                                level("6.618") + "\r\n";
    EXPECT_EQ(testenv::readFile(out + QString::fromUtf8("/Süd 1.CSV")), expected);
}

// A recording whose end is zeros (a power cut, an interrupted copy) or erased 0xFF bytes
// converts its readings alone, and the report says that its end is damaged.
TEST_F(ConverterTest, ADamagedTailGivesNoLineAndIsReported)
{
    for (const char fill : {'\0', '\xFF'}) {
        // Traced as a number, since neither fill byte is a printable character.
        SCOPED_TRACE(int(fill));
        const QString in = testenv::freshDir("in") + "/tail.WZ5";
        const QString out = testenv::freshDir("out");
        convtest::writeWz5(in, convtest::recording(3, 0x000A, "Pegel"));
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(4096, fill));
        // Closing writes out what QFile still buffers; the run opens the file by its path and must
        // find all 4096 bytes there.
        f.close();
        const T_Run_Outcome o = T_Batch_Conversion(settingsInto(out), kG, {1.0, 3}).run({in});
        EXPECT_EQ(o.converted, 1);
        // The three readings' rows alone (the level's digits follow the user's separator).
        const QList<QByteArray> rows = testenv::readFile(out + "/tail.CSV").split('\n');
        // Each row ends in CR LF, so cutting at the line feed gives the three rows and an empty
        // piece after the last one. The check is fatal because the loop below indexes the rows.
        ASSERT_EQ(rows.size(), 4) << rows.join('|').toStdString();
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(rows[i].startsWith(QString("Pegel;01;15.03.2023;12:0%1:00;").arg(i).toLatin1()))
                << rows[i].toStdString();
        // Exactly one line for the whole damaged end, not one for each bad sample, and its byte
        // count is the length of what was appended. The file still counts as converted.
        ASSERT_EQ(o.log.size(), 1) << o.log.join('\n').toStdString();
        EXPECT_TRUE(o.log[0].startsWith("File : " + in + " : The end of the file is damaged: 4096 bytes"))
            << o.log[0].toStdString();
    }
}

// A copy interrupted inside a sample loses that reading: the report says so,
// as for a damaged tail, instead of counting the file converted whole.
TEST_F(ConverterTest, ASampleCutByAnInterruptedCopyIsReported)
{
    const QString in = testenv::freshDir("in") + "/cut.WZ5";
    const QString out = testenv::freshDir("out");
    convtest::writeWz5(in, convtest::recording(3, 0x000A, "Pegel"));
    QFile f(in);
    // QFile resizes by path while the file is closed, so there is nothing to flush before the run.
    // Seven bytes are taken from the last sample and 11 stay behind, which is the count the report
    // gives below.
    ASSERT_TRUE(f.resize(f.size() - 7));
    const T_Run_Outcome o = T_Batch_Conversion(settingsInto(out), kG, {1.0, 3}).run({in});
    EXPECT_EQ(o.converted, 1);
    // Its three moments stay: the cut sample was the second reading of the last one.
    const QList<QByteArray> rows = testenv::readFile(out + "/cut.CSV").split('\n');
    // Mask 0x000A logs channels 1 and 3. The cut hits the channel 3 reading of the last moment,
    // its pressure is whole, and a level needs only the pressure: three rows and the empty piece
    // after them.
    EXPECT_EQ(rows.size(), 4) << rows.join('|').toStdString();
    ASSERT_EQ(o.log.size(), 1) << o.log.join('\n').toStdString();
    EXPECT_TRUE(o.log[0].startsWith("File : " + in + " : The end of the file is damaged: 11 bytes"))
        << o.log[0].toStdString();
}

TEST_F(ConverterTest, SeparatorsAndExtensionsAsTheSettingsSay)
{
    const QString in = testenv::freshDir("in") + "/a.WZ5";
    convtest::writeWz5(in, convtest::recording(1));
    // The first two cases name the same file, a.CSV, with and without the dot in the extension.
    // The third shows that a separator of two characters is written whole between the fields.
    const struct {
        const char* sep;
        const char* ext;
        const char* file;
        const char* line; // up to the level 2.539
    } cases[] = {
        {"tab", "CSV", "a.CSV", "Well 7\t01\t15.03.2023\t12:00:00\t"},
        {"Tab", ".CSV", "a.CSV", "Well 7\t01\t15.03.2023\t12:00:00\t"},
        {";;", "txt", "a.txt", "Well 7;;01;;15.03.2023;;12:00:00;;"},
    };
    for (const auto& c : cases) {
        // A folder of its own for each case: the first two write the same name and the same bytes,
        // so a file left by one could pass for the output of the next.
        const QString out = testenv::freshDir("out");
        T_Converter_Settings s = settingsInto(out);
        s.column_separator = c.sep;
        s.file_extension = c.ext;
        T_Batch_Conversion(s, kG, {1.0, 3}).run({in});
        EXPECT_EQ(testenv::readFile(out + "/" + c.file), c.line + level("2.539") + "\r\n") << c.sep << " " << c.ext;
    }
}

TEST_F(ConverterTest, LevelTextFollowsTheLengthUnitAndTheDecimalSeparator)
{
    auto rec = std::make_unique<T_MesuredData>(convtest::recording(0));
    // With status 1 the stored reading is taken as a level in metres and the pressure formula is
    // left out: 1.25 times 100 with one decimal is 125.0, or 125,0 under a decimal comma.
    rec->device_info.file_status = 1; // the file holds levels already
    auto m = std::make_unique<T_TimeMark>(convtest::kT0);
    m->add_ch_and_val({1, 1.25});
    rec->add_time_mark(std::move(m));
    // The run builds its lines from this shared list, so a recording put here needs no input file.
    // Only the lines in memory are looked at, which is why the output folder need not exist.
    T_Mesured_Data_List::getInstance().add_measured_data(std::move(rec));
    for (const QChar sep : {QChar('.'), QChar(',')}) {
        TFormatSettings fs;
        fs.DecimalSeparator = sep;
        // The format must be in force before the lines are built, since the level becomes text
        // then; the scope puts the earlier format back at the end of each pass.
        ScopedFormatSettings scoped(fs);
        T_Batch_Conversion run(settingsInto("/nowhere"), kG, {100.0, 1});
        EXPECT_EQ(run.build_level_lines(), lrPrecomputed);
        EXPECT_EQ(run.output_file(), QStringList{QString("Well 7;01;15.03.2023;12:00:00;125") + sep + "0"});
    }
}

TEST_F(ConverterTest, AReadingWithoutValueGivesTheNumberMinus9999InEveryUnit)
{
    for (const int status : {0, 1}) { // computed, and a file that holds levels already
        // The list is shared by the whole process. Without the reset the second pass would still
        // find the recording of the first one beside its own.
        T_Mesured_Data_List::resetInstance();
        auto rec = std::make_unique<T_MesuredData>(convtest::recording(0));
        rec->device_info.file_status = status;
        auto m = std::make_unique<T_TimeMark>(convtest::kT0);
        // The mark does have an entry for the channel, but its value is the marker for no reading.
        // That marker must pass neither the formula nor the unit factor: times 100 it would show
        // as -999900.0 and no longer be recognised. Only the decimals of the unit and the user's
        // decimal mark apply to it.
        m->add_ch_and_val({1, T_Measurement::kMissingValue});
        rec->add_time_mark(std::move(m));
        T_Mesured_Data_List::getInstance().add_measured_data(std::move(rec));
        T_Batch_Conversion run(settingsInto("/nowhere"), kG, {100.0, 1});
        run.build_level_lines();
        EXPECT_EQ(run.output_file(), QStringList{"Well 7;01;15.03.2023;12:00:00;" + testenv::userNumbers("-9999.0")})
            << status;
    }
}

TEST_F(ConverterTest, AirPressureCompensatedDataUsesTheFormula)
{
    auto rec = std::make_unique<T_MesuredData>(convtest::recording(1));
    // Status 2 shares the return value lrPrecomputed with status 1 but not its arithmetic: the
    // stored 0.2 is still a pressure here and goes through the formula. Taken as a level it would
    // show as 0.200.
    rec->device_info.file_status = 2;
    T_Mesured_Data_List::getInstance().add_measured_data(std::move(rec));
    T_Batch_Conversion run(settingsInto("/nowhere"), kG, {1.0, 3});
    EXPECT_EQ(run.build_level_lines(), lrPrecomputed);
    // 0.2 bar over 1000 kg/m3: 20000 / 9806.65 + 0.5 = 2.539 m.
    EXPECT_EQ(run.output_file(), QStringList{"Well 7;01;15.03.2023;12:00:00;" + testenv::userNumbers("2.539")});
    // With these arguments the result is exactly the 0.5 passed in: the 0.2 adds nothing to it and
    // no infinite or undefined number comes out.
    EXPECT_EQ(calc_WL_value(0, kG, 10, 2, 0, 0.5, 0.2), 0.5);
}

// Three refusals with three different reasons stand before a file that converts, which shows that
// a refusal does not end the run. The log keeps the order of the selection, and the lower-case
// .wz5 is accepted as a recording.
TEST_F(ConverterTest, FilesWithoutLevelsAreLoggedAndNotWritten)
{
    const QString inDir = testenv::freshDir("in");
    const QString out = testenv::freshDir("out");
    T_MesuredData plain = convtest::recording(2);
    plain.device_info.ConfigWaterLevel = false;
    T_MesuredData gsm = convtest::recording(2);
    gsm.device_info.GSMTyp = 3;
    convtest::writeWz5(inDir + "/plain.WZ5", plain);
    convtest::writeWz5(inDir + "/gsm.WZ5", gsm);
    convtest::writeWz5(inDir + "/good.wz5", convtest::recording(2));
    testenv::writeFile(inDir + "/notes.txt", "hello");
    T_Converter_Settings s = settingsInto(out);
    s.include_header = true;
    const T_Run_Outcome o =
        T_Batch_Conversion(s, kG, {1.0, 3})
            .run({inDir + "/plain.WZ5", inDir + "/gsm.WZ5", inDir + "/notes.txt", inDir + "/good.wz5"});
    EXPECT_EQ(o.log, (QStringList{"File : " + inDir + "/plain.WZ5 does not contain a waterlevel conversion",
                                  "File : " + inDir + "/gsm.WZ5 is a GSM Logger file",
                                  "File : " + inDir + "/notes.txt is no WZ5 or EJU file; not converted"}));
    EXPECT_EQ(o.converted, 1);
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{"good.CSV"});
    // The report is the count, a blank line and then the log. Files refused for what they are get
    // a log line but no "Files skipped" line; that count is for files that could not be read or
    // written.
    EXPECT_EQ(report_lines(o, convtest::kT0), QStringList({"1  Files successfully converted", ""}) + o.log);

    // Nothing to convert: the first line says that no file was written.
    const T_Run_Outcome none = T_Batch_Conversion(s, kG, {1.0, 3}).run({inDir + "/plain.WZ5"});
    EXPECT_EQ(report_lines(none, convtest::kT0).first(), "0  Files successfully converted");
}

// A level set-up alone gives no level: a recording that logs no channel a
// level comes from is not converted, and the report says why.
TEST_F(ConverterTest, ARecordingWithoutTheChannelALevelComesFromGivesNoOutput)
{
    const QString inDir = testenv::freshDir("in");
    const QString out = testenv::freshDir("out");
    const struct {
        const char* name;
        std::uint16_t active;
        const char* why;
    } cases[] = {
        {"p2only", 0x0004, " logs neither P1-P2 nor P1; no water level is computed from it; not converted"},
        {"tonly", 0x0008, " logs no pressure channel; no water level can be computed from it; not converted"},
    };
    // Both lists grow in the same loop, so the comparison also checks that the log follows the
    // order of the selection.
    QStringList selection, expected;
    for (const auto& c : cases) {
        const QString path = inDir + "/" + c.name + ".WZ5";
        // The recordings differ from convertible ones in the active mask alone: bit 2 is P2
        // without P1, bit 3 is no pressure channel at all. Each has its own wording in the log.
        convtest::writeWz5(path, convtest::recording(3, c.active));
        selection << path;
        expected << "File : " + path + c.why;
    }
    const T_Run_Outcome o = T_Batch_Conversion(settingsInto(out), kG, {1.0, 3}).run(selection);
    EXPECT_EQ(o.log, expected);
    EXPECT_EQ(o.converted, 0);
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(report_lines(o, convtest::kT0).first(), "0  Files successfully converted");
}

// A recording that holds its header and no readings gives no empty output and is not
// counted among the files converted.
TEST_F(ConverterTest, ARecordingWithoutReadingsGivesNoOutput)
{
    const QString in = testenv::freshDir("in") + "/empty.WZ5";
    const QString out = testenv::freshDir("out");
    convtest::writeWz5(in, convtest::recording(0));
    T_Converter_Settings s = settingsInto(out);
    // With the header line asked for, a file holding nothing but that line would be possible; the
    // empty folder checked below rules this out as well.
    s.include_header = true;
    const T_Run_Outcome o = T_Batch_Conversion(s, kG, {1.0, 3}).run({in});
    EXPECT_EQ(o.log, QStringList{"File : " + in + " holds no readings; not converted"});
    EXPECT_EQ(o.converted, 0);
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
}

// The level lines never go under a recording's name, where they would read as a damaged
// recording.
TEST_F(ConverterTest, AnOutputIsNeverNamedAsARecording)
{
    const QString in = testenv::freshDir("in") + "/well.WZ5";
    const QString out = testenv::freshDir("out");
    convtest::writeWz5(in, convtest::recording(2));
    // The two spellings show that the extension is compared without regard to case, while the
    // message quotes the name as it would have been written. The output folder is empty, so it is
    // the name that is refused here and not the loss of an existing file.
    for (const char* ext : {"WZ5", "eju"}) {
        T_Converter_Settings s = settingsInto(out);
        s.file_extension = QString::fromLatin1(ext);
        const T_Run_Outcome o = T_Batch_Conversion(s, kG, {1.0, 3}).run({in});
        EXPECT_EQ(o.log, QStringList{"File : " + in + " not converted: its output would be named well." + ext +
                                     ", as a logger's recording"});
        EXPECT_EQ(o.converted, 0);
        EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
    }
}

// A recording written by a user of "." or "," converts for a user of either.
TEST_F(ConverterTest, ARecordingWrittenUnderOneLocaleConvertsUnderEach)
{
    const char* const locales[] = {"en_US", "de_DE", "fr_FR"};
    for (const char* writer : locales)
        for (const char* reader : locales) {
            SCOPED_TRACE(std::string(writer) + " -> " + reader);
            const QString in = testenv::freshDir("in") + "/well.WZ5";
            const QString out = testenv::freshDir("out");
            {
                // The block ends the writer's format before the reader's begins, so the file is
                // read under the reader's format alone, as on another user's machine. Its numbers
                // must not depend on that: "10.000" is ten for one user and ten thousand for
                // another.
                ScopedFormatSettings user(TFormatSettings::fromLocale(QLocale(QLatin1String(writer))));
                T_MesuredData rec = convtest::recording(2);
                rec.device_info.P1Max = 10.0f; // a 10 bar range: "10.000" or "10,000"
                convtest::writeWz5(in, rec);
            }
            ScopedFormatSettings user(TFormatSettings::fromLocale(QLocale(QLatin1String(reader))));
            const T_Run_Outcome o = T_Batch_Conversion(settingsInto(out), kG, {1.0, 3}).run({in});
            EXPECT_TRUE(o.log.isEmpty()) << o.log.join("\n").toStdString();
            EXPECT_EQ(o.converted, 1);
            // No header line is asked for, so the line ends count the readings: two written, two
            // converted.
            EXPECT_EQ(testenv::readFile(out + "/well.CSV").count("\r\n"), 2);
        }
}

TEST_F(ConverterTest, MarksWithoutTheReadingAreSkippedWithALogLine)
{
    const QString in = testenv::freshDir("in") + "/gap.WZ5";
    const QString out = testenv::freshDir("out");
    T_MesuredData rec = convtest::recording(3, 0x0002);
    // Times are in days, so 10 / 1440.0 is ten minutes after the start. This mark holds channel 3
    // only and therefore has no pressure to give a level.
    auto m = std::make_unique<T_TimeMark>(convtest::kT0 + 10 / 1440.0);
    m->add_ch_and_val({3, 12.0});
    rec.add_time_mark(std::move(m));
    // The recording was made with channel 1 alone. The mask has to name channel 3 as well to match
    // the mark just added: bits 1 and 3 are 0x000A.
    rec.device_info.ActiveChannels = 0x000A;
    convtest::writeWz5(in, rec);
    const T_Run_Outcome o = T_Batch_Conversion(settingsInto(out), kG, {1.0, 3}).run({in});
    // The mark is left out of the output and counted in a single log line, unlike a reading marked
    // as having no value, which keeps its row with -9999. The other three marks are written.
    EXPECT_EQ(o.log, QStringList{"File : " + in + " : 1 time marks without the pressure reading skipped"});
    EXPECT_EQ(testenv::readFile(out + "/gap.CSV").count("\r\n"), 3);
}

TEST_F(ConverterTest, EjuAndWz5CopiesOfARecordingGiveTheSameLines)
{
    // P1 and T; the second mark has a T reading but no P1 reading.
    T_MesuredData rec = convtest::recording(0);
    rec.device_info.ActiveChannels = 0x000A;
    for (int i = 0; i < 3; ++i) {
        auto m = std::make_unique<T_TimeMark>(convtest::kT0 + i / 1440.0);
        // Leaving the reading out, and not storing a marker for it, makes the two formats prove
        // that they carry a gap alike: both copies must lose the 12:01 row and report it.
        if (i != 1)
            m->add_ch_and_val({1, 0.1 * (i + 1)});
        m->add_ch_and_val({3, 12.5});
        rec.add_time_mark(std::move(m));
    }
    const QString in = testenv::freshDir("in");
    const QString out = testenv::freshDir("out");
    convtest::writeWz5(in + "/w.WZ5", rec);
    write_EJU_recording(rec, in + "/e.EJU");
    const T_Run_Outcome o = T_Batch_Conversion(settingsInto(out), kG, {1.0, 3}).run({in + "/w.WZ5", in + "/e.EJU"});
    EXPECT_EQ(o.log, (QStringList{"File : " + in + "/w.WZ5 : 1 time marks without the pressure reading skipped",
                                  "File : " + in + "/e.EJU : 1 time marks without the pressure reading skipped"}));
    // Height of water: the 0.5 m offset plus p * 100000 / (1000 * 9.80665) m.
    const QByteArray lines = "Well 7;01;15.03.2023;12:00:00;" + level("1.520") + "\r\nWell 7;01;15.03.2023;12:02:00;" +
                             level("3.559") + "\r\n";
    EXPECT_EQ(testenv::readFile(out + "/w.CSV"), lines);
    EXPECT_EQ(testenv::readFile(out + "/e.CSV"), lines);
}

TEST_F(ConverterTest, OutputNeverReplacesItsInput)
{
    const QString dir = testenv::freshDir("same");
    convtest::writeWz5(dir + "/a.WZ5", convtest::recording(2));
    const QByteArray before = testenv::readFile(dir + "/a.WZ5");
    T_Converter_Settings s = settingsInto(dir);
    // With the input's own folder and extension the output path is the input itself. This reason
    // is reported ahead of the one about recording names, which would fit as well.
    s.file_extension = ".WZ5";
    const T_Run_Outcome o = T_Batch_Conversion(s, kG, {1.0, 3}).run({dir + "/a.WZ5"});
    EXPECT_EQ(o.log, QStringList{"File : " + dir + "/a.WZ5 would be replaced by its own output; not converted"});
    EXPECT_EQ(o.converted, 0);
    EXPECT_EQ(testenv::readFile(dir + "/a.WZ5"), before);
}

TEST_F(ConverterTest, OutputNeverReplacesAnotherFileOfTheSelectionOrARecording)
{
    // a.WZ5 and a.EJU side by side, converted to "EJU" in their own folder.
    const QString dir = testenv::freshDir("clash");
    convtest::writeWz5(dir + "/a.WZ5", convtest::recording(2));
    write_EJU_recording(convtest::recording(3), dir + "/a.EJU");
    convtest::writeWz5(dir + "/b.WZ5", convtest::recording(2));
    write_EJU_recording(convtest::recording(4), dir + "/b.EJU"); // not selected
    // This file holds plain text, so what protects it further down is its extension and not its
    // content. The c.CSV written later has the same text and is replaced.
    testenv::writeFile(dir + "/c.wz5", "earlier output");
    convtest::writeWz5(dir + "/sub/c.WZ5", convtest::recording(1));
    const QStringList files{"/a.WZ5", "/a.EJU", "/b.WZ5", "/b.EJU", "/c.wz5"};
    // The bytes of all five files are kept before the run, because a file could be overwritten
    // although the log says that it was refused.
    QList<QByteArray> before;
    for (const QString& f : files)
        before << testenv::readFile(dir + f);
    T_Converter_Settings s = settingsInto(dir);
    s.file_extension = "EJU";
    const T_Run_Outcome o = T_Batch_Conversion(s, kG, {1.0, 3}).run({dir + "/a.WZ5", dir + "/a.EJU", dir + "/b.WZ5"});
    EXPECT_EQ(o.log, (QStringList{"File : " + dir + "/a.WZ5 not converted: its output would replace " + dir +
                                      "/a.EJU, a file of the selection",
                                  "File : " + dir + "/a.EJU would be replaced by its own output; not converted",
                                  "File : " + dir + "/b.WZ5 not converted: its output would replace " + dir +
                                      "/b.EJU, which is no output of the converter"}));
    EXPECT_EQ(o.converted, 0);
    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ(testenv::readFile(dir + files[i]), before[i]) << files[i].toStdString();

    // A recording in the output folder is not replaced either, whatever the
    // extension's case; an earlier output of the same name is.
    s.file_extension = ".wz5";
    const T_Run_Outcome again = T_Batch_Conversion(s, kG, {1.0, 3}).run({dir + "/sub/c.WZ5"});
    EXPECT_EQ(again.converted, 0);
    EXPECT_EQ(testenv::readFile(dir + "/c.wz5"), "earlier output");
    testenv::writeFile(dir + "/c.CSV", "earlier output");
    s.file_extension = ".CSV";
    EXPECT_EQ(T_Batch_Conversion(s, kG, {1.0, 3}).run({dir + "/sub/c.WZ5"}).converted, 1);
    EXPECT_EQ(testenv::readFile(dir + "/c.CSV").count("\r\n"), 1);
}

TEST_F(ConverterTest, AFileThatCannotBeReadOrWrittenIsSkippedAndTheRunGoesOn)
{
    const QString inDir = testenv::freshDir("in");
    const QString out = testenv::freshDir("out");
    testenv::writeFile(inDir + "/empty.WZ5", "");
    convtest::writeWz5(inDir + "/first.WZ5", convtest::recording(2));
    testenv::writeFile(inDir + "/broken.WZ5", "not a logger file");
    convtest::writeWz5(inDir + "/last.WZ5", convtest::recording(3));
    // An output the disk refuses, as a full one does.
    convtest::writeWz5(inDir + "/blocked.WZ5", convtest::recording(1));
    // A gate that returns an errno value to refuse a write and 0 to let it through. Matching the
    // start of the path also catches a longer name that begins with the output's, such as a
    // temporary file beside it.
    struct FullFor : platform::DiskGate {
        int refuse(const QString& path, qint64) override { return path.startsWith(blocked) ? ENOSPC : 0; }
        QString blocked;
    };
    auto gate = std::make_shared<FullFor>();
    gate->blocked = out + "/blocked.CSV";
    platform::setDiskGate(gate);
    T_Batch_Conversion run(settingsInto(out), kG, {1.0, 3});
    const QStringList selection{inDir + "/empty.WZ5", inDir + "/first.WZ5", inDir + "/broken.WZ5",
                                inDir + "/gone.WZ5",  inDir + "/last.WZ5",  inDir + "/blocked.WZ5"};
    const T_Run_Outcome o = run.run(selection);
    // The gate applies to the whole process, so it is removed before the checks: a fatal check
    // leaves the function at once, and the tests that follow would then run with it still in
    // place.
    platform::setDiskGate(nullptr);
    EXPECT_EQ(o.converted, 2);
    // Empty, broken and vanished inputs and the refused output all count as skipped, in the order
    // of the selection. The check is fatal because the loop below indexes this list and the log.
    ASSERT_EQ(o.skipped, (QStringList{selection[0], selection[2], selection[3], selection[5]}));
    ASSERT_EQ(o.log.size(), 4) << o.log.join('\n').toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(o.log[i].startsWith("File : " + o.skipped[i] + " skipped: ")) << o.log[i].toStdString();
    EXPECT_TRUE(o.log[3].startsWith("File : " + selection[5] + " skipped: " + out + "/blocked.CSV: "))
        << o.log[3].toStdString();
    // The refused output must leave nothing behind, not even a part of it or a temporary file, and
    // last.WZ5 is converted although three inputs before it failed.
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), (QStringList{"first.CSV", "last.CSV"}));
    EXPECT_EQ(testenv::readFile(out + "/last.CSV").count("\r\n"), 3);
    const QStringList report = report_lines(o, convtest::kT0);
    EXPECT_EQ(report.mid(0, 3), (QStringList{"2  Files successfully converted", "4  Files skipped", ""}));
    EXPECT_EQ(report.mid(3), o.log);
}

TEST_F(ConverterTest, AVanishedOutputFolderGivesWayToTheDefaultOne)
{
    const QString in = testenv::freshDir("in") + "/a.WZ5";
    convtest::writeWz5(in, convtest::recording(1));
    // This folder is only named and never created. The run must not create it either, since a path
    // that has vanished may be a drive that is not connected; the default folder is used and the
    // log names both.
    const QString gone = config->base + "/gone";
    const T_Run_Outcome o = T_Batch_Conversion(settingsInto(gone), kG, {1.0, 3}).run({in});
    const QString fallback = root + "/Data_Output";
    EXPECT_EQ(o.log, QStringList{"Output folder " + gone + " does not exist: files written to " + fallback});
    EXPECT_TRUE(QFileInfo::exists(fallback + "/a.CSV"));
    EXPECT_FALSE(QFileInfo::exists(gone));
}

// The first run leaves a same.CSV, which the second may replace because it is an earlier output.
// Within one run a name already written is taken: the second recording goes to same_2.CSV. The 2
// and 5 readings show by their line counts which recording each file came from.
TEST_F(ConverterTest, EjuFilesConvertAndALaterSameNameKeepsBothOutputs)
{
    const QString a = testenv::freshDir("a");
    const QString b = testenv::freshDir("b");
    const QString out = testenv::freshDir("out");
    T_MesuredData rec = convtest::recording(2);
    write_EJU_recording(rec, a + "/same.eju");
    convtest::writeWz5(b + "/same.WZ5", convtest::recording(5));
    const T_Run_Outcome first = T_Batch_Conversion(settingsInto(out), kG, {1.0, 3}).run({a + "/same.eju"});
    EXPECT_TRUE(first.log.isEmpty()) << first.log.join('\n').toStdString();
    EXPECT_EQ(testenv::readFile(out + "/same.CSV").count("\r\n"), 2);
    const T_Run_Outcome both =
        T_Batch_Conversion(settingsInto(out), kG, {1.0, 3}).run({a + "/same.eju", b + "/same.WZ5"});
    EXPECT_EQ(both.converted, 2) << "the later goes beside the earlier, as in an export of all recordings";
    EXPECT_EQ(both.log, QStringList{"Output " + out + "/same.CSV of " + a + "/same.eju kept; the output of " + b +
                                    "/same.WZ5 is written to " + out + "/same_2.CSV"});
    EXPECT_EQ(testenv::readFile(out + "/same.CSV").count("\r\n"), 2);
    EXPECT_EQ(testenv::readFile(out + "/same_2.CSV").count("\r\n"), 5);
}

TEST_F(ConverterTest, AnEmptySelectionReportsNoFilesConverted)
{
    // An empty selection gives a report of its own form, with a heading that carries the time. The
    // folder /nowhere brings no log line here, as there is nothing to write into it.
    const T_Run_Outcome o = T_Batch_Conversion(settingsInto("/nowhere"), kG, {1.0, 3}).run({});
    EXPECT_EQ(report_lines(o, convtest::kT0),
              (QStringList{"Converting Files:  15.03.2023 12:00:00", "", "0  Files successfully converted"}));
}

} // namespace

namespace {

TEST_F(ConverterTest, AStoredDensityNotAbove0GivesWayToTheConfiguredOneAndIsReported)
{
    // 0.2 bar, offset 0.5 m, g 9.80665: over 998.2 kg/m3 (the configured
    // density) 20000 / 9788.998 + 0.5 = 2.543 m; over 1000 kg/m3 2.539 m.
    TIniHandler::getInstance().density(998.2);
    const struct {
        float stored;
        const char* level;
        bool noted;
    } cases[] = {{-1000.0f, "2.543", true}, {0.0f, "2.543", true}, {1000.0f, "2.539", false}};
    const QString in = testenv::freshDir("in") + "/a.WZ5";
    const QString out = testenv::freshDir("out");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        T_MesuredData rec = convtest::recording(1);
        // The density is held in two places of the device data. Both get the case's value, so the
        // file carries it whichever one the writer takes.
        rec.device_info.density = rec.device_info.UserValArr[5] = c.stored;
        convtest::writeWz5(in, rec);
        const T_Run_Outcome o = T_Batch_Conversion(settingsInto(out), kG, {1.0, 3}).run({in});
        EXPECT_EQ(o.converted, 1);
        EXPECT_TRUE(testenv::readFile(out + "/a.CSV").endsWith(";" + level(c.level) + "\r\n"))
            << testenv::readFile(out + "/a.CSV").toStdString();
        // The note does not stop the conversion, and a valid density brings no note.
        // QString::number writes a point under any user format, so -1000 and 998.2 read the same
        // everywhere.
        EXPECT_EQ(o.log, c.noted ? QStringList{"File : " + in + " : the stored density " + QString::number(c.stored) +
                                               " kg/m3 is not above 0: levels are computed with the configured "
                                               "density 998.2 kg/m3"}
                                 : QStringList{});
    }
}

} // namespace

namespace {
// The rows of a delimited file as a reader that honours quotes (Python's csv) takes them.
QList<QStringList> csvRows(const QString& path, const QString& sep)
{
    // Python reads the file as Latin-1, which has a character for each byte, so no identity can
    // make the decoding fail; newline='' leaves the line breaks to the csv reader. It takes a
    // delimiter of one character only.
    QProcess p;
    p.start("python3", {"-c",
                        "import csv,sys,json\n"
                        "rows=list(csv.reader(open(sys.argv[1],encoding='latin-1',newline=''),delimiter=sys.argv[2]))\n"
                        "print(json.dumps(rows))",
                        path, sep});
    p.waitForFinished(testenv::patienceMs);
    QList<QStringList> out;
    // If python3 is absent, fails or takes too long, its output does not parse and the list stays
    // empty. The callers' fatal checks on the row count then fail instead of passing unseen.
    for (const QJsonValue& row : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue& f : row.toArray())
            fields << f.toString();
        out << fields;
    }
    return out;
}
} // namespace

// Whatever an identity from someone else's file holds (the separator, a tab, a line break, a quote,
// the code page's 0x80..0x9F), each row keeps its five fields for a reader that cuts at the
// separator and for one that honours quotes alike; an ordinary identity is written as it is.
TEST_F(ConverterTest, AnIdentityNeverSplitsARow)
{
    QByteArray high;
    for (int b = 0x80; b <= 0x9F; ++b)
        high += char(b);
    // The five bytes the code page leaves unassigned are controls: a blank in a row.
    QString shownHigh = Cp1252::decode(high);
    // The text holds only what the bytes 0x80 to 0x9F decode to. The assigned ones are characters
    // above U+00A0, such as the euro sign, so the limit picks out just the unassigned ones.
    for (QChar& ch : shownHigh)
        if (ch.unicode() < 0xA0)
            ch = QLatin1Char(' ');
    // Each harmful character is replaced by one other, so lengths stay equal: separator, tab and
    // line breaks become a blank, and a double quote becomes an apostrophe. When the blank itself
    // is the separator it becomes an underscore. Beside ";" a comma would be left alone.
    const struct {
        QString identity;
        const char* sep;
        QString written; // as the first field holds it
    } cases[] = {
        {"Brunnen 3; Nord", ";", "Brunnen 3  Nord"},
        {"Pegel Nord, Rohr 2", ",", "Pegel Nord  Rohr 2"},
        {"a\tb\nc\rd", "TAB", "a b c d"},
        {"\"Nord", ";", "'Nord"},
        {"x y", " ", "x_y"},
        {QString::fromUtf8("Müller’s Brunnen – Nord"), ";", QString::fromUtf8("Müller’s Brunnen – Nord")},
        {Cp1252::decode(high), ";", shownHigh},
    };
    const QString in = testenv::freshDir("in") + "/id.WZ5";
    // The level's own decimal comma is the user's choice beside a "," separator: not this check's.
    TFormatSettings fs;
    fs.DecimalSeparator = QLatin1Char('.');
    ScopedFormatSettings scoped(fs);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identity.toStdString() + " / " + c.sep);
        // The header of someone else's file carries a line break as a character reference.
        convtest::writeWz5(in, convtest::recording(3, 0x000A, QStringLiteral("IDMARK")));
        QByteArray file = testenv::readFile(in);
        QString inHeader = c.identity;
        // Quotes and line breaks are escaped as the header's markup needs them. An ampersand is
        // not, so an identity with one would need its own replacement, made before these.
        inHeader.replace('\n', "&#10;").replace('\r', "&#13;").replace('"', "&quot;");
        const QString mark = QStringLiteral("IDMARK");
        // The header is stored as UTF-16, two bytes for each code unit, hence size() * 2. The new
        // identity may be longer or shorter than the mark; the samples behind it must still be
        // found.
        file.replace(QByteArray(reinterpret_cast<const char*>(mark.utf16()), mark.size() * 2),
                     QByteArray(reinterpret_cast<const char*>(inHeader.utf16()), inHeader.size() * 2));
        ASSERT_TRUE(testenv::writeFile(in, file));
        const QString out = testenv::freshDir("out");
        T_Converter_Settings s = settingsInto(out);
        s.column_separator = c.sep;
        s.include_header = true;
        const T_Run_Outcome o = T_Batch_Conversion(s, kG, {1.0, 3}).run({in});
        ASSERT_EQ(o.converted, 1) << o.log.join('\n').toStdString();
        const QString sep = column_separator(c.sep);
        const QList<QStringList> rows = csvRows(out + "/id.CSV", sep);
        // The header line and three readings. A line break surviving in an identity would show
        // here as additional rows.
        ASSERT_EQ(rows.size(), 4);
        const QList<QByteArray> lines = testenv::readFile(out + "/id.CSV").split('\n');
        for (int i = 1; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].size(), 5) << rows[i].join('|').toStdString();
            // The plain reader: it knows no quotes and cuts at each separator byte, so a field
            // kept together by quoting alone would fail here while the csv reader accepted it.
            EXPECT_EQ(lines[i].split(sep.toLatin1().at(0)).size(), 5) << lines[i].toStdString();
            EXPECT_EQ(Cp1252::decode(lines[i].left(lines[i].indexOf(sep.toLatin1()))), c.written);
        }
    }
}

// A level written with the user's decimal mark beside a column separator of the same mark would
// split its row: the level then takes the other mark, and every reader finds five fields with
// the level whole; beside any other separator the level keeps the user's mark. A date or time
// holding the separator keeps its row whole too.
TEST_F(ConverterTest, ALevelNeverSplitsARowAtItsDecimalMark)
{
    const QString in = testenv::freshDir("in") + "/mark.WZ5";
    convtest::writeWz5(in, convtest::recording(1));
    // Only a clash changes the user's mark: "," beside "," writes a point and "." beside "." a
    // comma. With "." as separator the row would otherwise fall into eight fields, two more from
    // the date and one from the level; with ":" the time would add two.
    const struct {
        char decimal;
        const char* sep;
        const char* level; // as the fifth field holds it
    } cases[] = {
        {',', ",", "2.539"},
        {',', ";", "2,539"},
        {',', "tab", "2,539"},
        {'.', ",", "2.539"},
        {'.', ";", "2.539"},
        {'.', ".", "2,539"}, // the date's points too would cut the row
        {',', ":", "2,539"}, // and the time's colons
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.decimal) + " / " + c.sep);
        TFormatSettings fs;
        fs.DecimalSeparator = QLatin1Char(c.decimal);
        ScopedFormatSettings scoped(fs);
        const QString out = testenv::freshDir("out");
        T_Converter_Settings s = settingsInto(out);
        s.column_separator = c.sep;
        const T_Run_Outcome o = T_Batch_Conversion(s, kG, {1.0, 3}).run({in});
        ASSERT_EQ(o.converted, 1) << o.log.join('\n').toStdString();
        const QList<QStringList> rows = csvRows(out + "/mark.CSV", column_separator(c.sep));
        ASSERT_EQ(rows.size(), 1);
        // Fatal, as the fifth field is read next. The count covers the date and time as well, and
        // the last check then shows that the level arrived whole and with the expected mark.
        ASSERT_EQ(rows[0].size(), 5) << rows[0].join('|').toStdString();
        EXPECT_EQ(rows[0][4], c.level);
    }
}
