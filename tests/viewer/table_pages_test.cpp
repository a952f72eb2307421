/*
 * Checks the texts and pages made from a recording without opening a table window: the information
 * list, the Excel text file with its clipboard variant, and the printed table. plain_record
 * supplies a small recording that the tests alter before handing it to build_information or
 * xl_lines, and texts flattens the resulting list for comparison. The print test builds its rows
 * directly and has pdfinfo confirm the page count that print_table returns.
 */
#include "viewer/record_information.h"
#include "viewer/table_export.h"

#include "common/test_env.h"
#include "viewer_test_tools.h"
#include "core/FormatSettings.h"

#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace viewer;
using viewertest::run;

namespace {

// Keeps only the content of each line; style and size are dropped, so a test that needs them reads
// list.line itself.
QStringList texts(const T_InfoListe& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.line(i)._content;
    return out;
}

T_MesuredData plain_record()
{
    T_MesuredData r;
    r.file_name = "/data/a.WZ5";
    r.device_info.SN = 12345;
    r.device_info.Identity = "Well 7";
    r.device_info.AvailableChannels = 0x0002;
    r.device_info.RecordModus = 1;
    r.device_info.Ringbuffer = true;
    return r;
}

} // namespace

TEST(RecordInformation, APlainRecordEndsAfterTheMemoryLine)
{
    // The expected texts contain formatted numbers such as "0.0000 bar", so default format
    // settings are held for the whole test.
    ScopedFormatSettings fs(TFormatSettings{});
    T_InfoListe list;
    T_MesuredData r = plain_record();
    // A carriage return separates comment lines, and each part must come out as an indented line
    // of its own.
    r.device_info.Comment = QByteArray("first\rsecond");
    build_information(list, r, InfoContext{});
    const QStringList t = texts(list);
    EXPECT_EQ(t[0], "File and Device Information");
    EXPECT_EQ(list.line(0)._style, "B");
    EXPECT_EQ(list.line(0)._size, 12);
    EXPECT_EQ(t[2], "\tFile\t/data/a.WZ5");
    EXPECT_TRUE(t.contains("\tP1 min / P1 max\t0.0000 bar\t0.0000 bar"));
    EXPECT_TRUE(t.contains("\tfirst"));
    EXPECT_TRUE(t.contains("\tsecond")); // no 255: read to the end
    ASSERT_GE(t.size(), 2);
    EXPECT_EQ(t[t.size() - 2], "\tDevice Memory\tendless (Circular Memory)");
    EXPECT_EQ(t.last(), "");
}

TEST(RecordInformation, IntervalEventsAndWaterLevel)
{
    ScopedFormatSettings fs(TFormatSettings{});
    T_MesuredData r = plain_record();
    // 90000 s is 86400 + 3600, one day and one hour, which shows whether whole days are split off.
    r.device_info.RecFixCounter = 90000;
    r.device_info.babVersion0310 = true;
    r.device_info.RecordModus = 66; // logging table: event type "Intervall"
    // A bit mask: 0x02 has bit 1 set and so names channel 1, which the callbacks below turn into
    // "S1" and "L1".
    r.device_info.RecModChannel = 0x02;
    r.device_info.RecVal1 = 0.5f;
    r.device_info.ConfigWaterLevel = true;
    r.device_info.conversion_index = 3;
    InfoContext c;
    c.short_name = [](int ch) { return QStringLiteral("S%1").arg(ch); };
    c.long_name = [](int ch) { return QStringLiteral("L%1").arg(ch); };
    // Factor 1000 with one decimal: the 0.5 bar of RecVal1 must read 500.0 mbar.
    c.press_unit = T_UNIT("mbar", 1000, 1);
    T_InfoListe list;
    build_information(list, r, c);
    QStringList t = texts(list);
    EXPECT_TRUE(t.contains("\tRecord Intervall\t1 day(s) 01:00:00 hh:mm.ss"));
    EXPECT_TRUE(t.contains("\tEvent\tIntervall"));
    EXPECT_TRUE(t.contains("\tEvent Channel\tS1\tL1"));
    EXPECT_TRUE(t.contains("\tValue 1\t0.5000 bar  = \t500.0 mbar"));
    EXPECT_TRUE(t.contains("\tConversion to\tOverstort Calculation"));
    EXPECT_TRUE(t.contains("\tValue 3\t0.0000 bar  = \t0.0 mbar"));

    // With this flag off, the same 90000 s must show 0 days and still 01:00:00: the day is
    // dropped, not added to the hours.
    r.device_info.babVersion0310 = false;
    r.device_info.RecModChannel = 0x20; // no bit among 0..4
    // The list is reused on purpose: build_information has to replace the old content, or the
    // first run's "Event Channel" line would still be found.
    build_information(list, r, c);
    t = texts(list);
    EXPECT_TRUE(t.contains("\tRecord Intervall\t0 day(s) 01:00:00 hh:mm.ss"));
    EXPECT_FALSE(t.filter("Event Channel").size());
    EXPECT_EQ(t.filter("\tValue 1\t").size(), 1); // only the overflow block's
}

TEST(TableExport, WritesTheExcelTextFile)
{
    T_MesuredData r = plain_record();
    const GridRows header{{"", "", "", "", "CH1"}, {"", "#No.", "Date", "Time", "P1"}};
    const GridRows data{{"1", "1", "01.01.2024", "10:00:00", "1.5"}};
    const QString path = testenv::freshDir("xl") + "/a.XL";
    write_xl(path, xl_lines(r, &header, &data));
    const QByteArray bytes = testenv::readFile(path);
    ASSERT_GE(bytes.size(), 4);
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
    // The file is UTF-16, low byte first, after a byte order mark. A line feed would be 0A 00, and
    // the last line must not end with one.
    EXPECT_FALSE(bytes.endsWith(QByteArray("\x0A\x00", 2)));
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    const QStringList lines = text.split("\r\n");
    EXPECT_EQ(lines[0], "SerialNumber\t12345");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "\t\t\t\tCH1"); // empty header cells keep their separators
    // The row's second cell is blanked in the file but its separator stays, so the date keeps its
    // column. The clipboard text below instead leaves out the first cell of each row.
    EXPECT_EQ(lines[7], "1\t\t01.01.2024\t10:00:00\t1.5");
    // Five preamble lines, the last of them empty, two header rows and one data row.
    EXPECT_EQ(lines.size(), 8);
    EXPECT_EQ(text.count("\n"), text.count("\r\n")) << "every line ends with CR LF";
    EXPECT_EQ(clipboard_text(header, data), "\t\t\tCH1\r\n#No.\tDate\tTime\tP1\r\n1\t01.01.2024\t10:00:00\t1.5");
    // The information tab writes the preamble only.
    EXPECT_EQ(xl_lines(r, nullptr, nullptr).size(), 5);
}

TEST(TablePrint, A4PortraitHolds73RowsAPage)
{
    // The height is in tenths of a millimetre, A4 being 297 mm high. 372 is the least height that
    // holds a row.
    EXPECT_EQ(table_rows_per_page(2970), 73);
    EXPECT_LT(table_rows_per_page(371), 1);
    EXPECT_EQ(table_rows_per_page(372), 1);
    EXPECT_EQ(table_pages(0, 73), 1); // one empty row
    // Zero rows a page must yield zero pages rather than a division by zero.
    EXPECT_EQ(table_pages(0, 0), 0);
    const QString folder = testenv::freshDir("pdf");
    // 146 rows fill two pages of 73 exactly; one more row has to open a third.
    for (const auto& [rows, pages] : {std::pair{146, 2}, std::pair{147, 3}}) {
        TablePrint t;
        t.title = "Identity:Well 7 File:a.WZ5";
        t.header = {{"", "", "", "", "CH1"}};
        for (int i = 0; i < rows; ++i)
            t.data.push_back({QString::number(i + 1), QString::number(i + 1), "01.01.2024", "10:00:00", "1.5"});
        const QString path = folder + QStringLiteral("/t%1.pdf").arg(rows);
        {
            // The inner block destroys the writer, which completes the PDF, before pdfinfo reads
            // the file.
            QPdfWriter pdf(path);
            EXPECT_EQ(print_table(pdf, t), pages);
        }
        const QString info = run("pdfinfo", {path});
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages)))) << info.toStdString();
        // A4 in points, accepted either with decimals or rounded.
        EXPECT_TRUE(info.contains("595.276 x 841.89") || info.contains("595 x 842")) << info.toStdString();
    }
}
