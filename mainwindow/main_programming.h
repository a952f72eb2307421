#pragma once
// The programming pages in the main window: fills its programming page
// control, answers what the pages ask of the window, and hangs the commands
// on its menu and its table-of-contents refresh.

#include "programming/conductivity_page.h"
#include "programming/programming_host.h"

#include <functional>
#include <memory>

class QAction;
class Tmain_Form;
class TProgramming_Pages;
class Tcalib_form;
class Tconductivity_chart_Form;
class T_Visual_Interval;
struct T_UnitChange;

class T_Main_Programming : public T_Programming_Host, public T_Sensor_Host {
public:
    explicit T_Main_Programming(Tmain_Form& main);
    ~T_Main_Programming() override;
    T_Main_Programming(const T_Main_Programming&) = delete;
    T_Main_Programming& operator=(const T_Main_Programming&) = delete;

    TProgramming_Pages& pages() { return *f_pages; }
    // The programming windows that stay open beside the main window follow a unit change.
    void follow_unit_change(const T_UnitChange& change);

    void enable_gui(bool on) override;
    void enable_device_controls(bool on) override;
    void show_status(const QString& category, const QString& message) override;
    void set_status_led(int image) override;
    void show_device_record_mode(const QString& text) override;
    void end_online_mode() override;
    bool read_contents_first(std::function<void()> then, const QString& command) override;
    void stop_online_and_record() override;
    void show_progress_panel() override;
    void show_programming_tab() override;
    void show_after_write_started(bool from_wizard) override;
    void return_to_wizard() override;
    void build_channel_lists() override;
    void build_channel_ranges() override;
    void set_waterlevel_graf_case() override;
    void show_waterlevel_graf(const T_Live_Graph_Setup& setup) override;
    // Clears, configures and shows the live water-level graph.
    void open_waterlevel_graf(const T_Live_Graph_Setup& setup);
private:
    // The graph names the conversion it computes: the label and the chart title.
    void show_graph_conversion(const QString& conversion);

public:
    void show_overflow_explanation() override;
    void enable_menu_item(const char* name, bool on) override;
    std::optional<std::pair<double, double>> p1_range_bar() const override;
    void programming_unit_changed(const T_UnitChange& change) override;
    int bus_adresse() const override;
    T_Device_Handler& device_handler() override;
    T_Data_Handler& data_handler() override;
    QString sensor_busy_reason() const override;
    void tell_with_other_logger(const QString& note) override;
    bool online_measuring() const override;
    void switch_online_off() override;
    void show_record_stopped(const QString& text) override;

    T_Conductivity_Page& conductivity_page() { return *f_conductivity; }
    // The online conductivity chart (the wizard's "Conductivity" button shows it).
    Tconductivity_chart_Form& conductivity_chart() { return *f_conductivity_chart; }

    QAction* SaveConfiguration1 = nullptr;
    QAction* LoadConfiguration1 = nullptr;
    // The dot lines under the pages' interval track bars, children of the bars' groups.
    T_Visual_Interval* fixed_visual = nullptr;
    T_Visual_Interval* eventdetect_visual = nullptr;
    T_Visual_Interval* recintervall_visual = nullptr;

private:
    void create_interval_views();
    static constexpr int conductivityChannel = 10, rawConductivityChannel = 11;
    // The chart's lines for the conductivity channels of the logger read last.
    // The trigger-channel lists hold the short names of the logger's channels.
    void fill_trigger_channels();

    Tmain_Form& f_main;
    TProgramming_Pages* f_pages = nullptr;                    // owned by the main window
    Tcalib_form* f_calib = nullptr;                           // owned by the main window
    T_Conductivity_Page* f_conductivity = nullptr;            // owned by its page
    Tconductivity_chart_Form* f_conductivity_chart = nullptr; // owned by the main window
};
