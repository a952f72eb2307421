#pragma once
// Replacing a file as a whole: the new content goes to a temporary file beside
// it, reaches the disk, and is then renamed over the old one, so a failure at
// any step (full disk, size limit, no permission) leaves the old file whole.

#include <QByteArray>
#include <QString>

namespace platform {

// True when `path` holds exactly `bytes`; otherwise false, the old file
// untouched and `error` (when given) the reason.
bool writeFileAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace platform
