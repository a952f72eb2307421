#include "export_fixture.h"

#include "common/test_env.h"
#include "core/IniHandler.h"
#include "core/UnicodeFile.h"

#include <QDir>
#include <QFileInfo>

using exporttest::ExportTest;

namespace {
const QString kGolden = QStringLiteral(QUARLO_SOURCE_DIR "/tests/export/golden/");

// 5 March 2013 14:30:00 and the minutes after it.
T_MesuredData march(const QString& file, std::initializer_list<double> p1)
{
    T_MesuredData r;
    r.device_info.SN = 4711;
    r.device_info.Identity = QStringLiteral("Pegel.7");
    r.device_info.ActiveChannels = 0x000A;
    r.file_name = file;
    r.start_time = EncodeDate(2013, 3, 5) + EncodeTime(14, 30, 0, 0);
    int i = 0;
    for (double v : p1) {
        auto m = std::make_unique<T_TimeMark>(r.start_time + i++ / 1440.0);
        m->add_ch_and_val({1, v});
        if (i == 2)
            m->add_ch_and_val({3, 21.5});
        r.add_time_mark(std::move(m));
    }
    return r;
}
} // namespace

TEST_F(ExportTest, ZrxpGoldenFileInUtf8ForThisExportOnly)
{
    T_MesuredData rec = exporttest::three_marks("/data/three.WZ5");
    rec.device_info.Year = 9, rec.device_info.Week = 20;
    rec.device_info.P1Min = -1, rec.device_info.P1Max = 2.5f;
    const int row = registerFile(rec);
    T_Export_Engine e;
    e._visual(true);
    e.messung1(&rec);
    e._SWater("/swater=Rhein");
    e._format("/f=WSK");
    ASSERT_TRUE(e.execute_and_save().written);
    EXPECT_EQ(e._output_file(), TIniHandler::getInstance().WSK_Dir() + "/three.ZRX");
    const QByteArray bytes = testenv::readFile(e._output_file());
    if (qEnvironmentVariableIsSet("QUARLO_UPDATE_GOLDEN"))
        testenv::writeFile(kGolden + "three.ZRX", bytes);
    EXPECT_EQ(bytes, testenv::readFile(kGolden + "three.ZRX"));
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(e._SName().isEmpty()) << "the identity stood in for this export only";
    EXPECT_EQ(cli(QStringLiteral("select conversion from devices where id = %1").arg(row)), "WSK");

    e._format("/f=CSV2");
    ASSERT_TRUE(e.execute_and_save().written);
    EXPECT_TRUE(testenv::readFile(e._output_file()).startsWith("\xFF\xFE")) << "UTF-16 again";
}

TEST_F(ExportTest, ZrxpDataLinesAndGsmUnits)
{
    T_MesuredData rec = march("/data/m.WZ5", {1.25});
    rec.device_info.GSMTyp = 1;
    rec.device_info.ActiveChannels = 0x004A;
    T_Export_Engine e;
    e.messung1(&rec);
    e._format("/f=WSK");
    e.convert_file();
    const QStringList& out = e.output();
    EXPECT_TRUE(out.contains("20130305143000 1.25")) << out.join('\n').toStdString();
    EXPECT_EQ(out.filter("#CUNITnot defined").size(), 3);
    EXPECT_TRUE(out.contains("#SNAMEPegel.7|*|#SWATER|*|"));
    EXPECT_TRUE(out.filter("P2 min").isEmpty());
}

TEST_F(ExportTest, BnaWritesOneFilePerChannelWithTheValueTable)
{
    T_MesuredData rec = march("/data/b.WZ5", {1.234, 12.5, 0.5, 12345.678, -3.5});
    const int row = registerFile(rec);
    TFormatSettings comma;
    comma.DecimalSeparator = ',';
    ScopedFormatSettings scoped(comma);
    T_Export_Engine e;
    e._visual(true);
    e._codec("/c=ASCII");
    e.messung1(&rec);
    e._format("/f=BNA");
    ASSERT_TRUE(e.execute_and_save().written);
    QDir dir(TIniHandler::getInstance().BNA_Dir());
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2) << files.join(' ').toStdString();
    const QString p1 = "Pegel_7_Pressure Sensor1_2013,03,05_14,30,00.TXT";
    const QString t = "Pegel_7_Temperature_2013,03,05_14,30,00.TXT";
    EXPECT_TRUE(files.contains(p1));
    EXPECT_TRUE(files.contains(t));
    EXPECT_EQ(QString::fromLatin1(testenv::readFile(dir.filePath(p1))).split("\r\n"),
              (QStringList{"00001.23  14:30:00  03/05/13  SYS ID  Pegel.7", "00012.50  14:31:00  03/05/13",
                           "00000.50  14:32:00  03/05/13", "12345.68  14:33:00  03/05/13",
                           "-00003.50  14:34:00  03/05/13", ""}));
    // The first mark holds no temperature: no line names the system.
    EXPECT_EQ(testenv::readFile(dir.filePath(t)), QByteArray("00021.50  14:31:00  03/05/13\r\n"));
    EXPECT_EQ(cli(QStringLiteral("select conversion from devices where id = %1").arg(row)), "BNA");
}

TEST_F(ExportTest, BnaFileNamesStayApartWhenChannelNamesAgree)
{
    T_MesuredData rec = march("/data/same.WZ5", {1.0});
    rec.device_info.ActiveChannels = 0x0006;
    rec.time_list().at(0).add_ch_and_val({2, 2.0});
    T_Channel_names::getInstance().set_long_name("Same", 1);
    T_Channel_names::getInstance().set_long_name("Same", 2);
    T_Export_Engine e;
    e._visual(true);
    e.messung1(&rec);
    e._format("/f=BNA");
    ASSERT_TRUE(e.execute_and_save().written);
    EXPECT_EQ(QDir(TIniHandler::getInstance().BNA_Dir()).entryList(QDir::Files).size(), 2);
}

TEST_F(ExportTest, HydrasGivesADistinctlyNamedFilePerChannel)
{
    T_MesuredData rec = march("/data/h.WZ5", {1.23456, 2.5});
    rec.device_info.ActiveChannels = 0x000E;
    for (int i = 0; i < rec.time_list().count(); ++i)
        rec.time_list().at(i).add_ch_and_val({2, 0.125});
    TIniHandler::getInstance().Hydras_Level_Stellen(3);
    const int row = registerFile(rec);
    T_Export_Engine e;
    e._visual(true);
    e._codec("/c=ASCII");
    e.messung1(&rec);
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
    EXPECT_EQ(testenv::readFile(dir.filePath(files[2])),
              QByteArray("<STATION>Pegel.7</STATION><SENSOR></SENSOR>\r\n05.03.2013\t14:31:00\t21.5\r\n"));
    EXPECT_EQ(cli(QStringLiteral("select conversion from devices where id = %1").arg(row)), "HYD");

    T_Channel_names::getInstance().set_alternative_CH_Name_by_Index(1, "Pegel/1");
    e.convert_file();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Pegel_7_Pegel_1_2013,03,05_14,30,00.TXT")));
    EXPECT_THROW(e._dp("/dp=2.5"), EConvertError);
}
