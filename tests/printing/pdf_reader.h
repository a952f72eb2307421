/*
 * Each query starts a command-line tool through run and picks its values out of the printed text
 * with regular expressions. No result is kept between calls, so each one reads the PDF anew. A
 * tool that cannot start or overruns the wait gives empty text, which callers see as zero pages or
 * no words.
 */
#pragma once
// Reads PDFs back through poppler's command-line tools, an independent
// reader: page count and size, words with their boxes in points.

#include "test_env.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace pdfcheck {

inline QString run(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(testenv::patienceMs))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct Info {
    int pages = 0;
    double width = 0, height = 0; // points
};

inline Info info(const QString& pdf)
{
    Info i;
    const QString out = run(QStringLiteral("pdfinfo"), {pdf});
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    if (pages.hasMatch())
        i.pages = pages.captured(1).toInt();
    // Without a match the sizes stay 0; "Page size: 612 x 792 pts" gives width 612 and height 792.
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(out);
    if (size.hasMatch()) {
        i.width = size.captured(1).toDouble();
        i.height = size.captured(2).toDouble();
    }
    return i;
}

inline QString text(const QString& pdf)
{
    // The final "-" sends the text to standard output, where run collects it, instead of to a
    // file.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
};

inline std::vector<Word> words(const QString& pdf)
{
    std::vector<Word> out;
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // The text is the fifth capture but the first member of Word, hence the order here.
        out.push_back(Word{m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                           m.captured(4).toDouble()});
    }
    return out;
}

inline std::optional<Word> word(const QString& pdf, const QString& w)
{
    // The comparison is exact and case-sensitive, and the first of several equal words wins.
    for (const auto& x : words(pdf))
        if (x.text == w)
            return x;
    return std::nullopt;
}

} // namespace pdfcheck
