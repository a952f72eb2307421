#pragma once
// The acceleration of gravity (m/s²) the flow tests compute with.

inline constexpr double kG = 9.80665;
