#pragma once
// The texts of a recording's data tables, cell by cell, without widgets: the
// five header rows and the data rows of the readings and of the water levels.
// Cells are computed when asked, so a table of any length opens at once.

#include "chart_series.h"

#include "data/measured_Data.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace viewer {

struct TableLayout {
    std::vector<int> channels; // shown channels, ascending; channel i is column 4 + i
    ViewerUnits units;
    QString press_unit, temp_unit, length_unit, cond_unit;
    int press_decimals = 3, temp_decimals = 2, length_decimals = 3, cond_decimals = 3;
    std::function<QString(int ch)> short_name, long_name;
    std::function<QString(const QString& key, const QString& def)> translate;
    // The recording holds levels: its pressure channels are levels in the length unit.
    bool levels = false;
};

// The channels of the viewer's selection, in the viewer's units.
TableLayout table_layout(const T_MesuredData& rec);

int table_columns(const TableLayout& l);
// Header rows 0..4 (row 0 the column letters).
QStringList header_row(const TableLayout& l, const T_MesuredData& rec, int row);
// Data rows: one per instant, never fewer than one.
int data_rows(const T_MesuredData& rec);
QString data_cell(const TableLayout& l, const T_MesuredData& rec, int row, int col);
// The water-level table: five columns.
QStringList wl_header_row(const TableLayout& l, int row);
QString wl_cell(const TableLayout& l, const T_MesuredData& rec, int row, int col);

} // namespace viewer
