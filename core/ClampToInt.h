#pragma once
// Sums and products of whole numbers read from files. A file may give any
// number an int holds, so a reader that adds its own offset ("PRIORITY"
// 2147483647 plus the middle's 1500) or multiplies two values would overflow
// an int: it works them out in 64 bits and keeps the result with this.

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Zelvo {

// `value`, or INT_MAX / INT_MIN where it lies beyond them.
constexpr int clampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace Zelvo
