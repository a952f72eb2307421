/*
 * Shows one recording as tables, information text and user measurements, in a window that can be
 * docked as a page or float on its own, and keeps the registry of these windows. Cell texts are
 * computed by the models on request from the recording and f_layout; a separate header grid above
 * each table leads its column widths. Widths are fitted in short slices driven by a timer, so a
 * long recording does not block the window. Units, selection and page changes arrive as platform
 * messages in event(). T_TableGenerator maps each recording's address to its window, and the
 * window's closed signal takes the entry out again.
 */
#include "table_window.h"
#include "data/output_target.h"
#include "write_failure.h"

#include "new_viewer.h"
#include "record_information.h"
#include "table_export.h"
#include "tab_ruler.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/tr.h"
#include "core/UnicodeFile.h"
#include "core/WorkingDirHandler.h"
#include "core/enter_keys.h"
#include "core/grid_cell.h"
#include "core/open_saved_file.h"
#include "data/recording_kind.h"
#include "device/Data_Handler.h"
#include "device/user_meas_captions.h"
#include "platform/messages.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace viewer {

// Nothing is stored here: each request for a display text calls f_cell anew. Other roles get an
// empty value, so the view falls back to its own font, colours and alignment.
QVariant TCellModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return f_cell(index.row(), index.column());
}

// Both counts change between begin and end, so an attached view does not see new rows with old
// columns. The reset also tells views to fetch their texts again, which is how a change of units
// reaches the screen even when the counts stay the same.
void TCellModel::reset(int rows, int cols)
{
    beginResetModel();
    f_rows = rows, f_cols = cols;
    endResetModel();
}

} // namespace viewer

namespace {

// Makes a read-only grid without header bars of its own; the header texts are ordinary cells. It
// serves the header grids of both tables and also the grid of user measurements, which lifts the
// height limit set here.
QTableWidget* header_table(QWidget* parent, const char* name)
{
    auto* t = new QTableWidget(parent);
    t->setObjectName(QLatin1String(name));
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the next control; the arrow keys move between cells.
    t->setTabKeyNavigation(false);
    t->verticalHeader()->setDefaultSectionSize(16);
    t->setMaximumHeight(125);
    return t;
}

// Makes the view for the values. The fixed row height lets the view lay out a long table without
// asking for the size of each row. The view does not own the model; the window does, as the
// model's parent.
QTableView* data_table(QWidget* parent, const char* name, QAbstractItemModel* model)
{
    auto* v = new QTableView(parent);
    v->setObjectName(QLatin1String(name));
    v->horizontalHeader()->hide();
    v->verticalHeader()->hide();
    v->verticalHeader()->setDefaultSectionSize(16);
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->setTabKeyNavigation(false);
    v->setModel(model);
    // Column 0 holds the row numbers, the grid's fixed column.
    draw_grid_cell(v, 1);
    return v;
}

// The first row sets the column count, so no later row may be longer. The grid owns the items and
// frees the old ones when a refill puts new ones in their place.
void fill_header(QTableWidget* t, const std::vector<QStringList>& rows)
{
    t->setRowCount(int(rows.size()));
    t->setColumnCount(rows.empty() ? 0 : int(rows[0].size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[std::size_t(r)].size()); ++c)
            t->setItem(r, c, new QTableWidgetItem(rows[std::size_t(r)][c]));
}

// Reads the grid back as texts from row `from` on. Callers pass 1 to leave out the column letters.
// A cell without an item becomes an empty text, so each row has the full number of columns and
// later cells keep their place.
viewer::GridRows rows_of(const QTableWidget* t, int from)
{
    viewer::GridRows rows;
    for (int r = from; r < t->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < t->columnCount(); ++c)
            cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
        rows.push_back(cells);
    }
    return rows;
}

// Computes the whole table at once, which takes time on a long recording. `row_done` gets the row
// just finished and the row count, so the caller can show progress; an empty function is allowed.
viewer::GridRows rows_of(const QAbstractItemModel* m, const std::function<void(int, int)>& row_done)
{
    viewer::GridRows rows;
    const int count = m->rowCount();
    rows.reserve(std::size_t(count));
    for (int r = 0; r < count; ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        rows.push_back(cells);
        if (row_done)
            row_done(r, count);
    }
    return rows;
}


constexpr int kFirstColumnWidth = 80;
// The column-fitting walk takes at least this many rows, then stops after this many
// milliseconds and goes on after the pending events.
constexpr int kFitMinRows = 512;
constexpr int kFitSliceMs = 10;

// Column widths are counted as characters times the font's size in points.
int font_points(const QWidget* w)
{
    // A size that is not positive would make the computed widths useless, so 8 points stand in for
    // it.
    const int pt = QFontInfo(w->font()).pointSize();
    return pt > 0 ? pt : 8;
}

// Lets the user size a grid's columns by dragging the line at a column's right edge
// (the grids show no column header of their own).
class TColumnSizer : public QObject {
public:
    // The grid is the parent, so the sizer is freed with it. Mouse events of an item view arrive
    // at its viewport, hence the filter there; tracking delivers moves without a pressed button,
    // which the change of cursor needs.
    explicit TColumnSizer(QTableView* grid) : QObject(grid), f_grid(grid)
    {
        grid->viewport()->setMouseTracking(true);
        grid->viewport()->installEventFilter(this);
    }

protected:
    // f_col holds the column being dragged from press to release and is -1 otherwise. Returning
    // true keeps an event from the grid, so a drag does not select cells; a press away from an
    // edge passes through as usual.
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            const auto* m = static_cast<QMouseEvent*>(e);
            const int col = edge_at(m->position().toPoint().x());
            if (m->button() != Qt::LeftButton || col < 0)
                return false;
            f_col = col;
            return true;
        }
        case QEvent::MouseMove: {
            const int x = static_cast<QMouseEvent*>(e)->position().toPoint().x();
            if (f_col >= 0) {
                // The new width runs from the column's left edge to the mouse: with the edge at
                // 100, x = 160 gives 60 pixels, and x = 103 gives the minimum of 8.
                f_grid->setColumnWidth(f_col, std::max(kMinWidth, x - f_grid->columnViewportPosition(f_col)));
                return true;
            }
            if (edge_at(x) >= 0)
                f_grid->viewport()->setCursor(Qt::SplitHCursor);
            else
                f_grid->viewport()->unsetCursor();
            return false;
        }
        case QEvent::MouseButtonRelease:
            if (f_col < 0)
                return false;
            f_col = -1;
            return true;
        default:
            return false;
        }
    }

private:
    // Two edges 8 pixels apart are further from each other than the 6 pixels that edge_at covers
    // around x, so a column dragged to its smallest can still be caught and widened again.
    static constexpr int kMinWidth = 8;
    // The column whose right edge lies within a few pixels of x, or -1.
    int edge_at(int x) const
    {
        // The positions already include the horizontal scrolling, so x can be compared with them
        // directly.
        const int cols = f_grid->model() ? f_grid->model()->columnCount() : 0;
        for (int c = 0; c < cols; ++c)
            if (std::abs(x - (f_grid->columnViewportPosition(c) + f_grid->columnWidth(c))) <= 3)
                return c;
        return -1;
    }
    QTableView* f_grid;
    int f_col = -1;
};

// The data grid's columns follow the header grid's widths and scroll with it.
void couple_columns(QTableWidget* header, QTableView* data)
{
    // The sizer is put on the header grid alone. A drag changes the header's width, and the
    // connection below passes it on to the values.
    new TColumnSizer(header);
    // The header scrolls with the readings; a bar of its own would only take its rows' room.
    header->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Widths go one way, from header to values. Code that wants to change a column therefore sets
    // it on the header; a width set on the values alone would leave the two grids out of line.
    QObject::connect(header->horizontalHeader(), &QHeaderView::sectionResized, data,
                     [data](int col, int, int width) { data->setColumnWidth(col, width); });
    QObject::connect(data->horizontalScrollBar(), &QScrollBar::valueChanged, header->horizontalScrollBar(),
                     &QScrollBar::setValue);
}

// A tab's header grid above its values, in a splitter the user may move. In a
// low dock the values shrink first, down to two rows; then the header gives
// way down to its last `least_rows` rows (those that name the columns), which
// it keeps in view right above the values.
void stack_header_over_values(QWidget* tab, QTableWidget* header, QTableView* values, int least_rows)
{
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Vertical, tab);
    split->setObjectName(tab->objectName() + QStringLiteral("_split"));
    split->setChildrenCollapsible(false);
    split->addWidget(header);
    split->addWidget(values);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    layout->addWidget(split);
    // By pixels, the header can stop exactly at its last row; by whole rows, a height that is not
    // a multiple of the row height would leave a gap or cut the row that names the columns.
    header->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    header->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Queued, so a range that changes while the grid is taken down leads to nothing.
    QObject::connect(header->verticalScrollBar(), &QScrollBar::rangeChanged, header,
                     [header] { header->scrollToBottom(); }, Qt::QueuedConnection);
    // The frame counts above and below: two rows of 16 pixels in a frame of 1 pixel need 34.
    const auto rows_high = [](const QTableView* v, int rows) {
        return rows * v->verticalHeader()->defaultSectionSize() + 2 * v->frameWidth();
    };
    // The horizontal scroll bar takes its room from the values, so its height is added; otherwise
    // it would cover one of the two rows.
    values->setMinimumHeight(rows_high(values, 2) + values->horizontalScrollBar()->sizeHint().height());
    header->setMinimumHeight(rows_high(header, least_rows));
    // At first the header shows all its rows.
    split->setSizes({header->maximumHeight(), 400});
}

// A tab the recording does not show stays with the window, so it is freed with it.
void hold_hidden(QWidget* tab, QWidget* window)
{
    tab->setParent(window);
    tab->hide();
}

// After a model reset the data grid has lost its widths.
void copy_widths(const QTableWidget* header, QTableView* data)
{
    // The header's resize signal fires only for a width that changes, so a grid that was reset has
    // to be given the widths column by column.
    for (int c = 0; c < header->columnCount(); ++c)
        data->setColumnWidth(c, header->columnWidth(c));
}

// Keeps the longest text of each column, from `row` on, until the model's end or the
// slice's time is up.
void walk_lengths(const viewer::TCellModel& m, int& row, std::vector<int>& len, const QElapsedTimer& clock,
                  int& walked)
{
    const int rows = m.rowCount(), cols = m.columnCount();
    // Lengths found in earlier slices stay; only columns not yet counted start at 0.
    len.resize(std::size_t(cols), 0);
    for (; row < rows; ++row, ++walked) {
        // `walked` counts across both tables of a slice, so the first 512 rows are taken whatever
        // they cost. After that the clock is read at every 64th row. On return `row` is the next
        // row to take, and the following slice goes on from there.
        if (walked >= kFitMinRows && walked % 64 == 0 && clock.elapsed() >= kFitSliceMs)
            return;
        for (int c = 0; c < cols; ++c)
            len[std::size_t(c)] = std::max(len[std::size_t(c)], int(m.text(row, c).length()));
    }
}

// A header column (and with it the data column) grows where a text needs more room.
void widen(QTableWidget* header, const QTableView* data, const std::vector<int>& len, int pt)
{
    for (int c = 0; c < int(len.size()) && c < header->columnCount(); ++c) {
        // A text of 12 characters at 9 points asks for 108 pixels: a column of 100 grows, one of
        // 120 stays. Columns are not narrowed here, so repeated calls with the same lengths change
        // nothing.
        const int width = len[std::size_t(c)] * pt;
        if (width > data->columnWidth(c))
            header->setColumnWidth(c, width);
    }
}

// A header column (and with it the data column) is at least as wide as each of
// its header texts drawn, so no unit or name is cut.
void widen_to_header_texts(QTableWidget* header)
{
    const QFontMetrics fm(header->font());
    // The cell's text margins on both sides and the grid line.
    const int beside = 2 * (header->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, header) + 1) + 1;
    // Column 0 holds the row numbers and keeps its fixed first width.
    for (int c = 1; c < header->columnCount(); ++c) {
        int width = header->columnWidth(c);
        for (int r = 0; r < header->rowCount(); ++r)
            if (const QTableWidgetItem* item = header->item(r, c))
                width = std::max(width, fm.horizontalAdvance(item->text()) + beside);
        if (width > header->columnWidth(c))
            header->setColumnWidth(c, width);
    }
}

// A PDF file's state before printing, so an unchanged file is known as not written.
QString file_stamp(const QString& path)
{
    // Size and time of change in milliseconds, such as 5000@1700000000000. A missing file, and
    // also an empty path, gives an empty text, so a file that appears during printing differs from
    // its earlier stamp.
    const QFileInfo fi(path);
    return fi.exists() ? QString::number(fi.size()) + QLatin1Char('@') + QString::number(fi.lastModified().toMSecsSinceEpoch())
                       : QString();
}

} // namespace

// Builds the whole window while it is still neither docked nor shown; the caller then uses
// dock_into or become_window with show_floating. The recording must outlive the window, since the
// models read it whenever a cell is drawn. The steps at the end depend on each other: the grids
// are filled first, because the widths and row heights set after them are taken from their
// contents.
Tany_table_from::Tany_table_from(T_MesuredData& rec, int record_index, QWidget* parent)
    : QMainWindow(parent), table_MeasuredData(rec)
{
    setObjectName(QStringLiteral("any_table_from_") + QString::number(record_index));
    setWindowTitle(caption_for(rec));
    resize(628, 538);
    // Needed before the models are made, as their column count comes from it. The cell functions
    // read the member at each call, so a later change of units needs no new model.
    f_layout = viewer::table_layout(rec);
    // Fires once, as soon as the pending events are done. fit_slice starts it again while rows are
    // left, and the widths grow step by step between the user's actions.
    f_fit_timer = new QTimer(this);
    f_fit_timer->setSingleShot(true);
    f_fit_timer->setInterval(0);
    connect(f_fit_timer, &QTimer::timeout, this, [this] { guarded([this] { fit_slice(); }); });
    auto* central = new QWidget(this);
    auto* cl = new QVBoxLayout(central);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    cl->addWidget(build_top_panel());
    page_control = new QTabWidget(central);
    page_control->setObjectName(QStringLiteral("page_control"));
    cl->addWidget(page_control, 1);
    progress_panel = new QWidget(central);
    progress_panel->setObjectName(QStringLiteral("progress_panel"));
    progress_panel->setFixedHeight(19);
    auto* pl = new QHBoxLayout(progress_panel);
    pl->setContentsMargins(4, 0, 4, 0);
    pl->addWidget(new QLabel(QStringLiteral("processing"), progress_panel));
    gauge = new QProgressBar(progress_panel);
    gauge->setObjectName(QStringLiteral("gauge"));
    gauge->setTextVisible(false);
    pl->addWidget(gauge, 1);
    progress_panel->hide();
    cl->addWidget(progress_panel);
    setCentralWidget(central);

    // The pages start without a parent; addTab or hold_hidden gives each one its owner below.
    data_tab = new QWidget;
    data_tab->setObjectName(QStringLiteral("data_tab"));
    header_grid = header_table(data_tab, "header_grid");
    f_data_model = new viewer::TCellModel(viewer::data_rows(rec), viewer::table_columns(f_layout),
                                          [this](int r, int c) {
                                              return viewer::data_cell(f_layout, table_MeasuredData, r, c);
                                          },
                                          this);
    data_grid = data_table(data_tab, "data_grid", f_data_model);
    // Channel numbers, names, units and short names stay in view.
    stack_header_over_values(data_tab, header_grid, data_grid, 4);
    couple_columns(header_grid, data_grid);
    page_control->addTab(data_tab, tr_("Data", "Data"));

    WL_TAB = new QWidget;
    WL_TAB->setObjectName(QStringLiteral("WL_TAB"));
    wl_header_grid = header_table(WL_TAB, "wl_header_grid");
    // The level table has one row per instant of the recording, just as the data table has, so one
    // row number means the same instant in both.
    f_wl_model = new viewer::TCellModel(viewer::data_rows(rec), 5,
                                        [this](int r, int c) { return viewer::wl_cell(f_layout, table_MeasuredData, r, c); },
                                        this);
    wl_grid = data_table(WL_TAB, "wl_grid", f_wl_model);
    // Five rows of 24 px, all in view where the tab has the room; the unit and the titles always.
    wl_header_grid->verticalHeader()->setDefaultSectionSize(24);
    wl_header_grid->setMaximumHeight(5 * 24 + 2 * wl_header_grid->frameWidth());
    wl_grid->verticalHeader()->setDefaultSectionSize(24);
    stack_header_over_values(WL_TAB, wl_header_grid, wl_grid, 2);
    couple_columns(wl_header_grid, wl_grid);
    // The page is built in either case, so the other methods can use its grids without a test for
    // null. Whether the user can see it is asked elsewhere through page_control->indexOf(WL_TAB).
    if (level_source(rec.device_info).levels_from_setup)
        page_control->addTab(WL_TAB, tr_("Calculated Water Level", "Calculated Water Level"));
    else
        hold_hidden(WL_TAB, this);

    info_tab = new QWidget;
    info_tab->setObjectName(QStringLiteral("info_tab"));
    auto* il = new QVBoxLayout(info_tab);
    il->setSpacing(0);
    ruler = new TTabRuler(info_tab);
    il->addWidget(ruler);
    info_edit = new QTextEdit(info_tab);
    info_edit->setObjectName(QStringLiteral("info_edit"));
    info_edit->setReadOnly(true);
    info_edit->setLineWrapMode(QTextEdit::NoWrap);
    il->addWidget(info_edit);
    page_control->addTab(info_tab, tr_("Information", "Information"));

    user_data_sheet = new QWidget;
    user_data_sheet->setObjectName(QStringLiteral("user_data_sheet"));
    auto* ul = new QVBoxLayout(user_data_sheet);
    ul->setContentsMargins(2, 2, 2, 2);
    ul->setSpacing(2);
    // The grid above a splitter and the remarks; both give way in a low dock.
    auto* user_split = new QSplitter(Qt::Vertical, user_data_sheet);
    user_split->setChildrenCollapsible(false);
    user_grid = header_table(user_split, "user_grid");
    // This grid holds values and not just a header, so the limit set in header_table is lifted and
    // the splitter decides its height.
    user_grid->setMaximumHeight(QWIDGETSIZE_MAX);
    user_grid->setMinimumHeight(2 * user_grid->verticalHeader()->defaultSectionSize() + 2 * user_grid->frameWidth());
    auto* remark_box = new QWidget(user_split);
    auto* rl = new QVBoxLayout(remark_box);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(2);
    remarks = new QTextEdit(remark_box);
    remarks->setObjectName(QStringLiteral("remarks"));
    remarks->setReadOnly(true);
    remarks->setMinimumHeight(2 * remarks->fontMetrics().lineSpacing() + 2 * remarks->frameWidth());
    auto* user_label = new QLabel(tr_("usr_meas", "User Measurements"), user_data_sheet);
    auto* remark_label = new QLabel(tr_("remark", "Remark"), remark_box);
    rl->addWidget(remark_label);
    rl->addWidget(remarks, 1);
    user_split->addWidget(user_grid);
    user_split->addWidget(remark_box);
    user_split->setStretchFactor(0, 1);
    user_split->setStretchFactor(1, 1);
    ul->addWidget(user_label);
    ul->addWidget(user_split, 1);
    if (rec.has_user_meas)
        page_control->addTab(user_data_sheet, tr_("usr_meas", "User Measurements"));
    else
        hold_hidden(user_data_sheet, this);

    QMenu* file = f_menu->addMenu(tr_("file", "File"));
    file->setObjectName(QStringLiteral("file_menu"));
    QAction* close_action = file->addAction(tr_("Close", "Close"));
    close_action->setObjectName(QStringLiteral("close_action"));
    connect(close_action, &QAction::triggered, this, [this] { guarded([this] { close_table(); }); });
    // Escape triggers the menu action, so key and menu take the same way through close_table.
    enter_keys::close_on_escape(*this, [close_action] { close_action->trigger(); });
    QMenu* data = f_menu->addMenu(tr_("Data", "Data"));
    data->setObjectName(QStringLiteral("data_menu"));
    QAction* exp = data->addAction(tr_("excel_export", "Export Data  for EXCEL"));
    exp->setObjectName(QStringLiteral("export_action"));
    connect(exp, &QAction::triggered, this, [this] { export_table(); });
    QAction* copy = data->addAction(tr_("copy_data", "Copy Data into ClipBoard"));
    copy->setObjectName(QStringLiteral("copy_action"));
    connect(copy, &QAction::triggered, this, [this] {
        // A page without data leaves the clipboard as it was.
        if (const auto text = clipboard_text())
            QApplication::clipboard()->setText(*text);
    });
    QMenu* print = f_menu->addMenu(tr_("print", "Print"));
    print->setObjectName(QStringLiteral("print_menu"));
    // One builder for the three print commands. The handler is passed as a member pointer and runs
    // inside guarded, so an exception during printing becomes a message.
    const auto print_action = [this, print](const char* name, const char* key, const char* def, void (Tany_table_from::*handler)()) {
        QAction* a = print->addAction(tr_(key, def));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    print_action("print_setup_action", "print_setup", "Printer Setup", &Tany_table_from::printer_setup);
    print_action("print_info_action", "PrintInfo", "Print Info", &Tany_table_from::print_info);
    print_action("print_table_action", "print_table", "Print Table", &Tany_table_from::print_table);
    connect(ruler, &TTabRuler::stops_changed, this, [this](const TTabRuler::Stops& stops) {
        guarded([&] {
            // The stored array is read first and only its leading entries are replaced, so
            // whatever else it holds is written back unchanged. The text is then filled again,
            // because the stops belong to its paragraphs.
            Tmy_ARR stored = TIniHandler::getInstance().report_tab_stops();
            std::copy(stops.begin(), stops.end(), stored.begin());
            TIniHandler::getInstance().report_tab_stops(stored);
            fill_information(stops);
        });
    });

    // From here on the grids hold texts. size_columns needs them for the title of the level
    // column, and fit_column_widths for measuring the header.
    fill_grids();
    // Rows are as high as the font needs: the header starts with its five rows in view
    // and gives way down to its last four.
    const int row = header_grid->rowHeight(0);
    header_grid->setMinimumHeight(std::min(header_grid->maximumHeight(), 4 * row + 2 * header_grid->frameWidth()));
    if (auto* split = data_tab->findChild<QSplitter*>())
        split->setSizes({std::min(header_grid->maximumHeight(), 5 * row + 2 * header_grid->frameWidth()), 400});
    size_columns();
    build_information();
    // True means fill_wl_data has nothing left to do. With levels not configured or not yet
    // computed it stays false, and the table is refreshed when a fill message comes.
    wl_already_shown = rec.device_info.ConfigWaterLevel && !rec.WL_time_list().empty();
    fit_column_widths();
    if (rec.has_user_meas)
        build_user_meas();
    // Loading the stored size may move the window. A position that differs afterwards counts as a
    // stored place; without one, show_floating centres the window.
    const QPoint unplaced = pos();
    TIniHandler::getInstance().load_Table_size(*this);
    f_has_floating_place = pos() != unplaced;
    // Start values for the first floating. From then on moveEvent and resizeEvent keep them up to
    // date, but only while the window floats.
    undockedleft = x(), undockedtop = y();
    f_undocked_size = size();
    // The button serves to leave the dock, so it stays hidden until dock_into shows it.
    float_btn->setVisible(false);
}

// Also creates f_menu and float_btn, so it must run before the constructor adds the menus and
// hides the button.
QWidget* Tany_table_from::build_top_panel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("top_panel"));
    panel->setFixedHeight(58);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 4, 4, 4);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
    const T_MesuredData& rec = table_MeasuredData;
    const std::array<std::tuple<const char*, const char*, const char*, QString>, 4> fields{{
        {"sn_label", "Serial Number", "Serial Number", QString::number(rec.device_info.SN)},
        {"identity_label", "Device Identity", "Device Identity", rec.device_info.Identity},
        {"start_label", "Record Start Time", "Record Start Time :", DateTimeToStr(rec.start_time)},
        {"count_label", "Number of Measurements", "Number of Measurements", QString::number(rec.time_list().count())},
    }};
    for (int i = 0; i < int(fields.size()); ++i) {
        const auto& [name, key, def, value] = fields[std::size_t(i)];
        auto* label = new QLabel(tr_(key, def), panel);
        label->setObjectName(QLatin1String(name));
        auto* shown = new QLabel(value, panel);
        shown->setObjectName(QLatin1String(name) + QStringLiteral("_value"));
        // Two pairs of label and value per row: i = 3 goes to row 1, with the label in column 2
        // and the value in column 3.
        grid->addWidget(label, i / 2, (i % 2) * 2);
        grid->addWidget(shown, i / 2, (i % 2) * 2 + 1);
    }
    row->addLayout(grid);
    row->addStretch(1);
    // The menu lies in the panel, so a low dock keeps its room for the tables.
    f_menu = new QMenuBar(panel);
    f_menu->setObjectName(QStringLiteral("table_menu"));
    row->addWidget(f_menu, 0, Qt::AlignTop);
    float_btn = new QToolButton(panel);
    float_btn->setObjectName(QStringLiteral("float_btn"));
    float_btn->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton));
    float_btn->setAutoRaise(true);
    connect(float_btn, &QToolButton::clicked, this, [this] { guarded([this] { exec_manual_float(); }); });
    row->addWidget(float_btn, 0, Qt::AlignTop);
    return panel;
}

// New units change the length of the texts, so the fit starts over after the refill. Columns can
// only become wider by this; widths the user has enlarged are kept.
void Tany_table_from::refresh_units()
{
    fill_grids();
    fit_column_widths();
}

// Sets the first widths from names alone, before any value has been looked at; fit_column_widths
// widens them later where needed.
void Tany_table_from::size_columns()
{
    const int pt = font_points(header_grid);
    header_grid->setColumnWidth(0, kFirstColumnWidth);
    // A channel without a long name keeps the grid's own width.
    for (std::size_t i = 0; i < f_layout.channels.size(); ++i)
        if (const int len = int(f_layout.long_name ? f_layout.long_name(f_layout.channels[i]).length() : 0))
            header_grid->setColumnWidth(4 + int(i), len * pt);
    copy_widths(header_grid, data_grid);
    wl_header_grid->setColumnWidth(0, kFirstColumnWidth);
    // Row 4 of the header holds the titles, and column 4 is the last of the five.
    if (const QTableWidgetItem* title = wl_header_grid->item(4, 4))
        wl_header_grid->setColumnWidth(4, std::max(wl_header_grid->columnWidth(4), int(title->text().length()) * pt));
    copy_widths(wl_header_grid, wl_grid);
}

// The timer runs only between two slices of an unfinished walk, so an active timer means that
// columns may still grow.
bool Tany_table_from::fitting_columns() const
{
    return f_fit_timer->isActive();
}

// Starts the walk over from the first row. Stopping the timer and clearing the counters first
// keeps a half-finished walk over old texts from mixing with the new one. The first slice runs at
// once, so a table whose rows fit into it has its widths on return.
void Tany_table_from::fit_column_widths()
{
    f_fit_timer->stop();
    f_fit_row = f_fit_wl_row = 0;
    f_fit_len.clear();
    f_fit_wl_len.clear();
    widen_to_header_texts(header_grid);
    widen_to_header_texts(wl_header_grid);
    fit_slice();
}

// One slice of the walk: the data table first, then the level table if its page is shown, both on
// one clock and one row count. The widths found so far are applied at the end of each slice, so
// the visible columns do not wait for the whole walk.
void Tany_table_from::fit_slice()
{
    QElapsedTimer clock;
    clock.start();
    int walked = 0;
    walk_lengths(*f_data_model, f_fit_row, f_fit_len, clock, walked);
    const bool wl = page_control->indexOf(WL_TAB) >= 0;
    // The level rows wait until the data rows are finished; a slice that ran out of time above
    // does not begin them.
    if (wl && f_fit_row >= f_data_model->rowCount())
        walk_lengths(*f_wl_model, f_fit_wl_row, f_fit_wl_len, clock, walked);
    widen(header_grid, data_grid, f_fit_len, font_points(data_grid));
    if (wl)
        widen(wl_header_grid, wl_grid, f_fit_wl_len, font_points(wl_grid));
    // A slice that stopped early continues after the pending events; when both walks are through,
    // the timer stays off and fitting_columns gives false.
    if (f_fit_row < f_data_model->rowCount() || (wl && f_fit_wl_row < f_wl_model->rowCount()))
        f_fit_timer->start();
}

void Tany_table_from::fill_grids()
{
    // table_layout reads the viewer's present selection, which may have changed since the window
    // was made. Taking the old channels over keeps the column count, the widths and the column
    // numbers used by select_data in agreement.
    const std::vector<int> channels = f_layout.channels;
    f_layout = viewer::table_layout(table_MeasuredData);
    f_layout.channels = channels; // the columns stay as they were made
    std::vector<QStringList> header;
    for (int r = 0; r < 5; ++r)
        header.push_back(viewer::header_row(f_layout, table_MeasuredData, r));
    fill_header(header_grid, header);
    std::vector<QStringList> wl_header;
    for (int r = 0; r < 5; ++r)
        wl_header.push_back(viewer::wl_header_row(f_layout, r));
    fill_header(wl_header_grid, wl_header);
    // The reset comes after f_layout has its new units, because views ask for the texts again as
    // soon as it ends.
    f_data_model->reset(viewer::data_rows(table_MeasuredData), viewer::table_columns(f_layout));
    f_wl_model->reset(viewer::data_rows(table_MeasuredData), 5);
    copy_widths(header_grid, data_grid);
    copy_widths(wl_header_grid, wl_grid);
}

Tany_table_from::~Tany_table_from() = default;

// Made at the first use and kept as long as the window, so the choices from the printer setup
// still hold for the next print.
QPrinter& Tany_table_from::printer()
{
    if (!f_printer)
        f_printer = std::make_unique<QPrinter>();
    return *f_printer;
}

// Qt calls the handlers from its event loop, and an exception must not pass through it. A standard
// exception is shown as a message; if even that fails, or the exception is of another kind, it
// ends here silently. As the method is noexcept, anything that got past these handlers would end
// the program.
void Tany_table_from::guarded(const std::function<void()>& action) noexcept
{
    try {
        action();
    } catch (const std::exception& e) {
        try {
            platform::showMessage(this, QString::fromStdString(e.what()));
        } catch (...) {
        }
    } catch (...) {
    }
}

void Tany_table_from::apply_tab_stops(const std::array<int, 4>& stops)
{
    // Each paragraph carries its own stops; the document's default ones are not used.
    QList<QTextOption::Tab> tabs;
    for (const int x : stops)
        tabs << QTextOption::Tab(x, QTextOption::LeftTab);
    QTextBlockFormat format;
    format.setTabPositions(tabs);
    format.setIndent(0);
    format.setTextIndent(0);
    format.setAlignment(Qt::AlignLeft);
    // The cursor covers the whole document, and merging changes only the properties set above, so
    // the paragraphs keep the rest of their format.
    QTextCursor all(info_edit->document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(format);
    // The ruler's zero has to lie where the text begins: a frame of 1 pixel and a margin of 4 put
    // it at 5.
    ruler->set_origin(info_edit->frameWidth() + int(info_edit->document()->documentMargin()));
}

// The stops come after the text, since they are set on the paragraphs that the text brings. The
// cursor goes back to the start so the view shows the first line.
void Tany_table_from::fill_information(const std::array<int, 4>& stops)
{
    f_info.fill_RichEdit(info_edit);
    apply_tab_stops(stops);
    info_edit->moveCursor(QTextCursor::Start);
}

void Tany_table_from::build_information()
{
    const Tmy_ARR stored = TIniHandler::getInstance().report_tab_stops();
    TTabRuler::Stops stops{};
    // Only as many stops as the ruler has are taken from the front of the stored array.
    std::copy_n(stored.begin(), stops.size(), stops.begin());
    ruler->build_tab_markers(stops);
    viewer::build_information(f_info, table_MeasuredData, viewer::InfoContext::current());
    fill_information(stops);
}

// Runs on each fill message but does its work only until levels are there. While the list of
// levels is empty the flag stays false, so the next message tries again; once levels have been
// shown, later calls return at once and keep the selection and scroll position.
void Tany_table_from::fill_wl_data()
{
    if (wl_already_shown)
        return;
    f_wl_model->reset(viewer::data_rows(table_MeasuredData), 5);
    copy_widths(wl_header_grid, wl_grid);
    wl_already_shown = !table_MeasuredData.WL_time_list().empty();
    fit_column_widths();
}

// ---------------------------------------------------------------- docking

QString Tany_table_from::caption_for(const T_MesuredData& rec)
{
    // Number 12 and a file well.dat in any folder give "12 well.dat". Equal names from different
    // folders give equal captions, which T_TableGenerator::caption_of sorts out.
    return rec.record_number + QLatin1Char(' ') + QFileInfo(rec.file_name).fileName();
}

namespace {
// A page's text takes "&" as the mark of an Alt key; a folder or file name means it as written.
QString page_text(const QString& caption)
{
    // A&B is handed over as A&&B and shown as A&B.
    return QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}
} // namespace

// The window title keeps the text as it is, since dock_into makes its page text from it; only the
// page gets the doubled sign.
void Tany_table_from::set_caption(const QString& text)
{
    setWindowTitle(text);
    if (f_dock)
        if (const int i = f_dock->indexOf(this); i >= 0)
            f_dock->setTabText(i, page_text(text));
}

void Tany_table_from::dock_into(QTabWidget* pages)
{
    // A docked page must survive being closed as a widget, because close_table and the viewer
    // decide when it is freed. become_window turns the attribute on again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Parent and flags in one step: a window that floated gives up its native window.
    setParent(pages, Qt::Widget);
    pages->addTab(this, page_text(windowTitle()));
    pages->setCurrentWidget(this);
    f_dock = pages;
    float_btn->setVisible(true);
}

void Tany_table_from::become_window()
{
    // Closed from its title bar, the window is freed and its registry entry lapses.
    setAttribute(Qt::WA_DeleteOnClose);
    float_btn->setVisible(false);
}

void Tany_table_from::exec_manual_float()
{
    if (isWindow())
        return;
    if (f_dock) {
        const int i = f_dock->indexOf(this);
        if (i >= 0)
            f_dock->removeTab(i);
    }
    // Asked while the page still sits in the viewer, so the window floats on the viewer's screen.
    // After the parent is gone the answer could be another one.
    const QScreen* screen = this->screen();
    f_dock = nullptr;
    setParent(nullptr, Qt::Window);
    // The attribute for freeing on close is set before the window is shown, so it holds from the
    // first moment the user can close it.
    become_window();
    show_floating(screen);
}

void Tany_table_from::show_floating(const QScreen* screen)
{
    QRect place(QPoint(undockedleft, undockedtop), f_undocked_size);
    // The last place is used only if it lies wholly within the free area of the screen. Otherwise,
    // as after a change of monitor or without a stored place, the window is centred and cut down
    // to the room there is.
    if (screen && (!f_has_floating_place || !screen->availableGeometry().contains(place))) {
        const QRect room = screen->availableGeometry();
        place.setSize(place.size().boundedTo(room.size()));
        place.moveCenter(room.center());
    }
    // Tables floated together would lie each exactly on the other: each further one
    // steps down and right by a title bar, so every title stays in view.
    const auto taken = [this](QPoint at) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(), [&](const QWidget* w) {
            return w != this && qobject_cast<const Tany_table_from*>(w) && w->isVisible() && w->pos() == at;
        });
    };
    const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
    // With a title bar of 24 pixels the step is 28: if 100, 100 is taken, 128, 128 is tried next.
    // A place that leaves the screen starts again at its top-left corner. After 64 tries the last
    // place is used even if it is taken, so the loop ends with any number of windows.
    for (int i = 0; i < 64 && taken(place.topLeft()); ++i) {
        place.translate(step, step);
        if (screen && !screen->availableGeometry().contains(place))
            place.moveTopLeft(screen->availableGeometry().topLeft());
    }
    move(place.topLeft());
    resize(place.size());
    show();
    raise();
    activateWindow();
}

void Tany_table_from::close_table()
{
    // A floating window goes through close(), where closeEvent stores the settings and emits the
    // signal. The rest of the method does the same for a docked page, which has no title bar and
    // no close of its own.
    if (isWindow()) {
        close();
        return;
    }
    store_table_settings();
    if (f_dock) {
        const int i = f_dock->indexOf(this);
        if (i >= 0)
            f_dock->removeTab(i);
    }
    f_dock = nullptr;
    hide();
    // Emitted while the object is still whole, because the generator's forget reads the window's
    // recording to find its entry.
    emit closed();
    // The call usually comes from one of the window's own menu actions, so freeing it has to wait
    // until that handler has returned.
    deleteLater();
}

void Tany_table_from::store_table_settings()
{
    table_MeasuredData.has_table = false;
    // A docked page has no size of its own: the stored size is the floating one.
    if (isWindow())
        TIniHandler::getInstance().save_Table_size(*this);
}

void Tany_table_from::closeEvent(QCloseEvent* e)
{
    // Failing to store the size must not keep the window open, so the error is shown and closing
    // goes on.
    guarded([this] { store_table_settings(); });
    QMainWindow::closeEvent(e);
    // If the close was refused the window lives on and must keep its place in the registry.
    if (e->isAccepted())
        emit closed();
}

void Tany_table_from::moveEvent(QMoveEvent* e)
{
    QMainWindow::moveEvent(e);
    // While docked, the position is relative to the page area; recording it would lose the place
    // on the screen.
    if (isWindow()) {
        undockedleft = x(), undockedtop = y();
        f_has_floating_place = true;
    }
}

void Tany_table_from::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    if (isWindow())
        f_undocked_size = size();
}

void Tany_table_from::build_user_meas()
{
    const T_MesuredData& r = table_MeasuredData;
    // Counts read from the recording may be negative; they are then treated as 0, and the grid
    // keeps just its caption row and column.
    const int rows = std::max(0, r.user_meas_row), cols = std::max(0, r.user_meas_col);
    user_grid->setRowCount(rows + 1);
    user_grid->setColumnCount(cols + 1);
    const user_meas::Captions captions = user_meas::read_captions(TWorkingDirHandler::getInstance().data_root());
    const QStringList& head = captions.header.lines;
    // The caption list may be longer or shorter than the grid; surplus captions are dropped and
    // columns without one stay blank. The row captions below are treated likewise.
    for (int c = 0; c < head.size() && c <= cols; ++c)
        user_grid->setItem(0, c, new QTableWidgetItem(head.at(c)));
    const QStringList& first = captions.rows.lines;
    for (int k = 0; k < first.size() && k <= rows; ++k)
        user_grid->setItem(k, 0, new QTableWidgetItem(first.at(k)));
    // The stored list may hold fewer cells than its row and column counts claim.
    for (int row = 1; row <= rows; ++row)
        for (int c = 1; c <= cols; ++c) {
            // The list runs row by row without the captions: with 3 columns, the cell in row 2,
            // column 3 is entry 1 * 3 + 2 = 5.
            const qsizetype i = qsizetype(row - 1) * cols + (c - 1);
            user_grid->setItem(row, c, new QTableWidgetItem(i < r.user_meas_list.size() ? r.user_meas_list[i] : QString()));
        }
    for (const QString& line : r.user_meas_comment)
        remarks->append(line);
}

// Marks an instant in both tables. A channel that is not shown selects column 1; with channels 0
// and 2 shown, channel 2 selects column 5. A row outside the table changes nothing.
void Tany_table_from::select_data(int row, int channel)
{
    int col = 1;
    for (std::size_t i = 0; i < f_layout.channels.size(); ++i)
        if (f_layout.channels[i] == channel)
            col = 4 + int(i);
    // The cell is selected on both grids; the page the user chose stays in front.
    const auto select = [row](QTableView* grid, QAbstractItemModel* model, int column) {
        if (!grid || !model || row < 0 || row >= model->rowCount() || column >= model->columnCount())
            return;
        const QModelIndex cell = model->index(row, column);
        grid->setCurrentIndex(cell);
        grid->scrollTo(cell, QAbstractItemView::PositionAtTop);
    };
    select(data_grid, f_data_model, col);
    // In the level table the channel does not matter: column 4 is selected for each instant.
    select(wl_grid, f_wl_model, 4);
}

// Takes the messages sent through the platform layer and leaves the remaining events to Qt. A
// message counts as handled even if its number is unknown or its work failed.
bool Tany_table_from::event(QEvent* e)
{
    if (e->type() != platform::MessageEvent::type())
        return QMainWindow::event(e);
    try {
        const platform::Message& m = static_cast<platform::MessageEvent*>(e)->message();
        switch (m.msg) {
        case platform::WM_UPDATE_MSG:
            refresh_units();
            build_information();
            break;
        case platform::WM_SELECTDATA_MSG:
            select_data(int(m.wParam), int(m.lParam));
            break;
        case platform::WM_FILLWL_DATA:
            fill_wl_data();
            break;
        case platform::WM_SWITCH_DATA:
            // 0 brings the data page to the front and 1 the level page, the latter only if the
            // recording shows it; other values leave the page as it is.
            if (m.wParam == 0)
                page_control->setCurrentWidget(data_tab);
            else if (m.wParam == 1 && page_control->indexOf(WL_TAB) >= 0)
                page_control->setCurrentWidget(WL_TAB);
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
        // A refresh that fails leaves the table as it was.
    }
    return true;
}

// Takes the rows of the page in front. `grids` tells whether there was a table at all: on the
// information and user pages it is false and both lists stay as they were. Header rows start at 1,
// without the column letters.
void Tany_table_from::collect_rows(viewer::GridRows& header, viewer::GridRows& data, bool& grids,
                                   const std::function<void(int, int)>& row_done) const
{
    grids = true;
    if (page_control->currentWidget() == data_tab) {
        header = rows_of(header_grid, 1);
        data = rows_of(f_data_model, row_done);
    } else if (page_control->currentWidget() == WL_TAB) {
        header = rows_of(wl_header_grid, 1);
        data = rows_of(f_wl_model, row_done);
    } else {
        grids = false;
    }
}

// The information page gives its plain text, the two table pages give their rows, and the page of
// user measurements gives no value, which the menu handler tells apart from an empty text.
std::optional<QString> Tany_table_from::clipboard_text() const
{
    if (page_control->currentWidget() == info_tab)
        return info_edit->toPlainText();
    viewer::GridRows header, data;
    bool grids = false;
    collect_rows(header, data, grids);
    if (!grids)
        return std::nullopt;
    return viewer::clipboard_text(header, data);
}

// Asks for a file and writes the page in front as text. The result is the path written, or an
// empty text when the folder could not be made, the user cancelled, an export was already running
// or writing failed.
QString Tany_table_from::export_table()
{
    const QString folder = TIniHandler::getInstance().ExportDir() + QStringLiteral("/Excel");
    if (QString why; !make_output_folder(folder, QStringLiteral("Cannot create Directory :\n\r"), &why)) {
        platform::messageBox(this, windowTitle(), why, platform::PromptIcon::Warning);
        return {};
    }
    // completeBaseName cuts only the last suffix: well.1.dat is proposed as well.1.XL.
    const QString proposed = folder + QLatin1Char('/') + QFileInfo(table_MeasuredData.file_name).completeBaseName()
                             + QStringLiteral(".XL");
    const QString path = platform::getSaveFileName(this, windowTitle(), proposed, QStringLiteral("Text files (*.xl)"));
    if (path.isEmpty())
        return {};
    // Tested after the dialog, right before the flag is set, so an export that is still collecting
    // rows cannot be joined by a second one.
    if (f_busy)
        return {};
    // The window stays responsive while the rows are collected, but takes no further command.
    f_busy = true;
    setEnabled(false);
    progress_panel->show();
    // Runs on each way out, also when collecting throws, so the window cannot stay disabled with
    // the busy flag set.
    const auto done = qScopeGuard([this] {
        progress_panel->hide();
        setEnabled(true);
        f_busy = false;
    });
    viewer::GridRows header, data;
    bool grids = false;
    int shown = -1;
    collect_rows(header, data, grids, [this, &shown](int row, int rows) {
        gauge->setMaximum(rows);
        gauge->setValue(row);
        // Drawing the gauge after every row of a long recording would cost more than the export.
        const int step = std::max(1, rows / 200);
        if (row / step != shown) {
            shown = row / step;
            QApplication::processEvents();
        }
    });
    try {
        // With a page that is not a table in front, null pointers are passed and the file gets the
        // preamble alone.
        viewer::write_xl(path, viewer::xl_lines(table_MeasuredData, grids ? &header : nullptr, grids ? &data : nullptr));
    } catch (const EInOutError& e) {
        platform::messageBox(this, windowTitle(), viewer::write_failure_text(path, QString::fromUtf8(e.what())),
                             platform::PromptIcon::Error);
        return {};
    }
    return path;
}

// ---------------------------------------------------------------- printing

namespace {
// The standard print dialog on the window's printer, through the prompt service.
bool ask_print(QWidget* parent, QPrinter& printer)
{
    // The dialog runs inside `custom` on the printer passed in, so the user's choices are in that
    // printer when the answer comes back. Its result is translated into the codes that the prompt
    // service uses.
    platform::PromptRequest req;
    req.title = tr_("print", "Print");
    req.custom = [&printer](QWidget* p) {
        QPrintDialog dlg(&printer, p);
        return dlg.exec() == QDialog::Accepted ? int(platform::mrOk) : int(platform::mrCancel);
    };
    return platform::prompts().ask(parent, req).result == platform::mrOk;
}

// An empty name stands for printing on paper; finish_print then has no file to check or open.
QString pdf_target(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
}
} // namespace

void Tany_table_from::printer_setup()
{
    platform::PromptRequest req;
    req.title = tr_("print_setup", "Printer Setup");
    // The dialog writes the page settings straight into the window's printer, so the answer itself
    // is not needed.
    req.custom = [this](QWidget* p) {
        QPageSetupDialog dlg(&printer(), p);
        return dlg.exec() == QDialog::Accepted ? int(platform::mrOk) : int(platform::mrCancel);
    };
    platform::prompts().ask(this, req);
}

// Decides whether a print worked and tells the user. `pdf_before` must be the stamp taken after
// the print dialog, which may change the target file, and before the first page is painted.
void Tany_table_from::finish_print(bool ok, const QString& pdf_before)
{
    const QString pdf = pdf_target(printer());
    if (ok && !pdf.isEmpty()) {
        const QFileInfo fi(pdf);
        // A PDF counts as written only if it is there, has content and differs from its earlier
        // stamp. This catches a target that could not be overwritten, where the old file would
        // otherwise pass as the new one.
        ok = fi.exists() && fi.size() > 0 && file_stamp(pdf) != pdf_before;
    }
    if (ok && printer().printerState() == QPrinter::Error)
        ok = false;
    if (!ok) {
        platform::messageBox(this, windowTitle(), QStringLiteral("Printing failed."), platform::PromptIcon::Error);
        return;
    }
    if (!pdf.isEmpty())
        open_saved_file(this, pdf);
}

void Tany_table_from::print_info()
{
    if (!ask_print(this, printer()))
        return;
    const QString before = file_stamp(pdf_target(printer()));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    printer().setDocName(QString());
    info_edit->print(&printer());
    // Printing the text reports no result, so success is assumed and finish_print judges by the
    // file and the printer's state.
    finish_print(true, before);
}

void Tany_table_from::print_table()
{
    if (!ask_print(this, printer()))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    printer().setDocName(windowTitle());
    // The same functions that viewer::print_table uses, so the page count in the question below
    // agrees with the pages printed. The call also turns the printer to portrait.
    const int R = viewer::table_rows_per_page(viewer::table_page_height(printer()));
    if (R < 1) {
        platform::messageBox(this, windowTitle(), QStringLiteral("The paper is too small to print the table."),
                             platform::PromptIcon::Warning);
        return;
    }
    viewer::TablePrint t;
    t.title = tr_("Identity", "Identity") + QLatin1Char(':') + table_MeasuredData.device_info.Identity
              + QLatin1Char(' ') + tr_("file", "File") + QLatin1Char(':')
              + QFileInfo(table_MeasuredData.file_name).fileName();
    // Always the data table, whichever page is in front.
    t.header = rows_of(header_grid, 1);
    t.data = rows_of(f_data_model, {});
    // The widths come from the screen, so columns the user has dragged keep their proportions on
    // paper.
    for (int c = 0; c < f_data_model->columnCount(); ++c)
        t.column_widths.push_back(data_grid->columnWidth(c));
    // With 73 rows per A4 page, 200 rows give (200 + 72) / 73 = 3 pages; the user is asked only
    // when there is more than one.
    const int pages = viewer::table_pages(std::max<int>(1, int(t.data.size())), R);
    if (pages > 1) {
        const QString text = tr_("Please_Note", "Please Note !") + QStringLiteral("\n\r")
                             + tr_("print_pages", "Printing the selected table will generate") + QLatin1Char(' ')
                             + QString::number(pages) + QLatin1Char(' ') + tr_("pages", "pages");
        if (platform::messageBox(this, windowTitle(), text, platform::PromptIcon::Warning,
                                 {platform::mrOk, platform::mrCancel}) != platform::mrOk)
            return;
    }
    const QString before = file_stamp(pdf_target(printer()));
    finish_print(viewer::print_table(printer(), t).has_value(), before);
}

// ---------------------------------------------------------------- generator

Tany_table_from* T_TableGenerator::find(const T_MesuredData& rec) const
{
    const auto it = f_tables.find(&rec);
    // An entry may outlive its window; the guarded pointer is then null, so callers get nullptr in
    // both cases.
    return it == f_tables.end() ? nullptr : it->second.data();
}

Tany_table_from* T_TableGenerator::find(int record_index) const
{
    const T_Mesured_Data_List& list = T_Data_Handler::getInstance().measurement_list();
    return record_index < 0 || record_index >= list.count() ? nullptr : find(*list.at(record_index));
}

int T_TableGenerator::count() const
{
    return int(std::count_if(f_tables.begin(), f_tables.end(), [](const auto& e) { return !e.second.isNull(); }));
}

// Looks for another open table with the same short caption. If records numbered 1 come from
// a/well.dat and b/well.dat, both get the full path; otherwise the short caption is enough.
QString T_TableGenerator::caption_of(const T_MesuredData& rec) const
{
    const QString plain = Tany_table_from::caption_for(rec);
    for (const auto& [other, w] : f_tables)
        if (w && other != &rec && Tany_table_from::caption_for(*other) == plain)
            return rec.record_number + QLatin1Char(' ') + QDir::toNativeSeparators(rec.file_name);
    return plain;
}

void T_TableGenerator::forget(const Tany_table_from* closed)
{
    const auto it = f_tables.find(&closed->table_MeasuredData);
    // The entry is removed only if it still belongs to the closing window and not to a newer table
    // of the same recording.
    if (it != f_tables.end() && it->second == closed)
        f_tables.erase(it);
    // The closed table may have been the reason for a long caption, so the remaining ones are
    // worked out again.
    retitle();
}

void T_TableGenerator::retitle()
{
    // Entries whose window is gone are dropped first, since the loop below uses each pointer
    // without a test.
    std::erase_if(f_tables, [](const auto& e) { return e.second.isNull(); });
    for (auto& [rec, w] : f_tables)
        w->set_caption(caption_of(*rec));
}

// Opens the table of a recording, or brings the one already open to the front, so a recording has
// at most one table here. An index outside the list is ignored.
void T_TableGenerator::add_table(int record_index, bool floating)
{
    T_Mesured_Data_List& list = T_Data_Handler::getInstance().measurement_list();
    if (record_index < 0 || record_index >= list.count())
        return;
    T_MesuredData& rec = *list.at(record_index);
    if (Tany_table_from* open = find(rec)) {
        if (open->isWindow()) {
            open->show();
            open->raise();
        } else {
            f_viewer.find_docked_table(rec);
        }
        return;
    }
    // Only an entry whose window no longer exists can be left at this point.
    f_tables.erase(&rec);
    auto* w = new Tany_table_from(rec, record_index);
    rec.has_table = true;
    f_tables[&rec] = w;
    QObject::connect(w, &Tany_table_from::closed, w, [this, w] { forget(w); });
    // After the new table is registered, so it is compared with the others and they with it, and
    // before docking, because dock_into takes the page text from the window title.
    retitle();
    if (floating) {
        w->become_window();
        w->show_floating(f_viewer.screen());
    } else {
        w->dock_into(f_viewer.table_page_control());
    }
}

void T_TableGenerator::add_all_tables(bool floating)
{
    T_Mesured_Data_List& list = T_Data_Handler::getInstance().measurement_list();
    for (int i = 0; i < list.count(); ++i)
        if (!find(i))
            add_table(i, floating);
}

void T_TableGenerator::set_floating(bool floating)
{
    // In the order of the loaded files, so docked pages come back in that order.
    const T_Mesured_Data_List& list = T_Data_Handler::getInstance().measurement_list();
    for (int i = 0; i < list.count(); ++i) {
        Tany_table_from* w = find(i);
        // A table already in the wanted state is left alone, so it is neither moved nor added to
        // the pages a second time.
        if (!w || w->isWindow() == floating)
            continue;
        if (floating)
            w->exec_manual_float();
        else
            w->dock_into(f_viewer.table_page_control());
    }
}

// Removes a table without asking it to close. A docked one is handed to the viewer; a floating one
// is deleted directly, which does not run its closeEvent, so the entry is erased here and not
// through forget.
void T_TableGenerator::remove_table(int record_index)
{
    T_Mesured_Data_List& list = T_Data_Handler::getInstance().measurement_list();
    if (record_index < 0 || record_index >= list.count())
        return;
    const T_MesuredData& rec = *list.at(record_index);
    if (Tany_table_from* w = find(rec)) {
        if (!w->isWindow())
            f_viewer.remove_docked_table(rec);
        else
            delete w;
    }
    f_tables.erase(&rec);
    retitle();
}

// The map is cleared after the loop and not entry by entry, as erasing the current entry would
// break the iteration. Deleting a floating window emits no closed signal, so forget does not
// change the map meanwhile.
void T_TableGenerator::close_all_tables()
{
    for (auto& [rec, w] : f_tables)
        if (w) {
            w->table_MeasuredData.has_table = false;
            if (!w->isWindow())
                f_viewer.remove_docked_table(*rec);
            else
                delete w.data();
        }
    f_tables.clear();
}

// Only floating tables are told here; the message makes them rebuild their texts and the
// information page.
void T_TableGenerator::recalc_tables_unit_change()
{
    for (auto& [rec, w] : f_tables)
        if (w && w->isWindow())
            platform::postMessage(w, platform::WM_UPDATE_MSG, 0, 0);
}

// `kind` is passed on as wParam to the floating tables: 0 for the data page, 1 for the water
// levels.
void T_TableGenerator::switch_data_tables(int kind)
{
    for (auto& [rec, w] : f_tables)
        if (w && w->isWindow())
            platform::postMessage(w, platform::WM_SWITCH_DATA, kind, 0);
}

void T_TableGenerator::select_data(int record_index, int point_index, int channel)
{
    if (Tany_table_from* w = find(record_index)) {
        // The fill goes first: it may reset the level model, which would drop a selection made
        // before it.
        platform::postMessage(w, platform::WM_FILLWL_DATA, 0, 0);
        platform::postMessage(w, platform::WM_SELECTDATA_MSG, point_index, channel);
    }
}
