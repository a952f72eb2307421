// The frame of the main window: start and end, the inbox of device status
// messages with the status line, log, warning panel and busy state, and the
// small dialogs and observers it uses.

#include "main_fixture.h"
#include "modal.h"

#include "device/Device_Handler.h"
#include "mainwindow/main_programming.h"
#include "mainwindow/observers.h"

#include <QRegularExpression>

#include "core/FormatSettings.h"
#include "core/HelpHandler.h"
#include "core/IniHandler.h"
#include "core/WorkingDirHandler.h"
#include "device/user_meas_form.h"
#include "mainwindow/small_dialogs.h"
#include "platform/program_folder.h"
#include "viewer/viewer_links.h"
#include "data/site_info.h"
#include "data/file_handler.h"
#include "data/wz5_fixture.h"
#include "device/Data_Handler.h"
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <QAction>
#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFileInfo>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

using namespace mwtest;

// Builds the window step by step instead of through start(), which constructs and shows it in one
// go: the catalogue and the still disabled controls have to be looked at between the constructor
// and show(). The controls come on only later, while waitUntil serves the event loop.
TEST_F(MainWindowTest, StartsIdleWithTheNoDeviceTextAndWritesTheCatalogueAndBanner)
{
    TIniHandler& ini = TIniHandler::getInstance();
    const QString catalogue = ini.dbSQLitePath() + QLatin1Char('/') + ini.dbName();
    // The catalogue must be absent here, or its presence after the constructor would prove
    // nothing.
    ASSERT_FALSE(QFileInfo::exists(catalogue));
    w = std::make_unique<Tmain_Form>();
    EXPECT_TRUE(QFileInfo::exists(catalogue)) << "made before the window shows";
    EXPECT_FALSE(w->gui_enabled());
    windows = std::make_unique<main_wiring::TProgramWindows>(*w);
    w->show();
    ASSERT_TRUE(waitUntil([&] { return w->gui_enabled(); }));
    EXPECT_EQ(status(), "device / No devices automatically detected. Press F2 for manual scan COM Ports");
    EXPECT_TRUE(w->ReadData1->menuAction()->isEnabled());
    EXPECT_TRUE(w->File1->menuAction()->isEnabled());
    EXPECT_TRUE(QFileInfo(ini.ExportDir() + "/back").isDir());

    // The name is asked for while the log that wrote the lines still exists. The window closes
    // next, and the file is read only after the log object is gone, because lines may sit in its
    // queue until then. TearDown calls getInstance() again afterwards, so ending the log early
    // does not disturb it.
    const QString logFile = TLogFile::getInstance().fileName();
    close();
    TLogFile::destroyInstance(); // writes what is queued
    const QString text = QString::fromLatin1(testenv::readFile(logFile));
    EXPECT_TRUE(text.contains("----------------------       Start Quarlo 5     Version: 5.3(")) << text.toStdString();
    EXPECT_TRUE(text.contains("Logfile : ")) << text.toStdString();
    // The character class excludes line ends, so the folder has to stand on the same line as the
    // "Logfile : " label and cannot be matched from a later one.
    EXPECT_TRUE(text.contains(QRegularExpression("Logfile : [^\r\n]*/QUARLO_5/logs"))) << text.toStdString();
    EXPECT_EQ(ini.Bus_Addr(), 250) << "the stored bus address is always 250";
}

// Before any logger is read the programming pages offer a start at a date and time, today, and
// none of the pages that only some loggers have.
TEST_F(MainWindowTest, BeforeAnyLoggerIsReadThePagesStartAtADateAndHideTheKindsPages)
{
    Tmain_Form& m = start();
    ASSERT_TRUE(waitUntil([&] { return m.gui_enabled(); }));
    auto* start_mode = m.findChild<QComboBox*>(QStringLiteral("start_meas_ComboBox"));
    ASSERT_NE(start_mode, nullptr);
    EXPECT_EQ(start_mode->currentIndex(), 1);
    EXPECT_EQ(m.findChild<QDateEdit*>(QStringLiteral("start_date"))->date(), QDate::currentDate());
    EXPECT_EQ(m.findChild<QComboBox*>(QStringLiteral("event_type_combo"))->currentIndex(), 0);
    EXPECT_FALSE(m.findChild<QCheckBox*>(QStringLiteral("enable_eventcontrol"))->isChecked());
    // isTabVisible takes a position, not a page, hence the detour through indexOf. The two loops
    // together pin both sides: three pages hidden, two shown.
    for (QWidget* page : {m.event_log_tab, m.WL_config_tab, m.conductivity_calib_Sheet})
        EXPECT_FALSE(m.dev_page_control->isTabVisible(m.dev_page_control->indexOf(page))) << page->objectName().toStdString();
    for (QWidget* page : {m.dev_info_tab, m.simple_tab})
        EXPECT_TRUE(m.dev_page_control->isTabVisible(m.dev_page_control->indexOf(page))) << page->objectName().toStdString();
}

// No help pages ship: "Help Index" says so and names the page it looked for,
// in the help folder of the data root.
TEST_F(MainWindowTest, HelpIndexWithoutHelpPagesSaysWhichPageItLookedFor)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    // Forgets whatever was asked during the start, so that the count below covers the help command
    // alone.
    prompts->requests.clear();
    w->HelpIndex1->trigger();
    ASSERT_EQ(prompts->requests.size(), 1);
    const QString text = prompts->requests[0].text;
    EXPECT_TRUE(text.startsWith("No help pages are installed with this program.")) << qPrintable(text);
    EXPECT_TRUE(text.contains("/QUARLO_5/help/quarlo5_E/40.html")) << qPrintable(text);
    EXPECT_TRUE(opener->opened.isEmpty());
}

// The support and help commands either do their job or say what they do not do here.
TEST_F(MainWindowTest, SupportAndHelpCommandsSayWhatTheyDoNotDoHere)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    // One menu command and its expected outcome. opener_works is what the opener answers,
    // text_starts the beginning of the one prompt expected (null for no prompt), and opened the
    // number of calls that reach the opener. A call counts even when it is answered with false:
    // the fifth case expects 1 call and a message, while the last, with the folder missing,
    // expects the same message and 0 calls.
    struct Case {
        const char* action;
        bool opener_works;
        const char* text_starts;
        int opened;
        bool downloads_there = true;
    };
    const Case cases[] = {
        {"ContextHelp1", true, "No help pages are installed with this program.", 0},
        {"CheckforUpdates1", true, "This program does not look for updates itself", 0},
        {"RemoteDesktopISLOnline1", true, "Remote desktop support is not offered by this program.", 0},
        {"OpenDownloadFolder1", true, nullptr, 1},
        {"OpenDownloadFolder1", false, "Could not open:", 1},
        {"OpenDownloadFolder1", true, "Could not open:", 0, false},
    };
    // The folder lies under the test's temporary base, so making and removing it does not touch
    // the user's own downloads.
    const QString downloads = cfg->base + QStringLiteral("/Downloads");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // The folder is put into the wanted state for each case, so a case does not depend on what
        // the one before it left; mkpath also succeeds when the folder is already there.
        if (c.downloads_there)
            QDir().mkpath(downloads);
        else
            QDir(downloads).removeRecursively();
        prompts->requests.clear();
        opener->opened.clear();
        opener->result = c.opener_works;
        auto* action = w->findChild<QAction*>(QString::fromLatin1(c.action));
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_EQ(opener->opened.size(), c.opened);
        // A null text means silence is expected. The continue is needed, because the checks below
        // read the first request, which does not exist in that case.
        if (!c.text_starts) {
            EXPECT_TRUE(prompts->requests.isEmpty());
            continue;
        }
        ASSERT_EQ(prompts->requests.size(), 1);
        EXPECT_TRUE(prompts->requests[0].text.startsWith(QString::fromLatin1(c.text_starts)))
            << qPrintable(prompts->requests[0].text);
    }
    EXPECT_FALSE(T_HelpHandler::get_instance().helpmode()) << "no what's-this mode that can find nothing";
    // The About window closes by a button as well as by a click on its picture.
    auto* about = w->findChild<QDialog*>(QStringLiteral("about_form"));
    ASSERT_NE(about, nullptr);
    // The click is queued before the window is opened: the trigger below returns only after the
    // dialog has ended, so a click written after it would come too late. The timer fires inside
    // the dialog's own event loop, and with the dialog as its context it is dropped if the dialog
    // is destroyed first.
    QTimer::singleShot(0, about, [about] {
        if (auto* b = about->findChild<QPushButton*>(QStringLiteral("close_btn")))
            b->click();
    });
    w->About1->trigger();
    EXPECT_FALSE(about->isVisible());
    EXPECT_EQ(about->result(), QDialog::Accepted);
}

// Both rounds share one configuration and the same process-wide objects, so the second start meets
// whatever the first left behind. close() destroys the other windows before the main one, which
// they were constructed with.
TEST_F(MainWindowTest, StartsAndClosesTwiceInOneProcess)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        start();
        ASSERT_TRUE(waitUntil([&] { return w->gui_enabled(); }));
        EXPECT_NE(w->A_Device_Handler, nullptr);
        close();
    }
}

// One message to post and what must be seen after it. The last three expectations are measured
// from the prepared state of the test below, so endsBusy false means the window is still busy, and
// panel 0 means the hidden panel stayed hidden.
struct StatusCase {
    unsigned msg;
    int wParam;
    int lParam;
    const char* status;  // left / middle, or "" when unchanged
    const char* logLine; // a line the log holds, or ""
    bool endsBusy;
    int panel; // 0 unchanged, 1 red, 2 green
};

// Every status code of the device layer, with what the user and the log see.
const StatusCase kStatusCases[] = {
    {0x407, 0, 0, "", "Device Identity :AB:C", false, 0},
    {0x407, 1, 0, "Com / Reading Content of device SN :4711", "Reading Content of device SN :4711", false, 0},
    {0x407, 2, 0, "DeviceAddr:250 / REC-ERROR: Please make power-on reset !", "", false, 0},
    {0x407, 2, 1, "DeviceAddr:250 / BAT-ERROR: Please replace battery !", "", false, 0},
    {0x407, 2, 2, "DeviceAddr:250 / ACK-ERROR: Please make power-on reset !", "", false, 0},
    {0x407, 2, 7, "", "", false, 0},
    {0x407, 3, 0, "DeviceAddr:250 / Record stopped", "Device stopped", false, 0},
    {0x407, 3, 1, "Device Adr:250 / Record prepared", "Device prepared", false, 0},
    {0x407, 3, 2, "DeviceAddr:250 / Record active", "Device recording record active", false, 0},
    {0x407, 3, 3, "DeviceAddr:250 / Memory full", "Device Memory full", false, 0},
    {0x407, 3, 4, "DeviceAddr:250 / Battery Capacity is : 55 %", "", false, 0},
    {0x407, 3, 5, "", "", true, 0},
    {0x407, 5, 0, "Com / Device has been changed Serial Number is not identical with previously read Serialnumber !",
     "", true, 0},
    {0x407, 6, 0, "Com / Com ERROR :COM[241]", "Com ERROR : COM[241]", true, 0},
    {0x407, 9, 0, "", "DEVICE Time :", false, 0},
    {0x407, 10, 0, "Com / Com ERROR :COM[241]", "Com ERROR : COM[241]", true, 0},
    {0x407, 13, 0, "Com / Com ERROR : COM[241]  -> Device could not be programmed with new settings",
     "Com ERROR :241 -> Device could not be programmed with new settings", true, 0},
    {0x407, 13, 2, "Com / Configuration refused: the device was not programmed",
     "Configuration refused -> Device was not programmed", true, 0},
    {0x407, 14, 0,
     "Com / Device has been changed. Device Class/Group are not identical with previously read Device Class/Group !",
     "", true, 0},
    {0x407, 15, 1, "Com / Com ERROR : COM[241] Device not supported", "", false, 0},
    {0x407, 16, 0, "", "Error while executing Procedure Set a Mark", false, 1},
    {0x407, 17, 0, "", "Set a Mark successfully executed", false, 2},
    {0x407, 42, 0, "", "", false, 0},
    {0x405, 1, 0, "device / No Data stored in device", "", true, 0},
    {0x405, 0, 0, "Data / Records read", "", true, 0},
};

// Runs each row of the table from the same prepared state, so rows can be added or reordered
// freely. The device's values are set once before the loop and supply the variable parts of the
// expected texts; changing one of them means changing the table too.
TEST_F(MainWindowTest, EveryDeviceStatusShowsItsTextLogAndPanelAndEndsTheBusyStateWhenTerminal)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return w->gui_enabled(); }));
    // These values reappear in the table: 4711 in "Reading Content of device SN :4711", AB:C in
    // the identity line, 250 in the address texts, 55 in "Battery Capacity is : 55 %" and 241 in
    // "COM[241]".
    T_Device& dev = w->A_Device_Handler->device();
    dev.set_SN(4711);
    dev.set_Identity("AB:C");
    dev.Device_Adress = 250;
    dev.BatteryCapacity = 55;
    w->A_Device_Handler->Com_Port_No = 241;
    w->A_Device_Handler->selected_port = 241; // the snapshot after a table of contents talks to it
    for (const StatusCase& c : kStatusCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.msg << std::dec << " " << c.wParam << "/" << c.lParam);
        // Marks the status line with a text that no row expects, makes the window busy and hides
        // the panel. Without this a row that changes nothing could not be told from one that
        // repeats the result of the row before.
        w->show_status("before", "before");
        w->enable_gui(false);
        w->warn_record_stopped_panel->hide();
        log.clear();
        prompts->requests.clear();
        platform::postMessage(w.get(), c.msg, c.wParam, c.lParam);
        // Delivers the posted message to this window at once, so the checks can follow directly
        // without waiting for the event loop.
        QApplication::sendPostedEvents(w.get());
        // An empty string, not a null pointer, stands for "unchanged", so the first character is
        // tested. status() joins the left and middle labels with " / ", which is why the prepared
        // texts read "before / before".
        if (*c.status)
            EXPECT_EQ(status(), c.status);
        else
            EXPECT_EQ(status(), "before / before");
        // Lines reach the view through the log and not necessarily within the call, so this one
        // check waits. A row with an empty log text makes no claim about the log; it does not
        // demand silence.
        if (*c.logLine)
            EXPECT_TRUE(waitUntil([&] { return log.contains(c.logLine); }));
        EXPECT_EQ(w->gui_enabled(), c.endsBusy);
        // isVisibleTo asks whether the panel would show with its window, so the result does not
        // hang on the window itself being on the screen. The colour is compared only for rows that
        // show the panel.
        EXPECT_EQ(w->warn_record_stopped_panel->isVisibleTo(w.get()), c.panel != 0);
        if (c.panel)
            EXPECT_EQ(w->warn_record_stopped_panel->property("colour").value<QColor>(),
                      c.panel == 1 ? main_const::warnRed : main_const::warnGreen);
        // Testing wParam alone is enough, because the rows of the other message, 0x405, use only 0
        // and 1. For the remaining rows the prompts are not checked.
        if (c.wParam == 5 || c.wParam == 14)
            EXPECT_EQ(prompts->requests.size(), 1) << "a warning box";
    }
    // A stopped record is remembered until a mark is set.
    platform::postMessage(w.get(), 0x407, 16, 0);
    QApplication::sendPostedEvents(w.get());
    EXPECT_TRUE(w->f_set_mark_stop);
    // Besides proving that a mark clears the flag, this lets TearDown close the window without the
    // device-stopped window, which a close with the flag set brings up.
    platform::postMessage(w.get(), 0x407, 17, 0);
    QApplication::sendPostedEvents(w.get());
    EXPECT_FALSE(w->f_set_mark_stop);
}

TEST_F(MainWindowTest, ProgressAdvancesFromWhereItIsAndIgnoresOtherKinds)
{
    start();
    // With maximum 100 and value 10, kind 1 adds its 5 and gives 15. Kind 7 must be ignored, or
    // its 50 would show in the result.
    w->progress1->setMaximum(100);
    w->progress1->setValue(10);
    for (auto [wp, lp] : {std::pair{1, 5}, std::pair{7, 50}})
        platform::postMessage(w.get(), 0x406, wp, lp);
    QApplication::sendPostedEvents(w.get());
    EXPECT_EQ(w->progress1->value(), 15);
    // Kind 0 sets the maximum and starts again from zero: after 0/40 and 1/3 the value is 3, where
    // a bar that kept its 15 would stand at 18.
    platform::postMessage(w.get(), 0x406, 0, 40);
    platform::postMessage(w.get(), 0x406, 1, 3);
    QApplication::sendPostedEvents(w.get());
    EXPECT_EQ(w->progress1->maximum(), 40);
    EXPECT_EQ(w->progress1->value(), 3);
}

TEST_F(MainWindowTest, ClosingWithTheRecordStoppedWarnsFirst)
{
    start();
    platform::postMessage(w.get(), 0x407, 16, 0);
    QApplication::sendPostedEvents(w.get());
    // Cleared after the stop message has been delivered, so the single request counted below can
    // only come from closing. The fixture's close() also destroys the window, which leaves
    // TearDown nothing more to close.
    prompts->requests.clear();
    close();
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_TRUE(prompts->requests[0].custom) << "the device-stopped window";
}

// ----------------------------------------------------------- small dialogs

TEST(SetMarkForm, AnswersTwoOneAndZeroAndStartsTickedEachTime)
{
    // One form serves all three steps on purpose. The second step leaves the box unticked, and the
    // third still has to find it ticked.
    Tset_mark_Form form;
    struct Step {
        bool untick;
        const char* button;
        int status;
    };
    // The statuses are 2 for the mark with the box ticked, 1 for the mark with it unticked and 0
    // for refusing. The refusing step must untick first: do_not_btn is disabled while the box is
    // ticked, and click() on a disabled button does nothing, so the dialog would stay open.
    for (const Step& s : {Step{false, "do_btn", 2}, Step{true, "do_btn", 1}, Step{true, "do_not_btn", 0}}) {
        SCOPED_TRACE(s.button);
        // The handler has to be registered before exec(), which blocks until the dialog is closed.
        // It must end by pressing a button for exec() to return.
        testenv::onNextModal([&](QWidget* dlg) {
            auto* box = dlg->findChild<QCheckBox*>("synch_time_check");
            EXPECT_TRUE(box->isChecked());
            EXPECT_FALSE(dlg->findChild<QPushButton*>("do_not_btn")->isEnabled());
            if (s.untick)
                box->click();
            dlg->findChild<QPushButton*>(s.button)->click();
        });
        form.exec();
        EXPECT_EQ(form.status(), s.status);
    }
}

// The time shown with its four-digit year in the desktop's formats, beside a clock picture that is
// drawn, not a character a font may lack.
TEST(SetMarkForm, ShowsTheTimeWithItsWholeYearBesideADrawnClock)
{
    for (const char* locale : {"de_DE", "en_US", "fr_FR"}) {
        SCOPED_TRACE(locale);
        // Declared before the form and alive to the end of the round, so the form and the expected
        // text at the bottom are formatted under the same settings.
        ScopedFormatSettings user(TFormatSettings::fromLocale(QLocale(QLatin1String(locale))));
        Tset_mark_Form form;
        QString shown;
        testenv::onNextModal([&](QWidget* dlg) {
            shown = dlg->findChild<QLabel*>("time_lbl")->text();
            const QLabel* clock = dlg->findChild<QLabel*>("clock_img");
            EXPECT_TRUE(clock->text().isEmpty());
            EXPECT_FALSE(clock->pixmap().isNull());
            dlg->findChild<QPushButton*>("do_btn")->click();
        });
        form.exec();
        // Needed beside the next check: a short date format with a two-digit year would satisfy
        // that one while the whole year was missing.
        EXPECT_TRUE(shown.contains(QString::number(QDate::currentDate().year()))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(FormatDateTime(FormatSettings().ShortDateFormat, Now()))) << shown.toStdString();
    }
}

TEST(FileListView, ListsRecordingsWhateverTheCaseOfTheirExtension)
{
    const QString dir = testenv::freshDir(QStringLiteral("file_list"));
    for (const char* name : {"a.WZ5", "b.wz5", "c.Wz5", "d.txt"})
        testenv::writeFile(dir + QLatin1Char('/') + QLatin1String(name), "x");
    QTreeWidget list;
    T_FilListView_Manager files;
    files.set_file_list(&list);
    files.start_dir_scan(dir);
    QStringList names;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        names << list.topLevelItem(i)->text(0);
    // Only which files are listed matters here, not their order, so the names are sorted before
    // the comparison. They are read straight after start_dir_scan, which therefore has to have
    // filled the list by the time it returns.
    names.sort();
    EXPECT_EQ(names, QStringList({"a.WZ5", "b.wz5", "c.Wz5"}));
}

TEST(BatteryGauges, PaintRedBelowTwentyPercent)
{
    QProgressBar a, b;
    T_BatteryGauge_Observer& o = T_BatteryGauge_Observer::getInstance();
    o.register_gauge(&a);
    o.register_gauge(&b);
    // Registering a gauge a second time must not add it again: three calls, count 2.
    o.register_gauge(&a);
    EXPECT_EQ(o.count(), 2);
    // The two values sit on either side of the limit: 19 is painted low, 20 already good. Each new
    // capacity has to reach both registered bars.
    for (auto [percent, colour] : {std::pair{19, observers::gaugeLow}, std::pair{20, observers::gaugeGood}}) {
        o.set_Capacity(percent);
        for (QProgressBar* g : {&a, &b}) {
            EXPECT_EQ(g->value(), percent);
            EXPECT_EQ(g->property("barColour").value<QColor>(), colour);
        }
    }
    // The observer is shared by the whole process and was given the addresses of two local bars,
    // so it is ended before they go out of scope.
    T_BatteryGauge_Observer::destroyInstance();
}

TEST(ButtonObserver, KeepsOneEntryAndShowsTheTipOnlyForTheImage)
{
    QWidget panel;
    auto* img = new QLabel(&panel);
    img->setObjectName("tile_img");
    auto* caption = new QLabel("caption", &panel);
    T_btn_observer o;
    o.register_btn(img, 5, "text", "title");
    // The first registration wins: the entry keeps index 5, and the 6 of the second call is
    // dropped.
    o.register_btn(img, 6, "other", "other");
    ASSERT_NE(o.entry(img), nullptr);
    EXPECT_EQ(o.entry(img)->_index, 5);
    EXPECT_EQ(observers::balloon_icon(5), observers::iconInformation);
    EXPECT_EQ(observers::balloon_icon(6), observers::iconWarning);
    o.btn_show_tool_tip(caption, true); // not registered: nothing
    o.btn_show_tool_tip(img, true);
    QEvent enter(QEvent::Enter);
    // The caption was never registered, yet entering it lights the picture on the same panel. Only
    // entering the picture itself, further down, may bring the balloon, and leaving the picture
    // has to take both away.
    QApplication::sendEvent(caption, &enter);
    EXPECT_TRUE(o.hover_shown(img));
    EXPECT_EQ(o.balloon(), nullptr) << "a label lights the picture without a tip";
    QApplication::sendEvent(img, &enter);
    EXPECT_NE(o.balloon(), nullptr);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(img, &leave);
    EXPECT_EQ(o.balloon(), nullptr);
    EXPECT_FALSE(o.hover_shown(img));
}

// The conductivity commands are picture buttons: each shows its balloon tip.
TEST_F(MainWindowTest, TheConductivityPictureButtonsShowTheirBalloonTips)
{
    start();
    T_btn_observer* tips = w->conductivity_tips();
    ASSERT_NE(tips, nullptr);
    for (const char* name : {"conductivity_set_range_img", "conductivity_temperature_coeff_img",
                             "conductivity_calibration_img", "factory_reset_Img"}) {
        auto* picture = w->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(picture, nullptr) << name;
        ASSERT_NE(tips->entry(picture), nullptr) << name;
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(picture, &enter);
        ASSERT_NE(tips->balloon(), nullptr) << name;
        EXPECT_FALSE(tips->balloon()->text().isEmpty());
        // The balloon has to go before the next round, or a leftover one would pass for the tip of
        // the next picture.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(picture, &leave);
        EXPECT_EQ(tips->balloon(), nullptr);
    }
}

TEST(ButtonObserver, HoverShowsTheInstalledPictureOrAFrameWithoutIt)
{
    // Declared outside the loop, so the folder still exists while the override points to it. The
    // installed case runs first because the override, once set, holds until it is lifted after the
    // loop.
    QTemporaryDir bare; // a program folder without img/
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed);
        if (!installed)
            platform::setProgramFolderOverride(bare.path());
        QWidget panel;
        auto* img = new QLabel("R", &panel);
        img->setObjectName("tile_img");
        img->setStyleSheet("color:#20508c");
        T_btn_observer o;
        o.register_btn(img, 1, "text", "title");
        QEvent enter(QEvent::Enter), leave(QEvent::Leave);
        QApplication::sendEvent(img, &enter);
        // One comparison covers both rounds: the picture's path must be in the style when it is
        // installed and must not be there otherwise. The next check asks for a background only in
        // the round without the picture.
        EXPECT_EQ(img->styleSheet().contains("/img/btn1.bmp"), installed) << img->styleSheet().toStdString();
        EXPECT_TRUE(img->styleSheet().contains("background") || installed);
        EXPECT_TRUE(img->styleSheet().startsWith("color:#20508c")) << "the glyph keeps its look";
        QApplication::sendEvent(img, &leave);
        // Leaving must restore the exact original style, not merely drop the picture, or styles
        // would pile up with each hover.
        EXPECT_EQ(img->styleSheet(), "color:#20508c");
    }
    // The override applies to the whole process; left in place, later tests would look for their
    // program files in a deleted folder.
    platform::setProgramFolderOverride({});
}

} // namespace

namespace {

using namespace mwtest;

TEST_F(MainWindowTest, AFileOnTheCommandLineOpensInTheViewerOnceTheMainWindowShows)
{
    const QString file = testenv::freshDir("cmdline") + "/rec.WZ5";
    // The content is no recording and need not be one: the viewer's loading is replaced below, and
    // only the path is compared.
    ASSERT_TRUE(testenv::writeFile(file, "x"));
    start({file});
    // The viewer comes after the main window is on the screen, so it stands in front.
    int shown = 0;
    bool main_was_visible = false;
    QStringList loaded;
    // The links belong to the window, so they can be replaced only after start() has made it. That
    // is still in time, because the file is opened later, from the event loop that waitUntil
    // serves. Visibility is noted at the moment of the call, since by the end of the wait the
    // window would be visible anyway.
    w->links.show_viewer = [&] {
        ++shown;
        main_was_visible = w->isVisible();
    };
    w->links.viewer_load_file = [&](const QString& path) { loaded << path; };
    ASSERT_TRUE(waitUntil([&] { return shown == 1 && !loaded.isEmpty(); }));
    EXPECT_TRUE(main_was_visible);
    EXPECT_EQ(loaded, QStringList{file});
}

// A name with blanks may come split over several arguments; several files open
// each; a name that is no file is reported by itself, as given, and the others open.
TEST_F(MainWindowTest, EveryFileNamedOnTheCommandLineOpensAndAMissingNameIsReported)
{
    const QString dir = testenv::freshDir("cmdline-files");
    const QString a = dir + "/a.WZ5", b = dir + "/b.WZ5", spaced = dir + "/my rec.WZ5", gone = dir + "/gone.WZ5";
    for (const QString& f : {a, b, spaced})
        ASSERT_TRUE(testenv::writeFile(f, "x"));
    // The arguments given, the paths the viewer must load in that order, and the name that must be
    // reported (empty for none). With "/my" and "rec.WZ5" neither part is a file, but joined by a
    // blank they name "my rec.WZ5". A name with a blank at its end must come back in the report
    // with that blank.
    struct Case {
        const char* name;
        QStringList args, loaded;
        QString notFound;
    };
    const Case cases[] = {
        {"one file", {a}, {a}, {}},
        {"a name with a blank over two arguments", {dir + "/my", "rec.WZ5"}, {spaced}, {}},
        {"two files", {a, b}, {a, b}, {}},
        {"a missing file", {gone}, {}, gone},
        {"a missing one between two files", {a, gone, b}, {a, b}, gone},
        {"a name ending in a blank is no other file", {a + " "}, {}, a + " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts->requests.clear();
        start(c.args);
        bool shown = false;
        QStringList loaded;
        w->links.show_viewer = [&] { shown = true; };
        w->links.viewer_load_file = [&](const QString& path) { loaded << path; };
        // The viewer is expected in each case, even where the only name is missing and nothing is
        // loaded, so its showing can serve as the signal that the arguments have been dealt with.
        ASSERT_TRUE(waitUntil([&] { return shown; }));
        EXPECT_EQ(loaded, c.loaded);
        QStringList told;
        // Picks out the reports by their beginning, so other prompts of the start do not matter
        // here.
        for (const platform::PromptRequest& r : prompts->requests)
            if (r.text.startsWith("File not found"))
                told << r.text;
        EXPECT_EQ(told, c.notFound.isEmpty() ? QStringList{} : QStringList{"File not found\n\r" + c.notFound});
        // The window must be gone before the round ends, because its links hold references to the
        // locals shown and loaded.
        close();
    }
}

TEST_F(MainWindowTest, ChartViewerPageOpensTheViewerAndKeepsThePreviousPage)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return w->gui_enabled(); }));
    int shown = 0;
    w->links.show_viewer = [&] { ++shown; };
    // Sets a known page first, so that "the previous page" is defined. Choosing the viewer's sheet
    // then has to jump back to it and call the viewer exactly once.
    w->mainPageControl->setCurrentWidget(w->read_Tab);
    w->mainPageControl->setCurrentWidget(w->dummy_viewer_sheet);
    EXPECT_EQ(w->mainPageControl->currentWidget(), w->read_Tab);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(w->viewer_visible);

    // "Simple Logging" of the menu shows its programming page.
    auto* simple = w->findChild<QAction*>("SimpleLogging1");
    ASSERT_NE(simple, nullptr);
    simple->trigger();
    EXPECT_EQ(w->mainPageControl->currentWidget(), w->write_Tab);
    EXPECT_EQ(w->dev_page_control->currentWidget(), w->simple_tab);
}

} // namespace

namespace {
using namespace mwtest;

// Records the next modal window's object name and closes it.
void closeNextModal(QString& seen)
{
    // Call this before opening the window, since opening blocks until the modal is closed. The
    // string is held by reference and must live until then; if it is still empty afterwards, no
    // modal window appeared.
    testenv::onNextModal([&seen](QWidget* modal) {
        seen = modal->objectName();
        modal->close();
    });
}

TEST_F(MainWindowTest, ToolsMenuAndViewerExportShowTheConverters)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return w->gui_enabled(); }));
    const std::pair<const char*, const char*> cases[] = {
        {"FileConverter1", "embeded_text_converter"},
        {"WaterLevelConverter1", "wl_converter"},
    };
    for (const auto& [action, window] : cases) {
        SCOPED_TRACE(action);
        auto* a = w->findChild<QAction*>(action);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(w->findChild<QMenu*>("ools1")->actions().contains(a));
        QString seen;
        closeNextModal(seen);
        a->trigger();
        EXPECT_EQ(seen, QString::fromLatin1(window));
    }
    // The viewer's Export button: the batch, then the converter modally.
    ASSERT_TRUE(bool(viewer_links().export_all));
    QString seen;
    closeNextModal(seen);
    viewer_links().export_all();
    EXPECT_EQ(seen, QStringLiteral("embeded_text_converter"));
    // The mark that the converter was opened from the viewer must not outlast the export.
    EXPECT_FALSE(TIniHandler::getInstance().start_from_viewer());
}

// The converter keeps what it was handed: after the level window's Convert and close (opened
// again, the level window lets its recording go), and after the viewer's export and the
// recording's removal, File Converter converts it.
TEST_F(MainWindowTest, TheConvertersKeepTheRecordingsTheyWereHanded)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return w->gui_enabled(); }));
    TIniHandler& ini = TIniHandler::getInstance();
    // The checks below look for the results in the CSV2 folder, so this format has to be chosen
    // before anything is converted.
    ini.favourite_format("CSV2");
    const QString folder = testenv::freshDir("handed");
    for (const char* name : {"levels.WZ5", "viewed.WZ5"}) {
        T_MesuredData rec = wz5test::recording(0x0007); // P1-P2, P1, P2: no second file asked for
        rec.device_info.AvailableChannels = 0x003F;
        T_File_Handler::get_instance().write_single_file(false, "", folder + "/" + name, rec);
    }
    // Registers what to do in the next modal window, then opens it; open() returns only after the
    // handler has acted and closed the window. The order cannot be turned round, as the opening
    // call blocks.
    auto inModal = [](const std::function<void()>& open, const std::function<void(QWidget&)>& act) {
        testenv::onNextModal([act](QWidget* modal) {
            act(*modal);
            modal->close();
        });
        open();
    };
    // Returns a callable instead of triggering at once, so that inModal can register its handler
    // first.
    auto menu = [this](const char* action) { return [this, action] { w->findChild<QAction*>(action)->trigger(); }; };
    auto button = [](QWidget& m, const char* name) { return m.findChild<QPushButton*>(name); };
    auto convertInFileConverter = [&](const QString& base) {
        // The level window has already written levels.CSV by the time this runs for it. Without
        // removing the file, its presence would not show that File Converter wrote one.
        QFile::remove(ini.CSV2_Dir() + "/" + base + ".CSV");
        inModal(menu("FileConverter1"), [&](QWidget& m) { QTest::mouseClick(button(m, "conv_btn"), Qt::LeftButton); });
        EXPECT_TRUE(QFileInfo::exists(ini.CSV2_Dir() + "/" + base + ".CSV")) << base.toStdString();
    };

    inModal(menu("WaterLevelConverter1"), [&](QWidget& m) {
        // The answer to the file prompt is queued before the button that asks for it is clicked.
        prompts->pushPath(folder + "/levels.WZ5");
        QTest::mouseClick(button(m, "open_btn"), Qt::LeftButton);
        QTest::mouseClick(button(m, "convert_btn"), Qt::LeftButton);
    });
    EXPECT_TRUE(QFileInfo::exists(ini.CSV2_Dir() + "/levels.CSV"));
    // Reopened, its fields and pressure boxes start afresh: it lets the recording go and waits for a file.
    bool again = true;
    // The variable starts as true, so the check also fails if the window never opens and the
    // handler never runs.
    inModal(menu("WaterLevelConverter1"), [&](QWidget& m) { again = button(m, "convert_btn")->isEnabled(); });
    EXPECT_FALSE(again) << "reopened, Convert waits for a file opened again";
    convertInFileConverter("levels");

    T_Mesured_Data_List& list = T_Data_Handler::getInstance().measurement_list();
    list.add_measured_data(T_File_Handler::get_instance().read_file(folder + "/viewed.WZ5"));
    // Nothing is done in the converter here: being opened by the viewer's export is all it takes
    // to hand it the recording. The list is emptied next, so the conversion that follows can only
    // work from what the converter kept.
    inModal([] { viewer_links().export_record(0); }, [](QWidget&) {});
    list.clean_measurement_list();
    convertInFileConverter("viewed");
}

} // namespace

// Two conditions must both hold for the write command to be enabled: the logging table allows it
// and the device is not busy. Each is switched while the other forbids, to show that neither
// overrides the other: the end of the busy spell leaves the command off, and the table's consent
// during a busy spell does too.
TEST_F(MainWindowTest, TheEndOfABusySpellKeepsAWriteBackThatTheLoggingTableHoldsBack)
{
    start();
    T_Programming_Host& host = *windows->programming;
    QAction* write = w->Writeconfiguration1;
    host.enable_menu_item("Writeconfiguration1", false); // the table needs more than the memory
    w->enable_device_controls(false);
    w->enable_device_controls(true);
    EXPECT_FALSE(write->isEnabled());
    host.enable_menu_item("Writeconfiguration1", true);
    EXPECT_TRUE(write->isEnabled());
    w->enable_device_controls(false); // a table that fits still waits for the device
    host.enable_menu_item("Writeconfiguration1", true);
    EXPECT_FALSE(write->isEnabled());
}

TEST_F(MainWindowTest, TheReadingsDialogKeepsItsCaptionsInTheDataRootWhereTheOtherWindowsLook)
{
    start();
    ASSERT_NE(w->meas_Form, nullptr);
    w->meas_Form->show();
    // Confirming with OK is what makes the dialog write its two caption files; both are then
    // looked for directly in the data root.
    QTest::mouseClick(w->meas_Form->findChild<QPushButton*>(QStringLiteral("ok_btn")), Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(TWorkingDirHandler::getInstance().data_root() + QStringLiteral("/header.txt")));
    EXPECT_TRUE(QFile::exists(TWorkingDirHandler::getInstance().data_root() + QStringLiteral("/rows.txt")));
}

namespace {
// Closing the program with site edits not yet saved asks first: Cancel keeps
// the program as it was (window shown and running, edits kept);
// Yes saves them and the program closes.
TEST_F(MainWindowTest, ClosingWithUnsavedSiteEditsAsksAndCancelKeepsTheProgram)
{
    start();
    Tsite_info_form* site = windows->site_info_form;
    site->show();
    site->set_sn(111111);
    // Real key strokes are sent instead of setting the text, so the change arrives as a user's
    // edit: Qt emits textEdited for typing but not for setText. The serial number is set
    // beforehand, so the edits belong to logger 111111, which the question must name.
    QTest::keyClicks(site->findChild<QLineEdit*>(QStringLiteral("namen_ed")), QStringLiteral("Weir 7"));
    prompts->requests.clear();
    prompts->pushResult(platform::mrCancel);
    // Calls the window's own close(), whose result tells whether the closing was accepted. The
    // fixture's close() would destroy the window whatever the answer, leaving nothing to check.
    EXPECT_FALSE(w->close());
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_TRUE(prompts->requests[0].text.contains(QStringLiteral("111111")));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(site->isVisible());
    EXPECT_TRUE(w->update_Timer->isActive()) << "the closing did not begin";
    EXPECT_EQ(site->findChild<QLineEdit*>(QStringLiteral("namen_ed"))->text(), QStringLiteral("Weir 7"));

    prompts->pushResult(platform::mrYes);
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(site->isVisible());
    // Reads the name back from the catalogue rather than from the form, which proves that Yes
    // stored it before the window closed.
    auto q = T_SQLite::get_instance().run_query(QStringLiteral("select namen from location_info"));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->text_field(0), QStringLiteral("Weir 7"));
}
} // namespace
