#pragma once
// The standard look of a data cell of a string grid: the current row and
// column light blue with black text and a frame, the current cell in the
// window colours, every other cell white with grey text.

#include <QColor>
#include <QStyledItemDelegate>

class QTableWidget;

struct TGridCellLook {
    QColor background;
    QColor text;
    bool framed = false;
};

// The look of cell (col, row) while (currentCol, currentRow) is the current cell.
TGridCellLook grid_cell_look(int col, int row, int currentCol, int currentRow);

// Paints the cells of a grid in that look; titles are left to the grid.
class TGridCellPainter : public QStyledItemDelegate {
public:
    explicit TGridCellPainter(QTableWidget* grid);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QTableWidget* m_grid;
};

// Installs the painter on the grid; a click repaints so the highlight follows.
void draw_grid_cell(QTableWidget* grid);
