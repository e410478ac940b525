/*
 * Checks the noise from the bottom up: lattice values of 0 or 1, their smoothed means, the
 * interpolation between lattice points, the octaves, and finally the PERLIN leaf that reads them
 * at a scaled map position. The fixed numbers pin the results for a given seed, so a change to the
 * hash or the weights shows here. The last test is about LayerParameter, which sorts parsed trees
 * into layers by their id.
 */
#include <string>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <terrain/parameters/LayerParameter.h>
#include <terrain/parameters/Parameter.h>
#include <terrain/parameters/PerlinNoise.h>

namespace {

// Returns the node itself rather than a tree, because LayerParameter loads from a node.
Zelvo::XMLNode parsed(const std::wstring& text) {
  Zelvo::XMLNode node;
  EXPECT_TRUE(node.load(text, 1)) << "the test's node does not parse";
  return node;
}

TEST(PerlinNoise, LatticeValuesAndTheirSmoothedMeans) {
  // n = 0: m = 0, h = -771171059 with bit 30 set.
  const int values[] = {1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 1};
  // The table starts at n = -3, hence the index n + 3; negative coordinates have to hash as
  // steadily as positive ones.
  for (int n = -3; n <= 7; ++n) {
    EXPECT_EQ(Zelvo::perlinLatticeValue(n), values[n + 3]) << n;
  }
  struct Case {
    int x;
    int y;
    int seed;
    double noise;
  };
  const Case cases[] = {{0, 0, 0, 0.375}, {3, 2, 7, 0.375}, {-4, 1, 0, 0.75}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Zelvo::perlinLatticeNoise(c.x, c.y, c.seed), c.noise) << c.x << " " << c.y;
    // At lattice points the interpolation adds nothing.
    EXPECT_DOUBLE_EQ(Zelvo::perlinInterpolatedNoise(c.x, c.y, c.seed), c.noise);
  }
}

TEST(PerlinNoise, OctavesAreWeightedMeans) {
  EXPECT_NEAR(Zelvo::perlinInterpolatedNoise(0.5, 0.25, 3), 0.3879441738, 1e-9);
  EXPECT_NEAR(Zelvo::perlinNoise2D(0.5, 0.25, 0.5, 3, 3), 0.3913252422, 1e-9);
  EXPECT_NEAR(Zelvo::perlinNoise2D(1.3, 2.7, 0.5, 2, 11), 0.6446472400, 1e-9);
  EXPECT_DOUBLE_EQ(Zelvo::perlinNoise2D(0.5, 0.25, 0.5, 1, 3),
                   Zelvo::perlinInterpolatedNoise(0.5, 0.25, 3));
  // With a persistence of 0 the later octaves weigh nothing, so six give the same as one.
  EXPECT_DOUBLE_EQ(Zelvo::perlinNoise2D(0.5, 0.25, 0.0, 6, 3),
                   Zelvo::perlinInterpolatedNoise(0.5, 0.25, 3));
  // Degenerate counts and coordinates end at once with a value in [0, 1].
  for (const int octaves : {0, -5}) {
    EXPECT_EQ(Zelvo::perlinNoise2D(0.5, 0.25, 0.5, octaves, 3), 0.0) << octaves;
  }
  for (const double far : {1e300, -1e300}) {
    const double noise = Zelvo::perlinNoise2D(far, 0.5, 0.5, 2000000000, 3);
    // A NaN would fail both comparisons, so these also rule out an undefined result.
    EXPECT_GE(noise, 0.0);
    EXPECT_LE(noise, 1.0);
  }
}

TEST(PerlinNoise, NoiseLeafScalesTheMapPosition) {
  const auto noise = Zelvo::Parameter::create(
      parsed(LR"(<PARAMETER TYPE="PERLIN" SCALE="2 4" PERSISTANCE="0.5" ANZAHL="3" SEED="3"/>)"),
      terrain_test::withoutTerrains());
  // PERSISTANCE is left out here, so the expected value also pins its default to 0.5.
  const auto inverted = Zelvo::Parameter::create(
      parsed(LR"(<PARAMETER TYPE="PERLIN" SCALE="2 4" ANZAHL="3" SEED="3" INVERT="1"/>)"),
      terrain_test::withoutTerrains());
  // Scaled by 2 and 4 this is (0.5, 0.25), the point of the three-octave check above; inverted it
  // gives 1 - 0.3913252 = 0.6086748.
  const float pos[2] = {0.25f, 0.0625f};
  EXPECT_NEAR(noise->getValue(pos), 0.3913252f, 1e-6f);
  EXPECT_NEAR(inverted->getValue(pos), 0.6086748f, 1e-6f);
  EXPECT_NEAR(noise->clone()->getValue(pos), 0.3913252f, 1e-6f);
}

TEST(LayerParameter, TreesGoToTheirLayerIds) {
  Zelvo::LayerParameter layers(terrain_test::withoutTerrains());
  const Zelvo::XMLNode node = parsed(
      LR"(<LAYERS NAME="Boden">
      <PARAMETER LAYER_ID="2" VALUE="0.2"/><PARAMETER LAYER_ID="0" VALUE="0.5"/>
      <PARAMETER LAYER_ID="-1" VALUE="0.9"/><PARAMETER LAYER_ID="2000000000"/>
      <PARAMETER VALUE="0.7"/></LAYERS>)");
  layers.load(&node);
  EXPECT_EQ(layers.getName(), L"Boden");
  // The highest id accepted is 2, which makes three layers. The ids -1 and 2000000000 are dropped
  // without growing the list, and layer 1, which no child names, stays null.
  ASSERT_EQ(layers.size(), 3u);
  const float pos[2] = {0.0f, 0.0f};
  // The child without LAYER_ID replaces layer 0.
  ASSERT_NE(layers.getParameter(0), nullptr);
  EXPECT_FLOAT_EQ(layers.getParameter(0)->getValue(pos), 0.7f);
  EXPECT_EQ(layers.getParameter(1), nullptr);
  EXPECT_FLOAT_EQ(layers.getParameter(2)->getValue(pos), 0.2f);
  EXPECT_EQ(layers.getParameter(3), nullptr);
  EXPECT_EQ(layers.getParameter(-1), nullptr);
}

}  // namespace
