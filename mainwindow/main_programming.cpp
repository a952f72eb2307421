#include "main_programming.h"

#include "QUARLO_MAIN.h"
#include "channel_ranges.h"
#include "waterlevel_graf.h"

#include "programming/conductivity_chart.h"
#include "programming/device_calibration.h"
#include "programming/programming_pages.h"
#include "programming/texts.h"

#include "core/IniHandler.h"
#include "core/physical_units.h"
#include "data/channel_names.h"
#include "device/Channel_List_Observer.h"
#include "device/Data_Handler.h"
#include "device/Device_Handler.h"
#include "device/programming_services.h"
#include "printing/print_links.h"

#include <QAction>
#include <QPointer>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

T_Main_Programming::T_Main_Programming(Tmain_Form& main) : f_main(main)
{
    f_pages = new TProgramming_Pages(*this, &main, main.dev_page_control);
    f_pages->hide();
    setProgrammingServices(f_pages);

    TProgramming_Pages* pages = f_pages;
    create_interval_views();
    // The pages start from the configured density and hand theirs back when the program closes.
    pages->set_page_value(TPageValue::Density, TIniHandler::getInstance().density());
    // "mWs" read from the configuration may hold another water's factor, or a repaired one.
    pages->take_mws_factor();
    main.page_density = [kept = QPointer<TProgramming_Pages>(pages)] { return kept ? double(kept->density) : 0.0; };
    main.page_cup_size = [kept = QPointer<TProgramming_Pages>(pages)] {
        return kept ? kept->rain_catch_cup_size : config_record::cupStandard;
    };
    QObject::connect(main.Writeconfiguration1, &QAction::triggered, pages, [&main, pages] {
        if (!main.refused_in_talv2(main.Writeconfiguration1->text()))
            pages->writeconfiguration1Click();
    });
    QMenu* configuration = main.Programming1->addMenu(translated("Configuration1", "Configuration"));
    configuration->setObjectName(QStringLiteral("Configuration1"));
    SaveConfiguration1 = configuration->addAction(translated("SaveConfiguration1", "Save Configuration"));
    SaveConfiguration1->setObjectName(QStringLiteral("SaveConfiguration1"));
    LoadConfiguration1 = configuration->addAction(translated("LoadConfiguration1", "Load Configuration"));
    LoadConfiguration1->setObjectName(QStringLiteral("LoadConfiguration1"));
    QObject::connect(SaveConfiguration1, &QAction::triggered, pages, [pages] { pages->SaveConfiguration1Click(); });
    QObject::connect(LoadConfiguration1, &QAction::triggered, pages, [pages] { pages->LoadConfiguration1Click(); });
    // "Waterlevel Graph": the live graph with the page's water-level configuration.
    QObject::connect(main.WaterlevelGraph1, &QAction::triggered, pages,
                     [this, pages] { open_waterlevel_graf(pages->init_waterlevel_graf()); });
    if (Twaterlevel_graf_Form* graph = main.waterlevel_graf_Form) {
        graph->setup_source = [kept = QPointer<TProgramming_Pages>(pages)] {
            if (!kept)
                return T_Level_Setup{};
            const T_Live_Graph_Setup s = kept->waterlevel_setup();
            return T_Level_Setup{s.A, s.B, s.offset, s.g, s.density, s.calc_index, s.no_value};
        };
        // The graph computes with the page's conversion at every level, so it names the one chosen now.
        QObject::connect(pages, &TProgramming_Pages::wl_pictures_changed, graph,
                         [this, pages] { show_graph_conversion(pages->waterlevel_setup().conversion_text); });
        // The wizard's copies are bound to the same values and show what the page took.
        graph->adapt_lengthB_to_hand_meas = [pages](double value) { pages->adapt_lengthB_to_hand_meas(value); };
        graph->adapt_offset_to_hand_meas = [pages](double value) { pages->adapt_offset_to_hand_meas(value); };
    }

    // "Device Calibration": the pressure zero window for the logger read last.
    f_calib = new Tcalib_form([this]() -> T_Device_Handler& { return device_handler(); },
                              [this]() -> QString {
                                  // The zero window is not modal: it asks nothing and refuses while online.
                                  if (QString busy = sensor_busy_reason(); !busy.isEmpty())
                                      return busy;
                                  if (f_main.online_mode)
                                      return translated("stop_online", "Please stop online measurement first.");
                                  return {};
                              },
                              &main);
    main.on_other_logger.push_back([this] { f_calib->close(); });
    // Shown only once the menu's warning is confirmed and the logger read last answers.
    main.links.show_calibration = [this](int available_channels, int sn) {
        f_calib->_available_channels(std::uint16_t(available_channels));
        f_calib->_sn(sn);
        f_calib->meas();
        f_calib->show();
        f_calib->raise();
    };

    // The conductivity sensor's page, range group and range dialog.
    QWidget* sheet = main.conductivity_calib_Sheet;
    f_conductivity = new T_Conductivity_Page(
        *this, sheet, f_pages->simple_tab, main.findChild<QAction*>(QStringLiteral("ConductivityMeasuringRange1")),
        [&main, sheet](bool on) { main.dev_page_control->setTabVisible(main.dev_page_control->indexOf(sheet), on); });

    // "show device ranges" of the identity page shows the main window's range view.
    main.more_dev_info_btn = f_pages->more_dev_info_btn;
    if (main.more_dev_info_btn)
        QObject::connect(main.more_dev_info_btn, &QPushButton::clicked, pages,
                         [&main] { main.toggle_device_range_view(); });

    // The online conductivity chart: one line per conductivity channel of a conductivity logger.
    f_conductivity_chart = new Tconductivity_chart_Form(&main);
    f_conductivity_chart->setWindowFlag(Qt::Window);
    // The main window makes its lines with the channel lists and feeds it on every online tick.
    main.conductivity_chart_Form = f_conductivity_chart;

    // The main window's channel lists on the two logging pages.
    main.channel_group_box2 = f_pages->channel_group_box2;
    main.table_logging_channel_GroupBox = f_pages->table_logging_channel_GroupBox;

    f_pages->show_startup_defaults();
    main.dev_page_control->setTabVisible(main.dev_page_control->indexOf(sheet), false);

    // The main window builds its own lists before this runs.
    main.on_table_of_contents.push_back([this] {
        fill_trigger_channels();
        f_pages->take_table_of_contents(f_main.contents_show_setup(), f_main.contents_by_user());
        f_conductivity->show_conductivity_settings();
    });
    main.on_clock_off.push_back([this] { f_pages->show_clock_off(); });
    // A channel ticked or unticked in any list changes what the memory holds and the mean-value hint.
    main.message_hooks.push_back([this](const platform::Message& m) {
        if (m.msg != platform::WM_CHANNEL_LIST_CHANGED || m.wParam != 0)
            return;
        f_pages->show_max_recording_time();
        f_pages->show_mean_value_hint(T_ChannelListObserver::getInstance()._conductivity_selected() ? 1 : 0);
    });
    main.note_setup_before_contents = [this] { f_pages->note_setup_before_contents(); };
    main.keep_unwritten_setup = [this] { return f_pages->keep_unwritten_setup(); };
    main.setup_written = [this] { f_pages->setup_written(); };
}

void T_Main_Programming::create_interval_views()
{
    const QColor face = f_pages->palette().color(QPalette::Button);
    fixed_visual = add_interval_view(f_pages->fixedintervall_tracker, QStringLiteral("fixed_visual"), face);
    eventdetect_visual =
        add_interval_view(f_pages->eventdetect_intervall_tracker, QStringLiteral("eventdetect_visual"), face);
    recintervall_visual =
        add_interval_view(f_pages->recording_intervall_tracker, QStringLiteral("recintervall_visual"), face);
}

T_Main_Programming::~T_Main_Programming()
{
    if (programmingServices() == f_pages)
        setProgrammingServices(nullptr);
}

void T_Main_Programming::follow_unit_change(const T_UnitChange& change)
{
    f_calib->follow_unit_change(change);
}

void T_Main_Programming::enable_gui(bool on)
{
    f_main.enable_gui(on);
}

void T_Main_Programming::enable_device_controls(bool on)
{
    f_main.enable_device_controls(on);
}

void T_Main_Programming::show_status(const QString& category, const QString& message)
{
    f_main.show_status(category, message);
}

void T_Main_Programming::set_status_led(int image)
{
    f_main.set_status_led(image);
}

void T_Main_Programming::show_device_record_mode(const QString& text)
{
    f_main.device_status_record_mode->setText(text);
    f_main.device_status_record_mode->show();
}

bool T_Main_Programming::read_contents_first(std::function<void()> then, const QString& command)
{
    return f_main.read_contents_first(std::move(then), command);
}

void T_Main_Programming::end_online_mode()
{
    f_main.stop_online_measurement();
}

void T_Main_Programming::stop_online_and_record()
{
    f_conductivity->stop_online_and_record();
}

void T_Main_Programming::tell_with_other_logger(const QString& note)
{
    f_main.add_other_logger_note(note);
}

QString T_Main_Programming::sensor_busy_reason() const
{
    // The bus has no lock: nothing else may talk while the window runs an exchange or measures online.
    if (!f_main.gui_enabled())
        return translated("busy", "Please wait until the running exchange has ended.");
    return {};
}

bool T_Main_Programming::online_measuring() const
{
    return f_main.online_mode;
}

void T_Main_Programming::switch_online_off()
{
    f_main.set_online_mode(false);
}

void T_Main_Programming::show_record_stopped(const QString& text)
{
    f_main.device_status_active_mode->setText(text);
    f_main.device_status_active_mode->show();
}

void T_Main_Programming::show_progress_panel()
{
    f_main.progress_panel->show();
}

void T_Main_Programming::show_programming_tab()
{
    f_main.mainPageControl->setCurrentWidget(f_main.write_Tab);
}

void T_Main_Programming::show_after_write_started(bool from_wizard)
{
    f_main.write_exchange_started();
    f_main.dev_page_control->setCurrentIndex(0);
    if (from_wizard) {
        f_main.mainPageControl->setCurrentWidget(f_main.wizard_tab);
        f_main.wizard_control->setCurrentWidget(f_main.wiz_menu);
        // The confirmation showed the Programming tab; the write's end must not bring it back.
        f_main.keep_page_after_busy();
    } else {
        f_main.mainPageControl->setCurrentWidget(f_main.read_Tab);
    }
}

void T_Main_Programming::return_to_wizard()
{
    for (int i = 0; i < f_main.mainPageControl->count(); ++i)
        f_main.mainPageControl->setTabVisible(i, true);
    f_main.enable_gui(true);
    f_main.mainPageControl->setCurrentWidget(f_main.wizard_tab);
    f_main.wizard_control->setCurrentWidget(f_main.wiz_menu);
}

void T_Main_Programming::build_channel_lists()
{
    f_main.build_channel_lists();
    fill_trigger_channels();
}

void T_Main_Programming::build_channel_ranges()
{
    f_main.build_channel_ranges();
}

void T_Main_Programming::set_waterlevel_graf_case()
{
    f_main.set_waterlevel_graf_case();
}

void T_Main_Programming::fill_trigger_channels()
{
    // The trigger-channel lists hold the short names of the logger's channels.
    const T_Device& d = device_handler().device();
    QStringList names;
    for (int ch = 0; ch < T_Channel_names::kChannels; ++ch)
        if (d.AvailableChannels & (1u << ch))
            names << T_Channel_names::getInstance().get_shortname_by_index(ch);
    f_pages->fill_trigger_channels(names);
}

int T_Main_Programming::bus_adresse() const
{
    return f_main.bus_adresse;
}

T_Device_Handler& T_Main_Programming::device_handler()
{
    return *f_main.A_Device_Handler;
}

T_Data_Handler& T_Main_Programming::data_handler()
{
    return *f_main.A_Data_Handler;
}

void T_Main_Programming::show_waterlevel_graf(const T_Live_Graph_Setup& setup)
{
    // The graph lives on online readings.
    if (f_main.waterlevel_graf_Form && !f_main.online_mode && f_main.online_btn)
        f_main.online_btn->click();
    open_waterlevel_graf(setup);
}

void T_Main_Programming::show_graph_conversion(const QString& conversion)
{
    Twaterlevel_graf_Form* graph = f_main.waterlevel_graf_Form;
    if (!graph)
        return;
    graph->cal_level_lbl->setText(conversion);
    graph->set_title(conversion + QStringLiteral("[ ") + T_PHYSICAL_UNITS::getInstance()._selected_length_Unit()._namen() +
                     QStringLiteral(" ]"));
}

void T_Main_Programming::open_waterlevel_graf(const T_Live_Graph_Setup& setup)
{
    Twaterlevel_graf_Form* graph = f_main.waterlevel_graf_Form;
    if (!graph)
        return;
    graph->reset_graf();
    T_PHYSICAL_UNITS& units = T_PHYSICAL_UNITS::getInstance();
    const T_UNIT& length = units._selected_length_Unit();
    const T_UNIT& pressure = units._selected_press_Unit();
    graph->set_length_unit(length._factor(), length._namen());
    graph->set_pressure_unit(pressure._factor(), pressure._namen(), QStringLiteral("0"));
    show_graph_conversion(setup.conversion_text);
    graph->rename_GUI();
    graph->show();
    graph->showNormal();
    graph->raise();
    graph->activateWindow();
}

void T_Main_Programming::show_overflow_explanation()
{
    print_links::show_trigger_explanation();
}

void T_Main_Programming::enable_menu_item(const char* name, bool on)
{
    // The busy state's end must not free a write the pages hold back.
    if (QLatin1String(name) == QLatin1String("Writeconfiguration1"))
        return f_main.allow_write_configuration(on);
    if (QAction* item = f_main.findChild<QAction*>(QLatin1String(name)))
        item->setEnabled(on);
}

void T_Main_Programming::programming_unit_changed(const T_UnitChange& change)
{
    if (f_main.links.programming_unit_changed)
        f_main.links.programming_unit_changed(change);
}

std::optional<std::pair<double, double>> T_Main_Programming::p1_range_bar() const
{
    for (const T_CH_RANGE& r : f_main.a_range_pressure_list)
        if (r._shrt_name == QLatin1String("P1"))
            return std::pair{r._min, r._max};
    return std::nullopt;
}

