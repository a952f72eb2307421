#pragma once
// The bound of every value a logger keeps as a 32-bit float (user values,
// trigger values): the configuration reader and the programming editors both
// refuse what lies outside it, so a value is never cut to infinity or zero.

#include <QString>

#include <cmath>

namespace logger_float {
// The largest magnitude taken; just below the float's own largest value.
constexpr double limit = 3.4e38;

inline bool fits(double v)
{
    return std::isfinite(v) && std::fabs(v) <= limit;
}

// The bound as a message states it.
inline QString range_text()
{
    return QStringLiteral("from -3.4E38 to 3.4E38");
}
} // namespace logger_float
