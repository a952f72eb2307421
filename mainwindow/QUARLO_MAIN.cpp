/*
 * Builds the main window and carries the program from start to close. The constructor lays out
 * menus, pages, dialogs and timers, then runs the start steps, which either make this start the
 * serving instance or hand its files to a running one and leave the window unused. The first show
 * fills the pages and starts the port poll, and after it a timer or the named files decide whether
 * ports are scanned or the viewer opens. User commands mostly pass through one exception guard,
 * and other windows are reached through optional callbacks in `links`. Closing first cancels and
 * awaits a running exchange, then stops timers and saves settings; the destructor frees the shared
 * objects afterwards. Two flags, for a handed-over start and for a closing already done, keep
 * these phases from running twice or on objects that were never made.
 */
#include "QUARLO_MAIN.h"

#include "first_start.h"
#include "main_texts.h"
#include "waterlevel_graf.h"
#include "observers.h"
#include "single_instance.h"
#include "small_dialogs.h"
#include "core/program_version.h"
#include "widget_names.h"

#include "core/FormatSettings.h"
#include "core/HelpHandler.h"
#include "core/IniHandler.h"
#include "core/Translator.h"
#include "core/WorkingDirHandler.h"
#include "core/YFile.h"
#include "core/color_manager.h"
#include "core/logFile.h"
#include "core/logForm.h"
#include "core/physical_units.h"
#include "data/stored_recording.h"
#include "data/channel_names.h"
#include "data/catalogue_repair.h"
#include "data/sqlite_catalogue.h"
#include "data/db_form.h"
#include "data/db_handler.h"
#include "data/file_view.h"
#include "data/overview.h"
#include "data/site_manager.h"
#include "device/Channel_List_Observer.h"
#include "device/Data_Handler.h"
#include "device/Device_Handler.h"
#include "device/FTDI_DETECT.h"
#include "device/user_meas_form.h"
#include "platform/atomic_file.h"
#include "platform/known_folders.h"
#include "platform/program_folder.h"
#include "platform/prompt.h"
#include "platform/user_file.h"
#include "programming/online_time_ticker.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLibrary>
#include <QMenuBar>
#include <QMessageBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QGridLayout>
#include <QGroupBox>

#include <qcustomplot.h>

#include <cmath>

using namespace main_const;
using main_texts::tr_;

namespace {

// Makes a percentage gauge, so callers pass values from 0 to 100 without scaling. The object is
// created without a parent; the layout it is added to later gives it one, and with it an owner.
QProgressBar* gauge(const char* name)
{
    auto* g = named(new QProgressBar, name);
    g->setRange(0, 100);
    g->setValue(0);
    g->setTextVisible(true);
    return g;
}

// Used for the list on the read page and the one in the wizard, so both have the same four
// columns. A column added here reaches both lists, and code that fills or reads them must agree
// with this order.
QTreeWidget* record_list(const char* name)
{
    auto* list = named(new QTreeWidget, name);
    list->setRootIsDecorated(false);
    list->setColumnCount(4);
    list->setHeaderLabels({QStringLiteral("Rec No"), QStringLiteral("Start Date"), QStringLiteral("Start Time"),
                           QStringLiteral("Size")});
    list->setColumnWidth(0, 70);
    list->setColumnWidth(1, 80);
    list->setColumnWidth(2, 80);
    list->setColumnWidth(3, 57);
    return list;
}

// What a second start says when the running program did not take its names
// (none: the program was only started again).
QString not_handed_over_text(const QStringList& names)
{
    // An empty list means that no file is at stake, so the user only learns that the other program
    // does not answer. With names, each is put on its own line below the sentence so that it can
    // be opened by hand.
    if (names.isEmpty())
        return tr_("already_running", "QUARLO 5 is already running and does not answer.");
    return tr_("not_handed_over", "QUARLO 5 is already running and did not take these files; open them there:") +
           QLatin1Char('\n') + names.join(QLatin1Char('\n'));
}

} // namespace

// ------------------------------------------------------------------ creation

Tmain_Form::Tmain_Form(const QStringList& arguments, QWidget* parent) : QMainWindow(parent)
{
    // The widgets and timers have to exist before the start steps run, because those steps restore
    // the form, disable controls and start timers. A start that is handed over returns early from
    // the second part and leaves a window with widgets but without handlers.
    setObjectName(QStringLiteral("main_Form"));
    setWindowTitle(QStringLiteral("QUARLO 5 XE2"));
    setMinimumSize(800, 600);
    resize(1024, 720);
    // The wait is kept as a callable member, so it can be exchanged for another. This one blocks
    // the calling thread for the whole time, and no events are handled on that thread meanwhile.
    wait_ms = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    build_gui();
    FormCreate(arguments);
}

// A start that was handed over, or ended in the first-start dialogs, never took the handlers and
// must not save settings over those of the running program, so it skips everything. Otherwise
// closing is made up for here if no close event did it, since an exchange must have ended before
// the objects it uses are freed.
Tmain_Form::~Tmain_Form()
{
    if (f_handed_over)
        return;
    if (!f_closing)
        FormClose();
    free_held_objects();
}

// Stacks three rows: the status line, the progress bar, and the device list with the warning
// beside it. The progress panel and the warning start hidden and take no room until shown, so the
// device list has the full width in ordinary use.
QWidget* Tmain_Form::build_status_panel()
{
    status_panel = named(new QWidget, "status_panel");
    status_panel->setFixedHeight(statusPanelHeight);
    led = named(new QLabel, "led");
    led->setFixedSize(18, 18);
    status_left_lbl = named(new QLabel, "status_left_lbl");
    status_left_lbl->setMinimumWidth(120);
    status_middle_lbl = named(new QLabel, "status_middle_lbl");
    // A long message gives way to the clock instead of pushing it out of a narrow window.
    status_middle_lbl->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The width is measured from the current date and time in the label's own font, with 8 pixels
    // to spare. It is taken once, so a font changed later would not be followed.
    status_right_lbl = named(new QLabel, "status_right_lbl");
    // The clock keeps its room whatever the line shows and before its first tick.
    status_right_lbl->setMinimumWidth(
        status_right_lbl->fontMetrics().horizontalAdvance(DateToStr(Now()) + QLatin1Char(' ') + TimeToStr(Now())) +
        8);
    progress_panel = named(new QWidget, "progress_panel");
    progress1 = named(new QProgressBar, "progress1");
    progress1->setTextVisible(false);
    auto* pl = new QHBoxLayout(progress_panel);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(progress1);
    progress_panel->hide();

    device_listview = named(new QTreeWidget, "device_listview");
    device_listview->setRootIsDecorated(false);
    device_listview->setColumnCount(5);
    device_listview->setHeaderLabels({QStringLiteral("COM Port"), QStringLiteral("device"), QStringLiteral("Identity"),
                                      QStringLiteral("device detected"), QStringLiteral("Activate")});
    // The five widths add up to 60 + 300 + 200 + 120 + 80 = 760 pixels, below the window's minimum
    // width of 800. There must be one entry per column, as the loop below runs to 5.
    const int widths[] = {60, 300, 200, 120, 80};
    for (int c = 0; c < 5; ++c)
        device_listview->setColumnWidth(c, widths[c]);
    // Item views receive mouse events on their viewport, so a filter on the list itself would not
    // see clicks on the rows.
    device_listview->viewport()->installEventFilter(this);

    warn_record_stopped_panel = named(new QWidget, "warn_record_stopped_panel");
    warn_record_stopped_panel->setAutoFillBackground(true);
    warn_device_status_img = named(new QLabel, "warn_device_status_img");
    dev_not_rec_lbl = named(new QLabel(QStringLiteral("Record was stopped ! Device does not record data!")),
                            "dev_not_rec_lbl");
    dev_not_rec_lbl->setWordWrap(true);
    confirm_record_stopped_btn = named(new QPushButton(QStringLiteral("Confirm")), "confirm_record_stopped_btn");
    auto* wl = new QVBoxLayout(warn_record_stopped_panel);
    auto* wrow = new QHBoxLayout;
    wrow->addWidget(warn_device_status_img);
    wrow->addWidget(dev_not_rec_lbl, 1);
    wl->addLayout(wrow);
    wl->addWidget(confirm_record_stopped_btn);
    warn_record_stopped_panel->setFixedWidth(240);
    warn_record_stopped_panel->hide();
    // Confirming only records in the log that the user has seen the warning and hides it. Nothing
    // is sent to the device, which stays stopped.
    connect(confirm_record_stopped_btn, &QPushButton::clicked, this, [this] {
        log(catCore, lNormal, QStringLiteral("User pressed confirm -> Device stopped and does not record data!"));
        warn_record_stopped_panel->hide();
    });

    auto* line = new QHBoxLayout;
    line->addWidget(led);
    line->addWidget(status_left_lbl);
    line->addWidget(status_middle_lbl, 1);
    line->addWidget(status_right_lbl);
    auto* lower = new QHBoxLayout;
    lower->addWidget(device_listview, 1);
    lower->addWidget(warn_record_stopped_panel);
    auto* layout = new QVBoxLayout(status_panel);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    layout->addLayout(line);
    layout->addWidget(progress_panel);
    layout->addLayout(lower, 1);
    return status_panel;
}

// Puts the record list with its folder line and commands on the left, the channel panel in the
// middle and the file list at the right edge. Only the left part has a stretch factor, so it takes
// the room a wider window gives.
QWidget* Tmain_Form::build_read_page()
{
    read_Tab = named(new QWidget, "read_Tab");
    Record_overview1 = record_list("Record_overview1");
    battery = gauge("battery");
    scan_button = named(new QPushButton(QStringLiteral("scan ports (F2)")), "scan_button");
    refresh_btn = named(new QPushButton(QStringLiteral("refresh table of content (F3)")), "refresh_btn");
    read_btn = named(new QPushButton(QStringLiteral("read (F4)")), "read_btn");
    select_all_btn = named(new QPushButton(QStringLiteral("select all records")), "select_all_btn");
    auto_viewer_check = named(new QCheckBox(QStringLiteral("Start Viewer when Record read completed")),
                              "auto_viewer_check");
    check_115k = named(new QCheckBox(QStringLiteral("Use 115'200 baud")), "check_115k");
    file_view_panel = named(new QWidget, "file_view_panel");
    file_view_panel->setFixedWidth(file_view::kWidth + 4);
    // An edit, so a long folder scrolls in place instead of widening the page.
    arbeitsverz_lbl = named(new QLineEdit, "arbeitsverz_lbl");
    arbeitsverz_lbl->setReadOnly(true);
    // The whole folder shows in the hint however far it scrolls.
    connect(arbeitsverz_lbl, &QLineEdit::textChanged, arbeitsverz_lbl, &QWidget::setToolTip);
    eplore_btn = named(new QPushButton(QStringLiteral("...")), "eplore_btn");
    eplore_btn->setFixedWidth(30);
    channel_group_box = named(new QWidget, "channel_group_box");
    online_btn = named(new QPushButton(QStringLiteral("online")), "online_btn");
    // The channel list owns every control of its panel, so the button sits beside it.
    read_channel_panel = named(new QFrame, "read_channel_panel");
    // Wide enough for the channels' long names beside their values.
    read_channel_panel->setMinimumSize(380, 200);
    auto* cl = new QVBoxLayout(channel_group_box);
    cl->addWidget(read_channel_panel, 1);
    cl->addWidget(online_btn);
    gsm_img = named(new QLabel(QStringLiteral("TALV2")), "gsm_img");
    gsm_img->setToolTip(QStringLiteral("Quarlo 5 asumes the connected device is a TALV2 Logger "));
    gsm_img->setStyleSheet(QStringLiteral("background:#2060a0;color:white;padding:4px;font-weight:bold"));
    // Hidden at first like the voltage beside it, because no TALV2 logger is chosen when the page
    // is built.
    gsm_img->hide();
    voltage_lbl = named(new QLabel, "voltage_lbl");
    voltage_lbl->hide();

    // The commands sit under the record list, so the list keeps the width its columns need.
    auto* buttons = new QGridLayout;
    buttons->addWidget(scan_button, 0, 0);
    buttons->addWidget(refresh_btn, 0, 1);
    buttons->addWidget(read_btn, 1, 0);
    buttons->addWidget(select_all_btn, 1, 1);
    auto* batteryRow = new QHBoxLayout;
    batteryRow->addWidget(named(new QLabel(QStringLiteral("Battery")), "battery_lbl"));
    batteryRow->addWidget(battery, 1);
    // The arguments after the row and column are the spans: row 2, column 0, one row high and two
    // columns wide. The battery row and the two check boxes thus reach across both button columns.
    buttons->addLayout(batteryRow, 2, 0, 1, 2);
    buttons->addWidget(auto_viewer_check, 3, 0, 1, 2);
    buttons->addWidget(check_115k, 4, 0, 1, 2);
    buttons->addWidget(gsm_img, 5, 0);
    buttons->addWidget(voltage_lbl, 5, 1);
    auto* folder = new QHBoxLayout;
    folder->addWidget(arbeitsverz_lbl, 1);
    folder->addWidget(eplore_btn);
    auto* left = new QVBoxLayout;
    left->addWidget(Record_overview1, 1);
    left->addLayout(folder);
    left->addLayout(buttons);
    auto* layout = new QHBoxLayout(read_Tab);
    layout->addLayout(left, 1);
    layout->addWidget(channel_group_box);
    layout->addWidget(file_view_panel);
    return read_Tab;
}

// Builds the menu page with its tiles and device status, then the read page and the online page.
// The other pages are added empty here. Widgets that appear on both the read page and the wizard
// are separate objects, such as the two record lists, so code that updates one has to update the
// other.
QWidget* Tmain_Form::build_wizard()
{
    wizard_tab = named(new QWidget, "wizard_tab");
    wizard_control = named(new QTabWidget, "wizard_control");
    wizard_control->tabBar()->hide();
    // Its pages are chosen by the tiles, never by its hidden tab bar: Tab must not stop on it.
    wizard_control->setFocusPolicy(Qt::NoFocus);
    wiz_menu = named(new QWidget, "wiz_menu");
    wiz_read = named(new QWidget, "wiz_read");
    prog_tab = named(new QWidget, "prog_tab");
    graf_tab = named(new QWidget, "graf_tab");
    online_tab = named(new QWidget, "online_tab");
    db_tab = named(new QWidget, "db_tab");
    conv_tab = named(new QWidget, "conv_tab");
    comport_tab = named(new QWidget, "comport_tab");
    // The order in this list fixes the page numbers: wiz_menu is 0, wiz_read 1, and so on to
    // comport_tab as 7. The tile table below uses these numbers, so a page inserted or moved here
    // needs the table changed with it.
    for (QWidget* page : {wiz_menu, wiz_read, prog_tab, graf_tab, online_tab, db_tab, conv_tab, comport_tab})
        wizard_control->addTab(page, page->objectName());

    // The tile menu: one picture button per wizard page.
    struct Tile {
        const char* name;
        const char* caption;
        int page;
    };
    // The last number of each entry is an index into the wizard's pages. "Chart" has 3 and so
    // leads to graf_tab. "Status" has 0, the menu page itself, because the device status is shown
    // there beside the tiles.
    static const Tile tiles[] = {{"wiz_menu_read_img", "Read Data", 1},     {"wiz_menu_prog_img", "Programming", 2},
                                 {"wiz_menu_chart_img", "Chart", 3},        {"wiz_menu_online_img", "Online", 4},
                                 {"wiz_menu_db_img", "Database", 5},        {"wiz_menu_convert_img", "Convert", 6},
                                 {"wiz_menu_usb_img", "COM Ports", 7},      {"wiz_menu_checkstatus_img", "Status", 0}};
    auto* tileGrid = new QGridLayout;
    int k = 0;
    for (const Tile& t : tiles) {
        auto* panel = new QWidget;
        // The picture is the first letter of the caption in large type, so "Programming" shows a
        // P.
        auto* img = named(new QLabel(QString::fromLatin1(t.caption).left(1)), t.name);
        img->setFixedSize(56, 56);
        img->setAlignment(Qt::AlignCenter);
        img->setProperty("tag", 0);
        // Reached with Tab like a button, and shown so when it has the keyboard.
        img->setFocusPolicy(Qt::TabFocus);
        img->setStyleSheet(
            QStringLiteral("QLabel{font-size:28px;color:#20508c} QLabel:focus{border:2px dotted #20508c}"));
        // The caption is named after its picture without "_img" ("Status": check_dev_lbl); a click on
        // either runs the tile.
        auto* caption = new QLabel(QString::fromLatin1(t.caption));
        // Cutting four characters removes "_img", so "wiz_menu_read_img" gives a caption named
        // "wiz_menu_read". A new tile name must end in "_img" for this to hold; the tile with page
        // 0 is the exception with its fixed name.
        caption->setObjectName(t.page == 0 ? QStringLiteral("check_dev_lbl") : QString::fromLatin1(t.name).chopped(4));
        auto* pl = new QHBoxLayout(panel);
        pl->addWidget(img);
        // The caption is only as wide as its text, so a click beside it runs no tile.
        pl->addWidget(caption);
        pl->addStretch(1);
        // The tiles are collected here because the button observer registers them during the start
        // and has to let go of each of them on closing.
        wizard_tiles << img;
        const int page = t.page;
        QObject::connect(caption, &QLabel::linkActivated, this, [this, page] { wizard_control->setCurrentIndex(page); });
        // Tiles fill two columns row by row: the sixth has k = 5 and lands in row 2, column 1, and
        // the eighth ends in row 3, column 1.
        tileGrid->addWidget(panel, k / 2, k % 2);
        ++k;
    }

    status_moving_panel = named(new QWidget, "status_moving_panel");
    device_status_title = named(new QLabel(QStringLiteral("Device Status")), "device_status_title");
    device_status_title->setStyleSheet(QStringLiteral("font-weight:bold"));
    device_status_active_mode = named(new QLabel, "device_status_active_mode");
    device_status_active_img = named(new QLabel, "device_status_active_img");
    device_status_record_mode = named(new QLabel, "device_status_record_mode");
    cur_val_title = named(new QLabel(QStringLiteral("Snap-Shot Channel Values")), "cur_val_title");
    // One row and two columns are only the starting size, without headers, so the table looks like
    // a plain list of names and values.
    cur_values = named(new QTableWidget(1, 2), "cur_values");
    cur_values->horizontalHeader()->hide();
    cur_values->verticalHeader()->hide();
    device_status_gauge = gauge("device_status_gauge");
    eco_load_status = named(new QLabel, "eco_load_status");
    accu_volt = named(new QLabel, "accu_volt");
    accu_state_lbl = named(new QLabel, "accu_state_lbl");
    // Shown only for a logger whose accumulator reports a charge state.
    eco_load_status->hide();
    accu_volt->hide();
    accu_state_lbl->hide();
    dev_time = named(new QLabel(QStringLiteral("dd.mm.yyyy hh:mm:ss")), "dev_time");
    auto* sl = new QVBoxLayout(status_moving_panel);
    auto* srow = new QHBoxLayout;
    srow->addWidget(device_status_active_img);
    srow->addWidget(device_status_active_mode, 1);
    sl->addWidget(device_status_title);
    sl->addLayout(srow);
    sl->addWidget(device_status_record_mode);
    sl->addWidget(dev_time);
    sl->addWidget(cur_val_title);
    sl->addWidget(cur_values, 1);
    sl->addWidget(device_status_gauge);
    status_moving_panel->setFixedWidth(300);
    // The tiles keep their places when the panel has slid away.
    QSizePolicy keep = status_moving_panel->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    status_moving_panel->setSizePolicy(keep);
    // The accumulator stays in view under the tiles as long as its logger is the one selected.
    auto* arow = new QHBoxLayout;
    arow->addWidget(eco_load_status);
    arow->addWidget(accu_volt);
    arow->addWidget(accu_state_lbl);
    arow->addStretch(1);
    auto* tilesAndAccu = new QVBoxLayout;
    tilesAndAccu->addLayout(tileGrid, 1);
    tilesAndAccu->addLayout(arow);
    auto* menuLayout = new QHBoxLayout(wiz_menu);
    menuLayout->addLayout(tilesAndAccu, 1);
    menuLayout->addWidget(status_moving_panel);

    Record_overview2 = record_list("Record_overview2");
    wiz_scan_btn = named(new QPushButton(QStringLiteral("scan ports (F2)")), "wiz_scan_btn");
    wiz_read_btn = named(new QPushButton(QStringLiteral("read (F3)")), "wiz_read_btn");
    wiz_read_batt_Gauge = gauge("wiz_read_batt_Gauge");
    battery2 = gauge("battery2");
    auto* rl = new QHBoxLayout(wiz_read);
    auto* rb = new QVBoxLayout;
    rb->addWidget(wiz_scan_btn);
    rb->addWidget(wiz_read_btn);
    rb->addWidget(wiz_read_batt_Gauge);
    rb->addStretch();
    rl->addWidget(Record_overview2, 1);
    rl->addLayout(rb);

    wiz_start_meas_btn = named(new QPushButton(QStringLiteral("Start Online Meas")), "wiz_start_meas_btn");
    wiz_online_bat_cap_gauge = gauge("wiz_online_bat_cap_gauge");
    wiz_Chart = named(new QCustomPlot, "wiz_Chart");
    wiz_Chart->yAxis2->setVisible(true);
    // Both charts hold the same ticker through a shared pointer, so their time axes are labelled
    // by the same rules. A change made to this ticker shows in both.
    const QSharedPointer<QCPAxisTicker> ticker = online_time_ticker();
    wiz_Chart->xAxis->setTicker(ticker);
    wiz_dp_Chart = named(new QCustomPlot, "wiz_dp_Chart");
    wiz_dp_Chart->xAxis->setTicker(ticker);
    // The upper chart stays between 140 and 200 pixels high, while the stretch given to row 1
    // below hands the remaining height to the channels' chart.
    wiz_dp_Chart->setMinimumHeight(140);
    wiz_dp_Chart->setMaximumHeight(200);
    auto* ol = new QGridLayout(online_tab);
    // The differential pressure (or rain amount) above the channels' chart.
    ol->addWidget(wiz_dp_Chart, 0, 0, 1, 3);
    ol->addWidget(wiz_Chart, 1, 0, 1, 3);
    ol->addWidget(wiz_start_meas_btn, 2, 0);
    ol->addWidget(battery2, 2, 1);
    ol->addWidget(wiz_online_bat_cap_gauge, 2, 2);
    ol->setRowStretch(1, 1);
    // The online channel list owns every control of its group.
    auto* onlineChannels = named(new QGroupBox(QStringLiteral("Channels")), "wiz_channel_online");
    onlineChannels->setMinimumWidth(400);
    wiz_channel_online = onlineChannels;
    // The group starts in row 0, column 3, and spans three rows and one column, so it stands
    // beside both charts and the button row.
    ol->addWidget(wiz_channel_online, 0, 3, 3, 1);

    auto* layout = new QVBoxLayout(wizard_tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wizard_control);
    return wizard_tab;
}

// Creates the menus with two small helpers and then connects the entries in one block. Entries
// created here without a connection below, such as "Write configuration", have no effect from this
// method alone.
void Tmain_Form::build_menus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // The menu and the action that stands for it in the bar get the same object name, so either
    // can be found by it. The name is independent of the caption, which may be translated.
    auto menu = [bar](const char* name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    // The entry belongs to its menu. Leaving out the key gives an empty sequence, and then no
    // shortcut is set.
    auto item = [this](QMenu* m, const char* name, const QString& caption, QKeySequence key = {}) {
        QAction* a = m->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    File1 = menu("File1", QStringLiteral("&File"));
    ShowLogFile1 = item(File1, "ShowLogFile1", QStringLiteral("Show LogFile"));
    Close1 = item(File1, "Close1", QStringLiteral("&Close"), QKeySequence(Qt::CTRL | Qt::Key_F4));
    ReadData1 = menu("read_data", QStringLiteral("Read Data"));
    Scannow1 = item(ReadData1, "Scannow1", QStringLiteral("Scan ports"), QKeySequence(Qt::Key_F2));
    Refreshtableofcontent1 =
        item(ReadData1, "refreshtableofcontent1", QStringLiteral("Refresh table of content"), QKeySequence(Qt::Key_F3));
    Selectallrecords1 = item(ReadData1, "selectallrecords1", QStringLiteral("Select all records"));
    Read1 = item(ReadData1, "read1", QStringLiteral("Read"), QKeySequence(Qt::Key_F4));
    ShowLargeDisplay1 = item(ReadData1, "ShowLargeDisplay1", QStringLiteral("Show Large Display"));
    Programming1 = menu("Programming", QStringLiteral("Programming"));
    DeviceCalibration1 = item(Programming1, "DeviceCalibration1", QStringLiteral("Device Calibration"));
    StopRecord1 = item(Programming1, "StopRecord1", QStringLiteral("Stop Record"));
    Writeconfiguration1 = item(Programming1, "writeconfiguration1", QStringLiteral("Write configuration"));
    Graph1 = menu("View1", QStringLiteral("Graph"));
    WaterlevelGraph1 = item(Graph1, "WaterlevelGraf1", QStringLiteral("Waterlevel Graph"));
    // The entry starts greyed out, as does "Show Data Table" further down, and stays so until
    // other code enables it.
    WaterlevelGraph1->setEnabled(false);
    DataGraph1 = item(Graph1, "DataGraph1", QStringLiteral("Data Graph  Viewer"), QKeySequence(Qt::Key_F5));
    Datastored1 = menu("Data1", QStringLiteral("Data stored"));
    SiteInfo1 = item(Datastored1, "SiteInfo1", QStringLiteral("Site Info"));
    Database1 = item(Datastored1, "Database1", QStringLiteral("Database"));
    Updatelistofdataalreadyread1 =
        item(Datastored1, "Updatelistofdataalreadyread1", QStringLiteral("Update list of data already read"));
    Tools1 = menu("ools1", QStringLiteral("Tools"));
    QAction* fileConverter = item(Tools1, "FileConverter1", QStringLiteral("File Converter"));
    QAction* wlConverter = item(Tools1, "WaterLevelConverter1", QStringLiteral("Water Level Converter"));
    TALV21 = menu("TALV21", QStringLiteral("TALV2"));
    treatdeviceasTALV2Logger1 = item(TALV21, "treatdeviceasTALV2Logger1", QStringLiteral("treat device as TALV2 Logger"));
    treatdeviceasTALV2Logger1->setCheckable(true);
    ShowDataTable1 = item(TALV21, "ShowDataTable1", QStringLiteral("Show Data Table"));
    ShowDataTable1->setEnabled(false);
    Settings1 = menu("Settings1", QStringLiteral("Settings"));
    Support1 = menu("Support1", QStringLiteral("Support"));
    OpenDownloadFolder1 = item(Support1, "OpenDownloadFolder1", QStringLiteral("Open Download Folder"));
    About1 = item(Support1, "About1", QStringLiteral("About"));
    Help1 = menu("Help1", QStringLiteral("Help"));
    HelpIndex1 = item(Help1, "HelpIndex1", QStringLiteral("Help Index"));
    ContextHelp1 = item(Help1, "ContextHelp1", QStringLiteral("Context Help"));

    // Each command runs inside the guard, because an exception must not leave a Qt slot: it would
    // pass through the event loop and could end the program. Only the pointer `what` is kept, not
    // the text, so callers have to pass string literals, which live as long as the program.
    auto on = [this](QAction* a, const char* what, std::function<void()> f) {
        connect(a, &QAction::triggered, this, [this, what, f = std::move(f)] { guarded(what, f); });
    };
    on(ShowLogFile1, "ShowLogFile1", [] { TlogForm::enableForm(); });
    // Goes through the close event like the window's own close button, so unsaved site edits can
    // still stop it.
    on(Close1, "Close1", [this] { close(); });
    on(Scannow1, "Scannow1", [this] { scan_ports_asked(); });
    on(Refreshtableofcontent1, "Refreshtableofcontent1", [this] { refresh_table_of_contents(); });
    on(Selectallrecords1, "Selectallrecords1", [this] { select_all_records(); });
    on(Read1, "Read1", [this] { read_btnClick(); });
    on(StopRecord1, "StopRecord1", [this] { StopRecord1Click(); });
    on(DataGraph1, "DataGraph1", [this] { start_viewer(); });
    on(SiteInfo1, "SiteInfo1", [this] {
        // The windows behind `links` are attached from outside and may be absent. An empty
        // callback makes the command do nothing, where calling it would throw.
        if (links.show_site_info)
            links.show_site_info();
    });
    QAction* general = item(Settings1, "General1", QStringLiteral("General"));
    on(general, "General1Click", [this] {
        if (links.show_settings)
            links.show_settings();
    });
    on(fileConverter, "FileConverter1Click", [this] {
        if (links.show_file_converter)
            links.show_file_converter();
    });
    on(wlConverter, "WaterLevelConverter1Click", [this] {
        if (links.show_wl_converter)
            links.show_wl_converter();
    });
    on(Database1, "Database1", [this] {
        if (links.show_db_form)
            links.show_db_form();
    });
    on(treatdeviceasTALV2Logger1, "treatdeviceasTALV2Logger1", [this] { treatdeviceasTALV2Logger1Click(); });
    on(ShowDataTable1, "ShowDataTable1", [this] {
        if (links.show_talv2_data_table)
            links.show_talv2_data_table();
    });
    on(About1, "About1", [this] { about_form->exec(); });
    on(HelpIndex1, "HelpIndex1", [this] {
        T_HelpHandler& help = T_HelpHandler::get_instance();
        bool call = false;
        // A true result ends the matter. Otherwise the path at which the index topic was expected
        // is worked out and shown to the user.
        if (help.CommonFormHelp(HELP_CONTEXT, helpIndexContext, call))
            return;
        say_no_help(T_HelpHandler::topicPath(help.helpFile(), HH_HELP_CONTEXT, helpIndexContext));
    });
    on(ContextHelp1, "ContextHelp1", [this] {
        T_HelpHandler& help = T_HelpHandler::get_instance();
        // Without the help pages a click in what's-this mode would find nothing: say so at once.
        const QString index = T_HelpHandler::topicPath(help.helpFile(), HH_HELP_CONTEXT, helpIndexContext);
        // The test is on the folder that would hold the index page and not on the page, so it
        // finds out whether there are help pages at all.
        if (!QFileInfo(QFileInfo(index).path()).isDir()) {
            say_no_help(QFileInfo(index).path());
            return;
        }
        // The form has to be set before help mode is switched on, as an earlier user of the
        // handler may have left another form in it.
        help.set_Form(this);
        help.setHelpmode(true);
    });
}

void Tmain_Form::say_no_help(const QString& looked_for)
{
    // No help pages ship with the program: say so, and where they were looked for.
    log(catCore, lError, QStringLiteral("Help not found: ") + looked_for);
    platform::messageBox(this, tr_("help", "Help"),
                         tr_("no_help", "No help pages are installed with this program.") + QStringLiteral("\n") +
                             tr_("help_looked_for", "Looked for:") + QLatin1Char(' ') + looked_for,
                         platform::PromptIcon::Information);
}

// The menus come first, then the pages, the connections, the timers and finally the dialogs. The
// timers are only set up here; the start steps begin them once the handlers they use exist.
void Tmain_Form::build_gui()
{
    build_menus();
    mainPageControl = named(new QTabWidget, "mainPageControl");
    // The tab order matters: the first show selects index 0, which is the wizard, and the viewer's
    // empty page comes last, so that a search for another page can go downwards from it.
    mainPageControl->addTab(build_wizard(), QStringLiteral("Wizzard"));
    mainPageControl->addTab(build_read_page(), QStringLiteral("Read Data"));
    write_Tab = named(new QWidget, "write_Tab");
    dev_page_control = named(new QTabWidget, "dev_page_control");
    dev_info_tab = named(new QWidget, "dev_info_tab");
    simple_tab = named(new QWidget, "simple_tab");
    event_log_tab = named(new QWidget, "event_log_tab");
    WL_config_tab = named(new QWidget, "WL_config_tab");
    Table_logging_sheet = named(new QWidget, "Table_logging_sheet");
    conductivity_calib_Sheet = named(new QWidget, "conductivity_calib_Sheet");
    dev_page_control->addTab(dev_info_tab, QStringLiteral("Device Identity"));
    dev_page_control->addTab(simple_tab, QStringLiteral("Simple Logging"));
    dev_page_control->addTab(event_log_tab, QStringLiteral("Event controlled Logging"));
    dev_page_control->addTab(WL_config_tab, QStringLiteral("Water Level Configuration"));
    dev_page_control->addTab(Table_logging_sheet, QStringLiteral("Table Logging"));
    dev_page_control->addTab(conductivity_calib_Sheet, QStringLiteral("Calibration Conductivity"));
    auto* wl = new QVBoxLayout(write_Tab);
    wl->addWidget(dev_page_control);
    mainPageControl->addTab(write_Tab, QStringLiteral("Programming"));
    dummy_viewer_sheet = named(new QWidget, "dummy_viewer_sheet");
    mainPageControl->addTab(dummy_viewer_sheet, QStringLiteral("Chart Viewer"));

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mainPageControl, 1);
    layout->addWidget(build_status_panel());
    setCentralWidget(central);

    // Choosing "Chart Viewer" opens the viewer and keeps the page shown before.
    int* previous = new int(0);
    connect(mainPageControl, &QTabWidget::currentChanged, this, [this, previous](int index) {
        // The viewer is a window of its own and its tab only a trigger. With page 1 shown and the
        // viewer tab at index 3 clicked, `previous` is still 1, so page 1 is selected again and
        // the viewer then opens. That selection calls this handler once more with index 1, which
        // takes the last line and stores 1.
        if (mainPageControl->widget(index) == dummy_viewer_sheet) {
            if (!mainPageControl->isTabVisible(*previous)) {
                // The page shown was hidden (busy state) and the tab widget moved on by itself:
                // only the user's choice opens the viewer.
                for (int i = index - 1; i >= 0; --i)
                    if (mainPageControl->isTabVisible(i)) {
                        mainPageControl->setCurrentIndex(i);
                        break;
                    }
                return;
            }
            mainPageControl->setCurrentIndex(*previous);
            guarded("mainPageControlChange", [this] { start_viewer(); });
            return;
        }
        *previous = index;
    });
    connect(mainPageControl, &QObject::destroyed, [previous] { delete previous; });

    connect(scan_button, &QPushButton::clicked, this, [this] { guarded("scan_buttonClick", [this] { scan_ports_asked(); }); });
    connect(wiz_scan_btn, &QPushButton::clicked, this, [this] {
        guarded("scan_buttonClick", [this] { scan_ports_asked(); });
    });
    connect(refresh_btn, &QPushButton::clicked, this, [this] {
        guarded("refresh_btnClick", [this] { refresh_table_of_contents(); });
    });
    connect(read_btn, &QPushButton::clicked, this, [this] { guarded("read_btnClick", [this] { read_btnClick(); }); });
    connect(wiz_read_btn, &QPushButton::clicked, this, [this] {
        guarded("read_btnClick", [this] { read_btnClick(); });
    });
    connect(select_all_btn, &QPushButton::clicked, this, [this] { select_all_records(); });
    connect(online_btn, &QPushButton::clicked, this,
            [this] { guarded("online_btnClick", [this] { press_online_btn(); }); });
    // The wizard's online page shows an ordinary logger's channels and charts.
    connect(wiz_start_meas_btn, &QPushButton::clicked, this, [this] {
        guarded("online_btnClick", [this] {
            if (!online_mode && refused_in_talv2(wiz_start_meas_btn->text()))
                return;
            press_online_btn();
        });
    });
    // Both lists share one handler and pass themselves along, so it knows which of them was
    // changed.
    for (QTreeWidget* list : {Record_overview1, Record_overview2}) {
        connect(list, &QTreeWidget::itemChanged, this, [this, list] { record_list_changed(list); });
    }
    // The signal is `clicked` and not `toggled`, so only the user's click is stored. When the
    // first show sets the box from the settings, nothing is written back.
    connect(auto_viewer_check, &QCheckBox::clicked, this,
            [](bool on) { TIniHandler::getInstance().autostart_viewer(on); });
    // For the same reason a state set from code does not reach the device handler by this path;
    // taking the handlers reads the box once for that.
    connect(check_115k, &QCheckBox::clicked, this, [this] { check_115kClick(); });

    startup_Timer = named(new QTimer(this), "startup_Timer");
    startup_Timer->setInterval(startupMs);
    startup_Timer->setSingleShot(true);
    update_Timer = named(new QTimer(this), "update_Timer");
    update_Timer->setInterval(updateMs);
    pipe_timer = named(new QTimer(this), "pipe_timer");
    pipe_timer->setInterval(pipeMs);
    start_move_panel_timer = named(new QTimer(this), "start_move_panel_timer");
    // Only a first value: the start steps replace it with the delay from the settings.
    start_move_panel_timer->setInterval(20000);
    move_panel_Timer = named(new QTimer(this), "move_panel_Timer");
    move_panel_Timer->setInterval(slideMs);
    exchange_guard = named(new QTimer(this), "exchange_guard");
    exchange_guard->setInterval(200);
    connect(startup_Timer, &QTimer::timeout, this, [this] { guarded("startup_TimerTimer", [this] { startup_TimerTimer(); }); });
    connect(update_Timer, &QTimer::timeout, this, [this] { guarded("update_TimerTimer", [this] { update_TimerTimer(); }); });
    connect(start_move_panel_timer, &QTimer::timeout, this, [this] { start_move_panel_timerTimer(); });
    connect(move_panel_Timer, &QTimer::timeout, this, [this] { move_panel_TimerTimer(); });
    accu_animation = named(new QTimer(this), "accu_animation");
    accu_animation->setInterval(online::accuFrameMs);
    connect(accu_animation, &QTimer::timeout, this, [this] {
        // The frame number runs from 0 to accuFrames - 1 and starts again. The picture set is read
        // from the label's property at each tick, so changing the property switches the animation
        // without restarting the timer.
        accu_frame = (accu_frame + 1) % online::accuFrames;
        eco_load_status->setPixmap(online::accu_picture(eco_load_status->property("animation").toString(), accu_frame));
    });
    connect(exchange_guard, &QTimer::timeout, this, [this] { guarded("exchange_guard", [this] { check_exchange_end(); }); });
    connect(pipe_timer, &QTimer::timeout, this, [this] {
        guarded("pipe_timerTimer", [this] {
            QString text;
            // Without an instance, or when no message has come in, the tick ends here at once.
            // Each tick handles at most one message, so several names sent by another start are
            // opened one after the other.
            if (!f_single_instance || !f_single_instance->poll(text))
                return;
            log(catCommunication, lNormal, QStringLiteral("pipe received ->") + text);
            log(catCommunication, lNormal, QStringLiteral("pipe write *shutdown"));
            const QString name = single_instance::clean_pipe_text(text);
            if (name.trimmed().isEmpty())
                return;
            // The viewer is opened first because a file is passed on to it. For a name that is no
            // file the viewer stays closed, and the call below only shows why it cannot be opened.
            if (QFileInfo(name).isFile())
                start_viewer();
            open_named_file(name);
        });
    });

    // The dialogs have this window as parent, so Qt deletes them with it. They are made before the
    // start steps because closing uses some of them without testing for null.
    set_mark_Form = new Tset_mark_Form(this);
    scan_form = new Tscan_form(this);
    about_form = new Tabout_form(this);
    sel_dir_form = new Tsel_dir_form(this);
    selection_check_form = new Tselection_check_form(this);
    device_stopped_warn_form = new Tdevice_stopped_warn_form(this);
    waterlevel_graf_Form = new Twaterlevel_graf_Form(this);
    // Shows the LED as off until a later step reports a state.
    set_status_led(ledOff);
}

// Runs the start in a fixed order: single instance, folders, settings, language, catalogue,
// handlers, observers, timers. Both early returns set f_handed_over, which the show, close and
// destroy steps test, since the members made further down do not exist then. A new step that uses
// a handler has to come after take_handlers.
void Tmain_Form::FormCreate(const QStringList& arguments)
{
    // 2: the command line and the single instance.
    const single_instance::CommandLine cl = single_instance::parse_command_line(arguments);
    started_with_param = cl.started_with_param;
    started_with_autoread_param = cl.started_with_autoread_param;
    autoread_TALV2 = cl.autoread_TALV2;
    Filename = cl.Filename;
    f_named_files = cl.files;
    // The result tells whether this start now serves the socket. The object is kept in either
    // case, because its path is needed to reach the program that does serve.
    f_single_instance = std::make_unique<T_Single_Instance>();
    const bool owns_pipe = f_single_instance->create();
    // Without a folder of this user's alone there is no hand-over: this start runs on its own.
    if (f_single_instance->path().isEmpty())
        log(catCore, lError, QStringLiteral("No private folder for the single-instance socket: files are not handed over"));
    else if (!owns_pipe && !started_with_autoread_param) {
        // The running program takes one name a message.
        const QStringList names = f_named_files.isEmpty() ? QStringList{QStringLiteral("-")} : f_named_files;
        // Returns the names that were not taken. With three files of which the first two are
        // accepted, only the third is left and is opened here or named in the message.
        const QStringList left = single_instance::hand_over_each(f_single_instance->path(), names);
        if (!left.isEmpty() && !single_instance::someone_serves(f_single_instance->path())) {
            // The running program ended meanwhile: this start serves and opens the rest.
            f_single_instance->create();
            // Files already accepted by the other program are dropped from this start's list. When
            // there were none, `left` holds only the placeholder and the list stays empty.
            if (!f_named_files.isEmpty())
                f_named_files = left;
        } else {
            // Never a second program on the same data: what it did not take is named.
            if (!left.isEmpty())
                platform::messageBox(nullptr, QString(),
                                     not_handed_over_text(f_named_files.isEmpty() ? QStringList{} : left),
                                     platform::PromptIcon::Warning);
            f_handed_over = true;
            f_single_instance.reset();
            // The quit is queued because the event loop may not be running while the window is
            // constructed, and a quit before that has no effect. It is carried out on the loop's
            // first turn.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            return;
        }
    }

    // 3: the data root is made first; a folder that cannot be used is shown, never fatal.
    try {
        TWorkingDirHandler::getInstance().folder(QString());
    } catch (const EFolderError& e) {
        platform::messageBox(this, QString(), QString::fromUtf8(e.what()), platform::PromptIcon::Error);
    }
    // 4: quitting the first-start configuration ends this start like a hand-over: nothing shown or saved.
    if (!first_start::run_dialogs(this, first_start::admin_dialog_wanted())) {
        f_handed_over = true;
        f_single_instance.reset();
        return;
    }
    TIniHandler& ini = TIniHandler::getInstance();
    f_cancel_scan = false;
    app_path = platform::programFolder();
    f_MyDocumentDir = ini.DocumentsDir();
    // 5
    ini.load_Form(*this);
    bus_adresse = ini.Bus_Addr();
    bus_faehig = ini.bus_like();
    // 6
    TTranslator::getInstance().setLanguage(ini.Language());
    // 8: the catalogue is made before the window shows.
    const QString catalogue = T_SQLite::database_path();
    // A missing file gets a new catalogue, and an existing one is tested for damage. Both run
    // guarded, so a catalogue that fails is reported while the start goes on.
    if (!QFileInfo::exists(catalogue))
        guarded("create_new_databse", [] { T_DB_Handler::getInstance().create_new_databse(); });
    else
        guarded("damaged catalogue", [this, &catalogue] { offer_new_catalogue(catalogue); });
    // 9
    write_start_banner();
    // 10
    enable_gui(false);
    // 11
    a_overview = std::make_unique<T_Overview>(this);
    // These calls are made only for their effect: the shared objects exist from here on. The
    // destructor later releases several such objects through their own reset functions.
    T_Channel_names::getInstance();
    T_PHYSICAL_UNITS::getInstance();
    T_Site_Manager::get_instance();
    // 14
    f_gravity = ini.G();
    // Density is also the fallback at closing: it is stored again when no page supplies a value of
    // its own.
    density = ini.density();
    // 15: the handlers take this window as the receiver of every message.
    take_handlers();
    build_device_range_view();
    build_menu_commands();
    a_file_view = std::make_unique<T_FileView>(this, file_view_panel);
    // The list may come without a scroll box; then the panel gets no layout and stays empty.
    if (QScrollArea* box = a_file_view->scroll_box()) {
        auto* fl = new QVBoxLayout(file_view_panel);
        fl->setContentsMargins(0, 0, 0, 0);
        fl->addWidget(box);
    }
    // 17, 18
    viewer_visible = false;
    is_TALV2 = false;
    device_is_raincatcher = false;
    wiz_read_direct = false;
    wiz_online_clicked = false;
    // 20
    DeviceCalibration1->setEnabled(false);
    T_HelpHandler::get_instance().set_Form(this);
    // 21, 22: observers.
    A_btn_observer = std::make_unique<T_btn_observer>();
    conductivity_btn_observer = std::make_unique<T_btn_observer>();
    // Each tile is registered under its object name. Closing unregisters the same list, so a tile
    // must not be taken out of it in between.
    for (QLabel* tile : wizard_tiles)
        A_btn_observer->register_btn(tile, observers::iconInformation, tile->objectName(), QString());
    scan_from_wizard = false;
    ignore_trackbar = false;
    A_FilListView_Manager = std::make_unique<T_FilListView_Manager>();
    A_FilListView_Manager->set_Handle(this);
    // The five gauges are registered with one shared observer. Closing names the same five again
    // to release them, so a gauge added here has to be added there too.
    for (QProgressBar* g : {device_status_gauge, battery, battery2, wiz_online_bat_cap_gauge, wiz_read_batt_Gauge})
        T_BatteryGauge_Observer::getInstance().register_gauge(g);
    // 23
    f_meas_counter = 0;
    // The setting counts in units of panelDelayUnitMs milliseconds: a setting of 3 gives three of
    // those units.
    start_move_panel_timer->setInterval(ini.devstatus_delay() * panelDelayUnitMs);
    // 25
    f_set_mark_zustand = 0;
    f_set_mark_stop = false;

    // Polling makes sense only for the start that serves the socket. One without a private folder,
    // or an unattended read beside a running program, has no messages to fetch.
    if (f_single_instance && f_single_instance->serving())
        pipe_timer->start();
    update_Timer->start();
    first_start::on_create(*this);
}

// Fetches both handlers and gives them what they need from this window. It can be called again
// when handlers were renewed: the speed and the links are then set anew on them, while the
// readings form is made only once and is reused.
void Tmain_Form::take_handlers()
{
    A_Device_Handler = &T_Device_Handler::getInstance(this);
    // A renewed handler talks at the speed the box shows.
    check_115kClick();
    A_Data_Handler = &T_Data_Handler::getInstance(this);
    A_Data_Handler->set_mark_question(this);
    if (!meas_Form) {
        meas_Form = new Tmeas_Form(TWorkingDirHandler::getInstance().data_root(), this);
        // While the manual-readings dialog is up it is the help window, and its "?" starts help mode.
        T_HelpHandler::setHelpContext(meas_Form, kSetMarkHelpContext);
        // The window watches the form's events, so it can notice when the form comes up or goes
        // away.
        meas_Form->installEventFilter(this);
        if (auto* help = meas_Form->findChild<QPushButton*>(QStringLiteral("TntBitBtn1")))
            connect(help, &QPushButton::clicked, this, [] { T_HelpHandler::get_instance().setHelpmode(true); });
    }
    // Stands outside the test on purpose: a renewed data handler does not know the form yet, even
    // when the form already exists.
    A_Data_Handler->set_user_meas_form(meas_Form);
}

// Turns the check box into one of two speeds. It is called on a click and whenever the handlers
// are taken; the null tests let it be called before either object exists. The speed is only noted
// in the handler here, and no port is opened or closed.
void Tmain_Form::check_115kClick()
{
    if (A_Device_Handler && check_115k)
        A_Device_Handler->ComBaudrate = check_115k->isChecked() ? handler_const::fastBaud : handler_const::standardBaud;
}

// The view is built hidden; toggling it later reverses that state and keeps the button's caption
// in step.
void Tmain_Form::build_device_range_view()
{
    a_device_range_view = std::make_unique<T_Device_Range>(
        dev_info_tab, tr_("compensated", "Compensated Pressure- and Temperature-Range(s)"), 370, 6, 400, 350);
    a_device_range_view->_visible(false);
}

void Tmain_Form::toggle_device_range_view()
{
    a_device_range_view->_visible(!a_device_range_view->_visible());
    show_device_range_caption();
}

// The caption names what the next click will do, not the present state: a visible view gives "Hide
// device ranges". The button may not have been made yet, and then nothing happens.
void Tmain_Form::show_device_range_caption()
{
    if (more_dev_info_btn && a_device_range_view)
        more_dev_info_btn->setText(a_device_range_view->_visible() ? tr_("hide_dev_range", "Hide device ranges")
                                                                   : tr_("dev_range", "show device ranges"));
}

// Sets each start apart in the log with blank lines and names program version and user. With host
// "pc1" and login "guest" the last entry reads "User : pc1\guest"; an empty full name or login is
// replaced by a sentence, so neither entry is left blank.
void Tmain_Form::write_start_banner()
{
    TLogFile& l = TLogFile::getInstance();
    l.addEvent(catNone, lNormal, QString());
    l.addEvent(catNone, lNormal, QString());
    l.addEvent(catNone, lNormal, quarlo_version::start_line(QStringLiteral("Start Quarlo 5     ")));
    l.addEvent(catNone, lNormal, quarlo_version::logfile_line());
    const QString full = platform::fullUserName();
    const QString login = platform::loginName();
    l.addEvent(catNone, lNormal,
               QStringLiteral("User : ") + (full.isEmpty() ? QStringLiteral("The user has no full name") : full));
    l.addEvent(catNone, lNormal,
               QStringLiteral("User : ") +
                   (login.isEmpty() ? QStringLiteral("The user has no entry in the password database")
                                    : platform::hostName() + QLatin1Char('\\') + login));
    l.addEvent(catNone, lNormal, QString());
}

// Qt sends this event each time the window is shown, also after it was minimised, so a flag lets
// the start-up part run once. A handed-over start is turned away because the handlers and the
// overview it would use were never made. The flag is set before the call, so a message box shown
// from inside cannot start it again.
void Tmain_Form::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (f_shown_once || f_handed_over)
        return;
    f_shown_once = true;
    guarded("FormShow", [this] { FormShow(); });
}

// Second half of the start, run when the window is first shown. With files on the command line the
// viewer opens and no port is scanned. Without them the start timer takes over, and an unattended
// read begins its own scan or switches to TALV2 at the end.
void Tmain_Form::FormShow()
{
    TIniHandler& ini = TIniHandler::getInstance();
    main_texts::rename_gui(*this);
    // 3
    A_Device_Handler = &T_Device_Handler::getInstance(this);
    // The stored port is put into the handler before polling starts, so the poll begins with the
    // user's last choice. The poll is ended when the window closes.
    act_port_no = ini.COM_PORT();
    A_Device_Handler->selected_port = act_port_no;
    A_Data_Handler = &T_Data_Handler::getInstance(this);
    A_Device_Handler->start_port_poll();
    // 4
    // 5
    first_start::offer_documents_folder(this);
    // 6: the backup folder; when it cannot be made the user is told and the start goes on.
    const QString exportDir = ini.ExportDir();
    arbeitsverz_lbl->setText(exportDir);
    const QString back = exportDir + QStringLiteral("/back");
    // Nothing is made under a data folder whose disk is away: it would lie on the disk below.
    if (!stored_recording::data_folder_away() && !QDir(back).exists() && !QDir().mkpath(back)) {
        platform::messageBox(this, QString(), QStringLiteral("Cannot create working directory ") + back,
                             platform::PromptIcon::Error);
        // The controls were disabled during creation. They are given back here so that the user
        // can go on working in spite of the error.
        enable_gui(true);
    }
    // 7
    mainPageControl->setCurrentIndex(0);
    // 8
    if (started_with_param) {
        // In this branch the overview is built at once, because the start timer that would
        // otherwise do it is not started.
        if (ini.build_overview_at_startup()) {
            show_status(tr_("Data Files", "Data Files"), tr_("scan files", "Scaning file content in progress"));
            a_overview->generate_overview(exportDir, QStringLiteral("*.") + ini.ext());
            show_status(tr_("Data Files", "Data Files"),
                        tr_("scan complete", "Application started with file parameter! Scaning file content completed."));
        }
        enable_gui(true);
        online_mode = false;
        // The viewer opens once the main window is on the screen, so that it stands in front of it.
        QTimer::singleShot(0, this, [this] {
            guarded("start_viewer", [this] {
                start_viewer();
                for (const QString& name : f_named_files)
                    open_named_file(name);
            });
        });
    } else {
        startup_Timer->start();
    }
    // 9
    help_files();
    // 10
    auto_viewer_check->setChecked(ini.autostart_viewer());
    // 11
    if (started_with_autoread_param) {
        if (!autoread_TALV2)
            scan_ports();
        else
            treatdeviceasTALV2Logger1->trigger();
    }
}

// Copies both help files into the data folder and points the help handler at the one for the
// current language. Both languages are copied whichever is in use, so a later change of language
// finds its file.
void Tmain_Form::help_files()
{
    QString helpDir;
    try {
        helpDir = TWorkingDirHandler::getInstance().folder(helpSubfolder);
    } catch (const EFolderError& e) {
        platform::messageBox(this, QString(), QString::fromUtf8(e.what()), platform::PromptIcon::Error);
        return;
    }
    TIniHandler& ini = TIniHandler::getInstance();
    const QStringList files = {QStringLiteral("quarlo5_E.chm"), QStringLiteral("quarlo5_DE.chm")};
    for (const QString& f : files) {
        const QString source = app_path + QStringLiteral("/help/") + f;
        const QString target = helpDir + QLatin1Char('/') + f;
        // An update replaces the copy as a whole; a failed one keeps the old.
        if ((ini.help_update() && QFileInfo::exists(source)) || !QFileInfo::exists(target))
            platform::copyFileAtomic(source, target);
    }
    // The request is cleared after both files were handled, so the update happens once and not at
    // each start.
    if (ini.help_update()) {
        try {
            ini.help_update(false);
        } catch (const platform::IniWriteError& e) {
            // A settings file that takes no writes: the copies are refreshed again next start.
            TLogFile::getInstance().addEvent(catCore, lError, QString::fromUtf8(e.what()));
        }
    }
    T_HelpHandler::get_instance().setHelpmode(false);
    set_help_file(helpDir);
}

// Only "Deutsch" selects the German file; any other language setting gets the English one. It
// takes the folder as an argument, so it can be called again after the language was changed.
void Tmain_Form::set_help_file(const QString& helpDir)
{
    const bool german = TTranslator::getInstance().Language() == QStringLiteral("Deutsch");
    T_HelpHandler::get_instance().set_HelpFile(helpDir + (german ? QStringLiteral("/quarlo5_DE.chm")
                                                                 : QStringLiteral("/quarlo5_E.chm")));
}

// Decides on the first scan once the window is up. With something already begun, it neither scans
// nor reports. Otherwise a switched-off autoprobe enables the controls and explains F2, and a
// switched-on one scans. The overview of the files follows in all three cases if the settings ask
// for it.
void Tmain_Form::startup_TimerTimer()
{
    startup_Timer->stop();
    TIniHandler& ini = TIniHandler::getInstance();
    // The unattended read scans by itself, and a scan or exchange begun since the start tells
    // what it found: none of them is told that nothing was looked for, nor loses its busy state.
    const bool begun = started_with_autoread_param || f_scanning || f_exchange ||
                       (A_Data_Handler && A_Data_Handler->exchange_running());
    if (!begun && !ini.autoprobe()) {
        enable_gui(true);
        show_status(tr_("device", "device"),
                    tr_("no_auto", "No devices automatically detected. Press F2 for manual scan COM Ports"));
    } else if (!begun) {
        scan_ports();
    }
    if (ini.build_overview_at_startup()) {
        show_status(tr_("Data Files", "Data Files"), tr_("scan_in_progress", "Scaning file content in progress"));
        a_overview->generate_overview(ini.ExportDir(), QStringLiteral("*.") + ini.ext());
        show_status(tr_("Data Files", "Data Files"), tr_("scan_complete", "Scaning file content completed"));
    }
}

// ------------------------------------------------------------------- closing

void Tmain_Form::closeEvent(QCloseEvent* e)
{
    // A start that ended during creation has nothing to close or save.
    if (!f_closing && !f_handed_over) {
        // Edits not yet saved are asked for before anything closes: Cancel keeps the program as it was.
        if (links.site_settle_before_close && !links.site_settle_before_close()) {
            e->ignore();
            return;
        }
        // The guard keeps an exception inside, so the window still closes when a step fails. A
        // second close event finds f_closing set and goes straight to the base class.
        guarded("FormClose", [this] { FormClose(); });
    }
    QMainWindow::closeEvent(e);
}

// Brings activity to an end and saves the settings but leaves the large objects alone; the
// destructor frees them afterwards. The order is what makes this work: question answered, exchange
// cancelled and awaited, observers released, timers stopped, settings saved.
void Tmain_Form::FormClose()
{
    // Set before anything else, so that the destructor does not run these steps a second time even
    // if one of them throws.
    f_closing = true;
    // An exchange still running is cancelled, and the thread is waited for
    // before anything it uses is freed; a pending question answers "no mark".
    set_mark_Form->answer_no_mark();
    if (A_Data_Handler && A_Data_Handler->exchange_running()) {
        A_Device_Handler->bus().Cancel();
        A_Data_Handler->WaitForExchange();
    }
    // Reached only after the exchange has ended, so the flag can no longer be changed by it. The
    // warning tells the user that the logger is left without recording.
    if (f_set_mark_stop) {
        log(catCore, lNormal, QStringLiteral("Application closed while device stopped. Device does not record data !"));
        platform::prompts().ask(this, platform::PromptRequest{
                                          platform::PromptRequest::Kind::Message, QString(), QString(),
                                          platform::PromptIcon::Warning, {}, QString(), QString(),
                                          [this](QWidget*) { return device_stopped_warn_form->exec(); }});
    }
    try {
        // The gauges are unregistered while they still exist, and only then is their observer
        // destroyed. A failure here is passed over on purpose, since the settings at the end still
        // have to be saved.
        for (QProgressBar* g : {device_status_gauge, battery, battery2, wiz_online_bat_cap_gauge, wiz_read_batt_Gauge})
            T_BatteryGauge_Observer::getInstance().unregister_gauge(g);
        T_BatteryGauge_Observer::destroyInstance();
    } catch (const std::exception&) {
    }
    try {
        for (QLabel* tile : wizard_tiles)
            A_btn_observer->un_register_btn(tile);
        A_btn_observer.reset();
    } catch (const std::exception&) {
    }
    conductivity_btn_observer.reset();
    // These timers call into the handlers and the single instance, which the destructor frees
    // later. A tick between closing and freeing would do work nobody expects any more.
    update_Timer->stop();
    pipe_timer->stop();
    startup_Timer->stop();
    exchange_guard->stop();
    online_mode = false;
    if (A_Device_Handler)
        A_Device_Handler->stop_port_poll();
    guarded("save_all_settings", [this] { save_all_settings(); });
}

void Tmain_Form::save_all_settings()
{
    TIniHandler& ini = TIniHandler::getInstance();
    ini.save_Form(*this);
    // When no port was chosen the entry is left untouched, so the port used last time remains
    // stored for the next start.
    if (act_port_no != noPort)
        ini.COM_PORT(act_port_no);
    // What is stored is the constant storedBusAddress, whatever address was in use, and the member
    // is set to it as well. The next start therefore begins with that address.
    bus_adresse = storedBusAddress;
    ini.Bus_Addr(bus_adresse);
    T_PHYSICAL_UNITS::getInstance().save_selected_units();
    // The density last on the pages becomes the configured one; pages without one keep it, and
    // so does a logger's density the configuration would read back as another.
    const double kept = page_density ? page_density() : density;
    if (TIniHandler::keeps_density(kept))
        ini.density(kept);
}

// Frees the objects one step at a time. Each step catches its own exception and names the object
// in a message, so one failure does not keep the others from being released. Views and lists go
// before the handlers, and the data handler before the device handler.
void Tmain_Form::free_held_objects()
{
    auto free = [this](const char* field, const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception&) {
            platform::messageBox(this, QString(), QStringLiteral("Error free ") + QString::fromLatin1(field),
                                 platform::PromptIcon::Error);
        }
    };
    free("a_device_range_view", [this] { a_device_range_view.reset(); });
    free("read_channel_List", [this] { free_channel_lists(); });
    free("A_Color_Manager", [] { T_Color_Manager::resetInstance(); });
    free("a_file_view", [this] { a_file_view.reset(); });
    free("a_overview", [this] { a_overview.reset(); });
    free("A_channel_names", [] { T_Channel_names::destroyInstance(); });
    free("A_Data_Handler", [this] {
        T_Data_Handler::resetInstance();
        // The pointer is cleared because other methods test it for null before they use it; the
        // object behind it is gone.
        A_Data_Handler = nullptr;
    });
    free("A_Device_Handler", [this] {
        // An open port is closed while its handler still exists, and before the handler is reset.
        if (A_Device_Handler && A_Device_Handler->_port_open())
            A_Device_Handler->ClosePort();
        T_Device_Handler::resetInstance();
        A_Device_Handler = nullptr;
    });
    free("A_ChannelListObserver", [] { T_ChannelListObserver::resetInstance(); });
    free("A_FTDI_DETECT", [] { T_FTDI_DETECT::resetInstance(); });
    free("A_Site_Manager", [] { T_Site_Manager::resetInstance(); });
    free("A_DB_handler", [] { T_DB_Handler::resetInstance(); });
    free("fTranslator", [] { TTranslator::resetInstance(); });
    // The log window goes before the log, so no late line from it starts a second log.
    free("log", [] {
        TlogForm::disableForm();
        TLogFile::destroyInstance();
    });
    free("A_HelpHandler", [] { T_HelpHandler::resetInstance(); });
    // Given up last, so the socket stays held while the objects above are still being freed.
    f_single_instance.reset();
}

// ------------------------------------------------------------------ helpers

void Tmain_Form::offer_new_catalogue(const QString& catalogue)
{
    const std::optional<QString> damage = catalogue_repair::damage(catalogue);
    if (!damage)
        return;
    log(catDB, lError, QStringLiteral("Catalogue damaged: ") + catalogue + QStringLiteral(": ") + *damage);
    const QString data_folder = TIniHandler::getInstance().ExportDir();
    const int answer = platform::messageBox(
        this, QString(),
        tr_("catalogue_damaged", "The catalogue cannot be read:") + QLatin1Char('\n') + catalogue + QLatin1Char('\n') +
            *damage + QStringLiteral("\n\n") +
            tr_("catalogue_set_aside", "Set it aside under a new name (its site information stays in it) and start "
                                       "a new catalogue from the recordings in") +
            QLatin1Char('\n') + data_folder + QStringLiteral(" ?"),
        platform::PromptIcon::Question, {platform::mrYes, platform::mrNo});
    // Any answer but Yes, including a closed box, leaves the file untouched. The question then
    // comes again at the next start or the next failing step.
    if (answer != platform::mrYes)
        return;
    // The rename has to succeed before a new catalogue is made, because the new one takes the same
    // path. If it fails, the method stops and the damaged file stays where it was.
    const std::optional<QString> aside = catalogue_repair::set_aside(catalogue);
    if (!aside) {
        platform::messageBox(this, QString(),
                             tr_("catalogue_not_set_aside", "The catalogue could not be renamed:") +
                                 QLatin1Char('\n') + catalogue,
                             platform::PromptIcon::Error);
        return;
    }
    log(catDB, lNormal, QStringLiteral("Damaged catalogue set aside as ") + *aside);
    T_DB_Handler& db = T_DB_Handler::getInstance();
    db.create_new_databse();
    // Entering the recordings again restores what their files contain. Site information is not
    // part of this; it remains in the file set aside, as the question told the user.
    const T_Scan_Result scanned = scan_folder(*catalogue_grid_logic(), data_folder, nullptr, nullptr, nullptr);
    platform::messageBox(this, QString(),
                         tr_("catalogue_renewed", "A new catalogue was started; recordings entered:") +
                             QLatin1Char(' ') + QString::number(scanned.registered) + QLatin1Char('\n') +
                             tr_("catalogue_kept_as", "The damaged catalogue is kept as:") + QLatin1Char('\n') +
                             *aside,
                         platform::PromptIcon::Information);
}

// Runs one piece of catalogue work whose failure must not stop the reading of a logger. The error
// is logged at once but shown later, and the caller goes on as if the step had returned normally.
void Tmain_Form::catalogue_step(const char* what, const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        // The text is copied because the exception no longer exists when the queued function below
        // runs.
        const QString reason = QString::fromUtf8(e.what());
        log(catDB, lError, QString::fromLatin1(what) + QStringLiteral(": ") + reason);
        // Said after the handler, so an exchange it starts is not held up by the box.
        QTimer::singleShot(0, this, [this, reason] {
            // A damaged catalogue gets the offer to start anew, as at start.
            const QString catalogue = T_SQLite::database_path();
            if (catalogue_repair::damage(catalogue)) {
                // The path can be captured by reference here because the guard calls the function
                // before it returns, while the variable is still alive.
                guarded("damaged catalogue", [this, &catalogue] { offer_new_catalogue(catalogue); });
                return;
            }
            platform::messageBox(this, QString(),
                                 tr_("catalogue_unusable", "The catalogue could not be used:") + QLatin1Char('\n') +
                                     reason + QLatin1Char('\n') +
                                     tr_("catalogue_files_kept", "Recordings are still read and stored as files."),
                                 platform::PromptIcon::Warning);
        });
    }
}

// The common net under commands and timers: an exception ends as a message box and does not reach
// Qt's event loop. A folder error is only shown, while any other standard exception is logged with
// `what` as well. Exceptions not derived from these types still pass through.
void Tmain_Form::guarded(const char* what, const std::function<void()>& f)
{
    try {
        f();
    } catch (const EFolderError& e) {
        platform::messageBox(this, QString(), QString::fromUtf8(e.what()), platform::PromptIcon::Error);
    } catch (const std::exception& e) {
        log(catCore, lError, QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        platform::messageBox(this, QString(), QString::fromUtf8(e.what()), platform::PromptIcon::Error);
    }
}

// Used when the user asks for a scan; the automatic one at the start calls scan_ports directly and
// leaves the flag alone. It has its own catch because a scan that breaks off leaves a dialog, a
// progress bar and disabled controls behind. The exception stops here, so callers inside the guard
// show no second message.
void Tmain_Form::scan_ports_asked()
{
    f_scan_asked = true;
    try {
        scan_ports();
    } catch (const std::exception& e) {
        // The window is usable again, and the status line says that the scan failed.
        log(catCommunication, lError, QStringLiteral("scan_ports: ") + QString::fromUtf8(e.what()));
        // Takes back what a scan may have changed, in case it broke off before doing so itself.
        // The status line comes last, so its error text is not overwritten by these calls.
        scan_form->hide();
        hide_progress();
        enable_gui(true);
        enable_device_controls(true);
        show_status(tr_("ERROR", "ERROR"), tr_("err_scan_ports", "Error scanning ports"));
    }
}

void Tmain_Form::log(int category, int mode, const QString& text)
{
    TLogFile::getInstance().addEvent(static_cast<TCategory>(category), static_cast<TMode>(mode), text);
}

// Puts the content of each main page into a scroll area. It can be called again after pages were
// filled: one that already has its area, found by name such as "read_Tab_scroll", is skipped, and
// so is a page without a layout, such as the viewer's empty one.
void Tmain_Form::make_pages_scrollable()
{
    constexpr int pageMargin = 6;
    // A window at its minimum size scrolls a page rather than squeezing its controls.
    for (int i = 0; i < mainPageControl->count(); ++i) {
        QWidget* page = mainPageControl->widget(i);
        QLayout* content = page->layout();
        if (!content || page->findChild<QScrollArea*>(page->objectName() + QStringLiteral("_scroll"),
                                                      Qt::FindDirectChildrenOnly))
            continue;
        auto* inner = new QWidget;
        inner->setObjectName(page->objectName() + QStringLiteral("_content"));
        inner->setLayout(content); // takes the layout and its controls off the page
        content->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
        auto* area = new QScrollArea(page);
        area->setObjectName(page->objectName() + QStringLiteral("_scroll"));
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        // Tab goes from the page tabs straight onto the page's controls; the area scrolls to the one
        // that has the keyboard.
        area->setFocusPolicy(Qt::NoFocus);
        // The scroll area takes ownership of the inner widget, and with it the page's controls.
        area->setWidget(inner);
        // The page can take a new layout only because its old one was moved to the inner widget
        // above. Qt refuses a second layout on the same widget.
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(area);
    }
}

// An online measurement is stopped before the viewer opens. This is the one way in for the menu
// entry, the viewer tab, dropped files and names from another start, so the stop applies to all of
// them.
void Tmain_Form::start_viewer()
{
    stop_online_and_say();
    viewer_visible = true;
    if (links.show_viewer)
        links.show_viewer();
}

// Passes an existing file to the viewer but does not open the viewer itself, so callers do that
// first. Other names end in a message: a folder, for example, is described as what it is, and a
// name with nothing behind it is reported as not found.
void Tmain_Form::open_named_file(const QString& name)
{
    if (QFileInfo(name).isFile()) {
        if (links.viewer_load_file)
            links.viewer_load_file(name);
        return;
    }
    // Something that is there but no file is named as what it is, not as missing.
    const QString what = platform::whatIsThere(name);
    const QString text = what.isEmpty() ? tr_("file_not_load", "File not found")
                                        : tr_("not_a_file", "Not a file that can be opened: it is %1")
                                              .arg(what);
    platform::messageBox(this, QString(), text + QStringLiteral("\n\r") + name, platform::PromptIcon::Warning);
}

// The dropped names are handed over before the viewer is shown, so it already has them when it
// appears.
void Tmain_Form::OLE_drag_drop()
{
    if (links.viewer_drag_drop)
        links.viewer_drag_drop(drag_drop_list);
    start_viewer();
}

void Tmain_Form::restart_site_info_gui()
{
    if (links.site_restart_gui)
        links.site_restart_gui();
}

// Qt can send a resize before the status panel is built, hence the null tests. The bar gets the
// panel's width less progressMargin; a panel narrower than that margin gives 0, because a widget
// cannot have a negative width.
void Tmain_Form::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    if (progress1 && status_panel)
        progress1->setFixedWidth(std::max(0, status_panel->width() - progressMargin));
}
