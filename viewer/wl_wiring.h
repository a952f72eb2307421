#pragma once
// The water-level grid and schema windows live in export/; this joins them to
// the viewer: the grid's display, the schema buttons, and the chart rebuild
// that recomputes the levels from the calculation list.

class Tnew_viewer_form;

namespace viewer {
void connect_water_levels(Tnew_viewer_form* v);
} // namespace viewer
