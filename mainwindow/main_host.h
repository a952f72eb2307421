/*
 * Lets the programming pages drive the main window through the T_Programming_Host interface, by
 * passing each request on to the one window it refers to.
 */
#pragma once
// The main window as the host of the programming pages.

#include "QUARLO_MAIN.h"

#include "programming/programming_host.h"

class TMainProgrammingHost : public T_Programming_Host {
public:
    // Keeps a reference and owns nothing, so the window must outlive this object.
    explicit TMainProgrammingHost(Tmain_Form& main) : f_main(main) {}

    void enable_gui(bool on) override { f_main.enable_gui(on); }
    void enable_device_controls(bool on) override { f_main.enable_device_controls(on); }
    void show_status(const QString& category, const QString& message) override
    {
        f_main.show_status(category, message);
    }
    void set_status_led(int image) override { f_main.set_status_led(image); }
    void show_device_record_mode(const QString& text) override;
    void end_online_mode() override;
    void stop_online_and_record() override;
    void show_progress_panel() override { f_main.show_progress(); }
    void show_programming_tab() override;
    void show_after_write_started(bool from_wizard) override;
    void return_to_wizard() override;
    void build_channel_lists() override { f_main.build_channel_lists(); }
    void build_channel_ranges() override { f_main.build_channel_ranges(); }
    void set_waterlevel_graf_case() override { f_main.set_waterlevel_graf_case(); }
    int bus_adresse() const override { return f_main.bus_adresse; }
    // Both handler getters dereference the window's pointers without a test, so they may be called
    // only once the window has created its handlers. The caller gets a reference to the window's
    // own object, not to a copy.
    T_Device_Handler& device_handler() override { return *f_main.A_Device_Handler; }
    T_Data_Handler& data_handler() override { return *f_main.A_Data_Handler; }

private:
    Tmain_Form& f_main;
};
