#pragma once
// The main program's one viewer, made after the main window and its
// long-lived windows, and the calls between the main window and it.

#include "device/Data_Handler.h"
#include "export/ask_wl_calculation_form.h"
#include "export/wl_calc_grid.h"
#include "mainwindow/QUARLO_MAIN.h"
#include "printing/print_links.h"
#include "viewer/new_viewer.h"
#include "viewer/viewer_links.h"
#include "viewer/viewer_start.h"
#include "viewer/wl_wiring.h"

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
        viewer_links().viewer_closed = [&main] {
            main.viewer_visible = false;
            // The window the viewer was opened from takes the keyboard again.
            if (main.isVisible() && !main.isMinimized())
                main.activateWindow();
        };
        // The flow window is made after the viewer; it is looked up at each use.
        viewer_links().show_flow = [](int index) {
            T_Mesured_Data_List& list = T_Data_Handler::getInstance().measurement_list();
            if (Flow_Link* flow = print_links::flow(); flow && index >= 0 && index < list.count())
                flow->show_for(list.at(index));
        };
        viewer::connect_water_levels(v);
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
    Tmain_Form& f_main;
    std::unique_ptr<Tnew_viewer_form> f_viewer;
    std::unique_ptr<Task_wl_calc_form> f_ask_wl_calc;
};

} // namespace programs
