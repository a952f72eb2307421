#pragma once
// The wizard's task pages besides programming and the COM ports: reading a
// logger, the data files of a folder, the online chart, the catalogue of
// stored files and the converter tile. They reuse the main window's own
// commands (scan, read, online measurement, viewer, Settings).

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QComboBox;
class QCPGraph;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;
class QTableWidget;
class QTreeWidget;
class QWidget;
class T_FilListView_Manager;
class Tmain_Form;

namespace platform {
struct Message;
}

namespace wizard_pages {
// The name of the online chart's series of channel n.
QString series_name(int ch);
// Channels 0 to 2 (pressures) on the left axis, 3 to 6 on the right one.
enum T_Series_Axis { saLeft, saRight, saDefault };
T_Series_Axis series_axis(int ch);
// The path of a file-grid row: folder column, "/" and name column; empty for the title row.
QString file_grid_path(const QTableView& grid, int row);
} // namespace wizard_pages

class T_Wizard_Tool_Pages : public QObject {
public:
    // Fills the pages of `main`'s wizard.
    explicit T_Wizard_Tool_Pages(Tmain_Form& main);
    ~T_Wizard_Tool_Pages() override;

    // The tiles (page numbers of the wizard).
    void reading_tile();
    void chart_tile();
    void online_tile();
    void search_tile();
    void convert_tile();

    // Reading.
    void read_last_record();
    void read_records();

    // Inspect data chart.
    void set_directory(const QString& dir);
    QString directory() const { return f_dir; }
    void wiz_open_selected_file();
    void on_file_list_select(const platform::Message& m);

    // Online graph.
    void wiz_free_chart_series();
    void wiz_add_chart_series(int ch, bool active);
    void wiz_add_chart_value(int ch, double value);
    void clear_wiz_chart_series();
    QCPGraph* series(int ch) const;

    // Search data.
    void file_grid_double_click(int row);
    void scan_harddisc();

    // Reading page.
    QPushButton* wiz_read_last_btn = nullptr;
    QPushButton* wiz_read_records_btn = nullptr;
    // Chart page.
    QComboBox* wiz_drive = nullptr;
    QListWidget* wiz_Directory = nullptr;
    QPushButton* wiz_dir_settings_btn = nullptr;
    QPushButton* wiz_graph_btn = nullptr;
    QTreeWidget* File_ListView = nullptr;
    QLineEdit* file_ed = nullptr;
    // Online page.
    QPushButton* clear_wiz_online_chart_btn = nullptr;
    QPushButton* auto_wiz_online = nullptr;
    QPushButton* Scale_wiz_online = nullptr;
    QPushButton* wiz_online_table_btn = nullptr;
    // Search page.
    QPushButton* wiz_scan_hd_btn = nullptr;
    QProgressBar* wiz_db_gauge = nullptr;
    QLabel* wiz_db_status_lbl = nullptr;
    QTableWidget* serial_grid = nullptr;
    QTableView* file_grid = nullptr;

private:
    void build_reading();
    void build_chart();
    void build_online();
    void build_search();
    void prepare_catalogue_pages();
    void load_first_serial();
    void fill_drives();
    void online_titles();
    void axis_label_formats();
    void align_upper_chart();
    void axis_dialog(QCustomPlot* chart);
    void guarded(const std::function<void()>& fn);

    Tmain_Form& f_main;
    std::unique_ptr<T_FilListView_Manager> f_files;
    QString f_dir;
};
