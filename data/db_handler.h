#pragma once
// The catalogue's application logic between the database layer and the
// windows that show it: scans a folder tree into the catalogue and fills
// and drives a serial-number grid and a file grid, which the windows pass
// to each call. One instance; its sort state is shared by every window.

#include "overview_element.h"

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <vector>

class QLabel;
class QProgressBar;
class QTableWidget;
class T_SQLite;

namespace db_handler {
struct FileColumn {
    const char* key;
    const char* title;
    const char* suffix; // appended to the translated title
    int width;
    int order_pos; // select-list position it sorts by; 0 when not sortable
};
inline constexpr int kFileColumnCount = 12;
inline constexpr int kSortable = 10; // columns 1 to 10
inline constexpr int kSizeColumn = 4;
inline constexpr int kPathColumn = 8;
inline constexpr int kTypeOrder = 2;
const std::array<FileColumn, kFileColumnCount>& file_columns();

// The lime part of a record-size bar in a cell of that width.
int size_bar_width(double rec_size, int column_width);
} // namespace db_handler


class T_DB_Handler {
public:
    static T_DB_Handler& getInstance();
    // Drops the instance (tests); the next getInstance makes a new one.
    static void resetInstance();

    void create_new_databse();
    // A new empty catalogue where an existing one was; returns the name the
    // old file is kept under.
    QString replace_with_new_database();
    void restart_database();
    void check_if_files_exist(const QString& new_my_documents_root_folder);

    void update_serial_grid(QTableWidget* serial_grid);
    void rename_grids(QTableWidget* serial_grid, QTableWidget* file_grid);
    // Selects sn (first row that holds it, else the first row) and lists its files.
    void set_selected_sn(const QString& sn, QTableWidget* serial_grid, QTableWidget* file_grid);
    QString make_ch_string(int bin) const;
    void clean_overview_list() { m_overview_list.clear(); }
    void clean_filegrid(QTableWidget* file_grid);
    // The texts of one file row (entry `index` of the listing).
    QStringList file_row(const T_OverviewElement& entry, int index);

    // Wires the grids' clicks to the handlers below and paints the size bars.
    void connect_grids(QTableWidget* serial_grid, QTableWidget* file_grid);
    void serial_grid_clicked(int row, QTableWidget* serial_grid, QTableWidget* file_grid);
    // A title click on a sortable column flips its direction and sorts by it.
    void file_grid_title_clicked(int col, QTableWidget* file_grid, QTableWidget* serial_grid);
    // A press on a data cell; a right press on a Path cell opens that folder.
    void file_grid_mouse_down(int row, int col, bool right_button, QTableWidget* file_grid);

    // Registers every native file below `directory`; nothing when a scan runs.
    // Windows may close meanwhile: the controls are only used while they live.
    T_Scan_Result scan(const QString& directory, QProgressBar* a_progress, QLabel* a_label, QTableWidget* serial_grid);
    bool scanning() const { return m_scanning; }

    // The catalogue id of the file row shown in that grid row; 0 when none.
    static int entry_id(const QTableWidget* file_grid, int row);
    // Removes that file row from the catalogue; the stored file stays.
    void delete_file_entry(int id);
    void delete_serialnumber_entry(const QString& sn);

    int selected_SN() const { return f_selected_sn; }
    bool order(int col) const { return m_order[static_cast<std::size_t>(col - 1)]; }
    int order_col() const { return m_order_col; }
    const std::vector<T_OverviewElement>& overview_list() const { return m_overview_list; }
    const QStringList& sn_list() const { return m_sn_list; }

    bool abbruch = false;

private:
    T_DB_Handler();
    T_SQLite& db();
    bool direction_of_order_col() const;
    void show_arrows(QTableWidget* file_grid) const;
    void mark_selected(QTableWidget* serial_grid) const;

    std::vector<T_OverviewElement> m_overview_list;
    QStringList m_sn_list;
    QIcon a_pic, asc, desc;
    int f_selected_sn = 0;
    std::array<QString, 15> kanal;
    // The channel short names of each logger type, for one fill of the file grid.
    std::map<int, std::array<QString, 15>> m_short_names;
    std::array<bool, db_handler::kSortable> m_order;
    int m_order_col = db_handler::kTypeOrder;
    bool m_scanning = false;
};
