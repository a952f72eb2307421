#pragma once
// One box of a page layout (text, picture, chart picture or table) and the
// text forms of its font style and colours as the print templates hold them.

#include <QString>
#include <QStringList>

#include <cstdint>

// Colours are kept as 00BBGGRR, red in the lowest byte.
using TColor = std::uint32_t;

namespace print_kind {
inline const QString Text = QStringLiteral("Text");
inline const QString Image = QStringLiteral("Image");
inline const QString Graph = QStringLiteral("Graph");
inline const QString Table = QStringLiteral("Table");
} // namespace print_kind

inline constexpr TColor kWhite = 0xFFFFFF;
inline constexpr TColor kBlack = 0x000000;
inline constexpr TColor kNewTableHeaderColor = 0xBFFFFF;
// The left margin of the page, in layout pixels.
inline constexpr int kLayoutLeftMargin = 48;
// The largest X, and Y, W and H, the position edits take, in layout pixels.
inline constexpr int kMostX = 1000;
inline constexpr int kMostYWH = 1500;
// The position edits' captions, in the order of their edits, as refusals name them.
inline constexpr const char* kPositionNames[4] = {"X", "Y", "W", "H"};
// Layout pixels per inch, whatever the screen.
inline constexpr double kLayoutPixelsPerInch = 96.0;

struct TFontStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    bool operator==(const TFontStyle&) const = default;
};

// "1010" for bold with underline; any character but "1" counts as not set.
QString FontStyleToText(const TFontStyle& s);
TFontStyle FontStyleFromText(const QString& text);

// A colour constant's name where the value has one, else "$" and eight hex digits.
QString ColorToText(TColor c);
// Names, "$" hex or decimal; nullopt-like failure is reported by `ok`.
TColor ColorFromText(const QString& text, bool* ok = nullptr);

class T_print_element {
public:
    QString _name;
    QString _type;
    std::int32_t _x = 0;
    std::int32_t _y = 0;
    std::int32_t _w = 0;
    std::int32_t _h = 0;
    QString _text;
    QString _hidden_text;
    QString _path;
    bool _border = true;
    std::int32_t _fontsize = 8;
    TColor _font_color = kBlack;
    QString _font_name = QStringLiteral("Arial");
    QString _fontstyle = QStringLiteral("0000");
    TColor _back_color = kWhite;
    std::int32_t _row_cnt = 1;
    std::int32_t _col_cnt = 1;
    QStringList _col_widths{QStringLiteral("60")};
    TColor _header_color = kWhite;

    bool is(const QString& kind) const { return _type == kind; }
};

// Cell text of a table: each row's cells joined by TAB, every row ended by CR LF.
// A TAB or line break inside a cell (pasted into it) becomes a blank: it would
// end the cell, and the table would load as another one.
QString CellText(const QList<QStringList>& rows);
// Rows of a cell text: cut at CR LF (a last piece without CR LF is dropped), cells at TAB.
QList<QStringList> CellRows(const QString& text);
// The cell text with body cell `row`, `column` (from 0) set to `value`; rows and
// cells it lacks are added empty, the others kept as they were.
QString WithCell(const QString& cellText, int row, int column, const QString& value);
