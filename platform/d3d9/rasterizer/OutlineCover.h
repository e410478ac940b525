#pragma once
// The columns of an item's rows that can show a level's visible outline
// (VisibleOutline.h): the outline put on the screen once through the
// item's texture coordinate planes, then walked down row after row along
// its two sides, each side's column moved by one add a row (a division
// where a side turns a corner). Turned sprites blended over the target
// write only those columns: the others read clear texels alone, which
// leave the target as it was.

#include <algorithm>
#include <array>

#include <platform/d3d9/kernels/VisibleOutline.h>
#include <platform/d3d9/rasterizer/TriangleSetup.h>

namespace platform::d3d9 {

class OutlineCover {
 public:
  // Every column of every row.
  OutlineCover() = default;
  // The outline of a level of width x height texels as the item's planes
  // u and v put it on the screen, from row y. Every column may show where
  // the fused kernels' coordinates may err by more than the outline's
  // margin (far from their planes' origin) or the planes fold the texture
  // onto a line.
  OutlineCover(const VisibleOutline& outline, const TriangleItem& item, const AttributePlane& u,
               const AttributePlane& v, int width, int height, int y);

  // The current row's columns that can show, [x0, x1) (none when x0 >=
  // x1), then moves on to the next row.
  void next(int& x0, int& x1) {
    const int y = row_++;
    if (whole_) {
      x0 = left_;
      x1 = right_;
      return;
    }
    if (y < first_ || y > last_) {
      x0 = x1 = 0;
      return;
    }
    if (y > first_) {
      step(a_, y);
      step(b_, y);
    }
    // Kept inside the item's columns (never negative) before they are
    // rounded: truncation is then the floor.
    const auto left = static_cast<double>(left_);
    const auto right = static_cast<double>(right_);
    const double lo = std::clamp(std::min(a_.x, b_.x), left, right);
    const double hi = std::clamp(std::max(a_.x, b_.x), left, right);
    const int floorLo = static_cast<int>(lo);
    x0 = floorLo + static_cast<int>(static_cast<double>(floorLo) < lo);
    x1 = static_cast<int>(hi) + 1;
  }

 private:
  static constexpr int kCorners = VisibleOutline::kCorners;

  // One side of the outline from its top corner down to its bottom one:
  // the edge from corner `at` to the next one `step` around, with `left`
  // edges after it, and where it crosses the current row.
  struct Side {
    int at = 0;
    int step = 1;
    int left = 0;
    double x = 0.0;
    double slope = 0.0;
    double endY = 0.0;
  };

  // The side on row y, found afresh: its edge there and the crossing.
  void seek(Side& side, int y) const;
  // The side on row y, the one after the row it was on.
  void step(Side& side, int y) const {
    if (side.left > 0 && y >= side.endY) {
      seek(side, y);
    } else {
      side.x += side.slope;
    }
  }

  std::array<double, kCorners> x_{};
  std::array<double, kCorners> y_{};
  Side a_;
  Side b_;
  int row_ = 0;
  int first_ = 0;  // rows the outline crosses, last inclusive
  int last_ = -1;
  int left_ = 0;
  int right_ = 0;
  bool whole_ = true;
};

}  // namespace platform::d3d9
