#pragma once
// The generated 15-segment logging table drawn over its chart: one
// semi-transparent bar per segment (width = recording time, height =
// interval), which the user resizes with three drag handles. Reports to its
// window by posting WM_LOGGING_TABLE: 0 a drag ended, 1 a bar was selected,
// 2 a bar was changed (lParam the segment index).

#include "device/LoggingTableItem.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QCustomPlot;
class QLabel;
class QTableWidget;
class T_Visual_Logging_Table;
class Marks;

namespace visual_table {
constexpr unsigned wpDragEnded = 0, wpSelected = 1, wpChanged = 2;
constexpr int handleSize = 8;
constexpr int labelWidth = 120, labelHeight = 40;
constexpr int transparencyPercent = 40;
const QColor oddColour(0x80, 0x00, 0xFF), oddColour1(0xFF, 0xFF, 0xFF);  // $FF0080 / $FFFFFF
const QColor evenColour(0x00, 0x80, 0xC0), evenColour1(0xC0, 0xC0, 0xC0); // $C08000 / $C0C0C0
const QColor marksColour(0xFF, 0x80, 0x40);                                // $4080FF
} // namespace visual_table

// One bar: a panel painted with 40 % transparency over the chart.
class T_Bar : public QWidget {
public:
    T_Bar(T_Visual_Logging_Table& table, int tag, QWidget* parent);
    int tag() const { return f_tag; }
    QColor color, color1;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    T_Visual_Logging_Table& f_table;
    int f_tag;
};

// A drag handle of the marked bar: 0 top left, 1 top middle, 2 top right.
class T_Handle : public QWidget {
public:
    T_Handle(Marks& marks, int tag, QWidget* parent);
    int tag() const { return f_tag; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    Marks& f_marks;
    int f_tag;
};

// The drag handles and the label panel on one bar.
class Marks {
public:
    Marks(T_Bar& bar, const QColor& colour, double hor_scale, double ver_scale, QObject* handle);
    ~Marks();
    Marks(const Marks&) = delete;
    Marks& operator=(const Marks&) = delete;

    T_Bar* Komp() const { return f_bar; }
    T_Handle* handle(int i) const { return panels[std::size_t(i)]; }
    QLabel* label_panel() const { return LblPos; }
    void place_handles();
    // tag -1 is the bar itself: its moves only move the label panel.
    void handle_mouse_down(int tag, QPoint pos);
    void handle_mouse_move(int tag, QPoint pos);
    void handle_mouse_up(int tag);

private:
    void show_labels(QPoint at);

    QPointer<QObject> f_handle;
    double f_hor_scale, f_ver_scale;
    // Guarded: the chart may go first when the window closes.
    std::array<QPointer<T_Handle>, 3> panels{};
    QPointer<QLabel> LblPos;
    QPointer<T_Bar> f_bar;
    QPoint f_down;
    bool FDragging = false;
};

class T_Visual_Logging_Table {
public:
    T_Visual_Logging_Table(QObject* handle, QCustomPlot* owner);
    ~T_Visual_Logging_Table();
    T_Visual_Logging_Table(const T_Visual_Logging_Table&) = delete;
    T_Visual_Logging_Table& operator=(const T_Visual_Logging_Table&) = delete;

    // 15 empty segments.
    void init_visual_table();
    // Generates the table for the target interval and time; false when they
    // cannot give a curve (nothing changes then).
    bool generate_interactive_areas(int target_speed, int target_time);
    const std::vector<T_LoggingTable_Item>& table() const { return table_list; }

    void create_chart();
    // The sample points and the plot-area geometry, then the bars.
    void paint_curve();
    void paint_visual_table();
    void fill_grid(QTableWidget& grid) const;
    void show_table_index(QTableWidget& grid) const;
    std::int64_t get_sum_time(int start, int ende) const;
    void set_max_width(int w);
    void set_y_max(int n);
    void set_max_height(int n);
    void adjust_heights();
    // Mouse down on a bar: selects it (or only ends another bar's marking).
    void a_item_modify(T_Bar& bar);
    // Takes the marked bar's size into its segment.
    void modify();
    void reset_markierung();

    int selected_tag = -1;
    int _sel_item = 0;
    double _exponent_factor() const { return f_exponent_factor; }
    double hor_scale() const { return f_hor_scale; }
    double ver_scale() const { return f_ver_scale; }
    Marks* marks() const { return f_marks.get(); }
    T_Bar* bar(int index) const;
    int bar_count() const;

private:
    void lay_out_bars();

    QPointer<QObject> f_handle;
    QCustomPlot* f_owner;
    int f_max_width = 0, f_max_height = 0, f_y_max = 1;
    double f_hor_scale = 0, f_ver_scale = 0;
    int f_offset_x = 0, f_offset_y = 0;
    int f_target_speed = 0, f_target_time = 0;
    double f_exponent_factor = 0;
    std::vector<T_LoggingTable_Item> table_list;
    void delete_bars();
    std::unique_ptr<Marks> f_marks;
    std::vector<QPointer<T_Bar>> f_bars;
    bool f_drawn = false;
};
