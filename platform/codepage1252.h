#pragma once
// The 8-bit code page of text files that Windows programs read as "ANSI"
// (the log, ini files, some import and export formats): Windows-1252.

#include <QByteArray>
#include <QString>

namespace Cp1252 {

// One byte per character; a character outside the code page becomes "?".
QByteArray encode(const QString& text);
// Every byte maps to one character (the five unassigned bytes to the C1 controls), so
// decode and encode give back the bytes they started from.
QString decode(const QByteArray& bytes);
// The characters of the text the code page cannot hold, each once, in the order met.
QString outside(const QString& text);

} // namespace Cp1252
