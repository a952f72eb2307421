#pragma once
// The stored ranges of the viewer's axes and the rules of the axis modes,
// without widgets. Value ranges are kept in base units (bar or m, °C,
// mS/cm) and shown in the viewer's units; the time range in TDateTime days.

#include "chart_series.h"

#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace viewer {

enum class ValueAxis { Left = 0, Right = 1, Right2nd = 2 };

struct AxisRanges {
    double left_min = 0, left_max = 1;
    double right_min = 0, right_max = 30;
    double right2nd_min = 0, right2nd_max = 10;
    double bottom_min = 0, bottom_max = 0;
};

// A shown value of that axis in its base unit and back. The left axis is in
// the length unit in water-level mode.
double to_base(ValueAxis axis, double shown, const ViewerUnits& u, bool wl_mode);
double to_shown(ValueAxis axis, double base, const ViewerUnits& u, bool wl_mode);

// A new minimum above the stored maximum becomes the maximum; a new maximum
// below the stored minimum becomes the minimum.
void set_min(AxisRanges& r, ValueAxis axis, double base);
void set_max(AxisRanges& r, ValueAxis axis, double base);
// Both ends at once, as given (the axis editor's OK).
void set_range(AxisRanges& r, ValueAxis axis, double base_min, double base_max);
double min_of(const AxisRanges& r, ValueAxis axis);
double max_of(const AxisRanges& r, ValueAxis axis);
// A time minimum after the maximum becomes the maximum less one hour; a
// maximum before the minimum the minimum plus one hour.
void set_bottom_min(AxisRanges& r, double t);
void set_bottom_max(AxisRanges& r, double t);

// The one owner of what the chart's axes show: each axis either follows its
// data (automatic) or keeps the stored range. Every rebuild of the chart
// applies this; navigation stores the range it leaves together with clearing
// the automatic flag, so a rebuild never brings back an older range.
enum class ChartAxis { Left = 0, Right = 1, Right2nd = 2, Bottom = 3 };
inline constexpr int kChartAxisCount = 4;
ChartAxis chart_axis_of(ValueAxis a);

struct AxisState {
    AxisRanges ranges;
    std::array<bool, kChartAxisCount> automatic{true, true, true, true};

    bool is_automatic(ChartAxis a) const { return automatic[std::size_t(a)]; }
    bool is_automatic(ValueAxis a) const { return is_automatic(chart_axis_of(a)); }
    // The axis keeps [lo, hi] (base units; TDateTime days for the time axis).
    void fix(ChartAxis a, double lo, double hi);
    void set_automatic(ChartAxis a, bool on) { automatic[std::size_t(a)] = on; }
    // Mode 0 makes the three value axes automatic, modes 1 and 2 fix them at their stored ranges.
    void apply_mode(int mode);
    // Every axis follows its data again.
    void reset() { automatic.fill(true); }

    // The rubber-band zoom can be undone once: what the axes were before it.
    void begin_zoom() { f_before_zoom = std::pair{ranges, automatic}; }
    bool undo_zoom();
    // A chart left without recordings keeps no view of them: no zoom stays,
    // the time axis follows the data again, the value axes as the mode says.
    void forget_view(int mode);

private:
    std::optional<std::pair<AxisRanges, std::array<bool, kChartAxisCount>>> f_before_zoom;
};

// The three axis modes behind the lock icon.
struct AxisMode {
    bool value_axes_automatic; // 0: the left and right axes follow their data
    bool zoom;
    bool vertical_pan;
};
inline constexpr int kAxisModeCount = 3;
AxisMode axis_mode_rules(int mode);
int checked_axis_mode(int mode);
int next_axis_mode(int mode);

// "###0." followed by one "#" per decimal.
QString label_format(int decimals);

// [lo, hi] moved by `percent` of its span.
std::pair<double, double> moved(double lo, double hi, double percent);

} // namespace viewer
