#include "core/file_names.h"

namespace file_names {

namespace {
// 0xFF is the fill byte of a logger's text fields.
const QString kRemoved = QStringLiteral("\"*/<>?|\\:\u00FF");

bool unseen(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Surrogate: // alone: no character at all
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return true;
    default: return false;
    }
}
} // namespace

QString clean(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // By whole characters: tag characters outside the basic plane are invisible too.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t u = QChar::surrogateToUcs4(c, text.at(++i));
            if (!unseen(u))
                out += QString::fromUcs4(&u, 1);
        } else if (!kRemoved.contains(c) && !unseen(c.unicode())) {
            out += c;
        }
    }
    qsizetype dots = 0;
    while (dots < out.size() && out.at(dots) == QLatin1Char('.'))
        ++dots;
    return out.mid(dots);
}

QString fit(const QString& stem, int tailBytes)
{
    const int room = kMaxNameBytes - tailBytes;
    if (stem.toUtf8().size() <= room)
        return stem;
    QString out;
    int bytes = 0;
    for (qsizetype i = 0; i < stem.size();) {
        // A character outside the basic plane is a pair: kept or dropped whole.
        const qsizetype n = stem.at(i).isHighSurrogate() && i + 1 < stem.size() ? 2 : 1;
        const int size = int(stem.mid(i, n).toUtf8().size());
        if (bytes + size > room)
            break;
        out += stem.mid(i, n);
        bytes += size;
        i += n;
    }
    return out;
}

} // namespace file_names
