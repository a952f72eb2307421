// Every press of the device road does what it says, once, or says why not:
// after nothing, after a table of contents that failed with the same logger
// back, another logger plugged or the line still silent, and after the
// wizard's "Read Last Record" found nothing. One press each; what the logger
// received, which window opened and what was said.

#include "logger_window.h"

#include "device/device_thread.h"
#include "device/set_mark_question.h"
#include "mainwindow/large_display.h"
#include <qcustomplot.h>
#include "mainwindow/main_wiring.h"
#include "programming/conductivity_commands.h"
#include "programming/conductivity_page.h"
#include "programming/programming_pages.h"
#include "mainwindow/main_programming.h"

#include <QAction>
#include <QDialog>
#include <QLabel>

#include <functional>

namespace press_table {

using loggerwin::Logger;

// A conductivity logger with its sensor: SN 1001, range 3; B is another one of its kind, SN 2002.
Logger conductivityA()
{
    Logger a = loggerwin::ordinaryA;
    a.group = 10;
    a.water = false;
    a.conversion = -1;
    a.interval = 3600;
    return a;
}

Logger conductivityB()
{
    Logger b = conductivityA();
    b.serial = 2002;
    b.start = loggerwin::base + 86400;
    return b;
}

enum class Before { Nothing, FailedSameBack, FailedOther, ReadLastFoundNothing, FailedStillSilent, SilentAtPress };
enum class Press {
    Read, Write, StopRecord, Online, LargeDisplay, SetAMark, DeviceCalibration,
    Range, Coefficient, Calibration, FactoryReset, WizReadLast, WizReadRecords
};

struct Row {
    Before before;
    Press press;
};

const char* before_name(Before b)
{
    switch (b) {
    case Before::Nothing: return "Nothing";
    case Before::FailedSameBack: return "FailedSameBack";
    case Before::FailedOther: return "FailedOther";
    case Before::ReadLastFoundNothing: return "ReadLastFoundNothing";
    case Before::FailedStillSilent: return "FailedStillSilent";
    case Before::SilentAtPress: return "SilentAtPress";
    }
    return "";
}

const char* press_name(Press p)
{
    const char* names[] = {"Read",  "Write",       "StopRecord",  "Online",       "LargeDisplay",
                           "SetAMark", "DeviceCalibration", "Range", "Coefficient", "Calibration",
                           "FactoryReset", "WizReadLast", "WizReadRecords"};
    return names[int(p)];
}

// The command as its control names it.
QString unanswered_name(Press p)
{
    switch (p) {
    case Press::Read: return QStringLiteral("read (F4)");
    case Press::Write: return QStringLiteral("Write configuration");
    case Press::StopRecord: return QStringLiteral("Stop Record");
    case Press::Online: return QStringLiteral("Start Online Meas");
    case Press::Range: return QStringLiteral("Set Measuring Range");
    case Press::Coefficient: return QStringLiteral("Set Temperature Coefficient of Media");
    case Press::Calibration: return QStringLiteral("Conductivity Calibration");
    case Press::FactoryReset: return QStringLiteral("Factory Reset");
    default: return QString();
    }
}

class PressTable : public loggerwin::LoggerWindowTest, public ::testing::WithParamInterface<Row> {
protected:
    static bool recording(Press p) { return p == Press::StopRecord || p == Press::SetAMark; }
    void plug_in(const Logger& l, bool rec)
    {
        sims.front()->withLogger([&](quarlo_sim::SimLogger& s) {
            s.state() = quarlo_sim::LoggerState{};
            set_up(s, l);
            s.state().parameters[bus::parRecordStart] = {std::uint8_t(l.start >> 24), std::uint8_t(l.start >> 16),
                                                         std::uint8_t(l.start >> 8), std::uint8_t(l.start), 0};
            if (rec)
                s.state().parameters[1][1] = 0x40;
            s.setLoggerTime(l.start + 864000);
            // The snapshot after the contents reads the channels: a logger that answers them.
            s.state().channels = {{0, {1.0f, 0}}, {1, {1.25f, 0}}, {2, {0.5f, 0}}, {3, {12.5f, 0}}};
            s.state().sensorPresent = true;
            s.state().sensorItems[25] = {3, 0, 0, 0};
            return 0;
        });
    }
    // The simulated logger needs no time to wake up or settle: the read threads' pauses are skipped
    // too (the fixture already skips the bus's and the device handler's).
    void without_pauses()
    {
        w->A_Data_Handler->set_thread_setup([](T_Exchange_Thread& t) { t.setPause([](std::chrono::milliseconds) {}); });
    }
    bool logger_records()
    {
        return sims.front()->withLogger([](quarlo_sim::SimLogger& s) { return (s.state().parameters[1][1] & 0x60) != 0; });
    }
    int requests_of(int function, int first_byte = -1) const
    {
        int n = 0;
        for (const auto& r : sims.front()->requests())
            if (r.crcOk && r.function == function && (first_byte < 0 || (!r.data.empty() && r.data[0] == first_byte)))
                ++n;
        return n;
    }
    int changes() const
    {
        int n = 0;
        for (int f : {93, 31, 36, 95, 170})
            n += requests_of(f);
        return n;
    }
    QString told() const
    {
        QStringList all;
        for (const auto& r : prompts->requests)
            all << r.text;
        return all.join(QStringLiteral(" || "));
    }
    QStringList files() const
    {
        return QDir(TIniHandler::getInstance().ExportDir()).entryList({QStringLiteral("*.WZ5")}, QDir::Files);
    }
    // The window with logger A found and its contents read.
    void start_scanned(bool rec)
    {
        const Logger a = conductivityA();
        ASSERT_NO_FATAL_FAILURE(add_logger(a));
        plug_in(a, rec);
        TIniHandler::getInstance().COM_PORT(platform::extraPortBase);
        start();
        without_pauses();
        ASSERT_TRUE(waitUntil([&] { return idle(); }));
        w->scan_button->click();
        ASSERT_TRUE(waitUntil([&] { return quiet() && w->Record_overview1->topLevelItemCount() == 1; }))
            << status().toStdString();
        QApplication::processEvents();
    }
    T_Conductivity_Page& page() { return windows->programming->conductivity_page(); }
    // The logger stops answering, or answers again. No answer comes while it is silent, so the
    // window waits for one only as long as it would for a real logger.
    void silent(bool on)
    {
        sims.front()->setSilentFrom(on ? 1 : 0);
        T_Device_Handler::setLeastAnswerWait(on ? 0 : testenv::answerWaitMs);
    }
    void fail_contents()
    {
        silent(true);
        w->Refreshtableofcontent1->trigger();
        ASSERT_TRUE(waitUntil([&] { return quiet() && status().contains(QStringLiteral("Com ERROR")); }))
            << status().toStdString();
        silent(false);
    }
    void go(Press p)
    {
        switch (p) {
        case Press::Read:
        case Press::SetAMark: w->read_btn->click(); break;
        case Press::Write: w->Writeconfiguration1->trigger(); break;
        case Press::StopRecord: w->StopRecord1->trigger(); break;
        case Press::Online: w->online_btn->click(); break;
        case Press::LargeDisplay:
            w->ShowLargeDisplay1->trigger();
            ASSERT_TRUE(w->display_form->isVisible());
            w->display_form->online_btn->click();
            break;
        case Press::DeviceCalibration: w->DeviceCalibration1->trigger(); break;
        case Press::Range: w->findChild<QAction*>(QStringLiteral("ConductivityMeasuringRange1"))->trigger(); break;
        case Press::Coefficient: page().conductivity_temperature_coeff_img->click(); break;
        case Press::Calibration: page().conductivity_calibration_img->click(); break;
        case Press::FactoryReset: page().factory_reset_Img->click(); break;
        case Press::WizReadLast:
            w->findChild<QPushButton*>(QStringLiteral("wiz_read_last_rec_btn"))->click();
            break;
        case Press::WizReadRecords:
            w->findChild<QPushButton*>(QStringLiteral("wiz_read_several_records"))->click();
            break;
        }
    }
    // What the press is for has happened.
    bool done(Press p, int files_before)
    {
        switch (p) {
        case Press::Read:
        case Press::WizReadLast: return files().size() == files_before + 1;
        case Press::Write: return requests_of(93) > 0;
        case Press::StopRecord: return !logger_records();
        case Press::Online:
        case Press::LargeDisplay: return w->online_mode;
        case Press::SetAMark: return requests_of(93, bus::parRecordStart) > 0;
        case Press::DeviceCalibration: {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->objectName() == QStringLiteral("calib_form") && t->isVisible())
                    return true;
            return false;
        }
        case Press::Range: return told().contains(QStringLiteral("New Conductivity Measuring-Range successfully set"));
        case Press::Coefficient:
            return told().contains(QStringLiteral("Temperature coefficient for media succesfully written"));
        case Press::Calibration: return steps.contains(QStringLiteral("select_calibration_process_Form"));
        case Press::FactoryReset: return requests_of(170) >= 7;
        case Press::WizReadRecords:
            return w->Record_overview2->isVisibleTo(w->wiz_read) && w->Record_overview2->topLevelItemCount() == 1;
        }
        return false;
    }
    QStringList steps;
};

TEST_P(PressTable, OnePressDoesItsWorkOrSaysWhyNot)
{
    const Row row = GetParam();
    ASSERT_NO_FATAL_FAILURE(start_scanned(recording(row.press)));
    // The user's answers: range 2, the coefficient as shown, Cancel at the calibration's first step.
    page().run_range_dialog = [](Tconductivity_Form& f) {
        f._range(2);
        return int(platform::mrOk);
    };
    // On a silent line the calibration's first step is confirmed too: what follows must be told.
    const bool silent_line = row.before == Before::FailedStillSilent || row.before == Before::SilentAtPress;
    page().calibration->run_step = [this, silent_line](QDialog& d) {
        steps << d.objectName();
        return int(silent_line || d.objectName() == QStringLiteral("set_temp_coeff_form") ? platform::mrOk
                                                                                          : platform::mrCancel);
    };
    prompts->fallback = row.press == Press::SetAMark ? set_mark::setMarkAndSyncClock : platform::mrOk;

    switch (row.before) {
    case Before::Nothing: break;
    case Before::FailedSameBack: ASSERT_NO_FATAL_FAILURE(fail_contents()); break;
    case Before::FailedOther:
        ASSERT_NO_FATAL_FAILURE(fail_contents());
        plug_in(conductivityB(), recording(row.press));
        break;
    case Before::ReadLastFoundNothing:
        silent(true);
        w->findChild<QPushButton*>(QStringLiteral("wiz_read_last_rec_btn"))->click();
        ASSERT_TRUE(waitUntil([&] { return quiet() && status().contains(QStringLiteral("No device found")); }))
            << status().toStdString();
        silent(false);
        break;
    case Before::FailedStillSilent:
        ASSERT_NO_FATAL_FAILURE(fail_contents());
        silent(true);
        break;
    case Before::SilentAtPress: silent(true); break;
    }
    QApplication::processEvents();
    sims.front()->clearRequests();
    prompts->requests.clear();
    const int files_before = int(files().size());

    // "Device Calibration" is greyed after a failed table of contents until the next one names a logger.
    if (row.press == Press::DeviceCalibration && (row.before == Before::FailedSameBack || row.before == Before::FailedOther)) {
        EXPECT_FALSE(w->DeviceCalibration1->isEnabled());
        return;
    }
    ASSERT_NO_FATAL_FAILURE(go(row.press));
    const bool reads = row.press == Press::Read || row.press == Press::SetAMark || row.press == Press::WizReadLast;
    if (row.before == Before::FailedOther) {
        // Nothing reaches the other logger, and the user hears which one is there.
        ASSERT_TRUE(waitUntil([&] { return quiet() && !told().isEmpty(); })) << status().toStdString();
        EXPECT_TRUE(told().contains(QStringLiteral("Another logger is connected now: SN 2002"))) << told().toStdString();
        EXPECT_EQ(changes(), 0);
        EXPECT_FALSE(w->online_mode);
        if (!reads)
            EXPECT_EQ(files().size(), files_before);
        return;
    }
    if (silent_line) {
        // Nothing reaches the logger, and the user hears in words that the command was not done.
        const QString word = row.before == Before::SilentAtPress
                                 ? QStringLiteral("ERROR Device cannot be initialized")
                                 : unanswered_name(row.press) + QStringLiteral(": not done, the logger did not answer.");
        EXPECT_TRUE(happensWithin([&] { return quiet() && told().contains(word); }, 60000))
            << "status: " << status().toStdString() << " | told: " << told().toStdString();
        EXPECT_EQ(changes(), 0);
        return;
    }
    // A press whose work does not come within a minute of a quiet window has been spent.
    EXPECT_TRUE(happensWithin([&] { return quiet() && done(row.press, files_before); }, 60000))
        << "not done; status: " << status().toStdString() << " | told: " << told().toStdString()
        << " | steps: " << steps.join(' ').toStdString();
    QApplication::processEvents();
    // A press reads a record only when it is a read.
    if (!reads)
        EXPECT_EQ(files().size(), files_before) << "a record was read that no press asked for";
}

// The wizard's online tile found no logger: a table of contents the user asks for later does not
// rescale or retitle the online chart as if the tile had found that logger.
TEST_F(PressTable, TheOnlineTileThatFoundNothingLeavesLaterContentsToThemselves)
{
    ASSERT_NO_FATAL_FAILURE(start_scanned(false));
    silent(true);
    QTest::mouseClick(w->findChild<QLabel*>(QStringLiteral("wiz_menu_online_img")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return quiet() && status().contains(QStringLiteral("No device found")); }))
        << status().toStdString();
    silent(false);
    QApplication::processEvents();
    const QCPRange range = w->wiz_Chart->yAxis->range();
    auto* title = qobject_cast<QCPTextElement*>(w->wiz_Chart->plotLayout()->element(0, 0));
    ASSERT_NE(title, nullptr);
    const QString shown = title->text();

    w->Refreshtableofcontent1->trigger();
    ASSERT_TRUE(waitUntil([&] { return quiet() && w->A_Device_Handler->device().SN() == 1001; })) << status().toStdString();
    QApplication::processEvents();
    EXPECT_EQ(w->wiz_Chart->yAxis->range().lower, range.lower);
    EXPECT_EQ(w->wiz_Chart->yAxis->range().upper, range.upper);
    EXPECT_EQ(title->text(), shown);
}

// A prompt service that looks at the window when a box is asked.
struct BoxWatch : platform::ScriptedPrompts {
    platform::PromptAnswer ask(QWidget* parent, const platform::PromptRequest& r) override
    {
        if (on_ask)
            on_ask(r);
        return ScriptedPrompts::ask(parent, r);
    }
    std::function<void(const platform::PromptRequest&)> on_ask;
};

// A write that meets another logger: its box comes, as after a refresh, once that logger's contents are
// read and the window is free, and nothing makes the window busy again after the user closed it.
TEST_F(PressTable, TheWritesBoxAboutAnotherLoggerComesOnceItsContentsAreRead)
{
    ASSERT_NO_FATAL_FAILURE(start_scanned(false));
    auto watch = std::make_shared<BoxWatch>();
    prompts = watch;
    platform::setPromptService(watch);
    bool boxed = false;
    std::size_t requests_at_box = 0;
    watch->on_ask = [&](const platform::PromptRequest& r) {
        if (!r.text.contains(QStringLiteral("Another logger is connected now: SN 2002")))
            return;
        boxed = true;
        requests_at_box = sims.front()->requests().size();
    };
    plug_in(conductivityB(), false);
    w->Writeconfiguration1->trigger();
    ASSERT_TRUE(waitUntil([&] { return boxed && quiet() && w->A_Device_Handler->device().SN() == 2002; }))
        << status().toStdString() << " | told: " << told().toStdString();
    QApplication::processEvents();
    EXPECT_EQ(sims.front()->requests().size(), requests_at_box) << "an exchange started after the box";
    EXPECT_EQ(changes(), 0);
}

// The other logger answers the write's identification (its class and serial) and nothing after: its box
// comes once, names it, and does not say its contents are read.
TEST_F(PressTable, TheBoxAboutAnotherLoggerThatFallsSilentSaysItsContentsWereNotRead)
{
    ASSERT_NO_FATAL_FAILURE(start_scanned(false));
    plug_in(conductivityB(), false);
    sims.front()->setSilentFrom(3);
    T_Device_Handler::setLeastAnswerWait(0);
    w->Writeconfiguration1->trigger();
    const auto boxes = [&] {
        QStringList named;
        for (const auto& r : prompts->requests)
            if (r.text.contains(QStringLiteral("Another logger is connected now: SN 2002")))
                named << r.text;
        return named;
    };
    ASSERT_TRUE(waitUntil([&] { return quiet() && status().contains(QStringLiteral("Com ERROR")) && !boxes().isEmpty(); }))
        << status().toStdString() << " | told: " << told().toStdString();
    QApplication::processEvents();
    ASSERT_EQ(boxes().size(), 1) << told().toStdString();
    EXPECT_FALSE(boxes().front().contains(QStringLiteral("Its table of contents is read now"))) << told().toStdString();
    EXPECT_TRUE(boxes().front().contains(QStringLiteral("Its table of contents could not be read: it did not answer.")))
        << told().toStdString();
    EXPECT_EQ(changes(), 0);
}

// The user closes the window while a read waits for contents of a silent line: the exchange is cancelled by
// the close, not unanswered, and no box comes after the window is gone.
TEST_F(PressTable, ClosingTheWindowWhileAPressWaitsForContentsTellsNothingAfter)
{
    ASSERT_NO_FATAL_FAILURE(start_scanned(false));
    ASSERT_NO_FATAL_FAILURE(fail_contents());
    silent(true);
    // Each unanswered request waits its whole answer wait, long enough for the close to come while the contents are read.
    SimLinePort::sitOutSilences(true);
    T_Device_Handler::setLeastAnswerWait(2000);
    w->read_btn->click();
    ASSERT_TRUE(waitUntil([&] { return w->A_Data_Handler->exchange_running(); }));
    prompts->requests.clear();
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->A_Data_Handler->exchange_running());
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    EXPECT_FALSE(told().contains(QStringLiteral("not done"))) << told().toStdString();
}

// Every press after a table of contents that failed with the same logger back; the presses whose
// other-logger and nothing-before rows no other table covers; every kind of press after the wizard's
// scan that found nothing.
std::vector<Row> all_rows()
{
    std::vector<Row> rows;
    for (int p = 0; p <= int(Press::WizReadRecords); ++p)
        rows.push_back({Before::FailedSameBack, Press(p)});
    for (Press p : {Press::Range, Press::Coefficient, Press::Calibration, Press::FactoryReset, Press::DeviceCalibration,
                    Press::LargeDisplay, Press::SetAMark}) {
        rows.push_back({Before::Nothing, p});
        rows.push_back({Before::FailedOther, p});
    }
    for (Press p : {Press::WizReadRecords, Press::Online, Press::Range, Press::Write})
        rows.push_back({Before::ReadLastFoundNothing, p});
    // The line still silent when the contents a command waits for fail (Device Calibration is off
    // after a failed contents); and silent at a confirmed factory reset with the contents in force.
    for (Press p : {Press::Read, Press::Write, Press::StopRecord, Press::Online, Press::Range, Press::Coefficient,
                    Press::Calibration, Press::FactoryReset})
        rows.push_back({Before::FailedStillSilent, p});
    rows.push_back({Before::SilentAtPress, Press::FactoryReset});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Presses, PressTable, ::testing::ValuesIn(all_rows()), [](const auto& info) {
    return std::string(before_name(info.param.before)) + "_" + press_name(info.param.press);
});

} // namespace press_table
