/*
 * Carries colours, pen widths and the background between an appearance record and the chart.
 * Applying a look stores the record and the no-middle flag on the chart as properties before
 * painting. Reading starts from that stored record, checks it against the background actually
 * shown, and takes the axis values from the live pens.
 */
#include "chart_appearance.h"

#include "viewer_chart.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>

namespace viewer {
namespace {

constexpr const char* kLookProperty = "chart_look";
constexpr const char* kNoMiddleProperty = "chart_look_no_middle";

void set_stops(QGradient& g, const TChartAppearance& a, bool no_middle)
{
    // Without the stop at 0.5 Qt blends directly from the start colour to the end colour.
    g.setColorAt(0, a.gradientStartColor);
    if (!no_middle)
        g.setColorAt(0.5, a.gradientMidColor);
    g.setColorAt(1, a.gradientEndColor);
}

TAxisAppearance axis_look(const QCPAxis* ax)
{
    TAxisAppearance l;
    l.axisColor = ax->basePen().color();
    // Qt allows a pen width of 0 for a hairline; it is reported as 1, the least width apply_axis
    // sets.
    l.axisWidth = std::max(1, ax->basePen().width());
    l.ticksColor = ax->tickPen().color();
    l.labelsFontColor = ax->tickLabelColor();
    l.gridColor = ax->grid()->pen().color();
    return l;
}

void apply_axis(QCPAxis* ax, const TAxisAppearance& l)
{
    QPen pen(l.axisColor);
    pen.setWidth(std::max(1, l.axisWidth));
    ax->setBasePen(pen);
    ax->setTickPen(QPen(l.ticksColor));
    // Subticks and the axis title share the tick and label colours; axis_look reads back only the
    // main ticks and tick labels.
    ax->setSubTickPen(QPen(l.ticksColor));
    ax->setTickLabelColor(l.labelsFontColor);
    ax->setLabelColor(l.labelsFontColor);
    // Changing a copy of the current pen keeps the grid's line style and width.
    QPen grid = ax->grid()->pen();
    grid.setColor(l.gridColor);
    ax->grid()->setPen(grid);
}

} // namespace

QBrush background_brush(const TChartAppearance& a, bool no_middle)
{
    if (!a.gradient)
        return QBrush(a.backPanelColor);
    // Start and end points in the unit square of the filled rectangle.
    struct Line {
        double x1, y1, x2, y2;
    };
    static constexpr Line kLines[] = {
        {0, 0, 0, 1}, // top to bottom
        {0, 1, 0, 0}, // bottom to top
        {0, 0, 1, 0}, // left to right
        {1, 0, 0, 0}, // right to left
        {0, 0, 0, 0}, // from the centre (radial below)
        {0, 0, 1, 1}, // from the top left
        {0, 1, 1, 0}, // from the bottom left
        {0, 0, 0, 0}, // radial
        {0, 1, 1, 0}, // diagonal up
        {0, 0, 1, 1}, // diagonal down
    };
    // Out-of-range directions take the nearest end, so 12 acts as 9 and -1 as 0, and the table
    // index stays valid.
    const int dir = std::clamp(a.gradientDirection, 0, 9);
    if (dir == 4 || dir == 7) {
        // In the unit square a radius of 0.5 reaches the middle of the sides, and 0.71 just
        // reaches the corners (half the diagonal is about 0.707).
        QRadialGradient g(0.5, 0.5, dir == 4 ? 0.5 : 0.71);
        // Coordinates are relative to the filled shape, so the gradient stretches with it.
        g.setCoordinateMode(QGradient::ObjectBoundingMode);
        set_stops(g, a, no_middle);
        return QBrush(g);
    }
    const Line& l = kLines[dir];
    QLinearGradient g(l.x1, l.y1, l.x2, l.y2);
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    set_stops(g, a, no_middle);
    return QBrush(g);
}

TChartAppearance read_chart_look(const TViewerChart& chart)
{
    TChartAppearance a;
    const QVariant kept = chart.property(kLookProperty);
    if (kept.canConvert<TChartAppearance>())
        a = kept.value<TChartAppearance>();
    // A background set on the chart directly since wins over the kept one.
    if (!kept.canConvert<TChartAppearance>() || chart.background() != background_brush(a, chart_gradient_no_middle(chart))) {
        // Only the flag is taken from a foreign gradient; its colours and direction stay those of
        // the kept or default record.
        if (chart.background().gradient()) {
            a.gradient = true;
        } else {
            a.gradient = false;
            a.backPanelColor = chart.background_color();
        }
    }
    a.left = axis_look(chart.left());
    a.bottom = axis_look(chart.bottom());
    a.right = axis_look(chart.right());
    return a;
}

bool chart_gradient_no_middle(const TViewerChart& chart)
{
    // A chart that never had a look applied has no such property, which reads as false: the middle
    // colour is used.
    return chart.property(kNoMiddleProperty).toBool();
}

void apply_chart_look(TViewerChart& chart, const TChartAppearance& a, bool no_middle)
{
    // The record is kept whole, so gradient colours survive while a plain background is shown.
    // Storing the flag with it lets read_chart_look rebuild the same brush for its comparison.
    chart.setProperty(kLookProperty, QVariant::fromValue(a));
    chart.setProperty(kNoMiddleProperty, no_middle);
    chart.setBackground(background_brush(a, no_middle));
    apply_axis(chart.left(), a.left);
    apply_axis(chart.bottom(), a.bottom);
    apply_axis(chart.right(), a.right);
}

} // namespace viewer
