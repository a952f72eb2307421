#pragma once
// The time axis's date-time formats and increments, by their list entries.

#include <QString>
#include <QStringList>

namespace viewer {

// Lengths of time in days, the unit of the time axis.
inline constexpr double kSecond = 1.0 / 86400.0;
inline constexpr double kMinute = 60 * kSecond;
inline constexpr double kHour = 60 * kMinute;

inline constexpr int kTimeFormatCount = 14;
inline constexpr int kDefaultTimeFormatIndex = 1;
// The list entries as shown.
QStringList time_format_names();
// The format of an entry; 0 is the user's own `custom` format. An entry
// outside the list gives the default entry's format.
QString time_format_for_index(int index, const QString& custom);
int checked_time_format_index(int index);

} // namespace viewer
