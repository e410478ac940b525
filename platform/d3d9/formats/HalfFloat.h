#pragma once
// IEEE binary16 numbers, as the 16-bit float formats store them.

#include <cstdint>

namespace platform::d3d9 {

// Exact: every half has an equal float.
float halfToFloat(std::uint16_t half);
// Rounds to the nearest half, ties to even; too large becomes infinity.
std::uint16_t floatToHalf(float value);
// Keeps the sign and rounds toward zero, the way the engine's texel writes
// store halves: a finite magnitude above 65504 becomes infinity, one below
// 2^-24 becomes zero, and a NaN stays a NaN (0x7C01 with its sign when the
// fraction bits that fit are all zero).
std::uint16_t floatToHalfTowardZero(float value);

}  // namespace platform::d3d9
