#pragma once
// What the information tab of a data table shows about a recording's file
// and logger, as formatted lines (TAB before a label and between label and
// value), without widgets. The table window fills its rich edit from them.

#include "core/info_liste.h"
#include "core/unit_factors.h"
#include "data/measured_Data.h"

#include <QString>

#include <functional>

namespace viewer {

// The programming units the page shows values in, gravity and the configured
// density, the channel names and the translator.
struct InfoContext {
    T_UNIT press_unit{QStringLiteral("bar"), 1.0, 3};
    T_UNIT temp_unit{QStringLiteral("°C"), 1.0, 1};
    T_UNIT length_unit{QStringLiteral("m"), 1.0, 3};
    double gravity = 9.80665;
    double configured_density = 998.2; // takes the place of a stored density not above 0
    std::function<double(double celsius)> temperature; // °C into temp_unit
    std::function<QString(int ch)> short_name, long_name;
    std::function<QString(const QString& key, const QString& def)> translate;

    // The programming units, gravity, configured density, names and translator in force.
    static InfoContext current();
};

void build_information(T_InfoListe& list, const T_MesuredData& rec, const InfoContext& ctx);

} // namespace viewer
