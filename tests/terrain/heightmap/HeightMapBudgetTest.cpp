// A grid terrain within what is left of its file's budget (LoadBudget.h):
// the finest grid that fits, and as many smoothing runs as it pays for.

#include <string>

#include <gtest/gtest.h>

#include <tests/support/WorkFolder.h>
#include <tests/terrain/heightmap/HeightMapTestSupport.h>

namespace heightmap_test {
namespace {

TEST(HeightMapBudget, TheGridIsAsFineAsTheVerticesLeftHold) {
  const struct {
    std::uint64_t vertices;
    unsigned grid;
    std::uint64_t left;
    const char* logged;  // null: nothing to say
  } cases[] = {
      {81, 9, 0, nullptr},
      {80, 5, 55, "HeightMapObjekt Grid: SIZE 9 is cut to 5 by the file's budget of grid vertices"},
      {4, 2, 0, "HeightMapObjekt Grid: SIZE 9 is cut to 2 by the file's budget of grid vertices"},
      {3, 0, 3,
       "HeightMapObjekt Grid: SIZE 9 makes no grid: the file's budget of grid vertices is spent"},
  };
  for (const auto& c : cases) {
    const testing_support::WorkFolder folder;
    Zelvo::LoadBudget budget({0, c.vertices, 0, 0});
    EXPECT_EQ(terrainWithin(budget, LR"(SIZE="9">)")->getGridSize(), c.grid) << c.vertices;
    EXPECT_EQ(budget.left(Zelvo::LoadBudget::Cost::GridVertices), c.left) << c.vertices;
    const std::string log = folder.log("logfile.log");
    if (c.logged) {
      EXPECT_NE(log.find(c.logged), std::string::npos) << c.vertices;
      EXPECT_NE(log.find("Objects file: its budget of " + std::to_string(c.vertices) +
                         " grid vertices is spent"),
                std::string::npos)
          << c.vertices;
    } else {
      EXPECT_EQ(log.find("budget"), std::string::npos) << c.vertices;
    }
  }
}

// On a 5 x 5 grid a run of radius 1 costs 2 x 25 x 4 = 200 steps: 450
// steps pay for two of four runs, which smooth as two runs asked for.
TEST(HeightMapBudget, SmoothingRunsAsOftenAsTheStepsLeftPayFor) {
  const std::wstring hill =
      LR"(SIZE="5" RAND_FAKTOR="1"><HEIGHT_PARAMETER ENABLE="1">
      <PARAMETER TYPE="DIST" CENTER="0.4 0.4" FALLOFF="0.05 0.1" VALUE="1 0"/>
      </HEIGHT_PARAMETER><SMOOTH_TERRAIN_PARAMETER RADIUS="1" FAKTOR="1" ANZAHL=")";
  const std::wstring weight = LR"("><PARAMETER VALUE="1"/></SMOOTH_TERRAIN_PARAMETER>)";
  const testing_support::WorkFolder folder;
  Zelvo::LoadBudget budget({0, 25, 0, 450});
  const float paid = heightOf(*terrainWithin(budget, hill + L"4" + weight), 2, 2);
  EXPECT_EQ(budget.left(Zelvo::LoadBudget::Cost::SmoothingSteps), 50u);
  EXPECT_EQ(paid, heightOf(*terrain(hill + L"2" + weight), 2, 2));
  EXPECT_LT(paid, heightOf(*terrain(hill + L"1" + weight), 2, 2));
  EXPECT_NE(folder.log("logfile.log")
                .find("HeightMapObjekt Grid: SMOOTH_TERRAIN_PARAMETER ANZAHL 4 is cut to 2 by the "
                      "file's budget of smoothing steps"),
            std::string::npos);

  // A terrain without a grid smooths nothing and spends nothing.
  Zelvo::LoadBudget none({0, 0, 0, 450});
  terrainWithin(none, hill + L"4" + weight);
  EXPECT_EQ(none.left(Zelvo::LoadBudget::Cost::SmoothingSteps), 450u);
}

// Each octave of noise costs a sample per vertex: 60 samples pay for two
// of four octaves on a 5 x 5 grid, which is the grid of two octaves.
TEST(HeightMapBudget, NoiseHasAsManyOctavesAsTheSamplesLeftPayFor) {
  const std::wstring noise = LR"(SIZE="5"><PERLIN_NOISE ENABLE="1" SCALE="3" SEED="4" ANZAHL=")";
  const testing_support::WorkFolder folder;
  Zelvo::LoadBudget budget({0, 25, 60, 0});
  const auto paid = terrainWithin(budget, noise + L"4\"/>");
  EXPECT_EQ(budget.left(Zelvo::LoadBudget::Cost::NoiseSamples), 10u);
  const auto two = terrain(noise + L"2\"/>");
  const auto four = terrain(noise + L"4\"/>");
  bool differs = false;
  for (unsigned i = 0; i < 5; ++i) {
    for (unsigned j = 0; j < 5; ++j) {
      EXPECT_EQ(heightOf(*paid, i, j), heightOf(*two, i, j)) << i << " " << j;
      differs = differs || heightOf(*four, i, j) != heightOf(*two, i, j);
    }
  }
  EXPECT_TRUE(differs) << "four octaves would make another grid";
  EXPECT_NE(folder.log("logfile.log")
                .find("HeightMapObjekt Grid: PERLIN_NOISE ANZAHL 4 is cut to 2 by the file's "
                      "budget of noise samples"),
            std::string::npos);
}

}  // namespace
}  // namespace heightmap_test
