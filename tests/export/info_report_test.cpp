/*
 * Checks the text report on a recording and its device settings, line by line. A test changes
 * fields of a small three-mark recording, and where units, gravity or channel names matter it
 * fills a context too. It then has the report built and compares the resulting strings, tabs and
 * blank spacer lines included. Lookups match whole lines, so a changed label, decimal count or tab
 * fails here even when the value is right.
 */
#include "export_fixture.h"

#include "export/info_report.h"

#include <limits>

using exporttest::ExportTest;

namespace {
// Googletest builds a new fixture object for each test, so changes to the recording don't leak
// between tests, but they do add up within one.
class InfoReportTest : public ExportTest {
protected:
    // Builds the report and returns only the text of its lines; style and size are dropped, so a
    // test that needs those builds its own list.
    QStringList lines(const T_MesuredData& rec, const T_Info_Report_Context& ctx = {})
    {
        T_InfoListe list;
        // The list starts out holding a line, so the build has to clear it first. Otherwise this
        // text would come first and shift the positions the header test compares.
        list.add_line("x", "", 10, 0, "left from an earlier report");
        build_info_report(list, rec, ctx);
        QStringList out;
        for (int i = 0; i < list.count(); ++i)
            out << list.line(i)._content;
        return out;
    }
    // The lines between two headings (both left out).
    static QStringList between(const QStringList& all, const QString& from, const QString& to)
    {
        const int a = all.indexOf(from), b = all.indexOf(to);
        EXPECT_GE(a, 0) << from.toStdString();
        EXPECT_GT(b, a) << to.toStdString();
        return all.mid(a + 1, b - a - 1);
    }
    T_MesuredData rec = exporttest::three_marks("/data/w7.WZ5");
};
} // namespace

TEST_F(InfoReportTest, HeaderLinesAndTheRangesOfTheAvailableChannelsOnly)
{
    // Bit n stands for channel n: 0x02 is channel 1 and 0x08 is channel 3. This clears the 0x40 of
    // channel 6 that the shared recording sets, so just two range rows may appear.
    rec.device_info.AvailableChannels = 0x000A; // P1 and T
    rec.device_info.P1Min = -1.0f, rec.device_info.P1Max = 2.5f;
    rec.device_info.TMin = -10.0f, rec.device_info.TMax = 40.0f;
    rec.device_info.Year = 12, rec.device_info.Week = 31, rec.device_info.BatteryCapacity = 87;
    T_InfoListe list;
    build_info_report(list, rec, {});
    // Stops the test before the indexed reads below if the report is too short.
    ASSERT_GT(list.count(), 14);
    EXPECT_EQ(list.line(0)._content, "File and Device Information");
    EXPECT_EQ(list.line(0)._style, "B");
    EXPECT_EQ(list.line(0)._size, 12);
    EXPECT_EQ(list.line(1)._size, 10);
    const QStringList all = lines(rec);
    EXPECT_EQ(all.mid(0, 14), (QStringList{"File and Device Information", "", "\tFile\t/data/w7.WZ5", "",
                                           "\tDevice Identity\tWell 7", "", "\tDevice Serial Number\t12345", "",
                                           "\tDevice ID\t5.7", "", "\tDevice Version\t12.31", "",
                                           "\tBattery Capacity\t87 %", ""}));
    EXPECT_EQ(between(all, "Compensated Pressure - and Temperature Ranges", "Comment"),
              (QStringList{"", "\tP1 min / P1 max\t-1.0000 bar\t2.5000 bar", "",
                           "\tT min / T max\t-10.0000 °C\t40.0000 °C", ""}));
}

TEST_F(InfoReportTest, CommentBytesBecomeLines)
{
    // A CR starts a new line, an LF is dropped without splitting, and 0xFF ends the text, hiding
    // even a later CR. An empty comment still gives one line, and a CR at the end gives an empty
    // last one. Bytes above 0x7F are read as Latin-1.
    const struct {
        QByteArray bytes;
        QStringList shown;
    } cases[] = {
        {"first\r\nsecond", {"\tfirst", "\tsecond"}},
        {"first\nsecond", {"\tfirstsecond"}},
        {QByteArray("kept\xff" "hidden\rmore", 16), {"\tkept"}},
        {"", {"\t"}},
        {"\xe4\xdf\r", {"\t\u00e4\u00df", "\t"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        rec.device_info.Comment = c.bytes;
        // The blank strings on either side are the spacer lines after the heading and before the
        // next one.
        EXPECT_EQ(between(lines(rec), "Comment", "Record Configuration"), QStringList{""} + c.shown + QStringList{""});
    }
}

TEST_F(InfoReportTest, RecordConfigurationAndTheEventBlock)
{
    T_Device_Info& d = rec.device_info;
    // 600 seconds, shown below as 00:10:00.
    d.RecFixCounter = 600;
    d.babVersion0310 = true;
    d.RecordModus = 1;
    QStringList all = lines(rec);
    EXPECT_TRUE(all.contains("\tRecord Intervall\t0 day 00:10:00"));
    EXPECT_TRUE(all.contains("\tDevice Memory\tlinear (Record stops at end of memory)"));
    EXPECT_FALSE(all.contains("\tEvent controlled logging\tenabled")) << "fixed interval only";

    d.RecordModus = 66;
    // The interval after an event equals the detection interval, 30 seconds, so the report leaves
    // out its separate line. With 5 against 60, as in the next test, that line appears.
    d.RecModCounter = 30, d.RecFastModCounter = 30, d.RecSaveCounter = 4;
    d.RecModChannel = 0x20; // TOB2 only: no event channel
    d.Ringbuffer = true;
    all = lines(rec);
    EXPECT_TRUE(all.contains("\tDevice Memory\tendless (Circular Memory)"));
    const int at = all.indexOf("\tEvent controlled logging\tenabled");
    ASSERT_GE(at, 0);
    // Compares from the event heading to the end of the report, so any extra line after the block
    // fails too.
    EXPECT_EQ(all.mid(at), (QStringList{"\tEvent controlled logging\tenabled", "",
                                            "\tEvent detection intervall\t00:00:30", "",
                                            "\tCalculate meanvalue with\t4   measurements monitored in 1s interval", "",
                                            "\tEvent\tIntervall", "", ""}))
        << "no channel, no trigger values, same interval after the event";
}

TEST_F(InfoReportTest, TriggerValuesInMetresOfWaterFollowTheDensity)
{
    T_Device_Info& d = rec.device_info;
    d.RecordModus = 2 | 1;
    d.RecModChannel = 0x02; // P1
    d.RecModCounter = 60, d.RecFastModCounter = 5;
    d.RecVal1 = 0.1f, d.RecVal2 = 0.2f;
    d.density = 1000.0f;
    T_Info_Report_Context ctx;
    // The factor 123 is deliberately wrong: 0.1 bar is 10000 Pa, and 10000 / (1000 * 10) gives
    // 1.00 m, whereas the factor would give 12.30. The expected values hold only if the level
    // comes from density and gravity.
    ctx.press_unit = T_UNIT("mWS", 123.0, 2);
    ctx.gravity = 10.0;
    ctx.short_name = [](int ch) { return QStringLiteral("P%1").arg(ch); };
    ctx.long_name = [](int) { return QStringLiteral("Pressure"); };
    const QStringList all = lines(rec, ctx);
    EXPECT_TRUE(all.contains("\tEvent Channel\tP1\tPressure"));
    EXPECT_TRUE(all.contains("\tValue 1\t0.1000 bar  = \t1.00 mWS"));
    EXPECT_TRUE(all.contains("\tValue 2\t0.2000 bar  = \t2.00 mWS"));
    EXPECT_TRUE(all.contains("\tRecording Intervall after Event\t00:00:05"));
    // The unit table spells it "mWs": 0.1 bar over 1000 kg/m3 at g = 10 is 1 m, not 0.1 x 10.1972.
    ctx.press_unit = T_UNIT("mWs", 10.1972, 3);
    EXPECT_TRUE(lines(rec, ctx).contains("\tValue 1\t0.1000 bar  = \t1.000 mWs"));
    ctx.press_unit = T_UNIT("mWS", 123.0, 2);

    // Temperature trigger channel, and the water-level block of an overflow set-up.
    d.RecModChannel = 0x08;
    // The trigger values set above are kept, but with channel 3 as the trigger 0.1 now reads as
    // 0.1 °C.
    d.ConfigWaterLevel = true;
    d.conversion_index = 3;
    d.length_B = 1.5f, d.offset = -0.25f;
    // Stays a pressure although the trigger channel is now temperature: 0.3 bar is 30000 Pa, or
    // 3.00 m at this density and gravity.
    d.UserValArr[6] = 0.3f;
    ctx.temp_unit = T_UNIT("°F", 1.0, 1);
    // The conversion comes from this function, as a factor alone can't add the 32: 0.1 * 1.8 + 32
    // = 32.18, shown as 32.2. The unit supplies the name and the decimals.
    ctx.temperature = [](double c) { return c * 1.8 + 32.0; };
    ctx.length_unit = T_UNIT("cm", 100.0, 1);
    const QStringList wl = lines(rec, ctx);
    EXPECT_TRUE(wl.contains("\tValue 1\t0.1 °C  = \t32.2 °F"));
    EXPECT_TRUE(wl.contains("\tConversion to\tOverstort Calculation"));
    EXPECT_TRUE(wl.contains("\tInstallation Length (B)\t1.500m\t= 150.0 cm"));
    EXPECT_TRUE(wl.contains("\tOffset\t-0.250m\t= -25.0 cm"));
    EXPECT_TRUE(wl.contains("\tValue 3\t0.3000 bar  = \t3.00 mWS"));
    EXPECT_TRUE(wl.contains("\tDensity\t1000.0000  kg/m3"));
}

TEST_F(InfoReportTest, AStoredDensityNotAbove0GivesWayToTheConfiguredOne)
{
    // 0.1 bar at g = 10: 1 m over the configured 1000 kg/m3, whatever is stored.
    T_Device_Info& d = rec.device_info;
    d.RecordModus = 2 | 1;
    d.RecModChannel = 0x02;
    d.RecVal1 = 0.1f, d.RecVal2 = 0.2f;
    d.ConfigWaterLevel = true;
    T_Info_Report_Context ctx;
    ctx.press_unit = T_UNIT("mWs", 10.1972, 3);
    ctx.gravity = 10.0;
    ctx.configured_density = 1000.0;
    // NaN compares false with everything, so a test for "0 or less" would let it through; it has
    // to count as not above 0. The stored 500 is valid and must win over the configured 1000:
    // 10000 / (500 * 10) = 2 m.
    const struct {
        float stored;
        const char* value1;
        bool noted;
    } cases[] = {
        {0.0f, "\tValue 1\t0.1000 bar  = \t1.000 mWs", true},
        {-500.0f, "\tValue 1\t0.1000 bar  = \t1.000 mWs", true},
        {std::numeric_limits<float>::quiet_NaN(), "\tValue 1\t0.1000 bar  = \t1.000 mWs", true},
        {500.0f, "\tValue 1\t0.1000 bar  = \t2.000 mWs", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        d.density = c.stored;
        const QStringList all = lines(rec, ctx);
        EXPECT_TRUE(all.contains(c.value1)) << all.join('\n').toStdString();
        // Counts the lines holding the note, so a repeated note fails as well as a missing one.
        EXPECT_EQ(all.filter("is not above 0: levels are computed with the configured density 1000 kg/m3").size(),
                  c.noted ? 1 : 0);
    }
}

TEST_F(InfoReportTest, ARecordingNoLevelIsComputedFromSaysWhatItHolds)
{
    // Each case sets both fields, so nothing carries over from the case before. A GSM type of -1
    // marks a recording that is not from a GSM logger.
    const struct {
        const char* name;
        int file_status, gsm;
        const char* said; // nothing for plain pressure
    } cases[] = {
        {"pressure", 0, -1, nullptr},
        {"file of levels", 1, -1, "contains water level converted data already. No water level calculation required"},
        {"GSM logger", 0, 2, "is a GSM Logger file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rec.device_info.file_status = c.file_status;
        rec.device_info.GSMTyp = c.gsm;
        // Takes every readings line and compares the whole list, so plain pressure must produce
        // none and the other kinds exactly one.
        const QStringList said = lines(rec).filter("\tReadings\t");
        EXPECT_EQ(said, c.said ? QStringList{QString("\tReadings\tThe recording ") + c.said} : QStringList{});
    }
}
