// The visible columns of texel rows: from the first texel whose alpha is
// not 0 to the last, widened to whole groups of eight and kept inside the
// row, and none for a row of clear texels.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/d3d9/kernels/VisibleColumns.h>

namespace d3d9_test {
namespace {

namespace d3d9 = platform::d3d9;

TEST(VisibleColumns, SpanTheShownTexelsInWholeGroups) {
  struct Case {
    const char* row;  // '#' shown (alpha 1), '.' clear, however coloured
    int first;
    int count;
  };
  const Case cases[] = {
      {"................", 0, 0},
      {"#...............", 0, 8},
      {"...#............", 3, 8},
      {"...#...#.#......", 3, 8},
      {"...#....#.......", 3, 8},
      {"...#.....#......", 3, 8},
      {"..#.......#.....", 0, 16},  // moved left by two
      {"...............#", 8, 8},   // moved left to stay inside the row
      {"..........#...#.", 8, 8},
      {"#..............#", 0, 16},
      {"....#.......#...", 0, 16},
      {"..#..", 0, 5},  // a row narrower than a group
      {".....", 0, 0},
      {"#.........#", 0, 11},
  };
  for (const Case& c : cases) {
    const std::string row = c.row;
    std::vector<std::uint32_t> texels;
    for (const char t : row) {
      texels.push_back(t == '#' ? 0x01000000u : 0x00FFFFFFu);
    }
    const d3d9::TexelLevel level{texels.data(), static_cast<int>(texels.size()), 1,
                                 static_cast<int>(texels.size())};
    d3d9::VisibleColumns found;
    d3d9::findVisibleColumns(level, &found);
    EXPECT_EQ(found.first, c.first) << row;
    EXPECT_EQ(found.count, c.count) << row;
  }
}

TEST(VisibleColumns, FollowTheLevelsPitch) {
  // Two rows of four texels, six apart: the texels between rows are
  // shown and must not be read as the rows'.
  const std::vector<std::uint32_t> texels = {0, 0x80000000u, 0, 0, 0xFF000000u, 0xFF000000u,
                                             0, 0,           0, 0, 0xFF000000u, 0xFF000000u};
  const d3d9::TexelLevel level{texels.data(), 4, 2, 6};
  d3d9::VisibleColumns found[2];
  d3d9::findVisibleColumns(level, found);
  EXPECT_EQ(found[0].first, 0);
  EXPECT_EQ(found[0].count, 4);
  EXPECT_EQ(found[1].count, 0);
}

}  // namespace
}  // namespace d3d9_test
