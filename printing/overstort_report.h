#pragma once
// The flow report: its lines with their fonts, the summary grid and the
// A4 PDF made from both.

#include "overstort_calc.h"
#include "print_element.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TVPEngine;
struct T_Device_Info;
class T_UNIT;

// A number of the flow window and its report: `digits` decimals of at most
// `precision` significant digits.
QString flow_fixed(double v, int digits, int precision);

struct ReportLine {
    QString text;
    QString font = QStringLiteral("Arial");
    int size = 10;
    bool bold = false;
    TColor color = kBlack;
};

struct ReportInput {
    FlowMethod method = FlowMethod::Poleni;
    const T_Device_Info* device = nullptr;
    double g = 9.80665;
    QString angle_text; // the Thomson page's angle edit as typed
    const T_UNIT* press_unit = nullptr;
    const T_UNIT* length_unit = nullptr;
    TDateTime now = 0;
    std::function<QString(const QString& key, const QString& def)> translate;
};

struct FlowReport {
    std::vector<ReportLine> lines;
    std::vector<QStringList> grid; // 6 columns: header, events, empty row, total row
};

// The report's title for a method ("Overflow Calculation (Poleni)" ...).
QString report_title(const ReportInput& in);
FlowReport generate_report(const ReportInput& in, const FlowSummary& summary);
// The comment bytes as lines: 255 ends, CR ends a line, other control bytes are skipped.
QStringList comment_lines(const QByteArray& bytes);

struct PdfReportInput {
    QString title;     // the method's report title
    QString serial_label, identity_label;
    int serial = 0;
    QString identity;
    QString end_mark;  // the "Summary" heading
    QString formula_mark; // the "Formula" label
    QString formula_picture;
    std::vector<int> tab_stops; // pixels, 96 per inch
    double dx = 0, dy = 0;      // inches
    QStringList table_header;   // six column titles
};
// The width (inches) of a piece of a tabbed line that starts `at` inches
// from the line's left edge: up to the first tab stop beyond its text, or
// just its text past the last stop; the last piece gets no more than the
// `room` to the margin.
double tabbed_piece_width(double at, double textWidth, const std::vector<double>& stops, bool last, double room);
// Draws the report on A4 pages: header line, the report lines down to the
// end mark, the formula picture and the summary table. What does not fit
// goes on on further pages, each with the header line; the table there
// starts with its header row again.
void write_report_pdf(TVPEngine& engine, const FlowReport& report, const PdfReportInput& in);
