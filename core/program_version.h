#pragma once
// The program's version and the start lines each part of the program writes
// to the log when it begins.

#include <QString>

namespace quarlo_version {
inline const QString version = QStringLiteral("5.3");
// The program file's last modification in the user's date-time format.
QString build_text();
// The dashed start line of the log for `title` (its blanks included), with the version and build_text.
QString start_line(const QString& title);
// "Logfile : " and the log folder under the data root, or why there is none.
QString logfile_line();
} // namespace quarlo_version
