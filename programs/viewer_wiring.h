#pragma once
// The main program's one viewer, made after the main window and its
// long-lived windows, and the calls between the main window and it.

#include "mainwindow/QUARLO_MAIN.h"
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
        viewer_links().viewer_closed = [&main] { main.viewer_visible = false; };
    }
    ~TViewerWiring()
    {
        f_main.links.show_viewer = nullptr;
        f_main.links.viewer_load_file = nullptr;
        f_main.links.viewer_show_record_overview = nullptr;
        f_main.links.viewer_drag_drop = nullptr;
        viewer_links() = {};
    }
    TViewerWiring(const TViewerWiring&) = delete;
    TViewerWiring& operator=(const TViewerWiring&) = delete;

private:
    Tmain_Form& f_main;
    std::unique_ptr<Tnew_viewer_form> f_viewer;
};

} // namespace programs
