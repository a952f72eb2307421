/*
 * Lays out the one-page quick print in two ways. write_quick_pdf places the texts and a ready
 * picture on a print engine document in centimetres; paint_quick_page paints on a painter in
 * tenths of millimetres and lets the caller's callback draw the chart. quick_picture_size gives a
 * picture size in the centimetres the first one takes. The identity text goes on the painted page
 * only, broken into lines by identity_lines.
 */
#include "quick_chart.h"

#include "data/output_target.h"
#include "platform/print_engine.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRectF>
#include <QStringList>

#include <algorithm>

namespace viewer {

namespace {
constexpr double kPictureHeight = 16.5; // cm
constexpr double kPictureMaxWidth = 26.0;
constexpr vpe::Color kWhite = 0x00FFFFFF;
constexpr vpe::Color kBlack = 0x00000000;
// `text` broken at blanks into at most `most` lines of `width`; the last one
// ends in an ellipsis where the text goes on.
QStringList identity_lines(const QString& text, const QFontMetrics& fm, int width, int most)
{
    QStringList lines;
    QString current;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < words.size(); ++i) {
        const QString longer = current.isEmpty() ? words[i] : current + QLatin1Char(' ') + words[i];
        // The first word of a line is taken without measuring, so a word wider than `width` never
        // leaves an empty line before it.
        if (current.isEmpty() || fm.horizontalAdvance(longer) <= width) {
            current = longer;
            continue;
        }
        // On the last allowed line the rest of the text is joined on and cut to the width, so the
        // ellipsis shows that words are left out.
        if (lines.size() + 1 == most) {
            current = fm.elidedText(current + QLatin1Char(' ') + QStringList(words.mid(i)).join(QLatin1Char(' ')),
                                    Qt::ElideRight, width);
            break;
        }
        lines << current;
        current = words[i];
    }
    if (!current.isEmpty())
        lines << fm.elidedText(current, Qt::ElideRight, width);
    return lines;
}

} // namespace

QSizeF quick_picture_size(int chart_width, int chart_height)
{
    if (chart_width <= 0 || chart_height <= 0)
        return {kPictureMaxWidth, kPictureHeight};
    // The width at full height, in the chart's proportions. 1200 x 800 gives 24.75 by 16.5; 1600 x
    // 800 would be 33 wide, so it becomes 26 by 16.5 * 26 / 33 = 13.
    const double d = double(chart_width) / (double(chart_height) / kPictureHeight);
    if (d > kPictureMaxWidth)
        return {kPictureMaxWidth, kPictureHeight * kPictureMaxWidth / d};
    return {d, kPictureHeight};
}

bool write_quick_pdf(TVPEngine& e, const QuickPrintTexts& t, const QString& picture, QSizeF size,
                     const QString& pdf, QString* error)
{
    e.OpenDoc();
    e.PageFormat(vpe::VPAPER_A4);
    e.PageOrientation(vpe::VORIENT_LANDSCAPE);
    e.UnitTransformation(vpe::kCentimetre);
    e.RulersMeasure(0);
    e.DevPrintQuality(-4);
    e.CurrentPage(1);
    e.PenSize(0.01);
    const auto text = [&e](double size, double x, double y, const QString& s) {
        e.SetFont(QStringLiteral("Arial"), size);
        e.BkgMode(vpe::VBKG_SOLID);
        e.BkgColor(kWhite);
        e.TextColor(kBlack);
        e.Write(x, y, vpe::VFREE, vpe::VFREE, s);
    };
    text(14, 2, 1, t.title);
    text(10, 2, 1.8, t.header1);
    text(10, 12, 1.8, t.header2);
    text(10, 23, 1.8, t.header3);
    e.Picture(2, 2.5, -size.width(), -size.height(), picture);
    const double y = e.PageHeight() - 2.5;
    text(10, 2, y, t.footer1);
    text(10, 12, y, t.footer2);
    text(10, 23, y, t.footer3);
    return write_user_document(e, pdf, error);
}

void paint_quick_page(QPainter& p, int W, int H, const QuickPrintTexts& t,
                      const std::function<void(const QRectF&)>& draw_chart)
{
    // Font heights and places in tenths of millimetres from the top left corner.
    const auto font = [&p](int height) {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(height);
        p.setFont(f);
    };
    const auto write = [&p](int x, int y, const QString& s) {
        // drawText takes the baseline; adding the ascent lets callers give the top of the text.
        p.drawText(QPointF(x, y + p.fontMetrics().ascent()), s);
    };
    font(48);
    const int title_left = W / 2 - p.fontMetrics().horizontalAdvance(t.title) / 2;
    write(title_left, 40, t.title);
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(40, 120, W, 120);
    font(40);
    const int third = W / 3;
    write(100, 140, t.header1);
    write(third + 100, 140, t.header2);
    write(2 * third + 100, 140, t.header3);
    // The identities stay left of the title, in as many lines as fit above the rule.
    font(30);
    // The room runs from the identity's left edge at 100 to 40 short of the title. A long title
    // could leave little or nothing, so at least a sixth of the page is used.
    const int room = std::max(title_left - 40 - 100, W / 6);
    const int line = p.fontMetrics().height();
    // With a line height of 35, (120 - 10) / 35 allows 3 lines above the rule at 120; one line is
    // allowed however high it is.
    const QStringList lines = identity_lines(t.identity, p.fontMetrics(), room, std::max(1, (120 - 10) / line));
    for (int i = 0; i < lines.size(); ++i)
        write(100, 5 + i * line, lines[i]);
    const int w = W - 1, h = H - 1;
    // The chart ends above the footers, whose line would otherwise cross its time axis' labels.
    constexpr int kFooterAbove = 200, kFooterGap = 20;
    // On a page 2100 high the bottom is the smaller of 2099 - 104 = 1995 and 2100 - 220 = 1880, so
    // the footers at 1900 stay clear of the chart.
    draw_chart(QRectF(QPointF(w / 30, h / 10), QPointF(w - w / 30, std::min(h - h / 20, H - kFooterAbove - kFooterGap))));
    font(40);
    write(100, H - kFooterAbove, t.footer1);
    write(third + 100, H - kFooterAbove, t.footer2);
    write(2 * third + 100, H - kFooterAbove, t.footer3);
}

} // namespace viewer
