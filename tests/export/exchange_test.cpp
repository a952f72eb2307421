/*
 * Drives T_Export_Engine through the layouts read by other systems and checks what they receive,
 * either as the lines in output() or as files on disk. A test builds a recording, hands it over
 * with messung1, picks a layout with a /f= switch and then converts. convert_file and
 * convert_WL_file fill output(), while execute_and_save also reports whether a file was written.
 * The engine keeps reading the recording it was given, so a change made to it afterwards shows in
 * the next conversion. Folders, channel names and units come from process-wide singletons, which
 * tests set before converting.
 */
#include "export_fixture.h"

#include "common/test_env.h"
#include "core/IniHandler.h"
#include "core/UnicodeFile.h"
#include "export/export_build.h"
#include "export/wl_convert_calc.h"

#include <QDir>
#include <QProcess>
#include <QFileInfo>

using exporttest::ExportTest;

namespace {
// 5 March 2013 14:30:00 and the minutes after it.
T_MesuredData march(const QString& file, std::initializer_list<double> p1)
{
    T_MesuredData r;
    r.device_info.SN = 4711;
    r.device_info.Identity = QStringLiteral("Pegel.7");
    // Each bit switches on the channel of its number: 0x000A is binary 1010, so channels 1 and 3
    // are active.
    r.device_info.ActiveChannels = 0x000A;
    r.file_name = file;
    r.start_time = EncodeDate(2013, 3, 5) + EncodeTime(14, 30, 0, 0);
    int i = 0;
    for (double v : p1) {
        // Times count in days, so 1/1440 is one minute. The increment comes after the use: the
        // first mark stands exactly at start_time, and i is already 1 when it is tested below. The
        // test for 2 therefore picks the second mark, 14:31, as the one with a temperature; a
        // recording of one value has none.
        auto m = std::make_unique<T_TimeMark>(r.start_time + i++ / 1440.0);
        m->add_ch_and_val({1, v});
        if (i == 2)
            m->add_ch_and_val({3, 21.5});
        r.add_time_mark(std::move(m));
    }
    return r;
}
} // namespace

// The golden file fixes the content, and the checks after it fix what the export may leave behind:
// the device row is marked WSK, but neither the station name nor the UTF-8 encoding stays in the
// engine.
TEST_F(ExportTest, ZrxpGoldenFileInUtf8ForThisExportOnly)
{
    T_MesuredData rec = exporttest::three_marks("/data/three.WZ5");
    rec.device_info.Year = 9, rec.device_info.Week = 20;
    rec.device_info.P1Min = -1, rec.device_info.P1Max = 2.5f;
    const int row = registerFile(rec);
    T_Export_Engine e;
    e._visual(true);
    e.messung1(exporttest::held(rec));
    e._format("/f=WSK"); // takes the site's names, which the switch then replaces
    e._SWater("/swater=Rhein");
    ASSERT_TRUE(e.execute_and_save().written);
    EXPECT_EQ(e._output_file(), TIniHandler::getInstance().WSK_Dir() + "/three.ZRX");
    exporttest::expectGolden(e._output_file(), "three.ZRX");
    const QByteArray bytes = testenv::readFile(e._output_file());
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(e._SName().isEmpty()) << "the identity stood in for this export only";
    EXPECT_EQ(cli(QStringLiteral("select conversion from devices where id = %1").arg(row)), "WSK");

    // No /c= switch was given, so the same engine must fall back to its UTF-16 default once the
    // layout that forces UTF-8 is left. FF FE is the little-endian UTF-16 byte order mark.
    e._format("/f=CSV2");
    ASSERT_TRUE(e.execute_and_save().written);
    EXPECT_TRUE(testenv::readFile(e._output_file()).startsWith("\xFF\xFE")) << "UTF-16 again";
}

TEST_F(ExportTest, ZrxpDataLinesAndGsmUnits)
{
    T_MesuredData rec = march("/data/m.WZ5", {1.25});
    rec.device_info.GSMTyp = 1;
    // 0x004A switches on channels 1, 3 and 6, which is why three lines with an undefined unit are
    // expected below.
    rec.device_info.ActiveChannels = 0x004A;
    T_Export_Engine e;
    e.messung1(exporttest::held(rec));
    e._format("/f=WSK");
    e.convert_file();
    const QStringList& out = e.output();
    EXPECT_TRUE(out.contains("20130305143000 1.25")) << out.join('\n').toStdString();
    EXPECT_EQ(out.filter("#CUNITnot defined").size(), 3);
    EXPECT_TRUE(out.contains("#SNAMEPegel.7|*|#SWATER|*|"));
    EXPECT_TRUE(out.filter("P2 min").isEmpty());
}

// Active channels decide the number of files, not the samples: 0x000A with 0x0040 added gives
// channels 1, 3 and 6, hence three files.
TEST_F(ExportTest, BnaWritesOneFilePerChannelWithTheValueTable)
{
    T_MesuredData rec = march("/data/b.WZ5", {1.234, 12.5, 0.5, 12345.678, -3.5});
    rec.device_info.ActiveChannels |= 0x0040; // channel 6, of the class without value
    rec.time_list().at(0).add_ch_and_val({6, 7.0});
    const int row = registerFile(rec);
    // A comma locale is active during the export, yet the values must keep their point, as in
    // 00001.23.
    TFormatSettings comma;
    comma.DecimalSeparator = ',';
    ScopedFormatSettings scoped(comma);
    T_Export_Engine e;
    e._visual(true);
    // The codec matters to the size check below: an empty list of lines gives no bytes in ASCII,
    // but two bytes of byte order mark in UTF-16.
    e._codec("/c=ASCII");
    e.messung1(exporttest::held(rec));
    e._format("/f=BNA");
    ASSERT_TRUE(e.execute_and_save().written);
    QDir dir(TIniHandler::getInstance().BNA_Dir());
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 3) << files.join(' ').toStdString();
    const QString p1 = "Pegel_7_Pressure Sensor1_2013,03,05_14,30,00.TXT";
    // The temperature's first sample is at 14:31: its file is named after it.
    const QString t = "Pegel_7_Temperature_2013,03,05_14,31,00.TXT";
    EXPECT_TRUE(files.contains(p1));
    EXPECT_TRUE(files.contains(t));
    // Channel 6 gets its file, without lines.
    QStringList other = files;
    // With the two known names taken out, the one left must be channel 6's. Only its start and end
    // are checked, so the test does not depend on that channel's name.
    other.removeAll(p1);
    other.removeAll(t);
    ASSERT_EQ(other.size(), 1);
    EXPECT_TRUE(other[0].startsWith("Pegel_7_") && other[0].endsWith("_2013,03,05_14,30,00.TXT"));
    EXPECT_EQ(QFileInfo(dir.filePath(other[0])).size(), 0);
    // Values have two decimals and five padded integer digits, with a minus sign in front of them:
    // 1.234 gives 00001.23 and -3.5 gives -00003.50. Only the first line carries the system id,
    // with the dot that the file name replaces by an underscore. The last, empty piece comes from
    // the line break that ends the file.
    EXPECT_EQ(QString::fromLatin1(testenv::readFile(dir.filePath(p1))).split("\r\n"),
              (QStringList{"00001.23  14:30:00  03/05/13  SYS ID  Pegel.7", "00012.50  14:31:00  03/05/13",
                           "00000.50  14:32:00  03/05/13", "12345.68  14:33:00  03/05/13",
                           "-00003.50  14:34:00  03/05/13", ""}));
    // The first mark holds no temperature: the file's first line names the system.
    EXPECT_EQ(testenv::readFile(dir.filePath(t)), QByteArray("00021.50  14:31:00  03/05/13  SYS ID  Pegel.7\r\n"));
    EXPECT_EQ(cli(QStringLiteral("select conversion from devices where id = %1").arg(row)), "BNA");
}

TEST_F(ExportTest, BnaFileNamesStayApartWhenChannelNamesAgree)
{
    T_MesuredData rec = march("/data/same.WZ5", {1.0});
    // Channels 1 and 2. Both get the same long name and start at the same time, so names built
    // from these parts alone would be equal and the second file would replace the first.
    rec.device_info.ActiveChannels = 0x0006;
    rec.time_list().at(0).add_ch_and_val({2, 2.0});
    T_Channel_names::getInstance().set_long_name("Same", 1);
    T_Channel_names::getInstance().set_long_name("Same", 2);
    T_Export_Engine e;
    e._visual(true);
    e.messung1(exporttest::held(rec));
    e._format("/f=BNA");
    ASSERT_TRUE(e.execute_and_save().written);
    EXPECT_EQ(QDir(TIniHandler::getInstance().BNA_Dir()).entryList(QDir::Files).size(), 2);
}

// An identity made to deceive (a right-to-left override, invisible
// characters, a leading dot) or far too long gives plain, visible file names
// that the file system takes.
TEST_F(ExportTest, HydrasAndBnaFileNamesAreCleanAndFitTheFileSystem)
{
    const QString longIdentity = QString(200, QChar(0x00E4)); // 400 bytes in UTF-8
    // The deceptive identity loses its leading dot, the override, the zero-width space and the
    // control character U+0085, and its inner dot becomes an underscore, which leaves gel_WZ5.
    const struct {
        const char* format;
        QString identity;
        QString p1; // the name of channel 1's file, "" when only its length is checked
    } cases[] = {
        {"/f=HYD", QStringLiteral(".\u202Egel\u200B.WZ5\u0085"), "gel_WZ5_CH1_2013,03,05_14,30,00.TXT"},
        {"/f=BNA", QStringLiteral(".\u202Egel\u200B.WZ5\u0085"), "gel_WZ5_Pressure Sensor1_2013,03,05_14,30,00.TXT"},
        {"/f=HYD", longIdentity, ""},
        {"/f=BNA", longIdentity, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.identity.left(8).toStdString());
        // One value means no temperature sample, but channel 3 stays active and still gets its
        // file, so two files are expected.
        T_MesuredData rec = march("/data/n.WZ5", {1.0});
        rec.device_info.Identity = c.identity;
        T_Export_Engine e;
        e._visual(true);
        e.messung1(exporttest::held(rec));
        e._format(c.format);
        ASSERT_TRUE(e.execute_and_save().written);
        QDir dir(QString(c.format) == "/f=HYD" ? TIniHandler::getInstance().HYD_Dir()
                                               : TIniHandler::getInstance().BNA_Dir());
        // Hidden entries are listed too, so that a name that kept its leading dot would be seen
        // here.
        const QStringList files = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
        ASSERT_EQ(files.size(), 2) << files.join(' ').toStdString();
        if (!c.p1.isEmpty())
            EXPECT_TRUE(files.contains(c.p1)) << files.join(' ').toStdString();
        // The limit of 255 counts bytes, not characters: the long identity has only 200 characters
        // but 400 bytes.
        for (const QString& f : files) {
            EXPECT_LE(f.toUtf8().size(), 255) << f.toStdString();
            EXPECT_TRUE(f.endsWith(".TXT")) << f.toStdString();
        }
        // Two cases share each folder, and the count of two files holds only if the earlier case's
        // files are gone.
        dir.removeRecursively();
    }
}

// An identity or a water name ending in part of the keyword separator
// would end its field early.
TEST_F(ExportTest, ZrxpStationAndWaterNamesNeverSplitTheirLine)
{
    T_MesuredData rec = march("/data/z.WZ5", {1.25});
    // The field is followed by |*|, so AB|* written as it is would give AB|*|*| and a reader would
    // end the name after AB. The bar is expected to become a blank instead.
    rec.device_info.Identity = QStringLiteral("AB|*");
    T_Export_Engine e;
    e.messung1(exporttest::held(rec));
    e._format("/f=WSK");
    e._SWater("/swater=Rhein|*");
    e.convert_file();
    EXPECT_TRUE(e.output().contains("#SNAMEAB *|*|#SWATERRhein *|*|")) << e.output().join('\n').toStdString();
}

TEST_F(ExportTest, HydrasGivesADistinctlyNamedFilePerChannel)
{
    T_MesuredData rec = march("/data/h.WZ5", {1.23456, 2.5});
    rec.device_info.ActiveChannels = 0x000E;
    for (int i = 0; i < rec.time_list().count(); ++i)
        rec.time_list().at(i).add_ch_and_val({2, 0.125});
    // Three decimals for levels, set before load_hydras is called: 1.23456 is then written as
    // 1.235 and 2.5 as 2.500.
    TIniHandler::getInstance().Hydras_Level_Stellen(3);
    const int row = registerFile(rec);
    T_Export_Engine e;
    e._visual(true);
    e._codec("/c=ASCII");
    e.messung1(exporttest::held(rec));
    e._format("/f=HYD");
    e.options().load_hydras();
    ASSERT_TRUE(e.execute_and_save().written);
    QDir dir(TIniHandler::getInstance().HYD_Dir());
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{"Pegel_7_CH1_2013,03,05_14,30,00.TXT", "Pegel_7_CH2_2013,03,05_14,30,00.TXT",
                                  "Pegel_7_CH3_2013,03,05_14,30,00.TXT"}));
    EXPECT_EQ(testenv::readFile(dir.filePath(files[0])),
              QByteArray("<STATION>Pegel.7</STATION><SENSOR></SENSOR>\r\n05.03.2013\t14:30:00\t1.235\r\n"
                         "05.03.2013\t14:31:00\t2.500\r\n"));
    // The temperature's only sample is at 14:31, yet its file is named after 14:30. Hydras names
    // follow the start of the recording, unlike the BNA names, which follow the channel's first
    // sample.
    EXPECT_EQ(testenv::readFile(dir.filePath(files[2])),
              QByteArray("<STATION>Pegel.7</STATION><SENSOR></SENSOR>\r\n05.03.2013\t14:31:00\t21.5\r\n"));
    EXPECT_EQ(cli(QStringLiteral("select conversion from devices where id = %1").arg(row)), "HYD");

    // An alternative name takes the place of CH1 in the file name, and its slash is dropped
    // because it would otherwise point into a subfolder.
    T_Channel_names::getInstance().set_alternative_CH_Name_by_Index(1, "Pegel/1");
    // For this layout the conversion itself writes the channel files, without execute_and_save.
    e.convert_file();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Pegel_7_Pegel1_2013,03,05_14,30,00.TXT")));
    EXPECT_THROW(e._dp("/dp=2.5"), EConvertError);
}

TEST(TnoExport, IdentifiersValuesAndDryTables)
{
    // The identity is split at its first hyphen, so A-B-C gives A and B-C. Without a hyphen the
    // second part is 00, and an empty or blank identity gives 0 and 00.
    const struct {
        const char* identity;
        const char* id;
        const char* sub;
    } ids[] = {{"B45F0123-001", "B45F0123", "001"}, {"A-B-C", "A", "B-C"}, {"W7", "W7", "00"}, {"", "0", "00"},
               {" ", "0", "00"}};
    for (const auto& c : ids)
        EXPECT_EQ(tno_identifiers(c.identity), std::make_pair(QString(c.id), QString(c.sub))) << c.identity;

    // Metres are written in hundredths, padded to six characters including the sign. Halves go to
    // the even neighbour: 0.125 is 12.5 and gives 12, 0.375 is 37.5 and gives 38. A negative value
    // that rounds to zero keeps its sign, and a number too long for six characters widens the
    // field instead of being cut.
    const struct {
        double metres;
        const char* text;
    } values[] = {{1.234, "000123"}, {0, "000000"},    {-0.5, "-00050"},      {-0.004, "-00000"},
                  {0.125, "000012"}, {0.375, "000038"}, {12345.67, "1234567"}};
    for (const auto& c : values)
        EXPECT_EQ(tno_value(c.metres), c.text) << c.metres;

    T_Device_Info d;
    // With these lengths the dry limit lies at 10 for conversions 1 and 2 and at 0 for conversion
    // 0. A tolerance of 0.05 makes 9.96 dry and 9.9 not for conversion 1, where dry is approached
    // from below, and 10.04 dry and 10.1 not for conversion 2, approached from above. Conversion 3
    // is not dry even at -5.
    d.length_A = 20, d.length_B = 10;
    const struct {
        int conversion;
        double v;
        bool dry;
    } dry[] = {{0, 0.04, true}, {0, 0.06, false}, {1, 9.96, true},  {1, 9.9, false},
               {2, 10.04, true}, {2, 10.1, false}, {3, -5.0, false}};
    for (const auto& c : dry) {
        d.conversion_index = c.conversion;
        EXPECT_EQ(tno_is_dry(c.v, d, 0.05), c.dry) << c.conversion << " " << c.v;
    }
}

TEST_F(ExportTest, TnoHeaderAndTheStoredLevelsOfChannel0)
{
    T_MesuredData rec = march("/data/t.WZ5", {1.0, 1.0, 1.0, 1.0});
    rec.device_info.Identity = "B45F0123-001";
    rec.device_info.ActiveChannels = 0x0003;
    rec.device_info.file_status = 1; // a file of levels
    rec.device_info.density = 998.2f;
    const double stored[] = {0.1, 0.2, 0.04, T_Measurement::kMissingValue};
    for (int i = 0; i < 4; ++i)
        rec.time_list().at(i).add_ch_and_val({0, stored[i]});
    T_Export_Engine e;
    e._visual(true);
    e.messung1(exporttest::held(rec));
    // Both setters get the same combined text and each takes its own switch from it. The
    // threshold's text is kept with its sign, while tno_dry gives the magnitude.
    e._format("/f=TNO<?separ>/trs=-0.05");
    e._treshold("/f=TNO<?separ>/trs=-0.05");
    EXPECT_EQ(e._treshold(), "-0.05");
    EXPECT_EQ(e.tno_dry(), 0.05);
    // A number other than zero turns the header on.
    e._header("/hdr=2");
    EXPECT_EQ(e._header(), "True");
    // No unit conversion: the stored value in hundredths, whatever the conversion index.
    for (const int conversion : {0, -1, 7}) {
        rec.device_info.conversion_index = conversion;
        e.convert_file();
        // 21 header lines, the last of them #EOH=, and one line for each of the four marks.
        ASSERT_EQ(e.output().size(), 25);
        EXPECT_EQ(e.output()[20], "#EOH=");
        // Only conversion 0 finds 0.04 within the threshold of 0.05. The other two indexes have no
        // dry limit, so the last field stays empty, though the value is written all the same.
        const QString dry = conversion == 0 ? "dry" : "";
        EXPECT_EQ(e.output().mid(21), (QStringList{"B45F0123;001;2013/03/05;14:30:00;000010;;;;",
                                                   "B45F0123;001;2013/03/05;14:31:00;000020;;;;",
                                                   "B45F0123;001;2013/03/05;14:32:00;000004;;;;" + dry,
                                                   "B45F0123;001;2013/03/05;14:33:00;-09999;;;;"}))
            << "conversion " << conversion;
    }

    e._header("/hdr=0");
    e.convert_file();
    EXPECT_EQ(e.output().size(), 4) << "without the header the first line is the first data line";
    EXPECT_THROW(e._treshold("/trs=abc"), EConvertError);
    // A switch without a value is no error, unlike text that is not a number: the threshold
    // becomes 0 and the report says so.
    e._treshold("/trs=");
    EXPECT_EQ(e.tno_dry(), 0.0);
    EXPECT_TRUE(e.status_report().back().startsWith("Option /trs= for TNO Export not found !"));
}

TEST_F(ExportTest, ALevelWithoutValueIsWrittenInEachFormatsMissingValueForm)
{
    // 1 m of water per 0.1 bar; the level unit is cm with one decimal.
    T_UNIT& len = T_PHYSICAL_UNITS::getInstance()._viewer_selected_length_Unit();
    len._namen("cm");
    len._factor(100);
    len._decimal(1);
    T_MesuredData rec = march("/data/nv.WZ5", {0.1, T_Measurement::kMissingValue, 0.2});
    T_WL_Parameters p;
    p.conversion = 0;
    p.density = 1000;
    single_file_calculation(rec, 1, p, 10);
    // The mark without pressure keeps its place in the level list and carries the missing value
    // on, rather than a level calculated from it.
    ASSERT_EQ(rec.WL_time_list().count(), 3);
    EXPECT_EQ(rec.WL_time_list().at(1).ch_list().front().meas_value, T_Measurement::kMissingValue);

    // The line of the second mark (14:31) and of the first, whose level is 100 cm.
    const struct {
        // The missing form belongs to the layout and is never scaled by the unit's factor of 100.
        // The valued line is checked beside it to show that real levels still convert: 0.1 bar is
        // 1 m, so 100.0 in cm, and 000100 in the hundredths of a metre that TNO uses.
        const char* token;
        QString missing;
        QString valued;
    } cases[] = {
        {"XL", "2\t\t05.03.2013\t14:31:00\t-9999.0\t", "1\t\t05.03.2013\t14:30:00\t100.0\t"},
        {"XLS", "2\t\t05.03.2013\t14:31:00\t-9999.0\t", "1\t\t05.03.2013\t14:30:00\t100.0\t"},
        {"CSV2", "2;;05.03.2013;14:31:00;-9999.0;", "1;;05.03.2013;14:30:00;100.0;"},
        {"CSV1", "05.03.2013;14:31:00;-9999.0", "05.03.2013;14:30:00;100.0"},
        {"GWBASE", ";05.03.2013 14:31:00;-9999.0", ";05.03.2013 14:30:00;100.0"},
        {"AQUAINFO", "Pegel.7;05.03.2013;14:31:00;-9999.0", "Pegel.7;05.03.2013;14:30:00;100.0"},
        {"XML", "        \t<event date=\"2013-03-05\" time=\"14:31:00\" value=\"-999\" flag=\"0\" />",
         "        \t<event date=\"2013-03-05\" time=\"14:30:00\" value=\"100.0\" flag=\"0\" />"},
        {"HYD", "05.03.2013\t14:31:00\t-9999.00", "05.03.2013\t14:30:00\t100.00"},
        {"TNO", "Pegel.7;00;2013/03/05;14:31:00;-09999;;;;", "Pegel.7;00;2013/03/05;14:30:00;000100;;;;"},
        {"WSK", "20130305143100 -777", "20130305143000 100.0"},
        {"BNA", "-9999.00  14:31:00  03/05/13", "00100.00  14:30:00  03/05/13  \"SYS ID Pegel.7\""},
    };
    T_Export_Engine e;
    e.messung1(exporttest::held(rec));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        e._format(QStringLiteral("/f=") + c.token);
        // Both channel lists are empty, so the lines hold the level alone.
        e.convert_WL_file(0, {}, {});
        const QStringList& out = e.output();
        EXPECT_TRUE(out.contains(c.missing)) << out.join('\n').toStdString();
        EXPECT_TRUE(out.contains(c.valued)) << out.join('\n').toStdString();
        // Conversion 0 counts levels near zero as dry, and neither a missing level nor a real one
        // of 1 m may be marked so.
        EXPECT_TRUE(out.filter("dry").isEmpty());
    }
}

namespace {
// Runs a program over a file; its exit code and output.
std::pair<int, QString> run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(testenv::patienceMs);
    // Error output follows the normal output, so a failed check can print the reason the program
    // gave.
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}
} // namespace

TEST_F(ExportTest, PiXmlReadsBackInEveryEncoding)
{
    T_MesuredData rec = exporttest::three_marks("/data/three.WZ5");
    // The angle brackets, ampersand and quotes must be escaped in the file and come back unchanged
    // from the parser.
    rec.device_info.Identity = QString::fromUtf8("Brunnen <Ä> & \"7\"");
    rec.user_meas_comment = QStringList{"first", "second"};
    TFormatSettings comma;
    // Neither separator may reach the file: numbers need a point and times need colons, whatever
    // the locale.
    comma.DecimalSeparator = ',';
    comma.TimeSeparator = '.';
    ScopedFormatSettings scoped(comma);
    T_Export_Engine e;
    e._visual(true);
    e.messung1(exporttest::held(rec));
    e._format("/f=XML");
    e._longName("/l=Grund & Boden €");
    e._missVal("/m=-777");
    // An independent parser decodes the file by its own declaration, so a declared encoding that
    // disagrees with the bytes shows as an error or as wrong text. Elements are looked up in the
    // PI namespace and are not found outside it.
    const char* const python =
        "import sys, xml.etree.ElementTree as ET\n"
        "ns = {'pi': 'http://www.wldelft.nl/fews/PI'}\n"
        "root = ET.parse(sys.argv[1]).getroot()\n"
        "for s in root.findall('pi:series', ns):\n"
        "    h = s.find('pi:header', ns)\n"
        "    print('|'.join([h.find('pi:locationId', ns).text, h.find('pi:parameterId', ns).text,\n"
        "                    h.find('pi:longName', ns).text, h.find('pi:fileDescription', ns).text]))\n"
        "    for ev in s.findall('pi:event', ns):\n"
        "        print(ev.get('date'), ev.get('time'), ev.get('value'))\n";
    for (const char* codec : {"/c=ASCII", "/c=UTF8", "/c=UTF16"}) {
        e._codec(codec);
        ASSERT_TRUE(e.execute_and_save().written) << codec;
        const auto lint = run("xmllint", {"--noout", e._output_file()});
        EXPECT_EQ(lint.first, 0) << codec << lint.second.toStdString();
        const auto read = run("/usr/bin/python3", {"-c", python, e._output_file()});
        ASSERT_EQ(read.first, 0) << read.second.toStdString();
        // A missing pressure at 12:01 is written as an event with the chosen -777, while the
        // temperature, which has no entry at that mark, gets no event at all. Each comment line is
        // followed by a blank, hence the one at the end.
        EXPECT_EQ(read.second.split('\n', Qt::SkipEmptyParts),
                  (QStringList{QString::fromUtf8("Brunnen <Ä> & \"7\"|Pressure Sensor1|Grund & Boden €|first second "),
                               "2012-05-31 12:00:00 1.235", "2012-05-31 12:01:00 -777", "2012-05-31 12:02:00 0.500",
                               QString::fromUtf8("Brunnen <Ä> & \"7\"|Temperature|Grund & Boden €|first second "),
                               "2012-05-31 12:00:00 20.00", "2012-05-31 12:02:00 22.00"}))
            << codec;
    }
    EXPECT_TRUE(testenv::readFile(e._output_file()).startsWith("\xFF\xFE"));
}
