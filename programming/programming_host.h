#pragma once
// What the programming pages need of the main window that hosts them: its
// busy state and status line, the device and data handlers in force, and the
// views of the connected logger that the main window keeps (channel lists,
// ranges, the live water-level graph). The main window implements it; tests
// give a fake.

#include "core/unit_targets.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class T_Device_Handler;
class T_Data_Handler;

// What the live water-level graph takes from the water-level page (lengths in metres).
struct T_Live_Graph_Setup {
    double A = 0, B = 0, offset = 0, density = 0, g = 0;
    int calc_index = 0;
    QString conversion_text; // the graph's caption
    // Why the level has no value: the refusal of a page value it is computed with whose text
    // cannot be read (the number kept beside it is an earlier text's); empty when all can.
    QString no_value;
};

class T_Programming_Host {
public:
    virtual ~T_Programming_Host() = default;

    // Busy state: false enters it, true leaves it.
    virtual void enable_gui(bool on) = 0;
    virtual void enable_device_controls(bool on) = 0;
    virtual void show_status(const QString& category, const QString& message) = 0;
    virtual void set_status_led(int image) = 0;
    // The record mode line of the device-status panel.
    virtual void show_device_record_mode(const QString& text) = 0;
    // Starts reading the logger's identity and contents when the device record knows no
    // logger (its table of contents failed); true when it did. `then` runs once they are
    // read, when the logger read is the one the window showed before; when the logger does
    // not answer them, the user hears that `command` was not done.
    virtual bool read_contents_first(std::function<void()> /*then*/, const QString& /*command*/) { return false; }
    // Clears the online flag before a write (the write exchange takes the port).
    virtual void end_online_mode() = 0;
    // Ends online measurement and a running record (before sensor commands).
    virtual void stop_online_and_record() = 0;
    virtual void show_progress_panel() = 0;
    // The "Programming" tab.
    virtual void show_programming_tab() = 0;
    // Where the window goes once a write has started: the wizard's first
    // programming step, or the "Read Data" tab.
    virtual void show_after_write_started(bool from_wizard) = 0;
    // A cancelled write from the wizard: back to the wizard's menu, all pages shown, busy state left.
    virtual void return_to_wizard() = 0;

    // The views of the logger that the main window rebuilds after a configuration was loaded.
    virtual void build_channel_lists() = 0;
    virtual void build_channel_ranges() = 0;
    virtual void set_waterlevel_graf_case() = 0;

    // Windows of other folders that the pages open; a window without them shows nothing.
    // The live water-level graph (online measurement is started first when it is off).
    virtual void show_waterlevel_graf(const T_Live_Graph_Setup&) {}
    // The explanation of the overflow trigger values.
    virtual void show_overflow_explanation() {}
    // Enables or disables a menu item of the main window by its name.
    virtual void enable_menu_item(const char* /*name*/, bool /*on*/) {}
    // The P1 measuring range of the connected logger in bar, when there is one.
    virtual std::optional<std::pair<double, double>> p1_range_bar() const { return std::nullopt; }
    // A density moved the factor of the programming pressure unit "mWs": every open
    // window that shows it follows, as after a unit change.
    virtual void programming_unit_changed(const T_UnitChange& /*change*/) {}

    virtual int bus_adresse() const = 0;
    // The handlers in force (renewed by a TALV2 switch): taken at each use, never kept.
    virtual T_Device_Handler& device_handler() = 0;
    virtual T_Data_Handler& data_handler() = 0;
};
