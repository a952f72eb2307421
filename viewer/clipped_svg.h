#pragma once
// The one writer of the chart as an SVG picture (the page layout's chart,
// Save Chart, the clipboard). The SVG writer and reader of our Qt know no clip
// path, so the plot's clip is applied to the drawing itself: what lies outside
// a clip is left out, what crosses it is cut at its edge, and the picture shows
// what the screen shows.

#include <QSize>

#include <functional>

class QCPPainter;
class QIODevice;

namespace viewer {

// Writes what `paint` draws over (0, 0, size) as SVG into `out`; false when it could not be drawn.
bool write_clipped_svg(QIODevice& out, QSize size, const std::function<void(QCPPainter&)>& paint);

} // namespace viewer
