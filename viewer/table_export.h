#pragma once
// A data table as text and on paper, without widgets: the Excel-readable
// ".XL" file (UTF-16LE, TAB-separated), the clipboard text and the paged
// table print. Rows are the grid's rows as shown, column 0 the row numbers.

#include "data/measured_Data.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QPagedPaintDevice;

namespace viewer {

using GridRows = std::vector<QStringList>;

// The five lines every ".XL" file starts with.
QStringList xl_preamble(const T_MesuredData& rec);
// Column 1, an empty field, then columns 2 and onward; column 0 is left out.
QString xl_row(const QStringList& cells);
// The preamble, then the header rows and data rows of the active data or water-level tab.
QStringList xl_lines(const T_MesuredData& rec, const GridRows* header, const GridRows* data);
// Writes the lines as UTF-16LE with its mark, CR LF between lines; throws EInOutError
// when the target is refused as an output or cannot be written.
void write_xl(const QString& path, const QStringList& lines);
// Columns 1 and onward joined by TABs, rows by CR LF.
QString clipboard_text(const GridRows& header, const GridRows& data);

// Table print: page height H in 0.1 mm gives the data rows per page, which
// is below 1 for pages shorter than 38 mm.
int table_rows_per_page(int page_height_01mm);
int table_pages(int data_rows, int rows_per_page);

struct TablePrint {
    QString title;
    GridRows header; // rows 1..4 of the header grid
    GridRows data;
    std::vector<int> column_widths; // screen pixels per column
};
// Turns the device's page to portrait; its physical height in 0.1 mm.
int table_page_height(QPagedPaintDevice& device);
// Prints the table in portrait pages of the device's paper; the number of
// pages, or none when a page holds no row or the device cannot be painted on.
std::optional<int> print_table(QPagedPaintDevice& device, const TablePrint& table);

} // namespace viewer
