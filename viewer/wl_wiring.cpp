/*
 * Joins the water-level grid, the schema windows and the viewer by filling their callback slots.
 * Viewer requests go out through viewer_links(), and requests to redraw the chart or tables come
 * back to v through wl_viewer_hooks().
 */
#include "viewer/wl_wiring.h"

#include "device/Data_Handler.h"
#include "export/wl_calc_grid.h"
#include "export/wl_schema.h"
#include "viewer/new_viewer.h"
#include "viewer/viewer_links.h"

namespace viewer {

void connect_water_levels(Tnew_viewer_form* v)
{
    T_WL_Calc_Grid& grid = T_WL_Calc_Grid::getInstance();
    T_WLGenerator& gen = T_WLGenerator::getInstance();
    gen._owner(v);
    TViewerLinks& l = viewer_links();
    l.wl_set_grid = [&grid](QTableWidget* g) { grid.set_grid(g); };
    l.wl_display_calc_list = [&grid] { grid.display_calc_list(); };
    l.wl_recalc_params = [&gen] { gen.recalc_WL_params(); };
    l.wl_remove_form = [&gen](int i) { gen.remove_WL_Form(i); };
    l.wl_close_all_schemas = [&gen] { gen.close_all_WL_schemas(); };
    l.wl_add_form = [&gen](int i) { gen.add_WL_Form(i, nullptr); };
    l.wl_raise_form = [&gen](int i) {
        const T_Mesured_Data_List& list = T_Mesured_Data_List::getInstance();
        // With three recordings, -1 and 3 both stop here, before at() is reached.
        if (i < 0 || i >= list.count())
            return;
        if (Tany_WL_form* f = gen.form_of(*list.at(i))) {
            f->show();
            f->raise();
        }
    };
    T_WL_Calculation_list::getInstance().set_display([&grid] { grid.display_calc_list(); });
    // Hands over the grid's own calculation, where wl_add_form passes null.
    grid.open_schema = [&gen](int i, T_WL_Calculation& c) { gen.add_WL_Form(i, &c); };
    TWLViewerHooks& h = wl_viewer_hooks();
    // The levels are recalculated before the chart is built from them. The hook holds v as a plain
    // pointer, so v must still exist when it runs.
    h.generate_graf = [v](int highlight) {
        T_Data_Handler::getInstance().calculate_wlc_list(true);
        v->generate_graf(highlight);
    };
    h.recalc_tables = [v] { v->recalc_tables(); };
    h.index_of = [](const T_MesuredData& r) {
        return T_Mesured_Data_List::getInstance().get_index_by_MeasuredData(r);
    };
}

} // namespace viewer
