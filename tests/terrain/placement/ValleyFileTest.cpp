#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tests/terrain/placement/PlacementTestSupport.h>

namespace {

using placement_test::Gelaende;

Zelvo::XMLNode archiveNode(const std::string& path) {
  std::ifstream file(std::filesystem::path(ZELVO_SOURCE_DIR) / "data/archive" / path,
                     std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                        std::istreambuf_iterator<char>()};
  Zelvo::XMLNode node;
  EXPECT_TRUE(node.loadFileBytes(bytes)) << path;
  return node;
}

// The valley's objects file with its road, on a flat stand-in for its
// terrain at y = -2 over the same square (the grid terrain is made
// elsewhere): every placement of the file runs and puts its copies where
// the file says.
class ValleyFile : public placement_test::PlacementTest {
 protected:
  void SetUp() override {
    PlacementTest::SetUp();
    manager.getFactory().registerKind(
        L"HEIGHTMAP", [](const Zelvo::XMLNode& node, const Zelvo::ObjektContext& context) {
          return new Gelaende(node, context,
                              terrain_test::PlaneTerrain(-2.0f, 0.0f, -128.0f, -128.0f, 256.0f));
        });
    auto road = Zelvo::Retained<Zelvo::Spline>::adopt(
        new Zelvo::Spline(archiveNode("data/splines/talweg.spl")));
    road->rename(L"talweg");
    terrain.splines.addSpline(road);
  }
};

TEST_F(ValleyFile, PlacesTheTestWorldsObjectsAlongTheRoadAndAtRandom) {
  const std::vector<Zelvo::SceneObjekt*> loaded =
      manager.loadObjects(archiveNode("data/Objekte/tal.obj"));
  std::map<std::wstring, std::vector<Zelvo::SceneObjekt*>> copies;
  for (Zelvo::SceneObjekt* object : loaded) {
    const std::size_t mark = object->getName().find(L"_INSTANZ_");
    if (mark != std::wstring::npos) {
      copies[object->getName().substr(0, mark)].push_back(object);
      EXPECT_EQ(object->getSceneGraph(), &graph) << object->getName();
    }
  }
  ASSERT_NE(manager.findObject(L"Tal"), nullptr);

  // Lamps about every 20 units along a road of about 250: four units above
  // the ground.
  const std::vector<Zelvo::SceneObjekt*>& lamps = copies[L"Tal_Laterne"];
  EXPECT_GE(lamps.size(), 10u);
  EXPECT_LE(lamps.size(), 14u);
  for (const Zelvo::SceneObjekt* lamp : lamps) {
    EXPECT_NEAR(lamp->getPosition().y, 2.0f, 1e-4f) << lamp->getName();
    EXPECT_NEAR(lamp->getScale().x, 0.3f, 1e-6f) << lamp->getName();
  }
  // Trees and houses on the meadow (y -0.494), twelve; trees along the
  // road (up to 30) and four on the slopes on the ground (y -2).
  std::size_t meadow = 0;
  std::size_t grounded = 0;
  for (const wchar_t* source : {L"Tal_Baum", L"Tal_Haus"}) {
    for (const Zelvo::SceneObjekt* copy : copies[source]) {
      const D3DXVECTOR3 p = copy->getPosition();
      if (std::abs(p.y + 0.494f) < 1e-4f) {
        ++meadow;
        EXPECT_TRUE(p.x >= 34 && p.x <= 62 && p.z >= -39 && p.z <= -11) << copy->getName();
      } else {
        ++grounded;
        EXPECT_NEAR(p.y, -2.0f, 1e-4f) << copy->getName();
      }
    }
  }
  EXPECT_EQ(meadow, 12u);
  EXPECT_GE(grounded, 24u);
  EXPECT_LE(grounded, 34u);
  // Letterboxes about every 42 units beside the road, half a unit above
  // the ground. (Those at the trees need the trees' textures, so a device.)
  const std::vector<Zelvo::SceneObjekt*>& letterboxes = copies[L"Tal_Briefkasten"];
  EXPECT_GE(letterboxes.size(), 5u);
  EXPECT_LE(letterboxes.size(), 6u);
  for (const Zelvo::SceneObjekt* letterbox : letterboxes) {
    EXPECT_NEAR(letterbox->getPosition().y, -1.5f, 1e-4f) << letterbox->getName();
  }
  ASSERT_EQ(copies[L"Tal_Postauto"].size(), 1u);
  placement_test::expectNear(copies[L"Tal_Postauto"][0]->getPosition(),
                             D3DXVECTOR3(-7.68f, -2.0f, -79.36f), L"the second post van");
}

}  // namespace
