/*
 * Turns font styles, colours and tables of cells into text and reads them back, each by a pair of
 * functions that must agree on the format. In cell text a tab parts the cells and CR LF ends each
 * row; CellText clears these characters out of the cells so that CellRows splits at the right
 * places, and WithCell changes one cell by going through both.
 */
#include "print_element.h"

#include <QRegularExpression>

#include <array>

namespace {

struct NamedColor {
    const char* name;
    TColor value;
};

// The plain colour constants with their names, in the order they are looked up.
constexpr std::array<NamedColor, 20> kNamedColors{{
    {"clBlack", 0x000000},  {"clMaroon", 0x000080}, {"clGreen", 0x008000},     {"clOlive", 0x008080},
    {"clNavy", 0x800000},   {"clPurple", 0x800080}, {"clTeal", 0x808000},      {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},    {"clLime", 0x00FF00},      {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},     {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
}};

} // namespace

QString FontStyleToText(const TFontStyle& s)
{
    return QStringLiteral("%1%2%3%4").arg(int(s.bold)).arg(int(s.italic)).arg(int(s.underline)).arg(int(s.strikeout));
}

// The text 101 sets bold and underline; a missing character, or one other than 1, counts as off.
TFontStyle FontStyleFromText(const QString& text)
{
    auto set = [&](int i) { return text.size() > i && text[i] == QLatin1Char('1'); };
    return TFontStyle{set(0), set(1), set(2), set(3)};
}

QString ColorToText(TColor c)
{
    for (const auto& nc : kNamedColors)
        if (nc.value == c)
            return QString::fromLatin1(nc.name);
    return QStringLiteral("$") + QStringLiteral("%1").arg(c, 8, 16, QLatin1Char('0')).toUpper();
}

TColor ColorFromText(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    bool good = false;
    TColor value = 0;
    for (const auto& nc : kNamedColors)
        if (t.compare(QLatin1String(nc.name), Qt::CaseInsensitive) == 0) {
            good = true;
            value = nc.value;
        }
    if (!good && t.startsWith(QLatin1Char('$')))
        value = t.mid(1).toUInt(&good, 16);
    else if (!good)
        value = static_cast<TColor>(t.toInt(&good, 10));
    if (ok)
        *ok = good;
    // Black also stands for unreadable text; only ok tells the two apart.
    return good ? value : kBlack;
}

QString CellText(const QList<QStringList>& rows)
{
    // CR LF stands first in the pattern, so that the pair becomes one blank and not two.
    static const QRegularExpression separator(QStringLiteral("\\r\\n|[\\t\\r\\n]"));
    QString out;
    for (const auto& row : rows) {
        QStringList cells = row;
        for (QString& cell : cells)
            cell.replace(separator, QStringLiteral(" "));
        out += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    return out;
}

QList<QStringList> CellRows(const QString& text)
{
    QList<QStringList> rows;
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeLast(); // the piece after the last CR LF is no line
    for (const auto& line : lines)
        rows.push_back(line.split(QLatin1Char('\t')));
    return rows;
}

QString WithCell(const QString& cellText, int row, int column, const QString& value)
{
    QList<QStringList> rows = CellRows(cellText);
    // Row and column count from 0 and must not be negative. For row 2, column 1 of an empty text
    // this adds three rows of one empty cell each, and the next loop a second cell in row 2.
    while (rows.size() <= row)
        rows.push_back(QStringList{QString()});
    QStringList& cells = rows[row];
    while (cells.size() <= column)
        cells << QString();
    cells[column] = value;
    return CellText(rows);
}
