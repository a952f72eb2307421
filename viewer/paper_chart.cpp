/*
 * Draws the chart for print and for picture files, with the plot on top and the series' names in
 * rows beneath it. paint_paper_chart does the work; paper_image and save_paper_picture choose the
 * size and the paint device, and paper_legend works out where the names go. The live screen chart
 * is borrowed for this: its legend is taken out, growing sheets are tried until the plot is high
 * enough, the plot is drawn, and the legend goes back before the names are painted. The chart is
 * therefore in a changed state while a call runs.
 */
#include "paper_chart.h"

#include "clipped_svg.h"

#include "data/output_target.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPicture>

#include <algorithm>
#include <cmath>

namespace viewer {

namespace {
constexpr double kPaperMargin = 4;     // around the legend's rows
constexpr double kPaperIconGap = 4;    // between an entry's icon and its title
constexpr double kPaperColumnGap = 12; // between columns
} // namespace

// Tries type sizes from the font's own downwards, one pixel at a time, and lays the grid out anew
// for each. With no titles or an empty size the result has no cells and an empty area.
PaperLegend paper_legend(const QStringList& titles, const QFont& font, QSize size)
{
    PaperLegend paper;
    const int n = int(titles.size());
    if (n == 0 || size.isEmpty())
        return paper;
    const double width = size.width() - 2 * kPaperMargin;
    // A font set in points has no pixel size, so it is converted at 96 dots per inch: 9 points
    // become 12 pixels.
    int px = font.pixelSize() > 0 ? font.pixelSize() : int(std::lround(font.pointSizeF() * 96.0 / 72.0));
    px = std::max(px, kLeastPaperLegendPixels);
    int columns = 1;
    double cell = width;
    for (;; --px) {
        paper.font = font;
        paper.font.setPixelSize(px);
        const QFontMetricsF fm(paper.font);
        paper.line = std::ceil(fm.height()) + 2;
        paper.icon = QSizeF(2 * fm.height(), fm.height());
        double widest = 0;
        for (const QString& t : titles)
            widest = std::max(widest, fm.horizontalAdvance(t));
        const double need = paper.icon.width() + kPaperIconGap + widest + kPaperColumnGap;
        // The last column needs no gap behind it, hence the added gap: 600 wide with 150 needed
        // gives 612 / 150, so 4 columns. A title wider than the picture still gets one column,
        // narrower than it needs, and is elided when painted.
        columns = std::clamp(int((width + kPaperColumnGap) / need), 1, n);
        cell = std::min(need, (width + kPaperColumnGap) / columns);
        const int rows = (n + columns - 1) / columns;
        const double height = rows * paper.line + 2 * kPaperMargin;
        if (height <= size.height() * kPaperLegendShare || px <= kLeastPaperLegendPixels) {
            paper.area = QRectF(0, std::max(0.0, size.height() - height), size.width(), std::min<double>(height, size.height()));
            break;
        }
    }
    for (int i = 0; i < n; ++i) {
        const int r = i / columns, c = i % columns;
        paper.cells.emplace_back(kPaperMargin + c * cell, paper.area.top() + kPaperMargin + r * paper.line,
                                 cell - kPaperColumnGap, paper.line);
    }
    return paper;
}

namespace {

// The plot's height when the chart, without its screen legend, is laid out in `size`.
int laid_out_plot_height(TViewerChart& chart, QSize size)
{
    // A QPicture records the drawing without making pixels. The draw is needed only because it
    // lays the chart out, after which the axis rectangle can be read.
    QPicture dry;
    QCPPainter painter(&dry);
    chart.toPainter(&painter, size.width(), size.height());
    return chart.axisRect()->rect().height();
}

} // namespace

void paint_paper_chart(TViewerChart& chart, QCPPainter& painter, QSize size)
{
    const auto& entries = chart.legend_entries();
    const bool named = chart.legend->visible() && !entries.empty();
    QStringList titles;
    for (const TLegendEntry* e : entries)
        titles << e->full_text();
    // The plot is drawn without the screen's legend, which comes back after.
    QCPLayout* holder = named ? chart.legend->layout() : nullptr;
    if (holder) {
        holder->take(chart.legend);
        chart.plotLayout()->simplify();
    }
    // Out of the layout the legend would still be drawn as an item of its layer, so it is hidden
    // as well.
    const bool legend_shown = chart.legend->visible();
    chart.legend->setVisible(false);
    // Paper keeps the plot the screen keeps: where the names leave it less, the
    // chart is laid out on a larger sheet drawn smaller, with room for both.
    double scale = 1;
    QSize sheet = size;
    PaperLegend paper;
    int plot_bottom = size.height();
    for (int step = 0;; ++step) {
        sheet = QSize(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)));
        paper = named ? paper_legend(titles, chart.legend->font(), sheet) : PaperLegend{};
        // Kept at 1 or more, since toPainter takes a height of 0 as a request for the widget's own
        // size.
        plot_bottom = named ? std::max(1, int(std::floor(paper.area.top()))) : sheet.height();
        // The last step is taken without a trial draw. Sheets grow as 1, 1.25, 1.5625 and so on,
        // to about 3.81 times the size at step 6.
        if (step == kPaperSheetSteps || laid_out_plot_height(chart, QSize(sheet.width(), plot_bottom)) >= TViewerChart::kPlotLeast.height())
            break;
        scale *= kPaperSheetGrowth;
    }
    painter.save();
    painter.scale(1 / scale, 1 / scale);
    chart.toPainter(&painter, sheet.width(), plot_bottom);
    if (holder)
        chart.set_legend_side(chart.legend_side()); // also shows it again
    else
        chart.legend->setVisible(legend_shown);
    // The trial draws left the chart laid out for paper; this lays it out for the screen again,
    // with its legend in place.
    chart.replot();
    if (!named) {
        painter.restore();
        return;
    }

    painter.fillRect(paper.area, chart.background().style() == Qt::NoBrush ? QBrush(Qt::white) : chart.background());
    painter.setFont(paper.font);
    const QFontMetricsF fm(paper.font);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QRectF cell = paper.cells[i];
        const QRectF icon(cell.left(), cell.top() + (cell.height() - paper.icon.height()) / 2, paper.icon.width(),
                          paper.icon.height());
        if (auto* graph = dynamic_cast<TClippedGraph*>(entries[i]->plottable())) {
            painter.save();
            painter.setClipRect(icon);
            graph->legend_icon(&painter, icon);
            painter.restore();
        }
        const QRectF text(icon.right() + kPaperIconGap, cell.top(), cell.right() - icon.right() - kPaperIconGap,
                          cell.height());
        painter.setPen(entries[i]->textColor());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         fm.elidedText(titles[qsizetype(i)], Qt::ElideRight, text.width()));
    }
    painter.restore();
}

namespace {
QSize paper_size(const TViewerChart& chart)
{
    return {std::max(1, chart.width()), std::max(1, chart.height())};
}
} // namespace

QImage paper_image(TViewerChart& chart)
{
    const QSize size = paper_size(chart);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QCPPainter painter(&image);
    paint_paper_chart(chart, painter, size);
    return image;
}

bool save_paper_picture(TViewerChart& chart, const QString& path, PictureFormat format, QString* error)
{
    const auto undrawn = [error] {
        if (error)
            *error = QStringLiteral("the picture could not be drawn");
        return false;
    };
    const QSize size = paper_size(chart);
    // The picture is drawn in full into memory first, so a failed drawing returns before anything
    // is written to the path.
    QBuffer buffer;
    buffer.open(QBuffer::WriteOnly);
    if (format == PictureFormat::Svg) {
        if (!write_clipped_svg(buffer, size, [&](QCPPainter& painter) { paint_paper_chart(chart, painter, size); }))
            return undrawn();
    } else if (!paper_image(chart).save(&buffer, format == PictureFormat::Bmp ? "BMP" : "PNG")) {
        return undrawn();
    }
    return write_user_output(path, buffer.data(), error);
}

} // namespace viewer
