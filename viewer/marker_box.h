#pragma once
// The two chart markers and their difference texts, computed without
// widgets. The viewer shows the six texts in its difference panel and draws
// the marker pictures; the page layout reads the same texts as captions.

#include "core/unit_factors.h"
#include "printing/chart_marker_source.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class T_Channel_names;

// The channel of a chart series, by the name its title starts with (the text
// before the first blank); -1 when no channel has that name.
int channel_of_title(const QString& title);

class T_Marker {
public:
    T_Marker();
    void init();

    int _x() const { return f_x; }
    void _x(int v) { f_x = v; }
    int _y() const { return f_y; }
    void _y(int v) { f_y = v; }
    int _xold() const { return f_xold; }
    void _xold(int v) { f_xold = v; }
    int _yold() const { return f_yold; }
    void _yold(int v) { f_yold = v; }
    double _t() const { return f_t24; }
    void _t(double v) { f_t24 = v; }
    double _value() const { return f_value; }
    void _value(double v) { f_value = v; }
    const QString& _series_name() const { return f_series_name; }
    void _series_name(const QString& v) { f_series_name = v; }
    const QString& _series_title() const { return f_series_title; }
    // Also takes the channel from the title's name (the text before its first blank).
    void _series_title(const QString& v);
    int _channel() const { return f_channel; }
    bool _first() const { return f_first; }
    void _first(bool v) { f_first = v; }
    const QString& _axis() const { return f_axis; }
    void _axis(const QString& v) { f_axis = v; }
    const QString& _time_caption() const { return f_time_caption; }
    void _time_caption(const QString& v) { f_time_caption = v; }
    const QString& _value_caption() const { return f_value_caption; }
    void _value_caption(const QString& v) { f_value_caption = v; }

    // The title's channel is this marker's channel.
    bool is_identical_channel(const QString& series_title) const;

private:
    int f_x = 0, f_y = 0, f_xold = 0, f_yold = 0;
    double f_t24 = 0, f_value = 0;
    QString f_series_name, f_series_title;
    int f_channel = -1;
    bool f_first = true;
    QString f_axis, f_time_caption, f_value_caption;
    T_Channel_names* A_Channel_names = nullptr;
};

// The viewer's units as the markers express their values.
struct T_Marker_Units {
    T_UNIT press, length, temp, cond;
    bool wl_mode = false; // the viewer shows water levels
    // The viewer units selected now.
    static T_Marker_Units current(bool wl_mode);
};

// A click on point of a series, as the marker box needs it.
struct T_Marker_Click {
    int x = 0, y = 0;       // chart pixels
    double t = 0, value = 0; // the point
    QString series_title, series_name;
    bool left_axis = true;
};

class T_Marker_Box : public Chart_Marker_Source {
public:
    static T_Marker_Box& get_Instance();
    // Tests: the next get_Instance makes a new box.
    static void reset_instance();

    T_Marker_Box();
    ~T_Marker_Box() override;

    T_Marker& _Marker1() { return *f_Marker1; }
    T_Marker& _Marker2() { return *f_Marker2; }
    const T_Marker& _Marker1() const { return *f_Marker1; }
    const T_Marker& _Marker2() const { return *f_Marker2; }
    bool _first_click() const { return f_first_click; }
    void _first_click(bool v) { f_first_click = v; }
    const QString& _deltatime_caption() const { return f_deltatime_caption; }
    const QString& _deltavalue_caption() const { return f_deltavalue_caption; }
    const T_UNIT& _Unit() const { return *f_Unit; }
    // Copies the unit; none gives an empty name, factor 1 and 1 decimal.
    void _Unit(const T_UNIT* unit);
    void init_delta_caption();
    static double get_distance(double x_mouse, double y_mouse, const QPointF& marker);
    double get_distance(int x_mouse, int y_mouse, const T_Marker& marker) const;

    // The six texts of the difference panel, "------" after a reset.
    struct Labels {
        QString time1, value1, time2, value2, diff_time, diff_value;
    };
    const Labels& labels() const { return f_labels; }

    // Both markers unplaced, the unit dropped, the labels "------".
    void reset();

    enum class Placed { Nothing, Marker1, Marker2 };
    // A click on a series point. `pixel_of` gives a placed marker's pixel
    // position now (the chart may have been zoomed or moved since the
    // marker was placed); without it the click positions are used.
    Placed place(const T_Marker_Click& click, const QString& time_format, const T_Marker_Units& units,
                 const std::function<std::optional<QPointF>(const T_Marker&)>& pixel_of = {});
    // After a change of the viewer's units: the values and their texts in the
    // new units. `value_of` gives a marker's point value as the rebuilt chart
    // draws it (a unit factor alone misses conversions such as the recording's
    // density); where it has none, the value is converted by the unit factors.
    void reexpress(const T_Marker_Units& units,
                   const std::function<std::optional<double>(const T_Marker&)>& value_of = {});

    T_Marker_Captions captions() const override;

    // A value in the text of its channel; none for channels without a text.
    static std::optional<QString> value_text(int ch, double v, const T_Marker_Units& u);
    // The unit a marker on that channel is expressed in; none for channels without one.
    static std::optional<T_UNIT> unit_for(int ch, const T_Marker_Units& u);
    // |t1 - t2| rounded to whole seconds: after marker 1 moved "n d hh:nn:ss",
    // after marker 2 moved "nd hhh mmm sss".
    static QString delta_time_text(double t1, double t2, bool marker1_moved);

private:
    void set_value_labels(const T_Marker_Units& units);

    std::unique_ptr<T_Marker> f_Marker1, f_Marker2;
    bool f_first_click = true;
    QString f_deltatime_caption, f_deltavalue_caption;
    std::unique_ptr<T_UNIT> f_Unit;
    Labels f_labels;
};
