// TALV2 mode is one state the whole window keeps: whichever page the TALV2
// logger is chosen from, and however, the window ends on "Read Data" with the
// wizard, Programming and Chart Viewer shut, and no command meant for an
// ordinary logger (online measurement of the wizard, write, calibration, stop)
// reaches the TALV2 logger; each such press says why it does nothing.

#include "logger_window.h"
#include "modal.h"

#include "mainwindow/main_wizard.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

namespace {

using namespace loggerwin;

enum class TalvChoice { Activate, ActivateByKey, RowClick, ScanF2, Talv2Menu };

struct LockCase {
    const char* name;
    TalvChoice choice;
    const char* tile; // the wizard tile opened before; none: the Read Data page
};

class Talv2Locks : public LoggerWindowTest {
protected:
    loggerwin::Logger ordinary() const
    {
        loggerwin::Logger l = ordinaryA;
        l.serial = 5001;
        return l;
    }
    loggerwin::Logger talv2() const
    {
        loggerwin::Logger l = talv2Logger;
        l.serial = 5002;
        return l;
    }
    void open_tile(const char* tile)
    {
        auto* img = w->findChild<QLabel*>(QString::fromLatin1(tile));
        ASSERT_NE(img, nullptr) << tile;
        w->mainPageControl->setCurrentWidget(w->wizard_tab);
        w->wizard_control->setCurrentWidget(w->wiz_menu);
        img->setFocus();
        QTest::keyClick(img, Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] { return quiet(); }));
        ASSERT_EQ(w->mainPageControl->currentWidget(), w->wizard_tab);
        ASSERT_NE(w->wizard_control->currentWidget(), w->wiz_menu);
    }
    void choose_talv2(TalvChoice choice)
    {
        QTreeWidgetItem* row = row_of(1);
        ASSERT_NE(row, nullptr);
        auto* activate = qobject_cast<QPushButton*>(w->device_listview->itemWidget(row, main_const::dcActivate));
        switch (choice) {
        case TalvChoice::Activate: activate->click(); break;
        case TalvChoice::ActivateByKey:
            activate->setFocus();
            QTest::keyClick(activate, Qt::Key_Space);
            break;
        case TalvChoice::RowClick:
            QTest::mousePress(w->device_listview->viewport(), Qt::LeftButton, {},
                              w->device_listview->visualItemRect(row).center());
            break;
        case TalvChoice::ScanF2:
            TIniHandler::getInstance().COM_PORT(platform::extraPortBase + 1);
            w->Scannow1->trigger(); // F2
            break;
        case TalvChoice::Talv2Menu:
            TIniHandler::getInstance().COM_PORT(platform::extraPortBase + 1);
            w->treatdeviceasTALV2Logger1->trigger();
            break;
        }
        ASSERT_TRUE(waitUntil([&] {
            return quiet() && w->is_TALV2 && w->A_Device_Handler->device().SN() == talv2().serial &&
                   w->Record_overview1->topLevelItemCount() == 1;
        })) << status().toStdString();
        QApplication::processEvents();
    }
    // The locks hold, also after the wizard's back picture; each ordinary command refuses with a word
    // and sends the loggers nothing that measures, writes, calibrates or stops.
    void expect_locks_and_refusals()
    {
        expect_locks("chosen");
        for (int i = 1; i < w->wizard_control->count(); ++i)
            if (auto* back = w->wizard_control->widget(i)->findChild<QLabel*>(QStringLiteral("wiz_back_img%1").arg(i)))
                QTest::keyClick(back, Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] { return quiet(); }));
        expect_locks("wizard's back picture");

        for (auto& sim : sims)
            sim->clearRequests();
        prompts->requests.clear();
        const struct {
            const char* name;
            std::function<void()> press;
        } commands[] = {
            {"wizard's Start Online Meas", [&] { w->wiz_start_meas_btn->click(); }},
            {"Write configuration", [&] { w->Writeconfiguration1->trigger(); }},
            {"Device Calibration", [&] { w->DeviceCalibration1->trigger(); }},
            {"Stop Record", [&] { w->StopRecord1->trigger(); }},
            {"Simple Logging", [&] { w->findChild<QAction*>(QStringLiteral("SimpleLogging1"))->trigger(); }},
        };
        for (const auto& command : commands) {
            SCOPED_TRACE(command.name);
            const std::size_t told = prompts->requests.size();
            command.press();
            ASSERT_TRUE(waitUntil([&] { return quiet(); }));
            w->online_tick();
            EXPECT_FALSE(w->online_mode);
            ASSERT_EQ(prompts->requests.size(), told + 1);
            EXPECT_TRUE(prompts->requests.back().text.contains(QStringLiteral("not available in TALV2 mode")))
                << prompts->requests.back().text.toStdString();
            expect_locks(command.name);
        }
        for (const auto& sim : sims)
            for (const auto& r : sim->requests())
                EXPECT_TRUE(r.function != bus::fnChannelValue && r.function != bus::fnWriteParameter &&
                            r.function != bus::fnCalibrate && r.function != bus::fnWriteCoefficient &&
                            r.function != bus::fnWriteTextPage)
                    << "function " << int(r.function) << " reached a logger";
    }
    void expect_locks(const char* after)
    {
        SCOPED_TRACE(after);
        QTabWidget* tabs = w->mainPageControl;
        EXPECT_TRUE(w->is_TALV2);
        EXPECT_EQ(tabs->currentWidget(), w->read_Tab);
        EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(w->read_Tab)));
        for (QWidget* shut : {w->wizard_tab, w->write_Tab, w->dummy_viewer_sheet})
            EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(shut))) << shut->objectName().toStdString();
        EXPECT_FALSE(w->Programming1->menuAction()->isEnabled());
        EXPECT_FALSE(w->Graph1->menuAction()->isEnabled());
        for (QMenu* open : {w->ReadData1, w->Datastored1, w->Tools1, w->TALV21})
            EXPECT_TRUE(open->menuAction()->isEnabled()) << open->title().toStdString();
    }
};

class Talv2LockWays : public Talv2Locks, public ::testing::WithParamInterface<LockCase> {};

TEST_P(Talv2LockWays, TheModeHoldsOnEveryPageAndNoOrdinaryCommandReachesTheLogger)
{
    const LockCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(add_logger(ordinary()));
    ASSERT_NO_FATAL_FAILURE(add_logger(talv2()));
    ASSERT_NO_FATAL_FAILURE(start_and_scan_all());
    ASSERT_NO_FATAL_FAILURE(choose(Way::ActivateButton, 0, ordinary()));
    if (c.tile)
        ASSERT_NO_FATAL_FAILURE(open_tile(c.tile));
    ASSERT_NO_FATAL_FAILURE(choose_talv2(c.choice));
    ASSERT_NO_FATAL_FAILURE(expect_locks_and_refusals());
}

// One cable: an ordinary logger read on the wizard's online page, then a TALV2 logger put in its place.
// The wizard's Start meets it: the window serves it in TALV2 mode, as if chosen in the device list.
TEST_F(Talv2Locks, ATalv2LoggerPutOnTheCableIsServedInTalv2Mode)
{
    auto sim = std::make_unique<quarlo_sim::Simulator>(std::make_unique<quarlo_sim::SimTalv2Logger>());
    std::string error;
    ASSERT_TRUE(sim->start(&error)) << error;
    sim->withLogger([&](quarlo_sim::SimLogger& s) {
        set_up(s, ordinary());
        s.state().deviceClass = 5; // the same line answers as an ordinary logger first
        return 0;
    });
    list_sim_port(sim->path());
    sims.push_back(std::move(sim));
    ASSERT_NO_FATAL_FAILURE(start_and_scan_all());
    ASSERT_NO_FATAL_FAILURE(choose(Way::ActivateButton, 0, ordinary()));
    ASSERT_NO_FATAL_FAILURE(open_tile("wiz_menu_online_img"));
    sims.front()->withLogger([&](quarlo_sim::SimLogger& s) {
        s.state() = quarlo_sim::LoggerState{};
        set_up(s, talv2());
        auto& t = dynamic_cast<quarlo_sim::SimTalv2Logger&>(s);
        s.state().deviceClass = 9;
        s.state().group = 5;
        t.setActiveChannels(0x0007);
        t.setModemType(2);
        t.setBattery(75, 3.55f);
        return 0;
    });
    w->wiz_start_meas_btn->click();
    ASSERT_TRUE(waitUntil([&] {
        return quiet() && w->is_TALV2 && w->A_Device_Handler->device().SN() == talv2().serial &&
               w->Record_overview1->topLevelItemCount() == 1;
    })) << status().toStdString();
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(expect_locks_and_refusals());
}

// An ordinary logger on the cable in TALV2 mode does not answer at the TALV2 address: the scan's end
// and the read (F4) name the mode, not only a port that found nothing.
TEST_F(Talv2Locks, AnOrdinaryLoggerInTalv2ModeIsToldWithTheMode)
{
    ASSERT_NO_FATAL_FAILURE(start_with_only(ordinary()));
    w->treatdeviceasTALV2Logger1->trigger();
    ASSERT_TRUE(waitUntil([&] { return quiet() && w->is_TALV2 && w->device_listview->topLevelItemCount() == 0; }));
    EXPECT_TRUE(status().contains(QStringLiteral("TALV2 mode"))) << status().toStdString();
    // Settings › OK: the hidden programming pages say nothing in the status line.
    testenv::onNextModal([](QWidget* settings) {
        if (auto* ok = settings->findChild<QPushButton*>(QStringLiteral("ok_btn")))
            ok->click();
    });
    w->links.show_settings();
    EXPECT_FALSE(status().contains(QStringLiteral("Maximum Recording Time"))) << status().toStdString();
    prompts->requests.clear();
    w->Read1->trigger();
    ASSERT_TRUE(waitUntil([&] { return quiet() && !prompts->requests.isEmpty(); })) << status().toStdString();
    EXPECT_TRUE(prompts->requests.back().text.contains(QStringLiteral("TALV2 mode")))
        << prompts->requests.back().text.toStdString();
}

const LockCase lockCases[] = {
    {"ActivateOnTheWizardsOnlinePage", TalvChoice::Activate, "wiz_menu_online_img"},
    {"KeyboardOnTheWizardsOnlinePage", TalvChoice::ActivateByKey, "wiz_menu_online_img"},
    {"RowClickOnTheWizardsReadPage", TalvChoice::RowClick, "wiz_menu_read_img"},
    {"F2OnTheWizardsReadPage", TalvChoice::ScanF2, "wiz_menu_read_img"},
    {"MenuOnReadData", TalvChoice::Talv2Menu, nullptr},
    {"F2OnReadData", TalvChoice::ScanF2, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Ways, Talv2LockWays, ::testing::ValuesIn(lockCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
