#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace mwtest {

// A coefficient as the logger holds it: a float, most significant byte first.
using Bytes4 = std::array<std::uint8_t, 4>;

// The simulated loggers' clock and where their recordings start:
// 2015-11-05 00:53:20 in logger time.
constexpr std::uint32_t loggerClock = 500000000;

// The coefficients that hold the two trigger values.
constexpr int trigger1 = 96, trigger2 = 97;

// The coefficient of the water-level mark.
inline const Bytes4 waterMark{72, 50, 79, 32};

inline Bytes4 single(float v)
{
    const auto u = std::bit_cast<std::uint32_t>(v);
    return {std::uint8_t(u >> 24), std::uint8_t(u >> 16), std::uint8_t(u >> 8), std::uint8_t(u)};
}

} // namespace mwtest
