#pragma once
// Colours as the settings files hold them: a name of the classic colour
// table ("clRed", "clSilver") when the colour has one, else "$" and eight
// hexadecimal digits in the order 00BBGGRR ("$00CA6500").

#include <QColor>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// A colour value as stored: 0x00BBGGRR.
using TColor = std::uint32_t;

TColor toTColor(const QColor& c);
QColor fromTColor(TColor c);

QString ColorToString(const QColor& c);
// Names without regard to case, or a number ("$00CA6500", "0xFF", "255");
// nothing when the text is neither.
std::optional<QColor> StringToColor(const QString& text);

struct TNamedColor {
    QString name; // without the "cl" of the table: "Black", "Maroon", ...
    QColor color;
};
// The sixteen basic colours at the head of the table, the choice a font dialog gives for a font's colour.
std::vector<TNamedColor> basic_colors();
