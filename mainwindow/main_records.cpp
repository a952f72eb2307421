// The main road: the table of contents of the active logger, its records in
// two mirrored check lists, reading the selected ones, the "Set a Mark"
// question and stopping a logger's record.

#include "QUARLO_MAIN.h"

#include "main_texts.h"
#include "small_dialogs.h"

#include "core/FormatSettings.h"
#include "core/HelpHandler.h"
#include "core/IniHandler.h"
#include "core/logFile.h"
#include "data/overview.h"
#include "data/stored_recording.h"
#include "device/Data_Handler.h"
#include "device/Device_Handler.h"
#include "device/bus_catalogue.h"
#include "platform/prompt.h"

#include <QAction>
#include <QApplication>
#include <QScrollArea>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <cmath>

using namespace main_const;
using main_texts::tr_;

double record_size_percent(int start_page, int stop_page, int ring_length)
{
    if (ring_length <= 0)
        return 0;
    const int pages = stop_page >= start_page ? stop_page - start_page : ring_length + stop_page - start_page + 1;
    return pages * 100.0 / ring_length;
}

namespace {
constexpr int kStoredRole = Qt::UserRole + 1;
} // namespace

// --------------------------------------------------------- table of contents

void Tmain_Form::read_table_of_contents()
{
    // The tick stops before the exchange takes the bus.
    online_mode = false;
    set_online_mode(false);
    enable_gui(false);
    enable_device_controls(false);
    reset_programming_pages();
    T_Device_Handler& h = *A_Device_Handler;
    h.Com_Port_No = h.selected_port;
    h.device().Device_Adress = std::uint8_t(bus_adresse);
    f_exchange_is_read = false;
    if (A_Data_Handler->Start_Data_Exchange(is_TALV2 ? data_handler::cmdTalv2Content
                                                     : data_handler::cmdTableOfContents)) {
        exchange_started();
        f_exchange_is_contents = true;
    } else {
        f_contents_asked = false;
        f_contents_show_setup = false;
        f_contents_expected.clear();
        f_after_contents = nullptr;
        f_after_contents_unanswered.clear();
        enable_gui(true);
        enable_device_controls(true);
    }
}

void Tmain_Form::reset_programming_pages()
{
    // The pages keep their set-up: a write after contents that fail reads them first and packs what
    // the pages hold, so neutral values there would reach the logger with the one field typed.
    dev_time->setText(QStringLiteral("dd.mm.yyyy hh:mm:ss"));
}

std::vector<T_Record_Row> Tmain_Form::record_rows() const
{
    const T_Device& dev = A_Device_Handler->device();
    const int ring = dev.last_physical_Page - dev.text_physical_Page;
    std::vector<T_Record_Row> rows;
    // Any number of recordings moved since costs one look at the data folder.
    stored_recording::Listing listing(a_overview ? &a_overview->overview_list() : nullptr);
    for (std::size_t i = 0; i < dev.a_index.size(); ++i) {
        const T_Rec& r = dev.a_index[i];
        T_Record_Row row;
        row.caption = QString::number(i + 1);
        row.date = DateToStr(r.StartTime);
        row.time = TimeToStr(r.StartTime);
        row.size = QString::number(record_size_percent(r.StartPage, r.StopPage, ring), 'f', 1)
                       .replace(QLatin1Char('.'), FormatSettings().DecimalSeparator);
        row.stored = !stored_recording::where({dev.SN(), r.StartTime, std::nullopt}, {}, &listing).isEmpty();
        rows.push_back(row);
    }
    return rows;
}

static void show_stored(QTreeWidgetItem* item, bool stored)
{
    item->setData(0, kStoredRole, stored ? QStringLiteral("1") : QStringLiteral("0"));
    const QBrush brush(stored ? QColor(Qt::white) : notStoredGreen);
    for (int c = 0; c < 4; ++c)
        item->setBackground(c, brush);
}

void Tmain_Form::fill_one_list(QTreeWidget* list, const std::vector<T_Record_Row>& rows)
{
    const QSignalBlocker block(list);
    list->clear();
    for (const T_Record_Row& r : rows) {
        auto* item = new QTreeWidgetItem(list, {r.caption, r.date, r.time, r.size});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        show_stored(item, r.stored);
    }
    if (list->topLevelItemCount() > 0)
        list->topLevelItem(0)->setCheckState(0, Qt::Checked);
}

void Tmain_Form::show_stored_records()
{
    const std::vector<T_Record_Row> rows = record_rows();
    for (QTreeWidget* list : {Record_overview1, Record_overview2}) {
        const QSignalBlocker block(list);
        for (int i = 0; i < list->topLevelItemCount() && std::size_t(i) < rows.size(); ++i)
            show_stored(list->topLevelItem(i), rows[std::size_t(i)].stored);
    }
}

void Tmain_Form::fill_record_overviews()
{
    const std::vector<T_Record_Row> rows = record_rows();
    fill_one_list(Record_overview1, rows);
    fill_one_list(Record_overview2, rows);
    std::vector<T_Rec>& index = A_Device_Handler->device().a_index;
    for (std::size_t i = 0; i < index.size(); ++i)
        index[i].Selected = i == 0;
}

void Tmain_Form::record_list_changed(QTreeWidget* list)
{
    QTreeWidget* other = list == Record_overview1 ? Record_overview2 : Record_overview1;
    std::vector<T_Rec>& index = A_Device_Handler->device().a_index;
    const QSignalBlocker block(other);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const Qt::CheckState state = list->topLevelItem(i)->checkState(0);
        if (i < other->topLevelItemCount())
            other->topLevelItem(i)->setCheckState(0, state);
        if (std::size_t(i) < index.size())
            index[std::size_t(i)].Selected = state == Qt::Checked;
    }
}

void Tmain_Form::select_all_records()
{
    for (QTreeWidget* list : {Record_overview1, Record_overview2}) {
        const QSignalBlocker block(list);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            list->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
    for (T_Rec& r : A_Device_Handler->device().a_index)
        r.Selected = true;
}

// --------------------------------------------------------------------- read

void Tmain_Form::read_btnClick()
{
    if (read_contents_first(
            [this] {
                if (!A_Device_Handler->device().a_index.empty())
                    read_btn->click();
            },
            command_text(read_btn->text())))
        return;
    if (A_Data_Handler->exchange_running()) {
        say_not_read();
        return;
    }
    show_progress();
    online_mode = false;
    set_online_mode(false);
    led_index = ledDevice;
    set_status_led(ledDevice);
    show_status(tr_("reading", "Read"), tr_("try_read", "Try to read selected records"));
    enable_gui(false);
    enable_device_controls(false);
    DeviceCalibration1->setEnabled(false);
    T_Device_Handler& h = *A_Device_Handler;
    h.Com_Port_No = h.selected_port;
    h.device().Device_Adress = std::uint8_t(bus_adresse);
    TIniHandler& ini = TIniHandler::getInstance();
    QString folder = ini.ExportDir();
    if (!QDir(folder).exists()) {
        platform::messageBox(this, QString(),
                             tr_("directory_not_exists", "Warning the directory does not exists") +
                                 QStringLiteral("!\n\r\n\r") + folder + QStringLiteral("\n\r") +
                                 tr_("choose_another", "Please choose a valid path"),
                             platform::PromptIcon::Warning);
        if (settings_on_folder_page && settings_on_folder_page()) {
            main_texts::rename_gui(*this);
            folder = ini.ExportDir();
            arbeitsverz_lbl->setText(folder);
        }
    }
    if (!QDir(folder).exists()) {
        platform::messageBox(this, QString(),
                             tr_("directory_not_exists", "Warning the directory does not exists") +
                                 QStringLiteral("!\n\r") + folder,
                             platform::PromptIcon::Warning);
        hide_progress();
        enable_gui(true);
        enable_device_controls(true);
        return;
    }
    f_set_mark_stop = false;
    f_exchange_is_read = true;
    f_read_found_logger = false;
    if (A_Data_Handler->Start_Data_Exchange(data_handler::cmdReadRecords)) {
        exchange_started();
        f_exchange_is_read = true;
    } else {
        f_exchange_is_read = false;
        hide_progress();
        enable_gui(true);
        enable_device_controls(true);
        say_not_read();
    }
}

void Tmain_Form::say_not_read()
{
    // The exchange that has the bus ends the busy state, and its messages overwrite the status line.
    platform::messageBox(this, QString(),
                         tr_("not_read", "The records were not read.") + QStringLiteral("\n\r") +
                             tr_("busy", "Please wait until the running exchange has ended."),
                         platform::PromptIcon::Warning);
}

int Tmain_Form::ask_set_a_mark()
{
    if (is_TALV2 || f_closing) {
        f_set_mark_zustand = set_mark::noMark;
        return f_set_mark_zustand;
    }
    T_HelpHandler& help = T_HelpHandler::get_instance();
    help.set_Form(set_mark_Form);
    const int answer =
        platform::prompts()
            .ask(this, platform::PromptRequest{platform::PromptRequest::Kind::Message, QStringLiteral("Set a Mark"),
                                               QString(), platform::PromptIcon::Question, {}, QString(), QString(),
                                               [this](QWidget*) {
                                                   set_mark_Form->exec();
                                                   return set_mark_Form->status();
                                               }})
            .result;
    help.set_Form(this);
    f_set_mark_zustand = f_closing || answer < set_mark::noMark || answer > set_mark::setMarkAndSyncClock
                             ? set_mark::noMark
                             : answer;
    return f_set_mark_zustand;
}

// -------------------------------------------------------------- stop record

void Tmain_Form::StopRecord1Click()
{
    if (refused_in_talv2(StopRecord1->text()))
        return;
    if (read_contents_first([this] { StopRecord1Click(); }, command_text(StopRecord1->text())))
        return;
    stop_online_measurement();
    wait_ms(100);
    T_Device_Handler& h = *A_Device_Handler;
    h.Com_Port_No = h.selected_port;
    const bool bluetooth = h.selected_port_type == ptBth;
    if (h.initDevice(!bluetooth) != 0)
        return;
    const std::int16_t result = h.bus().F93_WQ(h.device().Device_Adress, bus::parCommand, bus::cmdStop, 0, 0, 0, 0);
    if (!bluetooth)
        h.ClosePort();
    if (result != bus::rsOk) {
        show_status(QStringLiteral("ERROR"),
                    tr_("stop_not_recognized", "Communication Error. Stop Record Command not recognized"));
        log(catCommunication, lNormal,
            QStringLiteral("User tried to stop device manually, but command was not recognized!"));
        return;
    }
    log(catCommunication, lNormal, QStringLiteral("User stopped device manually!"));
    read_table_of_contents();
    show_warning_panel(warnRed,
                       tr_("Record stopped", "Record stopped") + QLatin1Char(' ') +
                           tr_("dev_not_rec", "Device does not record data") + QLatin1Char('!'),
                       sphereStopped);
    f_set_mark_stop = true;
}
