#pragma once
// The catalogue's application logic between the database layer and the
// windows that show it: scans a folder tree into the catalogue and fills
// and drives a serial-number grid and a file grid, which the windows pass
// to each call. One instance; its sort state is shared by every window.

#include "overview_element.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QLabel;
class QProgressBar;
class QTableView;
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

// Data roles of the file list: the catalogue id (column 0) and the record
// size of the bar (the record-size column).
inline constexpr int kIdRole = Qt::UserRole;
inline constexpr int kRecSizeRole = Qt::UserRole + 1;
} // namespace db_handler

// The file list of one serial number as a table model. It holds the row ids
// in the order shown and makes the texts of a row only when the view asks for
// it, a block of rows at a time, keeping a few blocks: a list of thousands of
// files costs no more than the rows in view. A serial number without files
// (a logger programmed, never read) shows one empty row, which opens nothing.
class TFileGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void list(std::vector<std::int64_t> ids);
    // How the list is made again (its serial number, sort and grids), once
    // rows were settled because their files now hold other recordings.
    void set_relist(std::function<void()> relist) { m_relist = std::move(relist); }
    void relist_later();
    void set_titles(const QStringList& titles, const std::vector<QIcon>& icons);
    std::size_t files() const { return m_ids.size(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        QStringList texts;
        double rec_size = 0;
        QString away; // the file named as lying on a drive away now; empty when it does not
    };
    const Row& row(int r) const;

    std::vector<std::int64_t> m_ids;
    mutable std::map<int, std::vector<Row>> m_blocks;
    std::function<void()> m_relist;
    bool m_relist_pending = false;
    QStringList m_titles;
    std::vector<QIcon> m_icons;
};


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
    void rename_grids(QTableWidget* serial_grid, QTableView* file_grid);
    // Selects sn (first row that holds it, else the first row) and lists its files.
    void set_selected_sn(const QString& sn, QTableWidget* serial_grid, QTableView* file_grid);
    QString make_ch_string(int bin) const;
    void clean_filegrid(QTableView* file_grid);
    // The texts of one file row (entry `index` of the listing).
    QStringList file_row(const T_OverviewElement& entry, int index);

    // Wires the grids' clicks to the handlers below and paints the size bars.
    void connect_grids(QTableWidget* serial_grid, QTableView* file_grid);
    void serial_grid_clicked(int row, QTableWidget* serial_grid, QTableView* file_grid);
    // A title click on a sortable column flips its direction and sorts by it.
    void file_grid_title_clicked(int col, QTableView* file_grid, QTableWidget* serial_grid);
    // A press on a data cell; a right press on a Path cell opens that folder.
    void file_grid_mouse_down(int row, int col, bool right_button, QTableView* file_grid);

    // Registers every native file below `directory`; nothing when a scan runs.
    // Windows may close meanwhile: the controls are only used while they live.
    T_Scan_Result scan(const QString& directory, QProgressBar* a_progress, QLabel* a_label, QTableWidget* serial_grid);
    bool scanning() const { return m_scanning; }

    // The catalogue id of the file row shown in that grid row; 0 when none.
    static int entry_id(const QTableView* file_grid, int row);
    // For a grid row whose file now holds other recordings, or is gone and
    // its recording found elsewhere in the data folder: where the row's
    // recording is now (empty when nowhere), the row settled and the list
    // made again. None when the row's own file stands.
    std::optional<QString> file_to_open(QTableView* file_grid, int row);
    // Removes that file row from the catalogue; the stored file stays.
    void delete_file_entry(int id);
    void delete_serialnumber_entry(const QString& sn);

    int selected_SN() const { return f_selected_sn; }
    bool order(int col) const { return m_order[static_cast<std::size_t>(col - 1)]; }
    int order_col() const { return m_order_col; }
    const QStringList& sn_list() const { return m_sn_list; }

    bool abbruch = false;

private:
    T_DB_Handler();
    T_SQLite& db();
    bool direction_of_order_col() const;
    void show_arrows(QTableView* file_grid) const;
    // The model of a file grid, made on first use.
    TFileGridModel& file_model(QTableView* file_grid);
    // Widens the columns to the widest texts of sn's files.
    void fit_columns(const T_SQLite::FileListExtent& extent, QTableView* file_grid);
    void mark_selected(QTableWidget* serial_grid) const;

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
