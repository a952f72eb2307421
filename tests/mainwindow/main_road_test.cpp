// The main road through the window against simulated loggers on
// pseudo-terminals: scan, device list, table of contents, reading and
// storing the records; TALV2 mode; the single instance.

#include "logger_values.h"
#include "main_fixture.h"
#include "modal.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/YUtils.h"
#include "core/physical_units.h"
#include "data/file_handler.h"
#include "data/sqlite_catalogue.h"
#include "device/Channel_List_Observer.h"
#include "device/Data_Handler.h"
#include "device/bus_catalogue.h"
#include "mainwindow/main_wizard.h"
#include "mainwindow/main_wizard_pages.h"
#include "mainwindow/observers.h"
#include "mainwindow/single_instance.h"
#include "mainwindow/small_dialogs.h"
#include "platform/serial_port.h"
#include "sim_server.h"
#include "sim_talv2.h"

#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QTest>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QTableWidget>
#include <QLabel>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

using namespace mwtest;
using quarlo_sim::Recording;

// Fixture that adds simulated loggers to the window fixture. A logger gets its port by the order
// of the add_logger calls, so sims[0] sits at platform::extraPortBase and sims[1] one above it.
// The tests rely on this when they choose an active port or silence one particular logger.
class MainRoadTest : public MainWindowTest {
protected:
    // A logger of class 5 group 5 on a new pseudo-terminal, listed as the next extra port.
    quarlo_sim::Simulator& add_logger(int serial, std::initializer_list<Recording> recordings,
                                      std::unique_ptr<quarlo_sim::SimLogger> personality = nullptr)
    {
        // Has to be worked out before the move below, which leaves personality null. A personality
        // that is passed in keeps its own group; the default logger is put into group 5.
        const bool own_class = personality != nullptr;
        auto sim = std::make_unique<quarlo_sim::Simulator>(personality ? std::move(personality)
                                                                       : std::make_unique<quarlo_sim::SimLogger>());
        std::string error;
        EXPECT_TRUE(sim->start(&error)) << error;
        // The memory is formatted before the recordings are written, and they are written in the
        // order given, so the last one in the list is the newest. The lambda returns 0 because
        // withLogger hands its result back to the caller, which a later test uses to fetch a page
        // number.
        sim->withLogger([&](quarlo_sim::SimLogger& l) {
            if (!own_class)
                l.state().group = 5;
            l.state().serial = serial;
            l.memory().format({2, 41, 2});
            l.memory().setIdentity("ROAD " + std::to_string(serial));
            for (const Recording& r : recordings)
                l.memory().write(r);
            return 0;
        });
        // The simulator must already be started here, because its path is what gets listed as a
        // port. Moving the unique_ptr into the vector does not move the simulator itself, so the
        // returned reference stays good while more loggers are added, until TearDown clears the
        // vector.
        list_sim_port(sim->path());
        sims.push_back(std::move(sim));
        return *sims.back();
    }
    void TearDown() override
    {
        // The window closes before the simulators are destroyed, so that it never talks to a
        // pseudo-terminal whose far end has gone. The environment variable is removed because it
        // would otherwise reach the next test in the same process.
        close();
        sims.clear();
        qunsetenv("QUARLO_PORTS");
        MainWindowTest::TearDown();
    }
    QStringList files(const QString& folder) const
    {
        // Looks at this one folder and not below it, so the copies in "back" are not counted with
        // the export folder. A folder that does not exist gives an empty list.
        return QDir(folder).entryList({QStringLiteral("*.WZ5")}, QDir::Files, QDir::Name);
    }

    // Kept in port order. Held by pointer, so growth of the vector leaves the references given out
    // by add_logger valid.
    std::vector<std::unique_ptr<quarlo_sim::Simulator>> sims;
};

TEST_F(MainRoadTest, AutoreadScansReadsAndStoresEveryRecordWithItsCatalogueRow)
{
    // The channel masks differ on purpose: 0x000E has bits 1, 2 and 3 set, 0x0006 bits 1 and 2. A
    // stored file can therefore be matched to its recording further down by its active channels
    // alone, whatever its name.
    const Recording recordings[] = {{loggerClock, 10, 0x000E, 7}, {loggerClock + 10000, 60, 0x0006, 9}};
    add_logger(4711, {recordings[0], recordings[1]});
    start({QStringLiteral("autoread")});
    // Unattended: the first record is read by itself; then select all and read again.
    ASSERT_TRUE(waitUntil([&] { return status() == "Data / Records read"; })) << status().toStdString();
    // The counts below are taken after the window is idle and the start-up timer has run out, and
    // the events still queued are then processed. Anything the start-up adds late would show up as
    // a changed status or a second file.
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    // The start-up work that follows a start without a scan adds nothing to the unattended read.
    ASSERT_TRUE(waitUntil([&] { return !w->startup_Timer->isActive(); }));
    QApplication::processEvents();
    EXPECT_EQ(status(), "Data / Records read");
    EXPECT_EQ(w->device_listview->topLevelItemCount(), 1);
    EXPECT_EQ(w->Record_overview1->topLevelItemCount(), 2);
    const QString exportDir = TIniHandler::getInstance().ExportDir();
    EXPECT_EQ(files(exportDir).size(), 1) << "only the first record reads by itself";

    // The first record is already stored, and this reads it a second time together with the other
    // one. Two files and two catalogue rows are expected at the end, not three: reading a record
    // again does not add another.
    w->select_all_btn->click();
    w->read_btn->click();
    ASSERT_TRUE(waitUntil([&] { return files(exportDir).size() == 2 && idle(); })) << status().toStdString();
    EXPECT_EQ(status(), "Data / Records read");
    // Each stored record also has a copy in the "back" folder, so the number there must match the
    // export folder.
    EXPECT_EQ(files(exportDir + "/back").size(), 2);
    // A picture of the read page for a person to look at.
    if (const QString shot = qEnvironmentVariable("QUARLO_SHOT"); !shot.isEmpty()) {
        w->mainPageControl->setCurrentWidget(w->read_Tab);
        w->resize(1200, 760);
        QApplication::processEvents();
        w->grab().save(shot);
    }
    auto rows = T_SQLite::get_instance().run_query("select count(*) from devices");
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->int_field(0), 2);

    // The values stored are the logger's samples (newest recording first in the list).
    for (const QString& name : files(exportDir)) {
        SCOPED_TRACE(name.toStdString());
        const auto read = T_File_Handler::get_instance().read_file(exportDir + "/" + name);
        ASSERT_TRUE(read);
        // The mask decides which recording the values are compared with: a file with 0x000E
        // belongs to the one of 7 moments, otherwise to the one of 9.
        const Recording& r = read->device_info.ActiveChannels == 0x000E ? recordings[0] : recordings[1];
        const T_TimeList& marks = read->time_list();
        // Asserted rather than expected, since the loop below indexes the marks up to r.moments
        // and must not run past a shorter list.
        ASSERT_EQ(marks.count(), r.moments);
        // Goes through channel numbers 0 to 14. A channel without a value in the mark gives null
        // and is passed over; the others must equal the simulator's sample for that channel and
        // moment to within 1e-4.
        for (int k = 0; k < r.moments; ++k)
            for (int ch = 0; ch < 15; ++ch)
                if (const T_Measurement* m = marks.at(k).get_value_by_ch(ch))
                    EXPECT_NEAR(m->meas_value, quarlo_sim::sampleValue(ch, k), 1e-4) << k << " " << ch;
    }
}

TEST_F(MainRoadTest, TwoLoggersGiveTwoRowsWithTheConfiguredPortActive)
{
    add_logger(1001, {{loggerClock, 10, 0x0002, 3}});
    add_logger(1002, {{loggerClock, 10, 0x0002, 3}});
    // Set before the window starts, so that the scan finds the second logger's port configured.
    // Being second in the list, that logger also shows that the active row is not simply the first
    // one.
    TIniHandler::getInstance().COM_PORT(platform::extraPortBase + 1);
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    w->scan_button->click();
    ASSERT_TRUE(waitUntil([&] { return idle() && w->Record_overview1->topLevelItemCount() == 1; }))
        << status().toStdString();
    ASSERT_EQ(w->device_listview->topLevelItemCount(), 2);
    // Both loggers hold one record, so the record count cannot tell whose table of contents was
    // read. The port and the serial number do.
    EXPECT_EQ(w->act_port_no, platform::extraPortBase + 1);
    EXPECT_EQ(w->A_Device_Handler->device().SN(), 1002) << "the table of contents came from the active port";
    QTreeWidgetItem* active = w->device_listview->topLevelItem(1);
    EXPECT_EQ(active->background(0).color(), main_const::notStoredGreen);
    EXPECT_EQ(w->device_listview->topLevelItem(0)->background(0).color(), QColor(Qt::white));
    EXPECT_TRUE(active->text(main_const::dcIdentity).startsWith("ROAD 1002"));
    // The logger that is not active was found but its contents were not read, so its row shows the
    // placeholder in place of "ROAD 1001".
    EXPECT_EQ(w->device_listview->topLevelItem(0)->text(main_const::dcIdentity), main_const::noIdentity);
    // Every text of a row shows whole in its column, the detection time in the locale's format too.
    for (const int c : {main_const::dcDevice, main_const::dcIdentity, main_const::dcDetected})
        EXPECT_GE(w->device_listview->columnWidth(c),
                  static_cast<QAbstractItemView*>(w->device_listview)->sizeHintForColumn(c))
            << c;

    // The first row's Activate button switches to that logger and stores its port.
    auto* activate = qobject_cast<QPushButton*>(
        w->device_listview->itemWidget(w->device_listview->topLevelItem(0), main_const::dcActivate));
    ASSERT_NE(activate, nullptr);
    activate->click();
    // The serial number belongs to the condition because the window being idle does not by itself
    // show that the switch has happened. The new port must then be in the settings as well, so
    // that it is the configured one from now on.
    ASSERT_TRUE(waitUntil([&] { return idle() && w->A_Device_Handler->device().SN() == 1001; }));
    EXPECT_EQ(TIniHandler::getInstance().COM_PORT(), platform::extraPortBase);
    // Each row keeps what it found, not the one shared device object.
    EXPECT_TRUE(w->device_listview->topLevelItem(1)->text(main_const::dcDevice).endsWith("SN :1002"));
    // A press on an empty part of the list forgets the active port and does nothing else.
    w->device_list_pressed(w->device_listview->viewport()->height() - 2);
    EXPECT_EQ(w->act_port_no, main_const::noPort);
    EXPECT_TRUE(idle());
}

TEST_F(MainRoadTest, TalvTwoOnAndOffTwiceLeavesOneLiveHandlerPair)
{
    add_logger(1001, {{loggerClock, 10, 0x0002, 3}});
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    // Ticked once before the switching starts. Each switch has to bring up its handlers at 115200
    // from the box, not at the 9600 an unticked box stands for.
    w->check_115k->click();
    // The action toggles, so rounds 0 and 2 switch TALV2 on and rounds 1 and 3 switch it off. The
    // expected bus address goes 254, 250, 254, 250. The second on and off shows that nothing of
    // the first pair is left in force.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        w->treatdeviceasTALV2Logger1->trigger();
        EXPECT_EQ(w->is_TALV2, round % 2 == 0);
        EXPECT_EQ(w->bus_adresse, round % 2 == 0 ? 254 : 250);
        EXPECT_EQ(w->gsm_img->isVisibleTo(w.get()), w->is_TALV2);
        EXPECT_EQ(w->ShowDataTable1->isEnabled(), w->is_TALV2);
        // The switch starts a scan, so the state is looked at once the controls are enabled again
        // and no exchange is running. Checking earlier could see menus that the end of the scan
        // still changes.
        ASSERT_TRUE(waitUntil([&] { return w->gui_enabled() && !w->A_Data_Handler->exchange_running(); }))
            << status().toStdString();
        // A TALV2 logger has no programming and no graph of the main window, also once the scan is over.
        EXPECT_EQ(w->Graph1->menuAction()->isEnabled(), !w->is_TALV2);
        EXPECT_EQ(w->Programming1->menuAction()->isEnabled(), !w->is_TALV2);
        EXPECT_EQ(w->mainPageControl->isTabVisible(w->mainPageControl->indexOf(w->dummy_viewer_sheet)), !w->is_TALV2);
        // The pair the window holds is the pair in force.
        EXPECT_EQ(w->A_Device_Handler, &T_Device_Handler::getInstance());
        // The window keeps plain pointers to the handlers. After a switch they must equal the
        // current instances, and the source of the recordings must be the same data handler, or
        // parts of the program would work with different loggers.
        EXPECT_EQ(w->A_Data_Handler, &T_Data_Handler::getInstance());
        EXPECT_EQ(current_recordings_source(), w->A_Data_Handler);
        EXPECT_EQ(w->A_Device_Handler->ComBaudrate, 115200) << "the new pair talks at the speed the box shows";
    }
}

// A link in the data folder to a document on a stick not plugged in keeps no
// record of the logger from its file: Read Data stores every one.
TEST_F(MainRoadTest, ReadDataStoresEveryRecordBesideALinkThatLeadsNowhere)
{
    add_logger(4712, {{loggerClock, 10, 0x000E, 7}, {loggerClock + 10000, 60, 0x0006, 9}, {loggerClock + 20000, 60, 0x0006, 5}});
    const QString exportDir = TIniHandler::getInstance().ExportDir();
    ASSERT_TRUE(QDir().mkpath(exportDir));
    // The link is made although its target does not exist; a symbolic link does not need one. It
    // has to be in the folder before the window starts, so that both the unattended read and Read
    // Data meet it.
    ASSERT_TRUE(QFile::link(QStringLiteral("/media/stick_not_plugged/Bericht.pdf"), exportDir + "/Bericht.pdf"));
    start({QStringLiteral("autoread")});
    ASSERT_TRUE(waitUntil([&] { return status() == "Data / Records read"; })) << status().toStdString();
    ASSERT_TRUE(waitUntil([&] { return idle() && !w->startup_Timer->isActive(); }));
    // Drops what the unattended read may have asked, so that the search for "not stored" at the
    // end concerns Read Data alone.
    prompts->requests.clear();
    w->select_all_btn->click();
    w->read_btn->click();
    // One of the three records was stored by the unattended read already. The other two have to
    // join it, giving three files and three catalogue rows.
    ASSERT_TRUE(waitUntil([&] { return files(exportDir).size() == 3 && idle(); }))
        << status().toStdString() << " " << (prompts->requests.isEmpty() ? "" : prompts->requests.last().text.toStdString());
    auto rows = T_SQLite::get_instance().run_query("select count(*) from devices");
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->int_field(0), 3);
    for (const auto& r : prompts->requests)
        EXPECT_FALSE(r.text.contains("not stored")) << r.text.toStdString();
}

TEST_F(MainRoadTest, ActivatingTheTalvTwoEntryReadsItsContentsAtItsOwnAddress)
{
    add_logger(1001, {{loggerClock, 10, 0x0002, 3}});
    add_logger(2002, {{loggerClock, 60, 0x0003, 4}, {loggerClock + 5000, 60, 0x0003, 5}},
               std::make_unique<quarlo_sim::SimTalv2Logger>())
        .withLogger([](quarlo_sim::SimLogger& l) {
            // The cast holds because this logger was created just above as a SimTalv2Logger. The
            // comma runs setBattery first and then yields the 0 that the lambda returns.
            return static_cast<quarlo_sim::SimTalv2Logger&>(l).setBattery(80, 3.55f), 0;
        });
    // The ordinary logger starts as the active one. It holds one record and the TALV2 logger two,
    // so a list of two after the activation can only have come from the TALV2 logger.
    TIniHandler::getInstance().COM_PORT(platform::extraPortBase);
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    w->scan_button->click();
    ASSERT_TRUE(waitUntil([&] { return idle() && w->Record_overview1->topLevelItemCount() == 1; }))
        << status().toStdString();
    auto* activate = qobject_cast<QPushButton*>(
        w->device_listview->itemWidget(w->device_listview->topLevelItem(1), main_const::dcActivate));
    ASSERT_NE(activate, nullptr);
    activate->click();
    ASSERT_TRUE(waitUntil([&] { return w->gui_enabled() && !w->A_Data_Handler->exchange_running(); }));
    EXPECT_TRUE(w->is_TALV2);
    EXPECT_FALSE(status().contains("ERROR")) << status().toStdString();
    EXPECT_EQ(w->Record_overview1->topLevelItemCount(), 2);
    EXPECT_EQ(w->A_Device_Handler->device().SN(), 2002);
    // The battery was set to 3.55 V. The text is put together with the decimal separator in force,
    // so it reads "3.55 V" or "3,55 V" depending on the locale.
    EXPECT_EQ(w->voltage_lbl->text(), QString("voltage: 3") + FormatSettings().DecimalSeparator + "55 V");
}

TEST_F(MainRoadTest, ActivatingALoggerThatIsGoneForgetsTheRecordsAndBatteryOfTheOneBefore)
{
    add_logger(1001, {{loggerClock, 10, 0x0002, 3}});
    add_logger(1002, {{loggerClock, 10, 0x0002, 3}, {loggerClock + 5000, 10, 0x0002, 4}});
    // The logger with two records is active first, so that there is something in the lists for the
    // failed switch to clear.
    TIniHandler::getInstance().COM_PORT(platform::extraPortBase + 1);
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    w->scan_button->click();
    ASSERT_TRUE(waitUntil([&] { return idle() && w->Record_overview1->topLevelItemCount() == 2; }))
        << status().toStdString();
    // Set by hand to a value other than 0, since the check at the end could not otherwise tell a
    // reset gauge from one that was never filled.
    T_BatteryGauge_Observer::getInstance().set_Capacity(80);

    // sims[0] is logger 1001 in the first row. It is silenced after the scan, so its row and its
    // Activate button still exist while the logger no longer answers.
    sims[0]->setEchoMode(quarlo_sim::EchoMode::Nothing);
    auto* activate = qobject_cast<QPushButton*>(
        w->device_listview->itemWidget(w->device_listview->topLevelItem(0), main_const::dcActivate));
    ASSERT_NE(activate, nullptr);
    activate->click();
    ASSERT_TRUE(waitUntil([&] { return idle() && status().contains("Com ERROR"); })) << status().toStdString();
    // Both lists have to be emptied. Records of logger 1002 left standing here would look as if
    // they belonged to the logger just chosen.
    EXPECT_EQ(w->Record_overview1->topLevelItemCount(), 0);
    EXPECT_EQ(w->Record_overview2->topLevelItemCount(), 0);
    EXPECT_EQ(T_BatteryGauge_Observer::getInstance()._Capacity(), 0);
}

TEST_F(MainRoadTest, TalvTwoSwitchWithoutAnyLoggerLeavesNoProgressGauge)
{
    // No logger was added, so the scan that the TALV2 switch sets off ends without a find. This
    // path too must enable the window again and take the progress panel away.
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    w->treatdeviceasTALV2Logger1->trigger();
    ASSERT_TRUE(waitUntil([&] { return w->gui_enabled(); }));
    EXPECT_TRUE(status().contains("No device found")) << status().toStdString();
    EXPECT_FALSE(w->progress_panel->isVisibleTo(w.get()));
}

// A scan asked for that fails on the way says so in the status line and leaves the window usable.
TEST_F(MainWindowTest, AFailedScanSaysErrorScanningPortsAndEndsTheBusyState)
{
    bool fail = false;
    // Replaces the source of the port list before the window starts. The lambda holds fail by
    // reference, so the test can let the start go through and make a later scan throw.
    T_Device_Handler::setInstancePortLister([&]() -> std::vector<platform::SerialPortEntry> {
        if (fail)
            throw std::runtime_error("the port list cannot be read");
        return ports;
    });
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    // Two ways lead to a scan. "Scannow1" is found as an action and triggered; for "scan_button"
    // the search for an action gives null, so the button is clicked instead.
    for (const char* way : {"scan_button", "Scannow1"}) {
        SCOPED_TRACE(way);
        // The status line is emptied in each pass, so that the second way cannot pass on the
        // message left by the first.
        w->show_status(QString(), QString());
        fail = true;
        if (QAction* a = w->findChild<QAction*>(QLatin1String(way)))
            a->trigger();
        else
            w->scan_button->click();
        // The flag can be taken back at once and the status checked without waiting, because the
        // port list is read and the error reported before the click or trigger returns.
        fail = false;
        EXPECT_EQ(status(), "ERROR / Error scanning ports");
        EXPECT_TRUE(w->gui_enabled());
        EXPECT_TRUE(w->scan_button->isEnabled());
        EXPECT_FALSE(w->scan_form->isVisible());
    }
}

TEST_F(MainRoadTest, PreferredPortAbsentIsReportedWithoutOpeningAnything)
{
    add_logger(1001, {{loggerClock, 10, 0x0002, 3}});
    TIniHandler& ini = TIniHandler::getInstance();
    // With both settings the scan is limited to port 7, which is not among the ports listed. The
    // logger that is there must not be tried as a substitute, which its empty request list proves.
    ini.USE_PREF_PORT_ONLY(true);
    ini.PREFERRED_COM(7);
    start();
    w->scan_ports();
    EXPECT_TRUE(sims[0]->requests().empty()) << "the logger was never asked";
    EXPECT_EQ(w->device_listview->topLevelItemCount(), 0);
    EXPECT_EQ(w->status_led(), main_const::ledOff);
    EXPECT_TRUE(status().startsWith("device / Scanning ports completed No device found on Port :"))
        << status().toStdString();
    close();
    // Closing after a scan without a find must not leave -1 behind as the stored port.
    EXPECT_NE(ini.COM_PORT(), -1);
}

TEST_F(MainRoadTest, ReadFailingPartWayStoresTheCompleteRecordingsAndSaysSo)
{
    // The long recording of 200 moments is written first and is therefore the older one. The one
    // of 20 is newest and is read first, so it is complete before the fault sets in.
    auto& sim = add_logger(1001, {{loggerClock, 10, 0x0002, 200}, {loggerClock + 10000, 10, 0x0002, 20}});
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    w->scan_button->click();
    ASSERT_TRUE(waitUntil([&] { return idle() && w->Record_overview1->topLevelItemCount() == 2; }));
    w->select_all_btn->click();
    // The newest (short) recording reads whole, the older one goes unanswered part-way.
    int reads = 0;
    // The predicate counts the page reads and turns the fault on when the count exceeds 6: reads 1
    // to 6 are answered, the seventh and all later ones meet silence. Repeated requests count too,
    // so trying again does not help.
    sim.setFault(bus::fnReadPage,
                 quarlo_sim::Fault{quarlo_sim::FaultKind::Silence, 0, 0, 0, 0, [&reads](const quarlo_sim::Request&) {
                                       return ++reads > 6;
                                   }});
    prompts->requests.clear();
    w->read_btn->click();
    ASSERT_TRUE(waitUntil([&] { return idle(); })) << status().toStdString();
    EXPECT_TRUE(status().startsWith("Com / Com ERROR :"));
    const QString exportDir = TIniHandler::getInstance().ExportDir();
    // The short recording is on disk and the broken one is not. The last prompt has to say so,
    // since the status line just gives the communication error.
    EXPECT_EQ(files(exportDir).size(), 1);
    ASSERT_FALSE(prompts->requests.isEmpty());
    EXPECT_TRUE(prompts->requests.back().text.contains("incomplete"));
}

// "Use 115'200 baud": a logger that talks only at one speed is found and read
// exactly when the box gives the program that speed.
TEST_F(MainRoadTest, FastBaudBoxSetsTheSpeedOfScanAndRead)
{
    auto& sim = add_logger(1151, {{loggerClock, 10, 0x0002, 4}});
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    EXPECT_FALSE(w->check_115k->isChecked());
    EXPECT_EQ(w->A_Device_Handler->ComBaudrate, 9600);
    struct Case {
        int loggerBaud;
        bool ticked;
        bool found;
    };
    // A find is followed by a mismatch each time. The rows and records of the successful pass must
    // therefore be gone after the next scan, not merely be missing because nothing was ever
    // listed.
    const Case cases[] = {{115200, true, true}, {115200, false, false}, {9600, false, true}, {9600, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "logger at " << c.loggerBaud << ", box ticked " << c.ticked);
        sim.setLineSpeed(c.loggerBaud);
        // A click toggles the box, so it is made just when the state differs from the one wanted.
        if (w->check_115k->isChecked() != c.ticked)
            w->check_115k->click();
        EXPECT_EQ(w->A_Device_Handler->ComBaudrate, c.ticked ? 115200 : 9600);
        w->scan_button->click();
        ASSERT_TRUE(waitUntil([&] { return idle(); })) << status().toStdString();
        EXPECT_EQ(w->device_listview->topLevelItemCount(), c.found ? 1 : 0) << status().toStdString();
        EXPECT_EQ(w->Record_overview1->topLevelItemCount(), c.found ? 1 : 0);
        if (!c.found)
            continue;
        EXPECT_EQ(w->A_Device_Handler->device().SN(), 1151);
        // Forgets the requests of the scan, so that a page read found afterwards can be put down
        // to the Read button at this speed.
        sim.clearRequests();
        w->select_all_btn->click();
        w->read_btn->click();
        ASSERT_TRUE(waitUntil([&] { return idle() && status() == "Data / Records read"; }))
            << status().toStdString();
        const auto requests = sim.requests();
        EXPECT_TRUE(std::any_of(requests.begin(), requests.end(),
                                [](const quarlo_sim::Request& r) { return r.function == bus::fnReadPage; }))
            << "the pages were read at this speed";
    }
    // Two of the four cases read the record, one at 115200 and one at 9600. It is the same record,
    // so one file remains.
    EXPECT_EQ(files(TIniHandler::getInstance().ExportDir()).size(), 1);
}

// ------------------------------------------------------------ single instance

TEST(SingleInstance, CommandLineAndCleaning)
{
    using single_instance::parse_command_line;
    // Without arguments the file name is "-", the same text that a second start without a file
    // sends to the running program.
    EXPECT_EQ(parse_command_line({}).Filename, "-");
    // The switches are recognised inside a longer word, as in "xautoreadx" and "GSMx". With
    // "autoread" alone the TALV2 flag stays off.
    const auto a = parse_command_line({"xautoreadx", "GSMx"});
    EXPECT_TRUE(a.started_with_autoread_param);
    EXPECT_TRUE(a.autoread_TALV2);
    EXPECT_FALSE(parse_command_line({"autoread"}).autoread_TALV2);
    const auto f = parse_command_line({"a.WZ5", "b"});
    EXPECT_TRUE(f.started_with_param);
    // The arguments are joined with a blank after each, the last one included. That closing blank
    // is what clean_pipe_text takes off again.
    EXPECT_EQ(f.Filename, "a.WZ5 b ");
    // An existing file named like the switch is a file.
    const QString file = testenv::freshDir("args") + "/autoread";
    ASSERT_TRUE(testenv::writeFile(file, "x"));
    EXPECT_TRUE(parse_command_line({file}).started_with_param);

    using single_instance::clean_pipe_text;
    // Cleaning takes one leading "-" and one closing blank, so "--a" with two blanks keeps a dash
    // and a blank. Text after a zero character is dropped first: "x y ", zero, "tail" becomes "x y
    // " and then "x y".
    EXPECT_EQ(clean_pipe_text("-"), "");
    EXPECT_EQ(clean_pipe_text("--a  "), "-a ") << "only the closing blank goes";
    EXPECT_EQ(clean_pipe_text(QString("x y ") + QChar(0) + "tail"), "x y");
    EXPECT_EQ(clean_pipe_text(""), "");
    // Two bytes for each character and a closing zero of two bytes: "ab" takes 2 * 2 + 2 = 6. The
    // lengths are spelled out in these lines because a plain C string would end at its first zero
    // byte.
    EXPECT_EQ(single_instance::encode("ab"), QByteArray("a\0b\0\0\0", 6));
    EXPECT_EQ(single_instance::decode(QByteArray("a\0b\0\0\0c\0", 8)), "ab");
    // Three bytes hold one whole character and half of another. The half is dropped instead of
    // being completed from beyond the buffer.
    EXPECT_EQ(single_instance::decode(QByteArray("a\0b", 3)), "a") << "never past the bytes received";
}

TEST(SingleInstance, ServesOneClientAtATimeAndReplacesAStaleSocket)
{
    const QString path = testenv::freshDir("pipe") + "/loggerpipe";
    ASSERT_TRUE(testenv::writeFile(path, "")); // left over from a crash
    T_Single_Instance server(path);
    ASSERT_TRUE(server.create());
    // The socket must give no access to other users and no reading to the group, because whoever
    // can connect can make the program open files.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), 0);
    // The same path as before, but this time somebody answers behind it. Only a socket file nobody
    // serves may be replaced.
    T_Single_Instance second(path);
    EXPECT_FALSE(second.create()) << "a live server keeps its socket";

    // A raw client sending "-" gets exactly "*shutdown" and a zero in UTF-16LE.
    QLocalSocket raw;
    raw.connectToServer(path);
    ASSERT_TRUE(raw.waitForConnected(testenv::patienceMs));
    raw.write(single_instance::encode("-"));
    raw.waitForBytesWritten(testenv::patienceMs);
    QString received;
    // The server does nothing by itself; each poll gives it a chance to take the client and its
    // message, so it is polled until the text is there.
    ASSERT_TRUE(waitUntil([&] { return server.poll(received); }));
    EXPECT_EQ(received, "-");
    ASSERT_TRUE(raw.waitForReadyRead(testenv::patienceMs));
    QByteArray answer = raw.readAll();
    // A local socket is a stream and may deliver the answer in pieces. "*shutdown" has 9
    // characters, which makes 9 * 2 + 2 = 20 bytes, so reading goes on until 20 have come or the
    // wait runs out.
    while (answer.size() < 20 && raw.waitForReadyRead(testenv::patienceMs))
        answer += raw.readAll();
    EXPECT_EQ(answer, single_instance::encode("*shutdown"));
    EXPECT_EQ(answer.size(), 20);
}

TEST_F(MainWindowTest, SecondStartHandsItsFileOverAndEnds)
{
    start();
    std::vector<QString> opened;
    // Stands in for the viewer, so the test sees which path would be opened without anything being
    // loaded. The file can therefore hold a single letter instead of a real recording.
    w->links.viewer_load_file = [&](const QString& path) { opened.push_back(path); };
    const QString file = testenv::freshDir("second") + "/rec.WZ5";
    ASSERT_TRUE(testenv::writeFile(file, "x"));
    // The second start runs its client while the first serves its poll.
    QString reply;
    std::thread client([&] {
        // The blank after the name belongs to the message form. The path that arrives must be
        // without it, as the comparison with file below shows.
        reply = single_instance::send_file_to_running_instance(single_instance::socket_path(), file + " ", testenv::patienceMs);
    });
    // This thread has to keep the window's event loop running while the client waits for its
    // answer. Joining first would stop the loop, and the client would wait until its time ran out.
    // The reply is read after the join, when the other thread can no longer write to it.
    ASSERT_TRUE(waitUntil([&] { return !opened.empty(); }));
    client.join();
    EXPECT_EQ(reply, "*shutdown");
    EXPECT_EQ(opened.front(), file);
    EXPECT_TRUE(w->viewer_visible);
}

TEST_F(MainWindowTest, AHandedOverNameThatIsNoFileIsReported)
{
    start();
    std::vector<QString> opened;
    w->links.viewer_load_file = [&](const QString& path) { opened.push_back(path); };
    const QString gone = testenv::freshDir("second-gone") + "/gone.WZ5";
    prompts->requests.clear();
    QString reply;
    std::thread client([&] {
        reply = single_instance::send_file_to_running_instance(single_instance::socket_path(), gone + " ", testenv::patienceMs);
    });
    // Gives the first prompt that reports a missing file, or an empty string while there is none,
    // so the same lambda serves the wait and the comparison.
    const auto told = [&] {
        for (const platform::PromptRequest& r : prompts->requests)
            if (r.text.startsWith("File not found"))
                return r.text;
        return QString();
    };
    // The result is kept and asserted after the join. A failing assertion leaves the function at
    // once, and destroying a thread that is still joinable would end the whole test program.
    const bool reported = waitUntil([&] { return !told().isEmpty(); });
    client.join();
    ASSERT_TRUE(reported);
    EXPECT_EQ(reply, "*shutdown");
    EXPECT_EQ(told(), "File not found\n\r" + gone);
    EXPECT_TRUE(opened.empty());
}

// A name handed over that is there but no file is named as what it is.
TEST_F(MainWindowTest, AHandedOverNameThatIsThereButNoFileIsSaidWhatItIs)
{
    start();
    std::vector<QString> opened;
    w->links.viewer_load_file = [&](const QString& path) { opened.push_back(path); };
    const QString dir = testenv::freshDir("second-no-file");
    // A pipe is the hard case among these: opening one for reading blocks until a writer appears.
    // The window therefore has to find out what the name is without opening it, or it would hang
    // here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/pipe.WZ5").constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir).mkpath("folder.WZ5") && QDir(dir).mkpath("folder.EJU"));
    // The link itself is harmless, so the expected "a device" shows that it is followed and its
    // target is judged.
    ASSERT_TRUE(QFile::link("/dev/null", dir + "/device.WZ5"));
    const std::pair<QString, QString> cases[] = {{dir + "/pipe.WZ5", "a named pipe (FIFO)"},
                                                 {dir + "/folder.WZ5", "a folder"},
                                                 {dir + "/folder.EJU", "a folder"},
                                                 {dir + "/device.WZ5", "a device"}};
    for (const auto& [name, what] : cases) {
        SCOPED_TRACE(name.toStdString());
        // Cleared for each name, so the first prompt to appear afterwards is the answer to this
        // one.
        prompts->requests.clear();
        std::thread client([&] {
            single_instance::send_file_to_running_instance(single_instance::socket_path(), name + " ", testenv::patienceMs);
        });
        const bool reported = waitUntil([&] { return !prompts->requests.isEmpty(); });
        client.join();
        ASSERT_TRUE(reported);
        EXPECT_EQ(prompts->requests.last().text, "Not a file that can be opened: it is " + what + "\n\r" + name);
    }
    EXPECT_TRUE(opened.empty());
}

// The prompts' texts that start with `head`.
QStringList toldTexts(const platform::ScriptedPrompts& prompts, const QString& head)
{
    QStringList texts;
    for (const platform::PromptRequest& r : prompts.requests)
        if (r.text.startsWith(head))
            texts << r.text;
    return texts;
}

// A name handed over reaches the running program as it was given: " lead.WZ5"
// is not "lead.WZ5", nor is "lead.WZ5 ".
TEST_F(MainWindowTest, HandedOverNamesArriveAsGiven)
{
    // Both "lead.WZ5" and " lead.WZ5" exist, while "lead.WZ5 " does not. If blanks were trimmed on
    // the way, both names would open "lead.WZ5" and no prompt would come.
    const QString dir = testenv::freshDir("as-given");
    ASSERT_TRUE(testenv::writeFile(dir + "/lead.WZ5", "x"));
    ASSERT_TRUE(testenv::writeFile(dir + "/ lead.WZ5", "x"));
    start();
    std::vector<QString> opened;
    w->links.viewer_load_file = [&](const QString& path) { opened.push_back(path); };
    prompts->requests.clear();
    const QString cwd = QDir::currentPath();
    // The names are relative and must reach the window as full paths in this folder. The current
    // directory belongs to the whole process, so it is set before the client starts and put back
    // after it has ended.
    ASSERT_TRUE(QDir::setCurrent(dir));
    // Filled with a marker, because an empty list means that all names were handed over. Without
    // it, a client that never ran would look like a success.
    QStringList left{"not run"};
    // The second start waits for the answers as long as the test does: the window
    // answers from its event loop, which this busy test process serves late.
    std::thread client([&] {
        left = single_instance::hand_over_each(single_instance::socket_path(), {" lead.WZ5", "lead.WZ5 "},
                                               single_instance::handOverTries, testenv::patienceMs);
    });
    // One name has to be opened and the other reported; the wait ends when both have happened. As
    // above, the result is kept until the client is joined.
    const bool both =
        waitUntil([&] { return !opened.empty() && !toldTexts(*prompts, "File not found").isEmpty(); });
    client.join();
    QDir::setCurrent(cwd);
    EXPECT_TRUE(both);
    EXPECT_TRUE(left.isEmpty());
    EXPECT_EQ(opened, std::vector<QString>{dir + "/ lead.WZ5"});
    EXPECT_EQ(toldTexts(*prompts, "File not found"), QStringList{"File not found\n\r" + dir + "/lead.WZ5 "});
}

// A running program that does not take the names (it hangs, or a name is too
// long for a message): this start never becomes a second program on the same
// data; it names the files it could not hand over and ends.
TEST_F(MainWindowTest, ASecondStartNotServedNamesItsFilesAndEnds)
{
    const QString file = testenv::freshDir("not-served") + "/rec.WZ5";
    ASSERT_TRUE(testenv::writeFile(file, "x"));
    const QString path = single_instance::socket_path();
    // Binding fails while a file of that name exists, so a leftover from an earlier run has to go
    // first.
    QFile::remove(path);
    // A program that listens and never answers.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // The terminating zero is not copied; it is there because the structure was zeroed. The path
    // must therefore be shorter than sun_path.
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // Once the socket listens, the system completes connections by itself, up to the backlog,
    // although nobody accepts them. The second start can thus connect and send, and then gets no
    // answer.
    ASSERT_EQ(::listen(fd, 8), 0);
    // Starts as true, the outcome the test forbids, so the check passes just when start_goes_on
    // has really said no.
    bool goesOn = true;
    {
        // The second program lives in its own block and is gone before the listening socket is
        // closed. The program it believes to be running thus stays in place for its whole life.
        Tmain_Form second({file});
        goesOn = second.start_goes_on();
    }
    ::close(fd);
    QFile::remove(path);
    EXPECT_FALSE(goesOn) << "a second program was started on the same data";
    const QStringList told = toldTexts(*prompts, "");
    ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
    EXPECT_TRUE(told.front().contains(file)) << told.front().toStdString();
}

} // namespace

namespace {

// A logger still recording five moments of P1 on one page, found by a scan.
class RunningRecordTest : public MainRoadTest {
protected:
    quarlo_sim::Simulator& connect_running_logger(int serial)
    {
        // Checks in here are EXPECT because an ASSERT returns without a value, which a function
        // returning a reference cannot do. The callers therefore test HasFailure before they go
        // on.
        auto& sim = add_logger(serial, {{loggerClock, 10, 0x0002, 5}});
        sim.withLogger([](quarlo_sim::SimLogger& l) {
            l.state().parameters[1][1] = 0x40; // recording
            return 0;
        });
        start();
        EXPECT_TRUE(waitUntil([&] { return idle(); }));
        w->scan_button->click();
        EXPECT_TRUE(waitUntil([&] { return idle() && w->Record_overview1->topLevelItemCount() == 1; }));
        return sim;
    }
};

TEST_F(RunningRecordTest, ReadingARunningRecordAsksSetAMarkAndShowsTheNewRecord)
{
    connect_running_logger(1001);
    ASSERT_FALSE(HasFailure());
    prompts->requests.clear();
    // The answer is queued before the click, since the prompt takes it during the read and nobody
    // is there to choose one.
    prompts->pushResult(set_mark::setMark);
    w->read_btn->click();
    ASSERT_TRUE(waitUntil([&] { return idle() && status() == "Data / Records read"; })) << status().toStdString();
    ASSERT_FALSE(prompts->requests.isEmpty());
    EXPECT_EQ(prompts->requests.front().title, "Set a Mark");
    EXPECT_EQ(w->_set_mark_zustand(), set_mark::setMark);
    // The mark closes the running record and the logger begins another, so there is no stop left
    // to warn about. The panel is still shown, but in green.
    EXPECT_FALSE(w->f_set_mark_stop) << "the mark started a new record";
    EXPECT_TRUE(w->warn_record_stopped_panel->isVisibleTo(w.get()));
    EXPECT_EQ(w->warn_record_stopped_panel->property("colour").value<QColor>(), main_const::warnGreen);
}

// A running record read twice without a mark, the logger having recorded a
// few moments more on the same memory page: the second read keeps them all.
TEST_F(RunningRecordTest, ARunningRecordReadAgainStoresTheMomentsRecordedSince)
{
    auto& sim = connect_running_logger(1002);
    ASSERT_FALSE(HasFailure());
    const QString exportDir = TIniHandler::getInstance().ExportDir();
    // Remembers the page on which the recording ends now. The moments added later must fall on
    // this same page, which is checked at the end of each pass.
    const int page = sim.withLogger([](quarlo_sim::SimLogger& l) { return int(l.memory().newest().stopPage); });
    // The newest file of the data folder holding the recording, its moments counted.
    auto stored_moments = [&] {
        // Reads each file in the folder and keeps the highest number of moments, so it does not
        // matter whether the second read replaces the first file or adds another. Each value is
        // compared with the simulator's sample on the way.
        int most = 0;
        for (const QString& name : files(exportDir))
            if (const auto read = T_File_Handler::get_instance().read_file(exportDir + "/" + name)) {
                const T_TimeList& marks = read->time_list();
                for (int k = 0; k < marks.count(); ++k) {
                    const T_Measurement* m = marks.at(k).get_value_by_ch(1);
                    EXPECT_TRUE(m && std::abs(m->meas_value - quarlo_sim::sampleValue(1, k)) < 1e-4) << k;
                }
                most = std::max(most, marks.count());
            }
        return most;
    };
    // The first pass stores 5 moments, then 2 are appended, and the second pass has to store 7. A
    // read that took the record for known because its last page is unchanged would still give 5.
    for (const int moments : {5, 7}) {
        SCOPED_TRACE(moments);
        prompts->pushResult(set_mark::noMark);
        w->read_btn->click();
        ASSERT_TRUE(waitUntil([&] { return idle() && status() == "Data / Records read"; })) << status().toStdString();
        EXPECT_EQ(stored_moments(), moments);
        // Two moments more, still on the page the first read ended on.
        sim.withLogger([](quarlo_sim::SimLogger& l) {
            l.memory().append(2);
            return 0;
        });
        // Had the added moments gone to a new page, the next pass would no longer try the case
        // this test is about, so it stops here.
        ASSERT_EQ(sim.withLogger([](quarlo_sim::SimLogger& l) { return int(l.memory().newest().stopPage); }), page);
    }
}

TEST_F(MainRoadTest, ClosingDuringAReadCancelsItAndWaitsForTheThread)
{
    auto& sim = add_logger(1001, {{loggerClock, 10, 0x0002, 200}});
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    w->scan_button->click();
    ASSERT_TRUE(waitUntil([&] { return idle() && w->Record_overview1->topLevelItemCount() == 1; }));
    // Set after the scan, which still needs an answering logger for the table of contents. The
    // requests are cleared for the same reason: the count below is to hold the page reads of this
    // one read.
    sim.setFault(bus::fnReadPage, {quarlo_sim::FaultKind::Silence});
    sim.clearRequests();
    w->read_btn->click();
    // Makes sure that the read is really under way, since closing an idle window would prove
    // nothing.
    ASSERT_TRUE(w->A_Data_Handler->exchange_running());
    close();
    // Waiting the silent logger out asks for its first page ten times before
    // giving up; a cancelled bus stops asking at once.
    int pageReads = 0;
    // Counted after close has returned. The reading thread has ended by then, so the number can no
    // longer grow.
    for (const quarlo_sim::Request& r : sim.requests())
        pageReads += r.function == bus::fnReadPage ? 1 : 0;
    EXPECT_LT(pageReads, 10) << "the bus was cancelled, not waited out";
}

} // namespace

// The wizard's step 4 reads the logger's clock again: about 2 s off is
// within tolerance, 4 s off is shown red and ticks the clock adjustment.
TEST_F(MainRoadTest, WizardDeviceClockRedOnlyWhenMoreThanThreeSecondsOff)
{
    quarlo_sim::Simulator& sim = add_logger(3301, {{loggerClock, 10, 0x0002, 3}});
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    T_Main_Wizard& wizard = *windows->wizard;
    // The programming tile scans and shows step 1 once the logger is identified.
    QTest::mouseClick(w->findChild<QLabel*>(QStringLiteral("wiz_menu_prog_img")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return idle() && wizard.pgm_step() == 1; })) << status().toStdString();
    EXPECT_EQ(w->A_Device_Handler->device().SN(), 3301);
    // A positive offset puts the logger behind the computer, a negative one ahead. 1 and -1 keep
    // well inside the three seconds and 5 well outside, so a second lost to rounding or reading
    // changes no result.
    const struct {
        int off_seconds;
        bool red;
    } cases[] = {{1, false}, {-1, false}, {5, true}}; // room for whole-second clocks and a slow read
    for (const auto& c : cases) {
        SCOPED_TRACE(c.off_seconds);
        sim.withLogger([&](quarlo_sim::SimLogger& l) {
            // The simulated clock is given a value, the moment it was set and the running state
            // together, so that it advances from here and keeps its distance to the computer while
            // the wizard reads it.
            l.state().clock = std::uint32_t(YDateTime::DateTimeToGsmTime(Now()) - c.off_seconds);
            l.state().clockSetAt = std::chrono::steady_clock::now();
            l.state().clockRunning = true;
            return 0;
        });
        // Unticked before each read, so that a tick seen afterwards comes from this read and not
        // from the case before.
        wizard.wiz_synch_clock_check->setChecked(false);
        wizard.wiz_read_clock_btn->click();
        EXPECT_NE(wizard.wiz_dev_time->text(), QStringLiteral("dd.mm.yyyy hh:mm:ss"));
        EXPECT_EQ(wizard.wiz_dev_time->styleSheet().contains(QLatin1String("red")), c.red);
        EXPECT_EQ(wizard.wiz_synch_clock_check->isChecked(), c.red);
    }
}

// "Read Last Record" scans and reads without further input; the wizard stays
// in simple mode. The file then vanishes: the catalogue page names it.
TEST_F(MainRoadTest, WizardReadLastRecordReadsAtOnceAndAMissingCatalogueFileIsNamed)
{
    add_logger(5151, {{loggerClock, 10, 0x000E, 7}});
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    const QString exportDir = TIniHandler::getInstance().ExportDir();
    QTest::mouseClick(w->findChild<QLabel*>(QStringLiteral("wiz_menu_read_img")), Qt::LeftButton);
    EXPECT_EQ(w->wizard_control->currentWidget(), w->wiz_read);
    T_Wizard_Tool_Pages& pages = *windows->wizard->tool_pages;
    pages.wiz_read_last_btn->click();
    // Checked straight after the click, while the read still runs: the record list must not come
    // up in simple mode.
    EXPECT_TRUE(w->Record_overview2->isHidden());
    ASSERT_TRUE(waitUntil([&] { return files(exportDir).size() == 1 && idle(); })) << status().toStdString();
    EXPECT_EQ(status(), "Data / Records read");
    // The request for a direct read is used up by this read. Left standing, it would make a later
    // scan read by itself as well.
    EXPECT_FALSE(w->wiz_read_direct);
    EXPECT_EQ(w->wizard_control->currentWidget(), w->wiz_read);
    EXPECT_FALSE(w->mainPageControl->isTabVisible(w->mainPageControl->indexOf(w->read_Tab))) << "simple mode holds";
    EXPECT_FALSE(w->ReadData1->menuAction()->isEnabled());

    const QString path = exportDir + QLatin1Char('/') + files(exportDir).first();
    ASSERT_TRUE(QFile::remove(path));
    QTest::mouseClick(w->findChild<QLabel*>(QStringLiteral("wiz_menu_db_img")), Qt::LeftButton);
    QTableView* grid = pages.file_grid;
    // The catalogue row outlives the file, so there is still something to click on.
    ASSERT_GE(grid->model()->rowCount(), 1);
    prompts->requests.clear();
    // The mouse events go to the viewport, because that is the widget in which a table view
    // receives them, and visualRect gives its positions in the viewport's coordinates.
    const QPoint cell = grid->visualRect(grid->model()->index(0, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    // The single click and the double click together may ask once, so opening must not be tried
    // for both.
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_EQ(prompts->requests[0].text, QStringLiteral("File not found\n\r") + path);
}

// The online tile: after the scan the lower chart holds one series per
// channel of the logger, named by its number, and both titles name it.
TEST_F(MainRoadTest, WizardOnlineTileBuildsTheChannelSeriesOfTheLoggerFound)
{
    add_logger(5252, {{loggerClock, 10, 0x000E, 7}});
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    QTest::mouseClick(w->findChild<QLabel*>(QStringLiteral("wiz_menu_online_img")), Qt::LeftButton);
    EXPECT_EQ(w->wizard_control->currentWidget(), w->online_tab);
    ASSERT_TRUE(waitUntil([&] { return idle() && w->A_Device_Handler->device().SN() == 5252; }))
        << status().toStdString();
    EXPECT_FALSE(w->wiz_online_clicked);
    EXPECT_FALSE(w->mainPageControl->isTabVisible(w->mainPageControl->indexOf(w->read_Tab))) << "simple mode holds";
    T_Wizard_Tool_Pages& pages = *windows->wizard->tool_pages;
    const auto& channels = T_ChannelListObserver::getInstance()._Kanal_Liste();
    ASSERT_FALSE(channels.empty());
    for (const auto& e : channels) {
        // Conductivity channels are left out of the check for a series of their own.
        if (isConductivityChannel(e.ch))
            continue;
        SCOPED_TRACE(e.ch);
        QCPGraph* g = pages.series(e.ch);
        ASSERT_NE(g, nullptr);
        // Channels 3 to 6 belong to the right axis, the others to the left one. With the mask
        // 0x000E, channels 1 and 2 are drawn on the left and channel 3 on the right, so both axes
        // are tried.
        EXPECT_EQ(g->valueAxis(), e.ch >= 3 && e.ch <= 6 ? w->wiz_Chart->yAxis2 : w->wiz_Chart->yAxis);
    }
    // Axis labels in the decimals of the programming units.
    EXPECT_EQ(w->wiz_Chart->yAxis->numberPrecision(), T_PHYSICAL_UNITS::getInstance()._selected_press_Unit()._decimal());
    // The right axis takes the decimals of the temperature unit, the left one those of the
    // pressure unit, in keeping with the channels drawn on them.
    EXPECT_EQ(w->wiz_Chart->yAxis2->numberPrecision(), T_PHYSICAL_UNITS::getInstance()._selected_temp_unit()._decimal());
    auto* title = qobject_cast<QCPTextElement*>(w->wiz_Chart->plotLayout()->element(0, 0));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->text().contains(QStringLiteral("Serial Number : 5252"))) << title->text().toStdString();
    // Runs when the variable names a folder, to make pictures for a person to look at. Twenty
    // values are added for each channel, offset by its number so that the curves lie apart:
    // channel 1 climbs from 2.0 to 2.95.
    if (const QString dir = qEnvironmentVariable("QUARLO_SHOT_DIR"); !dir.isEmpty()) {
        for (int i = 0; i < 20; ++i)
            for (const auto& e : channels)
                pages.wiz_add_chart_value(e.ch, 1.0 + e.ch + 0.05 * i);
        w->resize(1200, 760);
        QApplication::processEvents();
        w->grab().save(dir + QStringLiteral("/wizard-online.png"));
        QTest::mouseClick(w->findChild<QLabel*>(QStringLiteral("wiz_menu_read_img")), Qt::LeftButton);
        QApplication::processEvents();
        w->grab().save(dir + QStringLiteral("/wizard-read.png"));
    }
}
