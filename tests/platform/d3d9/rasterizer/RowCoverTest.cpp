// Walking an item's rows in order gives every row the columns the item's
// own span gives it: edges of either slope and side, horizontal ones, edge
// values of either sign and rows above and below the item.

#include <cstdint>
#include <random>
#include <utility>

#include <gtest/gtest.h>

#include <platform/d3d9/rasterizer/RowCover.h>
#include <platform/d3d9/rasterizer/TriangleSetup.h>

namespace d3d9_test {
namespace {

namespace d3d9 = platform::d3d9;

// An edge through (x0, y0) and (x1, y1), in 1/256 pixels, whose inside is
// to the right going from the first to the second (screen y downward).
d3d9::Edge edgeThrough(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
  d3d9::Edge e;
  e.dy = y1 - y0;
  // Inside: (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0) >= 0 at the
  // pixel centre (256 px, 256 py).
  e.rowStep = (x1 - x0) * 256;
  e.constant = -(x1 - x0) * y0 + e.dy * x0;
  e.step = 256 * (e.dy < 0 ? -e.dy : e.dy);
  e.inverseStep = e.step ? 1.0 / static_cast<double>(e.step) : 0.0;
  return e;
}

TEST(RowCover, GivesEachRowTheItemsOwnSpan) {
  std::mt19937 random(7);
  std::uniform_int_distribution<std::int64_t> coordinate(-40 * 256, 300 * 256);
  int rows = 0;
  for (int t = 0; t < 2000; ++t) {
    std::int64_t x[3], y[3];
    for (int k = 0; k < 3; ++k) {
      x[k] = coordinate(random);
      y[k] = coordinate(random);
    }
    if (t % 4 == 0) {
      y[1] = y[0];  // a horizontal edge
    }
    if ((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]) < 0) {
      std::swap(x[1], x[2]);  // clockwise on the screen, as the edges take it
      std::swap(y[1], y[2]);
    }
    d3d9::TriangleItem item;
    item.left = 0;
    item.right = 256;
    for (int k = 0; k < 3; ++k) {
      item.edges[static_cast<std::size_t>(k)] =
          edgeThrough(x[k], y[k], x[(k + 1) % 3], y[(k + 1) % 3]);
    }
    const int first = static_cast<int>(t % 7) - 3;
    d3d9::RowCover cover(item, first);
    int covered = 0;
    for (int row = first; row < 260; ++row) {
      int x0 = 0, x1 = 0, w0 = 0, w1 = 0;
      const bool expected = item.span(row, x0, x1);
      ASSERT_EQ(cover.next(w0, w1), expected) << t << " row " << row;
      if (expected) {
        ++covered;
        ASSERT_EQ(w0, x0) << t << " row " << row;
        ASSERT_EQ(w1, x1) << t << " row " << row;
      }
    }
    rows += covered;
  }
  EXPECT_GT(rows, 2000 * 100);  // most triangles cover rows
}

}  // namespace
}  // namespace d3d9_test
