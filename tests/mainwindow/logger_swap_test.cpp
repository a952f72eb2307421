// One cable, several loggers: logger A is read, then another logger is
// plugged in on the same port. Whatever the user does next, every exchange
// first asks which logger is at the port; the program then talks to that one,
// says so, and stores, writes and shows only what belongs to it.

#include "logger_window.h"

#include "core/FormatSettings.h"
#include "core/YUtils.h"
#include "device/bus_catalogue.h"
#include "device/set_mark_question.h"
#include "mainwindow/large_display.h"

#include <QAction>

#include <algorithm>
#include <functional>

namespace {

using namespace loggerwin;

// The logger read first: water-level set-up, a record every 3600 s.
Logger loggerA()
{
    Logger a = ordinaryA;
    a.serial = 777;
    a.interval = 3600;
    return a;
}

// Another serial number, another interval and start, no water-level set-up.
Logger otherSerial()
{
    Logger b = ordinaryA;
    b.serial = 888;
    b.water = false;
    b.conversion = -1;
    b.start = base + 86400 * 4;
    b.interval = 30;
    return b;
}

// The same serial number, another group and set-up.
Logger otherGroup()
{
    Logger b = ordinaryB;
    b.serial = 777;
    b.start = base + 86400 * 2;
    b.interval = 20;
    return b;
}

enum class Door { ReadButton, ReadMenu, RefreshThenRead, Write, OnlineStart, Calibration, StopRecord };

struct SwapCase {
    const char* name;
    Logger (*second)();
    bool recording;     // the second logger records (a read asks "Set a Mark")
    Door door;
    bool identifyFirst; // online measurement started and stopped once before the door
};

class LoggerSwapTest : public LoggerWindowTest, public ::testing::WithParamInterface<SwapCase> {
protected:
    void plug_in(const Logger& l, bool recording)
    {
        sims.front()->withLogger([&](quarlo_sim::SimLogger& s) {
            s.state() = quarlo_sim::LoggerState{};
            set_up(s, l);
            if (recording)
                s.state().parameters[1][1] = 0x40;
            return 0;
        });
    }
    // The window is idle and shows the logger `l`: its record, its recording in the list.
    bool shows(const Logger& l)
    {
        const T_Device& dev = w->A_Device_Handler->device();
        if (!quiet() || dev.SN() != l.serial || dev.Group != l.group || dev.a_index.empty() ||
            w->Record_overview1->topLevelItemCount() != int(dev.a_index.size()))
            return false;
        // Its recording is listed (a write may have begun a new one beside it).
        const QString start = DateTimeToStr(YDateTime::GsmTimeToDateTime(l.start));
        return std::any_of(dev.a_index.begin(), dev.a_index.end(),
                           [&](const T_Rec& r) { return DateTimeToStr(r.StartTime) == start; });
    }
    std::string state() const
    {
        const T_Device& dev = w->A_Device_Handler->device();
        return QStringLiteral("%1 | SN %2 group %3, %4 recordings, %5 listed, gui %6, exchange %7")
            .arg(status())
            .arg(dev.SN())
            .arg(dev.Group)
            .arg(dev.a_index.size())
            .arg(w->Record_overview1->topLevelItemCount())
            .arg(w->gui_enabled())
            .arg(w->A_Data_Handler->exchange_running())
            .toStdString();
    }
    bool told_other(const Logger& l) const
    {
        for (const auto& r : prompts->requests)
            if (r.text.contains(QStringLiteral("Another logger is connected now: SN %1").arg(l.serial)))
                return true;
        return false;
    }
    std::vector<quarlo_sim::Request> writes() const
    {
        std::vector<quarlo_sim::Request> out;
        for (const auto& r : sims.front()->requests())
            if (r.function == 93 || r.function == 31 || r.function == 36 || r.function == 95)
                out.push_back(r);
        return out;
    }
    QStringList files() const
    {
        return QDir(TIniHandler::getInstance().ExportDir()).entryList({QStringLiteral("*.WZ5")}, QDir::Files);
    }
    void online_on_and_off()
    {
        w->online_btn->click();
        QApplication::processEvents(); // what the identification told the window
        ASSERT_TRUE(waitUntil([&] { return quiet(); }));
        if (w->online_mode)
            w->online_btn->click();
        ASSERT_TRUE(waitUntil([&] { return quiet() && !w->online_mode; }));
    }
    void press(QAction* a)
    {
        ASSERT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        a->trigger();
    }
    void go_through(Door door)
    {
        switch (door) {
        case Door::ReadButton: w->read_btn->click(); break;
        case Door::ReadMenu: press(w->Read1); break;
        case Door::RefreshThenRead:
            press(w->Refreshtableofcontent1);
            ASSERT_TRUE(waitUntil([&] { return quiet(); }));
            press(w->Read1);
            break;
        case Door::Write:
            press(w->Writeconfiguration1);
            break;
        case Door::OnlineStart: online_on_and_off(); break;
        case Door::Calibration:
            press(w->DeviceCalibration1);
            break;
        case Door::StopRecord: press(w->StopRecord1); break;
        }
    }
};

TEST_P(LoggerSwapTest, EveryExchangeTalksToTheLoggerAtThePort)
{
    // The recordings read stay in the session's list: each case has serial numbers of its own.
    static int run = 0;
    ++run;
    const SwapCase c = GetParam();
    Logger a = loggerA();
    Logger b = c.second();
    a.serial += 10000 * run;
    b.serial += 10000 * run;
    const bool other = b.serial != a.serial || b.group != a.group || b.start != a.start;
    ASSERT_NO_FATAL_FAILURE(start_with_only(a));
    ASSERT_TRUE(waitUntil([&] { return shows(a); }));

    plug_in(b, c.recording);
    sims.front()->clearRequests();
    prompts->requests.clear();
    const QStringList before = files();
    // Every question is answered with OK: the write's confirmation, the calibration's warning, "Set a Mark".
    ASSERT_EQ(prompts->fallback, set_mark::setMark);
    if (c.identifyFirst)
        ASSERT_NO_FATAL_FAILURE(online_on_and_off());
    const bool identified_before = c.identifyFirst && other;
    ASSERT_NO_FATAL_FAILURE(go_through(c.door));
    ASSERT_TRUE(waitUntil([&] { return shows(b); })) << state();
    QApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return shows(b); })) << state();

    // The user heard which logger the program talks to now, a table of contents read on request too.
    EXPECT_EQ(told_other(b), other) << status().toStdString();

    // Nothing of A was written into B: a write, a stop or a mark happened only once the window held B.
    const auto written = writes();
    if (other && !identified_before && c.door != Door::RefreshThenRead)
        EXPECT_TRUE(written.empty()) << written.size() << " writes, the first of function "
                                     << int(written.front().function);
    if (c.door == Door::Write && (!other || identified_before))
        EXPECT_FALSE(written.empty()) << "the write went to the logger at the port";
    for (const auto& r : written)
        if (r.function == 93 && r.data.size() >= 5 && r.data[0] == bus::parRecordStart) {
            const std::uint32_t start =
                std::uint32_t(r.data[1]) << 24 | std::uint32_t(r.data[2]) << 16 | std::uint32_t(r.data[3]) << 8 | r.data[4];
            const std::uint32_t now = sims.front()->withLogger([](quarlo_sim::SimLogger& s) { return s.loggerTime(); });
            EXPECT_LE(std::int64_t(start) - std::int64_t(now), std::int64_t(b.interval) + 5)
                << "a record start worked out from another logger's interval";
        }
    // B still holds its own identity and set-up.
    press(w->Refreshtableofcontent1);
    ASSERT_TRUE(waitUntil([&] { return shows(b); })) << state();
    EXPECT_EQ(w->A_Device_Handler->device().Identity(), b.identity());
    EXPECT_EQ(w->A_Device_Handler->device().ConfigWaterLevel, b.water);

    // Every file stored holds B's recording and B's set-up; a read not yet done is done now.
    QStringList added;
    for (const QString& f : files())
        if (!before.contains(f))
            added << f;
    ASSERT_LE(added.size(), 1) << added.join(" | ").toStdString();
    const bool reads = c.door == Door::ReadButton || c.door == Door::ReadMenu || c.door == Door::RefreshThenRead;
    if (added.isEmpty() && reads && !c.recording)
        added << read_new_file();
    for (const QString& f : added) {
        expect_file_of(f, b);
        const auto rec =
            T_File_Handler::get_instance().read_file(TIniHandler::getInstance().ExportDir() + QLatin1Char('/') + f);
        ASSERT_TRUE(rec);
        EXPECT_EQ(DateTimeToStr(rec->start_time), DateTimeToStr(YDateTime::GsmTimeToDateTime(b.start)));
    }
}

const SwapCase swapCases[] = {
    {"ReadButton", otherSerial, false, Door::ReadButton, false},
    {"ReadButtonAfterOnline", otherSerial, false, Door::ReadButton, true},
    {"ReadMenu", otherSerial, false, Door::ReadMenu, false},
    {"ReadMenuAfterOnline", otherSerial, false, Door::ReadMenu, true},
    {"RefreshThenRead", otherSerial, false, Door::RefreshThenRead, false},
    {"Write", otherSerial, false, Door::Write, false},
    {"WriteAfterOnline", otherSerial, false, Door::Write, true},
    {"OnlineStart", otherSerial, false, Door::OnlineStart, false},
    {"Calibration", otherSerial, false, Door::Calibration, false},
    {"CalibrationAfterOnline", otherSerial, false, Door::Calibration, true},
    {"StopRecord", otherSerial, false, Door::StopRecord, false},
    {"SetAMark", otherSerial, true, Door::ReadButton, false},
    {"SetAMarkAfterOnline", otherSerial, true, Door::ReadButton, true},
    {"GroupReadButton", otherGroup, false, Door::ReadButton, false},
    {"GroupWrite", otherGroup, false, Door::Write, false},
    {"GroupOnlineStart", otherGroup, false, Door::OnlineStart, false},
    {"SameReadButton", loggerA, false, Door::ReadButton, false},
    {"SameWriteAfterOnline", loggerA, false, Door::Write, true},
    {"SameCalibration", loggerA, false, Door::Calibration, false},
};

INSTANTIATE_TEST_SUITE_P(Doors, LoggerSwapTest, ::testing::ValuesIn(swapCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

using namespace loggerwin;

// Online measurement on, then the logger at the port changes just before a
// tick of the one-second timer: the tick asks which logger answers before it
// reads a channel, so the other logger is never measured on the channel lists
// of the one before; the window says which logger is there and reads its contents.
struct OnlineSwapCase {
    const char* name;
    Logger (*second)();
};

class OnlineSwapTest : public LoggerSwapTest {};

TEST_F(OnlineSwapTest, EachTickMeasuresOnlyTheLoggerWhoseListsItShows)
{
    const OnlineSwapCase cases[] = {
        {"another serial number", otherSerial},
        {"another group", otherGroup},
        {"the same logger", loggerA},
    };
    ASSERT_NO_FATAL_FAILURE(start_with_only(loggerA()));
    for (const OnlineSwapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Logger a = loggerA();
        plug_in(a, false);
        press(w->Refreshtableofcontent1);
        ASSERT_TRUE(waitUntil([&] { return shows(a); })) << state();
        w->online_btn->click();
        ASSERT_TRUE(w->online_mode) << state();
        // A tick of the timer reads A's channels.
        sims.front()->clearRequests();
        const auto channel_reads = [&] {
            int n = 0;
            for (const auto& r : sims.front()->requests())
                n += r.function == bus::fnChannelValue ? 1 : 0;
            return n;
        };
        ASSERT_TRUE(waitUntil([&] { return channel_reads() > 0; })) << state();

        const Logger b = c.second();
        const bool other = b.serial != a.serial || b.group != a.group;
        prompts->requests.clear();
        plug_in(b, false);
        sims.front()->clearRequests();
        if (other) {
            ASSERT_TRUE(waitUntil([&] { return told_other(b) && shows(b); })) << state();
            // Before the window reads the other logger's contents (its pages), no channel of it is read.
            int measured = 0;
            for (const auto& r : sims.front()->requests()) {
                if (r.function == bus::fnReadPage)
                    break;
                measured += r.function == bus::fnChannelValue ? 1 : 0;
            }
            EXPECT_EQ(measured, 0) << "the other logger was measured on the lists of the one before";
            EXPECT_FALSE(w->online_mode);
            EXPECT_EQ(w->online_btn->text(), "Start Online Meas");
        } else {
            ASSERT_TRUE(waitUntil([&] { return channel_reads() >= 2; })) << state();
            EXPECT_FALSE(told_other(b));
            EXPECT_TRUE(w->online_mode);
            w->online_btn->click();
        }
        ASSERT_TRUE(waitUntil([&] { return quiet() && !w->online_mode; })) << state();
    }
}

} // namespace

namespace {

using namespace loggerwin;

class BusyAndOnline : public LoggerSwapTest {};

// While a read or a write runs, the Large Display's button cannot start online measurement, as the
// main window's cannot; nothing says the line failed, and the button is back once the exchange ended.
TEST_F(BusyAndOnline, TheLargeDisplayStartsNothingWhileAnExchangeRuns)
{
    ASSERT_NO_FATAL_FAILURE(start_with_only(loggerA()));
    press(w->ShowLargeDisplay1);
    QPushButton* start = w->display_form->online_btn;
    const std::pair<const char*, std::function<void()>> exchanges[] = {
        {"read", [&] { w->read_btn->click(); }},
        {"write", [&] { press(w->Writeconfiguration1); }},
    };
    for (const auto& [name, go] : exchanges) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(waitUntil([&] { return quiet(); })) << state();
        prompts->requests.clear();
        // The logger keeps its answers back until the buttons were tried: the exchange cannot
        // end before, however long this test waits for the processor.
        sims.front()->holdAnswers(true);
        go();
        ASSERT_TRUE(w->A_Data_Handler->exchange_running()) << state();
        ASSERT_FALSE(w->online_btn->isEnabled());
        EXPECT_FALSE(start->isEnabled());
        start->click();
        sims.front()->holdAnswers(false);
        EXPECT_FALSE(status().contains(QStringLiteral("COM ERROR"))) << state();
        EXPECT_FALSE(w->online_mode);
        ASSERT_TRUE(waitUntil([&] { return quiet(); })) << state();
        EXPECT_TRUE(start->isEnabled());
        EXPECT_FALSE(status().contains(QStringLiteral("COM ERROR"))) << state();
    }
}

// Online measurement started with another logger at the port: the status line names the other
// logger; it never says first that the line failed.
TEST_F(BusyAndOnline, OnlineStartMeetingAnotherLoggerShowsNoComError)
{
    ASSERT_NO_FATAL_FAILURE(start_with_only(loggerA()));
    for (Logger (*second)() : {otherSerial, otherGroup}) {
        const Logger b = second();
        SCOPED_TRACE(b.group);
        plug_in(b, false);
        prompts->requests.clear();
        w->online_btn->click();
        EXPECT_FALSE(status().contains(QStringLiteral("COM ERROR"))) << state();
        ASSERT_TRUE(waitUntil([&] { return told_other(b) && shows(b); })) << state();
        EXPECT_FALSE(status().contains(QStringLiteral("COM ERROR"))) << state();
        EXPECT_FALSE(w->online_mode);
        const Logger a = loggerA();
        plug_in(a, false);
        press(w->Refreshtableofcontent1);
        ASSERT_TRUE(waitUntil([&] { return shows(a); })) << state();
    }
}

} // namespace
