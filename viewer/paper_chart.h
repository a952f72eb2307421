#pragma once
// The chart as it goes to paper and into pictures (quick print, quick PDF, the
// page layout's chart, Save Chart, the clipboard): the plot, and beneath it every
// series' legend entry, in smaller type and more rows as the entries need. A
// picture cannot turn the screen legend's pages, so it never shows the pager.

#include "viewer_chart.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QStringList>

#include <vector>

class QCPPainter;

namespace viewer {

struct PaperLegend {
    QFont font;
    QSizeF icon;
    double line = 0;            // the height of one row
    QRectF area;                // beneath the plot, the picture's whole width
    std::vector<QRectF> cells;  // one per title, in order, filled row by row
};

// The legend's type gets smaller down to this many pixels before it takes more of the height.
inline constexpr int kLeastPaperLegendPixels = 6;
// The share of the picture's height the legend takes before its type gets smaller.
inline constexpr double kPaperLegendShare = 1.0 / 3.0;

// Where the names leave the plot less than the screen's least, the paper
// chart is laid out on a sheet this much larger, up to this many times.
inline constexpr double kPaperSheetGrowth = 1.25;
inline constexpr int kPaperSheetSteps = 6;

// Lays every title out whole beneath a picture of `size`, in as many equal
// columns as the widest title allows, starting from the type of `font`.
PaperLegend paper_legend(const QStringList& titles, const QFont& font, QSize size);

// Paints the chart for paper over (0, 0, size), its plot no lower than the
// screen's least (drawn smaller where the names need the room); the screen keeps its legend.
void paint_paper_chart(TViewerChart& chart, QCPPainter& painter, QSize size);

// The chart for paper as an image of the chart's size on the screen.
QImage paper_image(TViewerChart& chart);

// Writes the chart for paper as a picture of the chart's size on the screen;
// false, with `error` (when given) the cause, when it could not be written.
bool save_paper_picture(TViewerChart& chart, const QString& path, PictureFormat format, QString* error = nullptr);

} // namespace viewer
