#pragma once
// What the online measurement computes, apart from the window: the unit of
// each channel, its display value and text, which channels are read, the
// battery ticks, the water-level graph's case and the clock comparison.

#include "core/FormatSettings.h"
#include "core/unit_factors.h"

#include <QPixmap>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QCustomPlot;
class T_ChannelListObserver;
class T_Device;

namespace online {

enum T_Channel_Kind { ckNone, ckPressure, ckTemperature, ckRain, ckConductivity };
T_Channel_Kind channel_kind(int ch);

struct T_Display_Units {
    T_UNIT pressure, temperature, length, conductivity;
    std::function<double(double)> calc_temperature;
    double cup_size = 0; // rain-catcher cup, mm per count
};
// A raw value (bar, °C, counts, mS/cm) in the display unit.
double display_value(int ch, double raw, const T_Display_Units& units);
// "1234.6 mbar": fixed notation, 8 digits, the unit's decimals; empty for other channels.
QString value_text(int ch, double raw, const T_Display_Units& units);
// Channels 8 and 9 are read only on the class 30 group 1 logger.
bool reads_channel(int ch, int device_class, int group);
// The tick counter after one more tick (0 after 10000), and whether the battery is read then.
int next_counter(int counter);
bool battery_tick(int counter);
// 0 from channel 0, 1 from P1 and P2, 2 from P1 alone; the last rule that applies wins.
int waterlevel_case(const std::vector<int>& channels);
// The device clock is shown red when it is more than about 3 s off the PC clock.
constexpr double clockToleranceDays = 3.472221e-5;
inline bool clock_is_off(TDateTime device, TDateTime pc)
{
    return device - pc > clockToleranceDays || pc - device > clockToleranceDays;
}
// The accumulator state of class 5 loggers of groups 7, 8 and 9: the three
// flags of byte 4 of device parameter 0, in this order.
struct T_Accu_Satus {
    bool charging = false;      // bit 2
    bool fast_charging = false; // bit 1
    bool failure = false;       // bit 0
};
bool has_accumulator(int device_class, int group);
// What the device-status panel shows of it: the animation (empty: none) and the voltage label.
struct T_Accu_View {
    T_Accu_Satus status;
    bool visible = false;  // animation and voltage label
    QString animation;     // "POWERLOW", "STATISCH", "FAST", "FAILURE" or empty
    QString voltage_text;  // "3.9 [V]", empty when channel 6 was not read
    QString explanation;   // the state in the user's language, empty when no flag is set
};
// `charge_byte` is byte 4 of parameter 0 (none: the read failed), `voltage` channel 6 in volts.
T_Accu_View accu_view(std::optional<std::uint8_t> charge_byte, std::optional<float> voltage);
// One frame of the animation: a cell filling up while charging (green, orange
// when low, quicker steps when fast), a red blinking cross on failure.
inline constexpr int accuFrameMs = 400;
inline constexpr int accuFrames = 4;
QPixmap accu_picture(const QString& animation, int frame);

// The measuring range of a channel in device units; none for channels without one.
std::optional<std::pair<double, double>> device_limits(const T_Device& dev, int ch);

// The wizard's online chart: one series per channel, pressures left, temperatures right.
void build_chart_series(QCustomPlot& plot, const T_ChannelListObserver& registry, std::uint16_t active);
// A reading in the display unit, rounded to the unit's decimals; the rain amount is not rounded.
double chart_value(int ch, double raw, const T_Display_Units& units);
// Adds a reading to the lower chart; channel 0 and the rain amount (channel 6) also to the upper chart `dp`.
void add_chart_value(QCustomPlot& plot, QCustomPlot* dp, int ch, double value, bool raincatcher);
// The upper chart of the differential pressure or the rain amount, emptied for a new device.
void init_dp_chart(QCustomPlot& dp, bool visible, const QString& axis_title, const QString& title);
QString chart_title(const QCustomPlot& plot);
// While the online page shows, the axes are titled with the selected units.
void set_axis_titles(QCustomPlot* chart, QCustomPlot* dp, const T_Display_Units& units, bool raincatcher);

} // namespace online
