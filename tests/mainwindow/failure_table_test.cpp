// Failures injected into the simulated logger behind the real main window:
// whatever fails, the window is usable again within seconds, the status line
// names the failure and tells the truth about the logger.

#include "main_fixture.h"

#include "sim_server.h"

#include <QAction>
#include <QLabel>

#include <algorithm>
#include <functional>

namespace {

using namespace mwtest;

constexpr std::uint32_t loggerClock = 500000000;
constexpr std::uint8_t recordActive = 0x40;
constexpr std::uint8_t recordBits = 0x60;

class FailureTable : public MainWindowTest {
protected:
    void TearDown() override
    {
        close();
        sim.reset();
        qunsetenv("QUARLO_PORTS");
        MainWindowTest::TearDown();
    }
    // A recording logger of class 5 group 5 on a pseudo-terminal, found by a scan.
    void connectLogger()
    {
        sim = std::make_unique<quarlo_sim::Simulator>();
        std::string error;
        ASSERT_TRUE(sim->start(&error)) << error;
        sim->withLogger([](quarlo_sim::SimLogger& s) {
            s.state().group = 5;
            s.state().serial = 4242;
            s.state().parameters[8] = {0, 0x07, 0, 0x07, 80};
            s.memory().format({2, 41, 2});
            s.memory().write({loggerClock - 1000, 10, 0x0007, 3});
            s.setLoggerTime(loggerClock);
            s.state().parameters[1][1] = recordActive;
            // Recording every 10 minutes, so the pages hold a configuration that may be written back.
            s.state().parameters[7] = {0, 1, 0, 0, 0};
            s.state().parameters[5] = {0x02, 0x58, 0, 0, 0};
            s.state().parameters[9] = {0, 0, 0x02, 0x58, 0};
            return 0;
        });
        startWithPort(QString::fromStdString(sim->path()));
        ASSERT_TRUE(waitUntil([&] { return idle(); }, 5000));
        w->scan_button->click();
        ASSERT_TRUE(waitUntil([&] { return idle() && w->A_Device_Handler->device().SN() == 4242; }, 30000))
            << status().toStdString();
    }
    void setStatusBits(std::uint8_t recordByte, std::uint8_t alarmByte)
    {
        sim->withLogger([&](quarlo_sim::SimLogger& s) {
            s.state().parameters[1][1] = recordByte;
            s.state().parameters[1][2] = alarmByte;
            return 0;
        });
    }
    bool loggerRecords()
    {
        return sim->withLogger([](quarlo_sim::SimLogger& s) { return (s.state().parameters[1][1] & recordBits) != 0; });
    }
    // Presses "Write configuration" and confirms it, as a user does.
    void write()
    {
        w->mainPageControl->setCurrentWidget(w->write_Tab);
        sim->clearRequests();
        prompts->pushResult(platform::mrOk);
        auto* action = w->findChild<QAction*>(QStringLiteral("writeconfiguration1"));
        ASSERT_TRUE(action && action->isEnabled());
        action->trigger();
    }
    std::string asked() const
    {
        std::string out;
        for (const auto& r : prompts->requests)
            out += " | " + r.title.toStdString() + ": " + r.text.toStdString();
        return out;
    }
    // The write has begun (its identify request went out) and the window is free again.
    bool writeOver() { return !writeRequests().empty() && idle(); }
    // Requests of the write that reached the logger (the converter's echo aside).
    std::vector<quarlo_sim::Request> writeRequests() const
    {
        std::vector<quarlo_sim::Request> out;
        for (const auto& r : sim->requests())
            if (r.address == 250 && r.crcOk)
                out.push_back(r);
        return out;
    }
    std::string requestList() const
    {
        std::string out;
        for (const auto& r : writeRequests())
            out += " " + std::to_string(r.function) + (r.data.empty() ? "" : "/" + std::to_string(r.data[0]));
        return out;
    }
    int parameterWrites() const
    {
        int n = 0;
        for (const auto& r : writeRequests())
            n += r.function == 93 ? 1 : 0;
        return n;
    }
    bool warningShown() const
    {
        return w->warn_record_stopped_panel->isVisible() &&
               w->dev_not_rec_lbl->text().contains(QStringLiteral("Device does not record data"));
    }

    std::unique_ptr<quarlo_sim::Simulator> sim;
};

// The logger reports an error flag when the write reads its state: nothing is
// written, the flag's text stays in view and the window is free again.
TEST_F(FailureTable, ALoggerInErrorRefusesTheWriteAndFreesTheWindow)
{
    struct Case {
        const char* name;
        std::uint8_t recordByte, alarmByte;
        const char* text;
    };
    const Case cases[] = {
        {"low battery", recordActive, 0x04, "BAT-ERROR: Please replace battery !"},
        {"record error", recordActive | 0x80, 0, "REC-ERROR: Please make power-on reset !"},
        {"acknowledge error", recordActive, 0x08, "ACK-ERROR: Please make power-on reset !"},
    };
    connectLogger();
    ASSERT_FALSE(HasFatalFailure());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setStatusBits(c.recordByte, c.alarmByte);
        write();
        ASSERT_TRUE(waitUntil([&] { return writeOver(); }, 15000)) << status().toStdString() << asked();
        EXPECT_EQ(parameterWrites(), 0);
        EXPECT_TRUE(w->status_middle_lbl->text().startsWith(QLatin1String(c.text))) << status().toStdString();
        EXPECT_TRUE(w->status_middle_lbl->text().contains(QLatin1String("Device could not be programmed")));
        EXPECT_TRUE(loggerRecords());
        EXPECT_FALSE(warningShown());
        setStatusBits(recordActive, 0);
    }
}

// The logger falls silent at each request of a write in turn. Once it has
// stopped, the window must say that it no longer records.
TEST_F(FailureTable, ALoggerFallingSilentDuringAWriteLeavesTheTruthInView)
{
    connectLogger();
    ASSERT_FALSE(HasFatalFailure());
    // A whole write first, to count its requests up to the start command.
    write();
    ASSERT_TRUE(waitUntil([&] { return writeOver() && parameterWrites() > 0; }, 30000)) << status().toStdString();
    std::size_t count = 0;
    {
        const auto rq = writeRequests();
        for (std::size_t i = 0; i < rq.size(); ++i)
            if (rq[i].function == 93 && rq[i].data.size() >= 2 && rq[i].data[0] == 0 && rq[i].data[1] == 5)
                count = i + 1;
    }
    ASSERT_GT(count, 20u);
    int stoppedCases = 0;
    for (std::size_t k = 1; k <= count; ++k) {
        SCOPED_TRACE("silent from request " + std::to_string(k));
        setStatusBits(recordActive, 0);
        w->warn_record_stopped_panel->hide();
        w->refresh_btn->click();
        ASSERT_TRUE(waitUntil([&] { return idle(); }, 30000)) << status().toStdString();
        sim->setSilentFrom(k);
        write();
        ASSERT_TRUE(waitUntil([&] { return writeOver(); }, 30000)) << status().toStdString();
        sim->setSilentFrom(0);
        // Only a write whose start command was answered has programmed the logger.
        const auto rq = writeRequests();
        const bool started = std::any_of(rq.begin(), rq.begin() + std::min(rq.size(), k - 1), [](const auto& r) {
            return r.function == 93 && r.data.size() >= 2 && r.data[0] == 0 && r.data[1] == 5;
        });
        EXPECT_EQ(w->status_middle_lbl->text().contains(QLatin1String("Device could not be programmed")), !started)
            << status().toStdString() << requestList();
        const bool records = loggerRecords();
        stoppedCases += records ? 0 : 1;
        EXPECT_EQ(warningShown(), !records);
        if (!records)
            EXPECT_NE(w->A_Device_Handler->device().rec_state, QStringLiteral("Record active"));
    }
    // Cut after the stop command the logger is left stopped.
    EXPECT_GT(stoppedCases, 0);
}

} // namespace
