#pragma once
// A time of day on the pages is a count of seconds since midnight.

#include <QTime>

#include <cstdint>

namespace day_time {

inline constexpr int secondsPerDay = 86400;

// The seconds from midnight to t, as a time edit shows it.
inline std::uint32_t secondsOf(const QTime& t)
{
    return std::uint32_t(QTime(0, 0).secsTo(t));
}

} // namespace day_time
