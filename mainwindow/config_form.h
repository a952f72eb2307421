#pragma once
// The Settings dialog: twelve pages chosen from a category list, the general
// settings loaded into them and written back on OK only (a few folder choices
// are written at once, as the user confirms them).

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QGroupBox;
class QFrame;

// The file-name prototype: one "&element;" item per chosen element, in order.
namespace name_prototype {
// The elements a name can be built of, in the order the list offers them.
extern const QStringList elements;
// Text after the last ";" is ignored; each item loses its leading "&".
QStringList to_selection(QString prototype);
QString from_selection(const QStringList& selected);
// Width of an element panel showing `text`.
int panel_width(const QString& text);
// The preview of the name: the panel texts joined by "_", then ".WZ5".
QString preview(const QStringList& texts);
} // namespace name_prototype

class Tconfig_Form : public QDialog {
public:
    explicit Tconfig_Form(QWidget* parent = nullptr);

    static constexpr int page_count = 12;
    // Shows page n (the last page when n is beyond it).
    void selection(int n);
    int selection() const { return act_sel; }
    int bus_adress() const;
    void bus_adress(int v);
    bool db_changed() const { return fchanged; }
    // The main window's status line: category and text (the data path result).
    std::function<void(const QString&, const QString&)> show_status;
    // The file-name prototype being edited.
    QString f_prototyp;

    // Creates every missing level of `path`; false when one could not be made.
    static bool create_folder_path(const QString& path);

    QListWidget* com_list = nullptr;

    // File-name page: the working copy of the prototype as a list and as panels.
    void prototype_to_selection();
    void selection_to_prototype();
    void build_name_panels();
    void panels_to_selection();
    void element_mouse_down(QWidget* panel, int x);
    void element_mouse_move(QWidget* panel, int x);
    void element_mouse_up(QWidget* panel);

    // The port list: each port's shown name and number.
    void fill_com_list(const std::vector<std::pair<QString, int>>& ports);

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show_delay_value();
    // Selects `port` (else the stored preferred port) when listed, nothing otherwise.
    void select_preferred_port(std::optional<int> port = std::nullopt);
    void build();
    void translate_and_load();
    // The radio groups, boxes, texts and filter from the stored settings.
    void load_stored_values();
    void show_selected_page();
    void enable_port_list(bool on);
    void fill_database_list();
    void fill_format_tree();
    void format_clicked(QTreeWidgetItem* item);
    void apply_database_choice();
    void apply_data_path();
    void ok_clicked();
    void language_changed(int index);
    void build_names_page(QWidget* page);
    QPushButton* explore_button(const char* name);
    // The folder dialog started at `start`; empty when cancelled.
    QString choose_folder(const QString& title, const QString& start);
    void select_sqlite_folder();
    void show_usb_drivers();
    // A click on a label opens its caption as a web address.
    void open_link_label(QObject* sender);
    void toggle_element(const QString& element);
    // The one bubble of the dialog; a second request while it shows closes it.
    void show_hint(QWidget* below, const QRect& where, const QString& text);
    void close_hint();
    // A key typed into a filtered edit: true when it was refused.
    bool filter_key(QWidget* edit, const QString& refused, int bubble_width, int bubble_height, const QString& typed);

    QListWidget* grid = nullptr;
    QStackedWidget* pages = nullptr;
    QComboBox* languages_combo = nullptr;
    QLabel* language_lbl = nullptr;
    struct YesNo {
        QGroupBox* box = nullptr;
        QLabel* label = nullptr;
        QRadioButton* yes = nullptr;
        QRadioButton* no = nullptr;
        bool value() const;
        void set(bool v);
    };
    YesNo autoprobe_Group, device_change_Group, automatic_online_group, build_overview_startup_group;
    QGroupBox* default_com_group = nullptr;
    QCheckBox* enable_default_com = nullptr;
    QLabel* com_found_lbl = nullptr;
    QGroupBox* bus_addr_box = nullptr;
    QSpinBox* bus_address = nullptr;
    QLineEdit* path_Edit = nullptr;
    QLineEdit* working_dir_ed = nullptr;
    QLabel* pfad_lbl = nullptr;
    QLabel* log_path_lbl = nullptr;
    QCheckBox* default_name_check = nullptr;
    QWidget* name_Panel = nullptr;
    QListWidget* available = nullptr;
    QListWidget* selected = nullptr;
    QFrame* paint = nullptr;
    QLabel* proto_lbl = nullptr;
    QLineEdit* user_1_ed = nullptr;
    QLineEdit* user_2_ed = nullptr;
    QLabel* available_lbl = nullptr;
    QLabel* prototype_title_lbl = nullptr;
    QLabel* user_txt1_lbl = nullptr;
    QLabel* user_txt2_lbl = nullptr;
    std::vector<QPointer<QWidget>> f_panels;
    bool FDragging = false;
    int FDownX = 0;
    int f_panel_height = 0;
    QWidget* f_dropped = nullptr;
    QPointer<QLabel> fHintWindow;
    QLabel* should_scan_lbl = nullptr;
    QLabel* prompt_window_lbl = nullptr;
    QCheckBox* prompt_check = nullptr;
    QComboBox* dbDatabase_combo = nullptr;
    QLineEdit* dbName_edit = nullptr;
    QLineEdit* sqLitePath_edit = nullptr;
    QLabel* database_lbl = nullptr;
    QLabel* db_path_lbl = nullptr;
    QTreeWidget* format_tree = nullptr;
    QLabel* format_show_lbl = nullptr;
    QLineEdit* exp_ed = nullptr;
    QLabel* expdir_lbl = nullptr;
    QSpinBox* filter_val_count = nullptr;
    QLabel* filter_lbl = nullptr;
    QLabel* filtercomment_lbl = nullptr;
    QListWidget* drv_list = nullptr;
    QPlainTextEdit* drv_detail_Memo = nullptr;
    QLabel* delay_lbl = nullptr;
    QLabel* delay_value_lbl = nullptr;
    QLabel* short_lbl = nullptr;
    QLabel* long_lbl = nullptr;
    QSlider* delay_TrackBar = nullptr;
    QPushButton* choose_dir_btn = nullptr;
    QPushButton* explore_path_btn = nullptr;
    QPushButton* explore_working_dir_btn = nullptr;
    QPushButton* select_sqlite_btn = nullptr;
    QPushButton* choose_exp_dir_btn = nullptr;
    QPushButton* explore_exp_btn = nullptr;
    QLabel* orvelt_w672_Url = nullptr;
    QPushButton* ok_btn = nullptr;
    QPushButton* cancel_btn = nullptr;
    QStringList f_page_titles;

    int act_sel = 0;
    int f_sel_format = 0;
    QString fdbName;
    QString fSQLitePath;
    // The catalogue open when the dialog was shown: named again when the one chosen cannot be opened.
    QString f_open_db_name, f_open_sqlite_path;
    bool fchanged = false;
    bool f_loading = false;
    QString f_language_at_show;
};
