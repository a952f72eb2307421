#pragma once
// The stored ranges of the viewer's axes and the rules of the axis modes,
// without widgets. Value ranges are kept in base units (bar or m, °C,
// mS/cm) and shown in the viewer's units; the time range in TDateTime days.

#include "chart_series.h"

#include <QString>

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
