// The TALV2 logger's table of contents started by the data handler: its own
// items for channels, battery and type, the state bits, the header reads by
// address, and one terminal message on every path.

#include "device/Data_Handler.h"
#include "exchange_line.h"
#include "sim_talv2.h"

#include <QCoreApplication>

#include <cerrno>

#include <gtest/gtest.h>

namespace {

using platform::Message;
using quarlo_sim::SimTalv2Logger;

// Each test gets its own simulated logger, exchange line and data handler. A test sets the logger
// up through `line->logger`, calls `run()` and then looks at the device model, the messages and
// the requests.
class Talv2ContentThreads : public ::testing::Test {
protected:
    Talv2ContentThreads()
    {
        auto logger = std::make_unique<SimTalv2Logger>();
        // The pointer is taken before the logger moves into the line. It stays a plain observer,
        // for the settings that the base logger type does not offer.
        talv2 = logger.get();
        line = std::make_unique<ExchangeLine>(std::move(logger));
        // The data handler is given the line's recorder and device handler. It is declared after
        // `line`, so it is destroyed first, while both still exist.
        handler = std::make_unique<T_Data_Handler>(&line->recorder, *line->handler, list, wlc);
        handler->set_thread_setup([this](T_Exchange_Thread& t) { line->attach(t); });
    }

    // Runs one content read to its end and returns the last message, or an empty one if none came.
    // Clearing requests and messages first lets a test call it repeatedly and judge each run
    // alone.
    Message run()
    {
        line->sim.clearRequests();
        line->recorder.clear();
        EXPECT_TRUE(handler->Start_Data_Exchange(data_handler::cmdTalv2Content));
        handler->WaitForExchange();
        // Messages still queued when the exchange ends are delivered here. Without this the count
        // below could miss the terminal one.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(line->terminalCount(), 1);
        const auto m = line->messages();
        return m.empty() ? Message{} : m.back();
    }

    SimTalv2Logger* talv2 = nullptr;
    std::unique_ptr<ExchangeLine> line;
    T_Mesured_Data_List list;
    T_WL_Calculation_list wlc;
    std::unique_ptr<T_Data_Handler> handler;
};

TEST_F(Talv2ContentThreads, ReadsItsItemsAndTheRecordingsWithoutLogging)
{
    line->logger([&](quarlo_sim::SimLogger&) {
        talv2->setActiveChannels(0x010F);
        talv2->setModemType(3);
        talv2->setBattery(64, 3.5f);
        return 0;
    });
    line->write({base, 10, 0x000E, 9});
    line->write({base + 10000, 10, 0x000E, 5});

    EXPECT_EQ(run(), (Message{platform::WM_DEVICE_STATUS, 3, 5}));
    const T_Device& d = line->handler->device();
    EXPECT_EQ(d.ActiveChannels, 0x010F) << "channels 0 to 3 and 8";
    EXPECT_EQ(d.AvailableChannels, 0x7FFF);
    EXPECT_EQ(d.GSMTyp, 3);
    EXPECT_EQ(d.BatteryCapacity, 64);
    EXPECT_FLOAT_EQ(d.BatteryVoltage, 3.5f);
    EXPECT_EQ(d.first_physical_Page, 2);
    EXPECT_EQ(d.ID_page, 20);
    ASSERT_EQ(d.a_index.size(), 2u);
    // The index runs from newest to oldest: the recording written second, at base + 10000, stands
    // at 0.
    EXPECT_EQ(d.a_index[0].StartTime, YDateTime::GsmTimeToDateTime(base + 10000));
    EXPECT_EQ(d.a_index[1].StartTime, YDateTime::GsmTimeToDateTime(base));
    const auto m = line->messages();
    ASSERT_GE(m.size(), 2);
    EXPECT_EQ(m[0], (Message{platform::WM_PROGRESS, 0, 10000}));
    EXPECT_EQ(m[1], (Message{platform::WM_DEVICE_STATUS, 1, 0}));
    EXPECT_TRUE(m.contains(Message{platform::WM_DEVICE_STATUS, 3, 4}));
    std::vector<quarlo_sim::Bytes> items;
    for (const quarlo_sim::Bytes& b : line->requestData(100))
        items.push_back(b);
    EXPECT_EQ(items, (std::vector<quarlo_sim::Bytes>{{11}, {19}, {18}}));
    EXPECT_EQ(line->requestData(30), (std::vector<quarlo_sim::Bytes>{{30}}));
    EXPECT_TRUE(line->logLines().isEmpty());
    EXPECT_FALSE(line->handler->_port_open()) << "the port is closed at the end";
}

TEST_F(Talv2ContentThreads, HeadersAreReadByFunction68FromAddress250On)
{
    line->write({base, 10, 0x000E, 9});
    // Each pair is an address and the function expected for it: 250 goes with 68, 1 with 67.
    for (const std::pair<int, int> c : {std::pair{250, 68}, {1, 67}}) {
        const int address = c.first; // plain names: clang before 16 lets no lambda capture a binding
        const int function = c.second;
        SCOPED_TRACE(address);
        // The simulator and the device model are given the same address, so that the requests go
        // to the logger that is to answer them.
        line->logger([&](quarlo_sim::SimLogger& l) { return l.state().address = std::uint8_t(address); });
        line->handler->device().Device_Adress = std::uint8_t(address);
        EXPECT_EQ(run(), (Message{platform::WM_DEVICE_STATUS, 3, 5}));
        EXPECT_FALSE(line->requestData(std::uint8_t(function)).empty());
        // The other function must be absent, so a read that tried both would fail here.
        EXPECT_TRUE(line->requestData(std::uint8_t(function == 68 ? 67 : 68)).empty());
        EXPECT_EQ(line->handler->device().a_index.size(), 1u);
    }
}

TEST_F(Talv2ContentThreads, StateBitsSetTheRecordingFlags)
{
    line->write({base, 10, 0x000E, 9});
    struct Case {
        std::uint8_t bits;
        bool activeBefore;
        std::intptr_t state;
        bool activeAfter;
    };
    // Bit 5 decides over bit 6: 0x60 gives state 1 like 0x20, while 0x40 alone gives 2 and active.
    // Bit 1 on top, as in 0x42, gives state 3 and leaves the recording active.
    const Case cases[] = {
        // bit 6 clear: the flag keeps the value of the record the read starts from, a fresh one
        {0x00, true, 0, false},
        {0x20, true, 1, false}, {0x40, false, 2, true},
        {0x60, true, 1, false}, {0x42, false, 3, true}, // memory full outranks the state
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        line->logger([&](quarlo_sim::SimLogger& l) { return l.state().parameters[1][1] = c.bits; });
        T_Device& d = line->handler->device();
        // The flag starts as the opposite of the expected result in each case, so a read that left
        // it alone would fail.
        d.ReActive = c.activeBefore;
        d.ReMemoryfull = false;
        run();
        EXPECT_TRUE(line->messages().contains(Message{platform::WM_DEVICE_STATUS, 3, c.state}));
        EXPECT_EQ(d.ReActive, c.activeAfter);
        EXPECT_EQ(d.ReMemoryfull, c.state == 3);
    }
}

TEST_F(Talv2ContentThreads, EveryFailureEndsWithOneMessage)
{
    // An empty memory is an end too, not silence.
    EXPECT_EQ(run(), (Message{platform::WM_RECORDS_READ, 1, 0}));
    // The port now refuses to open. `run()` checks again that one terminal message came, this time
    // status 6.
    line->openError = EACCES;
    EXPECT_EQ(run(), (Message{platform::WM_DEVICE_STATUS, 6, 0}));
}

} // namespace
