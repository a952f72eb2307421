#pragma once
// The programming pages on a fake main window whose device and data handlers
// reach the simulated logger through a pseudo-terminal.

#include "programming/programming_host.h"
#include "programming/programming_pages.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/physical_units.h"
#include "data/channel_names.h"
#include "data/file_handler.h"
#include "data/measurement_list.h"
#include "data/wl_calculation.h"
#include "device/Channel_List_Observer.h"
#include "device/Data_Handler.h"
#include "platform/prompt.h"

#include "config_env.h"
#include "sim_device.h"

#include <QMap>

#include <QLineEdit>
#include <gtest/gtest.h>

#include <memory>

class FakeHost : public T_Programming_Host {
public:
    explicit FakeHost(SimDevice& dev) : dev(dev), data(&dev.recorder, *dev.handler, list, wlc) {}

    void enable_gui(bool on) override
    {
        gui = on;
        calls << (on ? "enable_gui(true)" : "enable_gui(false)");
    }
    void enable_device_controls(bool on) override { calls << (on ? "devices on" : "devices off"); }
    void show_status(const QString& c, const QString& m) override
    {
        category = c;
        message = m;
    }
    void set_status_led(int image) override { led = image; }
    void show_device_record_mode(const QString& text) override { recordMode = text; }
    void end_online_mode() override { calls << "end_online_mode"; }
    void stop_online_and_record() override { calls << "stop_online_and_record"; }
    void show_progress_panel() override { calls << "progress"; }
    void show_programming_tab() override { calls << "programming tab"; }
    void show_after_write_started(bool wizard) override { calls << (wizard ? "wizard" : "read tab"); }
    void return_to_wizard() override { calls << "return_to_wizard"; }
    void build_channel_lists() override
    {
        calls << "build_channel_lists";
        // The host is made before the pages, so pages is still null while their constructor runs;
        // a call from there is only recorded.
        if (pages)
            pages->fill_trigger_channels(shortNamesOfDevice());
    }
    void build_channel_ranges() override { calls << "build_channel_ranges"; }
    void set_waterlevel_graf_case() override { calls << "set_waterlevel_graf_case"; }
    int bus_adresse() const override { return 250; }
    T_Device_Handler& device_handler() override { return *dev.handler; }
    T_Data_Handler& data_handler() override { return data; }
    void show_waterlevel_graf(const T_Live_Graph_Setup& s) override { graph = s, calls << "waterlevel graph"; }
    void show_overflow_explanation() override { calls << "overflow explanation"; }
    void enable_menu_item(const char* name, bool on) override { menu[QString::fromLatin1(name)] = on; }
    std::optional<std::pair<double, double>> p1_range_bar() const override { return p1; }

    // Bit ch of AvailableChannels stands for channel index ch, and the names come out in ascending
    // index: 0x0007 gives those of 0, 1 and 2, 0x0C07 those of 0, 1, 2, 10 and 11. Bit 15 is not
    // looked at.
    QStringList shortNamesOfDevice() const
    {
        QStringList out;
        for (int ch = 0; ch < 15; ++ch)
            if (dev.handler->device().AvailableChannels & (1u << ch))
                out << T_Channel_names::getInstance().get_shortname_by_index(ch);
        return out;
    }

    SimDevice& dev;
    // data is constructed with list and wlc, so both must stay declared before it: members are
    // built in this order and destroyed in reverse.
    T_Mesured_Data_List list;
    T_WL_Calculation_list wlc;
    T_Data_Handler data;
    // Not owned; the fixture holds the pages and sets this after building them.
    TProgramming_Pages* pages = nullptr;
    // Starts true, so a test can tell a refused write, which never locks the window, from one that
    // started.
    bool gui = true;
    // Kept in call order and never cleared here: a test that compares the start of the list, as
    // for a write, clears it first.
    QStringList calls;
    QString category, message, recordMode;
    // -1 until the pages set an image for the first time.
    int led = -1;
    T_Live_Graph_Setup graph;
    QMap<QString, bool> menu;
    std::optional<std::pair<double, double>> p1;
};

class ProgrammingPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The singletons outlive a test within one process, so they are reset before anything here
        // can pick up the state of an earlier one.
        resetSingletons();
        prompts = std::make_shared<platform::ScriptedPrompts>();
        platform::setPromptService(prompts);
        host = std::make_unique<FakeHost>(dev);
        pages = std::make_unique<TProgramming_Pages>(*host);
        host->pages = pages.get();
        // The clock reads now at each call, so a test may change now after SetUp and the pages
        // follow.
        pages->set_clock([this] { return now; });
        setProgrammingServices(pages.get());
    }
    void TearDown() override
    {
        // The order matters: the global pointer to the pages goes first, then a running exchange
        // must end while the host's data handler still exists, and the pages go before the host
        // they refer to.
        setProgrammingServices(nullptr);
        host->data.WaitForExchange();
        pages.reset();
        host.reset();
        platform::setPromptService(nullptr);
        resetSingletons();
    }
    static void resetSingletons()
    {
        T_ChannelListObserver::resetInstance();
        T_PHYSICAL_UNITS::resetInstance();
        T_Channel_names::resetInstance();
        T_File_Handler::resetInstance();
        TTranslator::resetInstance();
    }

    T_Device& device() { return dev.handler->device(); }
    // The device as the simulator describes it, with the trigger-channel lists filled.
    void connectDevice(int cls, int group, std::uint16_t available = 0x0007)
    {
        T_Device& d = device();
        // Identification comes first, so that the values set below stand whatever it enters in the
        // record.
        dev.identifyAsSimulator();
        d.Class = cls;
        d.Group = group;
        d.AvailableChannels = available;
        d.ActiveChannels = available;
        d.first_physical_Page = 16;
        d.last_physical_Page = 2047;
        // True for class 5 with group 6 or 8, false for class 5 with group 10.
        d.table_logging_supported = cls == 5 && (group == 6 || group == 8);
        d.set_manual_start_allowed(true);
        // Needs AvailableChannels from above, since the trigger channels are filled from its bits;
        // the pages take the finished record last.
        host->build_channel_lists();
        pages->take_logger_setup();
    }
    // What a table of contents does to the pages: they take the logger's set-up and show it.
    void tableOfContents() { pages->refresh_from_device(); }
    // The set-up the pages hold (loaded, typed, packed), apart from the logger's record.
    const T_Device& setup() const { return pages->setup(); }
    // The same to edit, as the pages' own controls do (the logging-table grid, the mode choice).
    T_Device& pageSetup() { return const_cast<T_Device&>(pages->setup()); }
    // EXPECT instead of ASSERT, because ASSERT cannot be used in a function that returns a value;
    // the failure names the widget that was looked for.
    template <class W> W* find(const char* name) const
    {
        W* w = pages->findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // What typing sends, also into an edit its page keeps disabled: the text and its textEdited.
    void typeInto(const char* name, const QString& text) const
    {
        auto* e = find<QLineEdit>(name);
        // QLineEdit::setText emits textChanged but not textEdited, so the signal of a user's
        // typing has to be sent by hand.
        e->setText(text);
        emit e->textEdited(text);
    }

    // Declared first and so destroyed last: the configuration is in place for as long as the
    // device, host and pages exist.
    testenv::ScopedConfig config;
    SimDevice dev;
    std::shared_ptr<platform::ScriptedPrompts> prompts;
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<TProgramming_Pages> pages;
    TDateTime now = EncodeDate(2026, 3, 31) + EncodeTime(10, 7, 0, 0);
};
