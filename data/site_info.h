#pragma once
// The site-information window: where a logger of one serial number is
// installed (name, position, remark, pictures), its dated notes, the header
// values of three export formats and the history of reads with the battery
// level. Everything goes through the site manager; the position can be shown
// on a web map in the default browser.

#include "core/SaveForm.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QCustomPlot;
class T_ImageFlow;
class T_Site_Manager;
struct T_Site_Notes;

// A label that reports a click, for the map link.
class TClickLabel;

class Tsite_info_form : public TSaveForm {
    Q_OBJECT
public:
    explicit Tsite_info_form(QWidget* parent = nullptr);
    ~Tsite_info_form() override;

    int _sn() const { return f_sn; }
    // Shows the site data of that serial number; edits not yet saved are
    // first saved or dropped, as the user answers.
    void set_sn(int v);
    // Edits of the site page or an export-settings group not yet saved.
    bool has_unsaved_edits() const { return f_unsaved != 0; }
    // A read of logger `sn` with its battery level in percent: its site is
    // shown and the read stored, at once or, while another program holds
    // the catalogue (then it throws), at the next site shown.
    void add_connect_history_item(int sn, double batt);
    // Clears the fields (not the picture strip) and reloads the serial list.
    void restart_gui();
    void rename_gui();

    // Index of the note shown; -1 when there is none.
    int chronology_index() const { return f_chronology_index; }
    bool ed_mode() const { return f_ed_mode; }
    T_ImageFlow* image_flow() const { return a_image_flow; }

    static constexpr int kFloatFormat = 0;
    static constexpr int kDegreeFormat = 1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Letters {
        QString n, s, e, w;
    };
    QString tr_(const QString& key, const QString& def) const;
    Letters letters() const;

    void buildSiteSheet(QWidget* page);
    void buildNotesSheet(QWidget* page);
    void buildSettingsSheet(QWidget* page);
    void buildHistorySheet(QWidget* page);
    void buildMapSheet(QWidget* page);

    void clear_fields();
    void load_serials();
    void load_sn(int v);
    // Before the shown serial number is left: notes are stored, unsaved edits
    // saved or dropped as the user answers. False when the user cancelled.
    bool leave_site(bool can_cancel);
    // The question about edits not yet saved, Cancel offered when it may be.
    int ask_unsaved(bool can_cancel);
    // The note shown holds typed text that the notebook lacks.
    bool note_typed() const;
    // Typed note text is kept or dropped as the user answers; false on Cancel.
    bool settle_note();
    // Drops the text typed into the note shown, and the note when it was never confirmed.
    void drop_typed_note();
    void mark_unsaved(unsigned group) { f_unsaved |= group; }
    // A key typed into a degree edit; true when it was taken here.
    void degree_menu(QLineEdit* edit, const QPoint& at);
    bool degree_key(QLineEdit* edit, const QKeyEvent& key);
    // Forgets everything of the shown serial number; saving stays off until
    // another is shown.
    void forget_site();
    void format_changed(int index);
    // Latitude and longitude from the visible form; nullopt after telling the user.
    std::optional<std::pair<double, double>> position();
    // Latitude (0) or longitude (1) read from one form, the range unchecked; without a value
    // `refusal` names the field and the shape wanted.
    std::optional<double> coordinate(int which, bool degree, QString& refusal);
    QLineEdit* coordinate_edit(int which, bool degree) const;
    // The edit's number in the user's form; nullopt after telling the user.
    std::optional<double> number(QLineEdit* edit, const QLabel* caption);
    // A caption as a refusal names its field (without the colon).
    static QString caption_field(const QLabel* caption);
    bool save_site();
    void enable_saving();
    void open_map_link();
    void open_map_page();

    void clear_grid();
    void fill_grid();
    // Shows text in the note memo as a stored note, not as an edit.
    void put_note_text(const QString& text);
    void show_note(int i);
    void paint_current_row();
    void set_viewing();
    void set_pending(bool editing);
    void add_note();
    void confirm_note();
    void cancel_note();
    void delete_note();
    void store_notes_if_changed();

    void add_image();
    void remove_image();

    void save_delft();
    void save_wiski();
    bool save_tno();
    // True when the key is to be dropped.
    bool delft_key(QLineEdit* edit, QChar c);
    void close_hint();

    void draw_history();
    void fit_history();
    void label_history();

    // This window's own copy of the site records, loaded by serial number.
    std::unique_ptr<T_Site_Manager> f_site;
    T_Site_Manager& A_Site_Manager;
    int f_sn = 0;
    int f_sn_id = -1;
    // The bars' keys and axis texts of the history drawn.
    QVector<double> f_history_x;
    QStringList f_history_labels;
    int f_history_fitted = -1; // axis width the history was last fitted to; -1 once redrawn
    bool f_chronology_loaded = false;
    int f_chronology_index = -1;
    bool f_ed_mode = false;
    bool f_note_new = false; // the note shown was added and not yet confirmed
    bool f_putting_note = false; // the memo is being given a note's text, which is no edit
    unsigned f_unsaved = 0; // groups of edits not yet saved
    // The degree field the user is typing a number into since the click or the mark that brought
    // him there, and the digits typed so far; the cursor stood at `cursor` after the last one.
    struct DegreeEntry {
        QLineEdit* edit = nullptr;
        int start = 0, length = 0, cursor = -1;
        QString digits;
        // After a decimal mark in the degrees or minutes: their whole number, and `digits` the fraction.
        bool fraction = false;
        QString whole;
    } f_degree_entry;
    QString f_image_path;
    QPointer<QLabel> fHintWindow;
    int xs = 0, ys = 0;
    int dx = 0, dy = 0;

    QTabWidget* PageControl = nullptr;
    QWidget *site_sheet = nullptr, *notes_Sheet = nullptr, *settings_sheet = nullptr, *connect_history_Sheet = nullptr,
            *map_Sheet = nullptr;
    QListWidget* all_serials = nullptr;
    QLabel *dev_ser_no = nullptr, *name_lbl = nullptr, *format_lbl = nullptr, *latitude_lbl = nullptr,
           *longitude_lbl = nullptr, *altitude_lbl = nullptr;
    QLineEdit* namen_ed = nullptr;
    QGroupBox* coordinates_grpbx = nullptr;
    QComboBox* coordFormat_combo = nullptr;
    QLineEdit *latitudeFloat_edit = nullptr, *longitudeFloat_edit = nullptr, *latitudeDegree_edit = nullptr,
              *longitudeDegree_edit = nullptr, *altitude_edit = nullptr;
    TClickLabel* google = nullptr;
    QPushButton* google_btn = nullptr;
    QPlainTextEdit* remark_memo = nullptr;
    QScrollArea* img_ScrollBox = nullptr;
    QLabel* Image1 = nullptr;
    QWidget* flow_panel = nullptr;
    QPushButton *open_image = nullptr, *del_img_btn = nullptr, *save_btn = nullptr;

    QToolButton *notes_first = nullptr, *notes_previous = nullptr, *notes_next = nullptr, *notes_last = nullptr,
                *notes_del = nullptr, *notes_add = nullptr, *notes_confirm = nullptr, *notes_cancel = nullptr;
    QTableWidget* chronology_Grid = nullptr;
    QPlainTextEdit* note_memo = nullptr;
    QSplitter* TntSplitter1 = nullptr;

    QGroupBox *delft_box = nullptr, *wiski_box = nullptr, *tno_box = nullptr;
    QLineEdit *long_name_ed = nullptr, *station_name_ed = nullptr, *source_organisation_ed = nullptr,
              *source_system_ed = nullptr, *region_ed = nullptr, *sname_ed = nullptr, *swater_ed = nullptr,
              *treshold_ed = nullptr;
    QPushButton *save_delft_btn = nullptr, *save_wiski_btn = nullptr, *save_tno_btn = nullptr;
    QCheckBox* header_check = nullptr;
    QLabel *treshold_title = nullptr, *dry_remark_lbl = nullptr;

    QLabel* history_title = nullptr;
    QPlainTextEdit* connect_memo = nullptr;
    QCustomPlot* connect_Chart = nullptr;

    QLabel* WebBrowser = nullptr;
    QPushButton* back_btn = nullptr;

    T_ImageFlow* a_image_flow = nullptr;
};
