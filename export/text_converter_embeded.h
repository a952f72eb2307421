#pragma once
// "Universal Text Converter": the export converter's window, created once at
// program start. It shows the engine (export_engine.h), and serves the file
// handler, the viewer and the main window, which drive it without showing it
// or show it modally.

#include "export_engine.h"
#include "open_dialog_place.h"

#include "core/IniHandler.h"
#include "core/info_liste.h"
#include "data/export_converter.h"

#include <QDialog>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

class Tembeded_text_converter : public QDialog, public T_Export_Converter, private T_Export_Listener {
    Q_OBJECT
public:
    explicit Tembeded_text_converter(QWidget* parent = nullptr);
    ~Tembeded_text_converter() override;

    T_Export_Engine& engine() { return m_engine; }

    // The switch properties, as the file handler writes them.
    void set_input_file(const QString& arg) override { m_engine._input_file(arg); }
    void set_output_file(const QString& arg) override { m_engine._output_file(arg); }
    void set_format(const QString& arg) override { m_engine._format(arg); }
    void set_visual(bool visual) override { m_engine._visual(visual); }
    // Without the window shown, the options come from their stores first.
    T_Export_Result execute_and_save() override;

    // Main window, "File Converter": the favourite format, shown modally.
    void show_from_menu();
    // Viewer, one recording's export button: that recording, shown modally.
    void show_for_recording(std::shared_ptr<T_MesuredData> rec);
    // Viewer, export of all recordings: each in turn with the controls
    // disabled, then the window shown modally. Returns the failures' texts.
    QStringList export_recordings(const std::vector<std::shared_ptr<T_MesuredData>>& recordings);

    void disable_controls(bool enab);
    // A folder button: the chosen folder goes into its edit and its key at once.
    void choose_folder(TFormat f);
    // A favourite button: the active page's format becomes the preferred one.
    void set_favourite_from_page();
    // Rebuilds the tree under its root, in the current language.
    void fill_format_tree();
    // The File Info page's report of the recording in hand.
    void build_info_report();
    const T_InfoListe& info_lines() const { return A_info_Liste; }
    // Tab stops of the report; a moved marker changes them until the next report.
    const Tmy_ARR& info_tab_stops() const { return f_arr; }

protected:
    void showEvent(QShowEvent* e) override;
    // Becoming the active window (also when a dialog opened from it closes)
    // makes the favourite the selected format again.
    void changeEvent(QEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // T_Export_Listener
    void status(const QString& category, const QString& message) override;
    void report(const QString& line) override;
    void gauge(int position, int count) override;
    void format_selected(TFormat format) override;
    void convert_enabled(bool enabled) override;
    void codec_shown(T_Codierung codec) override;
    void controls_enabled(bool enabled) override { disable_controls(enabled); }
    void file_shown(const QString& path, const T_MesuredData* loaded) override;
    void file_info(const T_MesuredData* loaded) override;
    void site_settings(const T_Site_Export& site, bool all_formats) override;

    void build();
    void rename_gui();
    void load_options();
    void save_options();
    // The XML, TNO and WISKI edits from a site's records: of one format, or of all three.
    void load_site_settings(const T_Site_Export& site, std::optional<TFormat> only);
    // The four File Info labels; "......" without a recording.
    void show_file_info(const T_MesuredData* rec);
    void set_info_tab_stops();
    void create_tab_markers(int n);
    bool marker_event(QWidget* marker, QEvent* e);
    // What an export of the selected format takes from the option pages.
    void apply_page_options();
    void tree_clicked(QTreeWidgetItem* item);
    void page_changed(int index);
    void open_clicked();
    void convert_clicked();

    T_Export_Engine m_engine;
    bool mouse_activity = true;
    T_InfoListe A_info_Liste;
    Tmy_ARR f_arr{};
    bool FDragging = false;
    int FDownX = 0;
    T_Open_Dialog_Place m_open_dialog;

    QMenu* help_menu = nullptr;
    QAction* ContextHelp1 = nullptr;
    QTabWidget* pages = nullptr;
    QTreeWidget* format_tree = nullptr;
    QPushButton* open_btn = nullptr;
    QPushButton* conv_btn = nullptr;
    QPushButton* close_btn = nullptr;
    QPushButton* cpy_btn = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QLabel* loaded_file_lbl = nullptr;
    QLabel* format_title = nullptr;
    QLabel* status_title = nullptr;
    QTabWidget* Format_Control = nullptr;
    QButtonGroup* codec_group = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QPlainTextEdit* output = nullptr;
    // File Info page.
    QFrame* tab_panel = nullptr;
    QLabel* SN_lbl = nullptr;
    QLabel* dev_id_lbl = nullptr;
    QLabel* start_time_lbl = nullptr;
    QLabel* count_data_lbl = nullptr;
    std::array<QLabel*, 4> info_captions{};
    QTextEdit* info = nullptr;
    std::array<QLabel*, 2> status_panels{};
    std::array<QLineEdit*, kFormatCount> folder_edits{};
    // GW-BASE page.
    QLineEdit* separator_Edit = nullptr;
    QLineEdit* tag_Edit = nullptr;
    QLineEdit* extens_Edit = nullptr;
    QCheckBox* tag_CheckBox = nullptr;
    QPlainTextEdit* dev_comment_Memo = nullptr;
    // AquaInfo page.
    QLineEdit* marker_id_ed = nullptr;
    QLineEdit* marker_date_ed = nullptr;
    QLineEdit* marker_time_ed = nullptr;
    QLineEdit* marker_WL_ed = nullptr;
    QLineEdit* marker_temp_ed = nullptr;
    QLineEdit* separator_AquaInfo_Ed = nullptr;
    QCheckBox* use_8chars_comment_as_MST_ID = nullptr;
    // XML page.
    QLineEdit* missval_ed = nullptr;
    QLineEdit* long_name_ed = nullptr;
    QLineEdit* station_name_ed = nullptr;
    QLineEdit* source_organisation_ed = nullptr;
    QLineEdit* source_system_ed = nullptr;
    QLineEdit* region_ed = nullptr;
    // HYDRAS page: digits, alternative names of the levels E, F, G and of CH0..CH5.
    QSpinBox* dp_ed = nullptr;
    QSpinBox* dt_ed = nullptr;
    std::array<QLineEdit*, 3> alter_wl_edits{};
    std::array<QLineEdit*, 6> alter_ch_edits{};
    // TNO page.
    QLineEdit* treshold_ed = nullptr;
    QCheckBox* header_check = nullptr;
    // WISKI page.
    QLineEdit* sname_ed = nullptr;
    QLineEdit* swater_ed = nullptr;
};
