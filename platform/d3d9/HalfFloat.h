#pragma once
// IEEE binary16 numbers, as the 16-bit float formats store them.

#include <cstdint>

namespace platform::d3d9 {

// Exact: every half has an equal float.
float halfToFloat(std::uint16_t half);
// Rounds to the nearest half, ties to even; too large becomes infinity.
std::uint16_t floatToHalf(float value);

}  // namespace platform::d3d9
