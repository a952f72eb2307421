#pragma once
// The standard look of a data cell of a string grid: the current row and
// column light blue with black text, the current cell in the window colours,
// every other cell white with grey text; the text on one line, vertically
// centred, right-aligned before one blank.

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyledItemDelegate>

class QAbstractItemView;

struct TGridCellLook {
    QColor background;
    QColor text;
};

// The look of cell (col, row) while (currentCol, currentRow) is the current cell.
TGridCellLook grid_cell_look(int col, int row, int currentCol, int currentRow,
                             const QPalette& palette = QApplication::palette());

// Paints the cells of a grid in that look; the first `fixedColumns` columns are left to the grid.
class TGridCellPainter : public QStyledItemDelegate {
public:
    TGridCellPainter(QAbstractItemView* grid, int fixedColumns);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QAbstractItemView* m_grid;
    int m_fixed;
};

// Installs the painter on a grid that has its model; every change of the
// current cell, by click or key, repaints the grid so the marks follow.
void draw_grid_cell(QAbstractItemView* grid, int fixedColumns = 0);
