#pragma once
// The depth test before shading of an item at most sixteen columns wide,
// a row at a time in the AVX2 registers of eight columns from the item's
// left that the row reaches, up to kRows rows a call: a small triangle's
// rows are a few pixels each, and the general test's calls, setup and
// per-pixel loops, or even a call and its setup per row, cost more than
// the pixels. It gives the pixels, depths and verdicts of the general
// path: each row's columns are the RowCover's, each depth is the plane's
// value at the pixel as SpanRenderer::evaluate computes it, each test is
// depthStencilRun's for depth alone, and a row whose stored depths hide
// it comes out with no pixel, as the hidden-row check would leave it.

#include <cstdint>

#include <platform/d3d9/rasterizer/DepthEights.h>
#include <platform/d3d9/rasterizer/FragmentTests.h>
#include <platform/d3d9/rasterizer/RowCover.h>
#include <platform/d3d9/rasterizer/TriangleSetup.h>

namespace platform::d3d9 {

class NarrowRows {
 public:
  static constexpr int kColumns = 16;
  static constexpr int kLanes = 8;  // columns a register holds
  static constexpr int kRows = 16;  // rows tested a call at most

  // A row with pixels that passed: bit i of `passed` for column left() + i;
  // `depths` holds the depths of the registers the row reaches, from left().
  struct Row {
    int y;
    std::uint32_t passed;
    alignas(32) float depths[kColumns];
  };

  // Whether the item's rows can be tested here: AVX2 kernels in use, an
  // item no wider than kColumns, and depth tested alone in 32-bit words
  // whose depth field is narrower than the word.
  static bool takes(const DepthStencil& ds, const TriangleItem& item);

  NarrowRows(const DepthStencil& ds, const TriangleItem& item);

  // Tests the pixels of the rows from y, at most kRows and none from
  // `last` on, whose columns `cover` gives from row y on, and updates the
  // buffer as depthStencilRun does. Puts the rows with pixels that pass in
  // `rows`, top to bottom, and returns how many; y moves past the rows
  // tested.
  int test(RowCover& cover, int& y, int last, Row* rows) const;

  int left() const { return left_; }

 private:
  const DepthStencil& ds_;
  const TriangleItem& item_;
  int left_;
  // The texels from left_ to the end of a row: groups that fit are read
  // and written whole, others through their lanes' mask.
  int room_;
  DepthVerdicts verdicts_;
  // The depth plane's step across each column from left_, as the plane
  // kernel computes it: dx * (column - refX).
  alignas(32) float across_[kColumns];
};

}  // namespace platform::d3d9
