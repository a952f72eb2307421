// The tests' port on a simulated logger's line: an answer the logger decided
// not to give ends the read at once, with the converter's echo, and an answer
// that is only late is still waited for. Its answer wait here is the tests'
// whole patience, so a silence not heard at once would stall the test.

#include "device/bus_new.h"
#include "sim_line_port.h"
#include "sim_server.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using quarlo_sim::Fault;
using quarlo_sim::FaultKind;

TEST(SimLinePort, ASilenceEndsTheReadAtOnceAndALateAnswerIsStillTaken)
{
    quarlo_sim::Simulator sim;
    std::string error;
    ASSERT_TRUE(sim.start(&error)) << error;
    qputenv("QUARLO_PORTS", QByteArray::fromStdString(sim.path()));
    T_Bus bus(std::make_unique<SimLinePort>(std::chrono::milliseconds(testenv::patienceMs)));
    bus.setPauseHook([](int) {});
    ASSERT_EQ(bus.OpenComPort(platform::extraPortBase, 500, 9600, 0), 0);
    const auto serial = [&](std::uint8_t address) {
        std::int32_t sn = 0;
        return std::make_pair(bus.F69(address, sn), sn);
    };
    const std::int32_t own = serial(bus::loggerAddress).second;
    ASSERT_NE(own, 0);
    const struct {
        const char* name;
        std::function<void()> set;
        std::uint8_t address;
        bool answered;
    } cases[] = {
        {"a silent logger", [&] { sim.setFault(69, Fault{FaultKind::Silence}); }, bus::loggerAddress, false},
        {"an address nobody listens at", [] {}, 17, false},
        {"a logger fallen silent", [&] { sim.setSilentFrom(1); }, bus::loggerAddress, false},
        {"a late answer", [&] { sim.setFault(69, Fault{FaultKind::Delay, 0, 300}); }, bus::loggerAddress, true},
        {"a prompt answer", [] {}, bus::loggerAddress, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        const auto [result, sn] = serial(c.address);
        sim.clearFaults();
        sim.setSilentFrom(0);
        if (c.answered) {
            EXPECT_EQ(result, bus::rsOk);
            EXPECT_EQ(sn, own);
        } else {
            EXPECT_EQ(result, bus::rsNoAnswer);
        }
    }
}

} // namespace
