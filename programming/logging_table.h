#pragma once
// The logging table without widgets: which loggers get the choice of table
// logging, the table's totals and what keeps it from being written, and the
// logarithmic generator of a 15-segment table.

#include "device/LoggingTableItem.h"

#include <QString>

#include <optional>
#include <vector>

class T_Device;

namespace logging_table {

constexpr int segments = 15;
constexpr int lastGenerated = 14; // segments 1..14 share the curve's area; 15 holds the target
constexpr int targetCount = 10;
constexpr double fullMemory = 100.0;

// What a logger of this class and group gets: standard logging only, the
// choice of table logging, or nothing changed.
enum class Choice { StandardOnly, Offer, Untouched };
Choice logging_choice(int device_class, int group);

// The first segment whose count or interval is 0; the last one when none is.
int first_open_row(const std::vector<T_LoggingTable_Item>& table);
// Interval x count of all segments, in seconds.
std::int64_t running_seconds(const std::vector<T_LoggingTable_Item>& table);
// That time as interval text ("hh:nn:ss", with days in front from one day on).
QString running_time(const std::vector<T_LoggingTable_Item>& table);
// The memory the whole table needs, in percent of the data pages.
double memory_share(const T_Device& device);
// Why the device's table cannot be written (empty, more than the memory), or nothing.
std::optional<QString> table_problem(const T_Device& device);
// The width in pixels of the memory bar for a share.
int memory_bar_width(double share, int panel_width, int bar_left);

// The interval curve exp(k t): growth factor for target interval ts after tt seconds.
double calc_exponent_factor(double ts, double tt);
double calc_total_area(double tt, double k);
// The 15 segments of the logarithmic table; nothing for ts <= 1 s or tt <= 0,
// where the curve is flat or has no time to grow.
std::optional<std::vector<T_LoggingTable_Item>> generate(int ts, int tt);

} // namespace logging_table
