#include "platform/d3d9/kernels/VisibleOutline.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include <platform/d3d9/kernels/VisibleColumns.h>

namespace platform::d3d9 {
namespace {

// The sides' outward directions in order around the circle, whole numbers
// so that the shown texels' extents along them are exact; no two
// neighbours more than 27 degrees apart.
constexpr int kDirections[VisibleOutline::kCorners][2] = {
    {1, 0},  {2, 1},   {1, 1},   {1, 2},   {0, 1},  {-1, 2}, {-1, 1}, {-2, 1},
    {-1, 0}, {-2, -1}, {-1, -1}, {-1, -2}, {0, -1}, {1, -2}, {1, -1}, {2, -1}};

}  // namespace

VisibleOutline findVisibleOutline(const TexelLevel& level) {
  VisibleOutline outline;
  if (!takesCells(level.width, level.height)) {
    return outline;
  }
  // Each side's farthest texel corner along its direction, over the
  // squares [first, end) x [y, y + 1) of the rows' shown texels.
  std::array<std::int64_t, VisibleOutline::kCorners> extent;
  extent.fill(std::numeric_limits<std::int64_t>::min());
  bool shown = false;
  for (int y = 0; y < level.height; ++y) {
    const auto [first, end] = findShownTexels(level, y);
    if (first == end) {
      continue;
    }
    if (first == 0 || end == level.width || y == 0 || y == level.height - 1) {
      return outline;
    }
    shown = true;
    for (int k = 0; k < VisibleOutline::kCorners; ++k) {
      const auto [a, b] = kDirections[k];
      const std::int64_t across = std::max(a * first, a * end);
      const std::int64_t down = std::max(b * y, b * (y + 1));
      extent[static_cast<std::size_t>(k)] =
          std::max(extent[static_cast<std::size_t>(k)], across + down);
    }
  }
  outline.bounds = true;
  outline.empty = !shown;
  if (!shown) {
    return outline;
  }
  // Each side moved out by the reach of half a texel and the margin (a
  // square's, along its direction), then each corner where a side meets
  // the next.
  const double reach = 0.5 + kOutlineMargin;
  std::array<double, VisibleOutline::kCorners> side;
  for (int k = 0; k < VisibleOutline::kCorners; ++k) {
    const auto [a, b] = kDirections[k];
    side[static_cast<std::size_t>(k)] = static_cast<double>(extent[static_cast<std::size_t>(k)]) +
                                        reach * (std::abs(a) + std::abs(b));
  }
  for (int k = 0; k < VisibleOutline::kCorners; ++k) {
    const int n = (k + 1) % VisibleOutline::kCorners;
    const auto [a, b] = kDirections[k];
    const auto [c, d] = kDirections[n];
    const double h = side[static_cast<std::size_t>(k)];
    const double g = side[static_cast<std::size_t>(n)];
    const auto det = static_cast<double>(a * d - b * c);
    outline.x[static_cast<std::size_t>(k)] = (h * d - b * g) / det;
    outline.y[static_cast<std::size_t>(k)] = (a * g - h * c) / det;
  }
  return outline;
}

}  // namespace platform::d3d9
