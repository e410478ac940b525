/*
 * Loads the archive's two streets through the object manager and checks the meshes and draws they
 * produce. SetUp fills `loaded`, which the drawing test walks, while the mesh test finds the same
 * streets by name. Expected sizes come from rows times profile points, with a left and a right
 * vertex for each strip.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/d3d9/DeviceTestHooks.h>
#include <tests/terrain/streets/StreetTestSupport.h>

namespace street_test {
namespace {

// The archive's streets and their effect bundle, loaded as the console's
// "OBJ_LoadFile" loads them (without the valley, so at their own heights).
class StreetContentTest : public StreetTest {
 protected:
  void SetUp() override {
    StreetTest::SetUp();
    loadArchiveEffects();
    // The STREET factory has to be registered before loadObjects, which creates the file's streets
    // through it.
    manager->getFactory().registerKind(
        L"STREET", [this](const Zelvo::XMLNode& node, const Zelvo::ObjektContext& context) {
          return new Zelvo::StreetObjekt(node, context, world.context());
        });
    loaded = manager->loadObjects(archiveNode("data/Objekte/strassen.obj"));
  }

  std::vector<Zelvo::SceneObjekt*> loaded;
};

TEST_F(StreetContentTest, TheVillageRoadAndTheTrackBuildTheirMeshes) {
  struct Case {
    const wchar_t* name;
    std::size_t profilePoints;
    std::size_t rows;
    std::vector<float> heights;  // of the profile points on the first row
  };
  const Case cases[] = {
      {L"Dorfstrasse", 10, 185, {2, 2.65f, 2.65f, 2.65f, 2.5f, 2.5f, 2.65f, 2.65f, 2.65f, 2}},
      {L"Feldweg", 4, 38, {2, 2.05f, 2.05f, 2}},
  };
  ASSERT_EQ(loaded.size(), 2u);
  for (const Case& c : cases) {
    auto* road = dynamic_cast<Zelvo::StreetObjekt*>(manager->findObject(c.name));
    ASSERT_NE(road, nullptr) << c.name;
    EXPECT_EQ(road->getSegments().size(), c.profilePoints) << c.name;
    EXPECT_EQ(road->getSpline().points.size(), c.rows) << c.name;
    // 185 rows x 10 points x 2 gives 3700 vertices for the village road, 38 x 4 x 2 gives 304 for
    // the track.
    EXPECT_EQ(road->getVertexCount(), c.rows * c.profilePoints * 2) << c.name;
    EXPECT_TRUE(road->hasBuffers()) << c.name;
    for (std::size_t k = 0; k < c.profilePoints; ++k) {
      // Vertex 2 * k is the left one of strip k in row 0, so stepping by two visits each profile
      // point once.
      EXPECT_NEAR(road->getVertices()[2 * k].position.y, c.heights[k], 1e-5f) << c.name << k;
    }
  }
}

TEST_F(StreetContentTest, TheStreetsDrawEveryStripButTheClosingOneThroughTheirRoutine) {
  auto eye = camera(D3DXVECTOR3(0, 30, -60), D3DXVECTOR3(0, 0, 0));
  platform::d3d9::recordDraws(device());
  for (Zelvo::SceneObjekt* road : loaded) {
    road->setRenderPassTechnique(Zelvo::RenderPassTechnique::T_DIFFUSE, Zelvo::MyQuality::OFF);
    // As a pass draws it: inside its effect's pass.
    ID3DXEffect* effect = road->getEffect()->getD3DXEffect();
    UINT passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    road->render(eye.get());
    effect->EndPass();
    effect->End();
  }
  const auto drawn = platform::d3d9::recordedDraws(device()).draws;
  platform::d3d9::recordDraws(device(), false);
  // Ten and four profile points make ten and four strips; without the closing strip 9 and 3
  // remain.
  EXPECT_EQ(drawn.size(), 9u + 3u);
  for (const platform::d3d9::DrawRecord& draw : drawn) {
    EXPECT_EQ(draw.routine, "Street");
  }
}

}  // namespace
}  // namespace street_test
