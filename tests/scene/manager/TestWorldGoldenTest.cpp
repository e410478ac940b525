// The test world loaded from the archive's objects file, on a lawn, and
// drawn at dusk through the render manager's deferred renderer with the
// archive's effect: the sun as a sky light casting its shadow in two
// splits, and the two street lamps' point lights, which the lamps switch on
// as they enter the scene graph. The picture is compared with a golden
// image (every channel within 2 of 255), with a point of the lawn in the
// sun, one in a house's shadow and one under a lamp; it is the same whether
// the copies in it are drawn by instancing or one by one, and after a
// hundred device losses and resets with a thousand mesh objects alive,
// which leave no device resource behind.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <core/EngineParams.h>
#include <platform/d3d9/DeviceTestHooks.h>
#include <render3d/base/MyQuality.h>
#include <render3d/manager/RenderManager.h>
#include <render3d/renderers/DeferredRenderer.h>
#include <tests/render3d/renderers/DeferredEffectSource.h>
#include <tests/render3d/renderers/RegisteredEffects.h>
#include <tests/scene/manager/TestWorldSupport.h>
#include <tests/support/ResetRounds.h>

namespace objekt_test {
namespace {

constexpr int kGoldenTolerance = 2;

// The G-buffer pass, the sun's shadow-map pass and the deferred renderer:
// the lamps' light "Laterne" as a template the lamps clone, and the sun.
constexpr wchar_t kDeferredWorld[] =
    LR"(<RENDERPASSES>
  <RENDERPASS NAME="GB" TECHNIQUE="T_DEFERRED_3RT"/>
  <RENDERPASS NAME="DIR" TYPE="SHADOW_MAP">
    <PSSM SPLITS="2" LAMBDA="0.5" LIGHTDIST="60" ZMIN_OFFSET="0" LIGHT_FOV="45"/></RENDERPASS>
  <DEFERRED_RENDERING CLEAR_EFFECT="DeferredClear" POINT_LIGHT_EFFECT="DeferredPointLight"
      DIRECTIONAL_LIGHT_EFFECT="DeferredDirectionalLight" EMISSIVE_LIGHT_EFFECT="DeferredEmissive"
      SPOT_LIGHT_EFFECT="DeferredSpotLight" COMPOSE_EFFECT="DeferredCompose" GBUFFER_PASS="GB"
      SHADOWPASS_DIRECTION="DIR" ENABLE="1">
    <VORLAGE_LIGHTS>
      <LIGHT NAME="Laterne" TYPE="POINT" RADIUS="9" COLOR="ffffb060" INTENSITY="1.6"/>
    </VORLAGE_LIGHTS>
    <ACTIVE_LIGHTS>
      <LIGHT NAME="Sonne" TYPE="DIR" SKYLIGHT="1" COLOR="ffffffff" SHADOW_TYPE="DYNAMIC"
          SHADOWMAPSIZE="512" SHADOW_DENSITY="0.8" PSSM_LEVELS="2" PSSM_LAMBDA="0.5"/>
    </ACTIVE_LIGHTS>
  </DEFERRED_RENDERING>
  <FORWARD_RENDERING CLEAR_COLOR="ff4a5a78"/>
</RENDERPASSES>)";

class TestWorldGoldenTest : public TestWorldTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    device()->EndScene();
    startDevice(640, 480);
    Zelvo::setCurrentQuality(Zelvo::MyQuality::HIGH);
    deferredEffects.emplace();
    for (const auto& [routine, volume] : pipeline_test::kDeferredRoutines) {
      deferredEffects->add(buildEffect(std::wstring(routine, routine + std::strlen(routine)),
                                       routine,
                                       pipeline_test::deferredEffectSource(routine, volume)));
    }
    Zelvo::DeferredRenderer::deferredRequested = true;
    renderManager = std::make_unique<Zelvo::RenderManager>();
    renderManager->load(parseNode(kDeferredWorld));
    renderManager->setSceneGraph(graph.get());
    ASSERT_TRUE(deferred().isEnabled());
    // The objects find the lamps' template light through the render manager.
    Zelvo::ObjektServices services = programServices();
    services.lights = renderManager->getDeferredRenderer();
    makeManager(services);
    loadWorld();
    // A low evening sun from the right, so that the houses' shadows fall
    // long across the lawn in view and the lamps' light shows.
    graph->getSunLightSystem().setLight({0.8f, 0.45f, 0.1f}, {0.8f, 0.55f, 0.38f, 1.0f},
                                        {0.16f, 0.18f, 0.26f, 1.0f});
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
    deferredEffects.reset();
    Zelvo::DeferredRenderer::deferredRequested = false;
    ManagerTest::TearDown();
  }

  Zelvo::DeferredRenderer& deferred() const { return *renderManager->getDeferredRenderer(); }

  // One deferred frame into the back buffer.
  testing_support::Picture draw() {
    device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    deferred().render(view.get());
    return backBuffer();
  }

  std::optional<pipeline_test::RegisteredEffects> deferredEffects;
  std::unique_ptr<Zelvo::RenderManager> renderManager;
  std::unique_ptr<Zelvo::LookAtCamera> view;
};

int brightness(std::uint32_t pixel) {
  return static_cast<int>((pixel >> 16) & 0xFF) + static_cast<int>((pixel >> 8) & 0xFF) +
         static_cast<int>(pixel & 0xFF);
}

// The lamps' lights come with the lamps, one each, and light the ground
// under them; the lawn in a house's shadow is darker than in the open sun.
TEST_F(TestWorldGoldenTest, TheWorldAtDuskLooksAlikeWithAndWithoutInstancing) {
  ASSERT_EQ(deferred().getActiveLights().size(), 3u) << "the sun and the two lamps";
  const testing_support::Picture lit = draw();
  EXPECT_TRUE(matchesGolden(lit, std::string(ZELVO_TEST_DATA) + "/test_world.png", kGoldenTolerance,
                            false));
  constexpr int kOpen[2] = {600, 400};
  constexpr int kBehindHouse[2] = {140, 420};
  EXPECT_LT(brightness(lit.at(kBehindHouse[0], kBehindHouse[1])),
            brightness(lit.at(kOpen[0], kOpen[1])) * 3 / 4)
      << "no house casts a shadow on the lawn";
  for (const wchar_t* lamp : {L"Laterne_West", L"Laterne_Ost"}) {
    manager->findObject(lamp)->switchLightsOff();
  }
  ASSERT_EQ(deferred().getActiveLights().size(), 1u);
  const testing_support::Picture unlit = draw();
  const struct {
    const char* lamp;
    int x;
    int y;
  } underLamps[] = {{"west, on the street", 240, 280}, {"east, on the pavement", 320, 210}};
  for (const auto& under : underLamps) {
    EXPECT_GT(brightness(lit.at(under.x, under.y)), brightness(unlit.at(under.x, under.y)) + 60)
        << "the " << under.lamp << " lamp lights nothing";
  }
  for (const wchar_t* lamp : {L"Laterne_West", L"Laterne_Ost"}) {
    manager->findObject(lamp)->switchLightsOn();
  }
  Zelvo::instancing = true;
  EXPECT_EQ(draw().pixels, lit.pixels) << "instancing changes the picture";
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
  // The sun's shadow maps are made again by the first frame after a reset:
  // the resources are counted after a frame.
  const testing_support::Picture before = draw();
  device()->EndScene();
  const std::size_t resources = platform::d3d9::liveResources(device());
  for (int i = 0; i < testing_support::kDeviceResetRounds; ++i) {
    ASSERT_TRUE(graphics_test::ProgramDevice::loseAndReset()) << "reset " << i;
  }
  ASSERT_EQ(device()->BeginScene(), D3D_OK);
  EXPECT_EQ(draw().pixels, before.pixels);
  device()->EndScene();
  EXPECT_EQ(platform::d3d9::liveResources(device()), resources);
  ASSERT_EQ(device()->BeginScene(), D3D_OK);
}

}  // namespace
}  // namespace objekt_test
