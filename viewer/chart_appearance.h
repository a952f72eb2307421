#pragma once
// The viewer chart's stored appearance (axis pens, tick, label and grid
// colours, background colour or gradient) taken from and given to the chart.

#include "core/IniHandler.h"

#include <QBrush>
#include <QColor>
#include <QMetaType>

Q_DECLARE_METATYPE(TChartAppearance)

namespace viewer {

class TViewerChart;

// The chart's background brush for that appearance: its colour, or the
// gradient in one of the ten directions (0 top to bottom ... 9 diagonal down);
// without a middle the gradient runs from start to end.
QBrush background_brush(const TChartAppearance& a, bool no_middle);

// What the chart shows now; the gradient settings are kept with the chart
// even while it is off, so a later edit starts from them.
TChartAppearance read_chart_look(const TViewerChart& chart);
// Whether the chart's gradient leaves out its middle colour.
bool chart_gradient_no_middle(const TViewerChart& chart);
void apply_chart_look(TViewerChart& chart, const TChartAppearance& a, bool no_middle = false);

} // namespace viewer
