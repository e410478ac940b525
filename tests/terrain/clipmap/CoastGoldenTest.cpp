// The archive's coast "Kueste" loaded from its objects file, side file and
// pictures, and drawn lit through the render manager's scene pass with the
// archive's clipmap effect: from the beach towards the headland and from
// high above, each compared with a golden image (every channel within 2 of
// 255). Then a hundred device losses and resets with the coast alive (ten
// under the address sanitizer): the device holds as many resources as
// before them and the picture is the same.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <graphics/TextureManager.h>
#include <platform/crt/FreedMemory.h>
#include <platform/d3d9/DeviceTestHooks.h>
#include <render3d/manager/RenderManager.h>
#include <render3d/passes/RenderPass.h>
#include <terrain/TerrainKinds.h>
#include <terrain/clipmap/ClipmapObjekt.h>
#include <tests/graphics/ProgramDevice.h>
#include <tests/scene/manager/ManagerTestSupport.h>
#include <tests/support/GoldenImage.h>
#include <tests/support/ResetRounds.h>
#include <tests/support/WorkFolder.h>
#include <tests/terrain/TerrainWorld.h>

namespace clipmap_test {
namespace {

constexpr int kGoldenTolerance = 2;

class CoastGoldenTest : public objekt_test::ManagerTest {
 protected:
  // The heap keeps the level textures' memory between resets, as the
  // program's does.
  static void SetUpTestSuite() { platform::crt::keepFreedMemory(); }

  void SetUp() override {
    ManagerTest::SetUp();
    device()->EndScene();
    startDevice(640, 480);
    copyCoastFiles();
    Zelvo::XMLNode effects;
    ASSERT_TRUE(effects.load(L"data\\FX\\effecte.fxf", 0));
    d3d().getEffectManager()->load(&effects);
    d3d().getEffectManager()->reloadAll();
    Zelvo::XMLNode textures;
    ASSERT_TRUE(textures.load(L"data\\textures\\kueste.tex", 0));
    d3d().getTextureManager()->load(textures, Zelvo::kNoTextureSizeLimits);
    world.findIn(*manager);
    Zelvo::registerTerrainKinds(manager->getFactory(), world.context(d3d().getTextureContext()));

    graph->getSunLightSystem().setLight({-0.6f, 0.7f, -0.4f}, {1.0f, 0.95f, 0.86f, 1.0f},
                                        {0.34f, 0.38f, 0.46f, 1.0f});
    renderManager = std::make_unique<Zelvo::RenderManager>();
    renderManager->load(
        objekt_test::parseNode(LR"(<RENDERPASSES><RENDERPASS NAME="SCENE"/>
      <ACTIVE_RENDERPASSES> "|SCENE|" </ACTIVE_RENDERPASSES></RENDERPASSES>)"));
    renderManager->setSceneGraph(graph.get());

    Zelvo::XMLNode file;
    ASSERT_TRUE(file.load(L"data\\Objekte\\kueste.obj", 0));
    ASSERT_EQ(manager->loadObjects(file).size(), 1u);
    coast = dynamic_cast<Zelvo::ClipmapObjekt*>(manager->findObject(L"Kueste"));
    ASSERT_NE(coast, nullptr);
  }

  void TearDown() override {
    manager->clear();
    renderManager.reset();
    ManagerTest::TearDown();
  }

  void copyCoastFiles() {
    const std::string archive = std::string(ZELVO_SOURCE_DIR) + "/data/archive/";
    for (const char* file : {"Kueste.data", "data/Objekte/kueste.obj", "data/textures/kueste.tex",
                             "data/FX/effecte.fxf", "data/FX/kueste.fx"}) {
      writeFile(file, testing_support::WorkFolder::read(archive + file));
    }
    for (const char* file : {"data/terrain/kueste_hoehe.png", "data/terrain/kueste_normalen.png",
                             "data/terrain/kueste_mischung.png", "data/textures/kueste_gras.dds",
                             "data/textures/kueste_fels.dds", "data/textures/kueste_sand.dds",
                             "data/textures/kueste_wasser.dds"}) {
      writeFile(file, testing_support::WorkFolder::read(std::string(ZELVO_COAST) + "/" + file));
    }
  }

  testing_support::Picture draw(const D3DXVECTOR3& eye, const D3DXVECTOR3& at) {
    auto view = camera(eye, at);
    view->setFOV(60.0, 0.0);
    view->setZNearFar(2.0, 30000.0);
    device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF9CC3E0, 1.0f, 0);
    renderManager->getRenderPass(L"SCENE")->render(view.get());
    return backBuffer();
  }

  // Above the bay, looking across it to the headland.
  D3DXVECTOR3 groundEye() const {
    const float xz[2] = {3820.0f, 4900.0f};
    return {xz[0], coast->getHeightAtXZ(xz) + 2.0f, xz[1]};
  }

  std::unique_ptr<Zelvo::RenderManager> renderManager;
  Zelvo::ClipmapObjekt* coast = nullptr;
  terrain_test::TerrainWorld world;
};

TEST_F(CoastGoldenTest, TheCoastFromTheBeachAndFromHighAbove) {
  struct Shot {
    D3DXVECTOR3 eye;
    D3DXVECTOR3 at;
    const char* golden;
  };
  const Shot shots[] = {
      {groundEye(), {5600.0f, 0.0f, 2950.0f}, "coast_ground.png"},
      {{3700.0f, 4200.0f, 1300.0f}, {4300.0f, 0.0f, 4100.0f}, "coast_above.png"},
  };
  for (const Shot& shot : shots) {
    EXPECT_TRUE(testing_support::matchesGolden(draw(shot.eye, shot.at),
                                               std::string(ZELVO_TEST_DATA) + "/" + shot.golden,
                                               kGoldenTolerance, false))
        << shot.golden;
  }
}

// The device's first reset leaves it three resources more of its own
// (with or without the coast), so the count is taken after one.
TEST_F(CoastGoldenTest, HundredDeviceResetsLeakNothingAndChangeNothing) {
  const auto loseAndReset = [] {
    device()->EndScene();
    const bool usable = graphics_test::ProgramDevice::loseAndReset();
    EXPECT_EQ(device()->BeginScene(), D3D_OK);
    return usable;
  };
  const D3DXVECTOR3 eye = groundEye();
  const D3DXVECTOR3 at(5600.0f, 0.0f, 2950.0f);
  const testing_support::Picture before = draw(eye, at);
  ASSERT_TRUE(loseAndReset());
  const std::size_t resources = platform::d3d9::liveResources(device());
  for (int reset = 0; reset < testing_support::kDeviceResetRounds; ++reset) {
    ASSERT_TRUE(loseAndReset()) << "reset " << reset;
    ASSERT_NE(coast->getRenderer(), nullptr);
    ASSERT_TRUE(coast->getRenderer()->isReady());
  }
  EXPECT_EQ(platform::d3d9::liveResources(device()), resources);
  const testing_support::Picture after = draw(eye, at);
  EXPECT_EQ(after.pixels, before.pixels);
}

}  // namespace
}  // namespace clipmap_test
