#pragma once
// The main program's one viewer, made after the main window and its
// long-lived windows, and the calls between the main window and it.

#include "device/Data_Handler.h"
#include "export/ask_wl_calculation_form.h"
#include "export/wl_calc_grid.h"
#include "export/wl_schema.h"
#include "mainwindow/QUARLO_MAIN.h"
#include "printing/print_links.h"
#include "viewer/new_viewer.h"
#include "viewer/viewer_links.h"
#include "viewer/viewer_start.h"

#include <memory>

namespace programs {

class TViewerWiring {
public:
    explicit TViewerWiring(Tmain_Form& main) : f_main(main), f_viewer(viewer::install_viewer())
    {
        Tnew_viewer_form* v = f_viewer.get();
        main.links.show_viewer = [] { viewer::start_viewer(); };
        main.links.viewer_load_file = [v](const QString& path) { v->load_file_from_main(path); };
        main.links.viewer_show_record_overview = [v] { v->show_record_overview(); };
        main.links.viewer_drag_drop = [v](const QStringList& files) { v->Load_OLE_Drag_Drop(files); };
        main.links.viewer_rename_gui = [v] { v->renameGUI(); };
        viewer_links().viewer_closed = [&main] { main.viewer_visible = false; };
        // The flow window is made after the viewer; it is looked up at each use.
        viewer_links().show_flow = [](int index) {
            T_Mesured_Data_List& list = T_Data_Handler::getInstance().measurement_list();
            if (Flow_Link* flow = print_links::flow(); flow && index >= 0 && index < list.count())
                flow->show_for(list.at(index));
        };
        connect_water_levels(v);
        // Asked by the data handler when a recording has P1 but not P2.
        f_ask_wl_calc = std::make_unique<Task_wl_calc_form>(&main);
        T_WL_Calculation_list::getInstance().set_question(f_ask_wl_calc.get());
    }
    ~TViewerWiring()
    {
        f_main.links.show_viewer = nullptr;
        f_main.links.viewer_load_file = nullptr;
        f_main.links.viewer_show_record_overview = nullptr;
        f_main.links.viewer_drag_drop = nullptr;
        f_main.links.viewer_rename_gui = nullptr;
        viewer_links() = {};
        wl_viewer_hooks() = {};
        T_WL_Calculation_list::getInstance().set_display(nullptr);
        T_WL_Calculation_list::getInstance().set_question(nullptr);
        T_WL_Calc_Grid::getInstance().open_schema = nullptr;
    }
    TViewerWiring(const TViewerWiring&) = delete;
    TViewerWiring& operator=(const TViewerWiring&) = delete;

private:
    // The water-level grid and schema windows live in export/; the viewer reaches them through its links.
    static void connect_water_levels(Tnew_viewer_form* v)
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
        T_WL_Calculation_list::getInstance().set_display([&grid] { grid.display_calc_list(); });
        grid.open_schema = [&gen](int i, T_WL_Calculation& c) { gen.add_WL_Form(i, &c); };
        TWLViewerHooks& h = wl_viewer_hooks();
        h.generate_graf = [v](int highlight) {
            T_Data_Handler::getInstance().calculate_wlc_list(true);
            v->generate_graf(highlight);
        };
        h.recalc_tables = [v] { v->recalc_tables(); };
        h.index_of = [](const T_MesuredData& r) { return T_Mesured_Data_List::getInstance().get_index_by_MeasuredData(r); };
    }

    Tmain_Form& f_main;
    std::unique_ptr<Tnew_viewer_form> f_viewer;
    std::unique_ptr<Task_wl_calc_form> f_ask_wl_calc;
};

} // namespace programs
