#pragma once
// The programming pages of the main window ("Device Identity", "Simple
// Logging", "Event controlled Logging", "Water Level Configuration") with
// their handlers, the write command with its confirmation, and the saving
// and loading of configuration files. The pages hold the configuration being
// edited in a set-up of their own: it starts as the logger's at each table of
// contents and reaches a logger only through a confirmed write; the device
// record keeps what the logger said.

#include "programming/config_record.h"
#include "data/device_configuration.h"
#include "core/unit_factors.h"
#include "programming/confirm_rows.h"
#include "programming/programming_host.h"

#include "device/programming_services.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>
#include <optional>
#include <memory>

class QCheckBox;
class QDialog;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class TOrveltTimeFrame;
class T_Device;
class T_Programming_Host;
class Twrite_config_confirm_Form;
class T_Visual_Logging_Table;
class QCustomPlot;
class QTableWidget;
class QFrame;
class Tevent_explanation_Form;

// The values of the configuration being edited that value edits show: the
// pages' and the wizard's edits are bound to them.
enum class TPageValue { Trigger1, Trigger2, Value3, LengthB, HeightA, Offset, Density, FormFactor, FormWidth };

class TProgramming_Pages : public QWidget, public T_Programming_Services {
    Q_OBJECT
public:
    // With `page_control` the pages fill the main window's page control and
    // its pages named dev_info_tab, simple_tab, event_log_tab, WL_config_tab;
    // without it they make their own.
    TProgramming_Pages(T_Programming_Host& host, QWidget* parent = nullptr, QTabWidget* page_control = nullptr);
    ~TProgramming_Pages() override;

    // Tests fix the clock the pages read.
    void set_clock(std::function<TDateTime()> now) { f_now = std::move(now); }

    // The record of the configuration being edited, in device units: what every bound
    // edit stores as the user types and shows again after a unit change, and what is
    // packed and confirmed. The overflow's form factor and width have fields of their own.
    double trigger_val_1 = 0, trigger_val_2 = 0, calc_val_3 = 0;
    float length_A = 0, length_b = 0, offset = 0, density = config_record::defaultDensity;
    float form_factor = 0, form_width = 0;

    // Binds an edit to a value of the record: text the user types is read in the unit the
    // edit shows and stored at once; the value's other edits show the same text.
    void bind_value_edit(QLineEdit* edit, TPageValue value);
    // Stores a value (device units) and shows it on every edit bound to it.
    void set_page_value(TPageValue value, double v);
    // The same with the text the edits show for it (a preset, a default).
    void set_page_value(TPageValue value, double v, const QString& text);
    // The value as its edits show it in the unit selected now (a count bare).
    QString page_value_text(TPageValue value) const;
    // What a value is (a reading, a difference, a plain number) and the name of the unit
    // it is shown in (empty for a plain number): every edit, row and write asks these.
    TValueSort value_sort(TPageValue value) const;
    QString value_unit_name(TPageValue value) const;
    // Every bound edit shown again from the record, in the units selected now.
    void show_page_values();
    bool device_is_raincatcher = false;
    double rain_catch_cup_size = config_record::cupStandard;
    TLoggingMode f_logging_mode_allowed = lmStandard;
    bool f_wizard_programming = false;
    bool ignore_trackbar = false;
    bool ignore_Standard_TableLogging_Radio_Clicks = false;
    bool f_is_wez_40AB = false; // the logger has channel 2, the air-pressure sensor

    // Packing (write: also start the write exchange). False when the pages
    // hold something that cannot be packed; nothing was sent then.
    bool build_device_configuration(bool write);
    // The packer the write exchange runs (registered at start).
    void pack_configuration(T_Device& device) override;
    // What the pages hold, as plain values.
    config_record::T_Page_Values page_values() const;

    // Before any logger is read: a start at a date and time (today), event logging off, and the
    // event and water-level pages hidden until a logger or a menu shows them.
    void show_startup_defaults();

    // Filling the pages from the connected device.
    // The pages' set-up becomes the logger's as its device record holds it (after its table of contents).
    void take_logger_setup();
    // take_logger_setup, then every filler below shows it, in the order of a table of contents.
    void refresh_from_device();
    void show_device_memory();
    void show_sync_clock();
    // The logger's clock is off the PC clock: the next write sets it.
    void show_clock_off();
    // The set-up's clock setting, as the user or the wizard leaves it.
    void set_sync_clock(bool on);
    // The user ticks or unticks the clock setting on the pages.
    void user_sync_clock(bool on);
    void show_fixed_interval();
    void show_record_start_time();
    void show_event_logging();
    void show_manual_start_settings();
    void calculate_trigger_values(QComboBox* combo);
    void manage_unit_according_channel(int ch);
    void show_rain_catcher_cup();
    void show_cup_choice();
    void show_device_identity();
    void show_device_comment();
    // The identity and comment the pages hold for the logger at the port: what a write sends.
    struct T_Identity_Texts {
        QString identity, comment;
    };
    T_Identity_Texts identity_texts() const;
    void show_wl_configuration();
    // B, A, the offsets, the form factor and width from the stored fields, in the selected length unit.
    void show_length_values();
    // After a programming unit changed: every value it governs, shown again from the stored fields.
    void show_unit_change(TUnitKind kind);
    void reset_interval_trackers();
    void show_max_recording_time();
    // The trigger-channel lists: the short names of the logger's channels.
    void fill_trigger_channels(const QStringList& short_names);

    // A write that met another logger: the configuration it was to write stays on
    // the pages through that logger's table of contents when the user set it up (typed
    // or loaded) and the logger is of the same class and group. Returns what the user is told of it.
    QString keep_unwritten_setup();
    // After a table of contents: the pages show the logger's set-up, or keep one typed or loaded
    // and not written. The same logger keeps it unless the user refreshed (`setup_asked`); then,
    // and for another logger of the same kind, the user chooses; another kind drops it with a word.
    // A read the user asked for (`read_asked`) may tick the clock setting again that the user unticked.
    void take_table_of_contents(bool setup_asked, bool read_asked);
    // The pages hold a set-up typed or loaded since they last showed the logger's.
    bool holds_unwritten_setup() const;
    // A table of contents has come, before the window rebuilds anything for its logger: what the
    // user set up and did not write is taken now, against the channel lists it was set on. What the
    // program changes for that logger (its lists, their ticks) is never the user's. The first note
    // stands until a table of contents shows the pages again (one in TALV2 mode does not).
    void note_setup_before_contents();
    // A write ended well: what the pages hold is the logger's set-up now, whether or not the
    // table of contents after it comes through.
    void setup_written();
    // A write that waits for the logger's table of contents (the record knew none): what the
    // pages hold is kept through it and shown again over the logger's own.
    void keep_setup_through_contents();
    // The set-up the pages hold (what a write would write once packed), apart from the device record.
    const T_Device& setup() const { return *f_setup; }
    // Another window puts its answers on the pages (the wizard): what they hold now is kept, and
    // shown again when those answers are not written (left, refused or cancelled at the confirmation).
    // A write that runs drops what was kept; another logger's table of contents meanwhile replaces it
    // with what it showed, while the same logger's (a refresh, a scan for a port) keeps it.
    void hold_pages();
    void restore_held_pages();
    bool holds_pages() const { return f_held_pages.has_value(); }

    // Commands.
    void writeconfiguration1Click();
    void save_configuration();
    void load_configuration();
    // The menu items; errors of the file layer are shown, the pages stay as they were.
    void SaveConfiguration1Click() { guarded([this] { save_configuration(); }); }
    void LoadConfiguration1Click() { guarded([this] { load_configuration(); }); }

    Twrite_config_confirm_Form& confirm_form() { return *write_config_confirm_Form; }

    // Handlers (public: the wizard and the main window call some of them).
    void dev_page_controlChange();
    void Fix_saveInterval_checkClick();
    void enable_eventcontrolClick();
    void enable_event_controls(bool on);
    void enable_rec_intervall_checkClick();
    void fixedintervall_trackerChange();
    void eventdetect_intervall_trackerChange();
    void recording_intervall_trackerChange();
    void event_type_comboChange();
    void adapt_event_controls_to_type(QComboBox* combo);
    // Another window's copy of the event controls (the wizard's two sets): they follow the event
    // type as the pages' own do; the pictures may be missing.
    struct T_Event_Set {
        QComboBox* channel = nullptr;
        QLabel* channel_label = nullptr;
        QLabel* l1 = nullptr;
        QLineEdit* e1 = nullptr;
        QLabel* l2 = nullptr;
        QLineEdit* e2 = nullptr;
        QLabel* pic_A = nullptr;
        QLabel* pic_B = nullptr;
    };
    void add_event_set(const T_Event_Set& set) { f_event_sets.push_back(set); }
    // A label that repeats the mean-value hint.
    void add_mean_value_label(QLabel* label) { f_mean_value_labels.push_back(label); }
    void trigger_CH_ComboChange(QComboBox* combo);
    void show_mean_value_hint(int mode);
    void start_meas_ComboBoxChange();
    void show_start_warning();
    void set_strt_time_btnClick();
    void edit_dev_IDClick();
    void cup_listClick();
    void cust_cup_size_edExit();
    void wl_config_checkClick();
    void conversion_comboChange();
    void formfactor_comboChange();
    void show_form_factor(int index, bool set_preset);
    // The well schema for the conversion, with the air-pressure sensor when the logger has channel 2.
    void show_wl_schema_picture();
    // The live water-level graph hands back B or the offset in the selected length unit.
    void adapt_lengthB_to_hand_meas(double value);
    void adapt_offset_to_hand_meas(double value);
    // The "show waterlevel graph" button and the "Waterlevel Graph" menu item go together.
    void enable_waterlevel_graf(bool on);
    // A new density: the mWs factor follows it, and the values shown in mWs.
    void density_changed();
    // The programming unit mWs takes the factor of the record's density and g, and the
    // windows hear of it as one pressure-unit change.
    void apply_mws_factor();
    // The same without telling anyone: true when the factor moved. A unit change settles
    // the factor with it before it is passed on.
    bool take_mws_factor();
    // The windows the event and water-level pages open.
    void explain_event_btnClick();
    void waterlevel_graf_btnClick();
    void overstort_help_btnClick();
    T_Live_Graph_Setup init_waterlevel_graf();
    // The water-level set-up the pages hold now (the live graph asks at every level it computes).
    T_Live_Graph_Setup waterlevel_setup() const;

    // Logging modes, the logging table and the manual start.
    void apply_device_logging_options();
    void set_logging_mode_choice(int flag);
    void set_logging_mode_page(TLoggingMode mode);
    void select_standard_logging();
    void select_table_logging();
    void fill_logging_table_grid();
    int first_open_table_row() const;
    void select_table_row(int row);
    void show_selected_table_item();
    void take_table_item_count();
    void take_table_item_interval();
    void Loggingtable_item_intervall_trackerChange();
    void reset_logging_table();
    void show_logging_table_totals();
    QString logging_table_running_time() const;
    void show_manual_start_controls(bool on);
    void show_manual_start_delay(bool on);
    void hand_start_checkClick(QCheckBox* box);
    void enable_delay_checkClick(QCheckBox* box);
    void event_detect_interval_changed();
    int f_selected_logging_table_row = 0;

    // The logarithmic generator and its bars.
    void calculate_log_table();
    void accept_generated_table();
    std::unique_ptr<T_Visual_Logging_Table> A_visual_table;

signals:
    // The formula, form-factor or schema picture changed; the wizard shows the same.
    void wl_pictures_changed();
    // A logger's or a file's configuration was put on the pages; the wizard shows the same values.
    void configuration_shown();
    // The unit labels of the value edits were set anew (a unit or trigger-channel change).
    void value_units_shown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildIdentityPage();
    void buildSimplePage();
    void buildEventPage();
    void buildWaterLevelPage();
    void buildTablePage();
    void buildLogPage(QWidget* page);
    void connectHandlers();
    T_Device& device();
    int trigger_channel(const QComboBox* combo) const;
    void set_interval_frame(TOrveltTimeFrame* frame, std::uint32_t seconds);
    bool interval_in_parameter_5();
    T_Confirm_Input confirm_input() const;
    // The value `value` as the confirmation lists it: what the write sends.
    QString sent_value_text(TPageValue value, const QLineEdit* edit) const;
    double page_value(TPageValue value) const;
    void store_page_value(TPageValue value, double v);
    // The typed number in the unit shown, in device units.
    double stored_of_typed(TPageValue value, double typed) const;
    void value_typed(QLineEdit* edit, TPageValue value, const QString& text);
    void show_page_value(TPageValue value);
    std::vector<std::pair<QLineEdit*, TPageValue>> f_bound;
    std::vector<T_Event_Set> f_event_sets;
    std::vector<QLabel*> f_mean_value_labels;
    // Bound values whose edits hold text that is no number, with that text; a density the
    // configuration could not keep counts as such until its edit is left.
    std::map<TPageValue, QString> f_unreadable;
    // Pressures typed in mWs, with their text: a height of water, which keeps its number when the
    // density moves the mWs factor.
    std::map<TPageValue, QString> f_typed_in_mws;
    // The density before the typing in a density edit began; the edit's end refuses a
    // density out of range and brings this one back.
    std::optional<double> f_density_before_edit;
    // False when a density out of range was refused.
    bool density_edit_left();
    void refuse_density(const QString& text);
public:
    // A density handed over by another window, taken when the configuration could keep it;
    // otherwise refused with a message. True when taken.
    bool take_density(double rho, const QString& text);
private:
    // A density as the water-level edits show it.
    QString density_text(double rho) const;
    // Why a page value has no value: its typed text is held as unreadable or refused; empty when it has one.
    QString held_refusal(TPageValue value, const QLabel* label) const;
    // B or the offset handed back by the live graph in the length unit, taken as if typed.
    void take_hand_measurement(TPageValue target, double value);
    QString form_factor_shown(double f) const;
    // Text typed into the date, time and interval fields counts even when the field was never left;
    // false when a picker shows a typed text that is no date or time (it says so).
    bool take_typed_text();
    void enable_table_start_controls();
    // The write did not start: said in the status line and in a box that stays, with the reason.
    void say_not_programmed(const QString& why);
    void pack_configuration_values(const config_record::T_Page_Values& v, T_Device& d);
    // The pages filled from the device model's configuration, as a loaded file fills them.
    void show_device_configuration();
    // The same with the manual start and its delay, which no configuration carries, as given.
    void show_setup_with_manual_start(bool manual, bool delay_active, std::uint32_t delay);
    // The pages' set-up as it is kept and compared: packed, and beside it, as the pages hold it,
    // what no logger can take (the write refuses it; it stays as typed). The packing holds a
    // value it can take in the place of each.
    struct T_Held_Setup {
        T_Device_Configuration packed;
        std::map<TPageValue, QString> unreadable;                // text that is no number
        std::map<TPageValue, std::pair<double, QString>> unfit; // a number beyond a logger's float, and its text
        std::optional<QString> cup_text;                        // a custom cup volume out of range
        std::optional<QDateTime> start;                         // a start before 2000
        // The name and comment typed on the pages: only these go with the set-up to another logger.
        bool identity_typed = false;
        bool comment_typed = false;
        // The manual start, its delay and the clock setting, which no configuration file carries.
        bool sync_clock = false;
        bool manual_start = false;
        bool manual_delay_active = false;
        std::uint16_t manual_delay = 0;
        bool operator==(const T_Held_Setup&) const = default;
    };
    // The set-up packed on `base`, knowing which of its texts the user typed over the base's own.
    static T_Held_Setup held_of(const T_Device& base, const T_Device& packed);
    std::optional<T_Held_Setup> f_unwritten; // what the write running or last run was to write
    // The pages as hold_pages found them: the set-up, and the start as shown (an immediate start
    // packs as the moment of packing).
    struct T_Held_Pages {
        std::optional<T_Held_Setup> setup;
        int start_mode = 0;
        QDate start_date;
        QTime start_time;
        QString logger; // whose set-up they were: another logger's table of contents replaces them
        bool sync_clock = false; // the clock setting, which no configuration carries (a red clock ticks it)
    };
    std::optional<T_Held_Pages> f_held_pages;
    bool f_keep_unwritten = false;
    // The pages' set-up held; `compared`: as a comparison needs it, the moment of packing left out.
    // Nothing when it cannot be packed even so.
    std::optional<T_Held_Setup> held_setup(const T_Device& base, bool compared = true) const;
    // The logger whose set-up the pages showed last (serial, class, group), and that set-up held.
    QString f_shown_logger;
    std::optional<T_Held_Setup> f_shown_setup;
    std::unique_ptr<T_Device> f_shown_base; // the record it was packed on
    // What note_setup_before_contents took: a set-up of the user's, or nothing to keep.
    std::optional<std::optional<T_Held_Setup>> f_before_contents;
    // The user's set-up not written, as the pages hold it now.
    std::optional<T_Held_Setup> unwritten_now() const;
    void take_shown_setup(const QString& logger);
    // The kept set-up shown over the logger's own.
    void show_kept_setup(const T_Held_Setup& setup);
    // What a table of contents shows on the pages; take_table_of_contents adds the wizard's copy.
    void show_contents_setup(bool setup_asked);
    // The logger at the port was found with its clock off since its last table of contents.
    bool f_clock_off = false;
    // The logger whose clock tick the user took away in this reading of it.
    QString f_clock_unticked_for;
    // Runs fn; any exception is shown and the window stays usable.
    void guarded(const std::function<void()>& fn);
    // A control's signal runs fn guarded.
    template <class S, class Signal> void bind(S* sender, Signal signal, std::function<void()> fn)
    {
        connect(sender, signal, this, [this, fn = std::move(fn)] { guarded(fn); });
    }
    // The hint names why a key was refused; without a reason, the characters a file name cannot hold.
    void identity_key_refused(const QString& why = QString());
    void hide_identity_hint();

    T_Programming_Host& f_host;
    // The set-up on the pages: typed, loaded or saved here, never the device record.
    std::unique_ptr<T_Device> f_setup;
    // Counts the times the pages took a logger's set-up: a confirmation opened before the last one
    // listed what the pages no longer hold, for a logger that may no longer be at the port.
    unsigned f_setup_taken = 0;
    std::function<TDateTime()> f_now;
    std::unique_ptr<Twrite_config_confirm_Form> write_config_confirm_Form;

public:
    // Controls, named as in the window.
    QTabWidget* dev_page_control = nullptr;
    QWidget* dev_info_tab = nullptr;
    QWidget* simple_tab = nullptr;
    QWidget* event_log_tab = nullptr;
    QWidget* WL_config_tab = nullptr;
    QWidget* Table_logging_sheet = nullptr;

    QGroupBox* dev_id_groupbox = nullptr;
    QLineEdit* dev_id_ed = nullptr;
    QPushButton* edit_dev_ID = nullptr;
    QLabel* identity_hint = nullptr;
    QGroupBox* dev_comment_group_box = nullptr;
    QPlainTextEdit* dev_comment = nullptr;
    QLabel* mem_size_lbl = nullptr;
    QPushButton* more_dev_info_btn = nullptr;

    QComboBox* start_meas_ComboBox = nullptr;
    QLabel* date_lbl = nullptr;
    QDateEdit* start_date = nullptr;
    QLabel* time_lbl = nullptr;
    QTimeEdit* start_time = nullptr;
    QPushButton* set_strt_time_btn = nullptr;
    QLabel* warn_time = nullptr;
    QCheckBox* hand_start_check_simple_logging = nullptr;
    QCheckBox* enable_delay_check_simple_logging = nullptr;
    QTimeEdit* hand_start_delay_simple_logging = nullptr;
    QGroupBox* fxed_interval_box = nullptr;
    QCheckBox* Fix_saveInterval_check = nullptr;
    QSlider* fixedintervall_tracker = nullptr;
    TOrveltTimeFrame* fixed_intervall = nullptr;
    QLabel* d_label = nullptr;
    QCheckBox* synch_clock_check = nullptr;
    QGroupBox* dev_mem_group = nullptr;
    QRadioButton* mem_endless = nullptr;
    QRadioButton* mem_linear = nullptr;
    QGroupBox* channel_group_box2 = nullptr;
    QGroupBox* rain_catcher_group = nullptr;
    QListWidget* cup_list = nullptr;
    QLabel* cust_cup_lbl = nullptr;
    QLineEdit* cust_cup_size_ed = nullptr;
    QPushButton* write_4_btn = nullptr;

    QCheckBox* enable_eventcontrol = nullptr;
    QGroupBox* event_detection_group = nullptr;
    QLabel* event_lbl = nullptr;
    QComboBox* event_type_combo = nullptr;
    QLabel* trigger_CH_lbl = nullptr;
    QComboBox* trigger_CH_Combo = nullptr;
    QLabel* valu1_lbl = nullptr;
    QLineEdit* valu1_ed = nullptr;
    QLabel* unit_val_1 = nullptr;
    QLabel* valu2_lbl = nullptr;
    QLineEdit* valu2_ed = nullptr;
    QLabel* unit_val_2 = nullptr;
    QLabel* pic_A = nullptr;
    QLabel* pic_B = nullptr;
    QLabel* Event_Detection_Intervall_Lbl = nullptr;
    QSlider* eventdetect_intervall_tracker = nullptr;
    TOrveltTimeFrame* event_detect_intervall = nullptr;
    QCheckBox* enable_rec_intervall_check = nullptr;
    QLabel* rec_event_lbl = nullptr;
    QSlider* recording_intervall_tracker = nullptr;
    TOrveltTimeFrame* recording_intervall = nullptr;
    QLabel* s_lbl2 = nullptr;
    QLabel* m_lbl2 = nullptr;
    QLabel* h_lbl2 = nullptr;
    QGroupBox* meanvalue_Group = nullptr;
    QSpinBox* mean_value_spinED = nullptr;
    QLabel* mean_value_lbl = nullptr;
    QPushButton* explain_event_btn = nullptr;
    Tevent_explanation_Form* event_explanation_Form = nullptr;
    // Shows the event explanation modally; tests answer it without a modal loop.
    std::function<int(QDialog&)> run_explanation;
    QPushButton* write_2_btn = nullptr;

    QCheckBox* wl_config_check = nullptr;
    QGroupBox* conversion_GroupBox = nullptr;
    QComboBox* conversion_combo = nullptr;
    QPushButton* waterlevel_graf_btn = nullptr;
    QPushButton* overstort_help_btn = nullptr;
    QGroupBox* standard_WL_group = nullptr;
    QLabel* install_length_B_lbl = nullptr;
    QLineEdit* length_B_ed = nullptr;
    QLabel* unit_length_B = nullptr;
    QLabel* height_A_lbl = nullptr;
    QLineEdit* height_A_ed = nullptr;
    QLabel* unit_height_A = nullptr;
    QLabel* offset_lbl = nullptr;
    QLineEdit* offset_ed = nullptr;
    QLabel* offset_unit = nullptr;
    QLabel* density_lbl = nullptr;
    QLineEdit* density_ed = nullptr;
    QLabel* density_unit = nullptr;
    QLabel* formula_img = nullptr;
    QGroupBox* overstort_group = nullptr;
    QLabel* Formfactor_lbl = nullptr;
    QComboBox* formfactor_combo = nullptr;
    QLineEdit* form_factor_ed = nullptr;
    QLabel* form_width_lbl = nullptr;
    QLineEdit* form_widt_ed = nullptr;
    QLabel* unit_form_width = nullptr;
    QComboBox* event_type_combo2 = nullptr;
    QComboBox* trigger_CH_Combo2 = nullptr;
    QLabel* valu1_lbl_2 = nullptr;
    QLineEdit* valu1_ed_2 = nullptr;
    QLabel* unit_val_1_2 = nullptr;
    QLabel* valu2_lbl_2 = nullptr;
    QLineEdit* valu2_ed_2 = nullptr;
    QLabel* unit_val_2_2 = nullptr;
    QLabel* valu3_lbl = nullptr;
    QLineEdit* valu3_ed = nullptr;
    QLabel* unit_val_3 = nullptr;
    QLineEdit* offset_ed2 = nullptr;
    QLabel* offset_unit2 = nullptr;
    QLineEdit* density_ed2 = nullptr;
    QLabel* density_unit2 = nullptr;
    QLabel* form_Image = nullptr;
    QLabel* wl_img = nullptr; // the well schema
    QPushButton* write_3_btn = nullptr;

    QGroupBox* logging_mode_group = nullptr;
    QRadioButton* normal_mode = nullptr;
    QRadioButton* table_mode = nullptr;
    QWidget* hand_start_panel = nullptr;
    QLabel* hand_start_img = nullptr;
    QTabWidget* table_page_control = nullptr;
    QRadioButton* normal_mode2 = nullptr;
    QRadioButton* table_mode2 = nullptr;
    QTableWidget* logging_table_Grid = nullptr;
    QGroupBox* selected_item_group = nullptr;
    QLineEdit* count_edit = nullptr;
    QTimeEdit* intervall_display = nullptr;
    QSlider* Loggingtable_item_intervall_tracker = nullptr;
    QLabel* total_time_lbl = nullptr;
    QLabel* total_running_time = nullptr;
    QFrame* memory_panel = nullptr;
    QFrame* memory_Shape = nullptr;
    QLabel* required_memory_lbl = nullptr;
    QPushButton* reset_table_btn = nullptr;
    QComboBox* start_meas_ComboBox2 = nullptr;
    QLabel* date_lbl2 = nullptr;
    QDateEdit* start_date2 = nullptr;
    QLabel* time_lbl2 = nullptr;
    QTimeEdit* start_time2 = nullptr;
    QPushButton* set_strt_time_btn2 = nullptr;
    QLabel* warn_time2 = nullptr;
    QCheckBox* hand_start_check_table_logging = nullptr;
    QCheckBox* enable_delay_check_table_logging = nullptr;
    QTimeEdit* hand_start_delay_table_logging = nullptr;
    QGroupBox* table_logging_channel_GroupBox = nullptr;
    QPushButton* write_5_btn = nullptr;
    QLabel* detect_hint = nullptr;
    QCustomPlot* table_Chart = nullptr;
    QTableWidget* table_grid = nullptr;
    QTimeEdit* target_intervall = nullptr;
    QTimeEdit* target_time = nullptr;
    QPushButton* calc_btn = nullptr;
    QPushButton* accept_table_btn = nullptr;
};
