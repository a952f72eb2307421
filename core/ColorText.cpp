/*
 * Converts colours between QColor, a packed number and text. One table serves both directions,
 * searched by value for writing and by name for reading, with numbers as the fallback. A search
 * stops at the first hit and basic_colors takes the head of the table, so the order of the entries
 * matters.
 */
#include "ColorText.h"

namespace {
struct NamedColor {
    const char* name;
    TColor value;
};

// Writing uses the first name of a value; reading accepts every name.
constexpr NamedColor kColors[] = {
    {"clBlack", 0x000000},      {"clMaroon", 0x000080},  {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000},       {"clPurple", 0x800080},  {"clTeal", 0x808000},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},     {"clRed", 0x0000FF},     {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},  {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    {"clLtGray", 0xC0C0C0},     {"clDkGray", 0x808080},
};
} // namespace

// Red goes into the lowest byte and alpha is dropped: red 0, green 101, blue 202 gives 0xCA6500.
TColor toTColor(const QColor& c)
{
    return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16);
}

QColor fromTColor(TColor c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QString ColorToString(const QColor& c)
{
    const TColor v = toTColor(c);
    for (const NamedColor& n : kColors)
        if (n.value == v)
            return QString::fromLatin1(n.name);
    return QStringLiteral("$%1").arg(v, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<QColor> StringToColor(const QString& text)
{
    const QString t = text.trimmed();
    for (const NamedColor& n : kColors)
        if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return fromTColor(n.value);
    // Parsing in 64 bits lets values with a top byte through: "$FF000005" is read whole and then
    // masked to 0x000005, a red of 5.
    bool ok = false;
    qlonglong v = 0;
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    // The top byte marks system and palette colours; the low three bytes are the colour.
    return fromTColor(static_cast<TColor>(v & 0xFFFFFF));
}

std::vector<TNamedColor> basic_colors()
{
    // New table entries must go after these sixteen, or they would push a basic colour out of the
    // list.
    constexpr int basicCount = 16; // clBlack to clWhite
    std::vector<TNamedColor> colors;
    for (int i = 0; i < basicCount; ++i)
        colors.push_back({QString::fromLatin1(kColors[i].name).mid(2), fromTColor(kColors[i].value)});
    return colors;
}
