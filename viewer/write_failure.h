#pragma once
// The one text the viewer shows for a file it could not write: the path once,
// then why. Every write of the viewer and its tables reports through here.

#include "core/Translator.h"

#include <QString>

namespace viewer {

// "<path>: <cause>"; a cause that already names the path (the file writers'
// own texts do) is taken as it is, so the path is never named twice.
inline QString refusal_line(const QString& path, const QString& cause)
{
    if (!path.isEmpty() && cause.contains(path))
        return cause;
    return path + QStringLiteral(": ") + (cause.isEmpty() ? QStringLiteral("not written") : cause);
}

// "File I/O error." followed by the refusal line.
inline QString write_failure_text(const QString& path, const QString& cause)
{
    return TTranslator::getInstance().translate(QStringLiteral("file_io_error"), QStringLiteral("File I/O error.")) +
           QLatin1Char(' ') + refusal_line(path, cause);
}

} // namespace viewer
