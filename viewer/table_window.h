#pragma once
// One recording as tables (readings, water levels, information, manual
// readings), docked as a page of the viewer or floating; and the registry of
// these windows keyed by the loaded file they show.

#include "table_cells.h"
#include "table_export.h"

#include "core/info_liste.h"

#include <QAbstractTableModel>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>
#include <map>
#include <memory>

class QLabel;
class QMenuBar;
class QPrinter;
class QScreen;
class QToolButton;
class QTimer;
class QProgressBar;
class QTabWidget;
class TTabRuler;
class QTableView;
class QTableWidget;
class QTextEdit;
class Tnew_viewer_form;

namespace viewer {

// Cells computed when the view asks for them.
class TCellModel : public QAbstractTableModel {
public:
    using Cell = std::function<QString(int row, int col)>;
    TCellModel(int rows, int cols, Cell cell, QObject* parent) : QAbstractTableModel(parent), f_rows(rows), f_cols(cols), f_cell(std::move(cell)) {}
    int rowCount(const QModelIndex& = {}) const override { return f_rows; }
    int columnCount(const QModelIndex& = {}) const override { return f_cols; }
    QVariant data(const QModelIndex& index, int role) const override;
    QString text(int row, int col) const { return f_cell(row, col); }
    void reset(int rows, int cols);

private:
    int f_rows, f_cols;
    Cell f_cell;
};

} // namespace viewer

class Tany_table_from : public QMainWindow {
    Q_OBJECT
public:
    Tany_table_from(T_MesuredData& rec, int record_index, QWidget* parent = nullptr);
    ~Tany_table_from() override;

    T_MesuredData& table_MeasuredData;
    QString caption() const { return windowTitle(); }
    // The table caption: the record number, a blank and the file's name.
    static QString caption_for(const T_MesuredData& rec);
    // The window's title and, when docked, its page's tab.
    void set_caption(const QString& text);

    void refresh_units();
    void build_information();
    void fill_wl_data();
    // Widens the header columns (and so the data columns) to the longest text of
    // each column of the data and water-level grids. A long table is walked in
    // slices between events, so it opens and scrolls at once.
    void fit_column_widths();
    bool fitting_columns() const;
    // A docked page becomes a window of its own at its last floating place and size.
    void exec_manual_float();
    // Shown as a window at its last floating place and size; centred on `screen`
    // when it never floated or that place does not lie on it.
    void show_floating(const QScreen* screen);
    // Shows the window as a page of the viewer's table pages, under its caption.
    void dock_into(QTabWidget* pages);
    // A floating window is freed when it is closed.
    void become_window();
    // File > Close: a docked page leaves the viewer, a floating window is freed.
    void close_table();
    QPoint undocked_position() const { return {undockedleft, undockedtop}; }
    // Export for Excel into the export folder's "Excel" folder; the path written, or empty.
    QString export_table();
    // What "Copy Data into ClipBoard" copies; none on a page that has nothing to copy.
    std::optional<QString> clipboard_text() const;
    void select_data(int row, int channel);
    // Print menu. A print to a PDF file opens the file when it was written;
    // a print that fails is reported.
    void printer_setup();
    void print_info();
    void print_table();
    // Made on first use: looking up the system's printers takes a while.
    QPrinter& printer();
    // Sets the information text's tab stops (pixels from its left edge).
    void apply_tab_stops(const std::array<int, 4>& stops);
    TTabRuler* tab_ruler() const { return ruler; }
    QTextEdit* information() const { return info_edit; }
    // The rows the export and the clipboard take from the tab in front;
    // `row_done` is told the index of each data row collected.
    void collect_rows(viewer::GridRows& header, viewer::GridRows& data, bool& grids,
                      const std::function<void(int row, int rows)>& row_done = {}) const;

    QTabWidget* pages() const { return page_control; }
    QTableView* data_view() const { return data_grid; }

signals:
    // Closed by the user (File > Close or the title bar); the window is freed soon after.
    void closed();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* build_top_panel();
    void fill_grids();
    // Column 0 and the channel columns get their first widths from the header texts.
    void size_columns();
    void fit_slice();
    // Clears the table flag and stores the floating size.
    void store_table_settings();
    void build_user_meas();
    void guarded(const std::function<void()>& action) noexcept;
    // The information list into the text, with the tab stops, shown from its top.
    void fill_information(const std::array<int, 4>& stops);
    // After a print: reports a failure; a PDF file that was written is opened.
    void finish_print(bool ok, const QString& pdf_before);

    viewer::TableLayout f_layout;
    QTabWidget* page_control;
    QWidget* data_tab;
    QWidget* WL_TAB;
    QWidget* info_tab;
    QWidget* user_data_sheet;
    QTableWidget* header_grid;
    QTableView* data_grid;
    QTableWidget* wl_header_grid;
    QTableView* wl_grid;
    QTextEdit* info_edit;
    QTableWidget* user_grid;
    QTextEdit* remarks;
    viewer::TCellModel* f_data_model;
    viewer::TCellModel* f_wl_model;
    T_InfoListe f_info;
    bool wl_already_shown = false;
    TTabRuler* ruler;
    QWidget* progress_panel;
    QProgressBar* gauge;
    std::unique_ptr<QPrinter> f_printer;
    bool f_busy = false;
    QToolButton* float_btn;
    QMenuBar* f_menu;
    QPointer<QTabWidget> f_dock;
    // Where and how large the window was when it last floated.
    int undockedleft = 0, undockedtop = 0;
    QSize f_undocked_size;
    // A place was stored or the window floated: it floats there again.
    bool f_has_floating_place = false;
    // The column-fitting walk: next rows and longest texts so far, per grid.
    QTimer* f_fit_timer;
    int f_fit_row = 0, f_fit_wl_row = 0;
    std::vector<int> f_fit_len, f_fit_wl_len;
};

// The table windows of the viewer, one per loaded file, found by the file itself:
// two files of one name and record may be loaded from two folders.
class T_TableGenerator {
public:
    explicit T_TableGenerator(Tnew_viewer_form& viewer) : f_viewer(viewer) {}
    // Opens the recording's window or brings the open one forward.
    void add_table(int record_index, bool floating);
    void add_all_tables(bool floating);
    // Every open table floats, or every floating table is docked into the viewer.
    void set_floating(bool floating);
    void remove_table(int record_index);
    void close_all_tables();
    void recalc_tables_unit_change();
    void switch_data_tables(int kind);
    void select_data(int record_index, int point_index, int channel);
    Tany_table_from* find(const T_MesuredData& rec) const;
    Tany_table_from* find(int record_index) const;
    int count() const;

private:
    // The caption, naming the file with its folder where another open table's would read the same.
    QString caption_of(const T_MesuredData& rec) const;
    // Every open table under its caption, after a table came or went.
    void retitle();
    // A table the user closed is no longer open.
    void forget(const Tany_table_from* closed);

    Tnew_viewer_form& f_viewer;
    // Floating windows closed by the user are gone; their entries are skipped and dropped.
    std::map<const T_MesuredData*, QPointer<Tany_table_from>> f_tables;
};
