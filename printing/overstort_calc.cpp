#include "overstort_calc.h"

#include "data/wl_calculation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace {
constexpr double kSecondsPerDay = 24.0 * 60.0 * 60.0;
constexpr int kOverflowConversion = 3;
} // namespace

double calc_flow(const FlowParams& p, double h)
{
    switch (p.method) {
    case FlowMethod::Poleni: return 2.0 / 3.0 * p.mu * p.sqrt2g * p.b * std::pow(h, 1.5);
    case FlowMethod::Thomson:
        return 8.0 / 15.0 * p.mu * std::tan(p.theta / 2.0 * std::numbers::pi / 180.0) * p.sqrt2g * std::pow(h, 2.5);
    case FlowMethod::Venturi: return p.mu * p.b * std::pow(h, 1.5);
    }
    return 0;
}

TDateTime crossing_time(const LevelSample& prev, const LevelSample& cur, double T)
{
    const double dt = cur.time - prev.time;
    const double s = dt != 0 ? (cur.level - prev.level) / dt : 0;
    return s != 0 ? prev.time + (T - prev.level) / s : prev.time;
}

std::vector<T_Flow_Segement> calc_flow_segments(const std::vector<LevelSample>& levels, double T, const FlowParams& p)
{
    std::vector<T_Flow_Segement> out;
    // Group 0 holds an overflow already running when the series starts: it
    // was not recorded whole, so the first event is the first rise across T.
    int group = 0;
    bool newEvent = true;
    // Where the water stood at the last level that was not exactly T.
    bool wasAbove = false;
    auto flow = [&](double level) { return calc_flow(p, level - T); };
    auto add = [&](TDateTime a, TDateTime b, double qa, double qb) {
        T_Flow_Segement s;
        s._start_time = a;
        s._end_time = b;
        s._start_flow = qa;
        s._end_flow = qb;
        s._grp = group;
        out.push_back(s);
    };
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const LevelSample& cur = levels[i];
        if (i > 0) {
            const LevelSample& prev = levels[i - 1];
            if (cur.level > T) {
                if (prev.level > T || (prev.level == T && wasAbove)) {
                    // a level at T between two above it does not interrupt the event
                    add(prev.time, cur.time, flow(prev.level), flow(cur.level));
                } else {
                    // from below, or from T reached from below: an event opens
                    if (newEvent) {
                        ++group;
                        newEvent = false;
                    }
                    add(crossing_time(prev, cur, T), cur.time, 0, flow(cur.level));
                }
            } else if (prev.level > T) {
                if (cur.level < T) {
                    newEvent = true;
                    add(prev.time, crossing_time(prev, cur, T), flow(prev.level), 0);
                } else {
                    // down to exactly T: the water that passed counts, the event goes on
                    add(prev.time, cur.time, flow(prev.level), 0);
                }
            } else if (cur.level < T && prev.level == T && wasAbove) {
                // on below T after reaching it from above: that event is over
                newEvent = true;
            }
        }
        if (cur.level != T)
            wasAbove = cur.level > T;
    }
    calc_volumes(out);
    return out;
}

void calc_volumes(std::vector<T_Flow_Segement>& segments)
{
    for (auto& s : segments)
        s._volume = (s._end_time - s._start_time) * kSecondsPerDay * (s._start_flow + s._end_flow) / 2.0;
}

FlowSummary summarize(const std::vector<T_Flow_Segement>& segments)
{
    struct Sums {
        FlowEvent event;
        double meanFlows = 0;
        int count = 0;
    };
    std::map<int, Sums> events;
    for (const auto& s : segments) {
        if (s._grp <= 0)
            continue;
        auto [it, fresh] = events.try_emplace(s._grp);
        Sums& e = it->second;
        if (fresh) {
            e.event.number = s._grp;
            e.event.start = s._start_time;
            e.event.end = s._end_time;
        }
        e.event.start = std::min(e.event.start, s._start_time);
        e.event.end = std::max(e.event.end, s._end_time);
        e.event.volume += s._volume;
        e.meanFlows += (s._start_flow + s._end_flow) / 2.0;
        ++e.count;
    }
    FlowSummary out;
    for (auto& [n, e] : events) {
        // each segment counts once, whatever its duration
        e.event.mean_flow = e.meanFlows / e.count;
        out.total += e.event.volume;
        out.events.push_back(e.event);
    }
    return out;
}

double water_column(double pressureBar, double g, double density)
{
    return calc_WL_value(kOverflowConversion, g, 0, 0, density, 0, pressureBar);
}

FlowLevels flow_levels(const T_WL_Calculation* calc, const T_Level_Source& source, double g, double density,
                       double offset)
{
    FlowLevels out;
    // A barometer removed takes its calculation along; the set-up on P1 still wants an air pressure.
    if (!calc && source.levels_from_setup && source.pressure == T_Level_Pressure::P1Alone)
        out.missing = FlowLevelsMissing::NoPressureChosen;
    else if (!calc)
        out.missing = FlowLevelsMissing::NoCalculation;
    else if (!calc->_foreign_data || calc->_foreign_channel < 0)
        out.missing = FlowLevelsMissing::NoPressureChosen;
    else if (!calc->_execute)
        out.missing = FlowLevelsMissing::SwitchedOff;
    if (out.missing != FlowLevelsMissing::None)
        return out;
    for (const T_Pressure_At& p :
         level_pressures(*calc->_master_data, calc->_master_channel, *calc->_foreign_data, calc->_foreign_channel))
        out.levels.push_back({p.time, calc_WL_value(kOverflowConversion, g, 0, 0, density, offset, p.pressure)});
    return out;
}
