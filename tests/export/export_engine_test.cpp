/*
 * Checks the export in two layers: first the helpers that encode lines, read switches, build paths
 * and cut cells, called directly with small tables, then T_Export_Engine, which turns a recording
 * into lines and files. Engine tests give it a recording, choose a layout with a /f= switch and
 * run either convert_file for the lines alone or execute_and_save for the file and the mark in the
 * devices table. Format, codec and options stay in an engine from one run to the next, and several
 * tests rely on that. Folders, the favourite format and the viewer's units live in singletons
 * outside it.
 */
#include "export_fixture.h"

#include "common/test_env.h"
#include "core/IniHandler.h"
#include "core/UnicodeFile.h"
#include "export/biff8_writer.h"
#include "export/export_output.h"

#include <QDir>
#include <QFileInfo>

using exporttest::ExportTest;
using exporttest::expectGolden;

TEST(ExportBytes, TwoLinesInEachEncoding)
{
    const QStringList ab{"a", "b"};
    EXPECT_EQ(export_output::encode_lines(ab, ASCII), QByteArray("a\r\nb\r\n"));
    // The literal is split because a hexadecimal escape runs on as long as hex digits follow:
    // without the gap, the letter a would be read as part of \xBF.
    EXPECT_EQ(export_output::encode_lines(ab, UTF_8), QByteArray("\xEF\xBB\xBF" "a\r\nb\r\n"));
    // The length is given because the text holds zero bytes, at which a plain literal would end.
    // Ten bytes are the mark and four characters of two bytes each: a, CR, LF and b. The last line
    // thus has no line break in UTF-16, while the 8-bit encodings end every line with one.
    EXPECT_EQ(export_output::encode_lines(ab, UTF_16), QByteArray("\xFF\xFE" "a\0\r\0\n\0b\0", 10));
    EXPECT_EQ(export_output::encode_lines({}, ASCII), QByteArray());
    EXPECT_EQ(export_output::encode_lines({}, UTF_16), QByteArray("\xFF\xFE"));
    // "ANSI" is Windows-1252: the degree sign is one byte, the euro sign 0x80.
    EXPECT_EQ(export_output::encode_lines({QString::fromUtf8("°C €")}, ASCII), QByteArray("\xB0" "C \x80\r\n"));
    // A leading U+00FF U+00FE is dropped by the 8-bit writers only.
    const QStringList marked{QStringLiteral("\u00FF\u00FEx"), "y"};
    EXPECT_EQ(export_output::without_mark(marked), (QStringList{"x", "y"}));
    // The two characters count as a mark only at the very start of the first line; anywhere else
    // they are text.
    EXPECT_EQ(export_output::without_mark({"x\u00FF\u00FE"}), QStringList{"x\u00FF\u00FE"});
}

TEST(ExportSwitches, ValueRunsFromItsSwitchToTheSeparator)
{
    // A value starts right after its switch, wherever that stands, and ends at <?separ> or at the
    // end of the text. Blanks are kept and the switch must match in case, so /F=XL is not found. A
    // missing switch and one without a value both give an empty string, and a caller cannot tell
    // them apart.
    const struct {
        const char* text;
        const char* sw;
        const char* value;
    } cases[] = {
        {"/f=csv2", "/f=", "csv2"},
        {"CSV2", "/f=", ""},
        {"/f=TNO<?separ>/trs=0.5", "/f=", "TNO"},
        {"/f=TNO<?separ>/trs=0.5", "/trs=", "0.5"},
        {"junk /c= utf8 <?separ>x<?separ>", "/c=", " utf8 "},
        {"/F=XL", "/f=", ""},
        {"/u=", "/u=", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(get_switch_value(c.text, c.sw), c.value) << c.text << " " << c.sw;
}

TEST(ExportPaths, OutputPathTable)
{
    // Without an output name the input's base name goes into the export folder with the layout's
    // extension. A given name keeps its own folder unless use_dir is set, and its extension is
    // replaced or added as needed: out.txt becomes out.TUF and noext becomes noext.XL. TNO accepts
    // its extension in either case, whereas GWBase rewrites .ASC to .asc. Hydras keeps the given
    // name, which already tells the channels apart. The dot in /in.d/a belongs to the folder and
    // must not be taken for an extension.
    const struct {
        TFormat f;
        const char* ext;
        const char* input;
        const char* output;
        bool use_dir;
        const char* expected;
    } cases[] = {
        {f_CSV2, ".CSV", "/in/a.WZ5", "", true, "/exp/a.CSV"},
        {f_TNO, ".TUF", "/in/a.WZ5", "/o/out.txt", false, "/o/out.TUF"},
        {f_TNO, ".TUF", "/in/a.WZ5", "/o/out.tuf", false, "/o/out.tuf"},
        {f_GWBase, ".asc", "/in/a.WZ5", "/o/out.ASC", false, "/o/out.asc"},
        {f_XL, ".XL", "/in/a.WZ5", "/o/noext", false, "/o/noext.XL"},
        {f_XL, ".XL", "/in.d/a", "", true, "/exp/a.XL"},
        {f_Hydras, ".TXT", "/in/a.WZ5", "/o/a_CH1.txt", true, "/exp/a_CH1.txt"},
        {f_Hydras, ".TXT", "/in/a.WZ5", "/o/a_CH1.txt", false, "/o/a_CH1.txt"},
        {f_XLS, ".XLS", "/in/a.WZ5", "/o/b", false, "/o/b.XLS"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(export_output::output_path(c.f, c.ext, "/exp", c.input, c.output, c.use_dir), c.expected)
            << c.output;
}

TEST(ExportPaths, WorkbookCellsArePiecesBetweenTabs)
{
    // Two tabs in a row enclose an empty cell, but a tab at the end opens none, and an empty line
    // has no cells at all.
    EXPECT_EQ(export_output::workbook_cells("a\t\tb"), (QStringList{"a", "", "b"}));
    EXPECT_EQ(export_output::workbook_cells("a\t"), QStringList{"a"});
    EXPECT_EQ(export_output::workbook_cells(""), QStringList{});
}

TEST_F(ExportTest, MissingFoldersAreCreatedLevelByLevel)
{
    const QString base = testenv::freshDir("levels");
    EXPECT_TRUE(export_output::create_directory_path(base + "/one/two/three/"));
    EXPECT_TRUE(QFileInfo(base + "/one/two/three").isDir());
    // A plain file where a folder is needed must give false, since nothing can be created beneath
    // it.
    ASSERT_TRUE(testenv::writeFile(base + "/file", "x"));
    EXPECT_FALSE(export_output::create_directory_path(base + "/file/sub"));
}

TEST_F(ExportTest, SwitchPropertiesSetFormatCodecAndFolderUse)
{
    // The favourite is what an unrecognized format falls back to, so it is set to something other
    // than the CSV2 tried below.
    TIniHandler::getInstance().favourite_format("XL");
    T_Export_Engine e;
    e._format("/f=csv2");
    EXPECT_EQ(e.format(), f_CSV2);
    EXPECT_EQ(e._format(), "csv2");
    // The name alone, without /f=, is not a switch, so the favourite XL replaces the CSV2 set just
    // before.
    e._format("CSV2");
    EXPECT_EQ(e.format(), f_XL);
    EXPECT_EQ(e.status_report().back(), "Format not recognized > Default format set to XL");

    // Names are matched without regard to case. The spelling with a hyphen and a text without any
    // switch give the same report line, that of the default.
    const struct {
        const char* text;
        T_Codierung codec;
        const char* line;
    } codecs[] = {{"/c=utf8", UTF_8, "Output Codec set to : UTF-8"},
                  {"/c=UTF-16", UTF_16, "Output Codec set to Default: UTF16"},
                  {"/c=ascii", ASCII, "Output Codec set to : ASCII"},
                  {"", UTF_16, "Output Codec set to Default: UTF16"}};
    for (const auto& c : codecs) {
        e._codec(c.text);
        EXPECT_EQ(e.codec(), c.codec) << c.text;
        EXPECT_EQ(e.status_report().back(), c.line);
    }

    e._visual(true);
    e._use_dir("/u=2");
    EXPECT_EQ(e._use_dir(), "True");
    // An empty value turns the folder off again, while any of the numbers tried here, 1 and 2,
    // turns it on.
    e._use_dir("/u=");
    EXPECT_EQ(e._use_dir(), "False");
    e._use_dir("/u=1");
    EXPECT_EQ(e._use_dir(), "True");
}

TEST_F(ExportTest, ThreeMarksGiveTheGoldenTables)
{
    T_MesuredData rec = exporttest::three_marks("/data/three.WZ5");
    const int row = registerFile(rec);
    T_Export_Engine e;
    e._visual(true);
    e.messung1(exporttest::held(rec));
    // The token is what the devices row must hold after the export: the bare layout name, without
    // the separator that follows it in the CSV1 switch.
    const struct {
        const char* format;
        const char* golden;
        const char* file;
        const char* token;
    } cases[] = {{"/f=XL", "three.XL", "three.XL", "XL"},
                 {"/f=CSV1<?separ>", "three_csv1.CSV", "three.CSV", "CSV1"},
                 {"/f=CSV2", "three_csv2.CSV", "three.CSV", "CSV2"}};
    // Same order as the cases above, since both are read with one index. CSV1 and CSV2 write the
    // same file name and are kept apart only by their folders.
    const QString folders[] = {TIniHandler::getInstance().XL_Dir(), TIniHandler::getInstance().CSV1_Dir(),
                               TIniHandler::getInstance().CSV2_Dir()};
    // Set once for all three runs; changing the format does not reset it.
    e._codec("/c=ASCII");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        e._format(cases[i].format);
        const T_Export_Result r = e.execute_and_save();
        EXPECT_TRUE(r.written) << r.message.toStdString();
        EXPECT_EQ(e._output_file(), folders[i] + "/" + cases[i].file);
        expectGolden(e._output_file(), cases[i].golden);
        // One row serves all cases, so each export must replace the mark of the one before.
        EXPECT_EQ(cli(QStringLiteral("select conversion from devices where id = %1").arg(row)), cases[i].token);
    }
}

TEST_F(ExportTest, TableValuesFollowTheViewerUnitsAndTheLocale)
{
    T_MesuredData rec = exporttest::three_marks("/data/three.WZ5");
    T_PHYSICAL_UNITS& u = T_PHYSICAL_UNITS::getInstance();
    // Name, factor and decimals: 1.23456 bar times 1000 with one decimal gives 1234,6. For kelvin
    // the factor is 1, and the shift from 20 to 293,15 is added by the conversion.
    u._viewer_selected_press_Unit() = T_UNIT("mbar", 1000, 1);
    u._viewer_selected_temp_unit() = T_UNIT("K", 1, 2);
    T_Export_Engine e;
    e._format("/f=CSV2");
    e.messung1(exporttest::held(rec));
    TFormatSettings comma;
    comma.DecimalSeparator = ',';
    ScopedFormatSettings scoped(comma);
    e.convert_file();
    const QStringList& out = e.output();
    // Nine header lines, the units among them at index 7, and then one row for each of the three
    // marks.
    ASSERT_EQ(out.size(), 12);
    EXPECT_EQ(out[7], ";;;;mbar;K");
    EXPECT_EQ(out[9], "1;;31.05.2012;12:00:00;1234,6;293,15;");
    // The missing pressure is not multiplied by 1000 and only takes the unit's decimals, while the
    // temperature, absent from this mark, leaves its field empty.
    EXPECT_EQ(out[10], "2;;31.05.2012;12:01:00;-9999,0;;") << "no value stays no value in any unit";
}

TEST_F(ExportTest, GsmRecordingsAreWrittenUnconvertedWithoutUnits)
{
    T_MesuredData rec = exporttest::three_marks("/data/three.WZ5");
    // Type 0 already counts as a GSM recording; it does not mean that there is none.
    rec.device_info.GSMTyp = 0;
    rec.device_info.ActiveChannels = 0x004A;
    T_Export_Engine e;
    e._format("/f=XL");
    e.messung1(exporttest::held(rec));
    e.convert_file();
    const QStringList& out = e.output();
    ASSERT_EQ(out.size(), 8 + 3) << "no units line";
    // The first four columns, with number, date and time, are skipped. Channels 1, 3 and 6 follow
    // with five decimals whatever the viewer's units, and the empty last piece comes from the tab
    // that ends each row.
    EXPECT_EQ(out[8].split('\t').mid(4), (QStringList{"1.23456", "20.00000", "7.00000", ""}));
}

namespace {
// Three marks of P1 and T with channel 4 (the AquaInfo temperature) at 10, 11 and 12.
T_MesuredData three_marks_with_channel_4()
{
    T_MesuredData rec = exporttest::three_marks("/data/three.WZ5");
    // Bits 1, 3 and 4. The samples added below are not enough by themselves, because a channel is
    // exported only if its bit is set.
    rec.device_info.ActiveChannels = 0x001A; // P1, T, TOB1
    for (int i = 0; i < rec.time_list().count(); ++i)
        rec.time_list().at(i).add_ch_and_val({4, 10.0 + i});
    return rec;
}
} // namespace

TEST_F(ExportTest, GWBaseAndAquaInfoRows)
{
    T_MesuredData rec = three_marks_with_channel_4();
    T_Export_Engine e;
    e.messung1(exporttest::held(rec));

    e._format("/f=GWBASE");
    // The tag adds a field with MP behind the pressure; with it off, the row is one field shorter.
    e.options().gw_insert_tag = true;
    e.convert_file();
    ASSERT_EQ(e.output().size(), 4);
    EXPECT_EQ(e.output()[0], "line one  line two");
    EXPECT_EQ(e.output()[1], "line one  line two;31.05.2012 12:00:00;1.235;MP;20.00;10.00");
    e.options().gw_insert_tag = false;
    // A comment of nothing but blanks counts as empty: the first line and the first field of each
    // row are then empty, yet both are still written.
    rec.device_info.Comment = "   \r\xff";
    e.convert_file();
    EXPECT_EQ(e.output()[0], "");
    // The second mark shows both kinds of gap: a missing pressure as -9999.000 and an absent
    // temperature as an empty field.
    EXPECT_EQ(e.output()[2], ";31.05.2012 12:01:00;-9999.000;;11.00");

    e._format("/f=AQUAINFO");
    e.options().aqua_id_from_comment = true;
    // Ten letters, of which the id takes the first eight.
    rec.device_info.Comment = "ABCDEFGHIJ\xff";
    e.convert_file();
    EXPECT_EQ(e.output(), (QStringList{"Mest_ID;Date;Time;Temp", "ABCDEFGH;31.05.2012;12:00:00;10.00",
                                       "ABCDEFGH;31.05.2012;12:01:00;11.00", "ABCDEFGH;31.05.2012;12:02:00;12.00"}));
    // Channel 3 stays active and has values, but this layout takes its temperature from channel 4
    // alone, so no rows are left.
    rec.device_info.ActiveChannels = 0x000A;
    e.convert_file();
    EXPECT_EQ(e.output(), QStringList{"Mest_ID;Date;Time;Temp"}) << "no channel 4, header only";
}

// A separator the user chose equal to the decimal mark never splits a number: the number takes
// the other mark, and each row keeps its fields.
TEST_F(ExportTest, GWBaseAndAquaInfoNumbersNeverSplitAtTheirDecimalMark)
{
    TFormatSettings fs;
    fs.DecimalSeparator = QLatin1Char(',');
    ScopedFormatSettings scoped(fs);
    T_MesuredData rec = three_marks_with_channel_4();
    T_Export_Engine e;
    e.messung1(exporttest::held(rec));
    e._format("/f=GWBASE");
    // Separator and decimal mark are now both a comma. The numbers switch to the point, since
    // 1,235 would read as two fields.
    e.options().gw_separator = QStringLiteral(",");
    e.convert_file();
    ASSERT_EQ(e.output().size(), 4);
    EXPECT_EQ(e.output()[1], "line one  line two,31.05.2012 12:00:00,1.235,20.00,10.00");
    // With the separator back to a semicolon, the locale's comma returns to the numbers. The
    // choice is made anew for each conversion.
    e.options().gw_separator = QStringLiteral(";");
    e.convert_file();
    EXPECT_EQ(e.output()[1], "line one  line two;31.05.2012 12:00:00;1,235;20,00;10,00");

    e._format("/f=AQUAINFO");
    e.options().aqua_separator = QStringLiteral(",");
    e.convert_file();
    ASSERT_EQ(e.output().size(), 4);
    // Id, date, time and temperature make four fields; a comma inside 10.00 would make five.
    EXPECT_EQ(e.output()[1].split(',').size(), 4) << e.output()[1].toStdString();
    EXPECT_TRUE(e.output()[1].endsWith(",10.00")) << e.output()[1].toStdString();
}

TEST_F(ExportTest, AquaInfoWithASecondRecordingWritesTheFirstRecordingsColumns)
{
    T_MesuredData rec = exporttest::three_marks("/data/one.WZ5");
    rec.device_info.ActiveChannels = 0x001A;
    for (int i = 0; i < 3; ++i)
        rec.time_list().at(i).add_ch_and_val({4, 10.0 + i});
    // Only the first mark gets a level, so the rows show both a filled and an empty level column.
    // The level is stored as channel 0 in a list of its own.
    auto wl = std::make_unique<T_TimeMark>(rec.time_list().at(0).time());
    wl->add_ch_and_val({0, 1.5});
    rec.add_WL_time_mark(std::move(wl));
    T_MesuredData second = exporttest::three_marks("/data/two.WZ5");
    T_Export_Engine e;
    e._format("/f=AQUAINFO");
    e.messung1(exporttest::held(rec));
    e.messung2(exporttest::held(second));
    // Both lists: the rows of the first recording, as with its channels alone.
    e.convert_WL_file(0, {"1"}, {"1"});
    EXPECT_EQ(e.output(), (QStringList{"MestID;Datum;Uhrzeit;Abst;Temp", "Well 7;31.05.2012;12:00:00;1.500;10.00",
                                       "Well 7;31.05.2012;12:01:00;;11.00", "Well 7;31.05.2012;12:02:00;;12.00"}));
    // Only the second recording's channels: the level alone.
    e.convert_WL_file(0, {}, {"1"});
    // Without channels of the first recording the rows follow the level list, which has one mark,
    // instead of its three measured marks.
    EXPECT_EQ(e.output(), (QStringList{"MestID;Datum;Uhrzeit;Abst", "Well 7;31.05.2012;12:00:00;1.500"}));
}

TEST_F(ExportTest, WaterLevelTablesJoinTheSecondRecordingBesideTheFirst)
{
    T_MesuredData rec = exporttest::three_marks("/data/one.WZ5");
    // The third mark is left without a level on purpose, and the table must still give it a row.
    for (int i = 0; i < 2; ++i) {
        auto m = std::make_unique<T_TimeMark>(rec.time_list().at(i).time());
        m->add_ch_and_val({0, 1.5 + i});
        rec.add_WL_time_mark(std::move(m));
    }
    T_MesuredData second = exporttest::three_marks("/data/two.WZ5");
    second.device_info.SN = 777;
    // Two more marks, at 12:03 and 12:04, make the second recording longer than the first, so the
    // joined table needs five rows and the last two have nothing on the left.
    for (int i = 0; i < 2; ++i) {
        auto m = std::make_unique<T_TimeMark>(second.start_time + (3 + i) / 1440.0);
        m->add_ch_and_val({1, 0.25});
        second.add_time_mark(std::move(m));
    }
    T_Export_Engine e;
    e._format("/f=XL");
    e.messung1(exporttest::held(rec));
    e.messung2(exporttest::held(second));
    // The first list names channels of the first recording, the second list those of the second.
    e.convert_WL_file(0, {"1", "3"}, {"1"});
    const QStringList& out = e.output();
    ASSERT_EQ(out.size(), 9 + 5);
    // k = 2: the second block starts in column 9, its channel values in column 13.
    EXPECT_EQ(out[0].split('\t').at(8), "Serial Number");
    EXPECT_EQ(out[0].split('\t').at(9), "777");
    EXPECT_EQ(out[5].split('\t').at(12), "CH1");
    EXPECT_EQ(out[6].split('\t').mid(4, 3), (QStringList{"Height of water (E)", e.output()[6].split('\t')[5], out[6].split('\t')[6]}));
    EXPECT_EQ(out[9], "1\t\t31.05.2012\t12:00:00\t1.500\t1.235\t20.00\t\t1\t\t31.05.2012\t12:00:00\t1.235\t");
    EXPECT_EQ(out[11], "3\t\t31.05.2012\t12:02:00\t\t0.500\t22.00\t\t3\t\t31.05.2012\t12:02:00\t0.500\t")
        << "no water level for the third mark";
    // The eight tabs fill the first block's columns, so that the second recording stays in its own
    // even after the first has ended.
    EXPECT_EQ(out[12], QString(8, '\t') + "4\t\t31.05.2012\t12:03:00\t0.250\t");

    // With no channels chosen, the rows are the two marks that have a level, not the three
    // measured ones.
    e.convert_WL_file(3, {}, {});
    ASSERT_EQ(e.output().size(), 9 + 2);
    EXPECT_EQ(e.output()[6], "\t\t\t\t") << "the overflow conversion has no name";
    // A channel that the recording does not offer is refused with an exception, not skipped.
    EXPECT_THROW(e.convert_WL_file(0, {"15"}, {}), std::exception);

    // Only channels of the second recording: the rows of these layouts walk
    // the first recording's channels, so the export is refused, not left empty.
    const int row = registerFile(rec);
    for (const char* token : {"XL", "XLS", "CSV2", "GWBASE"}) {
        SCOPED_TRACE(token);
        e._format(QStringLiteral("/f=") + token);
        try {
            // A returned call would be the failure here, so the line after it reports one; the
            // expected way out is the exception with its exact text.
            e.convert_WL_file(0, {}, {"1"});
            ADD_FAILURE() << "case 0 must be refused";
        } catch (const std::exception& x) {
            EXPECT_STREQ(x.what(), "Choose at least one channel of the first recording; nothing was exported");
        }
        // The same engine converted successfully before, so this also shows that a refusal leaves
        // no lines of an earlier run behind.
        EXPECT_TRUE(e.output().isEmpty());
    }
    EXPECT_EQ(cli(QStringLiteral("select conversion from devices where id = %1").arg(row)), "")
        << "a refused export marks nothing";
}

TEST_F(ExportTest, EmptyRecordingsGiveHeaderLinesOrARefusal)
{
    T_MesuredData rec;
    rec.file_name = "/data/empty.WZ5";
    // Channel 1 is active but there are no marks at all, which separates an empty recording from
    // one without channels.
    rec.device_info.ActiveChannels = 0x0002;
    T_Export_Engine e;
    e._visual(true);
    e._format("/f=XL");
    EXPECT_FALSE(e.execute_and_save().written) << "no recording";
    e.messung1(exporttest::held(rec));
    // The table, GWBase and AquaInfo layouts write their header lines; the
    // others need a first time for their series or file names, and TNO levels.
    const struct {
        const char* token;
        // Zero stands for the workbook: it must be written, but being binary it has no text lines
        // to count.
        int lines; // -1: refused, no file
    } cases[] = {{"XL", 9},   {"CSV2", 9}, {"CSV1", 5 + 5}, {"GWBASE", 1}, {"AquaInfo", 1},
                 {"TNO", -1}, {"XLS", 0},  {"XML", -1},    {"HYD", -1},   {"WSK", -1},    {"BNA", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        e._format(QStringLiteral("/f=") + c.token);
        const T_Export_Result r = e.execute_and_save();
        EXPECT_EQ(r.written, c.lines >= 0);
        if (c.lines < 0) {
            // The message has to name the recording so that the user knows which one was refused.
            EXPECT_TRUE(r.message.contains("empty.WZ5"));
            continue;
        }
        ASSERT_TRUE(QFileInfo::exists(e._output_file()));
        if (c.lines > 0) {
            EXPECT_EQ(TUnicodeFile::readLines(e._output_file())->size(), c.lines);
        }
    }
    // The layouts with one file for each channel must refuse before they create anything, not
    // leave empty files.
    EXPECT_TRUE(QDir(TIniHandler::getInstance().HYD_Dir()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(TIniHandler::getInstance().BNA_Dir()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(TIniHandler::getInstance().XML_Dir() + "/empty.XML"));
}

// The workbook is binary and has no use for the text codec, but the UTF-8 chosen before it must
// still apply to the CSV2 file after it.
TEST_F(ExportTest, AnXlsExportLeavesTheChosenCodecForTheNext)
{
    T_MesuredData rec = exporttest::three_marks("/data/three.WZ5");
    T_Export_Engine e;
    e._visual(true);
    e.messung1(exporttest::held(rec));
    e._codec("/c=UTF8");
    e._format("/f=XLS");
    ASSERT_TRUE(e.execute_and_save().written);
    e._format("/f=CSV2");
    ASSERT_TRUE(e.execute_and_save().written);
    EXPECT_TRUE(testenv::readFile(e._output_file()).startsWith("\xEF\xBB\xBF"));
}

TEST_F(ExportTest, AFolderThatCannotBeMadeWritesNothingAndMarksNothing)
{
    T_MesuredData rec = exporttest::three_marks("/data/three.WZ5");
    // The recording is registered so that the query at the end has a row in which a wrong mark
    // would show.
    registerFile(rec);
    const QString blocked = testenv::freshDir("blocked") + "/file";
    ASSERT_TRUE(testenv::writeFile(blocked, "x"));
    // The export folder is placed beneath a plain file, so creating it must fail.
    TIniHandler::getInstance().CSV1_Dir(blocked + "/csv");
    T_Export_Engine e;
    e._visual(true);
    e.messung1(exporttest::held(rec));
    e._format("/f=CSV1");
    const T_Export_Result r = e.execute_and_save();
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(r.message.contains(blocked)) << r.message.toStdString();
    // ifnull turns an unset conversion into an empty text, so both forms of unmarked compare
    // equal.
    EXPECT_EQ(cli("select ifnull(conversion, '') from devices"), "");
}

TEST_F(ExportTest, TheWorkbookOpensInXlrdWithTheCellsOfTheXlLines)
{
    T_MesuredData rec = exporttest::three_marks("/data/three.WZ5");
    // 300 characters are too many for a length held in one byte, so the long cell tests how the
    // writer stores string lengths.
    rec.device_info.Identity = QString(300, 'w');
    T_Export_Engine e;
    e._visual(true);
    e.messung1(exporttest::held(rec));
    e._format("/f=XL");
    ASSERT_TRUE(e.execute_and_save().written);
    // Copied now, because the next run on this engine fills output() anew.
    const QStringList xl = e.output();
    e._format("/f=XLS");
    ASSERT_TRUE(e.execute_and_save().written);
    EXPECT_TRUE(e._output_file().endsWith("/three.XLS"));
    QString error;
    const QString rows = exporttest::xlrd_rows(e._output_file(), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    QStringList expected;
    // The expected cells are cut from the XL lines with the same helper that drops the piece after
    // a final tab, so the comparison allows for the tabs that end the rows.
    for (const QString& l : xl)
        expected << export_output::workbook_cells(l).join('\t');
    EXPECT_EQ(rows, expected.join('\n'));
    EXPECT_TRUE(rows.contains(QString::fromUtf8("\t°C")));
    EXPECT_TRUE(rows.contains(QString(300, 'w')));
}

TEST_F(ExportTest, AFullSheetNeedsTheDifatAndStillOpens)
{
    // The largest sheet allowed, with a different number in each cell, so that a lost or shifted
    // cell changes what is read back.
    biff8::Rows rows(biff8::kMaxRows, QStringList());
    for (int r = 0; r < biff8::kMaxRows; ++r)
        for (int c = 0; c < 12; ++c)
            rows[std::size_t(r)] << QString::number(r * 12 + c);
    QString error;
    const auto book = biff8::workbook(rows, "Sheet1", &error);
    ASSERT_TRUE(book);
    // Reads a little-endian 32-bit number from the file's header. Each byte is first cast to
    // unsigned, since a negative char would otherwise spread its sign over the higher bits.
    const auto u32 = [&](int at) { return quint32(quint8((*book)[at])) | quint32(quint8((*book)[at + 1])) << 8 |
                                          quint32(quint8((*book)[at + 2])) << 16 | quint32(quint8((*book)[at + 3])) << 24; };
    // The header of a compound file has room for the positions of 109 FAT sectors. A larger file
    // lists the rest in DIFAT sectors, so both counts together prove that this path was taken.
    EXPECT_GT(u32(0x2C), 109u) << "FAT sectors";
    EXPECT_GE(u32(0x48), 1u) << "DIFAT sectors";
    const QString path = testenv::freshDir("big") + "/big.xls";
    ASSERT_TRUE(testenv::writeFile(path, *book));
    const QString read = exporttest::xlrd_rows(path, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QStringList back = read.split('\n');
    ASSERT_EQ(back.size(), biff8::kMaxRows);
    // The last cell holds 65536 * 12 - 1 = 786431, which shows that the end of the longest chain
    // was read.
    EXPECT_EQ(back.back().split('\t').back(), QString::number(biff8::kMaxRows * 12 - 1));

    // The limits are tried from both sides: one row more than 65536, 257 columns and a text of
    // 32768 characters are refused, while 32767 characters still fit.
    rows.emplace_back(QStringList{"one too many"});
    EXPECT_FALSE(biff8::workbook(rows, "Sheet1", &error));
    EXPECT_TRUE(error.contains("65536"));
    EXPECT_FALSE(biff8::workbook({QStringList(257, "x")}, "Sheet1", &error));
    EXPECT_FALSE(biff8::workbook({QStringList{QString(32768, 'x')}}, "Sheet1", &error));
    EXPECT_TRUE(biff8::workbook({QStringList{QString(32767, 'x')}}, "Sheet1", &error));
}

TEST_F(ExportTest, AnXlsExportBeyondOneSheetIsRefusedAndWritesNothing)
{
    T_MesuredData rec = exporttest::three_marks("/data/many.WZ5");
    // The recording already has three marks, so this fills it up to exactly 65536. The marks alone
    // would fit on the sheet; the header lines push the table over the limit.
    for (int i = 3; i < biff8::kMaxRows; ++i) {
        auto m = std::make_unique<T_TimeMark>(rec.start_time + i / 1440.0);
        m->add_ch_and_val({1, 1.0});
        rec.add_time_mark(std::move(m));
    }
    T_Export_Engine e;
    e._visual(true);
    e.messung1(exporttest::held(rec));
    e._format("/f=XLS");
    const T_Export_Result r = e.execute_and_save();
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(r.message.contains("65536")) << r.message.toStdString();
    // The refusal must come before the file is opened, so not even an empty workbook is left.
    EXPECT_FALSE(QFileInfo::exists(TIniHandler::getInstance().XL_Dir() + "/many.XLS"));
}

// An identity, a comment or a file name from someone else's file holding the separator, a tab, a line
// break or a quote splits no row: every line of each delimited layout has as many fields, and there
// are as many lines, as with plain texts.
TEST_F(ExportTest, NoFreeTextSplitsARowOfADelimitedLayout)
{
    // AquaInfo appears twice because its id comes either from the identity or from the comment,
    // and both texts must be cleaned.
    const struct {
        const char* token;
        const char* sep;
        bool idFromComment;
    } layouts[] = {{"XL", "\t", false},      {"CSV2", ";", false},  {"CSV1", ";", false},
                   {"GWBASE", ";", false},   {"AQUAINFO", ";", false}, {"AQUAINFO", ";", true}};
    // Each call builds its own recording and engine, so the two results differ only by the texts
    // passed in. Channel 4 is added because AquaInfo would otherwise write its header alone and
    // there would be no rows to compare.
    auto lines = [](const char* token, bool fromComment, const QString& identity, const QByteArray& comment,
                    const QString& file) {
        T_MesuredData rec = exporttest::three_marks(file);
        rec.device_info.ActiveChannels = 0x001A;
        for (int i = 0; i < rec.time_list().count(); ++i)
            rec.time_list().at(i).add_ch_and_val({4, 10.0 + i});
        rec.device_info.Identity = identity;
        rec.device_info.Comment = comment;
        T_Export_Engine e;
        e.messung1(exporttest::held(rec));
        e._format(QStringLiteral("/f=") + token);
        e.options().aqua_id_from_comment = fromComment;
        e.convert_file();
        return e.output();
    };
    for (const auto& l : layouts) {
        SCOPED_TRACE(std::string(l.token) + (l.idFromComment ? " id from comment" : ""));
        const QStringList plain = lines(l.token, l.idFromComment, "Well 7", "line one\rline two\r\xff", "/data/a.WZ5");
        // Each text holds a semicolon, a tab and a quote, so one set of texts covers both
        // separators; the line breaks are in the identity and the comment.
        const QStringList hostile = lines(l.token, l.idFromComment, "B;3\t\"N\nx\ry", "a;\"\tb\rc;d\xff",
                                          "/data/a;\"b\tc.WZ5");
        // Equal line counts come first: a break let through would add a line, and the comparison
        // by index below would then run against the wrong rows.
        ASSERT_EQ(hostile.size(), plain.size()) << hostile.join("|\n").toStdString();
        for (int i = 0; i < plain.size(); ++i) {
            // Separators are counted against the plain line rather than a fixed number, because
            // header lines and data rows differ in their fields.
            EXPECT_EQ(hostile[i].count(QLatin1String(l.sep)), plain[i].count(QLatin1String(l.sep)))
                << hostile[i].toStdString();
            EXPECT_FALSE(hostile[i].contains('"') || hostile[i].contains('\n') || hostile[i].contains('\r'))
                << hostile[i].toStdString();
        }
    }
}
