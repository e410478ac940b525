// The test world loaded from the archive's objects file, on a lawn, and
// drawn through the render manager's passes with the archive's effect, lit
// and shadowed by the sun: the shadowed picture compared with a golden
// image (every channel within 2 of 255), with a point of the lawn in the
// sun and one in a house's shadow; the lit and the shadowed pictures the
// same whether the copies in them are drawn by instancing or one by one,
// and after a hundred device losses and resets with a thousand mesh
// objects alive, which leave no device resource behind.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include <core/EngineParams.h>
#include <platform/d3d9/DeviceTestHooks.h>
#include <render3d/RenderManager.h>
#include <render3d/RenderPass.h>
#include <tests/scene/manager/TestWorldSupport.h>

namespace objekt_test {
namespace {

constexpr int kGoldenTolerance = 2;

class TestWorldGoldenTest : public TestWorldTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    device()->EndScene();
    startDevice(320, 240);
    loadWorld();
    // The sun from the right, so that the houses' shadows fall on the lawn
    // in view.
    graph->getSunLightSystem().setLight({0.8f, 0.9f, 0.1f}, {1.0f, 0.96f, 0.88f, 1.0f},
                                        {0.35f, 0.38f, 0.45f, 1.0f});
    renderManager = std::make_unique<Zelvo::RenderManager>();
    renderManager->load(
        parseNode(LR"(<RENDERPASSES>
      <RENDERPASS NAME="SCENE"/>
      <RENDERPASS NAME="SHADOW" TYPE="SHADOW" SHADOW_QUALITY="LOW">
        <PSSM SPLITS="2" LAMBDA="0.5" LIGHTDIST="60" ZMIN_OFFSET="0" LIGHT_FOV="45"/>
      </RENDERPASS>
      <ACTIVE_RENDERPASSES> "|SCENE|" "|SHADOW|" </ACTIVE_RENDERPASSES></RENDERPASSES>)"));
    renderManager->setSceneGraph(graph.get());
    ASSERT_EQ(execute(L"OBJ_LoadFile data\\Objekte\\testwelt.obj 1"), L"11 Objekte geladen");
    // The lawn the world stands on, which the shadows fall on.
    ASSERT_EQ(load(LR"(<OBJEKTE><OBJEKT NAME="Wiese" TYPE="MESH">
      <BASE_DATA EFFECT="Objekte"><RENDERPASSES DEFAULT="1"/></BASE_DATA>
      <MESH_DATA NAME="wiese" SHADOW_RECEIVE="1"/></OBJEKT></OBJEKTE>)")
                  .size(),
              1u);
    ASSERT_EQ(execute(L"SG_addObject Wiese"), L"Objekt hinzugefügt!");
    // A row of trees along the street behind the van: copies of one.
    for (int i = 0; i < 4; ++i) {
      const std::wstring name = L"Allee_" + std::to_wstring(i);
      ASSERT_EQ(execute(L"OBJ_Clone Baum_3 " + name), L"Objekt kopiert!");
      ASSERT_EQ(execute(L"SG_addObject " + name), L"Objekt hinzugefügt!");
      execute(L"OBJ_SetPosition " + name + L" " + std::to_wstring(4 * i) + L" 0 9");
    }
    view = camera({-17.0f, 12.0f, -21.0f}, {2.0f, 0.0f, 0.0f});
    view->setFOV(60.0, 0.0);
    view->setZNearFar(1.0, 100.0);
  }

  void TearDown() override {
    Zelvo::instancing = false;
    manager->clear();
    renderManager.reset();
    ManagerTest::TearDown();
  }

  // The world drawn by the pass of that name: "SCENE" lit, "SHADOW" lit
  // and shadowed.
  testing_support::Picture draw(const wchar_t* pass) {
    device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF8CB4DC, 1.0f, 0);
    renderManager->getRenderPass(pass)->render(view.get());
    return backBuffer();
  }

  std::unique_ptr<Zelvo::RenderManager> renderManager;
  std::unique_ptr<Zelvo::LookAtCamera> view;
};

int brightness(std::uint32_t pixel) {
  return static_cast<int>((pixel >> 16) & 0xFF) + static_cast<int>((pixel >> 8) & 0xFF) +
         static_cast<int>(pixel & 0xFF);
}

// The shadowed picture against the golden image; the sun reaching the
// shadow pass whichever pass meets the objects first (the casters' depth
// pass does): the lawn in the open as bright as the lit pass draws it
// (within the specular of the lit pass), in a house's shadow darker.
TEST_F(TestWorldGoldenTest, TheWorldLooksAlikeWithAndWithoutInstancing) {
  const testing_support::Picture shadowed = draw(L"SHADOW");
  EXPECT_TRUE(matchesGolden(shadowed, std::string(ZELVO_TEST_DATA) + "/test_world.png",
                            kGoldenTolerance, false));
  const testing_support::Picture lit = draw(L"SCENE");
  constexpr int kOpen[2] = {300, 200};
  constexpr int kBehindHouse[2] = {70, 210};
  EXPECT_GT(brightness(shadowed.at(kOpen[0], kOpen[1])),
            brightness(lit.at(kOpen[0], kOpen[1])) * 3 / 4)
      << "the sun does not light the shadow pass";
  EXPECT_LT(brightness(shadowed.at(kBehindHouse[0], kBehindHouse[1])),
            brightness(shadowed.at(kOpen[0], kOpen[1])) / 2)
      << "no house casts a shadow on the lawn";
  Zelvo::instancing = true;
  EXPECT_EQ(draw(L"SCENE").pixels, lit.pixels) << "instancing changes the lit picture";
  EXPECT_EQ(draw(L"SHADOW").pixels, shadowed.pixels) << "instancing changes the shadowed picture";
}

TEST_F(TestWorldGoldenTest, AHundredLossesAndResetsWithAThousandObjectsLeaveNoLeak) {
  // Copies of a lamp out of sight behind the camera, up to a thousand objects.
  constexpr int kObjects = 1000;
  for (int i = static_cast<int>(manager->getEntries().size()); i < kObjects; ++i) {
    const std::wstring name = L"Kopie_" + std::to_wstring(i);
    ASSERT_EQ(execute(L"OBJ_Clone Laterne_West " + name), L"Objekt kopiert!");
    execute(L"OBJ_SetPosition " + name + L" " + std::to_wstring(-60 - i % 30) + L" 4 " +
            std::to_wstring(-60 - i / 30));
  }
  ASSERT_EQ(manager->getEntries().size(), static_cast<std::size_t>(kObjects));
  manager->onResetDevice();  // the box drawer's buffers, made at start
  const testing_support::Picture before = draw(L"SHADOW");
  device()->EndScene();
  const std::size_t resources = platform::d3d9::liveResources(device());
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(graphics_test::ProgramDevice::loseAndReset()) << "reset " << i;
  }
  EXPECT_EQ(platform::d3d9::liveResources(device()), resources);
  ASSERT_EQ(device()->BeginScene(), D3D_OK);
  EXPECT_EQ(draw(L"SHADOW").pixels, before.pixels);
}

}  // namespace
}  // namespace objekt_test
