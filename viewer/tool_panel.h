#pragma once
// What the viewer's tool panel and chart events compute without widgets:
// the time-axis increments and label angles by list entry, and the status
// and hint texts of the point under the mouse.

#include "marker_box.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

namespace viewer {

inline constexpr int kIncrementCount = 24;
// The increment list's entries as shown, and the increment of an entry in
// days (0 automatic; an entry outside the list is automatic too).
QStringList increment_names();
double increment_for_index(int index);

// The label angle list ("0", "90", "270"): degrees by entry, 0 outside it.
int label_angle_for_index(int index);

// Which highlight colour a hovered point takes.
enum class HoverColour { Pressure, Temperature, Conductivity };

struct HoverTexts {
    QString status; // status line, panel 1
    QString hint;   // hint at the mouse
    HoverColour colour = HoverColour::Pressure;
};

struct HoverInput {
    int channel = -1;
    double t = 0, v = 0;
    QString title;      // series title
    QString long_name;  // the channel's long name
    QString time_format;
    QString ser, val, wl; // translated "Series", "Value", "Water Level"
};

// None for channels that show no text (7, above 11).
std::optional<HoverTexts> hover_texts(const HoverInput& in, const T_Marker_Units& units);

// The colour laid over white with `alpha` of 255; grey instead of black, so
// the hint's black text stays readable.
QColor lighten_color(const QColor& colour, int alpha);

} // namespace viewer
