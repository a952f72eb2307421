/*
 * Turns list entries into axis settings and a hovered reading into display text, without widgets
 * and without state beyond two constant tables. The increment names and their day values come from
 * one table, so an index chosen in a list filled from the names fits the lookup of the value. For
 * a reading, the channel number decides unit, colour and wording first, and the texts are put
 * together from these.
 */
#include "tool_panel.h"
#include "time_axis.h"

#include "core/FormatSettings.h"

#include <algorithm>
#include <array>

namespace viewer {

namespace {

struct Increment {
    const char* text;
    double days;
};

// The position is the combo box index and also what the settings store, so an entry put in the
// middle would shift stored choices. Months and years are fixed day counts.
constexpr std::array<Increment, kIncrementCount> kIncrements{{
    {"Automatic", 0},          {"00:00:01", kSecond},      {"00:00:05", 5 * kSecond},  {"00:00:10", 10 * kSecond},
    {"00:00:15", 15 * kSecond}, {"00:00:30", 30 * kSecond}, {"00:01:00", kMinute},      {"00:05:00", 5 * kMinute},
    {"00:10:00", 10 * kMinute}, {"00:15:00", 15 * kMinute}, {"00:30:00", 30 * kMinute}, {"01:00:00", kHour},
    {"02:00:00", 2 * kHour},    {"06:00:00", 6 * kHour},    {"12:00:00", 12 * kHour},   {"1 day", 1},
    {"2 days", 2},              {"3 days", 3},              {"1 Week", 7},              {"Half Month", 15},
    {"1 Month", 30},            {"2 Months", 60},           {"6 Months", 182},          {"1 Year", 365},
}};

constexpr std::array<int, 3> kAngles{0, 90, 270};

} // namespace

QStringList increment_names()
{
    QStringList names;
    for (const Increment& i : kIncrements)
        names << QLatin1String(i.text);
    return names;
}

double increment_for_index(int index)
{
    return index >= 0 && index < kIncrementCount ? kIncrements[std::size_t(index)].days : 0.0;
}

int label_angle_for_index(int index)
{
    return index >= 0 && index < int(kAngles.size()) ? kAngles[std::size_t(index)] : 0;
}

std::optional<HoverTexts> hover_texts(const HoverInput& in, const T_Marker_Units& u)
{
    const int ch = in.channel;
    const T_UNIT* unit = nullptr;
    HoverColour colour = HoverColour::Pressure;
    bool water_level = false;
    if (ch >= 0 && ch <= 2)
        unit = u.wl_mode ? &u.length : &u.press, water_level = u.wl_mode;
    else if (ch >= 3 && ch <= 5)
        unit = &u.temp, colour = HoverColour::Temperature;
    else if (ch == 6)
        unit = &u.length, colour = HoverColour::Temperature;
    else if (ch == 8 || ch == 9)
        unit = &u.press;
    else if (ch == 10 || ch == 11)
        unit = &u.cond, colour = HoverColour::Conductivity;
    // Channel 7, negative numbers and numbers above 11 match no branch and end here.
    if (!unit)
        return std::nullopt;
    const QString value = FloatToStrFixed(in.v, 8, unit->_decimal()) + QLatin1Char(' ') + unit->_namen();
    HoverTexts out;
    out.colour = colour;
    const QString head = water_level ? in.wl : in.long_name;
    out.status = head + QStringLiteral("   ") + in.ser + QStringLiteral(" : ") + in.title + QLatin1Char(' ') + in.val +
                 QStringLiteral(" : ") + value;
    out.hint = water_level ? in.wl + QStringLiteral(" : ") + value
                           : in.long_name + QLatin1Char(' ') + FormatDateTime(in.time_format, in.t) +
                                 QStringLiteral("  //  ") + value;
    return out;
}

QColor lighten_color(const QColor& colour, int alpha)
{
    const int a = std::clamp(alpha, 0, 255);
    // Adding 127 before dividing rounds to the nearest step: 0 at alpha 128 gives 32512 / 255, so
    // 127. Alpha 0 gives white, alpha 255 the colour itself.
    const auto over_white = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
    const QColor mixed(over_white(colour.red()), over_white(colour.green()), over_white(colour.blue()));
    // Only black at full alpha comes out as black.
    return mixed == QColor(Qt::black) ? QColor(0x80, 0x80, 0x80) : mixed;
}

} // namespace viewer
