/*
 * Reads two caption files in turn and reports those that exist but cannot be read in one message
 * after both attempts, so a missing file stays silent.
 */
#include "user_meas_captions.h"

#include "core/UnicodeFile.h"
#include "platform/prompt.h"

#include <QFileInfo>

namespace user_meas {

namespace {

CaptionFile read_caption_file(const QString& path, QStringList& unreadable)
{
    CaptionFile f;
    if (!QFileInfo::exists(path))
        return f;
    if (auto lines = TUnicodeFile::tryReadOwnLines(path)) {
        f.lines = std::move(*lines);
    } else {
        // The lines stay empty here too, so only this flag tells an unreadable file from a missing
        // one.
        f.readable = false;
        unreadable << TUnicodeFile::readErrorText(path);
    }
    return f;
}

} // namespace

Captions read_captions(const QString& dataRoot)
{
    QStringList unreadable;
    Captions c;
    c.header = read_caption_file(dataRoot + QLatin1Char('/') + headerFile, unreadable);
    c.rows = read_caption_file(dataRoot + QLatin1Char('/') + rowsFile, unreadable);
    if (!unreadable.isEmpty())
        platform::showMessage(nullptr, unreadable.join(QLatin1Char('\n')));
    return c;
}

} // namespace user_meas
