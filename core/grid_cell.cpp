/*
 * Colours the data cells of a view by their place relative to the current cell. draw_grid_cell
 * installs a delegate whose paint gets its colours from grid_cell_look and draws the cell itself.
 * The current index is read from the view at each paint, so no copy of it can go stale.
 */
#include "grid_cell.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QPainter>

namespace {
const QColor kLightBlue(174, 215, 255);
} // namespace

TGridCellLook grid_cell_look(int col, int row, int currentCol, int currentRow, const QPalette& palette)
{
    // The current cell also meets the row-or-column test below, so it has to be tested first.
    if (col == currentCol && row == currentRow)
        return {palette.color(QPalette::Base), palette.color(QPalette::Text)};
    if (col == currentCol || row == currentRow)
        return {kLightBlue, Qt::black};
    return {Qt::white, Qt::gray};
}

TGridCellPainter::TGridCellPainter(QAbstractItemView* grid, int fixedColumns)
    : QStyledItemDelegate(grid), m_grid(grid), m_fixed(fixedColumns)
{
}

void TGridCellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() < m_fixed) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QModelIndex current = m_grid->currentIndex();
    const TGridCellLook look =
        grid_cell_look(index.column(), index.row(), current.column(), current.row(), m_grid->palette());
    const QRect r = option.rect;
    painter->save();
    painter->fillRect(r, look.background);
    painter->setPen(look.background);
    // A one-pixel pen draws the right and bottom edges one pixel further out: a cell 10 wide needs
    // a rectangle of 9.
    painter->drawRect(r.adjusted(0, 0, -1, -1));
    painter->setPen(look.text);
    painter->setFont(option.font);
    painter->drawText(r, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data().toString() + QLatin1Char(' '));
    painter->restore();
}

void draw_grid_cell(QAbstractItemView* grid, int fixedColumns)
{
    grid->setItemDelegate(new TGridCellPainter(grid, fixedColumns));
    // The connection is to the selection model of this moment; setModel brings a new one, so call
    // this after it.
    if (QItemSelectionModel* selection = grid->selectionModel())
        QObject::connect(selection, &QItemSelectionModel::currentChanged, grid->viewport(),
                         [grid] { grid->viewport()->update(); });
}
