#pragma once
// Reading a file the user named: opened without waiting, so a named pipe or a
// device never holds the reader; only a plain file is read, and only up to a bound.

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// A descriptor of the plain file at `path`, opened for reading without waiting; -1, with
// the cause in `why`, for a file that cannot be opened or is no plain file.
int openPlainFile(const QString& path, QString* why);
// The whole content of the plain file at `path`; nothing, with the cause in `why`,
// when it cannot be opened, is no plain file, or holds more than `maxBytes`.
std::optional<QByteArray> readPlainFile(const QString& path, qint64 maxBytes, QString* why);

// What lies at `path` (a link followed) when it is there but no plain file:
// "a folder", "a named pipe (FIFO)", "a device", "a socket"; empty when
// nothing is there or it is a plain file.
QString whatIsThere(const QString& path);

} // namespace platform
