#pragma once
// Pixel positions and sizes of text come from data (heights, offsets,
// glyph spacings) through floating-point arithmetic; turning them into
// whole pixels must stay defined whatever the data says.

#include <cmath>
#include <limits>

namespace Zelvo {

// A wider result stored as float; beyond float's range it becomes the
// infinity of its sign instead of being undefined.
inline float asFloat(long double value) {
  if (std::fabs(value) > static_cast<long double>(std::numeric_limits<float>::max())) {
    return value > 0 ? std::numeric_limits<float>::infinity()
                     : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(value);
}

// Truncated toward zero; NaN gives 0 and values beyond int's range its
// nearest end.
inline int toPixels(long double value) {
  if (std::isnan(value)) {
    return 0;
  }
  if (value <= static_cast<long double>(std::numeric_limits<int>::min())) {
    return std::numeric_limits<int>::min();
  }
  if (value >= static_cast<long double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  return static_cast<int>(value);
}

}  // namespace Zelvo
