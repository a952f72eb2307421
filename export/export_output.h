#pragma once
// The file side of an export: the bytes of the lines in each encoding, the
// output path of a format, and the folder levels made on the way.

#include "export_types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace export_output {

// ASCII: Windows-1252, CR LF after every line. UTF_8: EF BB BF, CR LF after
// every line. UTF_16: FF FE, 16-bit little-endian units, CR LF between lines.
QByteArray encode_lines(const QStringList& lines, T_Codierung codec);

// The lines as the 8-bit writers take them: a first line that begins with
// U+00FF U+00FE loses those two characters.
QStringList without_mark(const QStringList& lines);

// The path written for a format: `output` (empty: folder + the input's file
// name), moved into the folder for HYDRAS and BNA when `use_dir` is set, with
// the extension put in place.
QString output_path(TFormat format, const QString& extension, const QString& folder, const QString& input,
                    const QString& output, bool use_dir);

// Creates the missing levels of a folder one by one; each level that fails is
// logged and the others are still tried. True when all were made.
bool create_directory_path(const QString& folder);

// Splits an export line into its workbook cells: the pieces before each TAB
// (empty ones included) and the rest when it is not empty.
QStringList workbook_cells(const QString& line);

} // namespace export_output
