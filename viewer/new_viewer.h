#pragma once
// The one measurement viewer of the main program: all loaded recordings in
// one chart, listed in the record overview, with their data tables docked
// under the chart. The recordings live in the data handler's measurement
// list, so hiding the window loses nothing.

#include "axis_state.h"
#include "chart_series.h"
#include "viewer_chart.h"

#include "core/IniHandler.h"
#include "export/open_dialog_place.h"

#include <QColor>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QTreeWidgetItem;
class QFrame;
class QToolButton;
class QWidget;

class T_TableGenerator;
class T_Marker_Box;
class QCPAbstractPlottable;
class QCPAxis;
class QPrinter;

// Why a file was not read, as the user reads it: its name, then the cause.
QString unread_text(const QString& name, const std::exception& e);

class Tnew_viewer_form : public QMainWindow {
    Q_OBJECT
public:
    explicit Tnew_viewer_form(QWidget* parent = nullptr);
    ~Tnew_viewer_form() override;

    // The viewer the program created, or nullptr.
    static Tnew_viewer_form* instance();

    // Reads one native file into the measurement list; no refresh, no duplicate check.
    // Returns what of the file was damaged and left out (empty for a sound file).
    QString load_file(const QString& name);
    // Loads the file unless one of exactly that name is loaded, then refreshes; a file
    // that cannot be read is told, naming it and the cause, and so is a damaged one.
    void load_file_from_main(const QString& name);
    // Loads the native and EJU files of the list that are not loaded yet; others are
    // skipped; a file that cannot be read is told, naming it and the cause.
    void Load_OLE_Drag_Drop(const QStringList& files);

    void update_viewer() { show_record_overview(); }
    // Record overview: one panel per loaded recording, device reads above, files below.
    void show_record_overview();
    // Takes the panels from the one of recording `from` on out of the lists.
    void clean_record_overview(std::size_t from = 0);
    void expand_collapse_all_record_overview(QScrollArea* list, bool expanded);
    void enable_all_measurements();
    void disable_all_measurements();
    void maintain_highlight_buttons(int index);
    void highlight_panel(int index);
    void activate_window_by_index(int index);
    void record_panel_click(int index);
    void record_panel_dbl_click(int index);
    void highlight_btn_click(int index);
    void table_btn_click(int index);
    void wl_btn_click(int index);
    void remove_record_btn_click(int index);
    // A click on a channel node; `right` for the right button.
    void channel_tree_mouse_down(int index, QTreeWidgetItem* node, bool right);
    void enable_all_btnClick();
    void empty_record_overview_btnClick();
    void expand_collapse_all_btnClick();
    T_MesuredData* act_data = nullptr;
    void renameGUI();
    void generate_graf(int highlight);
    void recalc_tables();
    void switch_data();
    void show_all_tables();
    void zeige_tabellen_on_load();
    void show_calc_list();
    void update_calc_list();
    void show_status(const QString& left, const QString& right);

    // Docked table pages, found by the loaded file their window shows: two
    // files of one name may share a caption.
    bool find_docked_table(const T_MesuredData& rec);
    void remove_docked_table(const T_MesuredData& rec);
    void Locate_data(int point_index, int channel);
    void select_data(int record_index, int point_index, int channel);
    void update_physical_units_in_docked_windows();
    void switch_data_in_docked_windows(int kind);

    // Properties.
    bool _WL_calculated() const { return f_WL_calculated; }
    void _WL_calculated(bool on) { f_WL_calculated = on; }
    bool _GSM_DATA() const { return f_GSMLogger_present; }
    void _GSM_DATA(bool on);
    bool _individual_colors() const { return f_individual_colors; }
    void _individual_colors(bool on) { f_individual_colors = on; }
    bool _print_active() const { return f_print_active; }
    void _print_active(bool on) { f_print_active = on; }
    QColor press_color() const { return p_color; }
    void press_color(const QColor& c) { p_color = c, generate_graf(-1); }
    QColor temp_color() const { return t_color; }
    void temp_color(const QColor& c) { t_color = c, generate_graf(-1); }
    QColor conductivity_color() const { return c_color; }
    void conductivity_color(const QColor& c) { c_color = c, generate_graf(-1); }
    QColor press_h_color() const { return p_h_color; }
    void press_h_color(const QColor& c) { p_h_color = c, generate_graf(-1); }
    QColor temp_h_color() const { return t_h_color; }
    void temp_h_color(const QColor& c) { t_h_color = c, generate_graf(-1); }
    QColor conductivity_h_color() const { return c_h_color; }
    void conductivity_h_color(const QColor& c) { c_h_color = c, generate_graf(-1); }
    // Axes and navigation. Values are in the viewer's units; stored in base units.
    void set_axis_min(viewer::ValueAxis axis, double shown);
    void set_axis_max(viewer::ValueAxis axis, double shown);
    // Both ends together, as given.
    void set_axis_range(viewer::ValueAxis axis, double shown_min, double shown_max);
    // True, after telling the user, for a value no axis can show.
    bool refuse_axis_value(double shown);
    // The axes as they were, fixed or automatic (the axis editor's Cancel).
    void restore_axis_state(const viewer::AxisState& before);
    double axis_min(viewer::ValueAxis axis) const;
    double axis_max(viewer::ValueAxis axis) const;
    const viewer::AxisRanges& stored_ranges() const { return f_axes.ranges; }
    const viewer::AxisState& axis_state() const { return f_axes; }
    // Puts the axis state on the chart: automatic axes fit their data, the others show their stored range.
    void apply_axis_state();
    // The ranges the chart shows now become the stored, fixed ranges (navigation).
    void fix_axes_as_shown(bool value_axes, bool time_axis);
    // What the value and time axes show now, in base units.
    viewer::AxisRanges shown_base_ranges() const;
    double _bottom_min();
    double _bottom_max();
    void _bottom_min(double t);
    void _bottom_max(double t);
    void set_increment(viewer::ValueAxis axis, double v);
    void set_digits(viewer::ValueAxis axis, int n);
    QString axis_label_format(viewer::ValueAxis axis) const;
    int _axis_mode() const { return f_axis_mode; }
    void _axis_mode(int m);
    void lock_iconClick();
    void apply_axis_extrema();
    // An automatic value axis takes the range it shows as its stored range.
    void fix_one_axis_as_shown(viewer::ValueAxis axis);
    void take_axis_extrema();
    void move_time_axis(double percent);
    void move_value_axes(double percent);
    void zoom_chart(double percent);
    void reset_chartClick();
    void _show_legend(bool on);
    void _show_grid(viewer::ValueAxis axis, bool on);
    void _draw_cursor(bool on) { f_draw_cursor = on; }
    void fill_chart_tools();
    // The axis page's group titles and the unit names beside its edits.
    void show_axis_units();
    void load_extrema();
    void save_extrema();
    void set_axis_automatic(viewer::ValueAxis axis, bool on);
    int _legend_position() const { return f_legend_position; }
    void _legend_position(int pos);
    int act_highlight = -1;
    // The recording whose reading the status line names, while it names one.
    const T_MesuredData* f_status_recording = nullptr;
    QString f_status_series; // the series of the reading the status line names
    bool auto_highlight = true;

    // The TALV2 point colours from the configuration; a second call replaces them.
    void load_gsm_colors();

    viewer::TViewerChart* chart() const { return Chart; }
    const viewer::ChartModel& chart_model() const { return f_model; }
    QTabWidget* table_page_control() const { return table_PageControl; }
    QTableWidget* calc_grid_widget() const { return calc_grid; }
    T_TableGenerator& table_generator() { return *A_TableGenerator; }

    // Table windows; set by the table generator.
    std::function<void(bool floating)> add_all_tables;
    std::function<void(int record_index, bool floating)> add_table;
    std::function<void(int record_index)> remove_table;
    std::function<void()> close_all_tables;
    // Passes a unit change or a data switch to the floating table windows.
    std::function<void()> recalc_tables_unit_change;
    std::function<void(int kind)> switch_data_tables;
    std::function<void(int record_index, int point_index, int channel)> select_data_in_table;

    // Actions of the menu and the header (viewer_actions.cpp).
    void FileOpenActionExecute();
    void import_eju_ActionExecute();
    void ExportasEJUActionExecute();
    void save_as_WZ5_ActionExecute();
    void chart_units_actionExecute();
    void export_chart_excel_ActionExecute();
    void copy_chart_clipbrd_ActionExecute();
    void save_chart_WMF_ActionExecute();
    void help_actionExecute();
    // Quick print on `printer`, or on the printer the user picks when none is given.
    void print_simple_chart(QPrinter* printer = nullptr);
    void pdf_simple_chart();
    void print_advanced_chart();
    void export_list();
    void activate_viewer_window();
    void switch_raw_wl_btnClick();
    // The window's least size: the shown panels and the chart's least size.
    void keep_room_for_chart();
    void enable_axis_controls();
    // Readings or water levels on the left axis; a fixed left range is kept per quantity.
    void show_water_levels(bool on);
    // The export button and the switch's hint after the readings/water-level state.
    void show_wl_switch_state();
    // A new GUID without braces; empty when none can be made.
    static QString new_guid_name();

    // Chart markers (marker_view.cpp).
    T_Marker_Box& marker_box() const { return *A_Marker_Box; }
    bool marker_box_active() const { return f_Marker_Box_Is_Active; }
    void set_marker_box_active(bool on);
    void show_marker_panel();
    void reset_markers();
    // A left click on point `index` of a series while the markers are active.
    void place_marker(QCPAbstractPlottable* series, int index, int x, int y);
    void paint_markers();
    // The values in the viewer's units now, and the panel's texts.
    void reexpress_markers();
    // Markers of a recording no longer loaded are taken away (true), the others
    // follow their recording's place in the list.
    bool follow_markers_to_their_recordings();
    void show_marker_labels();

    // Tool panel and chart events (tool_panel.cpp, chart_events.cpp).
    void increment_bottomChange(int index);
    void format_comboChange(int index);
    void apply_timeaxis_format();
    void bottom_axis_label_angleChange(int index);
    void bottom_axis_multilineClick(bool on);
    void bottom_automaticClick(bool on);
    void bottom_pickers_changed();
    // A click of the chart at chart pixel (x, y): its axis, legend or series answers.
    void ChartClick(Qt::MouseButton button, int x, int y);
    // A left drag across the chart: a zoom rectangle down to the right, an undo up or to the left.
    void ChartDragged(QPoint from, QPoint to);
    void ChartClickAxis(QCPAxis* axis, int x, int y);
    void ChartClickLegend(int x, int y);
    void ChartClickSeries(QCPAbstractPlottable* series, int index, Qt::MouseButton button, int x, int y);
    void ChartMouseMove(int x, int y);
    // Takes the hover away: its dot, the cross cursor and its highlight of one recording.
    void end_hover();
    void ChartMouseWheel(int delta);
    void ChartZoom();
    void ChartUndoZoom();
    // The hover's hint at the cursor, above it where below it would cover the time labels.
    void show_hint_above_time_labels(QPoint cursor, const QString& hint);
    // The colour pages: the colour chooser for a colour field, the chart
    // taking the pages' colours, the gradient previews, and the pages'
    // chart colours into the stored appearance.
    void pick_shape_color(QFrame* shape);
    void apply_chart_colors();
    void paint_gradient_preview();
    void colour_pages_into(struct TChartAppearance& look) const;
    // A colour field's colour by its name; setting one does not apply it yet.
    QColor shape_color(const char* name) const;
    void set_shape_color(const char* name, const QColor& c);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void build_layout();
    // The window stays inside the screen area it may use, and the panels
    // beside the chart take their room anew; checked after every move and
    // resize, once the event loop is back.
    void fit_to_screen();
    void queue_fit_to_screen();
    bool f_fit_queued = false;
    void build_menus();
    void FormShow();
    void FormClose();
    void guarded(const std::function<void()>& action) noexcept;
    void set_chart_tools_visible(bool on);
    void set_record_overview_visible(bool on);
    void set_tables_visible(bool on);
    void set_full_screen(bool on);
    void refresh_after_load();
    void apply_axes_after_build();
    void update_highlight_image();
    // What a record panel shows of its recording, in the language of the moment.
    struct RecordPanelTexts {
        struct Channel {
            int channel = 0;
            bool logged = false;
            QString text;
            bool operator==(const Channel&) const = default;
        };
        bool from_device = false, levels = false, exportable = false;
        QString header, file_name, identity, start, serial;
        QString expand_hint, highlight_hint, table_hint, levels_hint, export_hint, flow_hint, remove_hint;
        std::vector<Channel> channels;
        bool operator==(const RecordPanelTexts&) const = default;
    };
    struct ShownRecordPanel {
        QPointer<QFrame> panel;
        QPointer<QWidget> spacer;
        RecordPanelTexts texts;
    };
    static RecordPanelTexts record_panel_texts(const T_MesuredData& r);
    void build_record_panel(int index, T_MesuredData& r, const RecordPanelTexts& texts);
    // Clicks, hovers and expansions undone: the panel as it is built.
    void show_panel_as_built(int index, const T_MesuredData& r);
    void build_axis_pages();
    void axis_edit_entered(viewer::ValueAxis axis, bool maximum);
    QFrame* record_panel(int index) const;
    void colour_panel(QFrame* panel, bool lowered, const QColor& colour);
    void set_selection_image(int index, bool on);
    void connect_actions();
    // How a file is read: as a native file, as an EJU file, or by its ending (others skipped).
    enum class FileKind { Wz5, Eju, ByName };
    // Every way into the viewer: reads the files not loaded yet, names those
    // loaded already (when `tell_loaded`) and tells each that could not be read.
    void open_files(const QStringList& files, FileKind kind, bool tell_loaded = true);
    // Tells the files that could not be read, each with its cause.
    void tell_unread(const QStringList& failed);
    // Tells the files read in part, each with what was left out.
    void tell_damaged(const QStringList& damaged);
    void delete_chart_pictures();
    void build_marker_panel();
    void build_time_axis_page();
    void install_chart_events();
    void fill_time_axis_page();
    void show_bottom_range(double lo, double hi);
    void build_colour_pages();
    void fill_colour_pages();

    // Controls, named as the window's designers named them.
    QWidget* header_panel = nullptr;
    QToolButton* chart_tool_SpeedButton = nullptr;
    QToolButton* record_overview_SpeedButton = nullptr;
    QToolButton* table_view_SpeedButton = nullptr;
    QToolButton* fullscreen_button = nullptr;
    QToolButton* lock_icon = nullptr;
    QToolButton* highLight_img = nullptr;
    QToolButton* repaint_img = nullptr;
    QToolButton* switch_raw_wl_btn = nullptr;
    QToolButton* open_wz5_btn = nullptr;
    QToolButton* open_eju_btn = nullptr;
    QToolButton* easy_print_btn = nullptr;
    QToolButton* export_btn = nullptr;
    QWidget* delta_channel_panel = nullptr;
    QWidget* record_overview_carrier_panel = nullptr;
    QCheckBox* floating_CheckBox = nullptr;
    QToolButton* enable_all_btn = nullptr;
    QToolButton* expand_collapse_all_btn = nullptr;
    QToolButton* empty_record_overview_btn = nullptr;
    QWidget* top_Panel = nullptr;
    QLabel* header1 = nullptr;
    QScrollArea* f_dev_scroll_box = nullptr;
    QWidget* bottom_Panel = nullptr;
    QLabel* header2 = nullptr;
    QScrollArea* f_file_scroll_box = nullptr;
    QWidget* chart_carrier_panel = nullptr;
    QWidget* chart_tool_panel = nullptr;
    QTabWidget* graph_control = nullptr;
    QWidget* chart_panel = nullptr;
    viewer::TViewerChart* Chart = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* table_ScrollBox = nullptr;
    QTabWidget* table_PageControl = nullptr;
    QWidget* calc_list_tab = nullptr;
    QTableWidget* calc_grid = nullptr;
    QLabel* status_left = nullptr;
    QLabel* status_right = nullptr;
    QMenu* f_Menu = nullptr;
    QList<QMenu*> f_main_menus;
    QAction* act_open = nullptr;
    QAction* act_import = nullptr;
    QAction* act_close = nullptr;

    // State.
    double f_gravity = 9.80665;
    bool f_chart_tools_visible = false;
    bool f_record_overview_visible = true;
    bool f_tables_visible = true;
    bool f_full_screen = false;
    int f_table_height = IniKeys::viewer_dock_size.def;
    bool f_WL_calculated = false;
    // The fixed left range (base units) of the quantity the left axis does not
    // show now: bar while levels are shown, metres while readings are.
    std::optional<std::pair<double, double>> f_other_left_range;
    // The next build fixes the left axis at what its data fills.
    bool f_fit_left_on_build = false;
    bool f_GSMLogger_present = false;
    int f_high_index = -1;
    bool f_calc_list_active = false;
    bool f_print_active = false;
    bool f_individual_colors = true;
    bool f_hint_option = true;
    bool f_static_hint = false;
    bool f_expand_status = true;
    bool f_first_load = true;
    // While the chart is being rebuilt, the axes' steps lay it out; the rebuild draws it once at its end.
    bool f_building_chart = false;
    QColor p_color, t_color, c_color, p_h_color, t_h_color, c_h_color;
    std::array<QColor, 15> gsm_colors{};
    bool gsm_colors_loaded = false;
    QString f_bottom_axis_time_format;
    QPointer<QWidget> located_tab_sheet;

    // Axis state, kept between showing and closing.
    viewer::AxisState f_axes;
    double f_left_increment = 1, f_right_increment = 1, f_right2nd_increment = 0;
    int f_axis_mode = 0;
    int f_left_digits = 3, f_right_digits = 3, f_right2nd_digits = 2;
    bool f_draw_cursor = false, f_show_legend = true, f_show_left_grid = true, f_show_right_grid = true,
         f_show_right2_grid = true;
    int f_legend_position = 3;
    int f_bottom_increment_index = 0, f_bottom_label_angle = 0, f_bottom_format_index = 1;
    bool f_bottom_multiline = false;
    QString f_bottom_format;

    viewer::ChartModel f_model;
    // The loaded files in the order the chart's series names number them: a
    // marker follows its own file, not another file of the same recording.
    std::vector<const T_MesuredData*> f_charted_files;
    std::unique_ptr<T_TableGenerator> A_TableGenerator;
    QAction* save_as_WZ5_Action = nullptr;
    bool f_cleaning = false;
    // Panels taken down while one of their buttons may still be in its click; freed later.
    QList<QPointer<QWidget>> f_retired_panels;
    // The record overview's panels, one per recording in the list's order.
    std::vector<ShownRecordPanel> f_shown_panels;
    bool NO_COLOR_CHANGES_allowed = false;

    // Actions, markers, tool panel and chart events.
    // Where the two open dialogs were left; read when the viewer is shown.
    T_Open_Dialog_Place f_open_dialog;
    bool f_busy = false; // a long action runs; the viewer takes no other
    T_Marker_Box* A_Marker_Box = nullptr;
    bool f_Marker_Box_Is_Active = false;
    QPointer<QObject> f_marker_items[2];
    bool bottom_axis_auto_check = false;
    int old_index = -1;
    int point_number = -1;
    QColor sel_color;
    QPointer<QObject> f_hover_item;
    QPointer<QObject> f_cross_items[2];
    int OldX = -1, OldY = -1;
};
