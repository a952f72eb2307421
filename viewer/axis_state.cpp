/*
 * Converts axis limits between base and shown units and maintains the stored ranges, the automatic
 * flags and the rules of the axis modes. The range functions reach the fields through lo and hi,
 * so one body serves all three value axes. Fixing an axis stores its range and clears its
 * automatic flag together, while undoing a zoom puts back both from one snapshot.
 */
#include "axis_state.h"
#include "time_axis.h"

#include <cmath>
#include <tuple>

namespace viewer {

namespace {

double& lo(AxisRanges& r, ValueAxis a)
{
    return a == ValueAxis::Left ? r.left_min : a == ValueAxis::Right ? r.right_min : r.right2nd_min;
}

double& hi(AxisRanges& r, ValueAxis a)
{
    return a == ValueAxis::Left ? r.left_max : a == ValueAxis::Right ? r.right_max : r.right2nd_max;
}

// Not for the temperature axis: both callers branch off before this, since they convert
// temperature by unit name.
double factor(ValueAxis axis, const ViewerUnits& u, bool wl_mode)
{
    if (axis == ValueAxis::Left)
        return wl_mode ? u.length_factor : u.press_factor;
    return u.cond_factor;
}

// A zero, infinite or NaN factor counts as 1, so to_base never divides by zero and both directions
// stay inverse.
double nonzero(double f)
{
    return f != 0 && std::isfinite(f) ? f : 1.0;
}

} // namespace

double to_base(ValueAxis axis, double shown, const ViewerUnits& u, bool wl_mode)
{
    if (axis == ValueAxis::Right)
        return celsius_from_unit(u.temp_name, shown);
    return shown / nonzero(factor(axis, u, wl_mode));
}

double to_shown(ValueAxis axis, double base, const ViewerUnits& u, bool wl_mode)
{
    if (axis == ValueAxis::Right)
        return celsius_to_unit(u.temp_name, base);
    return base * nonzero(factor(axis, u, wl_mode));
}

// Order matters when moving a range: from 0..1 to 5..10, setting the minimum first clips it to 1
// and ends at 1..10. Set the maximum first, or use set_range.
void set_min(AxisRanges& r, ValueAxis axis, double base)
{
    lo(r, axis) = base > hi(r, axis) ? hi(r, axis) : base;
}

void set_max(AxisRanges& r, ValueAxis axis, double base)
{
    hi(r, axis) = base < lo(r, axis) ? lo(r, axis) : base;
}

void set_range(AxisRanges& r, ValueAxis axis, double base_min, double base_max)
{
    lo(r, axis) = base_min;
    hi(r, axis) = base_max;
}

double min_of(const AxisRanges& r, ValueAxis axis)
{
    // The cast only lets lo be shared; the reference is read, never written.
    return lo(const_cast<AxisRanges&>(r), axis);
}

double max_of(const AxisRanges& r, ValueAxis axis)
{
    return hi(const_cast<AxisRanges&>(r), axis);
}

void set_bottom_min(AxisRanges& r, double t)
{
    r.bottom_min = t > r.bottom_max ? r.bottom_max - kHour : t;
}

void set_bottom_max(AxisRanges& r, double t)
{
    r.bottom_max = t < r.bottom_min ? r.bottom_min + kHour : t;
}

ChartAxis chart_axis_of(ValueAxis a)
{
    return ChartAxis(int(a));
}

void AxisState::fix(ChartAxis a, double lo_, double hi_)
{
    if (lo_ > hi_)
        std::swap(lo_, hi_);
    // Bottom has no ValueAxis counterpart, so it must be handled before the cast.
    if (a == ChartAxis::Bottom)
        ranges.bottom_min = lo_, ranges.bottom_max = hi_;
    else
        set_range(ranges, ValueAxis(int(a)), lo_, hi_);
    set_automatic(a, false);
}

void AxisState::apply_mode(int mode)
{
    const bool on = axis_mode_rules(mode).value_axes_automatic;
    for (ChartAxis a : {ChartAxis::Left, ChartAxis::Right, ChartAxis::Right2nd})
        set_automatic(a, on);
}

bool AxisState::undo_zoom()
{
    if (!f_before_zoom)
        return false;
    std::tie(ranges, automatic) = *f_before_zoom;
    // Dropping the snapshot makes a second undo return false.
    f_before_zoom.reset();
    return true;
}

void AxisState::forget_view(int mode)
{
    // Must come first: the snapshot also restores the automatic flags and would overwrite those
    // set below.
    undo_zoom();
    set_automatic(ChartAxis::Bottom, true);
    apply_mode(mode);
}

int checked_axis_mode(int mode)
{
    return mode >= 0 && mode < kAxisModeCount ? mode : 0;
}

AxisMode axis_mode_rules(int mode)
{
    switch (checked_axis_mode(mode)) {
    case 1:
        return {false, true, false};
    case 2:
        return {false, false, false};
    default:
        return {true, true, true};
    }
}

int next_axis_mode(int mode)
{
    // Mode 2 wraps to 0; an invalid mode counts as 0 and gives 1.
    return (checked_axis_mode(mode) + 1) % kAxisModeCount;
}

QString label_format(int decimals)
{
    return QStringLiteral("###0.") + QString(std::max(0, decimals), QLatin1Char('#'));
}

std::pair<double, double> moved(double lo, double hi, double percent)
{
    // The sign of percent alone sets the direction: 10..20 moved by -25 gives 7.5..17.5.
    const double d = std::fabs(hi - lo) / 100.0 * percent;
    return {lo + d, hi + d};
}

} // namespace viewer
