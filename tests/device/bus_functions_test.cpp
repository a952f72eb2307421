// The function codes against the simulated logger: exact request bytes as the
// logger receives them, and the answer data where the callers find it.

#include "bus_line.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class BusFunctionsThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        line.sim->withLogger([](quarlo_sim::SimLogger& l) { l.state().sensorPresent = true; });
        // A fatal failure here keeps the test body from running, so no test talks to a port that
        // did not open.
        ASSERT_EQ(line.open(), 0);
    }
    // Runs `f` on the simulated logger's state while its thread keeps off it.
    template <class F> auto state(F f)
    {
        // The plain auto return type drops references, so a caller gets its own copy of a
        // container and can compare it after the simulator's thread has gone on.
        return line.sim->withLogger([&](quarlo_sim::SimLogger& l) { return f(l.state()); });
    }
    BusLine line;
    // Receives the five data bytes of a parameter read; tests reuse it from call to call.
    std::uint8_t p[5] = {};
};

} // namespace

TEST_F(BusFunctionsThreads, SendsExactRequestBytes)
{
    struct Case {
        const char* bytes;
        std::function<std::int16_t(T_Bus&, std::uint8_t*)> call;
    };
    // Each text is address, function code, data and CRC, the CRC high byte first: FA 5C 01 31 A9
    // is address 250, function 92, index 1 and CRC 0x31A9.
    const Case cases[] = {
        {"FA 30 04 43", [](T_Bus& b, std::uint8_t* p) { return b.F48(250, p[0], p[1], p[2], p[3], p[4], p[4]); }},
        {"FA 5C 01 31 A9", [](T_Bus& b, std::uint8_t* p) { return b.F92_WQ(250, 1, p[0], p[1], p[2], p[3], p[4]); }},
        {"FA 5D 00 02 00 00 00 00 35 3A",
         [](T_Bus& b, std::uint8_t*) { return b.F93_WQ(250, bus::parCommand, bus::cmdStop, 0, 0, 0, 0); }},
        {"FC AA 19 03 00 00 00 83 22",
         [](T_Bus& b, std::uint8_t* p) {
             // The sensor answers under its own address, hence FC in front instead of FA; p[0]
             // takes the status and is not sent.
             return b.F170_conductivity_write_ByteBuffer(bus::sensorAddress, bus::sensRange, 3, 0, 0, 0, p[0]);
         }},
        {"FA 44 01 02 00 44 B8",
         [](T_Bus& b, std::uint8_t*) {
             // Page 0x0102 goes out as 01 02, high byte first, followed by the index 0. The buffer
             // has room for a whole page of 64 bytes.
             std::uint8_t page[64];
             return b.F68_WQ(250, 0x0102, 0, page);
         }},
    };
    for (const Case& c : cases) {
        // Clearing for each case leaves just this call's request to compare; a request sent twice
        // would break the size check below.
        line.sim->clearRequests();
        EXPECT_EQ(c.call(line.bus, p), 0) << c.bytes;
        const auto sent = requestTexts(*line.sim);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].toStdString(), c.bytes);
    }
}

TEST_F(BusFunctionsThreads, IdentificationAndMeasuredValues)
{
    // The six identification values all differ, so out-values filled in the wrong order would show
    // up.
    state([](quarlo_sim::LoggerState& s) {
        s.deviceClass = 5;
        s.group = 8;
        s.year = 4;
        s.week = 1;
        s.buffer = 7;
        s.state = 2;
        s.serial = -1234;
        s.channels[2] = {-10.0f, 3};
    });
    std::uint8_t id[6] = {};
    ASSERT_EQ(line.bus.F48(250, id[0], id[1], id[2], id[3], id[4], id[5]), 0);
    EXPECT_EQ((std::vector<std::uint8_t>(id, id + 6)), (std::vector<std::uint8_t>{5, 8, 4, 1, 7, 2}));
    std::int32_t sn = 0;
    ASSERT_EQ(line.bus.F69(250, sn), 0);
    // F69 hands the serial number on with its sign.
    EXPECT_EQ(sn, -1234);
    float value = 0;
    std::uint8_t stat = 0;
    ASSERT_EQ(line.bus.F73_WQ(250, 2, value, stat), 0);
    EXPECT_EQ(value, -10.0f);
    EXPECT_EQ(stat, 3);
}

TEST_F(BusFunctionsThreads, ParametersCoefficientsAndCommands)
{
    // A started logger reports bit 6 set and bit 5 clear in status byte 1.
    ASSERT_EQ(line.bus.F93_WQ(250, bus::parCommand, bus::cmdStart, 0, 0, 0, 0), 0);
    ASSERT_EQ(line.bus.F92_WQ(250, bus::parStatus, p[0], p[1], p[2], p[3], p[4]), 0);
    EXPECT_EQ(p[bus::status::recordByte] & 0x60, 0x40);

    // The interval is sent high byte first: 0x0E10 = 14 * 256 + 16 = 3600. GetLongint takes the
    // first four bytes of p and leaves the fifth alone.
    ASSERT_EQ(line.bus.F93_WQ(250, bus::parInterval32, 0, 0, 0x0E, 0x10, 0), 0);
    ASSERT_EQ(line.bus.F92_WQ(250, bus::parInterval32, p[0], p[1], p[2], p[3], p[4]), 0);
    EXPECT_EQ(T_Bus::GetLongint(p), 3600);

    // The answer to a coefficient write has the length of an exception answer.
    ASSERT_EQ(line.bus.F31(250, bus::coeffUserValue(11), 2.5f), 0);
    float coeff = 0;
    ASSERT_EQ(line.bus.F30(250, bus::coeffUserValue(11), coeff), 0);
    EXPECT_EQ(coeff, 2.5f);

    ASSERT_EQ(line.bus.F95_WQ(250, bus::calAdjustP2, 1.5f), 0);
    // The list is copied out through state(), so the checks below run without holding up the
    // logger.
    const auto calibrations = state([](quarlo_sim::LoggerState& s) { return s.calibrations; });
    ASSERT_EQ(calibrations.size(), 1u);
    EXPECT_EQ(calibrations[0], (std::pair<std::uint8_t, float>{bus::calAdjustP2, 1.5f}));

    // The mask is spread over the item: the 3 in byte 0 gives the low part and the 1 in byte 3 the
    // high part, together 0x0103.
    state([](quarlo_sim::LoggerState& s) { s.gsmItems[bus::gsmActiveChannels] = {3, 0, 0, 1, 0}; });
    std::array<std::uint8_t, 5> item{};
    ASSERT_EQ(line.bus.F100(250, bus::gsmActiveChannels, item[0], item[1], item[2], item[3], item[4]), 0);
    EXPECT_EQ(bus::gsmChannelMask(item), 0x0103);
}

TEST_F(BusFunctionsThreads, PagesAreWrittenAndReadInWholeAndInParts)
{
    const std::uint8_t text[] = {'A', 'B'};
    // Two bytes go to offset 6 of page 300, which is why they turn up in page[6] and page[7]
    // further down.
    ASSERT_EQ(line.bus.F36_WQ(250, 300, 6, 2, text), 0);
    state([](quarlo_sim::LoggerState& s) {
        s.pages[300][0] = 0x11;
        s.pages[300][63] = 0x99;
    });

    // Six bytes longer than a page and filled with 0xEE, so that a read writing past its 8 or 64
    // bytes is caught inside the array.
    std::uint8_t page[70];
    std::fill(std::begin(page), std::end(page), 0xEE);
    ASSERT_EQ(line.bus.F68_WQ(250, 300, bus::pageIndexHeader, page), 0);
    EXPECT_EQ(page[0], 0x11);
    EXPECT_EQ(page[6], 'A');
    EXPECT_EQ(page[7], 'B');
    EXPECT_EQ(page[8], 0xEE); // a header is 8 bytes, nothing more

    ASSERT_EQ(line.bus.F68_WQ(250, 300, bus::pageIndexWhole, page), 0);
    EXPECT_EQ(page[63], 0x99);
    EXPECT_EQ(page[64], 0xEE);

    std::uint8_t part[6] = {};
    // Four bytes from offset 4: bytes 4 and 5 were never written and read as 0, then come A and B
    // from offsets 6 and 7.
    ASSERT_EQ(line.bus.F67_WQ(250, 300, 4, 4, part), 0);
    EXPECT_EQ((std::vector<std::uint8_t>(part, part + 4)), (std::vector<std::uint8_t>{0, 0, 'A', 'B'}));
}

TEST_F(BusFunctionsThreads, ConductivitySensorItems)
{
    // Starts at a value other than 0, so the 0 checked below must come from the call.
    std::uint8_t status = 0xEE;
    ASSERT_EQ(line.bus.F170_conductivity_write_Single(bus::sensorAddress, bus::sensCellConstant, 0.475f, status), 0);
    EXPECT_EQ(status, 0);
    float cell = 0;
    ASSERT_EQ(line.bus.F0_conductivity_read_Single(bus::sensorAddress, bus::sensCellConstant, cell), 0);
    // 0.475 has no exact binary form, but the same four bytes travel both ways, so an exact
    // comparison holds.
    EXPECT_EQ(cell, 0.475f);

    state([](quarlo_sim::LoggerState& s) { s.sensorItems[bus::sensVersion] = {1, 2, 3, 4}; });
    std::array<std::uint8_t, 4> v{};
    ASSERT_EQ(
        line.bus.F0_conductivity_read_ByteBuffer(bus::sensorAddress, bus::sensVersion, v[0], v[1], v[2], v[3], status),
        0);
    EXPECT_EQ(bus::sensorVersionText(v), QStringLiteral("1.2/3.4"));

    // A failed sensor read leaves its out-values cleared.
    line.sim->setFault(bus::fnSensorRead, {quarlo_sim::FaultKind::Silence});
    // The 9 shows that the call itself clears the value, although the logger still holds 0.475; -4
    // is the result when no answer comes.
    cell = 9;
    EXPECT_EQ(line.bus.F0_conductivity_read_Single(bus::sensorAddress, bus::sensCellConstant, cell), -4);
    EXPECT_EQ(cell, 0);
}

// May run against a logger outside the simulator, where line.sim is null. So the test leaves
// line.sim alone and expects no particular class or serial number, only successful answers and a
// class other than 0.
TEST(BusIdentify, AnyLoggerOnTheLineIdentifies)
{
    BusLine line(false); // QUARLO_TEST_PORT when set
    ASSERT_EQ(line.open(), 0);
    std::uint8_t id[6] = {};
    EXPECT_EQ(line.bus.F48(bus::loggerAddress, id[0], id[1], id[2], id[3], id[4], id[5]), 0);
    EXPECT_NE(id[0], 0);
    std::int32_t sn = 0;
    EXPECT_EQ(line.bus.F69(bus::loggerAddress, sn), 0);
}
