/*
 * Checks the level textures texel by texel against heights evaluated afresh, and then the edge
 * rules those heights rest on. The fixture tests initialise a renderer, move it with update or
 * refill it with refreshLevels, and hand it to one helper that locks each level's texture and
 * counts differing texels. The helper takes its expected values from edgeTreatedHeight, so it
 * shows that the filling agrees with that function but not that the function is right. The last
 * test supplies that part with results worked out by hand, and needs no device.
 */
#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <platform/d3d9/DeviceTestHooks.h>
#include <terrain/clipmap/ClipmapRenderer.h>
#include <tests/terrain/clipmap/ClipmapTestSupport.h>

namespace clipmap_test {
namespace {

// Has to be a power of two, because the helper wraps texel indices with the mask S - 1.
constexpr std::uint32_t kSize = 64;  // S
constexpr std::uint32_t kN = 31;     // vertices per level side, m = 8
constexpr std::uint32_t kLevels = 4;

// Every texel of every level against the heights of its window around the
// level's current origin, evaluated here from the definition: texel column
// tx of level k stands for grid position tx 2^k + o_k and is stored at
// tx mod S; green holds the coarser level's height there.
void expectWindowsFilled(const Zelvo::ClipmapRenderer& renderer, const Zelvo::Parameter& heights,
                         Zelvo::ClipmapEdgeMode mode) {
  const auto size = static_cast<std::int64_t>(kSize);
  // The grid position divided by S is the map coordinate: level 1's column 0 with offset -29
  // samples at -29 / 64. offsetX serves both axes, so the check presumes that a level's two
  // offsets are equal.
  const auto height = [&](std::uint32_t k, std::int64_t tx, std::int64_t tz) {
    const std::int64_t offset = renderer.levels()[k].offsetX;
    return Zelvo::edgeTreatedHeight(
        &heights, mode, static_cast<float>(tx * (std::int64_t{1} << k) + offset) / kSize,
        static_cast<float>(tz * (std::int64_t{1} << k) + offset) / kSize);
  };
  for (std::uint32_t k = 0; k < kLevels; ++k) {
    const Zelvo::ClipmapLevel& level = renderer.levels()[k];
    D3DLOCKED_RECT locked{};
    // A failed lock leaves only this helper; the calling test runs on with the failure recorded.
    ASSERT_EQ(level.texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // The window starts margin texels before the level's first vertex. At origin 0 that is -16 to
    // 47: 16 columns, the 31 vertices, then 17 more.
    const std::int64_t x0 = (level.originX >> k) - renderer.margin();
    const std::int64_t z0 = (level.originZ >> k) - renderer.margin();
    int wrong = 0;
    for (std::int64_t tz = z0; tz < z0 + size; ++tz) {
      for (std::int64_t tx = x0; tx < x0 + size; ++tx) {
        // Four floats make a texel, and rows are Pitch bytes apart. The mask also wraps negative
        // indices upwards, so column -1 is read at 63, where % would give -1.
        const auto* texel =
            reinterpret_cast<const float*>(static_cast<const std::uint8_t*>(locked.pBits) +
                                           (tz & (size - 1)) * locked.Pitch) +
            4 * (tx & (size - 1));
        // Clearing the low bit rounds down to even for negative indices too: -3 gives -4. Even
        // texels lie on the coarser level's vertices, so there the coarse height is the texel's
        // own.
        const std::int64_t ex = tx & ~std::int64_t{1};
        const std::int64_t ez = tz & ~std::int64_t{1};
        float coarse = height(k, tx, tz);
        // An odd column and row meet in the middle of a coarse cell, on its diagonal. Only the
        // diagonal's two ends are averaged; a mean of all four corners would differ on curved
        // ground.
        if (tx != ex && tz != ez) {
          coarse = (height(k, ex, ez) + height(k, ex + 2, ez + 2)) / 2.0f;
        } else if (tx != ex) {
          coarse = (height(k, ex, tz) + height(k, ex + 2, tz)) / 2.0f;
        } else if (tz != ez) {
          coarse = (height(k, tx, ez) + height(k, tx, ez + 2)) / 2.0f;
        }
        // The comparison is exact, so the filling must do the same float arithmetic as the lambda.
        // Counting gives one message per level instead of up to 4096.
        if (texel[0] != height(k, tx, tz) || texel[1] != coarse) {
          ++wrong;
        }
      }
    }
    level.texture->UnlockRect(0);
    EXPECT_EQ(wrong, 0) << "level " << k << " at origin " << level.originX << ", " << level.originZ;
  }
}

struct Flight {
  const char* name;
  std::vector<std::pair<float, float>> viewers;  // grid units, in order
};

class ClipmapLevelsTest : public ClipmapTest {
 protected:
  WaveParameter heights;
};

TEST_F(ClipmapLevelsTest, StartsWithTheWindowsAroundOrigin0) {
  Zelvo::ClipmapRenderer renderer(device());
  ASSERT_TRUE(renderer.init(nullptr, &heights, Zelvo::EDGE_WRAP, kLevels, kN, kSize));
  // 16 is (64 - 31) / 2 rounded down, and the three offsets fit -(14 x 2^k + 1).
  EXPECT_EQ(renderer.margin(), 16);
  EXPECT_EQ(renderer.levels()[0].offsetX, -15);
  EXPECT_EQ(renderer.levels()[1].offsetX, -29);
  EXPECT_EQ(renderer.levels()[2].offsetX, -57);
  expectWindowsFilled(renderer, heights, Zelvo::EDGE_WRAP);
}

// After every flight, each texture equals the window filled from scratch
// at the new origins, whatever moves led there.
TEST_F(ClipmapLevelsTest, MovedWindowsEqualWindowsFilledFromScratch) {
  const Flight flights[] = {
      {"one cell, below a level step", {{1.5f, 0.5f}}},
      {"two cells: level 0 moves by one step", {{1.5f, 0.5f}, {2.5f, 0.5f}}},
      {"diagonal steps", {{1, 1}, {2, 3}, {4, 4}, {5, 7}, {9, 8}}},
      {"backwards into negative cells", {{-1, 0}, {-3, -2}, {-8, -5}, {-13, -1}}},
      {"forth and back", {{6, 6}, {-2, 9}, {3, -7}, {0, 0}}},
      {"several levels at once", {{37, -21}}},
      {"a whole window and more", {{150, 90}, {-200, 40}}},
      {"exactly one texture width", {{64, 0}, {64, 64}}},
      {"a long walk",
       {{3, 1}, {7, 2}, {12, 4}, {18, 7}, {25, 11}, {33, 16}, {42, 22}, {52, 29}, {63, 37}}},
  };
  for (const Flight& flight : flights) {
    SCOPED_TRACE(flight.name);
    // A new renderer for each flight makes every one start from the windows around origin 0.
    Zelvo::ClipmapRenderer renderer(device());
    ASSERT_TRUE(renderer.init(nullptr, &heights, Zelvo::EDGE_WRAP, kLevels, kN, kSize));
    for (const auto& [x, z] : flight.viewers) {
      renderer.update(D3DXVECTOR3(x, 0.0f, z));
    }
    const auto& [x, z] = flight.viewers.back();
    // Level k's origin moves in steps of 2^(k+1) cells, always rounded down: cell -13 gives level
    // 0 the origin -14, and cell -1 gives level 2 the origin -8.
    const auto cellX = static_cast<std::int32_t>(std::floor(x));
    const auto cellZ = static_cast<std::int32_t>(std::floor(z));
    EXPECT_EQ(renderer.levels()[0].originX, cellX & ~1);
    EXPECT_EQ(renderer.levels()[2].originZ, cellZ & ~7);
    expectWindowsFilled(renderer, heights, Zelvo::EDGE_WRAP);
  }
}

TEST_F(ClipmapLevelsTest, EveryEdgeModeFillsFromItsOwnRule) {
  for (const Zelvo::ClipmapEdgeMode mode :
       {Zelvo::EDGE_ZERO, Zelvo::EDGE_CLAMP, Zelvo::EDGE_LINEAR_NULL}) {
    Zelvo::ClipmapRenderer renderer(device());
    ASSERT_TRUE(renderer.init(nullptr, &heights, mode, kLevels, kN, kSize));
    // From here level 0's window reaches below 0 on both map axes, so the edge rule decides part
    // of its texels. EDGE_WRAP is left to the tests above.
    renderer.update(D3DXVECTOR3(-9.0f, 0.0f, 5.0f));
    expectWindowsFilled(renderer, heights, mode);
  }
}

TEST_F(ClipmapLevelsTest, RefreshedLevelsShowTheNewHeights) {
  Zelvo::ClipmapRenderer renderer(device());
  ASSERT_TRUE(renderer.init(nullptr, &heights, Zelvo::EDGE_CLAMP, kLevels, kN, kSize));
  renderer.update(D3DXVECTOR3(20.0f, 0.0f, -3.0f));
  const PlaneParameter plane(2.0f, -1.0f, 0.5f);
  renderer.setHeightParameter(&plane);
  // The viewer stays put after the change of heights, so the refill must happen at the origins
  // already reached, not as part of a move.
  renderer.refreshLevels();
  expectWindowsFilled(renderer, plane, Zelvo::EDGE_CLAMP);
}

// The edge rules, by hand: the plane u + 10 v reads back where it was sampled.
TEST(ClipmapEdgeModeTest, SamplesByTheEdgeRules) {
  const PlaneParameter plane(1.0f, 10.0f, 0.0f);
  struct Case {
    Zelvo::ClipmapEdgeMode mode;
    float u, v;
    float expected;
  };
  // With v at 0.5 the plane adds 5, and the rest is the u that was read. EDGE_WRAP mirrors: 1.25
  // reads 0.75, and 2.25 reads 0.25 again after a period of 2. EDGE_ZERO still counts 1.0 as
  // inside.
  const Case cases[] = {
      {Zelvo::EDGE_WRAP, 1.25f, 0.5f, 5.75f},
      {Zelvo::EDGE_WRAP, -0.25f, 0.5f, 5.25f},
      {Zelvo::EDGE_WRAP, 2.25f, 0.5f, 5.25f},
      {Zelvo::EDGE_WRAP, -1.25f, 0.5f, 5.75f},
      {Zelvo::EDGE_ZERO, 1.0f, 0.5f, 6.0f},
      {Zelvo::EDGE_ZERO, 1.0001f, 0.5f, 0.0f},
      {Zelvo::EDGE_ZERO, 0.5f, -0.01f, 0.0f},
      {Zelvo::EDGE_CLAMP, -3.0f, 1.5f, 10.0f},
      {Zelvo::EDGE_LINEAR_NULL, -4.0f, 0.5f, 7.5f},  // 1.5 x the edge's 5
      {Zelvo::EDGE_LINEAR_NULL, 0.5f, 0.5f, 11.0f},  // doubled inside
      {Zelvo::EDGE_LINEAR_NULL, -20.0f, -20.0f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Zelvo::edgeTreatedHeight(&plane, c.mode, c.u, c.v), c.expected)
        << c.mode << " at " << c.u << ", " << c.v;
  }
  // The queries fold into the square: 1.0 stays, 1.5 reads 0.5, far
  // positions and non-numbers end at once.
  EXPECT_FLOAT_EQ(Zelvo::sampleClipmapHeight(&plane, 1.0f, 1.0f), 11.0f);
  EXPECT_FLOAT_EQ(Zelvo::sampleClipmapHeight(&plane, 1.5f, 0.0f), 0.5f);
  // This query repeats the map, where EDGE_WRAP mirrors the same u to 0.25.
  EXPECT_FLOAT_EQ(Zelvo::sampleClipmapHeight(&plane, -0.25f, 0.0f), 0.75f);
  EXPECT_FLOAT_EQ(Zelvo::sampleClipmapHeight(&plane, -1e30f, 0.0f), 0.0f);
  // A u that is not a number reads as 0, which leaves the 5 from v.
  EXPECT_FLOAT_EQ(Zelvo::sampleClipmapHeight(&plane, std::nanf(""), 0.5f), 5.0f);
  EXPECT_FLOAT_EQ(Zelvo::sampleClipmapHeight(nullptr, 0.5f, 0.5f), 0.0f);
  // Keywords match by exact case, and one that does not match falls back to EDGE_ZERO.
  EXPECT_EQ(Zelvo::clipmapEdgeModeFromKeyword(L"wrap"), Zelvo::EDGE_ZERO);
  EXPECT_EQ(Zelvo::clipmapEdgeModeFromKeyword(L"LINEAR_NULL"), Zelvo::EDGE_LINEAR_NULL);
}

}  // namespace
}  // namespace clipmap_test
