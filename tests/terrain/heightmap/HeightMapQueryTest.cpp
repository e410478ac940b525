// Map queries and edits on small grids whose heights the tests set, with
// the expected values worked out by hand.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tests/terrain/heightmap/HeightMapTestSupport.h>

namespace heightmap_test {
namespace {

// A 3 × 3 grid at (10, 2, 20) over 4 × 4 units without a widened border:
// vertex i lies at x = 8 + 4i/3, vertex j at z = 18 + 4j/3.
const wchar_t kSmallGrid[] = LR"(SIZE="3" RAND_FAKTOR="1">)";
const wchar_t kSmallBase[] = LR"(<POSITION X="10" Y="2" Z="20"/><SCALE X="4" Y="1" Z="4"/>)";

Zelvo::Retained<Zelvo::HeightMapObjekt> smallGrid() {
  return terrain(kSmallGrid, objekt_test::loneContext(), kSmallBase);
}

// Heights 2 + i + 3j: a plane, 2 + 2u + 6v in map coordinates.
Zelvo::Retained<Zelvo::HeightMapObjekt> slope() {
  Zelvo::Retained<Zelvo::HeightMapObjekt> grid = smallGrid();
  for (unsigned j = 0; j < 3; ++j) {
    for (unsigned i = 0; i < 3; ++i) {
      raise(*grid, i, j, i + 3.0 * j);
    }
  }
  return grid;
}

// A flat grid at height 2 whose centre vertex stands 2 higher.
Zelvo::Retained<Zelvo::HeightMapObjekt> hill() {
  Zelvo::Retained<Zelvo::HeightMapObjekt> grid = smallGrid();
  raise(*grid, 1, 1, 2.0);
  return grid;
}

TEST(HeightMapQuery, GridSideIsTheLargestPowerOfTwoPlusOne) {
  const struct {
    int size;
    unsigned side;
  } cases[] = {{1, 2}, {2, 3}, {3, 3}, {4, 5}, {100, 65}, {256, 257}, {257, 257}};
  for (const auto& c : cases) {
    EXPECT_EQ(terrain(L"SIZE=\"" + std::to_wstring(c.size) + L"\">")->getGridSize(), c.side)
        << "SIZE " << c.size;
  }
}

TEST(HeightMapQuery, TheBorderRingIsPushedOutWithItsTextureCoordinates) {
  // n = 5 over 10 units at x = 1, border factor 2: vertex i at u = i / 5.
  Zelvo::Retained<Zelvo::HeightMapObjekt> grid =
      terrain(LR"(SIZE="5">)", objekt_test::loneContext(),
              LR"(<POSITION X="1"/><SCALE X="10" Y="1" Z="10"/>)");
  const std::vector<Zelvo::TerrainVertex>& v = grid->getVertices();
  const struct {
    unsigned i;
    float x, u;
  } cases[] = {{0, 1.0f - 10.0f, -0.5f}, {1, 1.0f - 3.0f, 0.2f}, {4, 1.0f + 10.0f * 0.6f, 1.5f}};
  for (const auto& c : cases) {
    EXPECT_NEAR(v[c.i + 5 * 2].x, c.x, 1e-5f) << "vertex " << c.i;
    EXPECT_NEAR(v[c.i + 5 * 2].u, c.u, 1e-6f) << "vertex " << c.i;
  }
  // Map queries address vertex i at i / (n - 1); at generation's i / n
  // they answer a height between vertex i - 1 and i.
  raise(*grid, 2, 2, 4.0);
  EXPECT_EQ(grid->getHeightAtMap(D3DXVECTOR2(0.5f, 0.5f)), 4.0f);
  EXPECT_NEAR(grid->getHeightAtMap(D3DXVECTOR2(0.4f, 0.5f)), 4.0f * 0.6f, 1e-5f);
}

TEST(HeightMapQuery, HeightsInterpolateTheCellBilinearly) {
  Zelvo::Retained<Zelvo::HeightMapObjekt> grid = slope();
  const struct {
    float u, v, height;
  } cases[] = {{0.0f, 0.0f, 2.0f},     {1.0f, 1.0f, 10.0f},  {0.5f, 0.5f, 6.0f},
               {0.25f, 0.75f, 7.0f},   {1.0f, 0.0f, 4.0f},   {0.0f, 1.0f, 8.0f},
               {-0.0001f, 0.5f, 0.0f}, {0.5f, 1.0001f, 0.0f}};
  for (const auto& c : cases) {
    EXPECT_NEAR(grid->getHeightAtMap(D3DXVECTOR2(c.u, c.v)), c.height, 1e-5f)
        << "at " << c.u << ", " << c.v;
  }
  // On the hill the cell's bilinear mean, not its triangle, answers.
  EXPECT_NEAR(hill()->getHeightAtMap(D3DXVECTOR2(0.25f, 0.25f)), 2.5f, 1e-5f);
}

TEST(HeightMapQuery, WorldQueriesGoThroughTheMapSquareOfTheObject) {
  Zelvo::Retained<Zelvo::HeightMapObjekt> grid = slope();
  EXPECT_NEAR(grid->getHeightAtWorld(D3DXVECTOR3(10.0f, 99.0f, 20.0f)), 6.0f, 1e-5f);
  const float xz[2] = {9.0f, 21.0f};  // u 0.25, v 0.75
  EXPECT_NEAR(grid->getHeightAtXZ(xz), 7.0f, 1e-5f);
  const float outside[2] = {12.1f, 20.0f};
  EXPECT_EQ(grid->getHeightAtXZ(outside), 0.0f);
  D3DXVECTOR2 map;
  grid->worldToMap(&map, D3DXVECTOR3(8.0f, 0.0f, 23.0f));
  EXPECT_NEAR(map.x, 0.0f, 1e-6f);
  EXPECT_NEAR(map.y, 1.25f, 1e-6f);
}

TEST(HeightMapQuery, PositionsInterpolateTheCellAndDefaultToTheObject) {
  Zelvo::Retained<Zelvo::HeightMapObjekt> grid = slope();
  const float third = 4.0f / 3.0f;
  const struct {
    float u, v;
    D3DXVECTOR3 position;
  } cases[] = {{0.0f, 0.0f, {8.0f, 2.0f, 18.0f}},
               {0.5f, 0.5f, {8.0f + third, 6.0f, 18.0f + third}},
               {0.25f, 0.25f, {8.0f + third / 2, 4.0f, 18.0f + third / 2}},
               {1.0f, 1.0f, {8.0f + 2 * third, 10.0f, 18.0f + 2 * third}},
               {-0.0001f, 0.5f, {10.0f, 2.0f, 20.0f}},
               {0.5f, 2.0f, {10.0f, 2.0f, 20.0f}}};
  for (const auto& c : cases) {
    D3DXVECTOR3 out;
    expectVector(*grid->getPositionAtMap(&out, D3DXVECTOR2(c.u, c.v)), c.position,
                 "at " + std::to_string(c.u) + ", " + std::to_string(c.v));
  }
}

TEST(HeightMapQuery, FaceNormalsFollowTheCellsDiagonals) {
  Zelvo::Retained<Zelvo::HeightMapObjekt> grid = hill();
  const float a = 0.5547002f;  // 2 / sqrt(13)
  const float b = 0.8320503f;  // 3 / sqrt(13)
  const struct {
    float u, v;
    D3DXVECTOR3 normal;
  } cases[] = {
      {0.2f, 0.4f, {-b, a, 0.0f}},  // even cell, tz > tx: the triangle at P01
      {0.4f, 0.2f, {0.0f, a, -b}},  // even cell, otherwise: at P10
      {0.6f, 0.2f, {0.0f, a, -b}},  // odd cell, tx + tz <= 1: at P00
      {0.9f, 0.4f, {b, a, 0.0f}},   // odd cell, tx + tz > 1: at P11
      {1.0f, 1.0f, {b, a, 0.0f}},   // the last corner: the last whole cell's face
      {1.5f, 0.5f, {0.0f, 1.0f, 0.0f}},
  };
  for (const auto& c : cases) {
    D3DXVECTOR3 out;
    expectVector(*grid->getNormalAtMap(&out, D3DXVECTOR2(c.u, c.v), false), c.normal,
                 "at " + std::to_string(c.u) + ", " + std::to_string(c.v));
  }
  // A plane has one normal in every cell, whichever its diagonal.
  Zelvo::Retained<Zelvo::HeightMapObjekt> plane = slope();
  const float length = std::sqrt(0.75f * 0.75f + 1.0f + 2.25f * 2.25f);
  const D3DXVECTOR3 planeNormal(-0.75f / length, 1.0f / length, -2.25f / length);
  for (const D3DXVECTOR2& at : {D3DXVECTOR2(0.1f, 0.2f), D3DXVECTOR2(0.2f, 0.1f),
                                D3DXVECTOR2(0.6f, 0.1f), D3DXVECTOR2(0.9f, 0.4f)}) {
    D3DXVECTOR3 out;
    expectVector(*plane->getNormalAtMap(&out, at, false), planeNormal, "on the plane");
  }
}

TEST(HeightMapQuery, EditsWriteAllThreeArraysAndReportTheirVertices) {
  Zelvo::Retained<Zelvo::HeightMapObjekt> grid = smallGrid();
  struct Recorder : sigslot::has_slots<> {
    void onVertex(Zelvo::HeightMapObjekt& /*terrain*/, const D3DXVECTOR3& at) {
      positions.push_back(at);
    }
    std::vector<D3DXVECTOR3> positions;
  } recorder;
  grid->vertexChanged.connect(&recorder, &Recorder::onVertex);
  // The last cell: its clamped corners coincide and are reported again.
  grid->setHeightAtMap(D3DXVECTOR2(1.0f, 1.0f), 7.0);
  ASSERT_EQ(recorder.positions.size(), 4U);
  for (const D3DXVECTOR3& at : recorder.positions) {
    EXPECT_EQ(at.y, 7.0f);
  }
  EXPECT_EQ(heightOf(*grid, 2, 2), 7.0f);
  EXPECT_EQ(heightOf(*grid, 1, 2), 2.0f);
  EXPECT_EQ(grid->getPositions()[8].y, 7.0f);
  EXPECT_EQ(grid->getMorphTargets()[8].y, 7.0f);
  EXPECT_EQ(grid->getDirtyWord(), 0x3U);
  // Inside, all four corners of the cell.
  grid->setHeightAtMap(D3DXVECTOR2(0.25f, 0.25f), 5.0);
  EXPECT_EQ(
      heightOf(*grid, 0, 0) + heightOf(*grid, 1, 0) + heightOf(*grid, 0, 1) + heightOf(*grid, 1, 1),
      20.0f);
  EXPECT_EQ(heightOf(*grid, 2, 0), 2.0f);
}

TEST(HeightMapQuery, HeightEditsShowAtOnceButRefreshOnlyWithTheRefreshBit) {
  Zelvo::Retained<Zelvo::HeightMapObjekt> grid = smallGrid();
  const Zelvo::AABB before = *grid->getBoundingBox(nullptr);
  grid->beginModification();
  grid->setHeightAtMap(D3DXVECTOR2(0.5f, 0.5f), 12.0);
  grid->endModification();
  EXPECT_EQ(grid->getHeightAtMap(D3DXVECTOR2(0.5f, 0.5f)), 12.0f);
  EXPECT_EQ(grid->getBoundingBox(nullptr)->max.y, before.max.y);
  EXPECT_EQ(grid->getVertices()[4].ny, 1.0f);
  EXPECT_EQ(grid->getDirtyWord(), 0U);
}

TEST(HeightMapQuery, LockedHeightsIgnoreEveryEdit) {
  Zelvo::Retained<Zelvo::HeightMapObjekt> grid = terrain(
      LR"(SIZE="3" RAND_FAKTOR="1" LOCK_HEIGHT="1">)", objekt_test::loneContext(), kSmallBase);
  const std::vector<Zelvo::TerrainVertex> before = grid->getVertices();
  grid->setHeightAtMap(D3DXVECTOR2(0.5f, 0.5f), 9.0);
  grid->setHeightAtWorld(D3DXVECTOR3(10.0f, 9.0f, 20.0f));
  grid->addHeightAtMap(D3DXVECTOR2(0.5f, 0.5f), 9.0);
  grid->flattenAround(D3DXVECTOR3(10.0f, 9.0f, 20.0f), 3.0, 1.0f);
  grid->smooth(1, 1.0, nullptr);
  for (std::size_t index = 0; index < before.size(); ++index) {
    EXPECT_EQ(grid->getVertices()[index].y, before[index].y) << "vertex " << index;
  }
  EXPECT_EQ(grid->getDirtyWord(), 0U);
}

TEST(HeightMapQuery, FlatteningReachesEveryVertexWithinTheRadiusOnAFineGrid) {
  // Spacing 100 / 256 units: radius 5 covers about 13 vertices either side.
  Zelvo::Retained<Zelvo::HeightMapObjekt> grid =
      terrain(LR"(SIZE="257" RAND_FAKTOR="1">)", objekt_test::loneContext(),
              LR"(<SCALE X="100" Y="1" Z="100"/>)");
  const D3DXVECTOR3 centre(3.0f, 4.0f, -2.0f);
  grid->flattenAround(centre, 5.0, 1.0f);
  int inside = 0;
  for (const D3DXVECTOR3& p : grid->getPositions()) {
    const float d2 = (p.x - centre.x) * (p.x - centre.x) + (p.z - centre.z) * (p.z - centre.z);
    if (d2 < 25.0f) {
      ++inside;
      EXPECT_EQ(p.y, 4.0f) << "at " << p.x << ", " << p.z;
    } else {
      EXPECT_EQ(p.y, 0.0f) << "at " << p.x << ", " << p.z;
    }
  }
  EXPECT_GT(inside, 500);
}

TEST(HeightMapQuery, FlatteningBlendsFromTheCentreToTheRim) {
  // Vertex spacing 4/3; the centre (10, 20) lies 2/3 from four vertices.
  Zelvo::Retained<Zelvo::HeightMapObjekt> grid = smallGrid();
  grid->flattenAround(D3DXVECTOR3(9.0f, 6.0f, 19.0f), 1.0, 0.5f);
  // Vertex (1, 1) at (9.333, 19.333) lies 0.4714 away: y = 2 + 4 (0.5 + 0.5 d).
  EXPECT_NEAR(heightOf(*grid, 1, 1), 2.0f + 4.0f * (0.5f + 0.5f * 0.4714045f), 1e-4f);
  EXPECT_EQ(heightOf(*grid, 0, 0), 2.0f);  // 1.414 away
  // A vertex exactly at the radius stays: a 2 × 2 grid with vertices 2 apart.
  Zelvo::Retained<Zelvo::HeightMapObjekt> rim = terrain(LR"(SIZE="1" RAND_FAKTOR="1">)");
  rim->flattenAround(D3DXVECTOR3(-2.0f, 6.0f, 0.0f), 2.0, 1.0f);
  EXPECT_EQ(heightOf(*rim, 0, 1), 6.0f);
  EXPECT_EQ(heightOf(*rim, 0, 0), 0.0f);
  EXPECT_EQ(heightOf(*rim, 1, 1), 0.0f);
}

}  // namespace
}  // namespace heightmap_test
