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
#include <cstddef>

#include <platform/d3d9/kernels/VisibleOutline.h>
#include <platform/d3d9/rasterizer/TriangleSetup.h>

namespace platform::d3d9 {

class OutlineCover {
 public:
  // The outline of a level of width x height texels as item a's texture
  // coordinate planes (varyings t and t + 1) put it on the screen, from
  // row y; it serves the rows of item b (when not null) too, the other
  // triangle of a quad, where b's planes put every texel within a small
  // part of the outline's margin of where a's do. Every column of a's
  // columns may show where the fused kernels' coordinates may err by more
  // than the margin (far from their planes' origin), where b's planes
  // map the texture otherwise, or where a's fold it onto a line.
  OutlineCover(const VisibleOutline& outline, int width, int height, const TriangleItem& a,
               const TriangleItem* b, std::size_t t, int y);

  // The current row's columns that can show, [x0, x1) (none when x0 >=
  // x1), then moves on to the next row.
  void next(int& x0, int& x1) {
    const int y = row_++;
    if (y < first_ || y > last_) {
      x0 = static_cast<int>(left_);
      x1 = static_cast<int>(whole_ ? right_ : left_);
      return;
    }
    if (y > first_) {
      step(a_, y);
      step(b_, y);
    }
    // Kept inside the columns (never negative) before they are rounded:
    // truncation is then the floor, and adding just under 1 first the
    // ceiling, or one less where the fraction is tiny (a column more).
    const double lo = std::min(std::max(std::min(a_.x, b_.x), left_), right_);
    const double hi = std::min(std::max(std::max(a_.x, b_.x), left_), right_);
    x0 = static_cast<int>(lo + kUnderOne);
    x1 = static_cast<int>(hi) + 1;
  }

 private:
  static constexpr int kCorners = VisibleOutline::kCorners;
  static constexpr double kUnderOne = 1.0 - 0x1p-20;

  // One side of the outline from its top corner down to its bottom one:
  // the edge from corner `at` to the next one `step` around, with `left`
  // edges after it, the first row below it (`below`; none on the last
  // edge), and where it crosses the current row.
  struct Side {
    int at = 0;
    int step = 1;
    int left = 0;
    int below = 0;
    double x = 0.0;
    double slope = 0.0;
  };

  // The side on row y, found afresh: its edge there and the crossing.
  void seek(Side& side, int y) const;
  // The side on row y, the one after the row it was on.
  void step(Side& side, int y) const {
    if (y >= side.below) {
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
  // The rows the outline crosses, last inclusive; every row when whole.
  int first_ = 0;
  int last_ = -1;
  double left_ = 0.0;  // the columns of the items, right exclusive
  double right_ = 0.0;
  bool whole_ = true;
};

}  // namespace platform::d3d9
