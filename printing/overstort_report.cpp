/*
 * Builds the flow report in two steps. generate_report turns the device's data and the event
 * summary into text lines and a grid of cells; write_report_pdf draws the lines as far as the end
 * mark and puts the table from the grid below them. The text lines after that mark repeat the
 * table and are not drawn. Both steps rely on one grid layout: row 0 is the header, the last row
 * the total and the one before it empty.
 */
#include "overstort_report.h"

#include "core/unit_factors.h"
#include "data/wl_calculation.h"
#include "data/device_information.h"
#include "platform/print_engine.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr TColor kBlue = 0xFF0000;
// Between two pieces of a line that run past the last tab stop.
constexpr double kTabGapIn = 0.1;
// A box of no width would read as a right edge at 0.
constexpr double kMinPieceIn = 0.01;
// Room beyond a measured text, so that rounding never wraps it.
constexpr double kSlackIn = 0.02;

} // namespace

QString flow_fixed(double v, int digits, int precision)
{
    return FloatToStrFixed(v, precision, digits);
}

// Example with stops at 1.0 and 2.0: a text 0.5 wide at 0 needs 0.52 and gets 1.0, so the next
// piece starts at the first stop; one 0.99 wide needs 1.01 and gets 2.0. With no stop left, the
// first text gets 0.62.
double tabbed_piece_width(double at, double textWidth, const std::vector<double>& stops, bool last, double room)
{
    const double need = textWidth + kSlackIn;
    // like a tab on screen: on to the first stop beyond the text
    double width = need + (last ? 0 : kTabGapIn);
    // The first hit counts, so the stops must be in ascending order.
    for (double s : stops)
        if (s > at + need) {
            width = s - at;
            break;
        }
    return last ? std::max(std::min(width, room), kMinPieceIn) : width;
}

// A LF is skipped, so AB, CR, LF, C gives the two lines AB and C. The last line is added even when
// it is empty, so a comment without bytes still gives one line.
QStringList comment_lines(const QByteArray& bytes)
{
    QStringList lines;
    QString line;
    for (char ch : bytes) {
        // char may be signed: without the cast 255 would compare as -1, and letters above 127
        // would be dropped as control bytes.
        const auto b = static_cast<unsigned char>(ch);
        if (b == 255)
            break;
        if (b == 13) {
            lines << line;
            line.clear();
        } else if (b > 31) {
            line += QChar(b);
        }
    }
    lines << line;
    return lines;
}

QString report_title(const ReportInput& in)
{
    auto& t = in.translate;
    switch (in.method) {
    case FlowMethod::Poleni:
        return t("overstort", "Overflow Calculation") + QStringLiteral(" (") + t("Poleni", "Poleni") + QLatin1Char(')');
    case FlowMethod::Thomson:
        return t("flowcalc", "Flow Calculation") + QStringLiteral(" (") + t("Thomson", "Thomson") + QLatin1Char(')');
    case FlowMethod::Venturi:
        return t("flowcalc", "Flow Calculation") + QStringLiteral(" (") + t("Venturi", "Venturi") + QLatin1Char(')');
    }
    return {};
}

// device, press_unit, length_unit and translate must all be set, as they are used without a test.
// The order of the lines matters to write_report_pdf, which looks for the formula and summary
// lines among them.
FlowReport generate_report(const ReportInput& in, const FlowSummary& summary)
{
    auto& t = in.translate;
    const T_Device_Info& d = *in.device;
    FlowReport r;
    auto line = [&](const QString& text, bool bold = false) { r.lines.push_back(ReportLine{text, QStringLiteral("Arial"), 10, bold}); };
    auto empty = [&] { line(QString()); };
    auto labelled = [&](const QString& label, const QString& value) { line(label + QStringLiteral("\t:\t") + value); };

    r.lines.push_back(ReportLine{report_title(in), QStringLiteral("Arial"), 16, true, kBlue});
    empty();
    labelled(t("Date", "Date"), FormatDateTime(FormatSettings().LongDateFormat, in.now));
    labelled(t("Time", "Time"), TimeToStr(in.now));
    empty();
    labelled(t("Device Identity", "Device Identity"), d.Identity);
    empty();
    labelled(t("type", "Type"), QStringLiteral("%1.%2").arg(d.Class).arg(d.Group));
    labelled(t("Device Version", "Device Version"), QStringLiteral("%1.%2").arg(d.Year).arg(d.Week));
    labelled(t("Device Serial Number", "Device Serial Number"), QString::number(d.SN));
    empty();
    line(t("Comment", "Comment"), true);
    empty();
    for (const QString& c : comment_lines(d.Comment))
        line(c);
    empty();
    line(t("Dataloggerconfig", "Dataloggerconfig"), true);
    empty();
    labelled(t("Density", "Density"), flow_fixed(d.user_density, 4, 12) + QStringLiteral(" kg/m^3"));
    empty();
    const T_UNIT& pu = *in.press_unit;
    const T_UNIT& lu = *in.length_unit;
    const struct {
        QString label;
        double p;
    } triggers[] = {{t("trigger_on", "Trigger ON"), d.RecVal1},
                    {t("trigger_off", "Trigger OFF"), d.RecVal2},
                    {t("trigger", "Trigger") + QLatin1Char(' ') + t("calc", "Calculation"), d.user_calc_value}};
    for (const auto& tr : triggers) {
        // The stored pressure goes to water_column as bar. The height h is in metres and feeds
        // both the [m] figure and the one in the chosen length unit.
        const double h = water_column(tr.p, in.g, d.user_density);
        labelled(tr.label, flow_fixed(tr.p * pressure_unit_factor(pu._namen(), pu._factor(), d.user_density, in.g),
                                      pu._decimal(), 8) + QLatin1Char(' ') + pu._namen() +
                               QStringLiteral(" = ") + flow_fixed(h, 4, 12) + QStringLiteral(" [m] = ") +
                               flow_fixed(h * lu._factor(), lu._decimal(), 12) + QStringLiteral(" [") + lu._namen() +
                               QLatin1Char(']'));
    }
    empty();
    labelled(t("gravityacc", "Acceleration of gravity"), flow_fixed(in.g, 5, 8) + QStringLiteral(" m/s^2"));
    empty();
    line(t("calc_params", "Calculation parameters"), true);
    empty();
    labelled(t("Form Factor", "Form Factor"), flow_fixed(d.user_length_B, 4, 12));
    if (in.method == FlowMethod::Thomson)
        labelled(t("angle", "Angle"), in.angle_text);
    else
        labelled(t("Form Width", "Form Width (b)"), flow_fixed(d.user_length_A, 4, 12));
    empty();
    // The tab is needed: write_report_pdf takes the picture's place from a tabbed line. A further
    // tabbed line between this one and the summary heading would move the picture to itself.
    line(t("formula", "Formula") + QStringLiteral("\t:"));
    empty();
    line(t("summary", "Summary"), true);
    empty();

    const QString no = t("nummer", "#No."), start = t("start", "Start"), end = t("end", "End");
    const QString dur = t("duration", "Duration"), flow = t("flow", "Flow") + QStringLiteral(" [m^3/s]");
    const QString vol = t("volume", "Volume") + QStringLiteral("[m^3]");
    // The PDF takes its column titles from its own input but starts its rows at index 1, so this
    // row must stay in front.
    r.grid.push_back({no, start, end, dur + QStringLiteral(" (d/h:m:s)"), flow, vol});
    const QString header = QStringList{no, start, end, dur + QStringLiteral(" (d:h:m:s)"), flow, vol}.join(QStringLiteral("    "));
    const QString rule(header.size() * 2, QLatin1Char('-'));
    line(header);
    line(rule);
    const QString stamp = QStringLiteral("dd.mm.yyyy hh:nn:ss");
    for (const FlowEvent& e : summary.events) {
        const double days = e.end - e.start;
        // Dates count in days: 1.25 is split into 1 and 0.25 and reads 1 / 06:00:00. The clock
        // part alone would lose the whole days.
        const double whole = std::trunc(days);
        const QString duration = QString::number(qint64(whole)) + QStringLiteral(" / ") +
                                 FormatDateTime(QStringLiteral("hh:nn:ss"), days - whole);
        const QStringList cells{QString::number(e.number), FormatDateTime(stamp, e.start), FormatDateTime(stamp, e.end),
                                duration, QStringLiteral("ø ") + flow_fixed(e.mean_flow, 4, 12), flow_fixed(e.volume, 4, 12)};
        line(cells.join(QStringLiteral("    ")));
        r.grid.push_back(cells);
    }
    line(rule);
    empty();
    const QString totalText = flow_fixed(summary.total, 4, 12);
    const QString lead = t("total", "Total") + QStringLiteral("    =    ");
    line(lead + totalText + QStringLiteral(" [m^3]"), true);
    // By character count the underline starts below the number and is as long as the number plus
    // the six characters of its unit text: 12.3456 gets 13 signs.
    line(QString(lead.size(), QLatin1Char(' ')) + QString(totalText.size() + 6, QLatin1Char('=')), true);
    r.grid.push_back(QStringList(6));
    r.grid.push_back({QString(), QString(), QString(), t("total", "Total"), totalText, QStringLiteral("[m^3]")});
    return r;
}

// A negative right or bottom value is a width or height from the box's own left or top edge. nTop,
// nRight and nBottom give the edges of the object drawn last, so the order of the drawing calls
// fixes the layout. The grid must not be empty, as its last row is read.
void write_report_pdf(TVPEngine& e, const FlowReport& report, const PdfReportInput& in)
{
    e.OpenDoc();
    e.PageFormat(vpe::VPAPER_A4);
    e.PageOrientation(vpe::VORIENT_PORTRAIT);
    e.UnitTransformation(vpe::kInch);
    e.RulersMeasure(1);
    e.DevPrintQuality(-4);
    e.CurrentPage(1);
    e.PenSize(0.01);
    e.nLeftMargin(0.393);
    e.nRightMargin(e.PageWidth() - 0.393);
    // Measured before the 6 point header font is set, because this height also serves the table
    // rows with their larger text.
    e.RenderPrintBox(0, 0, QStringLiteral("x"));
    const double lh = -e.nRenderHeight();
    const double lineH = std::abs(lh);
    // as much room below the last line as above the first
    const double pageEnd = e.PageHeight() - e.nTopMargin();
    e.BkgMode(vpe::VBKG_SOLID);
    e.BkgColor(kWhite);
    e.FontSize(6);
    // The header line of every page, left-aligned whatever the text before it set.
    auto pageHeader = [&] {
        e.TextAlignment(vpe::ALIGN_LEFT);
        e.Write(e.nLeftMargin(), e.nTopMargin(), e.nRightMargin() - 2.7, lh,
                in.title + QStringLiteral(" / ") + in.serial_label + QStringLiteral(" : ") + QString::number(in.serial) +
                    QStringLiteral(" / ") + in.identity_label + QStringLiteral(" : ") + in.identity);
        e.TextAlignment(vpe::ALIGN_RIGHT);
        e.Write(e.nRightMargin() - 2.6, e.nTopMargin(), e.nRightMargin(), lh, QStringLiteral("Orvelt"));
        e.TextAlignment(vpe::ALIGN_LEFT);
        e.Line(e.nLeftMargin(), e.nTopMargin() - lh / 2, e.nRightMargin(), e.nTopMargin() - lh / 2);
    };
    pageHeader();
    // A further page with the header line of the first; returns where its content starts.
    auto newPage = [&] {
        e.PageBreak();
        // The break can come amid bold text or a grey table row, so font, colours and pen are set
        // anew for the header line; the caller then has to set its own again.
        e.TextBold(false);
        e.TextItalic(false);
        e.TextUnderline(false);
        e.SetFont(QStringLiteral("Arial"), 6);
        e.FontSize(6);
        e.TextColor(kBlack);
        e.BkgMode(vpe::VBKG_SOLID);
        e.BkgColor(kWhite);
        e.PenSize(0.01);
        e.SetPen(0.01, vpe::PS_SOLID, kBlack);
        pageHeader();
        return e.nTopMargin() + 2 * lineH;
    };

    bool formula = false;
    double px = 0, py = 0, tx = in.dx, ty = e.nTopMargin() + in.dy;
    int formulaPage = 1;
    bool first = true;
    std::vector<double> stopsIn;
    for (int px : in.tab_stops)
        stopsIn.push_back(px / 96.0);
    auto lineFont = [&e](const ReportLine& l) {
        e.TextBold(l.bold);
        e.TextItalic(false);
        e.TextUnderline(false);
        e.SetFont(l.font, l.size);
        e.FontSize(l.size);
        e.TextColor(l.color);
        e.TextAlignment(vpe::ALIGN_LEFT);
    };
    for (const ReportLine& l : report.lines) {
        if (!in.formula_mark.isEmpty() && l.text.contains(in.formula_mark))
            formula = true;
        // only the heading line itself ends the text part
        const bool end = l.text.trimmed() == in.end_mark;
        lineFont(l);
        const QString text = l.text.isEmpty() ? QStringLiteral(" ") : l.text;
        double below = vpe::VBOTTOM;
        // The first line has its own place below the top margin. Later ones follow the bottom of
        // the last object and are measured first, in the font just set, to see whether they still
        // fit.
        if (!first) {
            e.RenderPrintBox(0, 0, text);
            if (e.nBottom() + std::abs(e.nRenderHeight()) > pageEnd) {
                below = newPage();
                lineFont(l);
            }
        }
        if (!text.contains(QLatin1Char('\t'))) {
            if (first)
                e.Write(e.nLeftMargin() + in.dx, e.nTopMargin() + in.dy, e.nRightMargin(), vpe::VFREE, text);
            else
                e.Write(e.nLeftMargin() + in.dx, below, vpe::VFREE, vpe::VFREE, text);
        } else {
            const QStringList pieces = text.split(QLatin1Char('\t'));
            const double y = first ? e.nTopMargin() + in.dy : below;
            const double x0 = e.nLeftMargin() + in.dx;
            double x = x0;
            for (int k = 0; k < pieces.size(); ++k) {
                e.RenderPrintBox(0, 0, pieces[k]);
                const double width = tabbed_piece_width(x - x0, e.nRenderWidth(), stopsIn, k + 1 == pieces.size(),
                                                        e.nRightMargin() - x);
                // Only the first piece may use y: it can be VBOTTOM, which after that piece means
                // the line below. The others take the top of the piece before.
                if (k == 0)
                    e.Write(x, y, -width, vpe::VFREE, pieces[k]);
                else
                    e.Write(x, e.nTop(), -width, vpe::VFREE, pieces[k]);
                x += width;
            }
            if (formula) {
                // The picture goes to the right end of the line's last piece. The page is kept as
                // well, because the text may run on to another one before the picture is drawn.
                px = e.nRight() - 0.083333333;
                py = e.nTop() - 0.083333333;
                formulaPage = e.PageCount();
            }
        }
        first = false;
        if (end) {
            tx = in.dx;
            ty = e.nBottom();
            break;
        }
    }
    e.PenSize(0);
    e.SetPen(0, vpe::PS_SOLID, kWhite);
    if (formula) {
        // the picture stands beside its line, on that line's page
        e.CurrentPage(formulaPage);
        e.Picture(px, py, vpe::VFREE, vpe::VFREE, in.formula_picture);
        e.CurrentPage(e.PageCount());
    }
    e.SetPen(0.01, vpe::PS_SOLID, kBlack);

    // the summary table; it goes on over further pages, each with its header row
    const TColor grey = 0xE6E6E6;
    const QStringList& head = in.table_header;
    auto headerRow = [&](double y) {
        e.BkgColor(grey);
        e.BkgMode(vpe::VBKG_SOLID);
        e.SetFont(QStringLiteral("Arial"), 10);
        e.FontSize(10);
        e.TextColor(kBlack);
        e.TextAlignment(vpe::ALIGN_LEFT);
        e.WriteBox(e.nLeftMargin() + tx, y, -0.5, lh, QStringLiteral("No"));
        // Each cell starts at the right edge of the one before and shares its top and bottom. The
        // widths add up to 0.5 + 5 × 1.33 = 7.15 inches.
        for (int c = 1; c < 6; ++c)
            e.WriteBox(e.nRight(), e.nTop(), -1.33, e.nBottom(), c < head.size() ? head[c] : QString());
    };
    auto rowFont = [&e] {
        e.TextAlignment(vpe::ALIGN_RIGHT);
        e.TextBold(false);
        e.SetFont(QStringLiteral("Arial"), 9);
        e.FontSize(9);
        e.TextColor(kBlack);
    };
    // Before a row: when it would run past the page, the table goes on on a new one.
    auto roomForRow = [&] {
        if (e.nBottom() + lineH <= pageEnd)
            return;
        const double y = newPage();
        e.TextBold(true);
        headerRow(y);
        rowFont();
    };
    double y = ty + 0.15;
    // The header row must have room for one row below it, so that it does not stand alone at the
    // foot of a page. newPage turns bold off, so it is set again.
    if (y + 2 * lineH > pageEnd) {
        y = newPage();
        e.TextBold(true);
    }
    headerRow(y);
    rowFont();
    const int rows = int(report.grid.size());
    // With 2 events the grid has 5 rows, and this draws rows 1 to 3: both events and the empty
    // row. The total is drawn apart below.
    for (int r = 1; r <= rows - 2; ++r) {
        roomForRow();
        e.BkgColor(r % 2 ? kWhite : grey);
        e.BkgMode(vpe::VBKG_SOLID);
        const QStringList& cells = report.grid[std::size_t(r)];
        e.WriteBox(e.nLeftMargin() + tx, e.nBottom(), -0.5, lh, cells.value(0));
        for (int c = 1; c < 6; ++c)
            e.WriteBox(e.nRight(), e.nTop(), -1.33, e.nBottom(), cells.value(c));
    }
    roomForRow();
    const QStringList& total = report.grid.back();
    e.TextBold(true);
    e.BkgColor(grey);
    e.BkgMode(vpe::VBKG_SOLID);
    e.SetFont(QStringLiteral("Arial"), 10);
    e.FontSize(10);
    e.TextColor(kBlack);
    // 4.49 is 0.5 + 3 × 1.33, the left edge of the fifth column, so the label stands under the
    // flows and the sum under the volumes.
    e.WriteBox(e.nLeftMargin() + tx + 4.49, e.nBottom(), -1.33, lh, total.value(3));
    e.WriteBox(e.nRight(), e.nTop(), -1.33, e.nBottom(), total.value(4) + QStringLiteral("m^3"));
    e.RefreshDoc();
}
