/*
 * Builds the parts of a file as little-endian bytes, which tests join in order: header lines,
 * start mark, then 18-byte samples.
 */
#pragma once
// Byte builders for hand-made native files in the tests.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <cstdint>

namespace wz5test {

inline QByteArray utf16(const QString& s)
{
    QByteArray out;
    for (QChar c : s) {
        // Low byte first: U+20AC becomes AC 20.
        out += char(c.unicode() & 0xFF);
        out += char(c.unicode() >> 8);
    }
    return out;
}

inline QByteArray lines(const QStringList& ls)
{
    // The byte order mark leads even an empty list, so text appended later takes utf16 instead.
    QByteArray out("\xFF\xFE", 2);
    for (const QString& l : ls)
        out += utf16(l) + QByteArray("\x0D\x00\x0A\x00", 4);
    return out;
}

inline QByteArray startMark()
{
    // Reads as four U+00FF in UTF-16; without the length the literal would end at its first zero
    // byte.
    return QByteArray("\xFF\x00\xFF\x00\xFF\x00\xFF\x00", 8);
}

inline QByteArray sample(std::uint16_t key, double t, double v)
{
    QByteArray out(18, 0);
    qToLittleEndian(key, out.data());
    // The time follows the two-byte key unaligned, at bytes 2 to 9.
    qToLittleEndian(t, out.data() + 2);
    qToLittleEndian(v, out.data() + 10);
    return out;
}

} // namespace wz5test
