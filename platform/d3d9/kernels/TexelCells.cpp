/*
 * Copies a level's texels into four-word cells, settling clamping and wrapping once at build time
 * so that a lookup needs neither.
 */
#include "platform/d3d9/kernels/TexelCells.h"

#include <algorithm>

namespace platform::d3d9 {

std::size_t cellWords(int width, int height) {
  return 4 * static_cast<std::size_t>(width + 1) * static_cast<std::size_t>(height + 1);
}

TexelCells buildCells(const TexelLevel& level, bool wrapU, bool wrapV, std::uint32_t* out) {
  const auto address = [](int i, int size, bool wrap) {
    // The mask also takes -1 to the last texel: with size 8, -1 & 7 is 7 and 8 & 7 is 0.
    return wrap ? i & (size - 1) : std::clamp(i, 0, size - 1);
  };
  const int pitch = level.width + 1;
  for (int y = -1; y < level.height; ++y) {
    const std::uint32_t* rows[2] = {
        level.texels + static_cast<std::ptrdiff_t>(address(y, level.height, wrapV)) * level.pitch,
        level.texels +
            static_cast<std::ptrdiff_t>(address(y + 1, level.height, wrapV)) * level.pitch};
    std::uint32_t* cell = out + 4 * static_cast<std::ptrdiff_t>(y + 1) * pitch;
    for (int x = -1; x < level.width; ++x, cell += 4) {
      const int left = address(x, level.width, wrapU);
      const int right = address(x + 1, level.width, wrapU);
      cell[0] = rows[0][left];
      cell[1] = rows[0][right];
      cell[2] = rows[1][left];
      cell[3] = rows[1][right];
    }
  }
  // Skips the row and column at -1: for width 4 the pitch is 5 and the origin lies 6 cells in.
  return {out + 4 * static_cast<std::ptrdiff_t>(pitch + 1), pitch};
}

}  // namespace platform::d3d9
