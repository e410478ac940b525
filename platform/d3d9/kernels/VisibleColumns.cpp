/*
 * Scans each row inward from both ends for texels with alpha, then widens the span to whole grains
 * kept inside the row.
 */
#include "platform/d3d9/kernels/VisibleColumns.h"

#include <algorithm>

namespace platform::d3d9 {

ShownTexels findShownTexels(const TexelLevel& level, int y) {
  const std::uint32_t* row = level.texels + static_cast<std::ptrdiff_t>(y) * level.pitch;
  ShownTexels shown{0, level.width};
  while (shown.first < shown.end && (row[shown.first] >> 24) == 0) {
    ++shown.first;
  }
  while (shown.end > shown.first && (row[shown.end - 1] >> 24) == 0) {
    --shown.end;
  }
  return shown;
}

void findVisibleColumns(const TexelLevel& level, VisibleColumns* out) {
  for (int y = 0; y < level.height; ++y) {
    const auto [first, end] = findShownTexels(level, y);
    if (first == end) {
      out[y] = {};
      continue;
    }
    const int count =
        std::min((end - first + kVisibleGrain - 1) / kVisibleGrain * kVisibleGrain, level.width);
    // With width 20 and shown texels [15, 18), count is 8 and first moves back to 12, so the span
    // ends at 20.
    out[y] = {std::min(first, level.width - count), count};
  }
}

}  // namespace platform::d3d9
