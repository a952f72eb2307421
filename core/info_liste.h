#pragma once
// Formatted note lines for a rich-text information pane.

#include <QString>
#include <vector>

class QTextEdit;

struct T_InfoLine {
    QString _font = QStringLiteral("MS Sans Serif");
    int _size = 10;
    QString _style; // "" plain, "B" bold, "I" italic, "BI" bold italic
    int _color = 0; // 0x00BBGGRR
    QString _content;
};

class T_InfoListe {
public:
    void add_line(const QString& a_font, const QString& A_style, int a_size, int A_color, const QString& a_content);
    void clear_info() { f_lines.clear(); }
    // Replaces the box's text by the lines, one paragraph each.
    void fill_RichEdit(QTextEdit* box) const;

    int count() const { return static_cast<int>(f_lines.size()); }
    const T_InfoLine& line(int i) const { return f_lines[static_cast<std::size_t>(i)]; }

private:
    std::vector<T_InfoLine> f_lines;
};
