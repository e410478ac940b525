#include "platform/d3d9/kernels/VisibleColumns.h"

#include <algorithm>

namespace platform::d3d9 {

void findShownTexels(const std::uint32_t* row, int width, int& first, int& end) {
  first = 0;
  while (first < width && (row[first] >> 24) == 0) {
    ++first;
  }
  end = width;
  while (end > first && (row[end - 1] >> 24) == 0) {
    --end;
  }
}

void findVisibleColumns(const TexelLevel& level, VisibleColumns* out) {
  for (int y = 0; y < level.height; ++y) {
    int first = 0;
    int end = 0;
    findShownTexels(level.texels + static_cast<std::ptrdiff_t>(y) * level.pitch, level.width, first,
                    end);
    if (first == end) {
      out[y] = {};
      continue;
    }
    const int count =
        std::min((end - first + kVisibleGrain - 1) / kVisibleGrain * kVisibleGrain, level.width);
    out[y] = {std::min(first, level.width - count), count};
  }
}

}  // namespace platform::d3d9
