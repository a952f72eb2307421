// The menu commands of the main window that start no device exchange of
// their own: programming pages, configuration files, stored data, units,
// support and help.

#include "QUARLO_MAIN.h"

#include "large_display.h"
#include "programming/conductivity_chart.h"
#include "main_texts.h"
#include "waterlevel_graf.h"

#include "core/IniHandler.h"
#include "core/Unit_anzeige.h"
#include "data/overview.h"
#include "device/Device_Handler.h"
#include "platform/known_folders.h"
#include "platform/opener.h"
#include "platform/prompt.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>

#include <qcustomplot.h>

using namespace main_const;
using main_texts::tr_;

// Adds the menu items the window does not have yet and connects them to their commands. It uses
// the existing menus and actions as anchors, so those must be there before it runs. It also
// creates the large display, which the channel lists later use as a parent.
void Tmain_Form::build_menu_commands()
{
    auto item = [](QMenu* m, const char* name, const QString& caption, QKeySequence key = {}) {
        QAction* a = m->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    // Each command connected here runs inside guarded(), together with its name. The lambda keeps
    // only the pointer to that name, so callers must pass a string that lives as long as the
    // action, such as a literal.
    auto on = [this](QAction* a, const char* what, std::function<void()> f) {
        connect(a, &QAction::triggered, this, [this, what, f = std::move(f)] { guarded(what, f); });
    };

    // Programming: the pages by the menu, and the configuration files.
    QMenu* options = new QMenu(QStringLiteral("Programming Options"), Programming1);
    options->setObjectName(QStringLiteral("ProgrammingOptions1"));
    // The calibration action marks the place: the submenu is inserted before it, and only then is
    // the action taken out of the menu. The other way round, the anchor would be gone. It comes
    // back further down as an item of the submenu.
    Programming1->insertMenu(DeviceCalibration1, options);
    Programming1->removeAction(DeviceCalibration1);
    QAction* simple = item(options, "SimpleLogging1", QStringLiteral("Simple Logging"), QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction* event = item(options, "EventControlledLogging1", QStringLiteral("Event Controlled Logging"),
                          QKeySequence(Qt::CTRL | Qt::Key_E));
    item(options, "TableLogging1", QStringLiteral("Table Logging"));
    QAction* wl = item(options, "WaterLevelConfiguration1", QStringLiteral("WaterLevelConfiguration"),
                       QKeySequence(Qt::CTRL | Qt::Key_W));
    options->addAction(DeviceCalibration1);
    item(options, "ConductivityMeasuringRange1", QStringLiteral("Conductivity Measuring Range"));
    // Brings a programming page to the front: first the outer programming tab, then the page
    // inside it. The page may be hidden, so its tab is made visible before it is selected. A
    // missing page, or a refusal in TALV2 mode, leaves the tabs as they are.
    auto show_page = [this](QWidget* page) {
        if (!page || !dev_page_control || refused_in_talv2(Programming1->title()))
            return;
        mainPageControl->setCurrentWidget(write_Tab);
        dev_page_control->setTabVisible(dev_page_control->indexOf(page), true);
        dev_page_control->setCurrentWidget(page);
    };
    // The page member is read at the click and not when the menu is built, so a page created later
    // is still found.
    on(simple, "SimpleLogging1Click", [this, show_page] { show_page(simple_tab); });
    on(event, "EventControlledLogging1Click", [this, show_page] { show_page(event_log_tab); });
    on(wl, "WaterLevelConfiguration1Click", [this, show_page] { show_page(WL_config_tab); });
    on(DeviceCalibration1, "DeviceCalibration1Click", [this] { DeviceCalibration1Click(); });

    // Stored data: the overview is rebuilt, then the table of contents shows what is stored now.
    on(Updatelistofdataalreadyread1, "Updatelistofdataalreadyread1Click", [this] {
        TIniHandler& ini = TIniHandler::getInstance();
        a_overview->generate_overview(ini.ExportDir(), QStringLiteral("*.") + ini.ext());
        ask_table_of_contents();
    });

    // The large display switches online measurement like the main window's button. It shows an ordinary
    // logger's channels: left open into TALV2 mode, it starts nothing.
    display_form = new Tdisplay_form(
        [this] {
            // Only the start is refused. While online_mode is true the press goes through, so a
            // running measurement can still be stopped from here.
            if (!online_mode && is_TALV2) {
                show_status(tr_("Com", "Com"),
                            tr_("online_not_talv2", "Online measurement is not available in TALV2 mode"));
                return false;
            }
            return press_online_btn();
        },
        [this] { return online_mode; }, this);
    on(ShowLargeDisplay1, "ShowLargeDisplay1Click", [this] {
        // Removes only the minimized bit, so a window that was maximized before stays maximized
        // when it comes back.
        display_form->setWindowState(display_form->windowState() & ~Qt::WindowMinimized);
        display_form->show();
        display_form->raise();
        display_form->activateWindow();
    });

    // Settings: the units of the live displays.
    QAction* units = item(Settings1, "Units2", QStringLiteral("Units"));
    on(units, "Units2Click", [this] {
        // The dialog tells what changed when it ends; the pages re-show their stored values.
        struct Follower : TUnitsMainWindow {
            Tmain_Form& w;
            explicit Follower(Tmain_Form& main) : w(main) {}
            void programming_unit_changed(const T_UnitChange& change) override
            {
                if (w.links.programming_unit_changed)
                    w.links.programming_unit_changed(change);
                // The chart's scaled axes rest on pressure and temperature ranges, and the rain
                // channel has no limits in device_limits, so a change of the length unit leaves
                // those ranges as they were.
                if (change.kind != TUnitKind::Length)
                    w.init_online_graf();
            }
        } follower(*this);
        Tunit_Form form(this, TUnitSet::Programming, &follower, waterlevel_graf_Form);
        form.renameGUI();
        form.set_device_allows_conductivity(true);
        // The dialog runs inside the callback given to the prompt layer. The form and the follower
        // are locals captured by reference, so they have to live until ask() returns with the
        // result.
        const int result = platform::prompts()
                               .ask(this, platform::PromptRequest{platform::PromptRequest::Kind::Message,
                                                                  QStringLiteral("Units"), QString(),
                                                                  platform::PromptIcon::None, {}, QString(), QString(),
                                                                  [&form](QWidget*) { return form.exec(); }})
                               .result;
        // Cancelling keeps the points already drawn; accepting clears them below, because they
        // were converted with the units selected before.
        if (result != QDialog::Accepted)
            return;
        if (wiz_Chart)
            for (int i = 0; i < wiz_Chart->graphCount(); ++i)
                wiz_Chart->graph(i)->data()->clear();
        if (conductivity_chart_Form)
            conductivity_chart_Form->clear_wiz_charts();
        init_online_graf();
        if (wiz_dp_Chart) {
            for (int i = 0; i < wiz_dp_Chart->graphCount(); ++i)
                wiz_dp_Chart->graph(i)->data()->clear();
            wiz_dp_Chart->yAxis->rescale(true);
        }
    });

    // Support and help.
    QAction* remote = item(Support1, "RemoteDesktopISLOnline1", QStringLiteral("Remote Desktop ISLOnline"));
    // The item was appended at the end of the menu; inserting the same action again moves it in
    // front of the download folder entry, without making a second one.
    Support1->insertAction(OpenDownloadFolder1, remote);
    // No remote-support service stands behind this program: the command says so and names the maker's site.
    on(remote, "RemoteDesktopISLOnline1Click", [this] {
        platform::messageBox(this, tr_("islOnline", "Remote Desktop"),
                             tr_("no_remote_desktop", "Remote desktop support is not offered by this program.") +
                                 QStringLiteral("\n") + tr_("maker_site", "The maker's web site:") + QLatin1Char(' ') +
                                 TIniHandler::getInstance().url(),
                             platform::PromptIcon::Information);
    });
    on(OpenDownloadFolder1, "OpenDownloadFolder1Click", [this] {
        const QString folder = platform::knownFolderPath(platform::KnownFolder::Downloads);
        // A folder that is not there cannot be shown; the opener would not say so.
        if (folder.isEmpty() || !QFileInfo(folder).isDir() || !platform::opener().openFile(folder))
            say_not_opened(folder);
    });
    // Updates come with the system's packages, not through an installer entry.
    QAction* updates = item(Help1, "CheckforUpdates1", QStringLiteral("Check for Updates"));
    on(updates, "CheckforUpdates1Click", [this] {
        platform::messageBox(
            this, tr_("check4updates", "Check for Updates"),
            tr_("no_update_check",
                "This program does not look for updates itself: they come with the system's packages."),
            platform::PromptIcon::Information);
    });
    connect(eplore_btn, &QPushButton::clicked, this, [this] {
        guarded("eplore_btnClick", [this] {
            // The path is taken from the label at the click, so the button follows the folder
            // shown at that moment.
            if (!platform::opener().openFile(arbeitsverz_lbl->text()))
                say_not_opened(arbeitsverz_lbl->text());
        });
    });
    // A QLabel has no clicked signal, so its mouse events have to reach the window through the
    // event filter.
    arbeitsverz_lbl->installEventFilter(this);
}

// Opens the calibration window after a chain of conditions: not in TALV2 mode, contents read,
// warning accepted, online measurement off and the expected logger answering. The first condition
// that fails ends the command.
void Tmain_Form::DeviceCalibration1Click()
{
    if (refused_in_talv2(DeviceCalibration1->text()))
        return;
    // The command hands itself over as the step to run afterwards. When the call returns true this
    // run ends, and the later run goes through the checks again from the top.
    if (read_contents_first([this] { DeviceCalibration1Click(); }, command_text(DeviceCalibration1->text())))
        return;
    const int answer = platform::messageBox(
        this, QString(),
        tr_("Please_Note", "Please Note !") + QStringLiteral("\n\r") +
            tr_("incorrect_dev_calib", "Incorrect Device Calibration may result in erroneus measurements!"),
        platform::PromptIcon::Warning, {platform::mrOk, platform::mrCancel});
    if (answer != platform::mrOk)
        return;
    // stop_online_and_say() does nothing and returns false when online mode was already off. The
    // switch is then still called, because it closes a wired port that is open and resets the
    // captions.
    if (!stop_online_and_say())
        set_online_mode(false);
    wait_ms(100);
    T_Device_Handler& h = *A_Device_Handler;
    h.Com_Port_No = h.selected_port;
    // The argument is false for Bluetooth alone. A result of 0 means the expected logger answered;
    // 1 returns without a message of its own, and other values also show the port number.
    const std::int32_t identified = h.initDevice(h.selected_port_type != ptBth);
    if (identified != 0) {
        // Another logger answered: the window names it and reads its contents instead.
        if (identified != 1)
            show_status(tr_("Com", "Com"), tr_("ComError", "Com ERROR :") + QString::number(h.Com_Port_No));
        return;
    }
    // The channels and the serial number are read after initDevice() has succeeded, so they belong
    // to the logger that just answered.
    if (links.show_calibration)
        links.show_calibration(h.device().AvailableChannels, h.device().SN());
}

// Shared ending of the commands that open a folder: the failure goes to the log and to the user,
// both with the path.
void Tmain_Form::say_not_opened(const QString& what)
{
    log(catCore, lError, QStringLiteral("Could not open: ") + what);
    platform::messageBox(this, QString(), tr_("not_opened", "Could not open:") + QLatin1Char(' ') + what,
                         platform::PromptIcon::Warning);
}
