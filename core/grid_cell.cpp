#include "grid_cell.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QTableWidget>

namespace {
const QColor kLightBlue(0xAD, 0xD8, 0xE6);
constexpr int kTextIndent = 2;
} // namespace

TGridCellLook grid_cell_look(int col, int row, int currentCol, int currentRow)
{
    if (col == currentCol && row == currentRow) {
        const QPalette pal = QApplication::palette();
        return {pal.color(QPalette::Window), pal.color(QPalette::WindowText), false};
    }
    if (col == currentCol || row == currentRow)
        return {kLightBlue, Qt::black, true};
    return {Qt::white, Qt::gray, false};
}

TGridCellPainter::TGridCellPainter(QTableWidget* grid) : QStyledItemDelegate(grid), m_grid(grid)
{
}

void TGridCellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TGridCellLook look =
        grid_cell_look(index.column(), index.row(), m_grid->currentColumn(), m_grid->currentRow());
    const QRect r = option.rect;
    painter->save();
    painter->fillRect(r, look.background);
    if (look.framed) {
        painter->setPen(Qt::black);
        painter->drawRect(r.adjusted(0, 0, -1, -1));
    }
    painter->setPen(look.text);
    painter->setFont(option.font);
    painter->drawText(r.adjusted(kTextIndent, 0, -kTextIndent, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data().toString());
    painter->restore();
}

void draw_grid_cell(QTableWidget* grid)
{
    grid->setItemDelegate(new TGridCellPainter(grid));
    QObject::connect(grid, &QTableWidget::currentCellChanged, grid, [grid] { grid->viewport()->update(); });
}
