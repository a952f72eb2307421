#pragma once
// What the viewer's chart shows, computed without widgets: one series per
// shown recording and channel on its quantity's axis, in the viewer's units,
// coloured per quantity, per stored look or per TALV2 channel colour, greyed
// when another recording is highlighted; or one water-level series per
// recording. The chart widget only draws this model.

#include "data/measurement_list.h"

#include <QColor>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class T_graf_setting_manager;

namespace viewer {

// Pointer shapes by their stored ordinal.
enum PointerStyle : int {
    psRectangle = 0,
    psCircle = 1,
    psTriangle = 2,
    psDownTriangle = 3,
    psCross = 4,
    psDiagCross = 5,
    psStar = 6,
    psDiamond = 7,
    psSmallDot = 8,
    psNothing = 9,
    psLeftTriangle = 10,
    psRightTriangle = 11,
};
inline constexpr int kPointerStyleCount = 12;
// Line pen styles by their stored ordinal: solid, dash, dot, dash-dot, dash-dot-dot, clear.
inline constexpr int kLineStyleCount = 6;
// A stored ordinal outside its list falls back to the default.
int checked_pointer_style(int ordinal, int def = psRectangle);
int checked_line_style(int ordinal, int def = 0);

enum class AxisId { None, Left, Right, Custom0, Custom1 };

inline const QColor kGrey = QColor(0x80, 0x80, 0x80);
inline const QColor kSilver = QColor(0xC0, 0xC0, 0xC0);
inline const QColor kOverflowLow = QColor(0xFF, 0, 0);
inline const QColor kOverflowMid = QColor(0, 0xFF, 0);
inline const QColor kOverflowHigh = QColor(0, 0, 0xFF);

// The viewer's units and constants a value conversion needs.
struct ViewerUnits {
    QString press_name = QStringLiteral("bar");
    double press_factor = 1.0;
    int press_decimals = 3, length_decimals = 3, temp_decimals = 2, cond_decimals = 3;
    QString length_name = QStringLiteral("m");
    double length_factor = 1.0;
    QString temp_name = QStringLiteral("°C");
    QString cond_name = QStringLiteral("mS/cm");
    double cond_factor = 1.0;
    double gravity = 9.80665;
    // Stands in for a recording's density that is not a positive number.
    double configured_density = 998.2;

    // The units selected for the viewer now, g and the density of the configuration.
    static ViewerUnits current();
};

// The density a recording's values are converted with.
double effective_density(const T_Device_Info& d, const ViewerUnits& u);
// The factor that turns bar into the viewer's pressure unit for this recording.
double pressure_factor(const T_Device_Info& d, const ViewerUnits& u);
// One reading of channel `ch` (base unit) as the viewer shows it; NaN where
// the channel has no shown value (channel 7, channels above 11) or the
// reading is not finite. Chart, tables and markers all convert through here.
double viewer_value(int ch, double base_value, const T_Device_Info& d, const ViewerUnits& u);
// A temperature from °C into the named unit ("K", "°F"; any other stays °C) and back.
double celsius_to_unit(const QString& unit, double celsius);
double celsius_from_unit(const QString& unit, double v);
// A water level (metres) in the viewer's length unit.
double viewer_level(double metres, const ViewerUnits& u);

struct SeriesLook {
    QColor color;
    int line_width = 1;
    int line_style = 0;
    int pointer_style = psCircle;
    bool pointer_visible = true;
    int pointer_size = 1;
    QColor pointer_brush;
    QColor pointer_pen;
    bool pointer_pen_visible = true;
};

struct ChartSeries {
    QString name;  // "S_" or "WL_" + record index + "_" + record number + "_" + channel
    QString title; // legend text
    int tag = -1;  // record index
    int channel = -1;
    AxisId axis = AxisId::None; // None: a bare legend entry without points
    SeriesLook look;
    bool color_each_point = false;
    std::vector<double> x; // TDateTime
    std::vector<double> y;
    QColor point_color;               // colour given to every point
    std::vector<QColor> point_colors; // per point, only when color_each_point
};

struct AxisLayout {
    bool visible = true;
    double start = 0; // percent of the chart height from the top
    double end = 100;
    double position = 0; // percent offset from the chart's right edge
    bool title_visible = true;
    bool labels = true;
    int label_size = 0;
    QString title;
    QColor line_color; // invalid: unchanged
};

struct ChartModel {
    std::vector<ChartSeries> series;
    AxisLayout left, right, custom0, custom1;
    QString bottom_title;
    double bottom_end = 100; // percent of the width the time axis takes
    // Set when a selected recording was drawn: whether the last one in list
    // order was TALV2 data (then the mouse-over highlight is off).
    std::optional<bool> gsm_data;
    bool temperature_present = false;
    bool conductivity_present = false;

    const ChartSeries* find(const QString& name) const;
};

struct ChartInputs {
    const T_Mesured_Data_List* list = nullptr;
    int highlight = -1;
    bool wl_mode = false;
    bool individual_colors = true;
    QColor p_color = QColor(0x00, 0x65, 0xCA), t_color = QColor(0xFF, 0x11, 0x11), c_color = QColor(0x00, 0x80, 0x80);
    ViewerUnits units;
    std::array<QColor, 15> gsm_colors{};
    const T_graf_setting_manager* looks = nullptr;
    std::function<QString(int ch)> short_name;
    std::function<QString(int ch)> long_name;
    // Translated texts: the names of the water-level conversions 0..3 and the axis titles.
    std::function<QString(const QString& key, const QString& def)> translate;
    // Right and second-right decimals, for the label width.
    int right_decimals = 3, right2nd_decimals = 2;
};

// The legend text: short name padded to 8, " - ", record number.
QString series_title(const QString& short_name, const QString& record_number);
QString series_name(bool water_level, int index, const QString& record_number, int ch);

ChartModel build_chart(const ChartInputs& in);

// Width of the right axes' labels for their ranges and decimals.
int determine_label_length(double right_min, double right_max, int right_decimals, double r2_min, double r2_max,
                           int r2_decimals);

} // namespace viewer
