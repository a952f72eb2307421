#pragma once
// The main window of the main program: the hub that finds a logger, reads
// its table of contents and records, shows its state and values, and hosts
// the programming pages. Device exchanges run on the data handler's thread;
// their results arrive here as posted messages, handled in order.

#include "channel_ranges.h"
#include "main_links.h"
#include "main_online.h"

#include "device/Device_Handler.h"
#include "core/program_version.h"
#include "device/set_mark_question.h"
#include "platform/messages.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <cstdint>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class T_Data_Handler;
class T_FileView;
class T_Overview;
class T_btn_observer;
class Tmain_Form;
namespace main_texts {
void rename_gui(Tmain_Form& form);
}
class T_FilListView_Manager;
class T_Single_Instance;
class Tset_mark_Form;
class Tscan_form;
class Tabout_form;
class Tsel_dir_form;
class Tselection_check_form;
class Tdevice_stopped_warn_form;
class Tmeas_Form;
class T_Channel_List;
class QCustomPlot;
class Twaterlevel_graf_Form;
class Tonline_table_Form;
class Tdisplay_form;
class Tconductivity_chart_Form;

// Numbers and texts the main window's Parts fix.
namespace main_const {
constexpr int startupMs = 500;
constexpr int updateMs = 1000;
// Requests for each answer of the online tick's identification: a silent logger costs the tick little.
constexpr int onlineIdentifyTries = 2;
constexpr int pipeMs = 400;
constexpr int panelDelayUnitMs = 5000;
// The help files are kept in the data root, not loose in the shared data folder.
inline const QString helpSubfolder = QStringLiteral("/QUARLO_5/help");
// The help context of "Help Index".
inline constexpr int helpIndexContext = 40;
constexpr int slideMs = 40;
constexpr int slideStep = 10;
constexpr int statusPanelHeight = 115;
constexpr int progressMargin = 120;
constexpr int talv2Address = 254;
// The TALV2 logger identifies as class 9 group 5.
constexpr bool is_talv2_logger(int device_class, int group) { return device_class == 9 && group == 5; }
constexpr int storedBusAddress = 250;
constexpr int noPort = -1;
// Device status codes of WM_DEVICE_STATUS.
enum StatusCode : int {
    stIdentity = 0,
    stReading = 1,
    stErrorFlag = 2,
    stRecordState = 3,
    stOtherSerial = 5,
    stComError = 6,
    stClock = 9,
    stPortNotOpened = 10,
    stWriteEnded = 13,
    stOtherClass = 14,
    stNotSupported = 15,
    stMarkStopped = 16,
    stMarkSet = 17,
    stOtherLogger = 18, // lParam 0 found by an identification, 1 an exchange ended on it
    stReadingRecords = 19, // lParam: the battery of the logger identified
};
enum RecordState : int { rsStopped = 0, rsPrepared = 1, rsActive = 2, rsMemoryFull = 3, rsBattery = 4, rsComplete = 5 };
// LED images.
enum Led : int { ledOff = 0, ledPort = 1, ledDevice = 2, ledDeviceAlt = 3 };
// The accumulator's voltage is read on this channel.
inline constexpr std::uint8_t accuVoltageChannel = 6;
// Sphere images of the record state.
enum Sphere : int { sphereStopped = 0, spherePrepared = 1, sphereActive = 2 };
inline const QColor warnRed(255, 130, 130);
inline const QColor warnGreen(193, 255, 132);
inline const QColor notStoredGreen(225, 255, 196);
using quarlo_version::version;
// Device list columns.
enum DeviceColumn : int { dcPort = 0, dcDevice = 1, dcIdentity = 2, dcDetected = 3, dcActivate = 4 };
inline const QString notSupportedNorda = QStringLiteral("NORDA60 not supported !");
inline const QString noIdentity = QStringLiteral("**********");
} // namespace main_const

// A snapshot of the device found on one port, kept by its device-list row.
struct T_Found_Device {
    int port_number = -1;
    int port_type = 0;
    int device_class = 0;
    int group = 0;
    int year = 0;
    int week = 0;
    int serial = 0;
    bool is_talv2() const { return main_const::is_talv2_logger(device_class, group); }
    bool is_norda() const { return device_class == 5 && group == 1; }
};

// The texts of a device-list row and its picture index (-1 none).
struct T_Device_Row {
    QString port, device, identity, detected, note;
    int picture = -1;
};
T_Device_Row device_row(const T_Found_Device& d, const QString& detected);
// The device picture of a class and group; -1 when there is none.
int device_picture(int device_class, int group);
// The icon of a port type, selected or not.
int port_icon(int port_type, bool selected);

// One record-list entry: caption, start date, start time, size in percent, stored flag.
struct T_Record_Row {
    QString caption, date, time, size;
    bool stored = false;
};
// Size in percent of a record of the ring, with one decimal.
double record_size_percent(int start_page, int stop_page, int ring_length);

class Tmain_Form : public QMainWindow, public T_Set_Mark_Question {
    Q_OBJECT
public:
    // `arguments` are the command-line arguments after the program name.
    explicit Tmain_Form(const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~Tmain_Form() override;

    // False when this start handed its file over to a running instance, or the
    // first-start configuration was quit, and must end.
    bool start_goes_on() const { return !f_handed_over; }

    // What the main window calls of windows built elsewhere.
    TMainWindowLinks links;
    // The pauses the handlers make; tests shorten them.
    std::function<void(int ms)> wait_ms;

    // ---- frame: status line, busy state, inbox
    void show_status(const QString& stat, const QString& msg);
    void enable_gui(bool on);
    // TALV2 mode's locks, asked by every change of pages and menus: "Read Data" shown, the wizard,
    // Programming and Chart Viewer tabs hidden, the Programming and Graph menus off.
    void keep_talv2_locks();
    // In TALV2 mode a command meant for ordinary loggers does nothing and says why; true then.
    bool refused_in_talv2(const QString& command);
    // The control that has the keyboard as the window goes busy, and the keyboard back on it after.
    void remember_focus();
    void give_focus_back();
    // The configuration write has started: its end, whatever it says, ends the busy state.
    void write_exchange_started();
    // The page the window shows now stays when the busy state ends (a write from the wizard went to its menu).
    void keep_page_after_busy();
    void enable_device_controls(bool on);
    // The programming pages' say on "Write configuration": a logging table
    // that needs more memory than the logger has may not be written.
    void allow_write_configuration(bool fits);
    void set_status_led(int n);
    int status_led() const { return led_index_shown; }
    // The balloon tips of the conductivity commands.
    T_btn_observer* conductivity_tips() const { return conductivity_btn_observer.get(); }
    bool gui_enabled() const { return f_gui_on; }
    void handle_message(const platform::Message& m);
    void save_all_settings();
    void start_viewer();
    // A catalogue SQLite cannot read is set aside and a new one started, when the user agrees.
    void offer_new_catalogue(const QString& catalogue);
    // Loads the file into the viewer, or tells the user that the name was not found.
    void open_named_file(const QString& name);
    void OLE_drag_drop();
    void restart_site_info_gui();
    void set_cancel_scan(bool v) { f_cancel_scan = v; }
    void show_progress();
    void hide_progress();

    // ---- ports and devices
    // `asked`: the user asked for it; a scan a port's arrival or removal started keeps the logger in use.
    void scan_ports(bool asked = true);
    // A scan the user asked for (menu, buttons): a failure is said in the status line.
    void scan_ports_asked();
    void activate_port(int port_index);
    void activate_port_as_talv2(int port_index);
    void show_device_identity_in_list();
    void fill_port_lists();
    void treatdeviceasTALV2Logger1Click();
    void device_list_pressed(int y);
    const std::vector<T_Found_Device>& found_devices() const { return f_found; }

    // ---- online measurement, channel lists and ranges
    bool set_online_mode(bool on);
    bool press_online_btn();
    // The online buttons (the wizard's and the large display's too) pressed and captioned for `on`.
    void show_online_captions(bool on);
    // Ends a running online measurement as its button does (captions, display, port); true when one ran.
    bool stop_online_measurement();
    // The same, and the status line says so; true when one ran.
    bool stop_online_and_say();
    QString read_channel_value(int ch);
    void read_battery_capacity();
    void read_device_clock_and_status();
    void show_snapshot_values();
    // The snapshot's reads: the channels, the clock and status, the accumulator.
    void take_snapshot();
    // Reads and shows the charge state and voltage of a logger with an accumulator.
    void show_accu_status();
    // The help file of the loaded language in `helpDir`.
    void set_help_file(const QString& helpDir);
    // Puts each page's controls into a scroll area (run once every page is built).
    void make_pages_scrollable();
    online::T_Accu_Satus F_Accu_Satus;
    void online_tick();
    void build_channel_lists();
    void build_channel_ranges();
    void toggle_device_range_view();
    // The device-range button names what its press does now.
    void show_device_range_caption();
    void init_online_graf();
    // A change of the programming pressure unit's factor (a unit or a density): the online
    // charts and the live water-level graph show their readings in it from now on.
    void follow_pressure_unit(const T_UnitChange& change);
    void set_waterlevel_graf_case();
    std::uint16_t get_active_channel_mask() const;
    bool conductivity_channel_active() const;
    double aktueller_messwert = 0;
    int act_ind = -1;
    T_Range_List a_range_pressure_list, a_range_temperature_list, a_range_conductivity_list;
    std::unique_ptr<T_Device_Range> a_device_range_view;
    T_Channel_List* read_channel_List = nullptr;
    // The other lists kept in step with the read list, and the pages they sit on.
    T_Channel_List* write_channel_List = nullptr;
    T_Channel_List* wizard_channel_List = nullptr;
    T_Channel_List* wizard_online_channel_List = nullptr;
    T_Channel_List* write_channel_List_tableLogging = nullptr;
    T_Channel_List* large_display = nullptr;
    QWidget* channel_group_box2 = nullptr;
    QWidget* wiz_channel_panel = nullptr;
    QWidget* wiz_channel_online = nullptr;
    QWidget* table_logging_channel_GroupBox = nullptr;
    Tdisplay_form* display_form = nullptr;
    // The conductivity chart window, where the program has one: it takes channels 10 and 11.
    Tconductivity_chart_Form* conductivity_chart_Form = nullptr;
    void free_channel_lists();
    QCustomPlot* wiz_Chart = nullptr;
    QCustomPlot* wiz_dp_Chart = nullptr;
    QPushButton* more_dev_info_btn = nullptr;
    Twaterlevel_graf_Form* waterlevel_graf_Form = nullptr;
    Tonline_table_Form* online_table_Form = nullptr;

    // ---- records
    void read_table_of_contents();
    // A table of contents the user asked for (a button, menu, key or device row): when another
    // logger than `expected` (a logger_key; empty: the one shown) answers, the user is told.
    void ask_table_of_contents(const QString& expected = QString());
    // "Refresh table of content" (menu, F3, button): the one door that reads the logger's set-up
    // for the programming pages too; they ask before it replaces one not written.
    void refresh_table_of_contents();
    bool contents_show_setup() const { return f_contents_show_setup; }
    // The table of contents being taken was asked for by the user (a scan, a refresh, a read first).
    bool contents_by_user() const { return f_contents_by_user; }
    void fill_record_overviews();
    void reset_programming_pages();
    void read_btnClick();
    // A record that knows no logger (its table of contents failed, none was read) is never
    // "any logger": every command to the logger reads identity and contents first (true when it
    // started that). `then` runs once they are read and name the logger shown before; when the
    // logger does not answer them, `unanswered` (when given) names the command that was not done.
    bool read_contents_first(std::function<void()> then, const QString& unanswered = {});
    int ask_set_a_mark() override;
    void StopRecord1Click();
    void DeviceCalibration1Click();
    void select_all_records();
    void check_115kClick();
    void record_list_changed(QTreeWidget* list);
    int _set_mark_zustand() const { return f_set_mark_zustand; }

    // ---- shared state of the Parts
    T_Device_Handler* A_Device_Handler = nullptr;
    T_Data_Handler* A_Data_Handler = nullptr;
    std::unique_ptr<T_FileView> a_file_view;
    std::unique_ptr<T_Overview> a_overview;
    QString app_path;
    QString f_MyDocumentDir;
    int act_port_no = 0;
    bool online_mode = false;
    bool is_TALV2 = false;
    bool device_is_raincatcher = false;
    bool viewer_visible = false;
    QStringList drag_drop_list;
    double length_A = 0, length_b = 0, density = 0, offset = 0;
    // Millimetres of rain per count: the rain-catcher cup on the programming pages.
    double rain_catch_cup_size() const;
    int bus_adresse = main_const::storedBusAddress;
    bool bus_faehig = false;
    bool f_set_mark_stop = false;
    int f_set_mark_zustand = 0;
    bool started_with_param = false;
    bool started_with_autoread_param = false;
    bool autoread_TALV2 = false;
    QString Filename = QStringLiteral("-");
    double f_gravity = 0;
    bool wiz_read_direct = false;
    bool wiz_online_clicked = false;
    bool scan_from_wizard = false;
    bool ignore_trackbar = false;
    int f_meas_counter = 0;
    int led_index = 0;
    // Hooks the programming pages add: run when a table of contents is
    // complete (outside TALV2 mode).
    std::vector<std::function<void()>> on_table_of_contents;
    // A table of contents has come: the programming pages take what the user set up before the
    // window rebuilds its channel lists for the logger.
    std::function<void()> note_setup_before_contents;
    // A command cut short by another logger says what it left: told in the box naming that logger.
    void add_other_logger_note(const QString& note);
    // A write met another logger: the programming pages keep its configuration or not, and say which.
    std::function<QString()> keep_unwritten_setup;
    // A write ended well: the next table of contents shows what the logger holds now.
    std::function<void()> setup_written;
    // Handlers of the messages the programming pages and the wizard own
    // (logging table 0x40D, channel list 0x40E, file list 0x40F).
    std::vector<std::function<void(const platform::Message&)>> message_hooks;
    // Refills of the port lists of the Settings dialog and the wizard.
    std::vector<std::function<void()>> on_port_lists;
    // The water density on the programming pages, which the configuration keeps for the next start.
    std::function<double()> page_density;
    // The rain-catcher cup of the programming pages (mm per count), which online measurement uses.
    std::function<double()> page_cup_size;
    // After a table of contents of another logger than the one shown before, or one that failed:
    // windows that hold the previous logger's set-up of their own close.
    std::vector<std::function<void()>> on_other_logger;
    // The Settings dialog on its folder page, modal; true on OK.
    std::function<bool()> settings_on_folder_page;
    // The device clock is off the PC clock (the programming page ticks its clock synchronisation).
    std::vector<std::function<void()>> on_clock_off;
    // TALV2 mode has no wizard: its task page and simple mode end.
    std::function<void()> leave_wizard;
    // Run at the end of every busy-state change (the wizard keeps its simple mode).
    std::vector<std::function<void(bool on)>> on_enable_gui;
    // The wizard's online chart: series for a new device's channels, and each reading in display units.
    std::function<void(std::uint16_t active_channels)> wiz_build_chart_series;
    std::function<void(int ch, double value)> wiz_add_chart_value;
    T_Port_List f_Port_List;
    T_Port_List f_Port_List_at_startUP;

    // ---- controls (objectName = the name tests and the texts use)
    QTabWidget* mainPageControl = nullptr;
    QWidget* wizard_tab = nullptr;
    QWidget* read_Tab = nullptr;
    QWidget* write_Tab = nullptr;
    QWidget* dummy_viewer_sheet = nullptr;
    QTabWidget* wizard_control = nullptr;
    QWidget* wiz_menu = nullptr;
    QWidget* wiz_read = nullptr;
    QWidget* prog_tab = nullptr;
    QWidget* graf_tab = nullptr;
    QWidget* online_tab = nullptr;
    QWidget* db_tab = nullptr;
    QWidget* conv_tab = nullptr;
    QWidget* comport_tab = nullptr;
    QTabWidget* dev_page_control = nullptr;
    QWidget* dev_info_tab = nullptr;
    QWidget* simple_tab = nullptr;
    QWidget* event_log_tab = nullptr;
    QWidget* WL_config_tab = nullptr;
    QWidget* Table_logging_sheet = nullptr;
    QWidget* conductivity_calib_Sheet = nullptr;

    QWidget* status_panel = nullptr;
    QLabel* led = nullptr;
    QLabel* status_left_lbl = nullptr;
    QLabel* status_middle_lbl = nullptr;
    QLabel* status_right_lbl = nullptr;
    QWidget* progress_panel = nullptr;
    QProgressBar* progress1 = nullptr;
    QTreeWidget* device_listview = nullptr;
    QWidget* warn_record_stopped_panel = nullptr;
    QLabel* warn_device_status_img = nullptr;
    QLabel* dev_not_rec_lbl = nullptr;
    QPushButton* confirm_record_stopped_btn = nullptr;

    QWidget* status_moving_panel = nullptr;
    QLabel* device_status_title = nullptr;
    QLabel* device_status_active_mode = nullptr;
    QLabel* device_status_active_img = nullptr;
    QLabel* device_status_record_mode = nullptr;
    QLabel* cur_val_title = nullptr;
    QTableWidget* cur_values = nullptr;
    QProgressBar* device_status_gauge = nullptr;
    QLabel* eco_load_status = nullptr;
    QLabel* accu_volt = nullptr;
    QLabel* accu_state_lbl = nullptr;
    QLabel* dev_time = nullptr;

    QTreeWidget* Record_overview1 = nullptr;
    QTreeWidget* Record_overview2 = nullptr;
    QProgressBar* battery = nullptr;
    QProgressBar* battery2 = nullptr;
    QProgressBar* wiz_online_bat_cap_gauge = nullptr;
    QProgressBar* wiz_read_batt_Gauge = nullptr;
    QPushButton* scan_button = nullptr;
    QPushButton* wiz_scan_btn = nullptr;
    QPushButton* refresh_btn = nullptr;
    QPushButton* read_btn = nullptr;
    QPushButton* wiz_read_btn = nullptr;
    QPushButton* select_all_btn = nullptr;
    QPushButton* online_btn = nullptr;
    QPushButton* wiz_start_meas_btn = nullptr;
    QCheckBox* auto_viewer_check = nullptr;
    QCheckBox* check_115k = nullptr;
    QWidget* file_view_panel = nullptr;
    QLineEdit* arbeitsverz_lbl = nullptr;
    QPushButton* eplore_btn = nullptr;
    QWidget* channel_group_box = nullptr;
    QWidget* read_channel_panel = nullptr;
    QLabel* gsm_img = nullptr;
    QLabel* voltage_lbl = nullptr;

    QMenu* File1 = nullptr;
    QMenu* ReadData1 = nullptr;
    QMenu* Programming1 = nullptr;
    QMenu* Graph1 = nullptr;
    QMenu* Datastored1 = nullptr;
    QMenu* Tools1 = nullptr;
    QMenu* TALV21 = nullptr;
    QMenu* Settings1 = nullptr;
    QMenu* Support1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* ShowLogFile1 = nullptr;
    QAction* Close1 = nullptr;
    QAction* Scannow1 = nullptr;
    QAction* Refreshtableofcontent1 = nullptr;
    QAction* Selectallrecords1 = nullptr;
    QAction* Read1 = nullptr;
    QAction* ShowLargeDisplay1 = nullptr;
    QAction* DeviceCalibration1 = nullptr;
    QAction* StopRecord1 = nullptr;
    QAction* Writeconfiguration1 = nullptr;
    QAction* WaterlevelGraph1 = nullptr;
    QAction* DataGraph1 = nullptr;
    QAction* SiteInfo1 = nullptr;
    QAction* Database1 = nullptr;
    QAction* Updatelistofdataalreadyread1 = nullptr;
    QAction* treatdeviceasTALV2Logger1 = nullptr;
    QAction* ShowDataTable1 = nullptr;
    QAction* About1 = nullptr;
    QAction* OpenDownloadFolder1 = nullptr;
    QAction* HelpIndex1 = nullptr;
    QAction* ContextHelp1 = nullptr;

    QTimer* startup_Timer = nullptr;
    QTimer* update_Timer = nullptr;
    QTimer* pipe_timer = nullptr;
    QTimer* start_move_panel_timer = nullptr;
    QTimer* move_panel_Timer = nullptr;
    QTimer* accu_animation = nullptr;
    int accu_frame = 0;

    // The small windows the main window shows.
    Tset_mark_Form* set_mark_Form = nullptr;
    Tscan_form* scan_form = nullptr;
    Tabout_form* about_form = nullptr;
    Tsel_dir_form* sel_dir_form = nullptr;
    Tselection_check_form* selection_check_form = nullptr;
    Tdevice_stopped_warn_form* device_stopped_warn_form = nullptr;
    Tmeas_Form* meas_Form = nullptr;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The Large Display's online button, enabled as the window's own.
    void enable_display_online();
    // Buttons, large display and port for `set_online_mode`; true when the logger answered (or when switched off).
    bool switch_online_mode(bool on);
    // construction
    void build_gui();
    void build_menus();
    void build_menu_commands();
    QWidget* build_status_panel();
    QWidget* build_read_page();
    QWidget* build_wizard();
    void FormCreate(const QStringList& arguments);
    void FormShow();
    void startup_TimerTimer();
    void FormClose();
    void free_held_objects();
    void take_handlers();
    void build_device_range_view();
    void write_start_banner();
    void help_files();

    // frame
    void on_device_connection(std::intptr_t wParam);
    void on_records_read(std::intptr_t wParam);
    void on_progress(std::intptr_t wParam, std::intptr_t lParam);
    void on_device_status(std::intptr_t code, std::intptr_t lParam);
    void on_record_state(std::intptr_t lParam);
    void on_table_of_contents_complete();
    // True when the logger now read is another than the one shown before.
    bool close_windows_of_previous_logger();
    // Serial, class, group and kind of a logger, as the window compares them.
    static QString logger_key(int sn, int device_class, int group, bool talv2);
    // The logger_key of a device-list row (empty when the row names no serial number).
    QString row_logger_key(int row) const;
    void leave_exchange_busy();
    // A read refused because another exchange has the bus: said in a box that stays.
    void say_not_read();
    // The scan a port's arrival asked for while the window was busy or asking, once it is neither.
    void rescan_when_idle();
    // An unasked scan did not find the logger in use: the box after its contents names the active one.
    void name_logger_switched_to();
    // Another logger than the device record's answered at the port: once the
    // window is idle, tells the user which logger it talks to now and reads
    // its table of contents, as choosing it by a scan does.
    void take_other_logger();
    // The box naming the other logger, once its contents have ended and the window is free.
    void tell_other_logger();
    // "Another logger is connected now: SN …", and that nothing was done with it.
    QString other_logger_text(bool nothing_done) const;
    static QString other_logger_named(int sn, int device_class, int group);
    // ... that nothing was done with it, and whether its table of contents answered.
    static QString nothing_done_text(bool contents_answered);
    // In TALV2 mode only a TALV2 logger answers: silence at a port is told with that (else empty).
    QString talv2_silence_text() const;
    // A control's caption as a command's name in a sentence (without its mnemonic).
    static QString command_text(const QString& caption);
    void forget_contents();
    // The device list's row of the selected port names the logger of the record.
    void renew_device_row();
    void exchange_started();
    void check_exchange_end();
    void show_warning_panel(const QColor& colour, const QString& text, int sphere);
    void show_record_stopped_warning();
    void hide_record_stopped_warning();
    void show_sphere(QLabel* img, int sphere);
    void show_record_state(const QString& text, int sphere);
    void start_move_panel_timerTimer();
    void move_panel_TimerTimer();
    void update_TimerTimer();
    void store_records_read(bool incomplete);
    QString addr_text() const;
    QString online_suffix_text() const;
    QString port_text() const;
    void log(int category, int mode, const QString& text);
    void guarded(const char* what, const std::function<void()>& f);
    // A step that uses the catalogue: when the catalogue is damaged or locked
    // the device work goes on, and the user is told once the handler is done.
    void catalogue_step(const char* what, const std::function<void()>& f);

    // ports
    void add_device_entry(int port_index);
    void choose_port(int port_index);
    void forget_device_records();
    void say_no_help(const QString& looked_for);
    void say_not_opened(const QString& what);
    void enter_talv2_mode(bool on);
    void renew_handlers();
    void repaint_device_list();

    // records
    void fill_one_list(QTreeWidget* list, const std::vector<T_Record_Row>& rows);
    // The lists' rows say again which recordings are stored (after a read), their ticks kept.
    void show_stored_records();
    std::vector<T_Record_Row> record_rows() const;

    bool f_gui_on = true;
    // The Programming tab when an exchange made the window busy from it.
    QPointer<QWidget> f_page_before_busy;
    QPointer<QWidget> f_programming_page_before_busy; // its programming page then
    // The control that had the keyboard when an exchange made the window busy.
    QPointer<QWidget> f_focus_before_busy;
    bool f_cancel_scan = false;
    bool f_scanning = false;
    bool f_exchange = false;          // an exchange started by this window has not ended
    unsigned f_exchanges_started = 0; // tells the exchange guard whether the end it delivered began the next one
    bool f_device_controls_on = true;
    bool f_configuration_fits = true;
    bool f_exchange_is_read = false;  // ... and it is the record read
    bool f_read_found_logger = false; // ... which found its logger at the port: what it read is its own
    bool f_exchange_is_write = false; // ... and it is the configuration write
    bool f_exchange_is_contents = false; // ... and it is the table of contents
    bool f_contents_asked = false;       // the user asked for this table of contents (F3, or a read first)
    bool f_contents_show_setup = false;  // ... as "refresh": the pages may take the logger's set-up
    bool f_scan_asked = false;           // the user asked for the scan running
    bool f_contents_by_user = false;     // the table of contents being taken was asked for by the user
    QString f_contents_expected;         // ... and the logger_key he expects it of
    std::function<void()> f_after_contents; // a command that waits for the table of contents of the same logger
    QString f_after_contents_unanswered;    // ... and its name, told as not done when no logger answers them
    bool f_contents_unknown = false;     // the last table of contents failed: the record knows no logger
    QString f_device_error_text;      // the device error flag the exchange reported
    int f_handling_message = 0;       // a posted message is being handled (it may wait for the user)
    bool f_rescan_when_idle = false;  // a port arrived while busy
    bool f_other_logger = false;      // another logger answered: its contents are read when idle
    QString f_other_logger_reason;    // the write's own words for it, shown with the logger found
    QString f_other_logger_note;      // and what became of the configuration it was to write
    // The box naming it, shown when its contents have ended, and whether they were answered.
    struct Other_Logger_Box {
        QString reason, named, note;
        bool unanswered = false;
    };
    std::optional<Other_Logger_Box> f_other_logger_box;
    int f_other_logger_box_met = -1; // the handler's count of other loggers when the box was made
    QString f_logger_shown;           // serial, class, group and kind of the last table of contents
    bool f_autoread_done = false;     // the unattended read happened
    bool f_closing = false;
    bool f_shown_once = false;
    bool f_handed_over = false;
    QStringList f_named_files; // what this start opens in the viewer
    bool f_first_toc_after_start = true;
    int led_index_shown = 0;
    std::vector<T_Found_Device> f_found;
    std::unique_ptr<T_btn_observer> A_btn_observer;
    std::unique_ptr<T_btn_observer> conductivity_btn_observer;
    std::unique_ptr<T_FilListView_Manager> A_FilListView_Manager;
    std::unique_ptr<T_Single_Instance> f_single_instance;
    QTimer* exchange_guard = nullptr;
    QTimer* clock_timer = nullptr;
    QList<QLabel*> wizard_tiles;
    // Renaming registers the tips of the wizard tiles and conductivity commands again.
    friend void main_texts::rename_gui(Tmain_Form& form);
};
