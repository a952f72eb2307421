#pragma once
// Text <-> the 8-bit code page (Windows-1252) in which devices keep their
// comment and identity bytes.

#include <QByteArray>
#include <QString>

namespace ansi_text {
// A character outside the code page becomes "?".
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
} // namespace ansi_text
