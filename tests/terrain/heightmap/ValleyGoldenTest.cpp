// The archive's valley "Tal" loaded from its objects file, side file,
// height image and layer textures, and drawn lit through the render
// manager's scene pass with the archive's terrain effect: the terrain
// alone from the road's south end and from high above, and with the copies
// of the test world's objects placed along the road and at random on the
// meadow, each compared with a golden image (every channel within 2 of
// 255). One test draws all three on one device and one effect manager.
// Another lays the village road with its pavements on the valley, stands
// the billboard forest on it and places the copies, lamps and letterboxes
// along the road and at the forest's trees, and compares that picture; a
// third finds the road's pixels in that picture, east and west of the
// crossing, not covered by the valley's ground.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <core/XMLNodeReading.h>
#include <graphics/Texture2D.h>
#include <graphics/TextureManager.h>
#include <platform/crt/Rand.h>
#include <render3d/manager/RenderManager.h>
#include <render3d/passes/RenderPass.h>
#include <terrain/TerrainKinds.h>
#include <terrain/splines/SplineManager.h>
#include <terrain/streets/StreetObjekt.h>
#include <terrain/trees/BaumObjekt.h>
#include <tests/scene/manager/TestWorldSupport.h>
#include <tests/support/GoldenImage.h>

namespace heightmap_test {
namespace {

constexpr int kGoldenTolerance = 2;
const D3DXVECTOR3 kVillageEye(20.0f, 30.0f, -50.0f);
const D3DXVECTOR3 kVillageAt(-10.0f, 0.0f, -5.0f);

class ValleyGoldenTest : public objekt_test::TestWorldTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    device()->EndScene();
    startDevice(640, 480);
    copyValleyFiles();  // the terrain's effect before the effect file that names it
    loadWorld();
    Zelvo::XMLNode textures;
    ASSERT_TRUE(textures.load(L"data\\textures\\tal.tex", 0));
    d3d().getTextureManager()->load(textures, Zelvo::kNoTextureSizeLimits);
    Zelvo::XMLNode road;
    ASSERT_TRUE(road.load(L"data\\splines\\talweg.spl", 0));
    auto spline = Zelvo::Retained<Zelvo::Spline>::adopt(new Zelvo::Spline(road));
    spline->rename(L"talweg");
    terrain.splines.addSpline(spline);
    manager->getFactory().registerKind(
        L"HEIGHTMAP", [this](const Zelvo::XMLNode& node, const Zelvo::ObjektContext& context,
                             Zelvo::LoadBudget& budget) {
          return new Zelvo::HeightMapObjekt(node, context, world(), budget);
        });
    platform::crt::srand(7);

    graph->getSunLightSystem().setLight({-0.5f, 0.8f, -0.6f}, {1.0f, 0.96f, 0.88f, 1.0f},
                                        {0.35f, 0.38f, 0.45f, 1.0f});
    renderManager = std::make_unique<Zelvo::RenderManager>();
    renderManager->load(
        parseNode(LR"(<RENDERPASSES><RENDERPASS NAME="SCENE"/>
      <ACTIVE_RENDERPASSES> "|SCENE|" </ACTIVE_RENDERPASSES></RENDERPASSES>)"));
    renderManager->setSceneGraph(graph.get());
  }

  void TearDown() override {
    manager->clear();
    renderManager.reset();
    ManagerTest::TearDown();
  }

  void copyValleyFiles() {
    const std::string archive = std::string(ZELVO_SOURCE_DIR) + "/data/archive/";
    for (const char* file :
         {"Tal.data", "data/Objekte/tal.obj", "data/Objekte/strassen.obj", "data/textures/tal.tex",
          "data/textures/baeume.tex", "data/textures/strassen.tex", "data/splines/talweg.spl",
          "data/FX/gelaende.fx", "data/FX/baeume.fx", "data/FX/strasse.fx"}) {
      writeFile(file, objekt_test::fileBytes(archive + file));
    }
    for (const char* file :
         {"data/terrain/tal_hoehe.png", "data/textures/tal_gras.dds", "data/textures/tal_fels.dds",
          "data/textures/tal_sand.dds", "data/textures/tal_weg.dds",
          "data/textures/baeume/birke.png", "data/textures/baeume/kiefer.png",
          "data/textures/baeume/eiche.png", "data/textures/strassen/asphalt.dds",
          "data/textures/strassen/gehweg.dds", "data/textures/strassen/bordstein.dds",
          "data/textures/strassen/schotter.dds", "data/textures/strassen/wiese.dds",
          "data/textures/strassen/pfuetzen.dds"}) {
      writeFile(file, objekt_test::fileBytes(std::string(ZELVO_VALLEY) + "/" + file));
    }
  }

  // The valley's objects file, split into the terrain (its first object)
  // and the rest: the test world's objects and their placements.
  void readValley(Zelvo::XMLNode& terrain, Zelvo::XMLNode& copies) {
    Zelvo::XMLNode file;
    ASSERT_TRUE(file.load(L"data\\Objekte\\tal.obj", 0));
    terrain = Zelvo::XMLNode(L"OBJEKTE");
    copies = Zelvo::XMLNode(L"OBJEKTE");
    for (const Zelvo::XMLNode& child : Zelvo::childrenNamed(file, L"")) {
      std::wstring name;
      Zelvo::readAttribute(child, L"NAME", name);
      (name == L"Tal" ? terrain : copies).addChild(new Zelvo::XMLNode(child));
    }
  }

  // The trees' and the streets' textures, and their kinds: the forest
  // stands on the terrain, the streets shape it and follow it.
  void loadTreesAndStreets() {
    for (const wchar_t* file : {L"data\\textures\\baeume.tex", L"data\\textures\\strassen.tex"}) {
      Zelvo::XMLNode textures;
      ASSERT_TRUE(textures.load(file, 0));
      d3d().getTextureManager()->load(textures, Zelvo::kNoTextureSizeLimits);
    }
    manager->getFactory().registerKind(
        L"TREE", [this](const Zelvo::XMLNode& node, const Zelvo::ObjektContext& context) {
          return new Zelvo::BaumObjekt(node, context, world());
        });
    manager->getFactory().registerKind(
        L"STREET", [this](const Zelvo::XMLNode& node, const Zelvo::ObjektContext& context) {
          return new Zelvo::StreetObjekt(node, context, world());
        });
  }

  // The village road laid on the valley, the forest, and the copies:
  // lamps and letterboxes along the road, and at twelve of the forest's
  // trees.
  void loadVillage() {
    loadTreesAndStreets();
    Zelvo::XMLNode terrain;
    Zelvo::XMLNode copies;
    readValley(terrain, copies);
    manager->loadObjects(terrain);
    Zelvo::XMLNode streets;
    ASSERT_TRUE(streets.load(L"data\\Objekte\\strassen.obj", 0));
    ASSERT_EQ(manager->loadObjects(streets).size(), 2u);
    // The five sources, the forest and 78 copies, twelve of them lamps and
    // letterboxes at the forest's trees (the forest draws from the random
    // numbers too, so the meadow's share differs from the other test's).
    ASSERT_EQ(manager->loadObjects(copies).size(), 84u);
    // The streets and the forest: the objects files place nothing of them
    // in the scene graph.
    for (const wchar_t* name : {L"Dorfstrasse", L"Feldweg", L"Tal_Wald"}) {
      ASSERT_EQ(execute(std::wstring(L"SG_addObject ") + name), L"Objekt hinzugefügt!");
    }
  }

  testing_support::Picture draw(const D3DXVECTOR3& eye, const D3DXVECTOR3& at) {
    auto view = camera(eye, at);
    view->setFOV(60.0, 0.0);
    view->setZNearFar(1.0, 600.0);
    device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF8CB4DC, 1.0f, 0);
    renderManager->getRenderPass(L"SCENE")->render(view.get());
    return backBuffer();
  }

  std::unique_ptr<Zelvo::RenderManager> renderManager;
};

// The terrain alone from two cameras, then with the copies placed on it.
TEST_F(ValleyGoldenTest, TheValleyLitWithItsLayersAndWithTheTestWorldsCopies) {
  Zelvo::XMLNode terrain;
  Zelvo::XMLNode copies;
  readValley(terrain, copies);
  manager->loadObjects(terrain);
  ASSERT_NE(manager->findObject(L"Tal"), nullptr);
  struct Shot {
    D3DXVECTOR3 eye;
    D3DXVECTOR3 at;
    const char* golden;
  };
  const Shot alone[] = {
      {{-10.0f, 18.0f, -140.0f}, {10.0f, -2.0f, -20.0f}, "valley_road.png"},
      {{0.0f, 260.0f, -90.0f}, {0.0f, 0.0f, 0.0f}, "valley_above.png"},
  };
  const auto expectShot = [this](const Shot& shot) {
    EXPECT_TRUE(testing_support::matchesGolden(draw(shot.eye, shot.at),
                                               std::string(ZELVO_TEST_DATA) + "/" + shot.golden,
                                               kGoldenTolerance, false))
        << shot.golden;
  };
  for (const Shot& shot : alone) {
    expectShot(shot);
  }
  // Five sources, the forest and 65 copies: 13 lamps, 34 trees, 12 trees
  // and houses on the meadow, one post van, 5 letterboxes along the road.
  // The forest stands without its tree textures here, so nothing stands at
  // its trees.
  ASSERT_EQ(manager->loadObjects(copies).size(), 71u);
  expectShot({{0.0f, 14.0f, -75.0f}, {30.0f, -2.0f, -20.0f}, "valley_objects.png"});
}

// The village road laid on the valley, the forest, and the copies. The
// tiled textures, the valley's layers and the streets', come with their
// full mip chains: 64 x 64 and 128 x 128 texels down to 1 x 1.
TEST_F(ValleyGoldenTest, TheVillageRoadWithLampsAndLetterboxesAlongItAndAtTheTrees) {
  loadVillage();
  const struct {
    const wchar_t* name;
    DWORD levels;
  } tiled[] = {{L"TAL_GRAS", 7}, {L"TAL_WEG", 7}, {L"Asphalt", 8}, {L"Pfuetzen", 8}};
  for (const auto& texture : tiled) {
    Zelvo::Texture2D* loaded = d3d().getTextureManager()->getTexture2D(texture.name);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getD3DTexture()->GetLevelCount(), texture.levels);
  }
  EXPECT_TRUE(testing_support::matchesGolden(draw(kVillageEye, kVillageAt),
                                             std::string(ZELVO_TEST_DATA) + "/valley_village.png",
                                             kGoldenTolerance, false));
}

// The village road's pixels (where the picture without the road differs
// from the one without the valley) show the road in the whole picture too,
// on both sides of the crossing: the valley's ground does not cover it.
TEST_F(ValleyGoldenTest, TheVillageRoadIsSeenOnBothSidesOfTheCrossing) {
  loadVillage();
  const testing_support::Picture whole = draw(kVillageEye, kVillageAt);
  ASSERT_EQ(execute(L"SG_removeObject Tal"), L"Objekt entfernt!");
  const testing_support::Picture withoutValley = draw(kVillageEye, kVillageAt);
  ASSERT_EQ(execute(L"SG_removeObject Dorfstrasse"), L"Objekt entfernt!");
  const testing_support::Picture withoutRoad = draw(kVillageEye, kVillageAt);
  constexpr int kCrossingColumn = 400;  // where the crossing lies in the picture
  struct Side {
    const char* name;
    int road = 0;
    int seen = 0;
  };
  Side sides[2] = {{"west"}, {"east"}};
  for (int y = 0; y < whole.height; ++y) {
    for (int x = 0; x < whole.width; ++x) {
      if (withoutValley.at(x, y) == withoutRoad.at(x, y)) {
        continue;  // no road here
      }
      Side& side = sides[x < kCrossingColumn ? 0 : 1];
      ++side.road;
      side.seen += whole.at(x, y) == withoutValley.at(x, y) ? 1 : 0;
    }
  }
  for (const Side& side : sides) {
    ASSERT_GT(side.road, 1000) << side.name;
    EXPECT_GE(side.seen, side.road * 9 / 10)
        << side.name << ": " << side.seen << " of " << side.road << " road pixels seen";
  }
}

}  // namespace
}  // namespace heightmap_test
