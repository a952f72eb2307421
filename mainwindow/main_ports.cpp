// Finding loggers: the port scan, the device list with its Activate
// buttons, the choice of the active port and the TALV2 mode.

#include "QUARLO_MAIN.h"

#include "large_display.h"
#include "main_texts.h"
#include "observers.h"
#include "small_dialogs.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/logFile.h"
#include "device/Channel_List_Observer.h"
#include "device/Data_Handler.h"
#include "device/channel_list.h"
#include "device/Device_Handler.h"
#include "platform/prompt.h"

#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QTimer>
#include <QTreeWidget>

using namespace main_const;
using main_texts::tr_;
using main_texts::with_space;

// The first entry with both class and group equal wins: class 30 group 1 gives 12, and class 5
// groups 7 and 9 share picture 10. A pair not in the table gives -1, which the callers take as a
// row without a picture.
int device_picture(int device_class, int group)
{
    struct Picture {
        int device_class, group, picture;
    };
    static const Picture pictures[] = {{5, 5, 6},  {5, 6, 8},   {5, 7, 10}, {5, 8, 9}, {5, 9, 10},
                                       {5, 10, 13}, {9, 5, 11}, {10, 2, 7}, {30, 1, 12}};
    for (const Picture& p : pictures)
        if (p.device_class == device_class && p.group == group)
            return p.picture;
    return -1;
}

// The result stays within 0 to 5, with plain icons even and selected ones odd; device_list_image
// relies on that parity. A port type outside the table is clamped to its nearest end, so type 2
// selected gives 4 + 1 = 5 and type 7 selected gives 5 too.
int port_icon(int port_type, bool selected)
{
    // ptUSB 2/3, ptSerial 0/1, ptBth 4/5
    static const int base[] = {2, 0, 4};
    return base[std::clamp(port_type, 0, 2)] + (selected ? 1 : 0);
}

// Builds the texts without touching a widget, so a new row and a renewed one are worded alike.
// renew_device_row depends on this when it compares the device text to see whether another logger
// has come. An empty note is what lets add_device_entry give the row its button.
T_Device_Row device_row(const T_Found_Device& d, const QString& detected)
{
    T_Device_Row row;
    row.port = QString::number(d.port_number);
    row.device = QStringLiteral("Class %1 Group %2 Year.Week %3.%4 SN :%5")
                     .arg(d.device_class)
                     .arg(d.group)
                     .arg(d.year)
                     .arg(d.week)
                     .arg(d.serial);
    // Both texts are placeholders at this point. show_device_identity_in_list later replaces
    // noIdentity for the selected port, but takes notSupportedNorda as a mark to leave the row
    // alone.
    row.identity = d.is_norda() ? notSupportedNorda : noIdentity;
    row.detected = detected;
    if (d.is_norda())
        row.note = QStringLiteral("not supported device!");
    row.picture = device_picture(d.device_class, d.group);
    return row;
}

namespace {

const char* const kPortIndex = "port_index";

// The device list's pictures: ports 0 to 5 (serial, USB, Bluetooth; each plain
// and selected) and the device pictures 6 to 13, drawn small.
QIcon device_list_image(int index)
{
    // Each picture is drawn on its first use and kept until the program ends. A negative index
    // matches neither branch below and gives a transparent icon.
    static QHash<int, QIcon> made;
    if (const auto it = made.constFind(index); it != made.constEnd())
        return *it;
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setPixelSize(8);
    f.setBold(true);
    p.setFont(f);
    if (index >= 0 && index <= 5) {
        static const char* const kinds[] = {"RS", "RS", "USB", "USB", "BT", "BT"};
        // The odd numbers are the selected ones, as port_icon builds them.
        const bool selected = index % 2 == 1;
        p.setPen(Qt::darkGray);
        p.setBrush(selected ? QColor(60, 170, 60) : QColor(235, 235, 235));
        p.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 2, 2);
        p.setPen(selected ? Qt::white : Qt::black);
        p.drawText(QRect(0, 2, 16, 12), Qt::AlignCenter, QString::fromLatin1(kinds[index]));
    } else if (index >= 6) {
        // A logger body, its cap coloured by the picture's number.
        const QColor cap = QColor::fromHsv((index - 6) * 45 % 360, 160, 200);
        p.setPen(Qt::darkGray);
        p.setBrush(QColor(210, 210, 210));
        p.drawRoundedRect(QRectF(4.5, 4.5, 7, 11), 1.5, 1.5);
        // The hue moves 45 degrees per picture: 6 gives 0 and 13 gives 315, so the eight device
        // pictures all differ. A picture 14 would come round to 0 again and look like 6.
        p.setBrush(cap);
        p.drawRect(QRectF(3.5, 0.5, 9, 4));
    }
    // The painter has to let go of the pixmap before the icon takes its copy.
    p.end();
    return made[index] = QIcon(pm);
}

QString try_detect_text(int number)
{
    return tr_("try_detect", "Try to detect device at port") + QLatin1Char('[') + QString::number(number) +
           QLatin1Char(']');
}

} // namespace

// ------------------------------------------------------------------- the scan

void Tmain_Form::scan_ports(bool asked)
{
    // The scan processes window events between ports, so a click or a port change can call this
    // method again while it runs. Such a call is dropped, not remembered.
    if (f_scanning)
        return;
    // The request is only noted here. When rescan_when_idle carries it out it passes false for
    // asked, so a postponed scan keeps the logger in use even if the user had asked for the scan.
    if (A_Data_Handler && A_Data_Handler->exchange_running()) {
        f_rescan_when_idle = true;
        return;
    }
    if (platform::promptOpen()) {
        // The user is asked something (a write's confirmation): the command answered runs on the logger
        // it was asked for, and the ports are looked at after it.
        f_rescan_when_idle = true;
        platform::whenNoPromptOpen(this, [this] { guarded("rescan", [this] { rescan_when_idle(); }); });
        return;
    }
    f_scanning = true;
    // The guard covers each return below, so a cancelled scan cannot leave f_scanning set and
    // block the later ones. The successful path clears the flag earlier, before it reads the table
    // of contents.
    const auto scan_end = qScopeGuard([this] {
        f_scanning = false;
        // A scan that read no contents (nothing found, cancelled) ends the wizard's "Read Last Record"
        // and online tile too.
        if (!f_exchange) {
            wiz_read_direct = false;
            wiz_online_clicked = false;
        }
    });
    TIniHandler& ini = TIniHandler::getInstance();
    T_Device_Handler& h = *A_Device_Handler;
    T_Device& dev = h.device();

    // 1
    enable_gui(false);
    // The window has just been disabled, and a return from this method has to enable it again:
    // cancelled() does so itself, as do the branch for nothing found and the one for a late
    // cancel. On success the reading of the table of contents follows instead.
    status_moving_panel->move(status_moving_panel->x(), 0);
    status_moving_panel->show();
    device_status_active_mode->hide();
    device_status_active_img->hide();
    device_status_record_mode->hide();
    start_move_panel_timer->start();
    online_mode = false;
    set_online_mode(false);
    // Cleared before the first check, otherwise the cancel of an earlier scan would end this one
    // at once.
    f_cancel_scan = false;
    forget_device_records();
    // 2
    f_Port_List = h._Port_List();
    // The address comes from the mode last chosen: enter_talv2_mode sets bus_adresse, and it
    // reaches the device here. A change of mode therefore has to come before the scan.
    dev.Device_Adress = std::uint8_t(bus_adresse);
    dev.read_recordROM_bus_like = bus_faehig;
    // 3
    scan_form->Gauge1->setValue(0);
    scan_form->show();
    scan_form->setWindowTitle(tr_("wait_scan", "Please wait. Scanning ports and updating list."));
    show_status(tr_("scan", "scan"), tr_("wait_scan", "Please wait scanning ports and updating list"));
    // 4
    device_listview->clear();
    // Emptied together with the list widget, because row i of the list and entry i of f_found
    // describe the same logger. Choosing, repainting and renewing rows all index one by the
    // position in the other.
    f_found.clear();
    set_status_led(ledOff);

    // Asks the port the handler is set to and tells whether a logger is there. Class 5 group 1
    // counts as found even when initDevice reports an error. This needs the fresh record: with a
    // class 5 group 1 logger on one port, a silent port after it would otherwise count as found
    // too.
    auto identify = [&](const T_Com_Port_Description& port) {
        // Each port's answer fills its own record; a silent port shows nothing of the one before.
        h.renew_device();
        // False just for a Bluetooth port while the handler's port is already open; that
        // connection is used as it stands.
        const bool open_first = !(port.port_type == ptBth && h._port_open());
        const int result = h.initDevice(open_first);
        return result == 0 || (dev.Class == 5 && dev.Group == 1);
    };
    // Lets a waiting click on Cancel through and hands the flag to the handler, false as well as
    // true, so no old cancel lingers there. When it returns true the window is already restored
    // and the caller has only to return. Rows found so far stay in the list, but no active port is
    // chosen and nothing is read.
    auto cancelled = [&] {
        QApplication::processEvents();
        h.cancel = f_cancel_scan;
        if (!f_cancel_scan)
            return false;
        scan_form->hide();
        enable_gui(true);
        return true;
    };
    // Must run before the next identify, since the texts and the new row are taken from the device
    // record which that call renews. With untranslated_rest the status text from the class onwards
    // stays in English; the log line is English either way.
    auto found = [&](int index, const T_Com_Port_Description& port, bool untranslated_rest) {
        const QString numbers = QStringLiteral("%1 Group %2 Year.Week %3.%4").arg(dev.Class).arg(dev.Group).arg(dev.Year).arg(dev.Week);
        log(catNone, lNormal,
            QStringLiteral("ORVELT DEVICE : COM [") + QString::number(port.port_number) +
                (untranslated_rest ? QStringLiteral("]   Class ") : QStringLiteral("]  Class ")) + numbers);
        const QString text =
            untranslated_rest
                ? tr_("orvelt_device", "Orvelt Device") + QStringLiteral(" : COM [") + QString::number(port.port_number) +
                      QStringLiteral("]   Class ") + numbers
                : tr_("orvelt_device", "Orvelt Device") + QStringLiteral(" : COM [") + QString::number(port.port_number) +
                      QStringLiteral("]   ") + tr_("Class", "Class") + QString::number(dev.Class) +
                      tr_("group", " Group ") + QString::number(dev.Group) + tr_("year_week", " Year.Week ") +
                      QString::number(dev.Year) + QLatin1Char('.') + QString::number(dev.Week);
        show_status(tr_("scan", "scan"), text);
        set_status_led(ledDevice);
        add_device_entry(index);
    };

    // Holds the light shown when the scan is over. Once a logger is found it stays ledDevice:
    // silent, logger, silent gives ledPort, ledDevice, ledDevice. Without any port it stays
    // ledOff, as it does when the preferred port has no logger.
    int led_state = ledOff;
    const int count = int(f_Port_List.size());
    if (!ini.USE_PREF_PORT_ONLY()) {
        // 5
        if (count > 0)
            scan_form->Gauge1->setMaximum(count);
        for (int i = 0; i < count; ++i) {
            if (cancelled())
                return;
            // Counts from 1 up to the maximum of count, so the gauge is full while the last port
            // is tried.
            scan_form->Gauge1->setValue(i + 1);
            const T_Com_Port_Description& port = f_Port_List[std::size_t(i)];
            // initDevice is given no port, so the handler has to be pointed at the number and type
            // before identify is called.
            h.Com_Port_No = port.port_number;
            h.selected_port_type = port.port_type;
            show_status(tr_("scan", "scan"), try_detect_text(port.port_number));
            scan_form->set_message(try_detect_text(port.port_number));
            if (!identify(port)) {
                const QString text = tr_("no_orvelt_device", "NO Orvelt Device") + QStringLiteral(" : COM [") +
                                     QString::number(port.port_number) + QLatin1Char(']');
                show_status(tr_("scan", "scan"), text);
                scan_form->set_message(text);
                log(catNone, lNormal,
                    QStringLiteral("NO ORVELT DEVICE found : COM [") + QString::number(port.port_number) +
                        QLatin1Char(']'));
                if (led_state != ledDevice)
                    led_state = ledPort;
                continue;
            }
            found(i, port, false);
            led_state = ledDevice;
        }
    } else {
        // 6: only the preferred port; an absent one is never opened.
        scan_form->Gauge1->setMaximum(std::max(0, count - 1));
        // The loop below only looks for the number in the list and opens nothing. Its gauge counts
        // from 0 to count - 1: three ports show 0, 1, 2.
        const int preferred = ini.PREFERRED_COM();
        int index = -1;
        for (int i = 0; i < count; ++i) {
            if (cancelled())
                return;
            scan_form->Gauge1->setValue(i);
            if (f_Port_List[std::size_t(i)].port_number == preferred)
                index = i;
        }
        // Catches a cancel that came during the last step of the loop, before the port is opened.
        if (cancelled())
            return;
        h.Com_Port_No = preferred;
        show_status(tr_("scan", "scan"), try_detect_text(preferred));
        scan_form->set_message(try_detect_text(preferred));
        if (index >= 0)
            h.selected_port_type = f_Port_List[std::size_t(index)].port_type;
        // The index is tested first, so identify and the list are never reached with -1.
        if (index < 0 || !identify(f_Port_List[std::size_t(index)])) {
            show_status(tr_("scan", "scan"), QStringLiteral("No device found on default Com Port!"));
            scan_form->set_message(tr_("no_orvelt_device", "NO Orvelt Device") + QStringLiteral(" : COM [") +
                                   QString::number(preferred) + QLatin1Char(']'));
        } else {
            found(index, f_Port_List[std::size_t(index)], true);
            led_state = ledDevice;
        }
    }

    // 7: the active port. A scan a port's arrival or removal started keeps the logger the user works
    // on wherever it is found: the remembered port may hold another logger plugged beside it.
    act_port_no = ini.COM_PORT();
    // Stays at the end when no logger has been shown yet. The iterator is compared with
    // f_found.end() again further down, so f_found must not gain or lose entries before that.
    const auto in_use = std::find_if(f_found.begin(), f_found.end(), [this](const T_Found_Device& d) {
        return !f_logger_shown.isEmpty() && logger_key(d.serial, d.device_class, d.group, is_TALV2) == f_logger_shown;
    });
    // With loggers on ports 3 and 5 and port 5 remembered, an asked scan takes 5, while an unasked
    // one takes 3 if the logger in use is now there. If port 7 is remembered and the logger in use
    // is gone, the first found, 3, is taken. With nothing found the remembered number stays and is
    // named in the closing message. The stored setting is not changed here.
    if (!asked && in_use != f_found.end()) {
        act_port_no = in_use->port_number;
    } else if (f_found.size() == 1) {
        act_port_no = f_found.front().port_number;
    } else if (f_found.size() > 1) {
        const bool configured_found = std::any_of(f_found.begin(), f_found.end(), [this](const T_Found_Device& d) {
            return d.port_number == act_port_no;
        });
        if (!configured_found)
            act_port_no = f_found.front().port_number;
    }
    // With nothing found no port is marked, and the handler keeps the port it had selected before.
    for (T_Com_Port_Description& port : f_Port_List) {
        port.selected = port.port_number == act_port_no && !f_found.empty();
        if (port.selected) {
            h.selected_port = port.port_number;
            h.selected_port_type = port.port_type;
        }
    }
    // Comes after the handler has its selected port, because the green row is chosen by that
    // number and not by act_port_no.
    repaint_device_list();
    // 8
    set_status_led(led_state);
    if (f_found.empty()) {
        // 9
        show_status(tr_("device", "device"), tr_("scan_completed", "Scanning ports completed") + QLatin1Char(' ') +
                                                 tr_("nodevice", "No device found on Port") + QStringLiteral(" :") +
                                                 QString::number(act_port_no) + with_space(talv2_silence_text()));
        // Nothing will be read: the gauge TALV2 mode showed for the read has nothing to count.
        hide_progress();
        enable_gui(true);
        fill_port_lists();
        scan_form->hide();
        return;
    }
    // 10
    show_status(QStringLiteral("OK"), tr_("scan_completed", "Scanning ports completed") + QLatin1Char(' ') +
                                          tr_("active_port", "Active Port set on Com No. ") +
                                          QString::number(act_port_no));
    scan_form->hide();
    QApplication::processEvents();
    // The events processed just before give Cancel a last chance. The rows and the active port
    // then stay as found, but no table of contents is read.
    if (!f_cancel_scan) {
        // The search is over. From here a new scan request is no longer dropped as a repeated one;
        // while an exchange runs it is postponed instead.
        f_scanning = false;
        if (!asked && !f_logger_shown.isEmpty() && in_use == f_found.end())
            name_logger_switched_to();
        // A TALV2 logger found on the active port is served in TALV2 mode, however the scan was started.
        for (const T_Found_Device& d : f_found)
            if (d.port_number == act_port_no && d.is_talv2() && !is_TALV2)
                enter_talv2_mode(true);
        read_table_of_contents();
        fill_port_lists();
    } else {
        enable_gui(true);
    }
}

void Tmain_Form::name_logger_switched_to()
{
    // The logger in use is gone: the one now active is named before anything is done with it, in the
    // box its table of contents ends with.
    const auto active = std::find_if(f_found.begin(), f_found.end(),
                                     [this](const T_Found_Device& d) { return d.port_number == act_port_no; });
    if (active == f_found.end())
        return;
    const QString named = other_logger_named(active->serial, active->device_class, active->group);
    log(catCommunication, lNormal,
        QStringLiteral("The logger in use is gone; SN %1 at port %2 is used now").arg(active->serial).arg(act_port_no));
    show_status(tr_("Com", "Com"), named);
    // The handler's count of other loggers is noted together with the box. It belongs to this
    // handler, which is why renew_handlers sets it to -1 when a new one starts counting.
    f_other_logger_box_met = A_Device_Handler->other_loggers_met();
    f_other_logger_box = Other_Logger_Box{QString(), named, QString()};
}

// Does nothing if the noted request has been served in the meantime or if something is running
// again. In the second case the flag stays set, so the request is not lost.
void Tmain_Form::rescan_when_idle()
{
    // An exchange the answered question started ends in leave_exchange_busy, which scans then.
    if (!f_rescan_when_idle || f_scanning || f_exchange || (A_Data_Handler && A_Data_Handler->exchange_running()))
        return;
    // Cleared before the call, because scan_ports may have to postpone again and sets the flag
    // anew.
    f_rescan_when_idle = false;
    scan_ports(false);
}

// Expects the device record to hold the answer of this very port. It appends one entry to f_found
// and one row to the list, which keeps their positions equal.
void Tmain_Form::add_device_entry(int port_index)
{
    const T_Com_Port_Description& port = f_Port_List[std::size_t(port_index)];
    const T_Device& dev = A_Device_Handler->device();
    T_Found_Device d;
    d.port_number = port.port_number;
    d.port_type = port.port_type;
    d.device_class = dev.Class;
    d.group = dev.Group;
    d.year = dev.Year;
    d.week = dev.Week;
    d.serial = dev.SN();
    f_found.push_back(d);
    A_Device_Handler->Com_Port_No = port.port_number;

    const T_Device_Row row = device_row(d, DateTimeToStr(Now()));
    auto* item = new QTreeWidgetItem(device_listview);
    item->setText(dcPort, row.port);
    item->setText(dcDevice, row.device);
    item->setText(dcIdentity, row.identity);
    item->setText(dcDetected, row.detected);
    // The picture numbers are stored beside the icons, here and for the device column, and have to
    // be changed together with them, as repaint_device_list and renew_device_row do.
    item->setData(dcPort, Qt::UserRole, port_icon(port.port_type, false));
    item->setIcon(dcPort, device_list_image(port_icon(port.port_type, false)));
    item->setData(dcDevice, Qt::UserRole, row.picture);
    if (row.picture >= 0)
        item->setIcon(dcDevice, device_list_image(row.picture));
    item->setData(dcPort, Qt::UserRole + 1, port_index);
    // A column narrower than its texts (a long date format, an identity) widens, never cutting them.
    for (const int c : {dcDevice, dcIdentity, dcDetected})
        device_listview->setColumnWidth(
            c, std::max(device_listview->columnWidth(c),
                        static_cast<QAbstractItemView*>(device_listview)->sizeHintForColumn(c)));
    if (!row.note.isEmpty()) {
        // The note stands where the Activate button would: this device cannot be used.
        item->setToolTip(dcIdentity, row.note);
        item->setText(dcActivate, row.note);
        return;
    }
    auto* activate = new QPushButton(tr_("Activate", "Activate"));
    activate->setObjectName(QStringLiteral("activate_btn_%1").arg(port.port_number));
    activate->setProperty(kPortIndex, port_index);
    activate->setFixedHeight(16 + 6);
    // The mode is copied into the button's handler, as d ends with this method. The button thus
    // keeps the kind of logger seen now, while a press on the row asks f_found at that moment.
    const bool talv2 = d.is_talv2();
    connect(activate, &QPushButton::clicked, this, [this, port_index, talv2] {
        guarded("activate_port", [&] {
            if (talv2)
                activate_port_as_talv2(port_index);
            else
                activate_port(port_index);
        });
    });
    // The list takes ownership of the button, so clearing the list at the next scan deletes it
    // too.
    device_listview->setItemWidget(item, dcActivate, activate);
}

// Repaints each row, so the one selected before turns white again without having to be remembered.
// With act_port_no at noPort no row is green.
void Tmain_Form::repaint_device_list()
{
    const int selected = A_Device_Handler->selected_port;
    for (int i = 0; i < device_listview->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = device_listview->topLevelItem(i);
        const bool on = item->text(dcPort).toInt() == selected && act_port_no != noPort;
        const QBrush brush(on ? notStoredGreen : QColor(Qt::white));
        for (int c = 0; c < device_listview->columnCount(); ++c)
            item->setBackground(c, brush);
        const int icon = port_icon(f_found[std::size_t(i)].port_type, on);
        item->setData(dcPort, Qt::UserRole, icon);
        item->setIcon(dcPort, device_list_image(icon));
    }
    device_listview->viewport()->update();
}

// Brings the selected port's row in line with the device record, for instance when another logger
// answers at the same port. A serial number of 0 is taken as no usable record and leaves the row
// as it is.
void Tmain_Form::renew_device_row()
{
    const T_Device& dev = A_Device_Handler->device();
    if (dev.SN() == 0)
        return;
    const int port = A_Device_Handler->selected_port;
    for (int i = 0; i < device_listview->topLevelItemCount() && std::size_t(i) < f_found.size(); ++i) {
        T_Found_Device& d = f_found[std::size_t(i)];
        if (d.port_number != port)
            continue;
        d.device_class = dev.Class;
        d.group = dev.Group;
        d.year = dev.Year;
        d.week = dev.Week;
        d.serial = dev.SN();
        const T_Device_Row row = device_row(d, DateTimeToStr(Now()));
        QTreeWidgetItem* item = device_listview->topLevelItem(i);
        // The text holds class, group, year, week and serial number, so equal texts mean the same
        // logger. Its time of detection then stays as first shown.
        if (item->text(dcDevice) == row.device)
            continue;
        item->setText(dcDevice, row.device);
        item->setText(dcDetected, row.detected);
        item->setData(dcDevice, Qt::UserRole, row.picture);
        // The empty icon removes the picture of the logger before when the new one has none.
        item->setIcon(dcDevice, row.picture >= 0 ? device_list_image(row.picture) : QIcon());
    }
}

// Only one logger's identity is known at a time, so the rows of the other ports go back to the
// placeholder.
void Tmain_Form::show_device_identity_in_list()
{
    const QString identity = A_Device_Handler->device().Identity();
    for (int i = 0; i < device_listview->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = device_listview->topLevelItem(i);
        if (item->text(dcIdentity) == notSupportedNorda)
            continue;
        item->setText(dcIdentity, item->text(dcPort).toInt() == A_Device_Handler->selected_port ? identity : noIdentity);
    }
}

// Fetches the port list anew before the hooks run, so they see the current ports.
// device_list_pressed runs the hooks without this step and keeps the marks choose_port has just
// set.
void Tmain_Form::fill_port_lists()
{
    f_Port_List = A_Device_Handler->_Port_List();
    for (const auto& hook : on_port_lists)
        hook();
}

// ------------------------------------------------------- choosing a device

void Tmain_Form::forget_device_records()
{
    T_BatteryGauge_Observer::getInstance().set_Capacity(0);
    Record_overview1->clear();
    Record_overview2->clear();
    voltage_lbl->clear();
    accu_animation->stop();
    // These three are hidden, while voltage_lbl is just emptied: whether that one shows is decided
    // by enter_talv2_mode.
    for (QLabel* accu : {eco_load_status, accu_volt, accu_state_lbl})
        accu->hide();
    F_Accu_Satus = {};
}

// Despite its name the parameter is a row, that is an index into f_found; callers holding a port
// index convert it with row_of_port_index first. The method neither stores the port in the
// settings nor reads from the logger, both of which are left to the caller.
void Tmain_Form::choose_port(int port_index)
{
    if (port_index < 0 || port_index >= int(f_found.size()))
        return;
    // The records and battery shown belong to the logger read last; a failed read must not leave them.
    forget_device_records();
    const T_Found_Device& d = f_found[std::size_t(port_index)];
    act_port_no = d.port_number;
    for (T_Com_Port_Description& port : f_Port_List)
        port.selected = port.port_number == act_port_no;
    // Set before the repaint, which finds the green row by the handler's selected port.
    A_Device_Handler->selected_port = d.port_number;
    A_Device_Handler->selected_port_type = T_PortType(d.port_type);
    repaint_device_list();
}

// Row index of a device-list entry (the Activate button knows its port index).
static int row_of_port_index(const std::vector<T_Com_Port_Description>& ports, const std::vector<T_Found_Device>& found,
                             int port_index)
{
    if (port_index < 0 || port_index >= int(ports.size()))
        return -1;
    // Port index and row differ as soon as a port is silent: with loggers on the first and third
    // of three ports, port index 2 is row 1. The port number is what both lists share.
    const int number = ports[std::size_t(port_index)].port_number;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (found[i].port_number == number)
            return int(i);
    return -1;
}

// The key depends on is_TALV2, so the mode has to be set before this is called, as the three
// callers do. The row is not checked and must be valid.
QString Tmain_Form::row_logger_key(int row) const
{
    const T_Found_Device& d = f_found[std::size_t(row)];
    // A row that names no serial number expects the logger shown.
    return d.serial == 0 ? QString() : logger_key(d.serial, d.device_class, d.group, is_TALV2);
}

void Tmain_Form::activate_port(int port_index)
{
    const int row = row_of_port_index(f_Port_List, f_found, port_index);
    if (row < 0)
        return;
    // The order matters: the port is chosen first, then the mode is set, and only then is the
    // table of contents asked for, because the key it expects is made with that mode.
    choose_port(row);
    TIniHandler::getInstance().COM_PORT(act_port_no);
    show_status(QStringLiteral("OK"), tr_("active_port", "Active Port set on Com No. ") + QString::number(act_port_no));
    enter_talv2_mode(false);
    ask_table_of_contents(row_logger_key(row));
}

// Same course as activate_port but with TALV2 mode on, and without storing the port: the
// remembered port stays what it was.
void Tmain_Form::activate_port_as_talv2(int port_index)
{
    const int row = row_of_port_index(f_Port_List, f_found, port_index);
    if (row < 0)
        return;
    choose_port(row);
    show_status(QStringLiteral("OK"), tr_("active_port", "Active Port set on Com No. ") + QString::number(act_port_no));
    enter_talv2_mode(true);
    ask_table_of_contents(row_logger_key(row));
}

void Tmain_Form::device_list_pressed(int y)
{
    // The x position is fixed near the left edge, so a press counts for its row whatever column it
    // hits.
    QTreeWidgetItem* item = device_listview->itemAt(5, y);
    // A press below the last row leaves no port active. For a press on a row, choose_port sets the
    // number again.
    act_port_no = noPort;
    if (!item)
        return;
    const int row = device_listview->indexOfTopLevelItem(item);
    choose_port(row);
    for (const auto& hook : on_port_lists)
        hook();
    TIniHandler::getInstance().COM_PORT(act_port_no);
    show_status(QStringLiteral("OK"), tr_("active_port", "Active Port set on Com No. ") + QString::number(act_port_no));
    enter_talv2_mode(f_found[std::size_t(row)].is_talv2());
    ask_table_of_contents(row_logger_key(row));
}

// Sets the mode and everything in the window that hangs on it. It sends nothing to a logger: the
// new address reaches the device at the next scan. Each call also brings the reading page to the
// front.
void Tmain_Form::enter_talv2_mode(bool on)
{
    is_TALV2 = on;
    treatdeviceasTALV2Logger1->setChecked(on);
    bus_adresse = on ? talv2Address : TIniHandler::getInstance().Bus_Addr();
    // The wizard serves ordinary loggers only, whichever way or from whichever page a TALV2 logger
    // is chosen: its task page and simple mode end before the locks are set.
    if (on && leave_wizard)
        leave_wizard();
    // The pages and menus are opened for either mode first. For TALV2 the locks are set at the
    // very end, so none of these lines can undo them.
    for (QWidget* page : {write_Tab, dummy_viewer_sheet, wizard_tab})
        mainPageControl->setTabVisible(mainPageControl->indexOf(page), true);
    mainPageControl->setCurrentWidget(read_Tab);
    Graph1->menuAction()->setEnabled(true);
    Programming1->menuAction()->setEnabled(true);
    channel_group_box->setVisible(!on);
    voltage_lbl->setVisible(on);
    gsm_img->setVisible(on);
    ShowDataTable1->setEnabled(on);
    if (on) {
        // The large display shows an ordinary logger's channels: it has nothing to show a TALV2 logger.
        if (display_form)
            display_form->close();
        keep_talv2_locks();
        show_progress();
    }
}

// ------------------------------------------------------------ TALV2 switch

void Tmain_Form::renew_handlers()
{
    // The old pair goes (joining any thread), a new pair comes with this window as receiver.
    A_Device_Handler->stop_port_poll();
    // The channel lists point at the old device: they are made again for the new one.
    free_channel_lists();
    T_ChannelListObserver::getInstance()._Device(nullptr);
    // The data handler goes first, so that its work has ended before the device handler and its
    // device go.
    T_Data_Handler::resetInstance();
    T_Device_Handler::resetInstance();
    // Cleared so that nothing reached before take_handlers can use a handler that is gone.
    A_Data_Handler = nullptr;
    A_Device_Handler = nullptr;
    take_handlers();
    // The new handler counts the other loggers it meets from nought.
    f_other_logger_box_met = -1;
    f_Port_List_at_startUP = A_Device_Handler->_Port_List_at_startUP();
    act_port_no = TIniHandler::getInstance().COM_PORT();
    // The new handler knows nothing of the earlier choice, so it gets the remembered port before
    // its polling starts.
    A_Device_Handler->selected_port = act_port_no;
    A_Device_Handler->start_port_poll();
}

// The menu item's new state decides the mode. The mode comes first because it sets the bus
// address, then the handlers are replaced, and the scan last writes that address into the new
// device.
void Tmain_Form::treatdeviceasTALV2Logger1Click()
{
    enter_talv2_mode(treatdeviceasTALV2Logger1->isChecked());
    renew_handlers();
    scan_ports();
}
