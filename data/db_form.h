#pragma once
// "Data": the catalogue window. Lists the serial numbers and the stored
// files of the selected one on two pages (View and Edit, sharing the
// selection), shows a file's details, opens it in the viewer, scans a
// folder tree into the catalogue and removes serial numbers or files from it.

#include "db_form_links.h"

#include <QDialog>

#include <functional>
#include <memory>

class Markierungen;
class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class QToolButton;

// Scans a folder tree into the catalogue through `logic`; the site window then
// shows the serial numbers the catalogue holds now, also after a scan that failed.
T_Scan_Result scan_folder(TDbGridLogic& logic, const QString& directory, QProgressBar* progress, QLabel* label,
                          QTableWidget* serial_grid);
// What a scan did, told in `label` and, for files skipped or a catalogue
// that could not take the rows, in a message naming each file and the cause.
// True when the user had the rows of an empty folder's gone files forgotten.
bool show_scan_result(QWidget* parent, QLabel* label, const T_Scan_Result& result);
// A catalogue that cannot serve is told, with why; false when it serves.
bool tell_damaged_catalogue(QWidget* parent);
// Why the file of a catalogue row, `shown`, was not opened: not found, or a
// folder on the way (or the file) that cannot be read.
QString not_opened_text(const QString& shown);

class Tdb_Form : public QDialog {
    Q_OBJECT
public:
    explicit Tdb_Form(QWidget* parent = nullptr);
    ~Tdb_Form() override;

    int sel_file() const { return f_sel_file; }

    // Handlers, named after their controls; tests call them as the user would.
    void Close1Click();
    void Scan1Click();
    void show_btnClick();
    void hide_btnClick();
    void view_panelClick();
    void eplore_btnClick();
    void shw_viewClick();
    void file_gridDblClick();
    void serial_gridMouseDown(int row);
    void serial_gridSelectCell(int col, int row);
    void file_gridMouseDown(bool right_button, int col, int row);
    void file_gridSelectCell(int row);
    void serial_grid2MouseDown(int row);
    void serial_grid2SelectCell(int col, int row);
    void file_grid2MouseDown(bool right_button, int col, int row);
    void file_grid2SelectCell(int row);
    void serial_firstClick();
    void serial_previousClick();
    void serial_nextClick();
    void serial_lastClick();
    void serial_delClick();
    void file_firstClick();
    void file_previousClick();
    void file_nextClick();
    void file_lastClick();
    void file_delClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void rename_gui();
    void reload_pages();
    // After a scan or a removal: both pages on their first serial number.
    void restart_pages();
    void fill_details(int row);
    // True when the file was handed to the viewer.
    bool open_in_viewer(int row);
    void leave_for_viewer();
    void select_file_row(int row);
    void select_serial_row(int row);
    // The Edit page's serial buttons: that page alone moves.
    void move_edit_serial(int row);
    int edit_serial_row() const;
    void remove_handles();
    bool confirm(const QString& text);
    TDbGridLogic& logic();
    // Runs a user action; a catalogue failure is logged, never thrown out.
    static void guarded(const std::function<void()>& action) noexcept;

    QMenuBar* menu = nullptr;
    QTabWidget* pages = nullptr;
    QLabel* scan_lbl = nullptr;
    QProgressBar* scan_gauge = nullptr;
    QPushButton* show_btn = nullptr;
    QTableWidget* serial_grid = nullptr;
    QTableView* file_grid = nullptr;
    QFrame* view_panel = nullptr;
    QProgressBar* rec_size_gauge = nullptr;
    QLineEdit* sn_ed = nullptr;
    QLineEdit* typ_ed = nullptr;
    QLineEdit* devid_ed = nullptr;
    QLineEdit* start_date_ed = nullptr;
    QLineEdit* start_time_ed = nullptr;
    QLineEdit* file_name_ed = nullptr;
    QLineEdit* file_path_ed = nullptr;
    QLineEdit* file_size_ed = nullptr;
    QLineEdit* timestamp_ed = nullptr;
    QLineEdit* conv_ed = nullptr;
    QPushButton* shw_view = nullptr;
    QTableWidget* serial_grid2 = nullptr;
    QTableView* file_grid2 = nullptr;

    std::unique_ptr<Markierungen> f_handles;
    int f_sel_file = -1;
    bool f_syncing = false; // a selection made by the window itself
};
