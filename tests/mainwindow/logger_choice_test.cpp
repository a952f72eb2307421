// Choosing one logger after another through the main window, by each way the
// user has, against simulated loggers: every stored file carries the identity,
// type, ranges and water-level set-up of the logger it came from, nothing of
// the one chosen before.

#include "logger_window.h"

#include "mainwindow/large_display.h"
#include "mainwindow/main_programming.h"
#include "programming/programming_pages.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "data/file_handler.h"
#include "data/file_view.h"
#include "data/measurement_list.h"
#include "viewer/new_viewer.h"
#include "device/Data_Handler.h"
#include "device/bus_catalogue.h"
#include "device/bus_new.h"
#include "sim_server.h"
#include "sim_talv2.h"

#include <QAction>
#include <QDialog>
#include <QAbstractButton>
#include <QFrame>
#include <QScopeGuard>
#include <QTimer>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <set>

namespace {

using namespace mwtest;

using namespace loggerwin;

struct ChoiceCase {
    const char* name;
    Way way;
    Logger first, second;
};

class LoggerChoiceTest : public LoggerWindowTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(LoggerChoiceTest, EachFileCarriesOnlyItsOwnLogger)
{
    // The recordings read stay in the session's list: each case has loggers of its own serial numbers.
    static int run = 0;
    ++run;
    ChoiceCase c = GetParam();
    c.first.serial += 10000 * run;
    c.second.serial += 10000 * run;
    ASSERT_NO_FATAL_FAILURE(add_logger(c.first));
    ASSERT_NO_FATAL_FAILURE(add_logger(c.second));
    TIniHandler::getInstance().COM_PORT(platform::extraPortBase);
    start();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    if (c.way != Way::Talv2Menu) {
        w->scan_button->click();
        ASSERT_TRUE(waitUntil([&] { return quiet() && w->device_listview->topLevelItemCount() == 2; }))
            << status().toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(choose(c.way, 0, c.first));
    expect_file_of(read_new_file(), c.first);
    ASSERT_NO_FATAL_FAILURE(choose(c.way, 1, c.second));
    expect_file_of(read_new_file(), c.second);
    // Back to the first logger: its record holds nothing of the second.
    ASSERT_NO_FATAL_FAILURE(choose(c.way, 0, c.first));
    EXPECT_EQ(w->A_Device_Handler->device().GSMTyp, c.first.gsm_type());
    EXPECT_EQ(w->A_Device_Handler->device().Identity(), c.first.identity());
}

const ChoiceCase choiceCases[] = {
    {"ActivateTalv2ThenOrdinary", Way::ActivateButton, talv2Logger, ordinaryA},
    {"ActivateOrdinaryThenTalv2", Way::ActivateButton, ordinaryA, talv2Logger},
    {"ActivateOrdinaryThenOtherGroup", Way::ActivateButton, ordinaryA, ordinaryB},
    {"RowClickTalv2ThenOrdinary", Way::RowClick, talv2Logger, ordinaryA},
    {"RowClickOrdinaryThenTalv2", Way::RowClick, ordinaryA, talv2Logger},
    {"RowClickOrdinaryThenOtherGroup", Way::RowClick, ordinaryA, ordinaryB},
    {"MenuTalv2ThenOrdinary", Way::Talv2Menu, talv2Logger, ordinaryA},
    {"MenuOrdinaryThenTalv2", Way::Talv2Menu, ordinaryA, talv2Logger},
    {"MenuOrdinaryThenOtherGroup", Way::Talv2Menu, ordinaryA, ordinaryB},
};

INSTANTIATE_TEST_SUITE_P(Ways, LoggerChoiceTest, ::testing::ValuesIn(choiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Online measurement of a TALV2 logger chosen by its Activate button after an
// ordinary logger was measured: the TALV2 logger is asked for the channels a
// TALV2 logger has (0 to 14, of which 8 and 9 are not measurable), not for the
// ordinary logger's three, and the ordinary logger is asked for nothing.
TEST_F(LoggerWindowTest, ATalv2LoggerChosenAfterAnOrdinaryOneIsMeasuredOnItsOwnChannels)
{
    Logger ordinary = ordinaryA; // channels 0, 1, 2
    ordinary.serial = 3007;
    Logger talv2 = talv2Logger;
    talv2.serial = 3008;
    ASSERT_NO_FATAL_FAILURE(add_logger(ordinary));
    ASSERT_NO_FATAL_FAILURE(add_logger(talv2));
    ASSERT_NO_FATAL_FAILURE(start_and_scan_all());
    ASSERT_NO_FATAL_FAILURE(choose(Way::ActivateButton, 0, ordinary));
    ASSERT_TRUE(w->press_online_btn());
    w->online_tick();
    ASSERT_FALSE(w->press_online_btn());

    ASSERT_NO_FATAL_FAILURE(choose(Way::ActivateButton, 1, talv2));
    for (auto& sim : sims)
        sim->clearRequests();
    ASSERT_TRUE(w->press_online_btn()) << status().toStdString();
    w->online_tick();
    std::set<int> asked;
    for (const auto& r : sims[1]->requests())
        if (r.function == bus::fnChannelValue && !r.data.empty())
            asked.insert(r.data[0]);
    EXPECT_EQ(asked, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14}));
    for (const auto& r : sims[0]->requests())
        EXPECT_NE(r.function, bus::fnChannelValue) << "the ordinary logger is not measured";
    ASSERT_FALSE(w->press_online_btn());
}

// A large display opened for an ordinary logger, then a TALV2 logger chosen (by its
// Activate button or the TALV2 menu): the display closes and its menu item greys; its
// Start, were it pressed, measures nothing, says why, and the TALV2 logger is asked
// for no channel. The main window's own online button still measures the TALV2 logger.
TEST_F(LoggerWindowTest, ALargeDisplayLeftFromAnOrdinaryLoggerMeasuresNothingInTalv2Mode)
{
    for (Way way : {Way::ActivateButton, Way::Talv2Menu}) {
        SCOPED_TRACE(int(way));
        sims.clear();
        paths.clear();
        ports.clear();
        ASSERT_NO_FATAL_FAILURE(add_logger(ordinaryA));
        ASSERT_NO_FATAL_FAILURE(add_logger(talv2Logger));
        ASSERT_NO_FATAL_FAILURE(start_and_scan_all());
        ASSERT_NO_FATAL_FAILURE(choose(Way::ActivateButton, 0, ordinaryA));
        w->ShowLargeDisplay1->trigger();
        ASSERT_TRUE(w->display_form->isVisible());

        ASSERT_NO_FATAL_FAILURE(choose(way, 1, talv2Logger));
        EXPECT_FALSE(w->display_form->isVisible());
        EXPECT_FALSE(w->ShowLargeDisplay1->isEnabled());
        for (auto& sim : sims)
            sim->clearRequests();
        w->display_form->online_btn->click();
        EXPECT_FALSE(w->online_mode);
        EXPECT_FALSE(w->display_form->online_btn->isChecked());
        EXPECT_TRUE(status().contains(QStringLiteral("Online measurement is not available in TALV2 mode")))
            << status().toStdString();
        w->online_tick();
        for (const auto& sim : sims)
            for (const auto& r : sim->requests())
                EXPECT_NE(r.function, bus::fnChannelValue) << "no logger is measured";

        w->online_btn->click();
        EXPECT_TRUE(w->online_mode) << status().toStdString();
        ASSERT_FALSE(w->press_online_btn());
        close();
    }
}

// Two rain catchers, one after the other, measured online: one count is one cup
// of rain, the cup of the logger chosen last (user value 11). 50 counts of a
// 0.2 mm cup are 10 mm = 0.010 m; then 30 counts of the standard 0.1 mm cup
// are 3 mm = 0.003 m; back to the first, 0.010 m again.
TEST_F(LoggerWindowTest, TheRainCounterTakesTheCupOfTheLoggerChosenLast)
{
    const struct Catcher {
        int serial;
        float cup;
        float counts;
        const char* shown;
    } catchers[] = {{3401, 0.2f, 50.0f, "0.010 m"}, {3402, 0.1f, 30.0f, "0.003 m"}};
    for (const Catcher& c : catchers) {
        Logger l = ordinaryB;
        l.serial = c.serial;
        l.available = 0x42; // P1 and the rain counter (channel 6)
        ASSERT_NO_FATAL_FAILURE(add_logger(l));
        sims.back()->withLogger([&](quarlo_sim::SimLogger& s) {
            s.state().coefficients[bus::coeffUserValue(11)] = c.cup;
            s.state().channels[6] = {c.counts, 0};
            return 0;
        });
    }
    ASSERT_NO_FATAL_FAILURE(start_and_scan_all());
    for (const int index : {0, 1, 0}) {
        const Catcher& c = catchers[index];
        SCOPED_TRACE(c.serial);
        Logger l = ordinaryB;
        l.serial = c.serial;
        ASSERT_NO_FATAL_FAILURE(choose(Way::ActivateButton, index, l));
        ASSERT_TRUE(w->device_is_raincatcher);
        QTest::mouseClick(w->online_btn, Qt::LeftButton);
        ASSERT_TRUE(w->online_mode);
        w->online_tick();
        const QString rain = QString::fromLatin1(c.shown).replace(QLatin1Char('.'), FormatSettings().DecimalSeparator);
        for (const char* list : {"read_channel_list", "write_channel_list"}) {
            auto* meas = w->findChild<QLabel*>(QString::fromLatin1(list) + QStringLiteral("_channel_meas6"));
            ASSERT_NE(meas, nullptr);
            EXPECT_EQ(meas->text(), rain) << list;
        }
        QTest::mouseClick(w->online_btn, Qt::LeftButton);
        ASSERT_FALSE(w->online_mode);
    }
}

// An exchange started from the Programming tab hides that tab while it runs;
// afterwards the user is back on it, not on "Read Data".
TEST_F(LoggerWindowTest, AnExchangeFromTheProgrammingTabEndsOnIt)
{
    Logger own = ordinaryA;
    own.serial = 3003;
    ASSERT_NO_FATAL_FAILURE(start_with_only(own));
    w->mainPageControl->setCurrentWidget(w->write_Tab);
    w->Refreshtableofcontent1->trigger();
    ASSERT_FALSE(w->gui_enabled());
    ASSERT_NE(w->mainPageControl->currentWidget(), w->write_Tab) << "the tab is hidden while busy";
    ASSERT_TRUE(waitUntil([&] { return idle() && w->Record_overview1->topLevelItemCount() == 1; }));
    EXPECT_EQ(w->mainPageControl->currentWidget(), w->write_Tab);
}

// After each exchange with the logger the keyboard is back on the control
// that started it, so a keyboard user can go on from there.
TEST_F(LoggerWindowTest, TheKeyboardIsBackOnTheControlAfterEachExchange)
{
    Logger own = ordinaryB;
    own.serial = 3005;
    ASSERT_NO_FATAL_FAILURE(start_with_only(own));
    w->mainPageControl->setCurrentWidget(w->read_Tab);
    for (QPushButton* b : {w->refresh_btn, w->read_btn, w->scan_button}) {
        SCOPED_TRACE(b->objectName().toStdString());
        QApplication::setActiveWindow(w.get());
        b->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), b);
        QTest::keyClick(b, Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] { return !quiet(); })) << "the exchange starts";
        ASSERT_TRUE(waitUntil([&] { return quiet() && w->Record_overview1->topLevelItemCount() == 1; }))
            << status().toStdString();
        // The window is active again (the window system gives it back after any box of the exchange).
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == b; }))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "no focus");
    }
}

// A write from the Water Level page, by its button: afterwards the user is
// back on that page with the keyboard on the button, not on "Simple Logging".
TEST_F(LoggerWindowTest, AfterAWriteTheUserIsBackOnItsPageAndButton)
{
    Logger own = ordinaryA;
    own.serial = 3006;
    ASSERT_NO_FATAL_FAILURE(start_with_only(own));
    TProgramming_Pages& pages = windows->programming->pages();
    w->findChild<QAction*>(QStringLiteral("WaterLevelConfiguration1"))->trigger();
    ASSERT_EQ(w->mainPageControl->currentWidget(), w->write_Tab);
    ASSERT_EQ(w->dev_page_control->currentWidget(), pages.WL_config_tab);
    QPushButton* write = nullptr;
    for (QPushButton* b : pages.WL_config_tab->findChildren<QPushButton*>())
        if (b->objectName().startsWith(QLatin1String("write_")) && b->isVisible())
            write = b;
    ASSERT_NE(write, nullptr);
    QApplication::setActiveWindow(w.get());
    write->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), write);
    QTest::keyClick(write, Qt::Key_Space); // the confirmation is answered with OK
    ASSERT_TRUE(waitUntil([&] { return !quiet(); })) << "the write starts";
    ASSERT_TRUE(waitUntil([&] { return quiet() && w->Record_overview1->topLevelItemCount() >= 1; }))
        << status().toStdString();
    EXPECT_EQ(w->mainPageControl->currentWidget(), w->write_Tab);
    EXPECT_EQ(w->dev_page_control->currentWidget(), pages.WL_config_tab);
    QApplication::setActiveWindow(w.get());
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == write; }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "no focus");
}

// A record read again in the same session: stored again when its copy is
// gone, else the user is told where it is stored, also in an export folder
// left behind; never "Records read" with nothing stored and nothing said.
TEST_F(LoggerWindowTest, ARecordReadAgainIsStoredAgainOrSaidToBeStored)
{
    Logger own = ordinaryB;
    own.serial = 3004;
    ASSERT_NO_FATAL_FAILURE(start_with_only(own));
    const QString first = read_new_file();
    expect_file_of(first, own);
    const auto told_stored = [&](const QString& path) {
        for (const auto& r : prompts->requests)
            if (r.text.contains("Already stored") && r.text.contains(QDir::toNativeSeparators(path)))
                return true;
        return false;
    };
    ASSERT_FALSE(told_stored(first));

    // Where the one file of the recording lies below the export folder; a read
    // that stores none names it, one that stores it beside a copy elsewhere names that.
    QString stored = TIniHandler::getInstance().ExportDir() + '/' + first;
    struct Step {
        const char* what;
        std::function<void()> before;
        bool stores; // a new file, else the message naming the stored one
        bool names_old = false; // the copy below the folder the settings named before
    };
    const QString second_folder = cfg->base + QStringLiteral("/export2");
    const Step steps[] = {
        {"read again, copy in place", [] {}, false},
        {"read again, copy deleted", [&] { ASSERT_TRUE(QFile::remove(stored)); }, true},
        {"read again, export folder changed",
         [&] {
             ASSERT_TRUE(QDir().mkpath(second_folder));
             TIniHandler::getInstance().ExportDir(second_folder);
         },
         true, true},
        {"read again in the new folder", [] {}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_NO_FATAL_FAILURE(step.before());
        const QString dir = TIniHandler::getInstance().ExportDir();
        prompts->requests.clear();
        if (step.stores) {
            const QString was = stored;
            const QString name = read_new_file();
            expect_file_of(name, own);
            stored = dir + '/' + name;
            if (step.names_old)
                EXPECT_TRUE(std::any_of(prompts->requests.begin(), prompts->requests.end(), [&](const auto& r) {
                    return r.text.contains("also held by " + QDir::toNativeSeparators(was));
                }));
            else
                EXPECT_TRUE(prompts->requests.isEmpty()) << prompts->requests.front().text.toStdString();
            continue;
        }
        const QStringList before = QDir(dir).entryList({QStringLiteral("*.WZ5")}, QDir::Files);
        w->read_btn->click();
        ASSERT_TRUE(waitUntil([&] { return quiet() && !prompts->requests.isEmpty(); }))
            << status().toStdString();
        EXPECT_EQ(QDir(dir).entryList({QStringLiteral("*.WZ5")}, QDir::Files), before);
        EXPECT_TRUE(told_stored(stored)) << prompts->requests.front().text.toStdString();
    }
}

// "Write Configuration" by keyboard: in the confirmation Tab leaves the list
// of settings for the buttons; once the confirmation is cancelled, and once
// the write it confirmed has ended, the keyboard is back on the button that
// opened it.
TEST_F(LoggerWindowTest, TheConfirmationsButtonsAreReachedByTabAndTheKeyboardComesBack)
{
    Logger own = ordinaryA;
    own.serial = 3010;
    ASSERT_NO_FATAL_FAILURE(start_with_only(own));
    TProgramming_Pages& pages = windows->programming->pages();
    w->mainPageControl->setCurrentWidget(w->write_Tab);
    w->dev_page_control->setCurrentWidget(pages.simple_tab);
    QPushButton* write = pages.write_4_btn;
    // The window has the keyboard as the window system gives it: a box it opens takes it from there.
    w->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == w->windowHandle(); }));
    write->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), write);
    // The confirmation itself is shown, as the program shows it; no other box may come.
    platform::setPromptService(nullptr);
    const auto scripted_again = qScopeGuard([this] { platform::setPromptService(prompts); });
    QTimer no_other_box;
    no_other_box.setInterval(200);
    QObject::connect(&no_other_box, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "a box: " << box->windowTitle().toStdString();
            box->reject();
        }
    });
    const auto name = [](const QWidget* f) { return f ? f->objectName().toStdString() : std::string("nothing"); };
    // Space on the write button; in the confirmation Tab until `button` has the keyboard, then Space.
    const auto answer_by_keyboard = [&](const char* button) {
        std::string tabs;
        std::string boxes;
        bool answered = false;
        // The confirmation may come after other work of the write button (a busy machine
        // runs event loops first): look for it until it is there.
        QTimer look;
        look.setInterval(20);
        QObject::connect(&look, &QTimer::timeout, w.get(), [&] {
            auto* confirm = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (confirm && !boxes.ends_with(confirm->windowTitle().toStdString() + "; "))
                boxes += confirm->windowTitle().toStdString() + "; ";
            QWidget* target = confirm ? confirm->findChild<QPushButton*>(QLatin1String(button)) : nullptr;
            if (!target || !confirm->isVisible())
                return;
            look.stop();
            const auto close = qScopeGuard([confirm] {
                if (confirm->isVisible())
                    confirm->reject();
            });
            if (!waitUntil([&] { return QApplication::activeWindow() == confirm; })) {
                tabs = "(the box never became the active window: " + name(QApplication::activeWindow()) + ")";
                return;
            }
            for (int i = 0; i < 4 && QApplication::focusWidget() != target; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                tabs += name(QApplication::focusWidget()) + " ";
            }
            if (QApplication::focusWidget() == target) {
                QTest::keyClick(target, Qt::Key_Space);
                answered = !confirm->isVisible();
            }
        });
        look.start();
        QTest::keyClick(write, Qt::Key_Space);
        look.stop();
        EXPECT_TRUE(answered) << button << " not reached; Tab went to " << tabs << "; boxes seen: " << boxes
                              << "; status: " << status().toStdString();
    };

    answer_by_keyboard("cancel_btn");
    EXPECT_EQ(w->mainPageControl->currentWidget(), w->write_Tab);
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == write; }))
        << "after Cancel the keyboard is on " << name(QApplication::focusWidget());

    answer_by_keyboard("ok_btn");
    no_other_box.start();
    ASSERT_TRUE(waitUntil([&] { return !quiet(); })) << "the write starts";
    ASSERT_TRUE(waitUntil([&] { return quiet(); })) << status().toStdString();
    EXPECT_EQ(w->dev_page_control->currentWidget(), pages.simple_tab);
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == write; }))
        << "after the write the keyboard is on " << name(QApplication::focusWidget());
}

} // namespace

// A recording removed in the viewer, and every recording of an emptied list, leaves the main
// window's file view with it.
TEST_F(LoggerWindowTest, RecordingsTheViewerRemovesLeaveTheFileView)
{
    ASSERT_NO_FATAL_FAILURE(start_with_only(ordinaryA));
    T_Mesured_Data_List& list = w->A_Data_Handler->measurement_list();
    for (const char* remove : {"remove_record_btn_0", "empty_record_overview_btn"}) {
        SCOPED_TRACE(remove);
        // The logger's recording read (again): its panel is in the file view.
        w->read_btn->click();
        ASSERT_TRUE(waitUntil([&] { return quiet() && list.count() == 1; })) << status().toStdString();
        const QString panel = file_view::panel_name(list.at(0)->record_number);
        const auto panels = [&] { return w->file_view_panel->findChildren<QFrame*>(panel).size(); };
        ASSERT_EQ(panels(), 1);
        Tnew_viewer_form viewer;
        viewer.show_record_overview();
        auto* button = viewer.findChild<QAbstractButton*>(QLatin1String(remove));
        ASSERT_NE(button, nullptr);
        prompts->pushResult(platform::mrYes);
        button->click();
        EXPECT_EQ(list.count(), 0);
        EXPECT_EQ(panels(), 0);
    }
}
