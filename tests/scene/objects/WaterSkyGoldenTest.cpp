// Pictures of the archive's lake world (its objects, effects, textures,
// sun light and render passes) drawn with the scene routines, compared
// with golden images (every channel within 2 of 255): the lake that
// mirrors a house and shows its bed through the water, the same lake
// frozen, and the sky at morning, noon and dusk with its clouds driven by
// the sun light. Each is drawn on one thread and on four, alike. And the
// lake and the sky after a hundred device losses and resets: no leak, the
// same picture.

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <graphics/EffectManager.h>
#include <graphics/MeshManager.h>
#include <graphics/TextureManager.h>
#include <platform/d3d9/DeviceTestHooks.h>
#include <render3d/manager/RenderManager.h>
#include <render3d/passes/RenderPass.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <scene/objects/SunObjekt.h>
#include <tests/scene/objects/LakeWorldTest.h>
#include <tests/scene/objects/WaterSkyKinds.h>
#include <tests/support/GoldenImage.h>
#include <tests/support/ResetRounds.h>
#include <tests/support/ThreadCounts.h>

namespace objekt_test {
namespace {

constexpr int kGoldenTolerance = 2;

std::string goldenPath(const std::string& name) {
  return std::string(ZELVO_TEST_DATA) + "/" + name;
}

std::vector<std::uint8_t> meshBytes(const char* name) {
  std::ifstream in(std::string(ZELVO_TEST_WORLD) + "/" + name + ".glb", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lake ("See", or frozen "Eissee") before a house with its bed below,
// and the sky around the camera: background, sun and a cloud layer.
class WaterSkyGoldenTest : public LakeWorldTest {
 protected:
  void SetUp() override {
    ObjektTest::SetUp();
    device()->EndScene();
    startDevice(640, 480);
    Zelvo::MeshManager& meshes = *d3d().getMeshManager();
    meshes.createBuiltInMeshes(device());
    for (const char* name : {"haus", "see", "seegrund"}) {
      const std::vector<std::uint8_t> bytes = meshBytes(name);
      ASSERT_TRUE(meshes.loadGltf(std::wstring(name, name + std::strlen(name)), bytes.data(),
                                  bytes.size(), device()));
    }
    loadLakeWorld();
    graph.getSunLightSystem().setLight({-0.6f, 1.0f, 0.8f}, {1.0f, 0.96f, 0.88f, 1.0f},
                                       {0.35f, 0.38f, 0.45f, 1.0f});
    view = camera({-2.0f, 5.0f, 14.0f}, {0.0f, 0.0f, 0.0f});
    view->setFOV(60.0, 0.0);
    view->setZNearFar(1.0, 100.0);
  }

  void TearDown() override {
    manager.reset();
    for (Zelvo::SceneObjekt* object : placed) {
      graph.removeObject(object);
    }
    placed.clear();
    Zelvo::BaseObjekt::setSkyTexture(nullptr);
    Zelvo::BaseObjekt::setBackgroundTexture(nullptr);
    Zelvo::BaseObjekt::setEnvironmentTexture(nullptr);
    // The meshes go with the device's registry; no declaration of theirs may
    // count as set.
    Zelvo::BaseObjekt::clearDeclarationCache();
    LakeWorldTest::TearDown();
  }

  // An object of the node, registered with the test and the graph.
  Zelvo::SceneObjekt* place(const Zelvo::XMLNode& node) {
    Zelvo::SceneObjekt* object = makeKind(node, context);
    EXPECT_NE(object, nullptr);
    owned.push_back(Zelvo::Retained<Zelvo::SceneObjekt>::adopt(object));
    graph.addObject(object);
    placed.push_back(object);
    return object;
  }

  // The house and the lake's bed in the scene pass and every image of the
  // water pass; the lake `name` (open or frozen) in the water pass alone,
  // which draws at medium quality.
  void placeLake(const wchar_t* name) {
    for (const wchar_t* part : {L"Seehaus", L"Seegrund", name}) {
      place(objectNode(part));
    }
    Zelvo::XMLNode passes;
    ASSERT_TRUE(passes.load(L"data\\renderpass.rp", 0));
    manager = std::make_unique<Zelvo::RenderManager>();
    manager->load(passes);
    manager->setWaterQuality(Zelvo::MyQuality::MED);
    manager->setSceneGraph(&graph);
  }

  testing_support::Picture drawLake() {
    device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF8CA0B4, 1.0f, 0);
    for (const wchar_t* name : {L"SCENE", L"WATER"}) {
      manager->getRenderPass(name)->render(view.get());
    }
    return backBuffer();
  }

  // The sky's three elements around the camera, each a sphere drawn from
  // inside: the background opaque, the sun and the clouds blended over it.
  void placeSky() {
    graph.getSunLightSystem().load(sunNode());
    for (const wchar_t* element : {L"Himmel", L"Sonne", L"Wolken"}) {
      sky.push_back(place(objectNode(element)));
    }
  }

  testing_support::Picture drawSky(int hour) {
    graph.getSunLightSystem().setTime(hour, 0, 0);
    // The sun light's textures and light for the objects, as a pass does.
    std::vector<Zelvo::BaseObjekt*> list(sky.begin(), sky.end());
    graph.setLightParams(list);
    device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device()->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    for (std::size_t i = 0; i < sky.size(); ++i) {
      Zelvo::SceneObjekt& element = *sky[i];
      element.setLightParams(graph.getSunLightSystem().getLightDirection(),
                             graph.getSunLightSystem().getDiffuseColor(),
                             graph.getSunLightSystem().getAmbientColor());
      element.updateCameraDistance(view.get(), nullptr);
      element.setRenderPassTechnique(Zelvo::RenderPassTechnique::T_DIFFUSE, Zelvo::MyQuality::OFF);
      device()->SetRenderState(D3DRS_ALPHABLENDENABLE, i == 0 ? FALSE : TRUE);
      ID3DXEffect* fx = element.getEffect()->getD3DXEffect();
      UINT passes = 0;
      fx->Begin(&passes, 0);
      fx->BeginPass(0);
      // As a pass does before each draw loop: the effect's state block
      // puts the device's declaration back at its end.
      Zelvo::BaseObjekt::clearDeclarationCache();
      element.render(view.get());
      fx->EndPass();
      fx->End();
    }
    device()->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device()->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    return backBuffer();
  }

  static testing_support::Picture onThreads(
      const std::function<testing_support::Picture()>& frame) {
    const auto [one, four] = testing_support::onOneAndFourThreads(frame);
    EXPECT_EQ(one.pixels, four.pixels) << "the picture depends on the number of threads";
    return four;
  }

  Zelvo::ObjektContext context = loneContext();
  Zelvo::SceneGraph graph;
  std::vector<Zelvo::Retained<Zelvo::SceneObjekt>> owned;
  std::vector<Zelvo::SceneObjekt*> placed;
  std::vector<Zelvo::SceneObjekt*> sky;
  std::unique_ptr<Zelvo::LookAtCamera> view;
  std::unique_ptr<Zelvo::RenderManager> manager;
};

TEST_F(WaterSkyGoldenTest, ALakeMirrorsTheHouseAndShowsItsBed) {
  placeLake(L"See");
  const testing_support::Picture picture = onThreads([&] { return drawLake(); });
  EXPECT_TRUE(matchesGolden(picture, goldenPath("lake.png"), kGoldenTolerance, false));
}

TEST_F(WaterSkyGoldenTest, AFrozenLakeCoversItsBed) {
  placeLake(L"Eissee");
  const testing_support::Picture picture = onThreads([&] { return drawLake(); });
  EXPECT_TRUE(matchesGolden(picture, goldenPath("ice.png"), kGoldenTolerance, false));
}

TEST_F(WaterSkyGoldenTest, TheSkyAtMorningNoonAndDusk) {
  placeSky();
  const struct {
    int hour;
    const char* golden;
  } times[] = {{8, "sky_morning.png"}, {13, "sky_noon.png"}, {19, "sky_dusk.png"}};
  for (const auto& t : times) {
    const testing_support::Picture picture = onThreads([&] { return drawSky(t.hour); });
    EXPECT_TRUE(matchesGolden(picture, goldenPath(t.golden), kGoldenTolerance, false)) << t.hour;
  }
}

TEST_F(WaterSkyGoldenTest, AHundredLossesAndResetsLeaveNoLeakAndTheSamePictures) {
  placeLake(L"See");
  place(
      parseNode(LR"(<OBJEKT NAME="Spiegel" TYPE="REFLECTION"><BASE_DATA EFFECT="Wasser"/>
      <MESH_DATA NAME="see"/></OBJEKT>)"));
  place(objectNode(L"Eissee"));
  placeSky();
  const testing_support::Picture lakeBefore = drawLake();
  const testing_support::Picture skyBefore = drawSky(13);
  device()->EndScene();
  const std::size_t resources = platform::d3d9::liveResources(device());
  for (int i = 0; i < testing_support::kDeviceResetRounds; ++i) {
    ASSERT_TRUE(graphics_test::ProgramDevice::loseAndReset()) << "reset " << i;
  }
  EXPECT_EQ(platform::d3d9::liveResources(device()), resources);
  ASSERT_EQ(device()->BeginScene(), D3D_OK);
  EXPECT_EQ(drawLake().pixels, lakeBefore.pixels);
  EXPECT_EQ(drawSky(13).pixels, skyBefore.pixels);
}

}  // namespace
}  // namespace objekt_test
