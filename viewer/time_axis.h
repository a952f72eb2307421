#pragma once
// The time axis's date-time formats and increments, by their list entries.

#include <QString>
#include <QStringList>

namespace viewer {

inline constexpr int kTimeFormatCount = 14;
inline constexpr int kDefaultTimeFormatIndex = 1;
// The list entries as shown.
QStringList time_format_names();
// The format of an entry; 0 is the user's own `custom` format. An entry
// outside the list gives the default entry's format.
QString time_format_for_index(int index, const QString& custom);
int checked_time_format_index(int index);

} // namespace viewer
