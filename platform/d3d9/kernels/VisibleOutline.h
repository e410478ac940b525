#pragma once
// Where in a level a sampler can read a texel that shows under
// source-over blending (alpha not 0): a convex outline of 16 sides around
// every such texel, in texel units (u * width, v * height). A position
// whose point or bilinear taps include texel (i, j) lies in
// [i - 0.5, i + 1.5) x [j - 0.5, j + 1.5); the outline holds those squares
// of every shown texel grown by kOutlineMargin, so that a position worked
// out with less error than the margin outside it reads clear texels
// alone, which leave the target as it was. Turned sprites skip what lies
// outside (OutlineCover).

#include <array>

#include <platform/d3d9/kernels/TexelCells.h>

namespace platform::d3d9 {

// Texels by which the outline exceeds the reach of the shown texels.
constexpr double kOutlineMargin = 1.0 / 16.0;

struct VisibleOutline {
  static constexpr int kCorners = 16;

  // False where the outline tells nothing: a shown texel on the level's
  // border, which clamped addressing reads from anywhere beyond it, or a
  // level too large to look through (takesCells).
  bool bounds = false;
  // Nothing shows anywhere.
  bool empty = false;
  // The corners in order around the outline, in texel units.
  std::array<double, kCorners> x{};
  std::array<double, kCorners> y{};
};

VisibleOutline findVisibleOutline(const TexelLevel& level);

}  // namespace platform::d3d9
