// The frame of the main window: the message inbox, the busy state, the
// status line with its LED and progress gauge, the warning panel and the
// sliding device-status panel.

#include "QUARLO_MAIN.h"

#include "large_display.h"
#include "main_texts.h"
#include "observers.h"
#include "waterlevel_graf.h"

#include "core/FormatSettings.h"
#include "core/HelpHandler.h"
#include "core/IniHandler.h"
#include "device/user_meas_form.h"
#include "core/logFile.h"
#include "data/channel_names.h"
#include "device/Channel_List_Observer.h"
#include "data/file_view.h"
#include "device/Data_Handler.h"
#include "device/Device_Handler.h"
#include "device/config_write.h"
#include "platform/prompt.h"

#include <QAction>
#include <QApplication>
#include <QScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

using namespace main_const;
using main_texts::tr_;
using main_texts::with_space;

namespace {

QPixmap round_image(const QColor& colour, int size = 16)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(colour.darker(160));
    p.drawEllipse(1, 1, size - 2, size - 2);
    return pm;
}

// LED images: off, port present, device found (two shades that alternate online).
const QColor ledColours[] = {QColor(128, 128, 128), QColor(255, 200, 0), QColor(0, 200, 0), QColor(0, 120, 0)};
// Sphere images of the record state: stopped, prepared, active.
const QColor sphereColours[] = {QColor(220, 40, 40), QColor(240, 200, 0), QColor(40, 190, 40)};

void let_paint_through()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

} // namespace

// -------------------------------------------------------------- status line

void Tmain_Form::show_status(const QString& stat, const QString& msg)
{
    status_left_lbl->setText(stat);
    status_middle_lbl->setText(msg);
    status_middle_lbl->setToolTip(msg); // the whole message where the line is too narrow for it
}

void Tmain_Form::set_status_led(int n)
{
    if (n < 0 || n > ledDeviceAlt)
        return;
    led_index_shown = n;
    led->setPixmap(round_image(ledColours[n]));
    led->setProperty("image", n);
}

void Tmain_Form::show_sphere(QLabel* img, int sphere)
{
    img->setPixmap(round_image(sphereColours[std::clamp(sphere, 0, 2)], 20));
    img->setProperty("image", sphere);
}

void Tmain_Form::show_progress()
{
    progress_panel->show();
}

void Tmain_Form::hide_progress()
{
    progress_panel->hide();
}

QString Tmain_Form::online_suffix_text() const
{
    return tr_("online_active", "  Online Mode active");
}

QString Tmain_Form::addr_text() const
{
    return A_Device_Handler ? QString::number(A_Device_Handler->device().Device_Adress) : QString();
}

QString Tmain_Form::port_text() const
{
    return A_Device_Handler ? QString::number(A_Device_Handler->Com_Port_No) : QString();
}

// --------------------------------------------------------------- busy state

void Tmain_Form::enable_gui(bool on)
{
    // Hiding the Programming tab while busy would leave the user on "Read Data": the tab comes back
    // as the current page when the exchange is over (any other page stays where it is anyway).
    if (!on && f_gui_on) {
        f_page_before_busy = mainPageControl->currentWidget() == write_Tab ? write_Tab : nullptr;
        // ... and on it the programming page the user worked on (a write shows "Simple Logging" meanwhile).
        f_programming_page_before_busy = f_page_before_busy && dev_page_control ? dev_page_control->currentWidget() : nullptr;
        remember_focus();
    }
    const bool was_on = f_gui_on;
    f_gui_on = on;
    for (QMenu* m : {File1, ReadData1, Programming1, Graph1, Datastored1, Tools1, TALV21, Settings1, Support1, Help1})
        m->menuAction()->setEnabled(on);
    mainPageControl->setEnabled(on);
    for (QWidget* page : {wizard_tab, read_Tab, write_Tab, dummy_viewer_sheet})
        page->setEnabled(on);
    if (dev_page_control)
        dev_page_control->setEnabled(on);
    device_listview->setEnabled(on);
    mainPageControl->setTabVisible(mainPageControl->indexOf(write_Tab), on);
    mainPageControl->setTabVisible(mainPageControl->indexOf(dummy_viewer_sheet), on);
    // Setting a style sheet polishes the tab bar again even when it is the same one.
    const QString tab_look = on ? QStringLiteral("color:black") : QStringLiteral("color:gray");
    if (mainPageControl->tabBar()->styleSheet() != tab_look)
        mainPageControl->tabBar()->setStyleSheet(tab_look);
    keep_talv2_locks();
    enable_display_online();
    for (const auto& hook : on_enable_gui)
        hook(on);
    if (on && !was_on) {
        if (f_page_before_busy && mainPageControl->isTabVisible(mainPageControl->indexOf(f_page_before_busy))) {
            mainPageControl->setCurrentWidget(f_page_before_busy);
            QWidget* page = f_programming_page_before_busy;
            if (page && dev_page_control->isTabVisible(dev_page_control->indexOf(page)))
                dev_page_control->setCurrentWidget(page);
        }
        f_page_before_busy = nullptr;
        f_programming_page_before_busy = nullptr;
        QTimer::singleShot(0, this, [this] { give_focus_back(); });
    }
}

void Tmain_Form::keep_talv2_locks()
{
    if (!is_TALV2)
        return;
    QTabWidget* tabs = mainPageControl;
    tabs->setTabVisible(tabs->indexOf(read_Tab), true);
    for (QWidget* page : {wizard_tab, write_Tab, dummy_viewer_sheet})
        tabs->setTabVisible(tabs->indexOf(page), false);
    tabs->setCurrentWidget(read_Tab);
    for (QMenu* m : {Programming1, Graph1})
        m->menuAction()->setEnabled(false);
    ShowLargeDisplay1->setEnabled(false);
}

bool Tmain_Form::refused_in_talv2(const QString& command)
{
    if (!is_TALV2)
        return false;
    const QString why = tr_("not_in_talv2", "%1: not available in TALV2 mode").arg(command_text(command));
    log(catCore, lNormal, why);
    show_status(tr_("Com", "Com"), why);
    platform::messageBox(this, QString(), why, platform::PromptIcon::Information);
    return true;
}

void Tmain_Form::remember_focus()
{
    // Disabling the controls takes the keyboard from the one the user worked with.
    // Right after a prompt closed the window may not be active again yet: then
    // the control it gives the keyboard to on activation is the one.
    QWidget* f = QApplication::focusWidget();
    if (!f || f->window() != this)
        f = focusWidget();
    if (f && f->window() == this)
        f_focus_before_busy = f;
}

void Tmain_Form::give_focus_back()
{
    // Busy again already, or the device controls still off: the next end of an exchange gives it back.
    if (!f_gui_on || !f_device_controls_on || !f_focus_before_busy)
        return;
    if (f_focus_before_busy->isEnabled() && f_focus_before_busy->isVisible())
        f_focus_before_busy->setFocus(Qt::OtherFocusReason);
    f_focus_before_busy = nullptr;
}

void Tmain_Form::enable_device_controls(bool on)
{
    if (!on && f_device_controls_on)
        remember_focus();
    else if (on && !f_device_controls_on)
        QTimer::singleShot(0, this, [this] { give_focus_back(); });
    for (QWidget* w : std::initializer_list<QWidget*>{online_btn, wiz_start_meas_btn, device_listview, scan_button,
                                                      wiz_scan_btn, refresh_btn, read_btn, wiz_read_btn,
                                                      select_all_btn})
        w->setEnabled(on);
    for (int i = 0; i < device_listview->topLevelItemCount(); ++i)
        if (QWidget* b = device_listview->itemWidget(device_listview->topLevelItem(i), dcActivate))
            b->setEnabled(on);
    f_device_controls_on = on;
    enable_display_online();
    Writeconfiguration1->setEnabled(on && f_configuration_fits);
    StopRecord1->setEnabled(on);
}

void Tmain_Form::enable_display_online()
{
    // The Large Display is a window of its own: its online button follows the window's, which the
    // busy state disables with its page.
    if (display_form)
        display_form->online_btn->setEnabled(f_gui_on && f_device_controls_on);
}

void Tmain_Form::allow_write_configuration(bool fits)
{
    f_configuration_fits = fits;
    Writeconfiguration1->setEnabled(f_device_controls_on && fits);
}

void Tmain_Form::exchange_started()
{
    f_exchange = true;
    ++f_exchanges_started;
    f_exchange_is_write = false;
    f_device_error_text.clear();
    exchange_guard->start();
}

void Tmain_Form::keep_page_after_busy()
{
    f_page_before_busy = nullptr;
    f_programming_page_before_busy = nullptr;
}

void Tmain_Form::write_exchange_started()
{
    exchange_started();
    f_exchange_is_write = true;
}

void Tmain_Form::leave_exchange_busy()
{
    f_exchange = false;
    f_exchange_is_read = false;
    f_read_found_logger = false;
    f_exchange_is_write = false;
    f_exchange_is_contents = false;
    f_contents_asked = false;
    f_contents_show_setup = false;
    f_contents_expected.clear();
    f_after_contents = nullptr;
    f_after_contents_unanswered.clear();
    // The wizard's "Read Last Record" and online tile stand for their own scan: contents that failed end them.
    wiz_read_direct = false;
    wiz_online_clicked = false;
    f_device_error_text.clear();
    exchange_guard->stop();
    if (f_other_logger)
        QTimer::singleShot(0, this, [this] { guarded("other logger", [this] { take_other_logger(); }); });
    if (f_other_logger_box)
        QTimer::singleShot(0, this, [this] { guarded("other logger box", [this] { tell_other_logger(); }); });
    if (f_rescan_when_idle && !f_scanning) {
        // A port came while the window was busy: look for devices now.
        f_rescan_when_idle = false;
        QTimer::singleShot(0, this, [this] { guarded("rescan", [this] { scan_ports(false); }); });
    }
}

void Tmain_Form::take_other_logger()
{
    const bool busy = f_scanning || f_exchange || (A_Data_Handler && A_Data_Handler->exchange_running());
    // An exchange still running takes the other logger when it ends (leave_exchange_busy).
    if (!f_other_logger || busy || f_closing)
        return;
    f_other_logger = false;
    const T_Device& dev = A_Device_Handler->device();
    // Named now: contents that fail forget the logger they were read of.
    Other_Logger_Box box{std::exchange(f_other_logger_reason, QString()), other_logger_text(false),
                         std::exchange(f_other_logger_note, QString())};
    f_other_logger_box_met = A_Device_Handler->other_loggers_met();
    log(catCommunication, lNormal,
        QStringLiteral("Another logger at the port, SN %1: its table of contents is read").arg(dev.SN()));
    show_status(tr_("Com", "Com"), box.reason.isEmpty() ? box.named : box.reason);
    // Told once its contents have ended, as after a refresh: a box closed over a window that goes busy
    // at once could leave the window without the activation, and the user's next click lost.
    f_other_logger_box = std::move(box);
    // A TALV2 logger put on the cable is served in TALV2 mode, as if chosen in the device list.
    if (!is_TALV2 && is_talv2_logger(dev.Class, dev.Group))
        enter_talv2_mode(true);
    read_table_of_contents();
    if (!f_exchange)
        tell_other_logger();
}

void Tmain_Form::add_other_logger_note(const QString& note)
{
    const auto add = [&note](QString& to) { to += (to.isEmpty() ? QString() : QStringLiteral("\n\r")) + note; };
    if (f_other_logger_box) {
        add(f_other_logger_box->note);
    } else if (!f_other_logger && A_Device_Handler && A_Device_Handler->other_loggers_met() == f_other_logger_box_met) {
        // The box naming that logger was shown already.
        platform::messageBox(this, QString(), note, platform::PromptIcon::Information);
    } else {
        add(f_other_logger_note);
    }
}

void Tmain_Form::tell_other_logger()
{
    // Another exchange took the window meanwhile: its end tells.
    if (!f_other_logger_box || f_exchange || f_closing)
        return;
    const Other_Logger_Box box = *std::exchange(f_other_logger_box, std::nullopt);
    QString text = box.named + QStringLiteral("\n\r") + nothing_done_text(!box.unanswered);
    if (!box.reason.isEmpty())
        text = box.reason + QStringLiteral("\n\r") + text;
    if (!box.note.isEmpty())
        text += QStringLiteral("\n\r") + box.note;
    platform::messageBox(this, QString(), text, platform::PromptIcon::Information);
}

QString Tmain_Form::command_text(const QString& caption)
{
    return QString(caption).remove(QLatin1Char('&'));
}

QString Tmain_Form::other_logger_text(bool nothing_done) const
{
    const T_Device& dev = A_Device_Handler->device();
    const QString named = other_logger_named(dev.SN(), dev.Class, dev.Group);
    if (!nothing_done)
        return named;
    return named + QStringLiteral("\n\r") + nothing_done_text(true);
}

QString Tmain_Form::other_logger_named(int sn, int device_class, int group)
{
    return tr_("other_logger", "Another logger is connected now:") + QStringLiteral(" SN ") + QString::number(sn) +
           QStringLiteral(", ") + tr_("Class", "Class") + QLatin1Char(' ') + QString::number(device_class) +
           tr_("group", " Group ") + QString::number(group) + QLatin1Char('.');
}

QString Tmain_Form::talv2_silence_text() const
{
    if (!is_TALV2)
        return {};
    return tr_("talv2_silence", "TALV2 mode: only a TALV2 logger answers; switch it off for another logger.");
}

QString Tmain_Form::nothing_done_text(bool contents_answered)
{
    return contents_answered
               ? tr_("other_logger_toc", "Nothing was read from it or written to it. Its table of contents is read now.")
               : tr_("other_logger_no_toc", "Nothing was read from it or written to it. Its table of contents could "
                                            "not be read: it did not answer.");
}

void Tmain_Form::forget_contents()
{
    forget_device_records();
    A_Device_Handler->renew_device();
    f_contents_unknown = true;
    // A window that talks to the logger shown would take whichever logger answers now.
    for (const auto& hook : on_other_logger)
        hook();
}

bool Tmain_Form::read_contents_first(std::function<void()> then, const QString& unanswered)
{
    if (!f_contents_unknown && A_Device_Handler->device().SN() != 0)
        return false;
    log(catCommunication, lNormal, QStringLiteral("No table of contents in force: it is read first"));
    // Set before the read starts, so that a read that cannot start drops it at once.
    f_after_contents = std::move(then);
    f_after_contents_unanswered = unanswered;
    ask_table_of_contents();
    return true;
}

void Tmain_Form::ask_table_of_contents(const QString& expected)
{
    f_contents_asked = true;
    f_contents_expected = expected.isEmpty() ? f_logger_shown : expected;
    show_progress();
    read_table_of_contents();
}

void Tmain_Form::refresh_table_of_contents()
{
    f_contents_show_setup = true;
    ask_table_of_contents();
}

void Tmain_Form::check_exchange_end()
{
    // A handler that waits for the user (the annotation prompt) holds the final message already.
    if (f_handling_message > 0 || !f_exchange || !A_Data_Handler || A_Data_Handler->exchange_running())
        return;
    // The thread counts as finished just before it posts its last message: once it has returned,
    // that message waits in the queue. Handled here, it may start the next exchange at once.
    A_Data_Handler->WaitForExchange();
    const unsigned started = f_exchanges_started;
    QCoreApplication::sendPostedEvents(this, platform::MessageEvent::type());
    if (!f_exchange || f_exchanges_started != started)
        return;
    log(catCommunication, lError, QStringLiteral("Exchange ended without a final message"));
    hide_progress();
    online_mode = false;
    enable_gui(true);
    enable_device_controls(true);
    leave_exchange_busy();
}

// -------------------------------------------------------------------- inbox

bool Tmain_Form::event(QEvent* e)
{
    if (e->type() == platform::MessageEvent::type()) {
        const platform::Message m = static_cast<platform::MessageEvent*>(e)->message();
        ++f_handling_message;
        guarded("message", [this, m] { handle_message(m); });
        --f_handling_message;
        return true;
    }
    if (e->type() == QEvent::Timer)
        return QMainWindow::event(e);
    return QMainWindow::event(e);
}

bool Tmain_Form::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == meas_Form && (e->type() == QEvent::Show || e->type() == QEvent::Hide))
        T_HelpHandler::get_instance().set_Form(e->type() == QEvent::Show ? static_cast<QWidget*>(meas_Form) : this);
    if (watched == arbeitsverz_lbl && e->type() == QEvent::MouseButtonDblClick && settings_on_folder_page) {
        guarded("working_dir_edDblClick", [this] {
            if (settings_on_folder_page()) {
                main_texts::rename_gui(*this);
                arbeitsverz_lbl->setText(TIniHandler::getInstance().ExportDir());
            }
        });
        return true;
    }
    if (watched == device_listview->viewport() && e->type() == QEvent::MouseButtonPress) {
        const int y = static_cast<QMouseEvent*>(e)->position().toPoint().y();
        guarded("device_listviewMouseDown", [this, y] { device_list_pressed(y); });
    }
    return QMainWindow::eventFilter(watched, e);
}

void Tmain_Form::handle_message(const platform::Message& m)
{
    if (f_closing && m.msg != platform::WM_DEVICE_STATUS && m.msg != platform::WM_RECORDS_READ)
        return;
    switch (m.msg) {
    case platform::WM_DEVICE_CONNECTION: on_device_connection(m.wParam); break;
    case platform::WM_RECORDS_READ: on_records_read(m.wParam); break;
    case platform::WM_PROGRESS: on_progress(m.wParam, m.lParam); break;
    case platform::WM_DEVICE_STATUS: on_device_status(m.wParam, m.lParam); break;
    case platform::WM_FILE_LIST_SELECT:
    case platform::WM_LOGGING_TABLE:
    case platform::WM_CHANNEL_LIST_CHANGED:
        for (const auto& hook : message_hooks)
            hook(m);
        break;
    default: break;
    }
}

void Tmain_Form::on_device_connection(std::intptr_t wParam)
{
    set_status_led(wParam == 1 ? ledPort : ledOff);
    log(catNone, lNormal, A_Device_Handler->_Device_Connection_Msg());
    const bool busy = f_scanning || f_exchange || (A_Data_Handler && A_Data_Handler->exchange_running());
    if (TIniHandler::getInstance().device_change_detect()) {
        if (busy)
            f_rescan_when_idle = true; // no nested scan and no bus traffic during a read
        else
            scan_ports(false);
    }
    fill_port_lists();
}

void Tmain_Form::on_records_read(std::intptr_t wParam)
{
    if (wParam == 0) {
        store_records_read(false);
        show_status(tr_("Data", "Data"), tr_("rec_read", "Records read"));
        hide_progress();
        let_paint_through();
        enable_device_controls(true);
        enable_gui(true);
        leave_exchange_busy();
        if (TIniHandler::getInstance().autostart_viewer())
            start_viewer();
    } else if (wParam == 1) {
        // An empty logger is read as completely as one with records: its row, its lists, its pages and
        // its sensor settings replace the logger's read before.
        on_table_of_contents_complete();
        // Said now, and again after the record state the contents' steps posted, so it stays in view.
        const auto say_empty = [this] { show_status(tr_("device", "device"), tr_("no_toc", "No Data stored in device")); };
        say_empty();
        QMetaObject::invokeMethod(this, say_empty, Qt::QueuedConnection);
    }
}

void Tmain_Form::store_records_read(bool incomplete)
{
    A_Data_Handler->reorganize();
    if (a_file_view)
        a_file_view->show_file_content();
    show_stored_records();
    if (links.viewer_show_record_overview)
        links.viewer_show_record_overview();
    if (incomplete)
        platform::messageBox(this, QString(),
                             tr_("read_incomplete", "The read was incomplete: only the recordings read completely "
                                                    "were stored."),
                             platform::PromptIcon::Warning);
}

void Tmain_Form::on_progress(std::intptr_t wParam, std::intptr_t lParam)
{
    if (wParam == 0) {
        progress1->setMaximum(int(std::max<std::intptr_t>(lParam, 0)));
        progress1->setValue(0);
    } else if (wParam == 1) {
        progress1->setValue(std::min(progress1->maximum(), progress1->value() + int(lParam)));
    }
}

void Tmain_Form::show_warning_panel(const QColor& colour, const QString& text, int sphere)
{
    QPalette pal = warn_record_stopped_panel->palette();
    pal.setColor(QPalette::Window, colour);
    warn_record_stopped_panel->setPalette(pal);
    warn_record_stopped_panel->setProperty("colour", colour);
    dev_not_rec_lbl->setText(text);
    show_sphere(warn_device_status_img, sphere);
    warn_record_stopped_panel->show();
}

void Tmain_Form::show_record_stopped_warning()
{
    confirm_record_stopped_btn->setText(tr_("confirm", "OK : Confirm"));
    show_warning_panel(warnRed,
                       tr_("Record stopped", "Record stopped") + QStringLiteral("  ") +
                           tr_("dev_not_rec", "Device does not record data") + QLatin1Char('!'),
                       sphereStopped);
    let_paint_through();
}

// A logger found recording again is no longer "stopped".
void Tmain_Form::hide_record_stopped_warning()
{
    if (warn_record_stopped_panel->property("colour").value<QColor>() == warnRed)
        warn_record_stopped_panel->hide();
}

void Tmain_Form::show_record_state(const QString& text, int sphere)
{
    device_status_active_mode->setText(text);
    device_status_active_mode->show();
    show_sphere(device_status_active_img, sphere);
    device_status_active_img->show();
}

void Tmain_Form::on_device_status(std::intptr_t code, std::intptr_t lParam)
{
    T_Device& dev = A_Device_Handler->device();
    const QString online_suffix = tr_("online_active", "  Online Mode active");
    const QString device_addr = tr_("DeviceAddr", "DeviceAddr:") + addr_text();
    switch (code) {
    case stIdentity: log(catNone, lNormal, QStringLiteral("Device Identity :") + dev.Identity()); break;
    case stReading:
        log(catNone, lNormal, QStringLiteral("Reading Content of device SN :") + QString::number(dev.SN()));
        show_status(tr_("Com", "Com"),
                    tr_("read content", "Reading Content of device SN :") + QString::number(dev.SN()));
        break;
    case stErrorFlag: {
        static const struct {
            const char* key;
            const char* def;
        } flags[] = {{"recError", "REC-ERROR: Please make power-on reset !"},
                     {"batError", "BAT-ERROR: Please replace battery !"},
                     {"AckError", "ACK-ERROR: Please make power-on reset !"}};
        if (lParam >= 0 && lParam < 3) {
            show_status(device_addr, tr_(flags[lParam].key, flags[lParam].def));
            // The communication error that ends the exchange keeps this reason in view.
            if (f_exchange)
                f_device_error_text = status_middle_lbl->text();
        }
        break;
    }
    case stRecordState: on_record_state(lParam); break;
    case stOtherSerial:
    case stOtherClass: {
        const QString first =
            code == stOtherSerial
                ? tr_("sn_change", "Device has been changed Serial Number is not identical with previously read "
                                   "Serialnumber !")
                : tr_("class_group_change", "Device has been changed. Device Class/Group are not identical with "
                                            "previously read Device Class/Group !");
        // The logger found is named with this when its contents are read.
        if (f_other_logger) {
            f_other_logger_reason = first;
            if (keep_unwritten_setup)
                f_other_logger_note = keep_unwritten_setup();
        } else
            platform::messageBox(this, QString(),
                                 first + QStringLiteral("\n\r") + tr_("Please change device", "Please change device !"),
                                 platform::PromptIcon::Warning);
        show_status(tr_("Com", "Com"), first);
        enable_gui(true);
        enable_device_controls(true);
        hide_progress();
        let_paint_through();
        DeviceCalibration1->setEnabled(false);
        leave_exchange_busy();
        break;
    }
    case stComError:
    case stPortNotOpened: {
        log(catNone, lError, QStringLiteral("Com ERROR : COM[") + port_text() + QLatin1Char(']'));
        const bool was_write = f_exchange_is_write;
        // A refused or cut write says so, and why when the logger told.
        const QString not_programmed =
            was_write ? tr_("no_programming", " -> Device could not be programmed with new settings") : QString();
        if (!f_device_error_text.isEmpty())
            show_status(device_addr, f_device_error_text + not_programmed);
        else
            show_status(tr_("Com", "Com"), tr_("ComError", "Com ERROR :") + QStringLiteral("COM[") + port_text() +
                                               QLatin1Char(']') + not_programmed + with_space(talv2_silence_text()));
        if (was_write) {
            log(catNone, lError, QStringLiteral("Device could not be programmed with new settings"));
            if (f_set_mark_stop)
                show_record_stopped_warning();
        }
        // Only a read that found its logger read anything: the memory of one that did not is the last read's.
        const bool was_read = f_exchange_is_read && f_read_found_logger;
        const bool was_contents = f_exchange_is_contents;
        // A command the user gave that waited for these contents is not done: he hears it, and why;
        // contents cut by closing the window were not unanswered, and nothing is told after it.
        const QString not_done =
            was_contents && f_after_contents && !f_closing ? f_after_contents_unanswered : QString();
        // The line is gone: online measurement ends as if its button was pressed.
        stop_online_measurement();
        hide_progress();
        enable_gui(true);
        enable_device_controls(true);
        DeviceCalibration1->setEnabled(false);
        leave_exchange_busy();
        // What was read completely before the failure is kept.
        if (was_read && !A_Device_Handler->memory().index().isEmpty())
            store_records_read(true);
        // A list half read, or of the logger before, must not be read from.
        if (was_contents) {
            forget_contents();
            if (f_other_logger_box)
                f_other_logger_box->unanswered = true;
        }
        if (!not_done.isEmpty()) {
            QString text = tr_("not_done_no_answer", "%1: not done, the logger did not answer.").arg(not_done);
            if (const QString talv2 = talv2_silence_text(); !talv2.isEmpty())
                text += QStringLiteral("\n\r") + talv2;
            platform::messageBox(this, QString(), text, platform::PromptIcon::Warning);
        }
        break;
    }
    case stClock:
        log(catNone, lNormal, tr_("deviceTime", "DEVICE Time :") + DateTimeToStr(dev.Device_Time));
        break;
    case stOtherLogger:
        f_other_logger = true;
        if (lParam == 1) {
            // The exchange stopped before it read or wrote anything.
            hide_progress();
            enable_gui(true);
            enable_device_controls(true);
            leave_exchange_busy();
        } else {
            // At once: nothing may start between the identification and the new logger's contents.
            take_other_logger();
        }
        break;
    case stWriteEnded:
        hide_progress();
        if (lParam == 0) {
            log(catNone, lError,
                QStringLiteral("Com ERROR :") + port_text() +
                    QStringLiteral(" -> Device could not be programmed with new settings"));
            show_status(tr_("Com", "Com"),
                        tr_("ComError", "Com ERROR :") + QStringLiteral(" COM[") + port_text() + QStringLiteral("] ") +
                            tr_("no_programming", " -> Device could not be programmed with new settings"));
            enable_gui(true);
            enable_device_controls(true);
            if (f_set_mark_stop)
                show_record_stopped_warning();
            leave_exchange_busy();
        } else if (lParam == config_write::writeRefused) {
            // The logger was not touched: the configuration must change, a retry cannot help.
            log(catNone, lError, QStringLiteral("Configuration refused -> Device was not programmed"));
            show_status(tr_("Com", "Com"),
                        tr_("config_refused", "Configuration refused: the device was not programmed"));
            enable_gui(true);
            enable_device_controls(true);
            leave_exchange_busy();
        } else if (lParam == 1) {
            if (setup_written)
                setup_written();
            wait_ms(1000);
            enable_gui(false);
            read_table_of_contents();
        }
        break;
    case stReadingRecords:
        f_read_found_logger = true;
        // The read found the record's logger at the port: its connection is booked with its battery.
        catalogue_step("site information", [this, &dev, lParam] {
            if (links.site_add_history)
                links.site_add_history(dev.SN(), double(lParam));
        });
        break;
    case stNotSupported:
        show_status(tr_("Com", "Com"), tr_("ComError", "Com ERROR :") + QStringLiteral(" COM[") + port_text() +
                                           QStringLiteral("] ") + tr_("dev_no_support", "Device not supported"));
        break;
    case stMarkStopped:
        f_set_mark_stop = true;
        log(catCommunication, lNormal, QStringLiteral("Error while executing Procedure Set a Mark"));
        show_record_stopped_warning();
        break;
    case stMarkSet:
        f_set_mark_stop = false;
        log(catCommunication, lNormal, QStringLiteral("Set a Mark successfully executed"));
        show_warning_panel(warnGreen,
                           tr_("Record prepared", "Record prepared") + QStringLiteral("  ") +
                               tr_("new_rec_succ", "New record succesfully initialized"),
                           sphereActive);
        let_paint_through();
        // Shown for two seconds, then gone; the window keeps serving meanwhile.
        QTimer::singleShot(2000, warn_record_stopped_panel, [this] {
            if (!f_set_mark_stop)
                warn_record_stopped_panel->hide();
        });
        break;
    default: break;
    }
}

void Tmain_Form::on_record_state(std::intptr_t lParam)
{
    T_Device& dev = A_Device_Handler->device();
    const QString online_suffix = tr_("online_active", "  Online Mode active");
    const QString device_addr = tr_("DeviceAddr", "DeviceAddr:") + addr_text();
    auto log3 = [this](const char* frame, const char* text) {
        log(catCore, lNormal, QString::fromLatin1(frame));
        log(catCore, lNormal, QString::fromLatin1(text));
        log(catCore, lNormal, QString::fromLatin1(frame));
    };
    switch (lParam) {
    case rsStopped:
        dev.rec_state = tr_("Record stopped", "Record stopped");
        show_record_state(dev.rec_state, sphereStopped);
        f_set_mark_stop = true;
        log3("!!!!!!!!!!!!!!!!!!!!!!!!!", "Device stopped");
        show_status(device_addr, dev.rec_state + (online_mode ? QStringLiteral(" ") + online_suffix : QString()));
        break;
    case rsPrepared:
        dev.rec_state = tr_("Record prepared", "Record prepared");
        show_status(QStringLiteral("Device Adr:") + addr_text(),
                    dev.rec_state + (online_mode ? QStringLiteral("  ") + online_suffix : QString()));
        show_record_state(dev.rec_state, spherePrepared);
        f_set_mark_stop = false;
        hide_record_stopped_warning();
        log3("-------------------------", "Device prepared");
        break;
    case rsActive:
        dev.rec_state = tr_("Record active", "Record active");
        show_status(device_addr, dev.rec_state + (online_mode ? QStringLiteral(" ") + online_suffix : QString()));
        show_record_state(dev.rec_state, sphereActive);
        f_set_mark_stop = false;
        hide_record_stopped_warning();
        log3("++++++++++++++++++++++++++++++", "Device recording record active");
        break;
    case rsMemoryFull:
        dev.rec_state = tr_("Memory full", "Memory full");
        show_status(device_addr, dev.rec_state + (online_mode ? QStringLiteral(" ") + online_suffix : QString()));
        show_record_state(dev.rec_state, sphereStopped);
        log3("******************************", "Device Memory full");
        break;
    case rsBattery:
        T_BatteryGauge_Observer::getInstance().set_Capacity(dev.BatteryCapacity);
        show_status(device_addr, tr_("bat_is", "Battery Capacity is : ") + QString::number(dev.BatteryCapacity) +
                                     QStringLiteral(" %"));
        break;
    case rsComplete: on_table_of_contents_complete(); break;
    default: break;
    }
}

QString Tmain_Form::logger_key(int sn, int device_class, int group, bool talv2)
{
    return QStringLiteral("%1/%2/%3/%4").arg(sn).arg(device_class).arg(group).arg(talv2);
}

bool Tmain_Form::close_windows_of_previous_logger()
{
    const T_Device& dev = A_Device_Handler->device();
    const QString now = logger_key(dev.SN(), dev.Class, dev.Group, is_TALV2);
    const bool other = !f_logger_shown.isEmpty() && now != f_logger_shown;
    f_logger_shown = now;
    if (!other)
        return false;
    // The channel lists and the online table are rebuilt for the new logger; a window holding the
    // previous logger's set-up of its own closes.
    if (waterlevel_graf_Form)
        waterlevel_graf_Form->close();
    for (const auto& hook : on_other_logger)
        hook();
    return true;
}

void Tmain_Form::on_table_of_contents_complete()
{
    T_Device& dev = A_Device_Handler->device();
    if (note_setup_before_contents)
        note_setup_before_contents();
    ignore_trackbar = true;
    const bool switched = close_windows_of_previous_logger();
    const bool asked = std::exchange(f_contents_asked, false);
    f_contents_by_user = asked || f_contents_show_setup || std::exchange(f_scan_asked, false);
    const QString expected = std::exchange(f_contents_expected, QString());
    const std::function<void()> then = std::exchange(f_after_contents, nullptr);
    f_after_contents_unanswered.clear();
    const bool read_direct = std::exchange(wiz_read_direct, false);
    // Asked for by the user, the contents of another logger than the one he meant come with a word.
    // A scan nobody asked for that found another logger names it before anything goes to it.
    const bool other = (asked && !expected.isEmpty() && expected != f_logger_shown) ||
                       (switched && !f_contents_by_user && !f_other_logger_box);
    // A write that waited for them keeps what was typed for a logger of the same kind, and says so.
    const QString setup_note = other && then && keep_unwritten_setup ? keep_unwritten_setup() : QString();
    f_contents_unknown = false;
    renew_device_row();
    if (!is_TALV2) {
        ShowLargeDisplay1->setEnabled(true);
        T_Channel_names::getInstance().set_gsmTyp(-1);
        fill_record_overviews();
        show_device_identity_in_list();
        build_channel_lists();
        for (const auto& hook : on_table_of_contents)
            hook();
        build_channel_ranges();
        set_waterlevel_graf_case();
        hide_progress();
        let_paint_through();
        catalogue_step("site information", [this, &dev] {
            if (links.site_sn)
                links.site_sn(dev.SN());
        });
        DeviceCalibration1->setEnabled(true);
        // The pages show this logger's set-up now: a clock found off ticks their clock setting again.
        dev_time->setProperty("clockOff", false);
        show_snapshot_values();
        if (!TIniHandler::getInstance().automatic_onlinemode()) {
            online_mode = false;
            wait_ms(250);
            set_online_mode(false);
        } else {
            online_mode = set_online_mode(true);
            if (online_mode) {
                show_status(tr_("Com", "Com"), dev.rec_state + online_suffix_text());
                led_index = ledDevice;
            } else {
                show_status(QString(), QString());
                led_index = ledOff;
            }
        }
        // The wizard's online tile scales the online chart for the logger found.
        if (wiz_online_clicked)
            init_online_graf();
        wiz_online_clicked = false;
        enable_gui(true);
    } else {
        voltage_lbl->setText(tr_("voltage", "voltage") + QStringLiteral(": ") +
                             FloatToStrFixed(dev.BatteryVoltage, 15, 2) + QStringLiteral(" V"));
        fill_record_overviews();
        T_Channel_names::getInstance().set_gsmTyp(dev.GSMTyp);
        T_ChannelListObserver::getInstance()._Device(&dev);
        enable_gui(true);
        hide_progress();
        ShowLargeDisplay1->setEnabled(false);
        let_paint_through();
    }
    if (!is_TALV2) {
        mainPageControl->setTabVisible(mainPageControl->indexOf(write_Tab), !scan_from_wizard);
        enable_gui(true);
        scan_from_wizard = false;
    }
    enable_device_controls(true);
    leave_exchange_busy();
    // A command that waited for them goes only to the logger it was meant for.
    if (other) {
        log(catCommunication, lNormal, QStringLiteral("Another logger at the port, SN %1").arg(dev.SN()));
        show_status(tr_("Com", "Com"), other_logger_text(false));
        QString text = other_logger_text(bool(then));
        if (!setup_note.isEmpty())
            text += QStringLiteral("\n\r") + setup_note;
        platform::messageBox(this, QString(), text, platform::PromptIcon::Information);
    } else if (then) {
        then();
    }
    // The wizard's "Read Last Record": the read button works only once the device controls are back.
    if (read_direct)
        read_btn->click();
    // Only the first table of contents after an unattended start reads by itself.
    if (started_with_autoread_param && !f_autoread_done) {
        f_autoread_done = true;
        read_btn->click();
    }
    ignore_trackbar = false;
}

// ------------------------------------------------------ device-status panel

void Tmain_Form::start_move_panel_timerTimer()
{
    start_move_panel_timer->stop();
    move_panel_Timer->start();
}

void Tmain_Form::move_panel_TimerTimer()
{
    status_moving_panel->move(status_moving_panel->x(), status_moving_panel->y() - slideStep);
    if (status_moving_panel->y() + status_moving_panel->height() < 0) {
        move_panel_Timer->stop();
        status_moving_panel->hide();
    }
}

void Tmain_Form::update_TimerTimer()
{
    status_right_lbl->setText(DateToStr(Now()) + QLatin1Char(' ') + TimeToStr(Now()));
    if (online_mode)
        online_tick();
}
