/*
 * Decides which loggers get table logging, totals a table's time and memory, and builds a
 * logarithmic table. The functions keep no state between calls. table_problem combines
 * running_seconds and memory_share to turn a table down, while generate cuts the curve exp(k t)
 * into 14 segments of equal area and appends a fixed last one.
 */
#include "programming/logging_table.h"

#include "device/A_DEVICE.h"

#include "core/YUtils.h"

#include <algorithm>
#include <cmath>

namespace logging_table {

Choice logging_choice(int device_class, int group)
{
    switch (device_class) {
    case 5:
        if (group == 6 || group == 8)
            return Choice::Offer;
        return group == 5 ? Choice::StandardOnly : Choice::Untouched;
    case 9: return group == 5 ? Choice::StandardOnly : Choice::Untouched;
    case 10: return group == 2 ? Choice::StandardOnly : Choice::Untouched;
    default: return Choice::StandardOnly;
    }
}

int first_open_row(const std::vector<T_LoggingTable_Item>& table)
{
    for (int i = 0; i < int(table.size()); ++i)
        if (table[std::size_t(i)].count() == 0 || table[std::size_t(i)].intervall() == 0)
            return i;
    // The fallback is index 14 whatever the table's size, so an empty table gives 14 too.
    return segments - 1;
}

std::int64_t running_seconds(const std::vector<T_LoggingTable_Item>& table)
{
    std::int64_t total = 0;
    for (const T_LoggingTable_Item& item : table)
        total += std::int64_t(item.intervall()) * item.count();
    return total;
}

QString running_time(const std::vector<T_LoggingTable_Item>& table)
{
    // The total is clamped before the cast, because a sum beyond 32 bits would otherwise wrap
    // round to a short time.
    return YDateTime::intervall2time_string(std::uint32_t(std::clamp<std::int64_t>(running_seconds(table), 0, 0xFFFFFFFF)));
}

double memory_share(const T_Device& device)
{
    double share = 0;
    for (const T_LoggingTable_Item& item : device.LoggingTable)
        share += device.calculate_memory_share(item.intervall(), item.count());
    return share;
}

std::optional<QString> table_problem(const T_Device& device)
{
    if (running_seconds(device.LoggingTable) <= 0)
        return QStringLiteral("the logging table is empty");
    const double share = memory_share(device);
    if (share > fullMemory)
        return QStringLiteral("the logging table needs %1 % of the memory").arg(share, 0, 'f', 2);
    return std::nullopt;
}

int memory_bar_width(double share, int panel_width, int bar_left)
{
    // With panel_width 220 and bar_left 10 the full bar is 200: a share of 50 gives 100, and a
    // share of 130 gives 260, which is cut to 200.
    const int full = std::max(0, panel_width - 2 * bar_left);
    return std::clamp(int(std::nearbyint(share * full / fullMemory)), 0, full);
}

double calc_exponent_factor(double ts, double tt)
{
    return std::log(ts) / tt;
}

double calc_total_area(double tt, double k)
{
    return (std::exp(k * tt) - 1) / k;
}

std::optional<std::vector<T_LoggingTable_Item>> generate(int ts, int tt)
{
    // For ts = 1 the logarithm, and with it k, would be 0, and the steps below divide by k.
    if (ts <= 1 || tt <= 0)
        return std::nullopt;
    const double k = calc_exponent_factor(ts, tt);
    const double a = calc_total_area(tt, k) / lastGenerated;
    std::vector<T_LoggingTable_Item> out(segments);
    double start = 0;
    // Each pass solves for the end that adds the area a after start. For ts = 15 and tt = 100, k
    // is about 0.0271 and a * k is 1, so the first end is ln 2 / k = 25.6, rounded to 26; the
    // interval is 2.02 cut to 2, and the count is 26 / 2 = 13.
    for (int i = 0; i < lastGenerated; ++i) {
        const double end = i == 0 ? std::nearbyint(std::log(a * k + 1) / k)
                                   : std::nearbyint(std::log(std::exp(k * start) + a * k) / k);
        T_LoggingTable_Item& item = out[std::size_t(i)];
        const auto interval = std::max<std::int32_t>(1, std::int32_t(std::trunc(std::exp(k * end))));
        item.set_intervall(interval);
        item.set_count(std::int32_t(std::nearbyint((end - start) / interval)));
        item.start_time = start;
        item.end_time = end;
        // The rounded end is the next start, so the segments join without a gap.
        start = end;
    }
    T_LoggingTable_Item& last = out[segments - 1];
    last.start_time = start;
    last.set_intervall(ts);
    last.set_count(targetCount);
    last.end_time = start + double(ts) * targetCount;
    return out;
}

} // namespace logging_table
