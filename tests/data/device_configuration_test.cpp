#include "data/device_configuration.h"
#include "data/logger_file.h"

#include "core/FormatSettings.h"

#include "test_env.h"
#include "wz5_bytes.h"
#include "wz5_fixture.h"

#include <gtest/gtest.h>

using namespace wz5test;

namespace {

constexpr double kConfigFileDensity = 998.2;

T_Device_Configuration tableLogger()
{
    T_Device_Configuration c;
    c.Class = 5, c.Group = 6, c.SN = 777, c.Year = 3, c.Week = 10;
    c.Identity = "Pump & <Well>";
    c.Comment = "north side\r\nsecond line\xFF";
    c.AvailableChannels = 0x000E;
    c.ActiveChannels = 0x000A;
    c.first_physical_Page = 1, c.last_physical_Page = 8191, c.text_physical_Page = 16;
    c.UserValArr[3] = 1.5f;
    c.RecordStartTime = 400000000u;
    c.RecordModus = 0x41;
    c.table_logging_supported = true;
    c.write_logging_table = true;
    c.LoggingTable = {{10, 60}, {5, 3600}};
    return c;
}

class ConfigurationFile : public ::testing::Test {
protected:
    void SetUp() override { T_LOGGER_FILE::resetInstance(); }
    QString dir = testenv::freshDir("config");
    T_Short_Names names = shortNames();
};

TEST_F(ConfigurationFile, IsUtf16WithBomAndWellFormedEvenWithMarkup)
{
    for (char sep : {',', '.'}) {
        TFormatSettings fs;
        fs.DecimalSeparator = QLatin1Char(sep);
        ScopedFormatSettings scope(fs);
        const QString path = dir + "/cfg.xml";
        wz5::write_config_file(path, tableLogger(), names);
        const QByteArray bytes = testenv::readFile(path);
        ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
        const ToolResult lint = iconvXmllint(path);
        EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
        const QStringList& l = T_LOGGER_FILE::getInstance().f_header;
        EXPECT_TRUE(l.contains("   <Comment>north side&#10;second line</Comment>"));
        EXPECT_TRUE(l.contains("   <DeviceIdentity>Pump &amp; &lt;Well&gt;</DeviceIdentity>"));
        EXPECT_TRUE(l.contains("    <UseTable>1</UseTable>"));
        EXPECT_TRUE(l.contains("   <StartTDateTime>400000000</StartTDateTime>"));
        EXPECT_TRUE(l.contains(QStringLiteral("   <User_Value_3>1") + QLatin1Char(sep) + "5</User_Value_3>"));
    }
}

TEST_F(ConfigurationFile, ReadsBackWhatItWrote)
{
    const QString path = dir + "/cfg.xml";
    wz5::write_config_file(path, tableLogger(), names);
    T_Device_Configuration back;
    back.conductivity_meas_range = 3;
    wz5::read_config_file(path, back, kConfigFileDensity);
    EXPECT_EQ(back.Identity, "Pump & <Well>");
    EXPECT_EQ(back.Comment, QByteArray("north side\r\nsecond line\r\n"));
    EXPECT_EQ(back.SN, 777);
    EXPECT_TRUE(back.babVersion0310);
    EXPECT_EQ(back.last_physical_Page, 8191);
    EXPECT_EQ(back.RecordStartTime, 400000000u);
    EXPECT_EQ(back.RecordModus, 0x41);
    EXPECT_EQ(back.UserValArr[3], 1.5f);
    EXPECT_EQ(back.conductivity_meas_range, 0);
    EXPECT_EQ(back.density, static_cast<float>(kConfigFileDensity));
    EXPECT_TRUE(back.table_logging_supported);
    EXPECT_TRUE(back.write_logging_table);
    ASSERT_EQ(back.LoggingTable.size(), 2u);
    EXPECT_EQ(back.LoggingTable[1].count, 5);
    EXPECT_EQ(back.LoggingTable[1].intervall, 3600);
}

TEST_F(ConfigurationFile, TableLoggerWithoutTableLoadsAnEmptySupportedTable)
{
    const QString path = dir + "/old.xml";
    ASSERT_TRUE(testenv::writeFile(
        path, lines({"<?xml version=\"1.0\"?>", "<MeasureConfig>", "<Transmitters>", "<Transmitter>",
                     "<DeviceClass>5</DeviceClass>", "<DeviceGroup>8</DeviceGroup>", "<WaterLevel>TRUE</WaterLevel>",
                     "<User_Value_2>2.5</User_Value_2>", "<User_Value_5>nan</User_Value_5>", "</Transmitter>",
                     "</Transmitters>", "</MeasureConfig>"})));
    T_Device_Configuration c;
    c.LoggingTable = {{1, 1}};
    wz5::read_config_file(path, c, kConfigFileDensity);
    EXPECT_TRUE(c.table_logging_supported);
    EXPECT_TRUE(c.LoggingTable.empty());
    EXPECT_EQ(c.length_B, 2.5f);
    EXPECT_TRUE(std::isnan(c.density));
    EXPECT_EQ(c.Overstort_Form, -1);
}

TEST_F(ConfigurationFile, AFailedReadLeavesTheConfigurationAsItWas)
{
    const QString path = dir + "/bad.xml";
    ASSERT_TRUE(testenv::writeFile(
        path, lines({"<MeasureConfig><Transmitters><Transmitter><SN>5</SN>",
                     "<DeviceWeek>x</DeviceWeek></Transmitter></Transmitters>", "</MeasureConfig>"})));
    T_Device_Configuration c;
    c.SN = 1;
    EXPECT_THROW(wz5::read_config_file(path, c, kConfigFileDensity), EWZ5Error);
    EXPECT_EQ(c.SN, 1);
}

} // namespace
