#pragma once
// What the data window needs beyond this folder: the catalogue logic that
// fills and drives its grids, and the calls up into the main window, the
// viewer and the folder dialog. The programs connect them at start; tests
// plug in their own.

#include "overview_element.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QObject;
class QProgressBar;
class QTableView;
class QTableWidget;
class QWidget;

// The catalogue logic's grid operations. Rows are counted as the user sees
// them: row 1 is the first data row (table row 0), row 0 the title bar.
class TDbGridLogic {
public:
    virtual ~TDbGridLogic() = default;
    virtual void update_serial_grid(QTableWidget* serial_grid) = 0;
    virtual void rename_grids(QTableWidget* serial_grid, QTableView* file_grid) = 0;
    virtual void set_selected_sn(const QString& sn, QTableWidget* serial_grid, QTableView* file_grid) = 0;
    // Row of the selected serial number in the serial grid.
    virtual int _selected_SN() const = 0;
    virtual void serial_gridMouseDown(int row, QTableView* file_grid, QTableWidget* serial_grid) = 0;
    virtual void serial_gridSelectCell(int col, int row, QTableView* file_grid, QTableWidget* serial_grid) = 0;
    // Row 0 is a click on a title.
    virtual void file_gridMouseDown(bool right_button, int col, int row, QTableView* file_grid,
                                    QTableWidget* serial_grid) = 0;
    virtual T_Scan_Result scan(const QString& directory, QProgressBar* progress, QLabel* label,
                               QTableWidget* serial_grid) = 0;
    // Removes the catalogue row shown in that file-grid row; the file stays
    // on disk.
    virtual void delete_file_entry(const QTableView* file_grid, int row) = 0;
    virtual void delete_serialnumber_entry(const QString& sn) = 0;
    // What goes with sn when it is removed, as lines for the question; empty
    // when nothing is known.
    virtual QStringList serial_removal_details(const QString& sn) { (void)sn; return {}; }
    virtual void set_owner(QObject* owner) = 0;
    // For a file-grid row whose file now holds other recordings: where the
    // row's recording is now (empty when nowhere). None: the row's file stands.
    virtual std::optional<QString> file_to_open(QTableView* file_grid, int row)
    {
        (void)file_grid, (void)row;
        return std::nullopt;
    }
};

// The catalogue logic's own grids, the window's logic unless one is linked.
std::shared_ptr<TDbGridLogic> catalogue_grid_logic();

struct TDbFormLinks {
    std::shared_ptr<TDbGridLogic> logic;
    // The site window reloads its serial numbers.
    std::function<void()> restart_site_info_gui;
    std::function<void()> start_viewer;
    std::function<void(const QString& path)> load_file_from_main;
    // Whether the viewer's recordings hold one of that file name.
    std::function<bool(const QString& path)> viewer_holds_file;
    // The folder dialog preset with `dir`; none when cancelled. Unset: the
    // standard folder prompt.
    std::function<std::optional<QString>(QWidget* parent, const QString& dir)> choose_dir;
    // A damaged catalogue at that path: the offer to set it aside and start
    // anew. Unset: the damage is only told.
    std::function<void(const QString& path)> offer_new_catalogue;
};

TDbFormLinks& db_form_links();
void set_db_form_links(TDbFormLinks links);
