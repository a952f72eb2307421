/*
 * Turns table rows, given as lists of cell texts, into Excel-readable lines, clipboard text or
 * printed pages. The text functions join the cells and leave out column 0; xl_lines puts the
 * preamble first, and write_xl encodes and stores the result. Printing works in units of 0.1 mm:
 * table_page_height turns the device to portrait, table_rows_per_page and table_pages derive the
 * split from that height, and print_table paints with the same figures. A caller can thus work out
 * the page count before it prints.
 */
#include "table_export.h"

#include "core/FormatSettings.h"
#include "core/delimited_text.h"
#include "core/UnicodeFile.h"
#include "data/output_target.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>

namespace viewer {

namespace {

// Layout of a printed table, in 0.1 mm from the top-left of the page.
constexpr int kTop = 100;
constexpr int kBottomReserve = 200;
constexpr int kPitch = 36;
constexpr int kFirstLine = 120;
constexpr int kLeft = 40;
constexpr int kTitleHeight = 48;

} // namespace

QStringList xl_preamble(const T_MesuredData& rec)
{
    return {QStringLiteral("SerialNumber\t") + QString::number(rec.device_info.SN),
            QStringLiteral("Device Info\t") + delimited::field(rec.device_info.Identity, QStringLiteral("\t")),
            QStringLiteral("Exported from File\t") + delimited::field(rec.file_name, QStringLiteral("\t")),
            QStringLiteral("Record Start Time\t") + DateTimeToStr(rec.start_time), QString()};
}

QString xl_row(const QStringList& cells)
{
    // Cells 7, A, B, C become A, TAB, TAB, B, TAB, C; value(1) gives an empty text when the row
    // has no column 1.
    QString line = cells.value(1) + QStringLiteral("\t");
    for (qsizetype c = 2; c < cells.size(); ++c)
        line += QLatin1Char('\t') + cells[c];
    return line;
}

QStringList xl_lines(const T_MesuredData& rec, const GridRows* header, const GridRows* data)
{
    QStringList lines = xl_preamble(rec);
    // A null pointer skips that part, so with both null the file holds just the preamble.
    for (const GridRows* rows : {header, data})
        if (rows)
            for (const QStringList& r : *rows)
                lines << xl_row(r);
    return lines;
}

void write_xl(const QString& path, const QStringList& lines)
{
    // Never over a recording or a file the programs keep, even one named in the save dialog.
    QString error;
    if (!write_user_output(path, TUnicodeFile::encode(lines, UTF16LE), &error))
        throw EInOutError(error.toStdString());
}

QString clipboard_text(const GridRows& header, const GridRows& data)
{
    QStringList lines;
    for (const GridRows* rows : {&header, &data})
        for (const QStringList& r : *rows)
            lines << r.mid(1).join(QLatin1Char('\t'));
    return lines.join(QStringLiteral("\r\n"));
}

int table_rows_per_page(int H)
{
    // A4 is 2970 high: (2970 - 100 - 200) / 36 = 74, less 1 gives 73 rows.
    return (H - kTop - kBottomReserve) / kPitch - 1;
}

int table_pages(int data_rows, int R)
{
    if (R < 1)
        return 0;
    // With R = 73, 73 rows need (73 + 72) / 73 = 1 page and 74 rows need 2; an empty table still
    // gets one.
    return std::max(1, (data_rows + R - 1) / R);
}

int table_page_height(QPagedPaintDevice& device)
{
    QPageLayout layout = device.pageLayout();
    layout.setOrientation(QPageLayout::Portrait);
    device.setPageLayout(layout);
    return int(std::floor(device.pageLayout().fullRect(QPageLayout::Millimeter).height())) * 10;
}

std::optional<int> print_table(QPagedPaintDevice& device, const TablePrint& table)
{
    const int H = table_page_height(device);
    const int W = int(std::floor(device.pageLayout().fullRect(QPageLayout::Millimeter).width())) * 10;
    const int R = table_rows_per_page(H);
    if (R < 1)
        return std::nullopt;
    const int rows = std::max<int>(1, int(table.data.size()));
    const int pages = table_pages(rows, R);
    QPainter p;
    if (!p.begin(&device))
        return std::nullopt;
    // Work in 0.1 mm with y growing downward from the printable area's top-left corner.
    const double scale = device.logicalDpiY() / 254.0;
    // 254 units make an inch, so the font sizes and pen width below are in 0.1 mm too.
    p.scale(scale, scale);
    QFont title_font(QStringLiteral("Liberation Sans"));
    title_font.setPixelSize(kTitleHeight);
    QFont table_font(QStringLiteral("Liberation Sans"));
    table_font.setPixelSize(kPitch);
    const auto print_row = [&](const QStringList& cells, int y) {
        int x = kLeft;
        for (qsizetype c = 2; c < cells.size(); ++c) {
            p.drawText(QPointF(x, y + kPitch), cells[c]);
            // A screen pixel becomes 0.3 mm, so an 80-pixel column takes 24 mm; a column without a
            // known width counts as 64 pixels.
            x += 3 * (std::size_t(c) < table.column_widths.size() ? table.column_widths[std::size_t(c)] : 64);
        }
    };
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            device.newPage();
        p.setFont(title_font);
        const int tw = p.fontMetrics().horizontalAdvance(table.title);
        p.drawText(QPointF(W / 2.0 - tw / 2.0, 20 + kTitleHeight), table.title);
        p.setPen(QPen(Qt::black, 3));
        p.drawLine(kLeft, kTop, W, kTop);
        p.setFont(table_font);
        int y = kFirstLine;
        for (const QStringList& h : table.header) {
            print_row(h, y);
            y += kPitch;
        }
        for (int r = (page - 1) * R; r < std::min(rows, page * R); ++r) {
            // An empty table counts as one row; that row has no cells, so just title and header
            // appear.
            print_row(r < int(table.data.size()) ? table.data[std::size_t(r)] : QStringList(), y);
            y += kPitch;
        }
    }
    p.end();
    return pages;
}

} // namespace viewer
