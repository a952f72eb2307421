// The programming pages' commands: packing the pages into the device model,
// writing it to the logger after the confirmation, and saving and loading
// configuration files.

#include "programming/programming_pages.h"

#include "programming/day_time.h"
#include "programming/logging_table.h"
#include "programming/programming_host.h"
#include "programming/write_config_confirm.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/OrveltTimeFrame.h"
#include "programming/texts.h"
#include "core/logFile.h"
#include "data/output_target.h"
#include "data/stored_folders.h"
#include "core/physical_units.h"
#include "data/device_configuration.h"
#include "data/file_handler.h"
#include "data/logger_float.h"
#include "device/Channel_List_Observer.h"
#include "device/Data_Handler.h"
#include "device/Device_Handler.h"
#include "device/config_write.h"
#include "platform/codepage1252.h"
#include "platform/program_folder.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>

#include <utility>

using namespace config_record;
using day_time::secondsOf;

namespace {

const QString configFilter = QStringLiteral("Quarlo 5 Config (*.xml *.XML)");
const QString configSuffix = QStringLiteral(".XML");
const QString durationPattern = QStringLiteral("hh:nn:ss");
constexpr int sentValuePrecision = 15; // significant digits of a value the confirmation lists


QString duration(TDateTime t)
{
    return FormatDateTime(durationPattern, t);
}

} // namespace

void TProgramming_Pages::guarded(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        TLogFile::getInstance().addEvent(catNone, lError, QString::fromUtf8(e.what()));
        platform::messageBox(this, translated("ERROR", "ERROR"), QString::fromUtf8(e.what()), platform::PromptIcon::Error);
    }
}

config_record::T_Page_Values TProgramming_Pages::page_values() const
{
    T_Page_Values v;
    QString comment = dev_comment->toPlainText();
    if (comment.endsWith(QLatin1Char('\n')))
        comment.chop(1);
    if (!comment.isEmpty())
        v.comment_lines = comment.split(QLatin1Char('\n'));
    v.identity = dev_id_ed->text();

    v.raincatcher = device_is_raincatcher;
    v.cup_index = cup_list->currentRow();
    v.cup_custom_text = cust_cup_size_ed->text();

    v.wl_config = wl_config_check->isChecked();
    v.conversion = conversion_combo->currentIndex();
    v.formfactor_index = formfactor_combo->currentIndex();
    v.form_factor = form_factor;
    v.form_width = form_width;
    v.length_B = length_b;
    v.height_A = length_A;
    v.offset = offset;
    v.density = density;
    const std::pair<TPageValue, const char*> names[] = {
        {TPageValue::Trigger1, "Value 1"},          {TPageValue::Trigger2, "Value 2"},
        {TPageValue::Value3, "Value 3"},            {TPageValue::LengthB, "installation length B"},
        {TPageValue::HeightA, "height A"},          {TPageValue::Offset, "offset"},
        {TPageValue::Density, "density"},           {TPageValue::FormFactor, "form factor"},
        {TPageValue::FormWidth, "form width"}};
    for (const auto& [value, name] : names)
        if (const auto it = f_unreadable.find(value); it != f_unreadable.end())
            v.unreadable.emplace_back(QLatin1String(name), it->second);

    v.fixed_interval = Fix_saveInterval_check->isChecked();
    v.event_control = enable_eventcontrol->isChecked();
    v.event_type = event_type_combo->currentIndex();
    v.trigger_channel = trigger_channel(trigger_CH_Combo);
    v.logging_mode = f_logging_mode_allowed;
    v.fixed_seconds = fixed_intervall->zeit_longword();
    v.manual_start = hand_start_check_simple_logging->isChecked();
    v.manual_delay_seconds = secondsOf(hand_start_delay_simple_logging->time());
    v.manual_delay_active = enable_delay_check_simple_logging->isChecked();
    v.detect_seconds = event_detect_intervall->zeit_longword();
    v.recording_seconds = recording_intervall->zeit_longword();
    v.recording_interval_enabled = enable_rec_intervall_check->isChecked();
    v.mean_values = mean_value_spinED->value();
    v.trigger_val_1 = trigger_val_1;
    v.trigger_val_2 = trigger_val_2;
    v.calc_val_3 = calc_val_3;
    v.memory_index = mem_linear->isChecked() ? 1 : 0;
    const T_ChannelListObserver& obs = T_ChannelListObserver::getInstance();
    if (obs._Device() != nullptr) {
        for (const auto& e : obs._Kanal_Liste())
            if (e.werte && e.werte->_activated_ch())
                v.active_channels |= std::uint16_t(1u << e.ch);
    } else {
        // No channel list was built for this logger: it keeps the channels it has.
        v.active_channels = const_cast<TProgramming_Pages*>(this)->device().ActiveChannels;
    }
    v.sync_clock = f_setup->syncClock;
    v.start_mode = start_meas_ComboBox->currentIndex();
    const QTime t = start_time->time();
    v.start_moment = ToTDateTime(QDateTime(start_date->date(), QTime(t.hour(), t.minute(), t.second())));
    v.now = f_now();
    v.configured_density = TIniHandler::getInstance().density();
    return v;
}

bool TProgramming_Pages::build_device_configuration(bool write)
{
    if (!take_typed_text())
        return false;
    const T_Page_Values v = page_values();
    const std::optional<QString> problem = check_pages(v);
    if (problem) {
        platform::messageBox(this, translated("ERROR", "ERROR"),
                             translated("cfg_not_packed", "The configuration cannot be used:") + QLatin1Char(' ') + *problem,
                             platform::PromptIcon::Error);
        return false;
    }
    T_Device& d = device();
    T_Device& logger = f_host.device_handler().device();
    if (write && f_host.data_handler().exchange_running()) {
        // The exchange that has the bus ends the busy state, and its messages overwrite the status line.
        say_not_programmed(translated("busy", "Please wait until the running exchange has ended."));
        f_wizard_programming = false; // this press wrote nothing
        return false;
    }
    if (write) {
        f_host.end_online_mode();
        f_host.enable_gui(false);
        f_host.show_status(translated("Com", "Com"), translated("programming_device", "Programming device and writing configuration"));
        f_host.set_status_led(2);
        TLogFile::getInstance().addEvent(catNone, lNormal,
                                         QStringLiteral("Programming device SN :") + QString::number(logger.SN()));
    }
    const T_Device shown = d;
    pack_configuration_values(v, d);
    if (!write)
        return true;
    f_unwritten = held_of(shown, d);
    f_keep_unwritten = false;
    f_host.show_progress_panel();
    f_host.show_after_write_started(f_wizard_programming);
    // The wizard's write button stands for this one write: the next one from the menu is the menu's.
    f_wizard_programming = false;
    T_Device_Handler& handler = f_host.device_handler();
    handler.Com_Port_No = handler.selected_port;
    logger.Device_Adress = std::uint8_t(f_host.bus_adresse());
    if (!f_host.data_handler().Start_Data_Exchange(data_handler::cmdWriteConfiguration)) {
        // No exchange means no terminal message: the busy state must end here.
        f_host.enable_gui(true);
        f_host.enable_device_controls(true);
        say_not_programmed(QString());
        return false;
    }
    return true;
}

void TProgramming_Pages::say_not_programmed(const QString& why)
{
    const QString not_programmed = translated("no_programming", " -> Device could not be programmed with new settings");
    f_host.show_status(translated("Com", "Com"), not_programmed);
    QString text = QString(not_programmed).remove(QStringLiteral("->")).trimmed();
    if (!why.isEmpty())
        text += QStringLiteral("\n\r") + why;
    platform::messageBox(this, QString(), text, platform::PromptIcon::Warning);
}

void TProgramming_Pages::pack_configuration_values(const T_Page_Values& v, T_Device& d)
{
    if (const auto problem = config_record::pack_configuration(v, d)) {
        TLogFile::getInstance().addEvent(catNone, lError, QStringLiteral("configuration not packed: ") + *problem);
        return;
    }
    // A manual start starts the logger at once.
    if (d.manual_start_active())
        start_meas_ComboBox->setCurrentIndex(0);
}

void TProgramming_Pages::pack_configuration(T_Device& d)
{
    try {
        pack_configuration_values(page_values(), *f_setup);
    } catch (const std::exception& e) {
        TLogFile::getInstance().addEvent(catNone, lError, QString::fromUtf8(e.what()));
    }
    d = *f_setup;
}

// The confirmation lists what the write sends in the user's format: the edit's text when it is
// in that format and reads back as the value sent, else the value with the fewest decimals that do (0.85 where cm shows "0.9"); text that is
// no number as typed (the write refuses it).
QString TProgramming_Pages::sent_value_text(TPageValue value, const QLineEdit* edit) const
{
    if (f_unreadable.count(value))
        return edit->text();
    const float sent = float(page_value(value));
    const auto sends = [&](const QString& text) {
        const std::optional<double> back = TryStrToFloat(text);
        return back && float(stored_of_typed(value, *back)) == sent;
    };
    if (sends(edit->text()))
        return edit->text();
    if (const QString shown = page_value_text(value); sends(shown))
        return shown;
    const TValueSort sort = value_sort(value);
    const double inUnit = sort.kind == TValueKind::Plain
                              ? double(sent)
                              : value_in_unit(sent, sort, T_PHYSICAL_UNITS::getInstance().programming_unit(sort.quantity));
    constexpr int mostDecimals = 9;
    for (int decimals = 0; decimals <= mostDecimals; ++decimals)
        if (const QString text = FloatToStrFixed(inUnit, sentValuePrecision, decimals); sends(text))
            return text;
    return FloatToStr(inUnit);
}

T_Confirm_Input TProgramming_Pages::confirm_input() const
{
    const T_Device& d = const_cast<TProgramming_Pages*>(this)->device();
    T_Confirm_Input in;
    in.manual_start_rows = d.Class == 5 && d.Group == 6 && hand_start_check_simple_logging->isChecked();
    in.delay_enabled = enable_delay_check_simple_logging->isChecked();
    in.delay_text = duration(ToTDateTime(QDateTime(QDate(1899, 12, 30), hand_start_delay_simple_logging->time())));
    in.start_mode = start_meas_ComboBox->currentIndex();
    in.start_mode_text = start_meas_ComboBox->currentText();
    in.start_date_text = DateToStr(ToTDateTime(start_date->date().startOfDay()));
    in.start_time_text = TimeToStr(ToTDateTime(QDateTime(QDate(1899, 12, 30), start_time->time())));
    const T_Page_Values values = page_values();
    in.start_in_past = start_time_in_past(values.start_mode, values.start_moment, values.now);
    in.clock_set = values.sync_clock;
    in.clock_off = f_clock_off;
    in.logging_mode = f_logging_mode_allowed;
    in.fixed_box_caption = fxed_interval_box->title();
    in.fixed = Fix_saveInterval_check->isChecked();
    in.fixed_days = fixed_intervall->tage();
    in.fixed_time_text = duration(fixed_intervall->zeit());
    in.fixed_zero = fixed_intervall->zeit_longword() == 0;
    in.event = enable_eventcontrol->isChecked();
    in.detect_caption = Event_Detection_Intervall_Lbl->text();
    in.detect_text = duration(event_detect_intervall->zeit());
    in.rec_caption = rec_event_lbl->text();
    in.rec_text = duration(recording_intervall->zeit());
    in.rec_enabled = enable_rec_intervall_check->isChecked();
    in.event_caption = event_lbl->text();
    in.event_type_text = event_type_combo->currentText();
    in.event_type = event_type_combo->currentIndex();
    in.trigger_caption = trigger_CH_lbl->text();
    in.trigger_text = trigger_CH_Combo->currentText();
    in.valu1_caption = valu1_lbl->text();
    in.valu1_text = sent_value_text(TPageValue::Trigger1, valu1_ed);
    in.unit1 = value_unit_name(TPageValue::Trigger1);
    in.valu2_caption = valu2_lbl->text();
    in.valu2_text = sent_value_text(TPageValue::Trigger2, valu2_ed);
    in.unit2 = value_unit_name(TPageValue::Trigger2);
    in.mean_caption = meanvalue_Group->title();
    in.mean_text = QString::number(mean_value_spinED->value());
    in.mean_label = mean_value_lbl->text();
    in.wl = wl_config_check->isChecked();
    in.conversion = conversion_combo->currentIndex();
    in.conversion_caption = conversion_GroupBox->title();
    in.conversion_text = conversion_combo->currentText();
    in.B_caption = install_length_B_lbl->text(), in.B_text = sent_value_text(TPageValue::LengthB, length_B_ed), in.B_unit = unit_length_B->text();
    in.A_caption = height_A_lbl->text(), in.A_text = sent_value_text(TPageValue::HeightA, height_A_ed), in.A_unit = unit_height_A->text();
    in.offset_caption = offset_lbl->text(), in.offset_text = sent_value_text(TPageValue::Offset, offset_ed), in.offset_unit = offset_unit->text();
    in.density_caption = density_lbl->text(), in.density_text = sent_value_text(TPageValue::Density, density_ed);
    in.density_unit = density_unit->text();
    in.overflow_caption = overstort_group->title();
    in.ff_caption = Formfactor_lbl->text(), in.ff_text = sent_value_text(TPageValue::FormFactor, form_factor_ed);
    in.fw_caption = form_width_lbl->text(), in.fw_text = sent_value_text(TPageValue::FormWidth, form_widt_ed), in.fw_unit = unit_form_width->text();
    in.v1_caption = valu1_lbl_2->text(), in.v1_text = sent_value_text(TPageValue::Trigger1, valu1_ed_2), in.v1_unit = value_unit_name(TPageValue::Trigger1);
    in.v2_caption = valu2_lbl_2->text(), in.v2_text = sent_value_text(TPageValue::Trigger2, valu2_ed_2), in.v2_unit = value_unit_name(TPageValue::Trigger2);
    in.v3_caption = valu3_lbl->text(), in.v3_text = sent_value_text(TPageValue::Value3, valu3_ed), in.v3_unit = value_unit_name(TPageValue::Value3);
    in.id_caption = dev_id_groupbox->title();
    in.comment_caption = dev_comment_group_box->title();
    const bool p5 = (d.Class == 5 && d.Group == 6) || !d.babVersion0310;
    in.overflows = word_overflows(values, p5);
    in.memory_caption = dev_mem_group->title();
    in.memory_text = (mem_linear->isChecked() ? mem_linear : mem_endless)->text();
    if (f_logging_mode_allowed == lmTable)
        in.table_problem = logging_table::table_problem(d).value_or(QString());
    // The pages packed as the write will pack them: the texts as the logger will hold them,
    // and whatever the write would refuse refused here.
    T_Device trial = d;
    const std::optional<QString> unpacked = config_record::pack_configuration(values, trial);
    std::optional<QString> refused = unpacked;
    if (!refused && in.overflows.isEmpty())
        refused = config_write::check_configuration(trial);
    in.refusal = refused.value_or(QString());
    in.id_text = unpacked ? dev_id_ed->text() : Cp1252::decode(config_write::identity_bytes(trial.IdentityBytes()));
    in.comment_text = unpacked ? dev_comment->toPlainText() : comment_lines(trial.Comment).join(QLatin1Char('\n'));
    return in;
}

void TProgramming_Pages::writeconfiguration1Click()
{
    if (!take_typed_text()) {
        if (f_wizard_programming)
            restore_held_pages();
        f_wizard_programming = false; // this press wrote nothing
        return;
    }
    // A logger not known yet is read first; what was typed stays on the pages, and the write
    // goes on once the logger read is the one the pages were set up for.
    if (f_host.read_contents_first(
            [this, wizard = f_wizard_programming] {
                f_wizard_programming = wizard;
                writeconfiguration1Click();
            },
            translated("Write configuration", "Write configuration"))) {
        // Until the logger answers as the one set up for, the press is no write: a later
        // write from the menu must not end on the wizard's menu.
        f_wizard_programming = false;
        keep_setup_through_contents();
        return;
    }
    Twrite_config_confirm_Form& form = *write_config_confirm_Form;
    form.ok_btn()->setEnabled(true);
    f_host.show_programming_tab();
    form.pfad(platform::programFolder());
    const T_Confirm_Rows rows = confirmation_rows(confirm_input());
    form.zeilen(rows.rows);
    form.cofig_type(wl_config_check->isChecked());
    form.show_zeilen();
    form.ok_btn()->setEnabled(rows.ok_enabled);
    ignore_Standard_TableLogging_Radio_Clicks = true;
    T_Device& d = device();
    const bool conductivityActive = [&] {
        const T_ChannelListObserver& obs = T_ChannelListObserver::getInstance();
        if (obs._Device() == nullptr)
            return (d.ActiveChannels & ((1u << 10) | (1u << 11))) != 0;
        for (const auto& e : obs._Kanal_Liste())
            if ((e.ch == 10 || e.ch == 11) && e.werte && e.werte->_activated_ch())
                return true;
        return false;
    }();
    form._warning(conductivity_battery_warning(d.allows_conductivity_meas(), conductivityActive,
                                               fixed_intervall->zeit_longword())
                      ? 1
                      : 0);

    platform::PromptRequest request;
    request.title = translated("confirm_config", "Confirm Device Configuration");
    request.custom = [&form](QWidget*) {
        return form.exec() == QDialog::Accepted ? platform::mrOk : platform::mrCancel;
    };
    const unsigned taken = f_setup_taken;
    const int result = platform::prompts().ask(this, request).result;
    ignore_Standard_TableLogging_Radio_Clicks = false;
    // A table of contents read while the confirmation was open (the online tick met another logger)
    // refilled the pages: what was confirmed is neither on them nor, maybe, at the port.
    const bool refilled = f_setup_taken != taken;
    if (result == platform::mrOk && refilled)
        say_not_programmed(translated("verify_setting", "Please verify this setting before you write new configuration to device."));
    // OK counts only while the window lets it be pressed.
    if (result == platform::mrOk && form.ok_btn()->isEnabled() && !refilled) {
        const bool wizard = f_wizard_programming;
        if (!build_device_configuration(true) && wizard)
            restore_held_pages();
        f_held_pages.reset();
        return;
    }
    if (f_wizard_programming) {
        // A wizard write not confirmed leaves the pages as they were before the wizard's answers.
        restore_held_pages();
        f_wizard_programming = false;
        f_host.return_to_wizard();
    }
}

void TProgramming_Pages::save_configuration()
{
    if (!build_device_configuration(false))
        return;
    // What the pages hold now is saved: a table of contents read while the file is chosen refills them.
    T_Device_Configuration packed = configuration_of(device());
    // An immediate start is packed as the moment of packing when the clock is set: a file keeps it
    // immediate, for whichever logger and day it is loaded.
    if (page_values().start_mode == startImmediately || device().manual_start_active())
        packed.RecordStartTime = 0;
    TIniHandler& ini = TIniHandler::getInstance();
    QString path = platform::getSaveFileName(this, translated("SaveConfiguration1", "Save Configuration"), ini.config_Dir(),
                                             configFilter);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += configSuffix;
    // Only a configuration, or a new file, is ever replaced by a configuration.
    QString target;
    if (const QString why = saved_document_refusal(path, T_Xml_Kind::Configuration, &target); !why.isEmpty())
        throw std::runtime_error(QStringLiteral("Cannot write %1").arg(why).toStdString());
    T_File_Handler::get_instance().write_config_file(target, packed);
    stored_folders::kept_there(target);
    ini.config_Dir(QFileInfo(path).absolutePath());
}

void TProgramming_Pages::load_configuration()
{
    // A configuration is taken into the logger read: it is checked against that logger's kind.
    if (device().Class == 0 && device().Group == 0) {
        platform::messageBox(this, translated("ERROR", "ERROR"),
                             translated("cfg_no_logger", "No device has been read yet: read the device (F2), then load "
                                                         "the configuration."),
                             platform::PromptIcon::Error);
        return;
    }
    const QString path = platform::getOpenFileName(this, translated("LoadConfiguration1", "Load Configuration"),
                                                   TIniHandler::getInstance().config_Dir(), configFilter);
    if (path.isEmpty())
        return;
    wz5::require_complete_config_file(path);
    T_Device& d = device();
    T_Device_Configuration cfg = configuration_of(d);
    T_File_Handler::get_instance().read_config_file(path, cfg);
    // What no file carries (the manual start, its delay, the clock setting) stays as the set-up holds it.
    const T_Page_Values shown = page_values();
    if (const auto refused = apply_loaded_configuration(cfg, d)) {
        platform::messageBox(this, translated("ERROR", "ERROR"), *refused, platform::PromptIcon::Error);
        return;
    }
    show_setup_with_manual_start(shown.manual_start, shown.manual_delay_active, shown.manual_delay_seconds);
    f_host.show_programming_tab();
}

void TProgramming_Pages::show_setup_with_manual_start(bool manual, bool delay_active, std::uint32_t delay)
{
    T_Device& d = device();
    d.set_manual_start_active(manual);
    d.manual_start_delay_active = delay_active;
    d.manual_start_delay = std::uint16_t(std::min<std::uint32_t>(delay, maxWord));
    show_device_configuration();
    if (d.manual_start_allowed())
        show_manual_start_settings();
}

void TProgramming_Pages::show_device_configuration()
{
    // A whole set-up is shown: no pressure on the pages is one typed in mWs any longer, so the
    // density it brings must not turn the heights typed before into its pressures.
    f_typed_in_mws.clear();
    const bool ignored = ignore_trackbar;
    ignore_trackbar = true;
    show_rain_catcher_cup();
    f_host.build_channel_lists();
    // The lists are made for the logger's channels; their ticks are the set-up's.
    T_ChannelListObserver& channels = T_ChannelListObserver::getInstance();
    for (const auto& e : channels._Kanal_Liste())
        if (e.werte)
            e.werte->_activated_ch((device().ActiveChannels >> e.ch & 1u) != 0);
    channels.paint_lists();
    show_record_start_time();
    show_device_memory();
    show_sync_clock();
    show_fixed_interval();
    show_event_logging();
    calculate_trigger_values(trigger_CH_Combo);
    f_host.build_channel_ranges();
    show_device_identity();
    show_device_comment();
    show_wl_schema_picture();
    show_wl_configuration();
    reset_interval_trackers();
    f_host.set_waterlevel_graf_case();
    ignore_trackbar = ignored;
    // The logging mode follows the configuration: a table-logging one is written as a table.
    if (device().table_logging_supported)
        apply_device_logging_options();
}

namespace {
QString setup_not_kept_text()
{
    return translated("setup_not_kept", "The configuration typed on the programming pages was made for another "
                                        "Device Class/Group: the pages show the connected device's.");
}
} // namespace

void TProgramming_Pages::keep_setup_through_contents()
{
    if (!holds_unwritten_setup())
        return;
    f_unwritten = held_setup(*f_setup, false);
    f_keep_unwritten = f_unwritten.has_value();
}

QString TProgramming_Pages::keep_unwritten_setup()
{
    if (!f_unwritten)
        return {};
    // The pages showed the previous logger's set-up untouched: nothing of the user's is at stake.
    if (!holds_unwritten_setup()) {
        f_unwritten.reset();
        return {};
    }
    // The logger found at the port, as its identification renewed the device record.
    const T_Device& d = f_host.device_handler().device();
    // A logger of another kind has other channels and settings: its own set-up is shown.
    if (f_unwritten->packed.Class != d.Class || f_unwritten->packed.Group != d.Group) {
        f_unwritten.reset();
        return setup_not_kept_text();
    }
    f_keep_unwritten = true;
    return translated("setup_kept", "The configuration typed on the programming pages was not written; the pages "
                                    "keep it.") +
           QStringLiteral("\n\r") +
           translated("verify_setting", "Please verify this setting before you write new configuration to device.");
}

namespace {
double& page_field(T_Page_Values& v, TPageValue value)
{
    switch (value) {
    case TPageValue::Trigger1: return v.trigger_val_1;
    case TPageValue::Trigger2: return v.trigger_val_2;
    case TPageValue::Value3: return v.calc_val_3;
    case TPageValue::LengthB: return v.length_B;
    case TPageValue::HeightA: return v.height_A;
    case TPageValue::Offset: return v.offset;
    case TPageValue::Density: return v.density;
    case TPageValue::FormFactor: return v.form_factor;
    case TPageValue::FormWidth: return v.form_width;
    }
    return v.trigger_val_1;
}
} // namespace

std::optional<TProgramming_Pages::T_Held_Setup> TProgramming_Pages::held_setup(const T_Device& base, bool compared) const
{
    T_Page_Values v = page_values();
    if (compared)
        v.now = 0;
    T_Held_Setup held;
    // What no logger can take is held beside the set-up as the pages show it.
    held.unreadable = f_unreadable;
    v.unreadable.clear();
    for (const auto& [edit, value] : f_bound) {
        double& field = page_field(v, value);
        if (!logger_float::fits(field) && !held.unfit.count(value)) {
            held.unfit[value] = {field, edit->text()};
            field = 0;
        }
    }
    if (cup_refused(v)) {
        held.cup_text = v.cup_custom_text;
        v.cup_index = 0;
    }
    if (start_refused(v)) {
        held.start = QDateTime(start_date->date(), start_time->time());
        v.start_moment = earliest_start();
    }
    T_Device d = base;
    if (config_record::pack_configuration(v, d))
        return std::nullopt;
    const T_Held_Setup texts = held_of(base, d);
    held.packed = texts.packed;
    held.identity_typed = texts.identity_typed;
    held.comment_typed = texts.comment_typed;
    held.sync_clock = texts.sync_clock;
    held.manual_start = texts.manual_start;
    held.manual_delay_active = texts.manual_delay_active;
    held.manual_delay = texts.manual_delay;
    return held;
}

TProgramming_Pages::T_Held_Setup TProgramming_Pages::held_of(const T_Device& base, const T_Device& packed)
{
    T_Held_Setup held{configuration_of(packed)};
    held.identity_typed = packed.Identity() != base.Identity();
    held.sync_clock = packed.syncClock;
    held.manual_start = packed.manual_start_active();
    held.manual_delay_active = packed.manual_start_delay_active;
    held.manual_delay = packed.manual_start_delay;
    held.comment_typed = comment_lines(packed.Comment) != comment_lines(base.Comment);
    return held;
}

bool TProgramming_Pages::holds_unwritten_setup() const
{
    return f_shown_base && (!f_unreadable.empty() || held_setup(*f_shown_base) != f_shown_setup);
}

namespace {
QString logger_key(const T_Device& logger)
{
    return QStringLiteral("%1/%2/%3").arg(logger.SN()).arg(logger.Class).arg(logger.Group);
}
} // namespace

void TProgramming_Pages::take_shown_setup(const QString& logger)
{
    // Packed on the record as it is now: what the logger reports besides its set-up (battery,
    // memory) changes nothing the user set up.
    f_shown_logger = logger;
    f_shown_base = std::make_unique<T_Device>(*f_setup);
    f_shown_setup = held_setup(*f_shown_base);
}

void TProgramming_Pages::setup_written()
{
    take_shown_setup(logger_key(f_host.device_handler().device()));
    f_unwritten.reset();
    f_keep_unwritten = false;
}

std::optional<TProgramming_Pages::T_Held_Setup> TProgramming_Pages::unwritten_now() const
{
    if (!holds_unwritten_setup())
        return std::nullopt;
    return held_setup(*f_setup, false);
}

void TProgramming_Pages::note_setup_before_contents()
{
    if (!f_before_contents)
        f_before_contents = unwritten_now();
}

void TProgramming_Pages::take_table_of_contents(bool setup_asked, bool read_asked)
{
    // A read the user asked for, or another logger, earns the clock's tick again.
    if (read_asked || logger_key(f_host.device_handler().device()) != f_shown_logger)
        f_clock_unticked_for.clear();
    show_contents_setup(setup_asked);
    // The wizard's copy is of the logger it began with: another logger's contents replace it with
    // what they showed, whatever the steps changed before.
    if (f_held_pages && f_held_pages->logger != f_shown_logger)
        hold_pages();
}

void TProgramming_Pages::show_contents_setup(bool setup_asked)
{
    const T_Device& logger = f_host.device_handler().device();
    const QString key = logger_key(logger);
    // What the user set up and did not write, taken before the logger's set-up comes in;
    // a write that met another logger decided already (and said so).
    std::optional<T_Held_Setup> pending;
    const bool decided = f_keep_unwritten && f_unwritten;
    if (decided)
        pending = f_unwritten;
    else if (f_before_contents)
        pending = *f_before_contents;
    else
        pending = unwritten_now();
    f_before_contents.reset();
    f_unwritten.reset();
    f_keep_unwritten = false;
    const bool same = key == f_shown_logger;

    refresh_from_device();
    apply_device_logging_options();
    take_shown_setup(key);
    if (!pending)
        return;
    bool keep = decided || (same && !setup_asked);
    if (!keep && (pending->packed.Class != logger.Class || pending->packed.Group != logger.Group)) {
        platform::messageBox(this, QString(), setup_not_kept_text(), platform::PromptIcon::Information);
        return;
    }
    if (!keep) {
        platform::PromptRequest ask;
        ask.title = translated("confirm_config", "Confirm Device Configuration");
        ask.icon = platform::PromptIcon::Question;
        ask.buttons = {platform::mrYes, platform::mrNo};
        ask.default_button = platform::mrYes;
        ask.text = translated("setup_unwritten", "The programming pages hold a configuration that was not written to "
                                                 "the device.") +
                   QStringLiteral("\n\r") +
                   (same ? translated("setup_keep_same", "Keep it on the pages? No shows the configuration the device "
                                                         "holds.")
                         : translated("setup_keep_other", "Keep it on the pages for this device, SN %1? No shows the "
                                                          "configuration the device holds.")
                               .arg(logger.SN()));
        keep = platform::prompts().ask(this, ask).result == platform::mrYes;
    }
    if (!keep)
        return;
    show_kept_setup(*pending);
}

void TProgramming_Pages::hold_pages()
{
    f_held_pages = T_Held_Pages{held_setup(*f_setup, false), start_meas_ComboBox->currentIndex(), start_date->date(),
                                start_time->time(), f_shown_logger, f_setup->syncClock};
}

void TProgramming_Pages::restore_held_pages()
{
    const std::optional<T_Held_Pages> held = std::exchange(f_held_pages, std::nullopt);
    // Scans of the same logger meanwhile change nothing of what the wizard found.
    if (!held || !held->setup || held->logger != f_shown_logger)
        return;
    show_kept_setup(*held->setup);
    start_meas_ComboBox->setCurrentIndex(held->start_mode);
    start_date->setDate(held->start_date);
    start_time->setTime(held->start_time);
    set_sync_clock(held->sync_clock);
    emit configuration_shown();
}

void TProgramming_Pages::show_kept_setup(const T_Held_Setup& setup)
{
    // The pages show the configuration kept over the logger's own; the device record is not touched.
    // Its name and comment stay the logger's unless the user typed them.
    T_Device_Configuration kept = setup.packed;
    const T_Device_Configuration own = configuration_of(device());
    if (!setup.identity_typed)
        kept.Identity = own.Identity;
    if (!setup.comment_typed)
        kept.Comment = own.Comment;
    kept.SN = own.SN;
    if (apply_loaded_configuration(kept, device()))
        return;
    f_setup->syncClock = setup.sync_clock;
    show_setup_with_manual_start(setup.manual_start, setup.manual_delay_active, setup.manual_delay);
    // Then what the packing could not carry, as it stood on the pages.
    const auto show_text = [this](TPageValue value, const QString& text) {
        for (const auto& [edit, bound] : f_bound)
            if (bound == value)
                edit->setText(text);
    };
    for (const auto& [value, text] : setup.unreadable) {
        f_unreadable[value] = text;
        show_text(value, text);
    }
    for (const auto& [value, unfit] : setup.unfit) {
        store_page_value(value, unfit.first);
        show_text(value, unfit.second);
    }
    if (setup.cup_text) {
        cup_list->setCurrentRow(2);
        cust_cup_size_ed->setText(*setup.cup_text);
        cust_cup_size_edExit();
    }
    if (setup.start) {
        start_meas_ComboBox->setCurrentIndex(1);
        start_date->setDate(setup.start->date());
        start_time->setTime(setup.start->time());
    }
    if (!setup.unreadable.empty() || !setup.unfit.empty() || setup.cup_text || setup.start)
        emit configuration_shown();
}
