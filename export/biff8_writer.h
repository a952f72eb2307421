#pragma once
// An Excel 97-2003 workbook (BIFF8 inside a compound file) of one sheet whose
// cells are all text, row by row.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace biff8 {

inline constexpr int kMaxRows = 65536;
inline constexpr int kMaxColumns = 256;
inline constexpr int kMaxCellChars = 32767;

// The sheet's rows, each a list of cell texts from column 0.
using Rows = std::vector<QStringList>;

// The workbook's bytes, or nullopt with `error` set when the rows exceed what
// one sheet holds.
std::optional<QByteArray> workbook(const Rows& rows, const QString& sheetName, QString* error);

// A compound file (version 3, 512-byte sectors) holding one stream of at
// least 4096 bytes under the given name.
QByteArray compound_file(const QString& streamName, const QByteArray& stream);

} // namespace biff8
