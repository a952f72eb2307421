/*
 * Prepares what an export writes and where: it encodes lines to bytes, works out the output path,
 * creates folder levels and cuts a line into workbook cells. The functions share no state and do
 * not call one another, so the order is the caller's; a missing folder must be created before a
 * file can be opened in it. Paths are handled as text with '/' as the separator.
 */
#include "export_output.h"

#include "core/UnicodeFile.h"
#include "core/codepage1252.h"
#include "core/logFile.h"

#include <QDir>
#include <QFileInfo>

namespace export_output {

namespace {
// The UTF-16 little-endian byte order mark FF FE, as it looks when each byte is read as one
// character.
const QString kMark = QStringLiteral("\u00FF\u00FE");

// Position of the extension's dot in the last path element, -1 when none.
qsizetype extension_dot(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // In "D:/v1.2/log" the last dot is at 5 and the last slash at 7, so the result is -1 and the
    // folder's dot is not taken for an extension.
    return dot > slash ? dot : -1;
}

QString file_name_part(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}
} // namespace

QByteArray encode_lines(const QStringList& lines, T_Codierung codec)
{
    switch (codec) {
    case ASCII: {
        QByteArray out;
        for (const QString& l : lines) {
            out += Cp1252::encode(l);
            out += "\r\n";
        }
        return out;
    }
    case UTF_8:
        return TUnicodeFile::encode(lines, UTF8);
    case UTF_16:
        break;
    }
    return TUnicodeFile::encode(lines, UTF16LE);
}

QStringList without_mark(const QStringList& lines)
{
    QStringList copy = lines;
    if (!copy.isEmpty() && copy.front().startsWith(kMark))
        copy.front().remove(0, 2);
    return copy;
}

QString output_path(TFormat format, const QString& extension, const QString& folder, const QString& input,
                    const QString& output, bool use_dir)
{
    QString path = output;
    if (path.isEmpty())
        path = folder + QLatin1Char('/') + file_name_part(input);
    if (use_dir && (format == f_Hydras || format == f_BNA))
        path = folder + QLatin1Char('/') + file_name_part(path);
    const qsizetype dot = extension_dot(path);
    const QString present = dot < 0 ? QString() : path.mid(dot);
    // Only the path's side is upper-cased, so the extension is expected in capitals: with ".CSV",
    // "a.csv" stays as it is and "a.b.txt" becomes "a.b.CSV".
    if (present.toUpper() != extension)
        path = (dot < 0 ? path : path.left(dot)) + extension;
    if (!path.toUpper().contains(extension.toUpper()))
        path += extension;
    return path;
}

bool create_directory_path(const QString& folder)
{
    QString trimmed = folder;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const QStringList levels = trimmed.split(QLatin1Char('/'));
    // Walk down while the prefix exists; creation begins at the first missing level.
    QString prefix = levels.front() + QLatin1Char('/');
    qsizetype i = 1;
    while (i < levels.size() && QFileInfo::exists(prefix + levels[i]))
        prefix += levels[i++] + QLatin1Char('/');
    bool ok = true;
    for (; i < levels.size(); ++i) {
        prefix += levels[i];
        // mkdir also fails for a folder that already exists, so isDir decides whether the level
        // counts as failed. Empty levels, from a doubled slash, name no folder and are skipped.
        if (!levels[i].isEmpty() && !QDir().mkdir(prefix) && !QFileInfo(prefix).isDir()) {
            TLogFile::getInstance().addEvent(catConverter, lError, QStringLiteral("Cannot create Directory :") + prefix);
            ok = false;
        }
        prefix += QLatin1Char('/');
    }
    return ok;
}

QStringList workbook_cells(const QString& line)
{
    // split yields at least one piece, so back() is valid. "a", TAB, TAB, "b", TAB gives "a", ""
    // and "b"; an empty line gives no cells.
    QStringList cells = line.split(QLatin1Char('\t'));
    if (cells.back().isEmpty())
        cells.removeLast();
    return cells;
}

} // namespace export_output
