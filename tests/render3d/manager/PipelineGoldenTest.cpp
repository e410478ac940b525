// Pictures drawn through the pipeline with the scene routines, compared
// with golden images (every channel within 2 of 255): water with its
// reflection and refraction; the scene shadowed by the shadow pass in two
// splits, and by the map of the shadow-map pass; a box mirroring the cube
// map drawn around it. Each is drawn on one thread and on four, alike.
// And the same picture of the whole pipeline (lit scene, shadows, water)
// after a hundred device losses and resets.
// The HDR picture (a scene lit far beyond white, tone-mapped, with bloom
// and star) likewise: a golden image within 2 of 255, and the same picture
// after device losses and resets.

#include <functional>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include <graphics/TextureCube.h>
#include <graphics/TextureManager.h>
#include <render3d/hdr/HDRRenderer.h>
#include <render3d/manager/RenderManager.h>
#include <render3d/passes/RenderPassPSSMShadowMap.h>
#include <render3d/passes/RenderPassShadow.h>
#include <render3d/passes/RenderPassWater.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <tests/render3d/hdr/HDRTestSupport.h>
#include <tests/render3d/view/PipelineTestSupport.h>
#include <tests/support/ResetRounds.h>
#include <tests/support/ThreadCounts.h>

namespace pipeline_test {
namespace {

using Zelvo::RenderPassTechnique;

constexpr int kGoldenTolerance = 2;
constexpr int kShadowPixels = 600;

std::string goldenPath(const std::string& name) {
  return std::string(ZELVO_TEST_DATA) + "/" + name;
}

// The test scene: a ground plate, a red block and a blue pillar standing in
// a pool, the sun from the upper left; every object in every step of the
// passes "S" (shadow), "W" (water), "SCENE", the shadow-map pass "M", the
// receiving pass "R" and the cube-map pass "C".
class PipelineGoldenTest : public PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    device()->EndScene();
    startDevice(320, 240);
    mesh = makeRoutineEffect("Mesh");
    depth = makeRoutineEffect("MeshDepth");
    shadow = makeRoutineEffect("MeshShadowLow");
    waterDepth = makeRoutineEffect("WaterDepth");
    water = makeRoutineEffect("Water");
    graph.getSunLightSystem().setLight({-0.6f, 1.0f, -0.5f}, {1.0f, 0.96f, 0.88f, 1.0f},
                                       {0.35f, 0.38f, 0.45f, 1.0f});
    const std::vector<std::vector<std::wstring>> solid{{L"S", L"CAST"},
                                                       {L"S", L"RECEIVE"},
                                                       {L"SCENE"},
                                                       {L"W", L"REFLECTION"},
                                                       {L"W", L"REFRACTION"},
                                                       {L"W", L"DEPTH"},
                                                       {L"M"},
                                                       {L"M", L"CAST"},
                                                       {L"R"},
                                                       {L"C"}};
    ground = std::make_unique<TestObjekt>(L"ground", calls, solid);
    ground->minimum = {-6.0f, -2.0f, -6.0f};
    ground->maximum = {6.0f, -1.5f, 6.0f};
    ground->color = 0xFFC8B48C;
    block = std::make_unique<TestObjekt>(L"block", calls, solid);
    block->minimum = {-3.0f, -1.5f, -1.0f};
    block->maximum = {-1.0f, 1.5f, 1.0f};
    block->color = 0xFFC83C32;
    pillar = std::make_unique<TestObjekt>(L"pillar", calls, solid);
    pillar->minimum = {1.5f, -1.5f, 1.0f};
    pillar->maximum = {2.5f, 3.0f, 2.0f};
    pillar->color = 0xFF3C64C8;
    pool = std::make_unique<TestWater>(L"pool", calls,
                                       std::vector<std::vector<std::wstring>>{{L"W", L"WATER"}});
    pool->minimum = {0.0f, -0.02f, -4.0f};
    pool->maximum = {5.0f, 0.0f, 4.0f};
    pool->color = 0xFFFFFFFF;
    pool->effect = water;
    for (TestObjekt* o : {ground.get(), block.get(), pillar.get()}) {
      o->effects = {{RenderPassTechnique::T_DIFFUSE, mesh},
                    {RenderPassTechnique::T_DEPTH, depth},
                    {RenderPassTechnique::T_SHADOW, shadow},
                    {RenderPassTechnique::T_DEPTH_WATER, waterDepth}};
      graph.addObject(o);
    }
    graph.addObject(pool.get());
    view = camera({-3.0f, 6.0f, -8.0f}, {0.5f, -0.5f, 0.5f});
    view->setFOV(60.0, 0.0);
    view->setZNearFar(1.0, 40.0);
  }

  void TearDown() override {
    manager.reset();
    Zelvo::HDRRenderer::requestedHDRMode = 0;
    if (lamp) {
      graph.removeObject(lamp.get());
    }
    for (Zelvo::BaseObjekt* o : std::initializer_list<Zelvo::BaseObjekt*>{
             ground.get(), block.get(), pillar.get(), pool.get()}) {
      graph.removeObject(o);
    }
    PipelineTest::TearDown();
  }

  // A render manager with the passes of the golden pictures, in use.
  void loadPipeline(const wchar_t* shadowQuality, const wchar_t* waterQuality) {
    load(std::wstring(LR"(<RENDERPASS NAME="SCENE"/>
      <RENDERPASS NAME="S" TYPE="SHADOW" SHADOW_QUALITY=")") +
             shadowQuality +
             LR"(">
        <PSSM SPLITS="2" LAMBDA="0.5" LIGHTDIST="40" ZMIN_OFFSET="0" LIGHT_FOV="45"/></RENDERPASS>
      <RENDERPASS NAME="W" TYPE="WATER" QUALITY=")" +
             waterQuality + LR"("/>)",
         L"\"|SCENE|\" \"|S|\" \"|W|\"");
  }

  // A render manager with these passes, those of `active` in use.
  void load(const std::wstring& passes, const std::wstring& active) {
    manager = std::make_unique<Zelvo::RenderManager>();
    manager->load(parse(L"<RENDERPASSES>" + passes + L"<ACTIVE_RENDERPASSES> " + active +
                        L" </ACTIVE_RENDERPASSES></RENDERPASSES>"));
    manager->setSceneGraph(&graph);
  }

  // The lit scene in floats with a lamp glowing twelve times as bright as
  // white over it: HDR is asked for ("RP_HDR 1") before the file, whose
  // HDR_RENDERING keeps the forward buffer in floats.
  void loadHDRPipeline() {
    const std::wstring effect = registerHDREffect();
    std::string glowing = routineEffectSource("Mesh");
    glowing.replace(glowing.find("float g_Ks"), 0, "float g_Emissive : register(c29) = 12;\n");
    glowing.replace(glowing.find("+ g_Ks +"), 8, "+ g_Ks + g_Emissive +");
    lamp = std::make_unique<TestObjekt>(L"lamp", calls,
                                        std::vector<std::vector<std::wstring>>{{L"SCENE"}});
    lamp->minimum = {-0.3f, 1.6f, -0.3f};
    lamp->maximum = {0.3f, 2.2f, 0.3f};
    lamp->color = 0xFFFFF0D0;
    lamp->effect = buildEffect(L"Lamp", "lamp", glowing);
    graph.addObject(lamp.get());
    graph.getSunLightSystem().setLight({-0.6f, 1.0f, -0.5f}, {3.0f, 2.8f, 2.5f, 1.0f},
                                       {0.5f, 0.55f, 0.7f, 1.0f});
    manager = std::make_unique<Zelvo::RenderManager>();
    manager->setHDRMode(1);
    manager->load(
        parse(LR"(<RENDERPASSES>
      <RENDERPASS NAME="SCENE"/>
      <HDR_RENDERING HDR_EFFECT=")" +
              effect + LR"(" HDR_MODE="FORWARD" MIDDLE_GRAY="0.5"
        BRIGHT_PASS="1.5 1" GLARE_TYPE="4" BLOOM_SCALE="1" STAR_SCALE="0.8"/>
      <ACTIVE_RENDERPASSES> "|SCENE|" </ACTIVE_RENDERPASSES>
    </RENDERPASSES>)"));
    manager->setSceneGraph(&graph);
  }

  // The scene into the forward buffer, then its HDR picture to the back
  // buffer.
  testing_support::Picture drawHDR() {
    IDirect3DTexture9* scene = manager->getForwardRenderer().getForwardTexture();
    EXPECT_NE(scene, nullptr);
    if (!scene) {
      return {};
    }
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* floats = nullptr;
    device()->GetRenderTarget(0, &back);
    scene->GetSurfaceLevel(0, &floats);
    device()->SetRenderTarget(0, floats);
    device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF8CA0B4, 1.0f, 0);
    manager->getRenderPass(L"SCENE")->render(view.get());
    device()->SetRenderTarget(0, back);
    EXPECT_TRUE(manager->getHDRRenderer().render(scene, back, 0.0f, view.get()));
    floats->Release();
    back->Release();
    return backBuffer();
  }

  // Clears the back buffer and draws the passes named, in order.
  testing_support::Picture draw(std::initializer_list<const wchar_t*> passes) {
    device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF8CA0B4, 1.0f, 0);
    for (const wchar_t* name : passes) {
      Zelvo::RenderPass* pass = manager->getRenderPass(name);
      EXPECT_NE(pass, nullptr);
      if (pass) {
        pass->render(view.get());
      }
    }
    return backBuffer();
  }

  // The picture `frame` draws, drawn on one thread and on four: the two
  // must be the same.
  static testing_support::Picture onThreads(
      const std::function<testing_support::Picture()>& frame) {
    const auto [one, four] = testing_support::onOneAndFourThreads(frame);
    EXPECT_EQ(one.pixels, four.pixels) << "the picture depends on the number of threads";
    return four;
  }

  // How many pixels of `shadowed` are darker than those of `lit`; none
  // may be lighter.
  static int darkerPixels(const testing_support::Picture& lit,
                          const testing_support::Picture& shadowed) {
    int darker = 0;
    for (std::size_t i = 0; i < lit.pixels.size(); ++i) {
      const std::uint32_t a = lit.pixels[i] & 0xFFFFFFu;
      const std::uint32_t b = shadowed.pixels[i] & 0xFFFFFFu;
      for (int shift : {0, 8, 16}) {
        EXPECT_LE((b >> shift) & 0xFFu, (a >> shift) & 0xFFu) << "pixel " << i;
      }
      darker += a != b ? 1 : 0;
    }
    return darker;
  }

  CallLog calls;
  Zelvo::SceneGraph graph;
  Zelvo::Effect* mesh = nullptr;
  Zelvo::Effect* depth = nullptr;
  Zelvo::Effect* shadow = nullptr;
  Zelvo::Effect* waterDepth = nullptr;
  Zelvo::Effect* water = nullptr;
  std::unique_ptr<TestObjekt> ground;
  std::unique_ptr<TestObjekt> block;
  std::unique_ptr<TestObjekt> pillar;
  std::unique_ptr<TestWater> pool;
  std::unique_ptr<TestObjekt> lamp;
  std::unique_ptr<Zelvo::LookAtCamera> view;
  std::unique_ptr<Zelvo::RenderManager> manager;
};

TEST_F(PipelineGoldenTest, WaterWithReflectionAndRefraction) {
  loadPipeline(L"NONE", L"MEDIUM");
  EXPECT_TRUE(
      matchesGolden(draw({L"SCENE", L"W"}), goldenPath("water.png"), kGoldenTolerance, false));
}

// The shadow pass draws the scene lit, its shadows from two maps, one per
// split: beside the scene drawn lit without shadows they only darken, and
// they are there (the block's and the pillar's cover more than
// kShadowPixels).
TEST_F(PipelineGoldenTest, TheSceneShadowedInTwoSplits) {
  loadPipeline(L"LOW", L"NONE");
  const testing_support::Picture lit = draw({L"SCENE"});
  const testing_support::Picture shadowed = onThreads([&] { return draw({L"S"}); });
  EXPECT_TRUE(matchesGolden(shadowed, goldenPath("shadow.png"), kGoldenTolerance, false));
  EXPECT_GT(darkerPixels(lit, shadowed), kShadowPixels);
}

// The shadow-map pass draws one split's map into a surface the test hands
// it; the receivers ("R", with the shadow routine) read it through the
// split's matrix: the same shadows.
TEST_F(PipelineGoldenTest, TheSceneShadowedByTheShadowMapPass) {
  load(
      LR"(<RENDERPASS NAME="SCENE"/>
      <RENDERPASS NAME="M" TYPE="SHADOW_MAP">
        <PSSM SPLITS="1" LIGHTDIST="40" ZMIN_OFFSET="0" LIGHT_FOV="45"/></RENDERPASS>
      <RENDERPASS NAME="R" TECHNIQUE="T_SHADOW"/>)",
      L"\"|SCENE|\" \"|M|\" \"|R|\"");
  constexpr UINT kSide = 1024;
  IDirect3DTexture9* map = nullptr;
  ASSERT_EQ(device()->CreateTexture(kSide, kSide, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F,
                                    D3DPOOL_DEFAULT, &map, nullptr),
            D3D_OK);
  IDirect3DSurface9* surface = nullptr;
  map->GetSurfaceLevel(0, &surface);
  auto* pass = dynamic_cast<Zelvo::RenderPassPSSMShadowMap*>(manager->getRenderPass(L"M"));
  ASSERT_NE(pass, nullptr);
  pass->setSplitSurfaces({surface}, kSide);
  D3DXVECTOR3 toScene = -graph.getSunLightSystem().getLightDirection();
  D3DXVec3Normalize(&toScene, &toScene);
  pass->setLightDirection(toScene);
  const testing_support::Picture lit = draw({L"SCENE"});
  const testing_support::Picture shadowed = onThreads([&] {
    pass->render(view.get());
    EXPECT_EQ(pass->getSplitMatrices().size(), 1u);
    D3DXMATRIX viewToLight;
    D3DXMatrixMultiply(&viewToLight, &view->getViewInverseMatrix(), &pass->getSplitMatrices()[0]);
    shadow->getD3DXEffect()->SetMatrix("g_ViewToLightProj", &viewToLight);
    shadow->getD3DXEffect()->SetTexture("g_ShadowTexture", map);
    return draw({L"R"});
  });
  EXPECT_TRUE(matchesGolden(shadowed, goldenPath("shadow_map.png"), kGoldenTolerance, false));
  EXPECT_GT(darkerPixels(lit, shadowed), kShadowPixels);
  shadow->getD3DXEffect()->SetTexture("g_ShadowTexture", nullptr);
  surface->Release();
  map->Release();
}

// A box standing between the block and the pillar mirrors the cube map
// that the pass "C" draws around it (the scene but the box): the pillar in
// its top, the ground in its sides.
TEST_F(PipelineGoldenTest, ABoxMirroringTheCubeMapAroundIt) {
  const std::wstring cubeName = L"PipelineGoldenCube";
  auto* cube = new Zelvo::TextureCube(d3d().getTextureContext());
  cube->rename(cubeName);
  ASSERT_TRUE(cube->create(64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT));
  ASSERT_TRUE(d3d().getTextureManager()->add(cube, true));
  load(
      LR"(<RENDERPASS NAME="SCENE"/>
      <RENDERPASS NAME="C" TYPE="CUBE_MAP" CUBE_MAP=")" +
          cubeName +
          LR"(" USE_POSITION="OBJEKT" OBJEKT="mirror" Z_MIN="0.1" Z_MAX="40">
        <CLEAR_PARAMS CLEAR="COLOR ZBUFFER" CLEAR_COLOR="FF8CA0B4"/></RENDERPASS>)",
      L"\"|SCENE|\" \"|C|\"");
  Zelvo::Effect* mirrorEffect = makeRoutineEffect("Mesh");
  mirrorEffect->getD3DXEffect()->SetFloat("g_Kr", 0.8f);
  mirrorEffect->getD3DXEffect()->SetTexture("g_CubeMap", cube->getD3DBaseTexture());
  TestObjekt mirror(L"mirror", calls, {{L"SCENE"}});
  mirror.minimum = {0.0f, -1.5f, -1.5f};
  mirror.maximum = {1.2f, 0.5f, -0.3f};
  mirror.color = 0xFFFFFFFF;
  mirror.effects = {{RenderPassTechnique::T_DIFFUSE, mirrorEffect}};
  graph.addObject(&mirror);
  const testing_support::Picture picture = onThreads([&] { return draw({L"C", L"SCENE"}); });
  EXPECT_TRUE(matchesGolden(picture, goldenPath("cube_map.png"), kGoldenTolerance, false));
  mirrorEffect->getD3DXEffect()->SetTexture("g_CubeMap", nullptr);
  graph.removeObject(&mirror);
  // The program's texture manager lives as long as the process: the cube
  // goes with the pass that holds it.
  d3d().getTextureManager()->releaseAll();
}

TEST_F(PipelineGoldenTest, AHundredLossesAndResetsLeaveNoLeakAndTheSamePicture) {
  loadPipeline(L"LOW", L"MEDIUM");
  const testing_support::Picture before = draw({L"SCENE", L"S", L"W"});
  device()->EndScene();
  const std::size_t resources = platform::d3d9::liveResources(device());
  for (int i = 0; i < testing_support::kDeviceResetRounds; ++i) {
    ASSERT_TRUE(graphics_test::ProgramDevice::loseAndReset()) << "reset " << i;
  }
  EXPECT_EQ(platform::d3d9::liveResources(device()), resources);
  ASSERT_EQ(device()->BeginScene(), D3D_OK);
  const testing_support::Picture after = draw({L"SCENE", L"S", L"W"});
  EXPECT_EQ(after.pixels, before.pixels);
  auto* shadowPass = dynamic_cast<Zelvo::RenderPassShadow*>(manager->getRenderPass(L"S"));
  auto* waterPass = dynamic_cast<Zelvo::RenderPassWater*>(manager->getRenderPass(L"W"));
  ASSERT_TRUE(shadowPass && waterPass);
  EXPECT_NE(shadowPass->getShadowTexture(), nullptr);
  EXPECT_NE(waterPass->getRefractionTexture(), nullptr);
}

TEST_F(PipelineGoldenTest, HdrWithBloomAndStar) {
  loadHDRPipeline();
  EXPECT_TRUE(matchesGolden(drawHDR(), goldenPath("hdr.png"), kGoldenTolerance, false));
}

TEST_F(PipelineGoldenTest, HdrPictureIsTheSameAfterLossesAndResets) {
  loadHDRPipeline();
  const testing_support::Picture before = drawHDR();
  device()->EndScene();
  const std::size_t resources = platform::d3d9::liveResources(device());
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(graphics_test::ProgramDevice::loseAndReset()) << "reset " << i;
  }
  EXPECT_EQ(platform::d3d9::liveResources(device()), resources);
  ASSERT_EQ(device()->BeginScene(), D3D_OK);
  EXPECT_TRUE(manager->getHDRRenderer().hasBuffers());
  EXPECT_EQ(manager->getHDRRenderer().getMode(), 1u);
  const testing_support::Picture after = drawHDR();
  EXPECT_EQ(after.pixels, before.pixels);
}

}  // namespace
}  // namespace pipeline_test
