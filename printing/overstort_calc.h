#pragma once
// Flows over a weir or through a flume from a recording's water levels:
// flow segments above a threshold, their volumes, overflow events and the
// total. No widgets: the flow window shows what these functions compute.

#include "data/recording_kind.h"
#include "core/FormatSettings.h"

#include <QString>

#include <vector>

class T_WL_Calculation;

enum class FlowMethod { Poleni = 1, Thomson = 2, Venturi = 3 };

struct FlowParams {
    FlowMethod method = FlowMethod::Poleni;
    double mu = 0;        // form factor
    double b = 0;         // form or throat width, m
    double theta = 0;     // notch angle of the Thomson weir, degrees
    double sqrt2g = 0;    // √(2g)
};

class T_Flow_Segement {
public:
    TDateTime _start_time = 0;
    TDateTime _end_time = 0;
    double _start_flow = 0; // m³/s
    double _end_flow = 0;
    double _volume = 0; // m³
    int _grp = 0;
};

struct LevelSample {
    TDateTime time;
    double level; // m
};

// Flow in m³/s for a height h (m) above the threshold.
double calc_flow(const FlowParams& p, double h);
// When the straight line between two samples reaches the level T.
TDateTime crossing_time(const LevelSample& prev, const LevelSample& cur, double T);
// The segments above the threshold, with their volumes (trapezoid rule).
// Segments before the first rise across the threshold are group 0.
std::vector<T_Flow_Segement> calc_flow_segments(const std::vector<LevelSample>& levels, double T, const FlowParams& p);
void calc_volumes(std::vector<T_Flow_Segement>& segments);

struct FlowEvent {
    int number = 0;
    TDateTime start = 0, end = 0;
    double mean_flow = 0; // mean of the segments' mean flows
    double volume = 0;
};
struct FlowSummary {
    std::vector<FlowEvent> events;
    double total = 0;
};
// The events 1 to G and their total; group 0 is left out.
FlowSummary summarize(const std::vector<T_Flow_Segement>& segments);

// The threshold (or any trigger height) in metres: the water column of a
// pressure in bar, by the one water-level formula.
double water_column(double pressureBar, double g, double density);

// Why a recording gives the flow no water levels.
enum class FlowLevelsMissing { None, NoCalculation, NoPressureChosen, SwitchedOff };

// The levels a flow is computed from: the pressures of the recording's
// water-level calculation (its own channel, or minus another recording's),
// each the height of water over water of `density` plus `offset`, by the one
// formula. The flow's own set-up: the recording and its calculation stay as
// they are. Levels without value are kept; `missing` says why there are none.
struct FlowLevels {
    std::vector<LevelSample> levels;
    FlowLevelsMissing missing = FlowLevelsMissing::None;
};
// `source` is the recording's own: a set-up on P1 alone without a calculation lacks its air pressure.
FlowLevels flow_levels(const T_WL_Calculation* calc, const T_Level_Source& source, double g, double density,
                       double offset);
