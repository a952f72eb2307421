/*
 * Collects lines with their own font, size, style and colour and writes them into a text edit.
 * Each fill rebuilds the whole document from the stored lines, so lines added later show only
 * after another fill.
 */
#include "info_liste.h"

#include <QTextCursor>
#include <QTextEdit>

void T_InfoListe::add_line(const QString& a_font, const QString& A_style, int a_size, int A_color,
                           const QString& a_content)
{
    f_lines.push_back(T_InfoLine{a_font, a_size, A_style, A_color, a_content});
}

void T_InfoListe::fill_RichEdit(QTextEdit* box) const
{
    box->setUpdatesEnabled(false);
    box->clear();
    QTextCursor cursor(box->document());
    QTextCharFormat format;
    bool first = true;
    for (const T_InfoLine& l : f_lines) {
        // An unknown style keeps the one before.
        if (l._style.isEmpty() || l._style == QLatin1String("B") || l._style == QLatin1String("I") ||
            l._style == QLatin1String("BI")) {
            format.setFontWeight(l._style.contains(QLatin1Char('B')) ? QFont::Bold : QFont::Normal);
            format.setFontItalic(l._style.contains(QLatin1Char('I')));
        }
        // Red is the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
        const unsigned c = static_cast<unsigned>(l._color);
        format.setForeground(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
        format.setFontFamilies({l._font});
        format.setFontPointSize(l._size);
        // A cleared document still has one empty paragraph, which the first line takes.
        if (!first)
            cursor.insertBlock();
        cursor.insertText(l._content, format);
        first = false;
    }
    box->setUpdatesEnabled(true);
    box->update();
}
