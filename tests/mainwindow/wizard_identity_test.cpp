// The wizard's "Device Identity" dialog works on a copy of the identity and
// comment the pages hold for the logger at the port: it opens with them, OK
// hands them back, and a write from the wizard keeps them in the logger and
// returns to the wizard's menu.

#include "driving_prompts.h"
#include "logger_window.h"

#include "mainwindow/main_wizard.h"
#include "programming/programming_pages.h"
#include "programming/write_config_confirm.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

using namespace loggerwin;

class WizardIdentity : public LoggerWindowTest {
protected:
    void SetUp() override
    {
        LoggerWindowTest::SetUp();
        driving->scriptedWhenNoActor = true; // the write's confirmation
        platform::setPromptService(driving);
    }
    // Step 1's identity dialog, as the user finds it; `act` works it and ends it.
    void identity_dialog(std::function<void(QDialog&)> act)
    {
        w->mainPageControl->setCurrentWidget(w->wizard_tab);
        windows->wizard->set_step(1);
        driving->actors.push_back(std::move(act));
        windows->wizard->wiz_dev_id_btn->click();
        ASSERT_TRUE(driving->actors.empty()) << "the identity dialog was not shown";
    }
    // The identity page of logger `index` as it holds it.
    std::string held_identity(int index)
    {
        std::string text;
        sims[std::size_t(index)]->withLogger([&](quarlo_sim::SimLogger& s) {
            const auto& page = s.state().pages[s.memory().geometry().identityPage()];
            for (std::uint8_t b : page) {
                if (b == 0xFF || b == 0)
                    break;
                text += char(b);
            }
            return 0;
        });
        return text;
    }
    std::shared_ptr<DrivingPrompts> driving = std::make_shared<DrivingPrompts>();
};

TEST_F(WizardIdentity, TheDialogShowsTheLoggersIdentityAndAWriteThroughItKeepsIt)
{
    loggerwin::Logger a = ordinaryB, b = ordinaryB;
    a.serial = 5101;
    b.serial = 5102;
    ASSERT_NO_FATAL_FAILURE(add_logger(a));
    ASSERT_NO_FATAL_FAILURE(add_logger(b));
    ASSERT_NO_FATAL_FAILURE(start_and_scan_all());
    ASSERT_NO_FATAL_FAILURE(choose(Way::ActivateButton, 0, a));
    QApplication::processEvents();
    TProgramming_Pages& pages = windows->programming->pages();
    ASSERT_EQ(pages.dev_id_ed->text(), a.identity());

    // Typed and cancelled: nothing reaches the pages, and the next opening shows the logger's again.
    ASSERT_NO_FATAL_FAILURE(identity_dialog([&](QDialog& d) {
        auto* id = ctl<QLineEdit>(d, "wiz_dev_id_ed");
        EXPECT_EQ(id->text(), a.identity());
        id->selectAll();
        QTest::keyClicks(id, QStringLiteral("Pump 2"));
        click(d, "cancel_btn");
    }));
    EXPECT_EQ(pages.dev_id_ed->text(), a.identity());
    // OK without typing: the identity stays, and the write from the wizard keeps it in the logger.
    ASSERT_NO_FATAL_FAILURE(identity_dialog([&](QDialog& d) {
        EXPECT_EQ(ctl<QLineEdit>(d, "wiz_dev_id_ed")->text(), a.identity());
        click(d, "ok_btn");
    }));
    EXPECT_EQ(pages.dev_id_ed->text(), a.identity());
    windows->wizard->set_step(4);
    sims[0]->clearRequests();
    driving->pushResult(platform::mrOk);
    w->findChild<QPushButton*>(QStringLiteral("wiz_write_btn4"))->click();
    const auto write_ended = [&] {
        for (const auto& r : sims[0]->requests())
            if (r.function == 93 && r.data.size() >= 2 && r.data[0] == 0 && (r.data[1] == 5 || r.data[1] == 3))
                return quiet();
        return false;
    };
    ASSERT_TRUE(waitUntil(write_ended)) << status().toStdString();
    const auto write_confirmed_and_ended = [&] {
        ASSERT_TRUE(waitUntil(write_ended)) << status().toStdString();
        ASSERT_TRUE(waitUntil([&] { return quiet(); }));
        QApplication::processEvents();
    };
    bool listed = false;
    for (const T_Zeile& z : pages.confirm_form().zeilen())
        listed = listed || z._value == a.identity();
    EXPECT_TRUE(listed) << "the confirmation lists the identity sent";
    EXPECT_EQ(held_identity(0), a.identity().toStdString());
    // The write's end leaves the window on the wizard's menu.
    ASSERT_NO_FATAL_FAILURE(write_confirmed_and_ended());
    EXPECT_EQ(w->mainPageControl->currentWidget(), w->wizard_tab);
    EXPECT_EQ(w->wizard_control->currentWidget(), w->wiz_menu);
    // The next write, from the menu, is the menu's: the window stays with the programming pages.
    sims[0]->clearRequests();
    driving->pushResult(platform::mrOk);
    w->Writeconfiguration1->trigger();
    ASSERT_NO_FATAL_FAILURE(write_confirmed_and_ended());
    EXPECT_EQ(w->mainPageControl->currentWidget(), w->write_Tab);

    // Another logger: the dialog shows its identity, not the one before.
    ASSERT_NO_FATAL_FAILURE(choose(Way::ActivateButton, 1, b));
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(identity_dialog([&](QDialog& d) {
        EXPECT_EQ(ctl<QLineEdit>(d, "wiz_dev_id_ed")->text(), b.identity());
        click(d, "cancel_btn");
    }));
}

// The wizard's write, pressed while the logger's table of contents is unknown (the last reading
// failed), reads the contents and writes nothing; the next write, from the menu, is the menu's.
TEST_F(WizardIdentity, AWizardWriteSpentOnReadingTheContentsLeavesTheNextWriteToTheMenu)
{
    loggerwin::Logger a = ordinaryB;
    a.serial = 5103;
    ASSERT_NO_FATAL_FAILURE(add_logger(a));
    ASSERT_NO_FATAL_FAILURE(start_and_scan_all());
    ASSERT_NO_FATAL_FAILURE(choose(Way::ActivateButton, 0, a));
    // The logger falls silent while its contents are read again: they are unknown.
    sims[0]->setSilentFrom(1);
    auto* activate = qobject_cast<QPushButton*>(w->device_listview->itemWidget(row_of(0), main_const::dcActivate));
    ASSERT_NE(activate, nullptr);
    activate->click();
    ASSERT_TRUE(waitUntil([&] { return quiet() && w->Record_overview1->topLevelItemCount() == 0; }))
        << status().toStdString();
    sims[0]->setSilentFrom(0);

    w->mainPageControl->setCurrentWidget(w->wizard_tab);
    windows->wizard->set_step(4);
    sims[0]->clearRequests();
    w->findChild<QPushButton*>(QStringLiteral("wiz_write_btn4"))->click();
    ASSERT_TRUE(waitUntil([&] { return quiet() && w->Record_overview1->topLevelItemCount() == 1; }))
        << status().toStdString();
    QApplication::processEvents();

    sims[0]->clearRequests();
    driving->pushResult(platform::mrOk);
    w->Writeconfiguration1->trigger();
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& r : sims[0]->requests())
            if (r.function == 93 && r.data.size() >= 2 && r.data[0] == 0 && (r.data[1] == 5 || r.data[1] == 3))
                return quiet();
        return false;
    })) << status().toStdString();
    QApplication::processEvents();
    EXPECT_EQ(w->mainPageControl->currentWidget(), w->write_Tab);
}

} // namespace
