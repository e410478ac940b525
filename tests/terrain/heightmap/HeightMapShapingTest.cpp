// Shaping the grid: smoothing kernels at the borders, flattening along a
// spline (the same on any number of threads), and the node keys that ask
// for both.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <terrain/splines/Spline.h>
#include <terrain/splines/SplineInterpolators.h>
#include <tests/support/ThreadCounts.h>
#include <tests/terrain/heightmap/HeightMapTestSupport.h>

namespace heightmap_test {
namespace {

// Heights of a 3 × 3 grid, index i + 3j: column 0 along z and row 0 along
// x both read (0, 0, 4).
std::vector<float> corner() {
  return {0, 0, 4, 0, 0, 0, 4, 0, 0};
}

TEST(HeightMapShaping, SmoothingPassesMirrorAtTheGridsEnds) {
  Zelvo::Retained<Zelvo::HeightMapObjekt> grid = terrain(LR"(SIZE="3">)");
  const struct {
    unsigned radius;
    double factor;
    bool alongZ;
    std::vector<float> expected;  // column 0 (along z) or row 0 (along x)
  } cases[] = {
      // Kernel (0.25, 0.5, 0.25); sample -1 is vertex 1, sample 3 vertex 1.
      {1, 1.0, true, {0.0f, 1.0f, 2.0f}}, {1, 1.0, false, {0.0f, 1.0f, 2.0f}},
      {1, 0.5, true, {0.0f, 0.5f, 3.0f}}, {0, 1.0, true, {0.0f, 0.0f, 4.0f}},
      {1, 0.0, true, {0.0f, 0.0f, 4.0f}},
  };
  for (const auto& c : cases) {
    std::vector<float> heights = corner();
    grid->smoothPass(c.radius, c.factor, nullptr, c.alongZ, heights.data());
    for (unsigned k = 0; k < 3; ++k) {
      const float actual = c.alongZ ? heights[3 * k] : heights[k];
      EXPECT_FLOAT_EQ(actual, c.expected[k])
          << "radius " << c.radius << " factor " << c.factor << " along z " << c.alongZ;
    }
  }
}

TEST(HeightMapShaping, SmoothingKeepsAFlatGridFlat) {
  Zelvo::Retained<Zelvo::HeightMapObjekt> grid =
      terrain(LR"(SIZE="5">)", objekt_test::loneContext(),
              LR"(<POSITION Y="3"/><SCALE X="4" Y="1" Z="4"/>)");
  grid->smooth(2, 1.0, nullptr);
  for (const Zelvo::TerrainVertex& vertex : grid->getVertices()) {
    EXPECT_FLOAT_EQ(vertex.y, 3.0f);
  }
}

TEST(HeightMapShaping, SmoothingFromTheNodeRunsOnlyWithItsWeightTree) {
  const std::wstring hill =
      LR"(SIZE="5" RAND_FAKTOR="1"><HEIGHT_PARAMETER ENABLE="1">
      <PARAMETER TYPE="DIST" CENTER="0.4 0.4" FALLOFF="0.05 0.1" VALUE="1 0"/>
      </HEIGHT_PARAMETER>)";
  const float peak = heightOf(*terrain(hill), 2, 2);
  ASSERT_EQ(peak, 1.0f);
  const float unweighted =
      heightOf(*terrain(hill + LR"(<SMOOTH_TERRAIN_PARAMETER RADIUS="1" FAKTOR="1"/>)"), 2, 2);
  EXPECT_EQ(unweighted, peak);
  const float smoothed = heightOf(*terrain(hill + LR"(<SMOOTH_TERRAIN_PARAMETER RADIUS="1"
      FAKTOR="1" ANZAHL="2"><PARAMETER VALUE="1"/></SMOOTH_TERRAIN_PARAMETER>)"),
                                  2, 2);
  EXPECT_LT(smoothed, 0.5f);
}

// A straight spline across the map square at v = 0.5, height 5, with a
// control point over every grid column of a 5 × 5 grid.
void fillRoad(Zelvo::Spline& road) {
  for (float u : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
    Zelvo::SplineControlPoint point;
    point.position = D3DXVECTOR3(u, 5.0f, 0.5f);
    point.interpolators[0] = Zelvo::interpolateLinear;
    road.getControlPoints().push_back(point);
  }
  road.rebuild();
}

TEST(HeightMapShaping, FlatteningPullsTheGridToTheSplineAndBlendsBeyond) {
  Zelvo::Spline road;
  fillRoad(road);
  const float scale[2] = {1.0f, 1.0f};
  const struct {
    double radius, falloff;
    bool onTerrain;
    float rows[3];  // rows j = 2, 1 and 0 (and 3, 4 alike)
  } cases[] = {
      // Widths 0.125 and 0.375 in map units: row 1 lies 0.25 away, s = 0.5.
      {0.5, 1.0, false, {5.0f, 2.5f, 0.0f}},
      // Row 1 exactly at the flat width: s = 0, the spline's height.
      {1.0, 1.0, false, {5.0f, 5.0f, 0.0f}},
      // Put on the flat terrain first, the spline lies at 0 and changes nothing.
      {0.5, 1.0, true, {0.0f, 0.0f, 0.0f}},
  };
  for (const auto& c : cases) {
    Zelvo::Retained<Zelvo::HeightMapObjekt> grid = terrain(LR"(SIZE="5">)");
    grid->flattenAtSpline(c.radius, &road, scale, c.onTerrain, c.falloff);
    for (unsigned i = 0; i < 5; ++i) {
      EXPECT_FLOAT_EQ(heightOf(*grid, i, 2), c.rows[0]) << "radius " << c.radius;
      EXPECT_FLOAT_EQ(heightOf(*grid, i, 1), c.rows[1]) << "radius " << c.radius;
      EXPECT_FLOAT_EQ(heightOf(*grid, i, 3), c.rows[1]) << "radius " << c.radius;
      EXPECT_FLOAT_EQ(heightOf(*grid, i, 0), c.rows[2]) << "radius " << c.radius;
      EXPECT_FLOAT_EQ(grid->getPositions()[i + 5].y, c.rows[1]);
    }
  }
}

TEST(HeightMapShaping, FlatteningFromTheNodeTakesWholeWidths) {
  terrain_test::TerrainWorld world;
  auto road = Zelvo::Retained<Zelvo::Spline>::adopt(new Zelvo::Spline());
  fillRoad(*road);
  road->rename(L"road");
  world.splines.addSpline(road);
  // Scale 16: radius 2 and falloff 6 give widths 0.125 and 0.5; row 1 at
  // 0.25 blends with s = 1/3 (radius 2.9 would give a third of 0.2).
  Zelvo::Retained<Zelvo::HeightMapObjekt> grid = terrain(
      LR"(SIZE="5"><FLATTEN_AT_SPLINE SPLINE="road" RADIUS="2.9" FALLOFF="6.5" SET_ON_TERRAIN="0"/>)",
      objekt_test::loneContext(), LR"(<SCALE X="16" Y="1" Z="16"/>)", world.context());
  EXPECT_FLOAT_EQ(heightOf(*grid, 2, 2), 5.0f);
  EXPECT_FLOAT_EQ(heightOf(*grid, 2, 1), 5.0f - 5.0f / 3.0f);
  EXPECT_FLOAT_EQ(heightOf(*grid, 2, 0), 0.0f);
}

TEST(HeightMapShaping, FlatteningGivesTheSameGridOnAnyNumberOfThreads) {
  Zelvo::Spline road;
  for (const D3DXVECTOR3& p : {D3DXVECTOR3(0.1f, 3.0f, 0.2f), D3DXVECTOR3(0.4f, 6.0f, 0.7f),
                               D3DXVECTOR3(0.8f, 2.0f, 0.5f), D3DXVECTOR3(0.9f, 8.0f, 0.9f)}) {
    Zelvo::SplineControlPoint point;
    point.position = p;
    point.interpolators[0] = Zelvo::interpolateCatmull;
    road.getControlPoints().push_back(point);
  }
  road.rebuild();
  const auto [one, four] = testing_support::onOneAndFourThreads([&road] {
    Zelvo::Retained<Zelvo::HeightMapObjekt> grid =
        terrain(LR"(SIZE="65"><PERLIN_NOISE ENABLE="1" SCALE="6" SEED="9"/>)",
                objekt_test::loneContext(), LR"(<SCALE X="100" Y="10" Z="100"/>)");
    const float scale[2] = {1.0f, 1.0f};
    grid->flattenAtSpline(4.0, &road, scale, true, 10.0);
    return grid->getPositions();
  });
  ASSERT_EQ(one.size(), four.size());
  int changed = 0;
  for (std::size_t k = 0; k < one.size(); ++k) {
    EXPECT_EQ(one[k].y, four[k].y) << "vertex " << k;
  }
  const std::vector<D3DXVECTOR3> untouched =
      terrain(LR"(SIZE="65"><PERLIN_NOISE ENABLE="1" SCALE="6" SEED="9"/>)",
              objekt_test::loneContext(), LR"(<SCALE X="100" Y="10" Z="100"/>)")
          ->getPositions();
  for (std::size_t k = 0; k < one.size(); ++k) {
    changed += one[k].y != untouched[k].y ? 1 : 0;
  }
  EXPECT_GT(changed, 100);
}

}  // namespace
}  // namespace heightmap_test
