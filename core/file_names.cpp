#include "core/file_names.h"

namespace file_names {

namespace {
// 0xFF is the fill byte of a logger's text fields.
const QString kRemoved = QStringLiteral("\"*/<>?|\\:\u00FF");

bool unseen(QChar c)
{
    switch (c.category()) {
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
    for (QChar c : text)
        if (!kRemoved.contains(c) && !unseen(c))
            out += c;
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
