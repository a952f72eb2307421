#pragma once
// Wire helpers of the simulated logger. Written on their own, apart from the
// program's bus code, so that a mistake there cannot hide behind one here.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarlo_sim {

using Bytes = std::vector<std::uint8_t>;

// CRC-16 (reflected polynomial 0xA001, start 0xFFFF), table driven.
std::uint16_t crc16(const std::uint8_t* data, std::size_t n);
// Appends the CRC of `frame`, high byte first, as the logger sends it.
void appendCrc(Bytes& frame);
// True when the last two bytes are the CRC (high, low) of the bytes before them.
bool crcMatches(const Bytes& frame);

void putU16(Bytes& out, std::uint16_t v);
void putU32(Bytes& out, std::uint32_t v);
void putF32(Bytes& out, float v);
std::uint16_t getU16(const std::uint8_t* p);
std::uint32_t getU32(const std::uint8_t* p);
float getF32(const std::uint8_t* p);

} // namespace quarlo_sim
