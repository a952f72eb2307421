/*
 * Shows the water-level calculations as rows of a table widget and turns presses in it into
 * changes of the calculation list or calls to the viewer. The list holds the data, and the table
 * holds only texts, icons and buttons derived from it, so a changed list needs another
 * display_calc_list. A widget has to be given with set_grid first, as without one nothing is
 * drawn. Calls back to the viewer go through function hooks that may be unset and are tested
 * before use.
 */
#include "wl_calc_grid.h"

#include "core/Translator.h"
#include "core/tr.h"
#include "data/channel_names.h"
#include "platform/program_folder.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QTableWidget>
#include <QToolButton>

#include <exception>
#include <memory>

namespace {

// The header texts and the row texts must each keep exactly this many entries in the same order,
// since rows are filled by indexing 0 to 6.
constexpr int kColumns = 7;
constexpr int kExecColumn = 6;
constexpr int kWidths[kColumns] = {48, 48, 270, 96, 270, 96, 120};


QString short_name(int ch)
{
    return T_Channel_names::getInstance().get_shortname_by_index(ch);
}

// The status mark beside YES / NO: a green or red square.
QIcon status_mark(bool on)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.fillRect(2, 2, 12, 12, on ? QColor(0, 160, 0) : QColor(200, 0, 0));
    return QIcon(p);
}

// Holding the instance in a pointer lets resetInstance destroy it and a later getInstance build a
// fresh one, which starts without grid and open_schema.
std::unique_ptr<T_WL_Calc_Grid>& calcGridHolder()
{
    static std::unique_ptr<T_WL_Calc_Grid> instance;
    return instance;
}

} // namespace

TWLViewerHooks& wl_viewer_hooks()
{
    static TWLViewerHooks hooks;
    return hooks;
}

QStringList wl_calc_header_texts()
{
    return {tr_("nummer", "#No."),
            tr_("Schema", "Schema"),
            tr_("wl_config_from_device", "WL-Config from Device"),
            tr_("pressure_ch", "Pressure Channel"),
            tr_("use_additional", "Use additional Channel from"),
            tr_("pressure_ch", "Pressure Channel"),
            tr_("exec_calc", "Execute Calculation")};
}

// Needs a master recording, whose number and channel are read directly. Without a foreign
// recording the foreign columns read NIL and -1.
QStringList wl_calc_row_texts(int i, const T_WL_Calculation& c)
{
    QString foreign;
    // Tested first, because a calculation within one recording also has foreign data set and would
    // otherwise show its own number as the foreign one.
    if (c._foreign_data == c._master_data)
        foreign = tr_("no_ch_required", "No Channel Data from other Device required");
    else if (c._foreign_data)
        foreign = c._foreign_data->record_number;
    else
        foreign = tr_("nil", "NIL");
    const QString foreign_ch =
        c._foreign_data && c._foreign_channel >= 0 ? short_name(c._foreign_channel) : QStringLiteral("-1");
    return {QString::number(i),
            QString(),
            c._master_data->record_number,
            short_name(c._master_channel),
            foreign,
            foreign_ch,
            c._execute ? tr_("yes", "YES") : tr_("no", "NO")};
}

T_WL_Calc_Grid& T_WL_Calc_Grid::getInstance()
{
    auto& h = calcGridHolder();
    if (!h)
        h = std::make_unique<T_WL_Calc_Grid>();
    return *h;
}

// References obtained earlier from getInstance are invalid after this.
void T_WL_Calc_Grid::resetInstance()
{
    calcGridHolder().reset();
}

void T_WL_Calc_Grid::set_grid(QTableWidget* grid)
{
    if (f_grid == grid)
        return;
    // Without this, presses in the previous table would still switch entries of the list.
    if (f_grid)
        disconnect(f_grid, nullptr, this, nullptr);
    f_grid = grid;
    if (f_grid)
        connect(f_grid, &QTableWidget::cellPressed, this, [this](int row, int col) {
            try {
                MouseDown(row, col);
            } catch (const std::exception&) {
                // a failed rebuild leaves the grid as it was
            }
        });
}

void T_WL_Calc_Grid::clear_buttons()
{
    if (!f_grid)
        return;
    // Removed buttons are deleted later: the clicked one may be on the stack.
    for (int r = f_grid->rowCount() - 1; r >= 0; --r)
        f_grid->removeCellWidget(r, 1);
}

void T_WL_Calc_Grid::display_calc_list()
{
    if (!f_grid)
        return;
    clear_buttons();
    T_WL_Calculation_list& list = T_WL_Calculation_list::getInstance();
    QTableWidget& g = *f_grid;
    g.clearContents();
    g.setColumnCount(kColumns);
    g.setRowCount(list.count());
    g.setHorizontalHeaderLabels(wl_calc_header_texts());
    g.verticalHeader()->setVisible(false);
    g.setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < kColumns; ++c)
        g.setColumnWidth(c, kWidths[c]);
    const QString picture = platform::programFolder() + QStringLiteral("/img/WL.bmp");
    // Without the picture file the button just has no icon and still works.
    const QIcon icon = QFileInfo::exists(picture) ? QIcon(picture) : QIcon();
    for (int i = 0; i < list.count(); ++i) {
        const T_WL_Calculation& c = list.at(i);
        const QStringList texts = wl_calc_row_texts(i, c);
        for (int col = 0; col < kColumns; ++col)
            g.setItem(i, col, new QTableWidgetItem(texts[col]));
        g.item(i, kExecColumn)->setIcon(status_mark(c._execute));
        // The button lies over column 1 of its row; it is the grid's cell widget.
        auto* btn = new QToolButton(&g);
        btn->setObjectName(QStringLiteral("wl_") + QString::number(i));
        btn->setFixedSize(23, 23);
        btn->setIcon(icon);
        // The button keeps the list position it had when the row was built, so schema_btn_click
        // checks the range again before using it.
        connect(btn, &QToolButton::clicked, this, [this, i] {
            try {
                schema_btn_click(i);
            } catch (const std::exception&) {
                // the window could not be opened; the grid stays
            }
        });
        g.setCellWidget(i, 1, btn);
    }
}

void T_WL_Calc_Grid::MouseDown(int row, int col)
{
    T_WL_Calculation_list& list = T_WL_Calculation_list::getInstance();
    // The widget has no header row among its cells: row r here is entry r.
    if (col != kExecColumn || row < 0 || row >= list.count())
        return;
    // A reference into the list, so the switch below changes the stored calculation itself; the
    // cell is then updated in place without rebuilding the rows.
    T_WL_Calculation& c = list.at(row);
    if (c._master_data && c._foreign_data) {
        c._execute = !c._execute;
        if (f_grid && f_grid->item(row, col)) {
            f_grid->item(row, col)->setText(c._execute ? tr_("yes", "YES") : tr_("no", "NO"));
            f_grid->item(row, col)->setIcon(status_mark(c._execute));
        }
    }
    if (f_grid)
        f_grid->viewport()->update();
    // generate_graf recomputes the series from the list with the user's parameters.
    if (wl_viewer_hooks().generate_graf)
        wl_viewer_hooks().generate_graf(-1);
}

void T_WL_Calc_Grid::schema_btn_click(int i)
{
    T_WL_Calculation_list& list = T_WL_Calculation_list::getInstance();
    if (i < 0 || i >= list.count() || !open_schema)
        return;
    T_WL_Calculation& c = list.at(i);
    // An unset hook counts like a recording that is no longer loaded: both give -1, and no schema
    // window opens.
    const int index = wl_viewer_hooks().index_of ? wl_viewer_hooks().index_of(*c._master_data) : -1;
    if (index >= 0)
        open_schema(index, c);
}
