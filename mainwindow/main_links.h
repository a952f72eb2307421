#pragma once
// What the main window calls of windows that other folders build (the
// viewer, the site window, the page-layout print window). The program
// connects them at start; an unset call does nothing, so the main window
// runs before those windows exist and tests plug in their own.

#include "core/unit_targets.h"

#include <QString>
#include <QStringList>

#include <functional>

struct TMainWindowLinks {
    // The viewer: show it (non-modal), load one file and bring it forward,
    // refresh its record panels after a read, take dropped files.
    std::function<void()> show_viewer;
    std::function<void(const QString& path)> viewer_load_file;
    std::function<void()> viewer_show_record_overview;
    std::function<void(const QStringList& files)> viewer_drag_drop;
    // Sets the viewer's texts from the language now loaded.
    std::function<void()> viewer_rename_gui;
    // The site window: the logger just read and its battery at the read.
    std::function<void(int sn)> site_sn;
    std::function<void(int sn, double battery)> site_add_history;
    std::function<void()> site_restart_gui;
    // Before the program closes: the site window's edits not yet saved are
    // saved or dropped as the user answers; false when the user cancelled.
    std::function<bool()> site_settle_before_close;
    // The TALV2 logger's data table, shown modally.
    std::function<void()> show_talv2_data_table;
    // The catalogue window, shown modally.
    std::function<void()> show_db_form;
    std::function<void()> show_site_info;
    // The pressure calibration window with the logger's channels and serial number.
    std::function<void(int available_channels, int sn)> show_calibration;
    // The Settings dialog (modal).
    std::function<void()> show_settings;
    // Tools: the export converter and the water-level converter (modal).
    std::function<void()> show_file_converter;
    std::function<void()> show_wl_converter;
    // A programming unit changed (units dialog): the programming pages and the wizard show it.
    std::function<void(const T_UnitChange&)> programming_unit_changed;
};
