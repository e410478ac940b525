#include "platform/d3d9/rasterizer/OutlineCover.h"

#include <climits>
#include <cmath>

namespace platform::d3d9 {
namespace {

// Bounds the error of the fused kernels' texel position (RasterKernels.h:
// a plane along a row in five float operations from its origin, scaled to
// texels and rounded to 1/256) over the item's columns and rows, in
// texels of a side of `size`: each operation rounds by at most 2^-24 of
// the terms, and the rounding adds 1/512.
double positionError(const AttributePlane& p, const TriangleItem& item, int size) {
  const double across = std::max(std::fabs(item.left - static_cast<double>(item.refX)),
                                 std::fabs(item.right - static_cast<double>(item.refX)));
  const double down = std::max(std::fabs(item.top - static_cast<double>(item.refY)),
                               std::fabs(item.bottom - static_cast<double>(item.refY)));
  const double terms = std::fabs(p.origin) + std::fabs(p.dx) * across + std::fabs(p.dy) * down;
  return 8.0 * terms * size * 0x1p-24 + 1.0 / 512.0;
}

double planeAt(const AttributePlane& p, const TriangleItem& item, double x, double y) {
  return p.origin + p.dx * (x - item.refX) + p.dy * (y - item.refY);
}

// The most plane p of item b differs from plane q of item a over b's
// columns and rows, in texels of a side of `size`: an affine difference,
// largest at a corner.
double planesApart(const AttributePlane& p, const TriangleItem& b, const AttributePlane& q,
                   const TriangleItem& a, int size) {
  double most = 0.0;
  for (const int x : {b.left, b.right}) {
    for (const int y : {b.top, b.bottom}) {
      most = std::max(most, std::fabs(planeAt(p, b, x, y) - planeAt(q, a, x, y)));
    }
  }
  return most * size;
}

}  // namespace

OutlineCover::OutlineCover(const VisibleOutline& outline, int width, int height,
                           const TriangleItem& a, const TriangleItem* b, std::size_t t, int y)
    : row_(y),
      left_(std::min(a.left, b ? b->left : a.left)),
      right_(std::max(a.right, b ? b->right : a.right)) {
  const AttributePlane& u = a.varyings[t];
  const AttributePlane& v = a.varyings[t + 1];
  double error = std::max(positionError(u, a, width), positionError(v, a, height));
  if (b) {
    const AttributePlane& bu = b->varyings[t];
    const AttributePlane& bv = b->varyings[t + 1];
    error = std::max({error, positionError(bu, *b, width) + planesApart(bu, *b, u, a, width),
                      positionError(bv, *b, height) + planesApart(bv, *b, v, a, height)});
  }
  if (!(error <= kOutlineMargin / 2)) {
    return;
  }
  // Texel position (W u, H v) = (p, q; r, s) (x - refX, y - refY) + its
  // value at the reference, solved for the screen position of each corner.
  const double p = static_cast<double>(u.dx) * width;
  const double q = static_cast<double>(u.dy) * width;
  const double r = static_cast<double>(v.dx) * height;
  const double s = static_cast<double>(v.dy) * height;
  const double inverse = 1.0 / (p * s - q * r);
  int top = 0;
  int bottom = 0;
  double sum = 0.0;
  for (int k = 0; k < kCorners; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const double du = outline.x[i] - static_cast<double>(u.origin) * width;
    const double dv = outline.y[i] - static_cast<double>(v.origin) * height;
    x_[i] = a.refX + (du * s - q * dv) * inverse;
    y_[i] = a.refY + (p * dv - r * du) * inverse;
    sum += x_[i] + y_[i];
    top = y_[i] < y_[static_cast<std::size_t>(top)] ? k : top;
    bottom = y_[i] > y_[static_cast<std::size_t>(bottom)] ? k : bottom;
  }
  // Planes that fold the texture give no finite corners.
  if (!std::isfinite(sum) || top == bottom) {
    return;
  }
  whole_ = false;
  // Rows the outline crosses among the items' (kept near them before they
  // are rounded); none when it misses them.
  const double above = std::min(a.top, b ? b->top : a.top) - 1.0;
  const double below = std::max(a.bottom, b ? b->bottom : a.bottom) + 1.0;
  const auto near = [&](double row) { return std::clamp(row, above, below); };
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
  // An edge crossed by two rows or more is at least a row high, so its
  // slope stays finite where it is used.
  side.x = x_[from] + (dy > 0.0 ? std::clamp((row - y_[from]) / dy, 0.0, 1.0) : 0.0) * dx;
  side.slope = dy > 0.0 ? dx / dy : 0.0;
  // The rows below the edge start at y_[to]'s ceiling (kept near the
  // items' rows before it is rounded).
  side.below = side.left > 0 ? static_cast<int>(std::ceil(std::min(y_[to], last_ + 1.0))) : INT_MAX;
}

}  // namespace platform::d3d9
