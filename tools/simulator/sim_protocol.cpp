/*
 * Builds and checks the byte sequences the simulator exchanges and stores, with the high byte
 * first throughout. The 32-bit and float helpers rest on the 16-bit ones, and both CRC functions
 * on crc16().
 */
#include "sim_protocol.h"

#include <array>
#include <cstring>

namespace quarlo_sim {

namespace {

std::array<std::uint16_t, 256> makeTable()
{
    std::array<std::uint16_t, 256> t{};
    for (unsigned n = 0; n < 256; ++n) {
        unsigned v = n;
        // Each table entry is the effect of eight single-bit steps, so crc16() can take a whole
        // byte at a time.
        for (int k = 0; k < 8; ++k)
            v = (v >> 1) ^ ((v & 1u) ? 0xA001u : 0u);
        t[n] = static_cast<std::uint16_t>(v);
    }
    return t;
}

} // namespace

std::uint16_t crc16(const std::uint8_t* data, std::size_t n)
{
    static const std::array<std::uint16_t, 256> table = makeTable();
    unsigned crc = 0xFFFF;
    for (std::size_t i = 0; i < n; ++i)
        crc = (crc >> 8) ^ table[(crc ^ data[i]) & 0xFFu];
    return static_cast<std::uint16_t>(crc);
}

void appendCrc(Bytes& frame)
{
    putU16(frame, crc16(frame.data(), frame.size()));
}

bool crcMatches(const Bytes& frame)
{
    // Shorter input has no byte in front of the two CRC bytes.
    if (frame.size() < 3)
        return false;
    return getU16(frame.data() + frame.size() - 2) == crc16(frame.data(), frame.size() - 2);
}

void putU16(Bytes& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v / 256));
    out.push_back(static_cast<std::uint8_t>(v % 256));
}

void putU32(Bytes& out, std::uint32_t v)
{
    putU16(out, static_cast<std::uint16_t>(v / 65536));
    putU16(out, static_cast<std::uint16_t>(v % 65536));
}

void putF32(Bytes& out, float v)
{
    std::uint32_t u = 0;
    // Copies the bit pattern, not the number: 1.0f is stored as 3F 80 00 00.
    std::memcpy(&u, &v, sizeof u);
    putU32(out, u);
}

std::uint16_t getU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] * 256u + p[1]);
}

std::uint32_t getU32(const std::uint8_t* p)
{
    // The unsigned factor keeps the product out of signed int, which a high half of 0x8000 or more
    // would overflow.
    return getU16(p) * 65536u + getU16(p + 2);
}

float getF32(const std::uint8_t* p)
{
    const std::uint32_t u = getU32(p);
    float v = 0;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

} // namespace quarlo_sim
