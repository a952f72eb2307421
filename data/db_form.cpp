/*
 * Shows the recordings catalogue in a window: a View page and an Edit page each hold a
 * serial-number grid beside a file grid, and a floating panel shows one file row in detail. What
 * the grids contain, and what is deleted from the catalogue, is left to the TDbGridLogic that
 * logic() returns; the window passes clicks and selections to it and then refreshes the panel.
 * Handlers count rows from 1, with the title bar as 0, while Qt counts data rows from 0. Signal
 * blockers and f_syncing keep a change on one page from setting off the handlers of the other.
 * Scanning and its result messages are free functions that take their widgets as arguments.
 */
#include "db_form.h"

#include "catalogue_repair.h"
#include "sqlite_catalogue.h"
#include "stored_folders.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/tr.h"
#include "core/logFile.h"
#include "core/markierungen.h"
#include "platform/opener.h"
#include "platform/presence.h"
#include "platform/prompt.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <cmath>
#include <future>

TDbFormLinks& db_form_links()
{
    // One set of links serves the whole process. It is created on the first call and handed out by
    // reference, so a change made through it is seen by the next caller.
    static TDbFormLinks links;
    return links;
}

void set_db_form_links(TDbFormLinks links)
{
    // The whole set is replaced: a link left empty in the argument is empty afterwards, whatever
    // was set before. The code below tests each link before it uses it.
    db_form_links() = std::move(links);
}

namespace {
// File-grid columns the detail panel shows.
enum FileCol {
    // These are model columns counted from 0 and must match the order in which the grid logic lays
    // out a file row. Columns 0, 5 and 6 have no field in the panel.
    colTyp = 1,
    colIdentity = 2,
    colStart = 3,
    colRecSize = 4,
    colName = 7,
    colPath = 8,
    colStamp = 9,
    colSize = 10,
    colConv = 11
};

// Panel placement when it is put back.
constexpr int kViewPanelLeft = 10, kViewPanelWidth = 500, kViewPanelHeight = 320, kViewPanelBottomGap = 40;


QString cell(const QTableWidget* grid, int col, int row)
{
    // Row 1 is the table's item row 0; the title row 0 and anything below it read as empty. A cell
    // without an item, or past the last row, also gives an empty text, so callers need no range
    // check of their own.
    if (row < 1)
        return {};
    const QTableWidgetItem* item = grid->item(row - 1, col);
    return item ? item->text() : QString();
}

QString cell(const QTableView* grid, int col, int row)
{
    // A file view has no model until it is given one, and that reads as empty. An index past the
    // end is invalid and its data turns into an empty string, as in the overload above.
    if (row < 1 || !grid->model())
        return {};
    return grid->model()->index(row - 1, col).data().toString();
}

int rows_of(const QTableView* grid)
{
    return grid->model() ? grid->model()->rowCount() : 0;
}

int columns_of(const QTableView* grid)
{
    return grid->model() ? grid->model()->columnCount() : 0;
}

// Rows as the user counts them: the title bar is row 0.
int row_count(const QTableView* grid)
{
    // With 3 data rows this is 4, so the valid data rows are 1 to 3 and "row < row_count(grid)" is
    // the upper test.
    return rows_of(grid) + 1;
}

// The top row of a grid's selection; a grid without one is on its first row.
int selection_top(const QTableView* grid)
{
    // The current cell may be either end of a range, depending on which way it was dragged, so a
    // selection takes precedence: Qt rows 4 to 6 selected give 5. With no current cell the row is
    // -1 and the result 1, also for an empty grid, so the caller still has to check that the row
    // exists.
    int row = grid->currentIndex().row();
    if (const QItemSelectionModel* selection = grid->selectionModel(); selection && selection->hasSelection()) {
        const QModelIndexList picked = selection->selectedIndexes();
        row = std::min_element(picked.begin(), picked.end(), [](const QModelIndex& a, const QModelIndex& b) {
                  return a.row() < b.row();
              })->row();
    }
    return row >= 0 ? row + 1 : 1;
}

void set_up_grid(QTableView* grid, const char* name)
{
    grid->setObjectName(QLatin1String(name));
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false); // Tab goes on to the window's buttons; the arrows walk the rows
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
}

QTableWidget* make_grid(QWidget* parent, const char* name)
{
    auto* grid = new QTableWidget(parent);
    set_up_grid(grid, name);
    return grid;
}

// A file list that tells the window when its current cell changes, whatever
// model the catalogue logic gives it; quiet while its signals are blocked.
class TFileView : public QTableView {
public:
    using QTableView::QTableView;
    std::function<void(int row, int col)> current_changed;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        // The base class goes first, so that the view has finished its own reaction before the
        // window hears of the change.
        QTableView::currentChanged(current, previous);
        // This is a virtual function and not a signal, so QSignalBlocker would not silence it
        // without the explicit test. When the current cell is lost the row is -1, which the
        // receivers filter out.
        if (current_changed && !signalsBlocked())
            current_changed(current.row(), current.column());
    }
};

TFileView* make_file_view(QWidget* parent, const char* name)
{
    auto* view = new TFileView(parent);
    set_up_grid(view, name);
    return view;
}

QLineEdit* make_edit(QWidget* parent, const char* name)
{
    auto* ed = new QLineEdit(parent);
    ed->setObjectName(QLatin1String(name));
    ed->setReadOnly(true);
    return ed;
}

QToolButton* make_button(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QLatin1String(text));
    return b;
}

// Tells the user that the catalogue at path cannot serve, and why; false
// when it is sound.
bool tell_damage(QWidget* parent, const QString& path, const std::optional<QString>& damage)
{
    if (!damage)
        return false;
    // A linked offer takes the place of the plain message. The result is true both ways: it says
    // that damage was found, not what the user decided.
    if (db_form_links().offer_new_catalogue) {
        db_form_links().offer_new_catalogue(path);
        return true;
    }
    platform::messageBox(parent, parent ? parent->windowTitle() : QString(),
                         tr_("catalogue_damaged", "The catalogue cannot be read:") + QLatin1Char('\n') + path +
                             QLatin1Char('\n') + *damage,
                         platform::PromptIcon::Warning, {platform::mrOk});
    return true;
}

} // namespace

Tdb_Form::Tdb_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("db_Form"));
    setWindowTitle(QStringLiteral("Data"));
    resize(900, 600);
    auto* top = new QVBoxLayout(this);
    menu = new QMenuBar(this);
    top->setMenuBar(menu);
    QMenu* file_menu = menu->addMenu(QStringLiteral("File"));
    // rename_gui finds the two menus and their actions by these object names and uses what it
    // finds directly, so a name changed here must be changed there as well.
    file_menu->setObjectName(QStringLiteral("File1"));
    QAction* close_action =
        file_menu->addAction(QStringLiteral("Close"), this, [this] { guarded([this] { Close1Click(); }); });
    close_action->setObjectName(QStringLiteral("Close1"));
    QMenu* data_menu = menu->addMenu(QStringLiteral("Data"));
    data_menu->setObjectName(QStringLiteral("Data1"));
    QAction* scan_action =
        data_menu->addAction(QStringLiteral("Scan "), this, [this] { guarded([this] { Scan1Click(); }); });
    scan_action->setObjectName(QStringLiteral("Scan1"));

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    top->addWidget(pages);

    // View page.
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("view_sheet"));
    auto* vl = new QGridLayout(view);
    scan_lbl = new QLabel(QStringLiteral(".............."), view);
    scan_lbl->setObjectName(QStringLiteral("scan_lbl"));
    scan_gauge = new QProgressBar(view);
    scan_gauge->setObjectName(QStringLiteral("scan_gauge"));
    scan_gauge->hide();
    show_btn = new QPushButton(QStringLiteral("..."), view);
    show_btn->setObjectName(QStringLiteral("show_btn"));
    serial_grid = make_grid(view, "serial_grid");
    file_grid = make_file_view(view, "file_grid");
    vl->addWidget(scan_lbl, 0, 0);
    vl->addWidget(scan_gauge, 0, 1);
    vl->addWidget(show_btn, 0, 2);
    vl->addWidget(serial_grid, 1, 0);
    vl->addWidget(file_grid, 1, 1, 1, 2);
    vl->setColumnStretch(1, 1);
    pages->addTab(view, QStringLiteral("View Data"));

    // The detail panel floats over the View page.
    view_panel = new QFrame(view);
    view_panel->setObjectName(QStringLiteral("view_panel"));
    view_panel->setFrameShape(QFrame::Panel);
    view_panel->setAutoFillBackground(true);
    auto* pl = new QGridLayout(view_panel);
    // Each entry pairs an object name with the address of the member to fill, so one loop creates
    // all ten edits.
    const std::array<std::pair<const char*, QLineEdit**>, 10> edits = {{{"sn_ed", &sn_ed},
                                                                        {"typ_ed", &typ_ed},
                                                                        {"devid_ed", &devid_ed},
                                                                        {"start_date_ed", &start_date_ed},
                                                                        {"start_time_ed", &start_time_ed},
                                                                        {"file_name_ed", &file_name_ed},
                                                                        {"file_path_ed", &file_path_ed},
                                                                        {"file_size_ed", &file_size_ed},
                                                                        {"timestamp_ed", &timestamp_ed},
                                                                        {"conv_ed", &conv_ed}}};
    for (const auto& [name, field] : edits)
        *field = make_edit(view_panel, name);
    // This table copies the pointers themselves, so it has to come after the loop that creates the
    // edits.
    const std::array<std::pair<const char*, QWidget*>, 9> rows = {{{"SN", sn_ed},
                                                                   {"Typ", typ_ed},
                                                                   {"Device Identity", devid_ed},
                                                                   {"Start Time", start_date_ed},
                                                                   {"File Name", file_name_ed},
                                                                   {"File Path", file_path_ed},
                                                                   {"File Size Kb", file_size_ed},
                                                                   {"File Timestamp", timestamp_ed},
                                                                   {"Converted to", conv_ed}}};
    int r = 0;
    for (const auto& [caption, editor] : rows) {
        auto* lbl = new QLabel(QLatin1String(caption), view_panel);
        // The label's name is built from its editor's, for example "lbl_sn_ed" for sn_ed.
        // rename_gui uses these names to put in the translated captions.
        lbl->setObjectName(QStringLiteral("lbl_") + editor->objectName());
        pl->addWidget(lbl, r, 0);
        pl->addWidget(editor, r, 1);
        ++r;
    }
    // The start time has no caption of its own and stands beside the start date. Row 3 is the
    // place of "Start Time" in the table above; if rows are added or moved before it, this number
    // must follow.
    pl->addWidget(start_time_ed, 3, 2);
    rec_size_gauge = new QProgressBar(view_panel);
    rec_size_gauge->setObjectName(QStringLiteral("rec_size_gauge"));
    rec_size_gauge->setRange(0, 100);
    // After nine captioned rows r is 9: the gauge takes row 9 across all three columns, and the
    // increment leaves row 10 for the buttons.
    pl->addWidget(rec_size_gauge, r++, 0, 1, 3);
    auto* hide_btn = new QPushButton(QStringLiteral("<"), view_panel);
    hide_btn->setObjectName(QStringLiteral("hide_btn"));
    auto* eplore_btn = new QPushButton(QStringLiteral("Explorer"), view_panel);
    eplore_btn->setObjectName(QStringLiteral("eplore_btn"));
    shw_view = new QPushButton(QStringLiteral("Show in Viewer"), view_panel);
    shw_view->setObjectName(QStringLiteral("shw_view"));
    pl->addWidget(hide_btn, r, 0);
    pl->addWidget(eplore_btn, r, 1);
    pl->addWidget(shw_view, r, 2);
    // The top of 200 serves for the first showing; hide_btnClick works out a new place from the
    // height of the page.
    view_panel->setGeometry(kViewPanelLeft, 200, kViewPanelWidth, kViewPanelHeight);
    view_panel->installEventFilter(this);
    // The panel floats over the grids: it comes when the user asks for it ("...").
    view_panel->hide();

    // Edit page.
    auto* edit = new QWidget;
    edit->setObjectName(QStringLiteral("edit_sheet"));
    auto* el = new QGridLayout(edit);
    auto* sbar = new QHBoxLayout;
    auto* fbar = new QHBoxLayout;
    using Handler = void (Tdb_Form::*)();
    const std::array<std::tuple<const char*, const char*, Handler>, 5> serial_buttons = {
        {{"serial_first", "|<", &Tdb_Form::serial_firstClick},
         {"serial_previous", "<", &Tdb_Form::serial_previousClick},
         {"serial_next", ">", &Tdb_Form::serial_nextClick},
         {"serial_last", ">|", &Tdb_Form::serial_lastClick},
         {"serial_del", "-", &Tdb_Form::serial_delClick}}};
    const std::array<std::tuple<const char*, const char*, Handler>, 5> file_buttons = {
        {{"file_first", "|<", &Tdb_Form::file_firstClick},
         {"file_previous", "<", &Tdb_Form::file_previousClick},
         {"file_next", ">", &Tdb_Form::file_nextClick},
         {"file_last", ">|", &Tdb_Form::file_lastClick},
         {"file_del", "-", &Tdb_Form::file_delClick}}};
    // Both tables need the same type, and so the same number of buttons, to be walked by one loop.
    for (auto [buttons, bar] : {std::pair{&serial_buttons, sbar}, std::pair{&file_buttons, fbar}}) {
        for (const auto& [name, text, handler] : *buttons) {
            QToolButton* b = make_button(edit, name, text);
            // The handler is copied into the outer lambda because the tables are gone once the
            // constructor returns. The inner lambda may capture by reference, as guarded runs it
            // at once.
            connect(b, &QToolButton::clicked, this, [this, h = handler] { guarded([&] { (this->*h)(); }); });
            bar->addWidget(b);
        }
        bar->addStretch();
    }
    serial_grid2 = make_grid(edit, "serial_grid2");
    file_grid2 = make_file_view(edit, "file_grid2");
    el->addLayout(sbar, 0, 0);
    el->addLayout(fbar, 0, 1);
    el->addWidget(serial_grid2, 1, 0);
    el->addWidget(file_grid2, 1, 1);
    el->setColumnStretch(1, 1);
    pages->addTab(edit, QStringLiteral("Edit Data"));

    connect(show_btn, &QPushButton::clicked, this, [this] { guarded([this] { show_btnClick(); }); });
    connect(hide_btn, &QPushButton::clicked, this, [this] { guarded([this] { hide_btnClick(); }); });
    connect(eplore_btn, &QPushButton::clicked, this, [this] { guarded([this] { eplore_btnClick(); }); });
    connect(shw_view, &QPushButton::clicked, this, [this] { guarded([this] { shw_viewClick(); }); });
    connect(file_grid, &QTableView::doubleClicked, this, [this] { guarded([this] { file_gridDblClick(); }); });

    // Selections, as the user makes them (the window's own are blocked).
    connect(serial_grid, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        // Row -1 means that no cell is current any more, which is not a choice of the user. The +
        // 1 turns Qt's row into the window's count.
        if (!f_syncing && row >= 0)
            guarded([&] { serial_gridSelectCell(col, row + 1); });
    });
    connect(serial_grid2, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        if (!f_syncing && row >= 0)
            guarded([&] { serial_grid2SelectCell(col, row + 1); });
    });
    // The cast holds because make_file_view created both file grids; the members are declared as
    // plain table views.
    static_cast<TFileView*>(file_grid)->current_changed = [this](int row, int) {
        if (!f_syncing && row >= 0)
            guarded([&] { file_gridSelectCell(row + 1); });
    };
    static_cast<TFileView*>(file_grid2)->current_changed = [this](int row, int) {
        if (!f_syncing && row >= 0)
            guarded([&] { file_grid2SelectCell(row + 1); });
    };
    for (QTableView* grid : {static_cast<QTableView*>(serial_grid), file_grid,
                             static_cast<QTableView*>(serial_grid2), file_grid2}) {
        // Item views receive their mouse presses on the viewport, so a filter on the grid itself
        // would not see them. The header's viewport is watched as well, to report presses on the
        // titles as row 0.
        grid->viewport()->installEventFilter(this);
        grid->horizontalHeader()->viewport()->installEventFilter(this);
    }
}

// Defined here, where Markierungen is a complete type, as the smart pointer that holds the handles
// needs for deleting them.
Tdb_Form::~Tdb_Form() = default;

TDbGridLogic& Tdb_Form::logic()
{
    // The catalogue's own logic is created once, on the first call, and shared by all windows. A
    // linked logic takes precedence and is looked up at every call, so it can be exchanged while a
    // window is open.
    static const std::shared_ptr<TDbGridLogic> catalogue = catalogue_grid_logic();
    return db_form_links().logic ? *db_form_links().logic : *catalogue;
}

void Tdb_Form::guarded(const std::function<void()>& action) noexcept
{
    // Exceptions must not travel through Qt's event loop, so the handlers run in here. What an
    // action did before it threw stays done. Since the function is noexcept, anything thrown that
    // is not a std::exception ends the program.
    try {
        action();
    } catch (const std::exception& e) {
        // A failed catalogue statement leaves the window as it was.
        TLogFile::getInstance().addEvent(catDB, lError, QString::fromUtf8(e.what()));
    }
}

bool Tdb_Form::eventFilter(QObject* watched, QEvent* e)
{
    // A click on the panel brings the handles if there are none yet. The release is not swallowed;
    // false lets the panel have it too.
    if (e->type() == QEvent::MouseButtonRelease && watched == view_panel && !f_handles) {
        view_panelClick();
        return false;
    }
    if (e->type() != QEvent::MouseButtonPress)
        return QDialog::eventFilter(watched, e);
    const auto* me = static_cast<QMouseEvent*>(e);
    const bool right = me->button() == Qt::RightButton;
    for (QTableView* grid : {static_cast<QTableView*>(serial_grid), file_grid,
                             static_cast<QTableView*>(serial_grid2), file_grid2}) {
        // Three cases are told apart by row: 1 and up for a data row, 0 for the title bar, and -1
        // for a press on the empty area beside or below the cells.
        int col = -1, row = -1;
        if (watched == grid->viewport()) {
            const QModelIndex index = grid->indexAt(me->position().toPoint());
            col = index.isValid() ? index.column() : -1;
            row = index.isValid() ? index.row() + 1 : -1;
        } else if (watched == grid->horizontalHeader()->viewport()) {
            col = grid->horizontalHeader()->logicalIndexAt(me->position().toPoint());
            row = 0;
        } else {
            continue;
        }
        // The filter sees the press before the grid does. So the MouseDown handler runs first, and
        // a SelectCell handler follows only if the grid then moves its current cell.
        guarded([&] {
            if (grid == serial_grid)
                serial_gridMouseDown(row);
            else if (grid == serial_grid2)
                serial_grid2MouseDown(row);
            else if (grid == file_grid)
                file_gridMouseDown(right, col, row);
            else
                file_grid2MouseDown(right, col, row);
        });
        break;
    }
    return QDialog::eventFilter(watched, e);
}

void Tdb_Form::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Reloading then would throw away the user's selection.
    if (e->spontaneous())
        return;
    TIniHandler& ini = TIniHandler::getInstance();
    ini.load_Form(*this);
    rename_gui();
    logic().rename_grids(serial_grid, file_grid);
    logic().rename_grids(serial_grid2, file_grid2);
    // Lists from a catalogue that cannot serve are not "no data": the user is
    // told why, also of damage the lists never read. The look through the
    // whole file runs beside the lists, which cost more in a large archive;
    // it starts once the catalogue is open, so that a new one is whole.
    guarded([] { T_SQLite::get_instance(); });
    const QString path = T_SQLite::database_path();
    // A row the lists correct meanwhile waits for the look instead of failing as busy.
    std::atomic<bool> looking{true};
    // Stays null if the catalogue cannot be opened; the lists are then tried without the waiting
    // arrangement.
    TSQLiteDatabase* own = nullptr;
    guarded([&own] { own = &T_SQLite::get_instance().db(); });
    if (own)
        own->wait_while(&looking);
    // The path is copied, but looking is shared with this function by reference, so the function
    // must not return before the task is done. The wait below sees to that.
    std::future<std::optional<QString>> damage =
        std::async(std::launch::async, [path, &looking]() -> std::optional<QString> {
            std::optional<QString> found;
            try {
                found = catalogue_repair::damage(path);
            } catch (const std::exception&) {
            }
            // Reached after a failed look too; otherwise a statement waiting on the flag would go
            // on waiting.
            looking = false;
            return found;
        });
    // guarded catches a failure of the lists, so the steps below, which take the flag's address
    // back from the database, are still reached.
    guarded([this] { reload_pages(); });
    damage.wait();
    // looking is a local variable, so the database must let go of its address before this function
    // ends.
    if (own)
        own->wait_while(nullptr);
    // The lists are read once more after the user has answered, so that they show the catalogue as
    // it stands then.
    if (tell_damage(this, path, damage.get()))
        guarded([this] { reload_pages(); });
    f_sel_file = 1;
    setWindowTitle(tr_("Data", "Data") + QLatin1Char(' ') + ini.dbSQLitePath() + QStringLiteral(" -> ") + ini.dbName());
}

void Tdb_Form::closeEvent(QCloseEvent* e)
{
    TIniHandler::getInstance().save_Form(*this);
    QDialog::closeEvent(e);
}

void Tdb_Form::rename_gui()
{
    // key and english go to tr_; target is the object name of the label that takes the text. A
    // target that is not found is skipped.
    struct Text {
        const char* key;
        const char* english;
        QString target;
    };
    const Text texts[] = {{"sn", "Serialnumbers", "lbl_sn_ed"},
                          {"typ", "Type", "lbl_typ_ed"},
                          {"Identity", "Identity", "lbl_devid_ed"},
                          {"Start Time", "Start Time", "lbl_start_date_ed"},
                          {"filename", "File-Name", "lbl_file_name_ed"},
                          {"path", "Path", "lbl_file_path_ed"},
                          {"filesize", "File Size (kB)", "lbl_file_size_ed"},
                          {"filedate", "File Age", "lbl_timestamp_ed"},
                          {"conv", "File Conversion", "lbl_conv_ed"}};
    for (const Text& t : texts)
        if (auto* lbl = findChild<QLabel*>(t.target))
            lbl->setText(tr_(t.key, t.english));
    shw_view->setText(tr_("shw_view", "Show Chart in Viewer"));
    findChild<QMenu*>(QStringLiteral("File1"))->setTitle(tr_("file", "File"));
    findChild<QAction*>(QStringLiteral("Close1"))->setText(tr_("Close Window", "Close Window"));
    findChild<QMenu*>(QStringLiteral("Data1"))->setTitle(tr_("Data", "Data"));
    findChild<QAction*>(QStringLiteral("Scan1"))->setText(tr_("scan_hd_btn", "Scan Harddisc"));
    // The indexes follow the order of the addTab calls in the constructor: 0 is the View page, 1
    // the Edit page.
    pages->setTabText(0, tr_("viewdata", "View Data"));
    pages->setTabText(1, tr_("editdata", "Edit Data"));
}

void Tdb_Form::reload_pages()
{
    // Filling a grid moves its current cell. With all four grids blocked, none of the selection
    // handlers runs on a half-filled page.
    const QSignalBlocker b1(serial_grid), b2(file_grid), b3(serial_grid2), b4(file_grid2);
    logic().update_serial_grid(serial_grid);
    // The serial grid must be filled first, as its first row supplies the number whose files are
    // listed. An empty catalogue passes an empty number.
    logic().set_selected_sn(cell(serial_grid, 1, 1), serial_grid, file_grid);
    logic().update_serial_grid(serial_grid2);
    logic().set_selected_sn(cell(serial_grid2, 1, 1), serial_grid2, file_grid2);
}

void Tdb_Form::restart_pages()
{
    reload_pages();
    {
        // The blockers end with this scope. The details come after it because they read row 1 of
        // the file list that the second call has just filled.
        const QSignalBlocker b1(serial_grid), b2(file_grid), b3(serial_grid2), b4(file_grid2);
        logic().serial_gridSelectCell(1, 1, file_grid2, serial_grid2);
        logic().serial_gridSelectCell(1, 1, file_grid, serial_grid);
    }
    fill_details(1);
    f_sel_file = 1;
    select_file_row(1);
}

void Tdb_Form::Close1Click()
{
    TIniHandler::getInstance().save_Form(*this);
    close();
}

void Tdb_Form::Scan1Click()
{
    const QString preset = TIniHandler::getInstance().ExportDir();
    const auto& chooser = db_form_links().choose_dir;
    std::optional<QString> dir;
    // A linked chooser replaces the system's dialog and its answer is taken as it is. From the
    // dialog an empty path means that the user cancelled, and dir stays without a value.
    if (chooser) {
        dir = chooser(this, preset);
    } else {
        const QString chosen = platform::getExistingDirectory(this, tr_("scan_hd_btn", "Scan Harddisc"), preset);
        if (!chosen.isEmpty())
            dir = chosen;
    }
    if (dir) {
        serial_grid->hide();
        file_grid->hide();
        logic().set_owner(this);
        const T_Scan_Result result = scan_folder(logic(), *dir, scan_gauge, scan_lbl, serial_grid);
        serial_grid->show();
        file_grid->show();
        // The pages are rebuilt before the result messages appear. A second rebuild follows only
        // if the user let entries be forgotten, which changes the lists again.
        restart_pages();
        if (show_scan_result(this, scan_lbl, result))
            restart_pages();
        return;
    }
    // A cancelled choice also puts both pages back on their first rows.
    restart_pages();
}

T_Scan_Result scan_folder(TDbGridLogic& logic, const QString& directory, QProgressBar* progress, QLabel* label,
                          QTableWidget* serial_grid)
{
    const auto tell_site_window = [] {
        if (db_form_links().restart_site_info_gui)
            db_form_links().restart_site_info_gui();
    };
    T_Scan_Result result;
    // The site window is told after a failed scan as well as after a good one. The exception then
    // goes on unchanged to the caller.
    try {
        result = logic.scan(directory, progress, label, serial_grid);
    } catch (...) {
        tell_site_window();
        throw;
    }
    tell_site_window();
    return result;
}

bool show_scan_result(QWidget* parent, QLabel* label, const T_Scan_Result& result)
{
    // The folder being searched gives way to what the scan did.
    const QString summary = tr_("scan_result", "Data : %1 files found, %2 registered, %3 skipped, %4 backup copies left out")
                                .arg(result.files + result.backups)
                                .arg(result.registered)
                                .arg(result.skipped)
                                .arg(result.backups);
    // The label may be null. The reasons for skipped files go into its tooltip, one to a line.
    if (label) {
        label->setText(summary);
        label->setToolTip(result.reasons.join(QLatin1Char('\n')));
    }
    const QString title = parent ? parent->windowTitle() : QString();
    // The system says the drive is away; only the user knows whether its files
    // were deleted on purpose. Kept, their entries refuse every new recording there.
    bool forgotten = false;
    // The question is asked only for an unreachable folder, and any answer but Yes keeps the
    // entries.
    if (result.unreachable &&
        platform::messageBox(parent, title,
                             summary + QStringLiteral("\n\n") +
                                 tr_("scan_drive_away", "Recordings stored in this folder lie on a drive that is not "
                                                        "mounted: their entries were kept.") +
                                 QStringLiteral("\n\n") +
                                 tr_("scan_forget_gone", "Were their files deleted on purpose? Yes forgets their "
                                                         "entries."),
                             platform::PromptIcon::Warning, {platform::mrYes, platform::mrNo}) == platform::mrYes) {
        // If dropping the entries throws, the folder is not forgotten either, as the next step is
        // not reached. The count also decides the return value: with 0 entries gone the caller
        // need not rebuild its lists.
        const int gone = T_SQLite::get_instance().drop_missing_below(result.folder, {}, true);
        // Its disk is no more: the folder may take recordings as it is.
        stored_folders::forget(result.folder);
        forgotten = gone > 0;
        if (label)
            label->setText(summary + QStringLiteral(", ") +
                           tr_("scan_forgotten", "%1 entries of deleted files forgotten").arg(gone));
    }
    // The text grows by one part for each kind of trouble and is shown once. With 2 skipped files
    // and no unread folder, the box holds the summary and the two reasons.
    QString unread = summary;
    if (result.skipped > 0)
        unread += QStringLiteral("\n\n") +
                  tr_("scan_skipped", "These files could not be read and were not registered:") + QLatin1Char('\n') +
                  result.reasons.join(QLatin1Char('\n'));
    if (!result.unread.isEmpty())
        unread += QStringLiteral("\n\n") +
                  tr_("scan_unread_folders", "These folders could not be read; the entries of their files were kept:") +
                  QLatin1Char('\n') + result.unread.join(QLatin1Char('\n'));
    if (result.skipped > 0 || !result.unread.isEmpty())
        platform::messageBox(parent, title, unread, platform::PromptIcon::Warning, {platform::mrOk});
    // The look for damage is made only if the scan reported a catalogue error. If it finds damage
    // the user has been told already, and the general message is left out.
    if (!result.catalogue_error.isEmpty() && !tell_damaged_catalogue(parent))
        platform::messageBox(parent, title,
                             summary + QStringLiteral("\n\n") +
                                 tr_("catalogue_unusable", "The catalogue could not be used:") + QLatin1Char('\n') +
                                 T_SQLite::database_path() + QStringLiteral(": ") + result.catalogue_error,
                             platform::PromptIcon::Warning, {platform::mrOk});
    return forgotten;
}

bool tell_damaged_catalogue(QWidget* parent)
{
    const QString path = T_SQLite::database_path();
    // The look runs on the calling thread here, so the caller waits for it. An exception from it
    // reaches the caller, unlike in showEvent.
    return tell_damage(parent, path, catalogue_repair::damage(path));
}

void Tdb_Form::show_btnClick()
{
    // This leaves the panel's place and size as they are; hide_btnClick is what puts them back.
    view_panel->setVisible(!view_panel->isVisible());
}

void Tdb_Form::hide_btnClick()
{
    // With the handles gone, the first click on the panel after it is shown again brings new ones.
    remove_handles();
    const int top = view_panel->parentWidget()->height() - view_panel->height() - kViewPanelBottomGap;
    view_panel->hide();
    view_panel->setGeometry(kViewPanelLeft, top, kViewPanelWidth, kViewPanelHeight);
}

void Tdb_Form::view_panelClick()
{
    if (f_handles) {
        remove_handles();
        return;
    }
    // The handles stay until remove_handles, which the panel's "<" button and the file grids'
    // handlers call.
    f_handles = std::make_unique<Markierungen>(view_panel);
}

void Tdb_Form::remove_handles()
{
    // Does nothing if there are no handles, so callers need not ask first.
    f_handles.reset();
}

void Tdb_Form::fill_details(int row)
{
    // The fields are read from the View page's grids, whichever page the row number came from. A
    // row past the end empties the file fields and sets the gauge to 0.
    sn_ed->setText(cell(serial_grid, 1, logic()._selected_SN()));
    typ_ed->setText(cell(file_grid, colTyp, row));
    devid_ed->setText(cell(file_grid, colIdentity, row));
    const QString size = cell(file_grid, colRecSize, row);
    // "73 %" is cut before the percent sign and trimmed to 73. Without a sign indexOf gives -1,
    // and left(-1) returns the whole text. Decimals are cut off, and a text that is no number
    // shows as 0.
    const auto percent = TryStrToFloat(size.left(size.indexOf(QLatin1Char('%'))).trimmed());
    rec_size_gauge->setValue(percent ? static_cast<int>(std::trunc(*percent)) : 0);
    const QString start_text = cell(file_grid, colStart, row);
    const std::optional<TDateTime> start =
        start_text.isEmpty() ? std::nullopt : StrToDateTime(start_text);
    const TFormatSettings& fs = FormatSettings();
    // A row without a file has no start: its date stays empty, not the first day of the calendar.
    start_date_ed->setText(start ? FormatDateTime(fs.ShortDateFormat, *start) : QString());
    start_time_ed->setText(start ? FormatDateTime(fs.LongTimeFormat, *start) : QString());
    file_name_ed->setText(cell(file_grid, colName, row));
    file_path_ed->setText(cell(file_grid, colPath, row));
    file_size_ed->setText(cell(file_grid, colSize, row));
    timestamp_ed->setText(cell(file_grid, colStamp, row));
    conv_ed->setText(cell(file_grid, colConv, row));
}

void Tdb_Form::eplore_btnClick()
{
    // The path field holds the folder without the file name, so the folder is opened. It is the
    // one the panel shows, which need not be the current selection.
    platform::opener().openFile(file_path_ed->text());
}

bool Tdb_Form::open_in_viewer(int row)
{
    // A row whose entry is gone since the list was made names no file.
    if (row <= 0 || row >= row_count(file_grid) || cell(file_grid, colName, row).isEmpty())
        return false;
    // This is the path the row displays. It is used if file_to_open gives no value, and the
    // message names it in any case, since the path to open may be empty.
    const QString shown = cell(file_grid, colPath, row) + QLatin1Char('/') + cell(file_grid, colName, row);
    // A file that holds another recording now is not opened as this row.
    const QString path = logic().file_to_open(file_grid, row).value_or(shown);
    const TDbFormLinks& links = db_form_links();
    // An empty path is the logic's refusal to open the row. isFile also turns away a folder of the
    // same name.
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        // A file the viewer already holds is not loaded again. Without a viewer_holds_file link
        // nothing is known about that, and the file is loaded.
        if (links.load_file_from_main && !(links.viewer_holds_file && links.viewer_holds_file(path)))
            links.load_file_from_main(path);
        if (links.start_viewer)
            links.start_viewer();
        return true;
    }
    platform::messageBox(this, windowTitle(), not_opened_text(shown), platform::PromptIcon::Warning, {platform::mrOk});
    return false;
}

QString not_opened_text(const QString& shown)
{
    QString why;
    // Unknown is the one result that gets its own text, with the reason the platform gave. The
    // others are reported as a file that was not found.
    if (platform::readable(shown, &why) == platform::Presence::Unknown)
        return tr_("file_not_read", "The file cannot be read") + QStringLiteral("\n\r") + shown + QStringLiteral(": ") +
               why;
    return tr_("file_not_load", "File not found") + QStringLiteral("\n\r") + shown;
}

void Tdb_Form::leave_for_viewer()
{
    // Shown modally, the window would keep the viewer behind it and out of reach.
    if (isModal())
        Close1Click();
}

void Tdb_Form::shw_viewClick()
{
    // The viewer is started even if no file could be opened. After a successful open this is the
    // second call, so start_viewer must cope with a viewer that is already running.
    const bool opened = open_in_viewer(selection_top(file_grid));
    if (db_form_links().start_viewer)
        db_form_links().start_viewer();
    if (opened)
        leave_for_viewer();
}

void Tdb_Form::file_gridDblClick()
{
    // The row opened is the top one of the selection. The panel is filled first, so it shows that
    // row even if the file cannot be opened.
    const int top = selection_top(file_grid);
    fill_details(top);
    if (open_in_viewer(top))
        leave_for_viewer();
}

void Tdb_Form::serial_gridMouseDown(int row)
{
    // The row goes on unfiltered: 0 is a press on the titles and -1 one outside the cells, and the
    // logic has to tell them apart.
    logic().serial_gridMouseDown(row, file_grid, serial_grid);
    fill_details(1);
}

void Tdb_Form::select_serial_row(int row)
{
    // Puts the Edit page on the same serial row without firing its handlers.
    const QSignalBlocker block(serial_grid2);
    if (row >= 1 && row <= serial_grid2->rowCount())
        serial_grid2->setCurrentCell(row - 1, 1);
}

void Tdb_Form::serial_gridSelectCell(int col, int row)
{
    // While the flag is set, cell changes made in here do not start the other selection handlers.
    // The rollback clears it even if the logic throws, which guarded catches further out; a flag
    // left set would make the window deaf to selections.
    const QScopedValueRollback<bool> syncing(f_syncing, true);
    logic().serial_gridSelectCell(col, row, file_grid, serial_grid);
    fill_details(1);
    // The Edit page is moved to the same serial before its file list is filled, so both pages show
    // the same logger.
    select_serial_row(row);
    logic().serial_gridSelectCell(col, row, file_grid2, serial_grid2);
    fill_details(1);
    // The Edit page's file list is a new one, so a row remembered from the old list would point at
    // another file.
    f_sel_file = 1;
    select_file_row(1);
}

void Tdb_Form::file_gridMouseDown(bool right_button, int col, int row)
{
    // The logic gets every press, also right clicks and those on the titles. The panel follows
    // only for a real data row: with 3 files, rows 1 to 3.
    logic().file_gridMouseDown(right_button, col, row, file_grid, serial_grid);
    if (row > 0 && row < row_count(file_grid))
        fill_details(row);
    remove_handles();
}

void Tdb_Form::file_gridSelectCell(int row)
{
    if (row > 0)
        fill_details(row);
    remove_handles();
}

void Tdb_Form::serial_grid2MouseDown(int row)
{
    logic().serial_gridMouseDown(row, file_grid2, serial_grid2);
    fill_details(1);
    f_sel_file = 1;
    select_file_row(1);
}

void Tdb_Form::serial_grid2SelectCell(int col, int row)
{
    // The counterpart of serial_gridSelectCell, starting from the Edit page: its own file list is
    // filled first, then the View page is brought to the same row.
    const QScopedValueRollback<bool> syncing(f_syncing, true);
    logic().serial_gridSelectCell(col, row, file_grid2, serial_grid2);
    fill_details(1);
    f_sel_file = 1;
    select_file_row(1);
    {
        const QSignalBlocker block(serial_grid);
        if (row >= 1 && row <= serial_grid->rowCount())
            serial_grid->setCurrentCell(row - 1, 1);
    }
    logic().serial_gridSelectCell(col, row, file_grid, serial_grid);
    fill_details(1);
}

void Tdb_Form::file_grid2MouseDown(bool right_button, int col, int row)
{
    logic().file_gridMouseDown(right_button, col, row, file_grid2, serial_grid2);
    // f_sel_file is the row the Edit page's file buttons start from and file_delClick removes. A
    // press outside the data rows leaves it unchanged.
    if (row > 0 && row < row_count(file_grid2)) {
        fill_details(row);
        f_sel_file = row;
    }
    remove_handles();
}

void Tdb_Form::file_grid2SelectCell(int row)
{
    // Moving with the arrow keys ends up here too, so the remembered row follows the keyboard as
    // well as the mouse.
    if (row > 0) {
        fill_details(row);
        f_sel_file = row;
    }
    remove_handles();
}

void Tdb_Form::select_file_row(int row)
{
    // A row outside the list is ignored, so callers may pass 0 or the row of an empty list. Two
    // columns are needed because the selection starts at column 1.
    if (row < 1 || row > rows_of(file_grid2) || columns_of(file_grid2) < 2)
        return;
    // The view's callback is silenced, so f_sel_file does not change here; callers set it
    // themselves.
    const QSignalBlocker block(file_grid2);
    const QAbstractItemModel* model = file_grid2->model();
    const QModelIndex first = model->index(row - 1, 1);
    file_grid2->clearSelection();
    // NoUpdate moves the current cell without touching the selection. The next step then selects
    // the row from column 1 to the last one: with 12 columns, 1 to 11.
    file_grid2->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    file_grid2->selectionModel()->select(QItemSelection(first, model->index(row - 1, columns_of(file_grid2) - 1)),
                                         QItemSelectionModel::Select);
    file_grid2->scrollTo(first, QAbstractItemView::PositionAtTop);
    // scrollTo may also have shifted the view sideways, so the left edge is put back after it.
    file_grid2->horizontalScrollBar()->setValue(0);
}

void Tdb_Form::move_edit_serial(int row)
{
    // Row 0 is how the buttons say that there is nowhere to go. The serial and its list then stay,
    // and just the file selection returns to the first row.
    if (row >= 1 && row <= serial_grid2->rowCount()) {
        const QSignalBlocker b1(serial_grid2), b2(file_grid2);
        // The Edit page's file list is filled directly, because the blocked grids do not report
        // the new current cell. The View page stays where it is.
        logic().serial_gridSelectCell(1, row, file_grid2, serial_grid2);
        serial_grid2->setCurrentCell(row - 1, 1);
    }
    f_sel_file = 1;
    select_file_row(1);
}

int Tdb_Form::edit_serial_row() const
{
    // Without a current cell the first row counts as current, so the buttons have a starting
    // point.
    return serial_grid2->currentRow() >= 0 ? serial_grid2->currentRow() + 1 : 1;
}

void Tdb_Form::serial_firstClick()
{
    move_edit_serial(1);
}

void Tdb_Form::serial_previousClick()
{
    const int row = edit_serial_row();
    move_edit_serial(row > 1 ? row - 1 : 0);
}

void Tdb_Form::serial_nextClick()
{
    const int row = edit_serial_row();
    // With 3 serials row_count is 4: from row 2 the step goes to 3, and from row 3 the test 4 < 4
    // fails and 0 is passed to stay there.
    move_edit_serial(row + 1 < row_count(serial_grid2) ? row + 1 : 0);
}

void Tdb_Form::serial_lastClick()
{
    // For an empty list this passes 0, which move_edit_serial takes as no move.
    move_edit_serial(serial_grid2->rowCount());
}

bool Tdb_Form::confirm(const QString& text)
{
    // Any answer other than Yes counts as No.
    return platform::messageBox(this, windowTitle(), text, platform::PromptIcon::Question,
                                {platform::mrYes, platform::mrNo}) == platform::mrYes;
}

void Tdb_Form::serial_delClick()
{
    const QString sn = cell(serial_grid, 1, edit_serial_row());
    // The details are fetched before the question, so the user reads them while the entries still
    // exist.
    const QStringList details = logic().serial_removal_details(sn);
    if (!confirm(tr_("remove_sn", "Do you want to remove the selected Item(s) from the Database ?") +
                 QStringLiteral("\r\n\r\n") + tr_("Serial Number", "Serial Number") + QStringLiteral(" : ->  ") + sn +
                 (details.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + details.join(QStringLiteral("\r\n")))))
        return;
    logic().delete_serialnumber_entry(sn);
    // The site window must not go on editing a site that is gone.
    if (db_form_links().restart_site_info_gui)
        db_form_links().restart_site_info_gui();
    restart_pages();
}

void Tdb_Form::file_firstClick()
{
    f_sel_file = 1;
    select_file_row(f_sel_file);
}

void Tdb_Form::file_previousClick()
{
    // Stops at the first data row and does not wrap around to the end.
    if (f_sel_file > 1)
        --f_sel_file;
    select_file_row(f_sel_file);
}

void Tdb_Form::file_nextClick()
{
    // row_count less 1 is the number of files: with 3 files the row stops at 3, and in an empty
    // list it does not move.
    if (f_sel_file < row_count(file_grid2) - 1)
        ++f_sel_file;
    select_file_row(f_sel_file);
}

void Tdb_Form::file_lastClick()
{
    // In an empty list this becomes 0. select_file_row ignores that row, and file_delClick finds
    // no name in it and does nothing.
    f_sel_file = row_count(file_grid2) - 1;
    select_file_row(f_sel_file);
}

void Tdb_Form::file_delClick()
{
    // An empty name means that no file stands in the remembered row, so there is nothing to ask
    // about or delete.
    const QString name = cell(file_grid2, colName, f_sel_file);
    if (name.isEmpty())
        return;
    if (!confirm(tr_("remove_sn", "Do you want to remove the selected Item(s) from the Database ?") +
                 QStringLiteral("\r\n\r\n") + cell(file_grid2, colPath, f_sel_file) + QLatin1Char('/') + name))
        return;
    // The entry is named by its row in the list, so the list must not be refilled between the
    // question and this call.
    logic().delete_file_entry(file_grid2, f_sel_file);
    const int row = edit_serial_row();
    {
        // Both file lists are refilled for the serial the Edit page is on, so the deleted row
        // disappears from each. The blockers keep the refilling from starting the selection
        // handlers.
        const QSignalBlocker b1(serial_grid), b2(file_grid), b3(serial_grid2), b4(file_grid2);
        logic().serial_gridSelectCell(1, row, file_grid2, serial_grid2);
        logic().serial_gridSelectCell(1, row, file_grid, serial_grid);
    }
    // The rows below the deleted one have moved up, so the selection starts again at the first
    // file.
    f_sel_file = 1;
    select_file_row(1);
}
