#pragma once
// What the viewer needs of windows built beside or above it: the main
// window, the water-level windows and the table windows. The programs
// connect them at start; unset links do nothing, and tests plug in fakes.

#include <QString>

#include <functional>

class QTableWidget;
class QWidget;

struct TViewerLinks {
    // The main window learns that the viewer was closed (its viewer_visible).
    std::function<void()> viewer_closed;
    // The main window's file list shows the loaded recordings again.
    std::function<void()> refresh_file_view;

    // Water-level calculations and schema windows.
    std::function<void(QTableWidget* grid)> wl_set_grid;
    std::function<void()> wl_display_calc_list;
    std::function<void()> wl_recalc_params;
    std::function<void(int record_index)> wl_remove_form;
    std::function<void()> wl_close_all_schemas;
    std::function<void(int record_index)> wl_add_form;
    // Brings the recording's open schema window forward; opens none.
    std::function<void(int record_index)> wl_raise_form;

    // The export converter on one recording, shown modally.
    std::function<void(int record_index)> export_record;
    // The export converter on every loaded recording (the header's Export button).
    std::function<void()> export_all;
    // The flow window on one recording, shown modally.
    std::function<void(int record_index)> show_flow;
};

TViewerLinks& viewer_links();
