/*
 * Converts text between Unicode and Windows-1252. Both directions share one table for 0x80 to 0x9F
 * and take the other bytes as equal to their code points. The functions encode and outside use the
 * same lookup, so outside lists just the characters that encode replaces.
 */
#include "codepage1252.h"

#include <QList>

#include <array>

namespace Cp1252 {
namespace {

// 0x80..0x9F; the rest of the page is Latin-1. Unassigned bytes keep their C1 value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t toUnicode(unsigned char b)
{
    return (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : char16_t(b);
}

// Gives the byte for c, or -1 when the page has none: U+20AC is entry 0 and gives 0x80, while
// U+0080 is in neither the direct ranges nor the table.
int toByte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == c)
            return int(0x80 + i);
    return -1;
}

} // namespace

QByteArray encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    // UCS-4 makes a surrogate pair one character, so it becomes one '?' and not two.
    for (const char32_t c : text.toUcs4()) {
        const int b = toByte(c);
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

QString decode(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes)
        out.append(QChar(toUnicode(static_cast<unsigned char>(b))));
    return out;
}

QString outside(const QString& text)
{
    QString out;
    for (const char32_t c : text.toUcs4()) {
        const QString ch = QString::fromUcs4(&c, 1);
        if (toByte(c) < 0 && !out.contains(ch))
            out += ch;
    }
    return out;
}

} // namespace Cp1252
