// CRC and the big-endian byte helpers of the bus.

#include "device/bus_new.h"
#include "sim_protocol.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Taking the vector by value lets a test pass a braced list of bytes; the CRC covers all of it
// from index 0.
std::uint16_t crcOf(std::vector<std::uint8_t> bytes)
{
    return T_Bus::calc_crc(bytes, static_cast<int>(bytes.size()), 0);
}

} // namespace

TEST(BusCrc, MatchesKnownVectors)
{
    // 250 and 48 are 0xFA and 0x30; on the wire this CRC follows them as 04 43, high byte first.
    EXPECT_EQ(crcOf({250, 48}), 0x0443);
    EXPECT_EQ(crcOf({250, 92, 1}), 0x31A9);
    EXPECT_EQ(crcOf({'1', '2', '3', '4', '5', '6', '7', '8', '9'}), 0x4B37);
    // With no bytes the start value 0xFFFF comes back unchanged.
    EXPECT_EQ(crcOf({}), 0xFFFF);
    // Count and first index select the bytes.
    const std::vector<std::uint8_t> framed{9, 9, 250, 92, 1, 9};
    EXPECT_EQ(T_Bus::calc_crc(framed, 3, 2), 0x31A9);
    EXPECT_EQ(T_Bus::calc_crc(framed, 0, 2), 0xFFFF);
}

TEST(BusCrc, AgreesWithTheSimulatorsOwnCrc)
{
    // A fixed seed gives the same bytes on every run, so a failing length can be reproduced.
    std::mt19937 random(7);
    for (int n = 1; n < 80; ++n) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(random());
        ASSERT_EQ(crcOf(bytes), quarlo_sim::crc16(bytes.data(), bytes.size())) << "length " << n;
    }
}

TEST(BusBytes, WritesAndReadsBigEndian)
{
    std::uint8_t b[4] = {};
    T_Bus::SetSingle(b, 1.0f);
    EXPECT_EQ((std::vector<std::uint8_t>(b, b + 4)), (std::vector<std::uint8_t>{0x3F, 0x80, 0, 0}));
    EXPECT_EQ(T_Bus::GetSingle(b), 1.0f);
    T_Bus::SetSingle(b, -10.0f);
    // -10.0f is 0xC1200000 as an IEEE single, so C1 and 20 lead.
    EXPECT_EQ(b[0], 0xC1);
    EXPECT_EQ(b[1], 0x20);
    T_Bus::SetLongint(b, -1234);
    EXPECT_EQ(T_Bus::GetLongint(b), -1234);
    // -1234 is 0xFFFFFB2E in two's complement.
    EXPECT_EQ(b[0], 0xFF);
    T_Bus::SetWord(b, 0x0103);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[1], 3);
    EXPECT_EQ(T_Bus::GetWord(b), 0x0103);
}
