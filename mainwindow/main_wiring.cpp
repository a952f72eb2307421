#include "main_wiring.h"

#include "QUARLO_MAIN.h"
#include "main_programming.h"
#include "programming/programming_pages.h"
#include "config_form.h"
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QListWidget>
#include <QPointer>
#include "main_texts.h"
#include "main_wizard.h"

#include "core/HelpHandler.h"
#include "core/Translator.h"
#include "core/WorkingDirHandler.h"
#include "device/Channel_List_Observer.h"
#include "device/mess_werte.h"
#include "main_wizard_tools.h"
#include "core/IniHandler.h"
#include "core/choose_dir.h"
#include "core/physical_units.h"
#include "core/logForm.h"
#include "data/ask_conversion.h"
#include "data/db_form.h"
#include "data/db_form_links.h"
#include "data/file_handler.h"
#include "data/file_view.h"
#include "data/measurement_list.h"
#include "data/recordings_source.h"
#include "data/site_info.h"
#include "device/Data_Handler.h"
#include "printing/print_links.h"
#include "device/Device_Handler.h"
#include "device/online_table.h"
#include "device/talv2_data_table.h"
#include "export/conversion_question.h"
#include "export/text_converter_embeded.h"
#include "export/wl_convert_form.h"
#include "small_dialogs.h"
#include "platform/prompt.h"
#include "viewer/viewer_links.h"

namespace main_wiring {

TProgramWindows::TProgramWindows(Tmain_Form& main) : f_main(main)
{
    Tmain_Form* m = &main;
    conversion_frm = new Task_conversion_frm(m);
    choose_dir_frm = new Tchoose_dir_frm(m);
    db_Form = new Tdb_Form(m);
    online_table_Form = new Tonline_table_Form(m);
    site_info_form = new Tsite_info_form(m);
    talv2_data_table = new Ttalv2_data_table(T_Mesured_Data_List::getInstance(), m);
    // Owned by the main window, yet windows of their own.
    for (QWidget* w : std::initializer_list<QWidget*>{site_info_form, talv2_data_table})
        w->setWindowFlag(Qt::Window, true);
    programming = std::make_unique<T_Main_Programming>(main);
    wizard = new T_Main_Wizard(main, programming->pages());

    main.links.programming_unit_changed = [this](const T_UnitChange& heard) {
        // mWs takes the factor of the pages' density before anyone converts, so that a unit
        // change reaches every window as one change from what was shown to what is now.
        T_UnitChange change = heard;
        if (change.kind == TUnitKind::Pressure) {
            programming->pages().take_mws_factor();
            change.after = T_PHYSICAL_UNITS::getInstance()._selected_press_Unit();
        }
        wizard->follow_unit_change(change);
        programming->follow_unit_change(change);
        online_table_Form->show_units();
        f_main.follow_pressure_unit(change);
    };
    // A new g from the viewer's units dialog reaches the programming set as the pressure unit
    // left as it is, as the programming set's own dialog tells it.
    T_PHYSICAL_UNITS::getInstance().gravity_changed = [kept = QPointer<Tmain_Form>(m)] {
        if (!kept || !kept->links.programming_unit_changed)
            return;
        const T_UNIT unit = T_PHYSICAL_UNITS::getInstance()._selected_press_Unit();
        kept->links.programming_unit_changed({TUnitKind::Pressure, unit, unit});
        kept->init_online_graf();
    };

    // The file view and the viewer reach the data handler in force at each use.
    set_recordings_source_provider([m]() -> T_Recordings_Source* { return m->A_Data_Handler; });
    f_question = std::make_unique<T_Conversion_Question_Adapter>(*conversion_frm);
    auto converter = std::make_unique<Tembeded_text_converter>();
    Tembeded_text_converter* converter_window = converter.get();
    f_converter = std::move(converter);
    T_File_Handler::get_instance().set_conversion_question(f_question.get());
    T_File_Handler::get_instance().set_export_converter(f_converter.get());
    // A recording removed in the viewer (or its list emptied) leaves the main window's file view too.
    viewer_links().refresh_file_view = [m] {
        if (m->a_file_view)
            m->a_file_view->show_file_content();
    };
    // The viewer's export button: the converter on that recording, shown modally.
    viewer_links().export_record = [converter_window](int index) {
        T_Mesured_Data_List& list = T_Data_Handler::getInstance().measurement_list();
        converter_window->show_for_recording(index >= 0 && index < list.count() ? list.shared_at(index) : nullptr);
    };
    viewer_links().export_all = [converter_window] {
        T_Mesured_Data_List& list = T_Data_Handler::getInstance().measurement_list();
        std::vector<std::shared_ptr<T_MesuredData>> recordings;
        for (int i = 0; i < list.count(); ++i)
            if (std::shared_ptr<T_MesuredData> rec = list.shared_at(i))
                recordings.push_back(std::move(rec));
        // Visible while the batch runs, then modal so the user reads its result.
        converter_window->show();
        converter_window->export_recordings(recordings);
        converter_window->hide();
        converter_window->exec();
    };
    main.links.show_file_converter = [m, converter_window] {
        T_HelpHandler::get_instance().set_Form(converter_window);
        converter_window->show_from_menu();
        T_HelpHandler::get_instance().set_Form(m);
    };
    // One level window for the program's life: it keeps its recordings from one use to the next.
    f_wl_converter = std::make_unique<Twl_converter>(*converter_window);
    Twl_converter* wl = f_wl_converter.get();
    wl->set_explanation([] { print_links::show_trigger_explanation(); });
    wl->set_selection_question([m] {
        platform::PromptRequest request;
        request.custom = [m](QWidget*) { return m->selection_check_form->exec(); };
        return platform::prompts().ask(m, request).result;
    });
    main.links.show_wl_converter = [wl] { wl->exec(); };

    TDbFormLinks links;
    links.logic = catalogue_grid_logic();
    links.restart_site_info_gui = [this] { site_info_form->restart_gui(); };
    links.start_viewer = [m] { m->start_viewer(); };
    links.load_file_from_main = [m](const QString& path) {
        if (m->links.viewer_load_file)
            m->links.viewer_load_file(path);
    };
    links.choose_dir = [this](QWidget*, const QString& dir) -> std::optional<QString> {
        choose_dir_frm->set_dir(dir);
        if (choose_dir_frm->exec() != QDialog::Accepted)
            return std::nullopt;
        return choose_dir_frm->_dir();
    };
    links.offer_new_catalogue = [m](const QString& path) { m->offer_new_catalogue(path); };
    set_db_form_links(std::move(links));

    TlogForm::setCommunicationLogSwitch(
        {[m] { return m->A_Device_Handler && m->A_Device_Handler->_do_communication_log(); },
         [m](bool on) {
             if (m->A_Device_Handler)
                 m->A_Device_Handler->set_do_communication_log(on);
         }});

    main.online_table_Form = online_table_Form;
    main.links.site_sn = [this](int sn) { site_info_form->set_sn(sn); };
    main.links.site_add_history = [this](int sn, double battery) {
        site_info_form->add_connect_history_item(sn, battery);
    };
    main.links.site_restart_gui = [this] { site_info_form->restart_gui(); };
    main.links.site_settle_before_close = [this] { return site_info_form->close(); };
    main.links.show_site_info = [this] { site_info_form->show(); };
    main.links.show_db_form = [this] { db_Form->exec(); };
    main.links.show_talv2_data_table = [this] { talv2_data_table->show(); };

    config_Form = new Tconfig_Form(m);
    config_Form->show_status = [m](const QString& cat, const QString& text) { m->show_status(cat, text); };
    // The dialog's port list follows every listing of the ports.
    // The dialog is the main window's child, so these outlive nothing they use.
    Tconfig_Form* settings = config_Form;
    m->on_port_lists.push_back([settings, m] {
        std::vector<std::pair<QString, int>> ports;
        for (const T_Com_Port_Description& p : m->f_Port_List)
            ports.emplace_back(p.port_name, p.port_number);
        settings->fill_com_list(ports);
    });
    auto run_settings = [this, settings, m](bool folder_page) {
        m->fill_port_lists();
        settings->bus_adress(m->bus_adresse);
        const int page = m->mainPageControl->currentIndex();
        const int wizard_page = m->wizard_control->currentIndex();
        const QString language = TTranslator::getInstance().Language();
        if (folder_page)
            settings->selection(3);
        const int result = settings->exec();
        // A folder confirmed with Enter was taken at once and stays after Cancel: shown as in use.
        m->arbeitsverz_lbl->setText(TIniHandler::getInstance().ExportDir());
        if (result != QDialog::Accepted)
            return false;
        settings_accepted(language);
        m->bus_adresse = settings->bus_adress();
        m->mainPageControl->setCurrentIndex(page);
        m->wizard_control->setCurrentIndex(wizard_page);
        return true;
    };
    main.links.show_settings = [run_settings] { run_settings(false); };
    m->settings_on_folder_page = [run_settings] { return run_settings(true); };
    main.make_pages_scrollable();
}

void TProgramWindows::settings_accepted(const QString& language_before)
{
    Tmain_Form& m = f_main;
    TIniHandler& ini = TIniHandler::getInstance();
    main_texts::rename_gui(m);
    if (TTranslator::getInstance().Language() != language_before) {
        try {
            m.set_help_file(TWorkingDirHandler::getInstance().folder(main_const::helpSubfolder));
        } catch (const EFolderError&) {
            // The help folder was reported when the program started.
        }
    }
    site_info_form->rename_gui();
    if (m.links.viewer_rename_gui)
        m.links.viewer_rename_gui();
    // In TALV2 mode the programming pages are hidden: the status line stays the logger's.
    if (!m.is_TALV2)
        programming->pages().show_max_recording_time();
    if (wizard && wizard->com_page) {
        wizard->com_page->wiz_fill_port_list();
        wizard->com_page->wiz_load_com_port_settings();
    }
    m.arbeitsverz_lbl->setText(ini.ExportDir());
    if (config_Form->db_changed())
        m.restart_site_info_gui();
    for (const auto& e : T_ChannelListObserver::getInstance()._Kanal_Liste())
        if (e.werte)
            e.werte->_filter(ini.filter());
    m.start_move_panel_timer->setInterval(ini.devstatus_delay() * main_const::panelDelayUnitMs);
}

TProgramWindows::~TProgramWindows()
{
    f_main.links = TMainWindowLinks{};
    f_main.settings_on_folder_page = nullptr;
    f_main.online_table_Form = nullptr;
    TlogForm::setCommunicationLogSwitch({});
    set_db_form_links({});
    T_File_Handler::get_instance().set_conversion_question(nullptr);
    T_File_Handler::get_instance().set_export_converter(nullptr);
    viewer_links().refresh_file_view = nullptr;
    viewer_links().export_record = nullptr;
    viewer_links().export_all = nullptr;
    set_recordings_source_provider(nullptr);
}

} // namespace main_wiring
