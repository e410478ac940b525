#include "platform/d3d9/rasterizer/OutlineCover.h"

#include <algorithm>
#include <cmath>

namespace platform::d3d9 {
namespace {

// Bounds the error of the fused kernels' texel position (RasterKernels.h:
// a plane along a row in five float operations from its origin, scaled to
// texels and rounded to 1/256) over columns [left, right) and rows
// [top, bottom) of an item, in texels of a side of `size`: each operation
// rounds by at most 2^-24 of the terms, and the rounding adds 1/512.
double positionError(const AttributePlane& p, const TriangleItem& item, int size) {
  const double across = std::max(std::fabs(item.left - static_cast<double>(item.refX)),
                                 std::fabs(item.right - static_cast<double>(item.refX)));
  const double down = std::max(std::fabs(item.top - static_cast<double>(item.refY)),
                               std::fabs(item.bottom - static_cast<double>(item.refY)));
  const double terms = std::fabs(p.origin) + std::fabs(p.dx) * across + std::fabs(p.dy) * down;
  return 8.0 * terms * size * 0x1p-24 + 1.0 / 512.0;
}

}  // namespace

OutlineCover::OutlineCover(const VisibleOutline& outline, const TriangleItem& item,
                           const AttributePlane& u, const AttributePlane& v, int width, int height,
                           int y)
    : row_(y), left_(item.left), right_(item.right) {
  if (std::max(positionError(u, item, width), positionError(v, item, height)) >
      kOutlineMargin / 2) {
    return;
  }
  // Texel position (W u, H v) = (a, b; c, d) (x - refX, y - refY) + its
  // value at the reference, solved for the screen position of each corner.
  const double a = static_cast<double>(u.dx) * width;
  const double b = static_cast<double>(u.dy) * width;
  const double c = static_cast<double>(v.dx) * height;
  const double d = static_cast<double>(v.dy) * height;
  const double det = a * d - b * c;
  if (!(std::fabs(det) > 0.0) || !std::isfinite(det)) {
    return;
  }
  int top = 0;
  int bottom = 0;
  for (int k = 0; k < kCorners; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const double p = outline.x[i] - static_cast<double>(u.origin) * width;
    const double q = outline.y[i] - static_cast<double>(v.origin) * height;
    x_[i] = item.refX + (p * d - b * q) / det;
    y_[i] = item.refY + (a * q - c * p) / det;
    if (!std::isfinite(x_[i]) || !std::isfinite(y_[i])) {
      return;
    }
    top = y_[i] < y_[static_cast<std::size_t>(top)] ? k : top;
    bottom = y_[i] > y_[static_cast<std::size_t>(bottom)] ? k : bottom;
  }
  if (top == bottom) {
    return;
  }
  whole_ = false;
  // Rows the outline crosses among the item's (kept near them before
  // they are rounded); none when it misses them.
  const auto near = [&](double row) { return std::clamp(row, item.top - 1.0, item.bottom + 1.0); };
  first_ = std::max(y, static_cast<int>(std::ceil(near(y_[static_cast<std::size_t>(top)]))));
  last_ = static_cast<int>(std::floor(near(y_[static_cast<std::size_t>(bottom)])));
  if (first_ > last_) {
    return;
  }
  a_.at = b_.at = top;
  a_.step = 1;
  b_.step = kCorners - 1;
  a_.left = (bottom - top + kCorners) % kCorners - 1;
  b_.left = (top - bottom + kCorners) % kCorners - 1;
  seek(a_, first_);
  seek(b_, first_);
}

void OutlineCover::seek(Side& side, int y) const {
  const auto row = static_cast<double>(y);
  auto to = static_cast<std::size_t>((side.at + side.step) % kCorners);
  // The first edge that ends below the row (the last one at the bottom):
  // an edge along the row itself is passed over, its far corner being the
  // next edge's start.
  while (side.left > 0 && y_[to] <= row) {
    side.at = static_cast<int>(to);
    --side.left;
    to = static_cast<std::size_t>((side.at + side.step) % kCorners);
  }
  const auto from = static_cast<std::size_t>(side.at);
  const double dy = y_[to] - y_[from];
  const double dx = x_[to] - x_[from];
  // An edge crossed by two rows or more is at least a row high.
  const double t = dy > 0.0 ? std::clamp((row - y_[from]) / dy, 0.0, 1.0) : 0.0;
  side.x = x_[from] + t * dx;
  side.slope = dy > 0.0 ? dx / dy : 0.0;
  side.endY = y_[to];
}

}  // namespace platform::d3d9
