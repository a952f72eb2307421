#pragma once
// The "File and Device Information" report of the converter's File Info page:
// formatted lines about a recording's file, its logger, the logger's ranges,
// comment, record configuration and water-level configuration. Built without
// widgets; the window writes the lines into its rich-text pane.

#include "core/info_liste.h"
#include "core/unit_factors.h"
#include "data/measured_Data.h"

#include <functional>

// The display units, gravity and channel names the report shows values with.
struct T_Info_Report_Context {
    T_UNIT press_unit{QStringLiteral("bar"), 1.0, 3};
    T_UNIT temp_unit{QStringLiteral("°C"), 1.0, 1};
    T_UNIT length_unit{QStringLiteral("m"), 1.0, 3};
    double gravity = 9.80665;
    double configured_density = 998.2; // takes the place of a stored density not above 0
    std::function<double(double celsius)> temperature; // °C into temp_unit; unchanged when empty
    std::function<QString(int ch)> short_name, long_name;

    // The viewer units, the configured gravity and the channel names in force.
    static T_Info_Report_Context current();
};

// Replaces the lines of `list` by the report of `rec`.
void build_info_report(T_InfoListe& list, const T_MesuredData& rec, const T_Info_Report_Context& ctx);
