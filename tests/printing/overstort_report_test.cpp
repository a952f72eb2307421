// The flow report text, its summary grid and its one-page PDF.

#include "pdf_reader.h"
#include "test_env.h"

#include "core/unit_factors.h"
#include "data/device_information.h"
#include "platform/print_engine.h"
#include "printing/overstort_report.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Checks the flow report in its three forms: the text lines, the summary grid and the PDF made
// from both. The fixture holds a device and two units, and its ReportInput points at them, so a
// test changes dev or in first and then calls generate_report. writePdf passes the finished report
// to the print engine, and the tests read the file back as text, words and page data. A separate
// test looks at the formula pictures that the PDF uses.
struct ReportFixture : ::testing::Test {
    T_Device_Info dev;
    T_UNIT bar{QStringLiteral("bar"), 1.0, 3};
    T_UNIT metre{QStringLiteral("m"), 1.0, 3};
    ReportInput in;
    // Puts default formats in force for the test; expected texts such as 01.05.2026 10:00:00 and
    // 12.3456 depend on them.
    ScopedFormatSettings formats{TFormatSettings{}};

    void SetUp() override
    {
        dev.SN = 4711;
        dev.Identity = QStringLiteral("Weir North");
        dev.user_density = 998.2f;
        // Despite the names, user_length_B is printed as the form factor and user_length_A as the
        // form width b.
        dev.user_length_B = 0.6f;
        dev.user_length_A = 1.0f;
        in.device = &dev;
        in.press_unit = &bar;
        in.length_unit = &metre;
        in.now = EncodeDate(2026, 5, 4);
        // Returns the default text for every key, so the report carries its built-in labels, which
        // the tests look for.
        in.translate = [](const QString&, const QString& def) { return def; };
    }
    // The report as the flow window prints it, with the default tab stops;
    // the file, or nothing when no PDF came out.
    QString writePdf(const FlowReport& r)
    {
        // The engine library has to be loaded before an engine can be created.
        if (!platform::loadPrintEngine(testenv::binDir()))
            return {};
        auto engine = platform::createPrintEngine(nullptr);
        if (!engine)
            return {};
        PdfReportInput p;
        p.title = report_title(in);
        p.serial_label = "Device Serial Number";
        p.identity_label = "Device Identity";
        p.serial = dev.SN;
        p.identity = dev.Identity;
        // The text part of the PDF stops at the line with this heading; the table, drawn from the
        // grid, takes the place of what follows.
        p.end_mark = "Summary";
        // Marks the line that the formula picture belongs to, so the picture moves with that line
        // when the text runs on to another page.
        p.formula_mark = "Formula";
        p.formula_picture = testenv::binDir() + "/img/poleni_formula.bmp";
        p.tab_stops = {20, 120, 220, 320};
        // The first grid row is the column header.
        p.table_header = r.grid[0];
        write_report_pdf(*engine, r, p);
        const QString file = testenv::freshDir("flowpdf") + "/report.pdf";
        return engine->WriteDoc(file) ? file : QString();
    }
    QStringList texts(const FlowReport& r)
    {
        QStringList out;
        // Keeps the text alone; the bold flag has to be read from r.lines.
        for (const auto& l : r.lines)
            out << l.text;
        return out;
    }
};

FlowSummary oneEvent(double volume)
{
    FlowSummary s;
    FlowEvent e;
    e.number = 1;
    e.start = EncodeDate(2026, 5, 1) + EncodeTime(10, 0, 0, 0);
    e.end = e.start + 1.5;
    e.volume = volume;
    // The event lasts 1.5 days, or 129600 s. A volume of 12.3456 gives a mean flow of 0.000095,
    // printed as 0.0001.
    e.mean_flow = volume / (1.5 * 86400);
    s.events.push_back(e);
    s.total = volume;
    return s;
}

} // namespace

TEST_F(ReportFixture, EmptySummaryHasHeaderTwoRulesAndAZeroTotal)
{
    const FlowReport r = generate_report(in, FlowSummary{});
    const QStringList t = texts(r);
    const int header = int(t.indexOf(QRegularExpression("^#No\\..*Volume\\[m\\^3\\]$")));
    // Stops the test when the header is not found, since the lines below are addressed relative to
    // it.
    ASSERT_GE(header, 0);
    EXPECT_TRUE(t[header + 1].startsWith("----"));
    // A rule is twice as many characters long as the header line.
    EXPECT_EQ(t[header + 1].size(), t[header].size() * 2);
    EXPECT_EQ(t[header + 2], t[header + 1]);
    EXPECT_EQ(t[header + 4], "Total    =    0.0000 [m^3]");
    // The grid has three rows besides the events, with the header first and the total last; one
    // event makes it four.
    EXPECT_EQ(r.grid.size(), 3u);
    EXPECT_EQ(r.grid.back()[4], "0.0000");
}

TEST_F(ReportFixture, EventLineGridRowAndDoubleUnderlinedTotal)
{
    const FlowReport r = generate_report(in, oneEvent(12.3456));
    const QStringList t = texts(r);
    EXPECT_TRUE(t.contains("1    01.05.2026 10:00:00    02.05.2026 22:00:00    1 / 12:00:00    ø 0.0001    12.3456"));
    ASSERT_EQ(r.grid.size(), 4u);
    EXPECT_EQ(r.grid[1][3], "1 / 12:00:00");
    // The underline sits below the value of the total line: "Total    =    " is 14 characters and
    // "12.3456 [m^3]" is 13.
    EXPECT_EQ(t.last(), QString(14, ' ') + QString(13, '='));
    EXPECT_TRUE(r.lines.back().bold);
}

TEST_F(ReportFixture, CommentBytesAndMethodLines)
{
    // A carriage return ends a line, the line feed after it is dropped, and the byte 0xFF ends the
    // comment, so nothing behind it is returned.
    EXPECT_EQ(comment_lines(QByteArray("AB\r\nC\xFFmore", 9)), (QStringList{"AB", "C"}));
    dev.Comment = QByteArray("first\rsecond");
    in.method = FlowMethod::Thomson;
    in.angle_text = QStringLiteral("0");
    const QStringList t = texts(generate_report(in, {}));
    EXPECT_EQ(t[0], "Flow Calculation (Thomson)");
    EXPECT_TRUE(t.contains("second"));
    EXPECT_TRUE(t.contains("Angle\t:\t0"));
    // With Thomson the angle line replaces the form width line.
    EXPECT_FALSE(t.contains(QRegularExpression("^Form Width")));
    EXPECT_TRUE(t.contains("Device Serial Number\t:\t4711"));
    // trigger heights come from the water-level formula
    dev.user_calc_value = 0.1f;
    // A report is a finished copy of its input, so a changed device needs a new one.
    const QStringList t2 = texts(generate_report(in, {}));
    // The height appears twice: in metres with four decimals, then in the chosen length unit, here
    // the metre with three.
    EXPECT_TRUE(t2.filter("Trigger Calculation\t:\t0.100 bar = 1.0216 [m] = 1.022 [m]").size() == 1) << t2.join("|").toStdString();
}

TEST_F(ReportFixture, PdfIsOneA4PageWithTheTextUpToTheSummaryAndTheTable)
{
    // This comment line begins with the end mark's word. The text part must end at the heading
    // itself, not at a line that merely starts alike.
    dev.Comment = QByteArray("Summary of the site\r");
    const QString file = writePdf(generate_report(in, oneEvent(12.3456)));
    ASSERT_FALSE(file.isEmpty());
    const auto info = pdfcheck::info(file);
    EXPECT_EQ(info.pages, 1);
    // A4 is 210 by 297 mm, which is 595.3 by 841.9 points at 72 to the inch.
    EXPECT_NEAR(info.width, 595.3, 1);
    EXPECT_NEAR(info.height, 841.9, 1);
    const QString text = pdfcheck::text(file);
    EXPECT_TRUE(text.contains("4711"));
    EXPECT_TRUE(text.contains("Weir North"));
    EXPECT_TRUE(text.contains("Dataloggerconfig")); // the comment line did not end the text part
    EXPECT_TRUE(text.contains("12.3456"));
    EXPECT_TRUE(text.contains("01.05.2026 10:00:00"));
    EXPECT_FALSE(text.contains("=============")); // the text part ends at the heading
}

TEST_F(ReportFixture, PdfLabelsAndValuesReadWhole)
{
    in.now = EncodeDate(2026, 12, 14) + EncodeTime(9, 30, 15, 0);
    dev.user_calc_value = 0.1f;
    const QString file = writePdf(generate_report(in, oneEvent(12.3456)));
    ASSERT_FALSE(file.isEmpty());
    const QString text = pdfcheck::text(file);
    // every labelled line: the whole label, the colon and the whole value on one line
    const QString date = FormatDateTime(FormatSettings().LongDateFormat, in.now);
    const QString lines[][2] = {
        {"Date", date},
        {"Time", TimeToStr(in.now)},
        {"Device Identity", "Weir North"},
        {"Device Serial Number", "4711"},
        {"Density", "998.2000 kg/m^3"},
        {"Trigger Calculation", "0.100 bar = 1.0216 [m] = 1.022 [m]"},
        {"Acceleration of gravity", "9.80665 m/s^2"},
        {"Form Factor", "0.6000"},
        {"Form Width (b)", "1.0000"},
    };
    for (const auto& l : lines) {
        // The value must be followed by the line end, so a cut or wrapped value fails. Labels and
        // values are escaped because they contain brackets, dots and carets.
        const QRegularExpression re("(^|\\n) *" + QRegularExpression::escape(l[0]) + " +: +" +
                                    QRegularExpression::escape(l[1]) + " *\\n");
        EXPECT_TRUE(re.match(text).hasMatch()) << l[0].toStdString() << "\n" << text.toStdString();
    }
    // Checked apart from the table because a picture follows the colon, not text.
    EXPECT_TRUE(QRegularExpression("(^|\\n) *Formula +:").match(text).hasMatch()) << text.toStdString();
}

// The report's date is the locale's long date, in its words and order.
TEST_F(ReportFixture, TheDateIsTheLocalesLongDate)
{
    in.now = EncodeDate(2026, 12, 14) + EncodeTime(9, 30, 15, 0);
    for (const auto& [locale, date] :
         {std::pair{"de_DE", "Montag, 14. Dezember 2026"}, std::pair{"en_US", "Monday, December 14, 2026"}}) {
        SCOPED_TRACE(locale);
        // Replaces the fixture's formats for one round only. It has to be in force while the
        // report is generated, since the date is turned into text there.
        ScopedFormatSettings user(TFormatSettings::fromLocale(QLocale(QLatin1String(locale))));
        const QString text = pdfcheck::text(writePdf(generate_report(in, oneEvent(12.3456))));
        EXPECT_TRUE(QRegularExpression("(^|\\n) *Date +: +" + QRegularExpression::escape(date) + " *\\n")
                        .match(text)
                        .hasMatch())
            << text.toStdString();
    }
}

TEST_F(ReportFixture, PdfTableGoesOnOverPagesWithItsHeaderAndTheTotal)
{
    // 70 events of k + 0.5 m³: the total is 70 · 71 / 2 + 35 = 2520
    FlowSummary s;
    for (int k = 1; k <= 70; ++k) {
        FlowEvent e;
        e.number = k;
        // Events start hourly from 01:00 on 1 May; the seventieth starts on 3 May at 22:00, so
        // every date fits the month in the row pattern below.
        e.start = EncodeDate(2026, 5, 1) + k / 24.0;
        e.end = e.start + 10.0 / 1440;
        e.volume = k + 0.5;
        e.mean_flow = 0.0123;
        s.events.push_back(e);
        s.total += e.volume;
    }
    const QString file = writePdf(generate_report(in, s));
    ASSERT_FALSE(file.isEmpty());
    // A form feed parts the pages in the extracted text; empty parts are dropped so that one after
    // the last page does not count.
    const QStringList pages = pdfcheck::text(file).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    EXPECT_EQ(pdfcheck::info(file).pages, pages.size());
    for (const QString& page : pages) {
        EXPECT_TRUE(page.contains("Overflow Calculation (Poleni) / Device Serial Number : 4711")) << page.toStdString();
        EXPECT_TRUE(QRegularExpression("No +Start +End +Duration \\(d/h:m:s\\) +Flow \\[m\\^3/s\\] +Volume\\[m\\^3\\]")
                        .match(page)
                        .hasMatch())
            << page.toStdString();
    }
    const QString all = pages.join(QLatin1Char('\n'));
    for (int k = 1; k <= 70; ++k) {
        // The row is tied to the start and end of its line, so event 1 does not match row 11. For
        // k = 7 it asks for the number 7 and the volume 7.5000.
        const QRegularExpression row(QStringLiteral("\\n *%1 +\\d\\d\\.05\\.2026 \\S+ +.*ø 0\\.0123 +%2\\.5000 *\\n")
                                         .arg(k)
                                         .arg(k));
        // Exactly one match shows that no row is lost or repeated at a page break.
        EXPECT_EQ(all.count(row), 1) << "event " << k;
    }
    EXPECT_TRUE(QRegularExpression("Total +2520\\.0000m\\^3").match(pages.last()).hasMatch()) << pages.last().toStdString();
    // The header line starts at the left margin on every page, as on the first.
    int headers = 0;
    for (const pdfcheck::Word& w : pdfcheck::words(file))
        if (w.text == "Overflow") {
            ++headers;
            EXPECT_NEAR(w.xMin, 0.393 * 72, 2) << "header " << headers;
        }
    // Without this count the margin check would pass when no header word is found at all.
    EXPECT_GE(headers, int(pages.size()));
}

TEST(FlowFormulaPictures, EachHoldsItsWholeFormulaClearOfTheEdges)
{
    for (const char* name : {"poleni_formula.bmp", "thomson_formula.bmp", "venturi_formula.bmp"}) {
        SCOPED_TRACE(name);
        const QImage img = QImage(testenv::binDir() + "/img/" + name).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(img.isNull());
        constexpr int band = 3;
        int ink = 0, edgeInk = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                // Pixels lighter than 200 of 255 count as background, so faint shading is not
                // taken for ink.
                if (qGray(img.pixel(x, y)) > 200)
                    continue;
                ++ink;
                // Ink within three pixels of an edge would mean that the formula touches the
                // border or is cut by it.
                if (x < band || y < band || x >= img.width() - band || y >= img.height() - band)
                    ++edgeInk;
            }
        // An empty picture would pass the edge check, so there must be some ink first.
        EXPECT_GT(ink, 100);
        EXPECT_EQ(edgeInk, 0);
    }
}

TEST_F(ReportFixture, PdfTextGoesOnOverPagesAndTheFormulaPictureStandsOnItsLinesPage)
{
    QByteArray comment;
    // Sixty lines are enough to push the formula line on to the second page.
    for (int i = 1; i <= 60; ++i)
        comment += "comment line " + QByteArray::number(i) + "\r";
    dev.Comment = comment;
    const QString file = writePdf(generate_report(in, oneEvent(12.3456)));
    ASSERT_FALSE(file.isEmpty());
    const QStringList pages = pdfcheck::text(file).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("comment line 1\n"));
    EXPECT_TRUE(pages[1].contains("comment line 60"));
    EXPECT_TRUE(QRegularExpression("(^|\\n) *Formula +:").match(pages[1]).hasMatch());
    EXPECT_TRUE(pages[1].contains("12.3456"));
    // pdfimages lists the picture with its page number first
    const QString images = pdfcheck::run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    // The pattern asks for image number 0 on page 2: the first picture of the file is there, so
    // none stands on page 1.
    EXPECT_TRUE(QRegularExpression("\\n +2 +0 +image ").match(images).hasMatch()) << images.toStdString();
}
