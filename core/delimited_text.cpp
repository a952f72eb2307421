#include "core/delimited_text.h"

namespace delimited {

// Readers of these files cut each line at the separator without knowing quotes (the
// hydrological databases' imports of fixed columns), so a field is never quoted: what
// could split it is replaced. A row without such characters stays as it always was.
QString field(const QString& text, const QString& separator)
{
    const QChar blank = separator.contains(QLatin1Char(' ')) ? QLatin1Char('_') : QLatin1Char(' ');
    QString out = one_line(text);
    if (!separator.isEmpty()) {
        out.replace(separator, QString(blank));
        // A field ending in the start of the separator ("|*" before "|*|") would end early.
        for (qsizetype at = (out + separator).indexOf(separator); at < out.size();
             at = (out + separator).indexOf(separator)) {
            if (out.at(at) == blank)
                out.remove(at, 1);
            else
                out[at] = blank;
        }
    }
    // A field that begins with a quote opens a quoted field for readers that honour quotes.
    out.replace(QLatin1Char('"'), QLatin1Char('\''));
    return out;
}

QString number(const QString& text, const QString& separator)
{
    if (separator.isEmpty() || !text.contains(separator))
        return text;
    // A written number holds no group marks: its one "," or "." is its decimal mark.
    QString out = text;
    for (QChar& c : out)
        if (c == QLatin1Char(','))
            c = QLatin1Char('.');
        else if (c == QLatin1Char('.'))
            c = QLatin1Char(',');
    return out;
}

QString row(const QStringList& fields, const QString& separator)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString& f : fields)
        out << field(f, separator);
    return out.join(separator);
}

QString one_line(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0) ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return out;
}

} // namespace delimited
