/*
 * Checks the HEIGHT and NORMAL leaves, which weigh a map position by the height or slope of a
 * terrain named in their node. A leaf asks its probe for that name at each reading, the probe
 * searches a map of hand-made planes, and the answer is weighed against the band's edges. The
 * fixture owns probe and planes, and the trees refer to them, so a tree may not outlive its test.
 * The last test reaches the same planes through the static world context, which it has to clear
 * again.
 */
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <terrain/parameters/LayerParameter.h>
#include <terrain/parameters/Parameter.h>
#include <terrain/parameters/ParameterContext.h>
#include <terrain/parameters/TerrainProbe.h>
#include <tests/terrain/parameters/PlaneTerrain.h>

namespace {

using terrain_test::PlaneTerrain;

// Finds the test's planes by name, as the terrain context's lookup finds
// terrains in the object registry.
class PlaneProbe : public Zelvo::TerrainProbe {
 public:
  // Searches by name on every call and keeps no result, so a plane added or erased between two
  // calls counts at once. An unknown name returns false and leaves the height untouched.
  bool heightAtMap(const std::wstring& terrain, const float pos[2], float& height) override {
    const auto found = planes.find(terrain);
    if (found == planes.end()) {
      return false;
    }
    height = found->second->getHeightAtMap(D3DXVECTOR2(pos[0], pos[1]));
    return true;
  }
  // Follows the same contract as heightAtMap. Position and flag make no difference here, since a
  // plane has one normal everywhere.
  bool normalAtMap(const std::wstring& terrain, const float pos[2], D3DXVECTOR3& normal) override {
    const auto found = planes.find(terrain);
    if (found == planes.end()) {
      return false;
    }
    found->second->getNormalAtMap(&normal, D3DXVECTOR2(pos[0], pos[1]), true);
    return true;
  }

  std::map<std::wstring, std::unique_ptr<PlaneTerrain>> planes;
};

class ParameterBand : public testing::Test {
 protected:
  // Runs before each test on a new fixture, so planes that a test adds or erases don't reach the
  // next one. The base of 30 puts "Flach" inside the height band from 10 to 50.
  void SetUp() override {
    // Height 100·u on "Hang45"; slopes of 0, 20, 25 and 45 degrees.
    probe.planes[L"Flach"] = std::make_unique<PlaneTerrain>(30.0f, 0.0f);
    probe.planes[L"Hang20"] = std::make_unique<PlaneTerrain>(0.0f, 20.0f);
    probe.planes[L"Hang25"] = std::make_unique<PlaneTerrain>(0.0f, 25.0f);
    probe.planes[L"Hang45"] = std::make_unique<PlaneTerrain>(0.0f, 45.0f);
  }

  // The node dies when this returns, so the callers use the tree without it; the probe lives on in
  // the fixture.
  std::unique_ptr<Zelvo::Parameter> tree(const std::wstring& text) {
    Zelvo::XMLNode node;
    EXPECT_TRUE(node.load(text, 1)) << "the test's node does not parse";
    return Zelvo::Parameter::create(node, {probe, std::nullopt});
  }

  PlaneProbe probe;
};

TEST_F(ParameterBand, BandsWeighHeightsAndSlopesOfTheNamedTerrain) {
  struct Case {
    const wchar_t* node;
    float u;
    float weight;
  };
  // At u 0.125 the height is 12.5, so the weight is (12.5 - 10) / 5 = 0.5; at u 0.475 it is 47.5
  // and (50 - 47.5) / 5 = 0.5 again.
  const wchar_t* const height =
      LR"(<PARAMETER TYPE="HEIGHT" MIN="10" MAX="50" TRANSITION="5" HEIGHTMAP="Hang45"/>)";
  // For slopes the transition counts in degrees: 25 degrees under a maximum of 30 with a
  // transition of 10 weighs (30 - 25) / 10 = 0.5.
  const Case cases[] = {
      // The band is open: its edges weigh 0.
      {height, 0.1f, 0.0f},
      {height, 0.125f, 0.5f},
      {height, 0.3f, 1.0f},
      {height, 0.475f, 0.5f},
      {height, 0.5f, 0.0f},
      {height, 0.9f, 0.0f},
      {LR"(<PARAMETER TYPE="HEIGHT" MIN="10" MAX="50" HEIGHTMAP="Flach"/>)", 0.7f, 1.0f},
      {LR"(<PARAMETER TYPE="HEIGHT" MIN="10" MAX="50" HEIGHTMAP="Flach" INVERT="1"/>)", 0.7f, 0.0f},
      // Flat ground lies on the lower edge of a band from 0.
      {LR"(<PARAMETER TYPE="NORMAL" MIN="0" MAX="30" HEIGHTMAP="Flach"/>)", 0.5f, 0.0f},
      {LR"(<PARAMETER TYPE="NORMAL" MIN="0" MAX="30" HEIGHTMAP="Hang20"/>)", 0.5f, 1.0f},
      {LR"(<PARAMETER TYPE="NORMAL" MIN="0" MAX="30" TRANSITION="10" HEIGHTMAP="Hang25"/>)", 0.5f,
       0.5f},
      {LR"(<PARAMETER TYPE="NORMAL" MIN="0" MAX="30" HEIGHTMAP="Hang45"/>)", 0.5f, 0.0f},
      // The default band is 0 to 90 degrees.
      {LR"(<PARAMETER TYPE="NORMAL" HEIGHTMAP="Hang45"/>)", 0.5f, 1.0f},
      // A zero or negative transition is a hard edge, never a division.
      {LR"(<PARAMETER TYPE="HEIGHT" MIN="10" MAX="50" TRANSITION="-5" HEIGHTMAP="Hang45"/>)", 0.11f,
       1.0f},
      // No terrain of that name: 0, inverted 1.
      {LR"(<PARAMETER TYPE="HEIGHT" MIN="-1" HEIGHTMAP="Nirgends"/>)", 0.5f, 0.0f},
      {LR"(<PARAMETER TYPE="NORMAL" MIN="-1" HEIGHTMAP="Nirgends" INVERT="1"/>)", 0.5f, 1.0f},
  };
  for (const Case& c : cases) {
    // The planes rise along u alone, so v can stay fixed.
    const float pos[2] = {c.u, 0.5f};
    const std::unique_ptr<Zelvo::Parameter> band = tree(c.node);
    EXPECT_NEAR(band->getValue(pos), c.weight, 1e-4f) << c.node << L" at u " << c.u;
    EXPECT_NEAR(band->clone()->getValue(pos), c.weight, 1e-4f) << L"clone of " << c.node;
  }
}

TEST_F(ParameterBand, BandsFollowTheTerrainsOfTheMoment) {
  const std::unique_ptr<Zelvo::Parameter> band =
      tree(LR"(<PARAMETER TYPE="HEIGHT" MIN="10" MAX="50" HEIGHTMAP="Neu"/>)");
  const float pos[2] = {0.3f, 0.5f};
  EXPECT_FLOAT_EQ(band->getValue(pos), 0.0f);
  probe.planes[L"Neu"] = std::make_unique<PlaneTerrain>(20.0f, 0.0f);
  EXPECT_FLOAT_EQ(band->getValue(pos), 1.0f);

  // This destroys the plane the band has just read; a pointer kept from that reading would dangle
  // in the next one.
  probe.planes.erase(L"Neu");
  EXPECT_FLOAT_EQ(band->getValue(pos), 0.0f);
}

// Trees made from their node alone take the world's context: this test's
// planes while they are set as the world, no terrain at all before and after.
TEST_F(ParameterBand, TreesMadeWithoutAContextMeasureTheWorldsTerrains) {
  Zelvo::XMLNode node;
  ASSERT_TRUE(
      node.load(LR"(<LAYERS NAME="Hang">
      <PARAMETER TYPE="HEIGHT" MIN="10" MAX="50" HEIGHTMAP="Flach" LAYER_ID="1"/>
      <PARAMETER VALUE="0.25"/></LAYERS>)",
                1));
  // Refers into the node, which therefore has to live as long as this is used.
  const Zelvo::XMLNode& height = *node.getChild(L"PARAMETER");
  const float pos[2] = {0.5f, 0.5f};
  EXPECT_FLOAT_EQ(Zelvo::Parameter::create(height)->getValue(pos), 0.0f) << "no world yet";

  Zelvo::ParameterContext::setWorld({probe, std::nullopt});
  const std::unique_ptr<Zelvo::Parameter> band = Zelvo::Parameter::create(height);
  Zelvo::LayerParameter layers;
  layers.load(&node);
  // Cleared before the checks, because a failing ASSERT_EQ leaves the test at once and the probe
  // dies with the fixture. The trees made above still measure the planes, as they keep the context
  // they were made with.
  Zelvo::ParameterContext::clearWorld();

  EXPECT_FLOAT_EQ(band->getValue(pos), 1.0f);
  EXPECT_EQ(layers.getName(), L"Hang");
  // The band's LAYER_ID 1 makes two layers; the child without an id goes to layer 0.
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_FLOAT_EQ(layers.getParameter(0)->getValue(pos), 0.25f);
  EXPECT_FLOAT_EQ(layers.getParameter(1)->getValue(pos), 1.0f);
  EXPECT_FLOAT_EQ(Zelvo::Parameter::create(height)->getValue(pos), 0.0f) << "the world is gone";
}

}  // namespace
