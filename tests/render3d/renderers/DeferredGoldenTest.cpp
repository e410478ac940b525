// The deferred frame through the pipeline: a test scene lit by a
// directional light, a point light, a spot light and a combination of two
// small point lights, compared with a golden image (every channel within 2
// of 255), drawn with full-screen quads and again with light volumes; the
// scene shadowed by a spot, a directional and a point light through the
// three shadow passes; shadows by shadow type and quality level; the light
// post effects; the forward copy; the same pictures after device losses
// and resets; and the same pixels whatever number of threads draws them.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <graphics/MeshManager.h>
#include <graphics/TextureCube.h>
#include <graphics/TextureManager.h>
#include <platform/d3d9/DeviceTestHooks.h>
#include <platform/d3d9/device/Device.h>
#include <render3d/base/MyQuality.h>
#include <render3d/lights/DeferredLight.h>
#include <render3d/manager/RenderManager.h>
#include <render3d/renderers/DeferredRenderer.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/scenegraph/SunLightSystem.h>
#include <tests/render3d/renderers/DeferredEffectSource.h>
#include <tests/render3d/renderers/PostEffectTestSupport.h>
#include <tests/render3d/renderers/RegisteredEffects.h>
#include <tests/render3d/view/PipelineTestSupport.h>
#include <tests/support/ThreadCounts.h>

namespace pipeline_test {
namespace {

using Zelvo::RenderPassTechnique;

constexpr int kDeferredGoldenTolerance = 2;

// The passes and the renderer's effects of every scene below; "%s" is
// where the lights and further keys of "DEFERRED_RENDERING" go.
constexpr wchar_t kDeferredPasses[] =
    LR"(<RENDERPASSES>
      <RENDERPASS NAME="GB" TECHNIQUE="T_DEFERRED_3RT"/>
      <RENDERPASS NAME="SPOT" TECHNIQUE="T_DEPTH" EVERY_FRAME="1000" EVERY_TICK="1000"/>
      <RENDERPASS NAME="DIR" TYPE="SHADOW_MAP">
        <PSSM SPLITS="2" LIGHTDIST="40" ZMIN_OFFSET="0" LIGHT_FOV="45"/></RENDERPASS>
      <RENDERPASS NAME="POINT" TYPE="CUBE_MAP" CUBE_MAP="DeferredShadowCube" USE_POSITION="CAMERA"
          Z_MIN="0.1" Z_MAX="20" TECHNIQUE="T_DEPTH">
        <CLEAR_PARAMS CLEAR="COLOR ZBUFFER" CLEAR_COLOR="FFFFFFFF"/></RENDERPASS>
      <DEFERRED_RENDERING CLEAR_EFFECT="DeferredClear" POINT_LIGHT_EFFECT="DeferredPointLight"
          DIRECTIONAL_LIGHT_EFFECT="DeferredDirectionalLight" EMISSIVE_LIGHT_EFFECT="DeferredEmissive"
          SPOT_LIGHT_EFFECT="DeferredSpotLight" COMPOSE_EFFECT="DeferredCompose" GBUFFER_PASS="GB"
          SHADOWPASS_SPOT="SPOT" SHADOWPASS_DIRECTION="DIR" SHADOWPASS_POINT="POINT" ENABLE="1" )";

// The lights of the first picture.
constexpr wchar_t kSeveralLights[] =
    LR"(>
        <ACTIVE_LIGHTS>
          <LIGHT NAME="Himmel" TYPE="DIR" DIRECTION="0.4 -1 0.6" COLOR="ff8c96b4" INTENSITY="0.6"
              AMIBENT_COLOR="ff262a33"/>
          <LIGHT NAME="Laterne" TYPE="POINT" POSITION="-1.5 2.5 -2.5" RADIUS="7" COLOR="ffffa040"
              INTENSITY="1.4"/>
          <LIGHT NAME="Strahler" TYPE="SPOT" POSITION="3 7 -2" DIRECTION="-0.2 -1 0.35" RADIUS="14"
              THETA="40" FALLOFF_THETA="2" COLOR="ffa0e0ff" INTENSITY="1.5"/>
          <LIGHT NAME="Paar" TYPE="COMBINATION">
            <LIGHT TYPE="POINT" POSITION="-4 -1 -4" RADIUS="3" COLOR="ff40ff60"/>
            <LIGHT TYPE="POINT" POSITION="4 -1 -3.5" RADIUS="3" COLOR="ffff40c0"/>
          </LIGHT>
        </ACTIVE_LIGHTS>)";

// Three lights casting shadows, each through its pass: the sun (two
// splits), a spot light from the front left and a lamp low between block
// and pillar. `%TYPE%` is their shadow type.
constexpr wchar_t kShadowLights[] =
    LR"(>
        <ACTIVE_LIGHTS>
          <LIGHT NAME="Sonne" TYPE="DIR" DIRECTION="0.6 -1 0.5" COLOR="ffb0a898" INTENSITY="0.9"
              AMIBENT_COLOR="ff1c2026" SHADOW_TYPE="%TYPE%" SHADOWMAPSIZE="0 128 256 512"
              SHADOW_DENSITY="0.85" PSSM_LEVELS="2" PSSM_LAMBDA="0.5"/>
          <LIGHT NAME="Strahler" TYPE="SPOT" POSITION="-6 6 -4" DIRECTION="0.8 -1 0.6" RADIUS="18"
              THETA="60" COLOR="ff6090ff" INTENSITY="0.8" SHADOW_TYPE="%TYPE%"
              SHADOWMAPSIZE="0 128 256 512"/>
          <LIGHT NAME="Laterne" TYPE="POINT" POSITION="0.6 -0.6 0" RADIUS="5" COLOR="ffffa040"
              INTENSITY="1.0" SHADOW_TYPE="%TYPE%" CAN_USE_SOFTSHADOWS="0"/>
        </ACTIVE_LIGHTS>)";

// A lamp straight below the camera, 4 from it, and the spot light of the
// shadow scene alone, 5 from it; "%KEYS%" is where further keys of the
// light go.
constexpr wchar_t kLampBelowTheCamera[] =
    LR"(>
        <ACTIVE_LIGHTS>
          <LIGHT NAME="Lampe" TYPE="POINT" POSITION="-3 2 -8" RADIUS="16" COLOR="ffffc080" %KEYS%/>
        </ACTIVE_LIGHTS>)";
constexpr wchar_t kSpotAlone[] =
    LR"(>
        <ACTIVE_LIGHTS>
          <LIGHT NAME="Strahler" TYPE="SPOT" POSITION="-6 6 -4" DIRECTION="0.8 -1 0.6" RADIUS="18"
              THETA="60" COLOR="ff6090ff" SHADOWMAPSIZE="512" %KEYS%/>
        </ACTIVE_LIGHTS>)";

// The lights with `keys` in place of "%KEYS%".
std::wstring withKeys(std::wstring lights, const std::wstring& keys) {
  lights.replace(lights.find(L"%KEYS%"), 6, keys);
  return lights;
}

// The scene of the other pipeline pictures (a ground plate, a red block, a
// blue pillar) in the G-buffer pass "GB" and the three shadow passes, lit
// only by deferred lights.
class DeferredGoldenTest : public PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    device()->EndScene();
    startDevice(320, 240);
    Zelvo::DeferredRenderer::deferredRequested = true;
    // The level the program starts at; an earlier test of this process may
    // have left another.
    Zelvo::setCurrentQuality(Zelvo::MyQuality::HIGH);
    d3d().getMeshManager()->createBuiltInMeshes(device());
    gBuffer = makeRoutineEffect("DeferredGBuffer");
    depth = makeRoutineEffect("MeshDepth");
    effects.emplace();
    for (const auto& [routine, volume] : kDeferredRoutines) {
      effects->add(buildEffect(std::wstring(routine, routine + std::strlen(routine)), routine,
                               deferredEffectSource(routine, volume)));
    }
    auto* cube = new Zelvo::TextureCube(d3d().getTextureContext());
    cube->rename(L"DeferredShadowCube");
    ASSERT_TRUE(cube->create(64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT));
    ASSERT_TRUE(d3d().getTextureManager()->add(cube, true));
    const std::vector<std::vector<std::wstring>> inPasses{
        {L"GB"}, {L"SPOT"}, {L"DIR"}, {L"DIR", L"CAST"}, {L"POINT"}};
    const struct {
      const wchar_t* name;
      D3DXVECTOR3 minimum;
      D3DXVECTOR3 maximum;
      D3DCOLOR color;
    } boxes[] = {{L"ground", {-6.0f, -2.0f, -6.0f}, {6.0f, -1.5f, 6.0f}, 0xFFC8B48C},
                 {L"block", {-3.0f, -1.5f, -1.0f}, {-1.0f, 1.5f, 1.0f}, 0xFFC83C32},
                 {L"pillar", {1.5f, -1.5f, 1.0f}, {2.5f, 3.0f, 2.0f}, 0xFF3C64C8}};
    for (const auto& box : boxes) {
      auto object = std::make_unique<TestObjekt>(box.name, calls, inPasses);
      object->minimum = box.minimum;
      object->maximum = box.maximum;
      object->color = box.color;
      object->effects = {{RenderPassTechnique::T_DEFERRED_3RT, gBuffer},
                         {RenderPassTechnique::T_DEPTH, depth}};
      graph.addObject(object.get());
      objects.push_back(std::move(object));
    }
    view = camera({-3.0f, 6.0f, -8.0f}, {0.5f, -0.5f, 0.5f});
    view->setFOV(60.0, 0.0);
    view->setZNearFar(1.0, 40.0);
    loadManager(kSeveralLights);
  }

  void TearDown() override {
    manager.reset();
    effects.reset();
    for (const auto& object : objects) {
      graph.removeObject(object.get());
    }
    Zelvo::DeferredRenderer::deferredRequested = false;
    Zelvo::setCurrentQuality(Zelvo::MyQuality::HIGH);
    // The program's texture and mesh registries live as long as the
    // process; what they hold was made on this test's device.
    d3d().getTextureManager()->releaseAll();
    d3d().getMeshManager()->clear();
    PipelineTest::TearDown();
  }

  // A render manager of the passes above, "DEFERRED_RENDERING" ended by
  // `rest` (its remaining keys, its children and the closing tag added
  // here).
  void loadManager(const std::wstring& rest) {
    manager.reset();
    manager = std::make_unique<Zelvo::RenderManager>();
    manager->load(parse(std::wstring(kDeferredPasses) + rest + LR"(
      </DEFERRED_RENDERING>
      <FORWARD_RENDERING CLEAR_COLOR="ff8ca0b4"/>
    </RENDERPASSES>)"));
    manager->setSceneGraph(&graph);
  }

  // The shadow scene with its lights' shadow type and further keys.
  void loadShadowScene(const std::wstring& type, const std::wstring& keys = L"") {
    std::wstring lights = kShadowLights;
    for (std::size_t at; (at = lights.find(L"%TYPE%")) != std::wstring::npos;) {
      lights.replace(at, 6, type);
    }
    loadManager(keys + lights);
  }

  Zelvo::DeferredRenderer& deferred() const { return *manager->getDeferredRenderer(); }

  // One deferred frame into the back buffer.
  testing_support::Picture draw() {
    device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    deferred().render(view.get());
    return backBuffer();
  }

  // The same frame on one thread and on four, which must agree.
  testing_support::Picture drawOnThreads() {
    const auto [one, four] = testing_support::onOneAndFourThreads([&] { return draw(); });
    EXPECT_EQ(one.pixels, four.pixels) << "the picture depends on the number of threads";
    return four;
  }

  // How many pixels differ between two pictures by more than the golden
  // tolerance in some channel, and how many of them are darker in `b`.
  static std::pair<int, int> differences(const testing_support::Picture& a,
                                         const testing_support::Picture& b) {
    int differ = 0;
    int darker = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
      int sumA = 0;
      int sumB = 0;
      bool far = false;
      for (int shift = 0; shift < 24; shift += 8) {
        const int ca = static_cast<int>((a.pixels[i] >> shift) & 0xFF);
        const int cb = static_cast<int>((b.pixels[i] >> shift) & 0xFF);
        far = far || std::abs(ca - cb) > kDeferredGoldenTolerance;
        sumA += ca;
        sumB += cb;
      }
      differ += far ? 1 : 0;
      darker += far && sumB < sumA ? 1 : 0;
    }
    return {differ, darker};
  }

  // The texture's level 0 as floats, four a texel, through a float copy.
  std::vector<float> floatTexels(IDirect3DTexture9* texture) const {
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    IDirect3DSurface9* level = nullptr;
    IDirect3DSurface9* copy = nullptr;
    std::vector<float> texels;
    if (SUCCEEDED(texture->GetSurfaceLevel(0, &level)) &&
        SUCCEEDED(device()->CreateRenderTarget(desc.Width, desc.Height, D3DFMT_A32B32G32R32F,
                                               D3DMULTISAMPLE_NONE, 0, TRUE, &copy, nullptr)) &&
        SUCCEEDED(device()->StretchRect(level, nullptr, copy, nullptr, D3DTEXF_NONE))) {
      D3DLOCKED_RECT locked{};
      if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        for (UINT y = 0; y < desc.Height; ++y) {
          const auto* row = reinterpret_cast<const float*>(
              static_cast<const std::uint8_t*>(locked.pBits) + y * static_cast<UINT>(locked.Pitch));
          texels.insert(texels.end(), row, row + 4 * desc.Width);
        }
        copy->UnlockRect();
      }
    }
    for (IDirect3DSurface9* surface : {level, copy}) {
      if (surface) {
        surface->Release();
      }
    }
    return texels;
  }

  // The picture a texture of the renderer holds, through the back buffer.
  testing_support::Picture shown(IDirect3DTexture9* texture) {
    IDirect3DSurface9* surface = nullptr;
    IDirect3DSurface9* back = nullptr;
    EXPECT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
    EXPECT_EQ(device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    EXPECT_EQ(device()->StretchRect(surface, nullptr, back, nullptr, D3DTEXF_NONE), D3D_OK);
    surface->Release();
    back->Release();
    return backBuffer();
  }

  // Whether two pictures agree in colour (the back buffer's alpha means
  // nothing).
  static bool sameColors(const testing_support::Picture& a, const testing_support::Picture& b) {
    if (a.pixels.size() != b.pixels.size()) {
      return false;
    }
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
      if ((a.pixels[i] & 0xFFFFFFu) != (b.pixels[i] & 0xFFFFFFu)) {
        return false;
      }
    }
    return true;
  }

  Zelvo::DeferredLight& light(const wchar_t* name) const {
    Zelvo::DeferredLight* found = deferred().findActiveLight(name);
    EXPECT_NE(found, nullptr) << "no light";
    return *found;
  }

  CallLog calls;
  Zelvo::SceneGraph graph;
  Zelvo::Effect* gBuffer = nullptr;
  Zelvo::Effect* depth = nullptr;
  std::optional<RegisteredEffects> effects;
  std::vector<std::unique_ptr<TestObjekt>> objects;
  std::unique_ptr<Zelvo::LookAtCamera> view;
  std::unique_ptr<Zelvo::RenderManager> manager;
};

TEST_F(DeferredGoldenTest, SeveralLightsLightTheScene) {
  ASSERT_TRUE(deferred().isEnabled());
  EXPECT_TRUE(matchesGolden(draw(), std::string(ZELVO_TEST_DATA) + "/deferred.png",
                            kDeferredGoldenTolerance, false));
}

// Point and spot lights drawn over the sphere mesh where the camera is
// outside it (the two small lamps), over the screen where it is inside
// (the lantern, the spot light): the same picture.
TEST_F(DeferredGoldenTest, LightVolumesLightThePixelsTheQuadsDo) {
  loadManager(std::wstring(L"KUGEL_MESH=\"KUGEL_MESH\"") + kSeveralLights);
  ASSERT_NE(deferred().getSphereMesh(), nullptr);
  ASSERT_TRUE(platform::d3d9::recordDraws(device()));
  const testing_support::Picture picture = drawOnThreads();
  platform::d3d9::recordDraws(device(), false);
  EXPECT_TRUE(matchesGolden(picture, std::string(ZELVO_TEST_DATA) + "/deferred.png",
                            kDeferredGoldenTolerance, false));
  std::map<std::string, int> draws;
  for (const platform::d3d9::DrawRecord& draw : platform::d3d9::recordedDraws(device()).draws) {
    ++draws[draw.routine];
  }
  // Two frames: the two lamps over their volumes, the lantern and the spot
  // light over the screen.
  EXPECT_EQ(draws["DeferredPointLightVolume"], 4);
  EXPECT_EQ(draws["DeferredPointLight"], 2);
  EXPECT_EQ(draws["DeferredSpotLight"], 2);
}

TEST_F(DeferredGoldenTest, ThreeLightsCastShadowsThroughTheirPasses) {
  loadShadowScene(L"NONE");
  const testing_support::Picture lit = draw();
  loadShadowScene(L"DYNAMIC", L"KUGEL_MESH=\"KUGEL_MESH\" ");
  const testing_support::Picture shadowed = drawOnThreads();
  EXPECT_TRUE(matchesGolden(shadowed, std::string(ZELVO_TEST_DATA) + "/deferred_shadows.png",
                            kDeferredGoldenTolerance, false));
  const auto [differ, darker] = differences(lit, shadowed);
  EXPECT_GT(darker, 2000) << "the shadows darken the scene";
  EXPECT_EQ(darker, differ) << "shadows only darken";
  for (const wchar_t* name : {L"Sonne", L"Strahler", L"Laterne"}) {
    EXPECT_FALSE(light(name).isShadowDirty()) << "the shadow of " << name << " was not drawn";
  }
  EXPECT_EQ(light(L"Sonne").getShadow().getMaps().size(), 2u);
  EXPECT_EQ(light(L"Strahler").getShadow().getSide(), 512);
  EXPECT_NE(light(L"Laterne").getShadow().getCube(), nullptr);
}

// The quality level picks each light's shadow type and map size: at OFF
// no light casts (the table's first entries), at LOW the maps are 128
// texels and taken once each (hard); every change lets the maps go.
TEST_F(DeferredGoldenTest, TheQualityLevelChoosesTheShadows) {
  loadShadowScene(L"NONE");
  const testing_support::Picture lit = draw();
  loadShadowScene(L"DYNAMIC");
  const testing_support::Picture high = draw();
  Zelvo::setCurrentQuality(Zelvo::MyQuality::OFF);
  EXPECT_FALSE(light(L"Strahler").getShadow().hasMaps());
  EXPECT_EQ(draw().pixels, lit.pixels) << "no shadows at OFF";
  Zelvo::setCurrentQuality(Zelvo::MyQuality::LOW);
  const testing_support::Picture low = draw();
  EXPECT_EQ(light(L"Strahler").getShadow().getSide(), 128);
  EXPECT_GT(differences(lit, low).second, 2000) << "shadows at LOW";
  EXPECT_NE(low.pixels, high.pixels) << "smaller, harder shadows";
}

// Maps the device refuses leave their light unshadowed, with a log line
// (once: they are asked for again after a device reset or a quality
// change); the lights whose maps it makes still cast.
TEST_F(DeferredGoldenTest, RefusedShadowMapsLeaveTheirLightsUnshadowed) {
  loadShadowScene(L"NONE");
  const testing_support::Picture lit = draw();
  platform::d3d9::capTextureSize(400);
  loadShadowScene(L"DYNAMIC");
  draw();
  const testing_support::Picture shadowed = draw();
  platform::d3d9::capTextureSize(0);
  // Once each, not again every frame.
  const std::string lines = log();
  int refusals = 0;
  for (std::size_t at = 0;
       (at = lines.find("Zelvo::DeferredLightShadow::makeMaps", at)) != std::string::npos; ++at) {
    ++refusals;
  }
  EXPECT_EQ(refusals, 2) << lines;
  for (const wchar_t* name : {L"Sonne", L"Strahler"}) {
    EXPECT_TRUE(light(name).isShadowDirty()) << name;
    EXPECT_FALSE(light(name).getShadow().hasMaps()) << name;
  }
  EXPECT_FALSE(light(L"Laterne").isShadowDirty());
  EXPECT_GT(differences(lit, shadowed).second, 200) << "the lamp's shadows";
}

// A static shadow is drawn once and kept after its caster went away; a
// dynamic one goes with it.
TEST_F(DeferredGoldenTest, StaticShadowsStayAndDynamicOnesFollow) {
  TestObjekt& block = *objects[1];
  const auto drawWithoutBlock = [&] {
    block.minimum.x -= 30.0f;
    block.maximum.x -= 30.0f;
    const testing_support::Picture picture = draw();
    block.minimum.x += 30.0f;
    block.maximum.x += 30.0f;
    return picture;
  };
  loadShadowScene(L"NONE");
  const testing_support::Picture bare = drawWithoutBlock();
  int darker[2] = {};
  for (int i = 0; i < 2; ++i) {
    loadShadowScene(i == 0 ? L"STATIC" : L"DYNAMIC");
    draw();
    darker[i] = differences(bare, drawWithoutBlock()).second;
  }
  EXPECT_GT(darker[0], darker[1] + 300) << "the static shadow keeps the block's";
}

// A timed shadow is drawn again when its pass is due: the spot light's
// every second here (the other passes are due every frame).
TEST_F(DeferredGoldenTest, TimedShadowsFollowWhenTheirPassIsDue) {
  TestObjekt& block = *objects[1];
  const auto moveBlock = [&](float by) {
    block.minimum.x += by;
    block.maximum.x += by;
  };
  loadShadowScene(L"DYNAMIC");
  moveBlock(-30.0f);
  const testing_support::Picture followed = draw();
  moveBlock(30.0f);
  loadShadowScene(L"TIMED");
  draw();
  moveBlock(-30.0f);
  EXPECT_NE(draw().pixels, followed.pixels) << "the spot light's map still holds the block";
  clock.advance(std::chrono::milliseconds(1000));
  EXPECT_EQ(draw().pixels, followed.pixels) << "its pass is due";
  moveBlock(30.0f);
}

// The light post effects blur the light image: with soft shadows in use
// (or whenever they may draw), not while no light casts a soft shadow.
TEST_F(DeferredGoldenTest, LightPostEffectsSoftenTheLightImage) {
  const std::wstring blur = L"DeferredLightBlur";
  effects->add(buildEffect(blur, "light_blur", blurSource(false)));
  const auto postEffects = [&](const wchar_t* onlySoft) {
    return std::wstring(L"><LIGHT_POSTEFFECTS ENABLE=\"1\" ENABLE_ONLY_WITH_SOFT_SHADOWS=\"") +
           onlySoft + L"\"><POSTEFFECT NAME=\"Weich\" EFFECT=\"" + blur +
           L"\"/></LIGHT_POSTEFFECTS";
  };
  loadShadowScene(L"NONE");
  const testing_support::Picture sharp = draw();
  loadShadowScene(L"NONE", postEffects(L"1"));
  EXPECT_EQ(draw().pixels, sharp.pixels) << "no soft shadow, no post effect";
  loadShadowScene(L"NONE", postEffects(L"0"));
  EXPECT_GT(differences(sharp, draw()).first, 1000) << "the light blurred";
  loadShadowScene(L"DYNAMIC");
  const testing_support::Picture shadowed = draw();
  loadShadowScene(L"DYNAMIC", postEffects(L"1"));
  EXPECT_GT(differences(shadowed, drawOnThreads()).first, 1000) << "soft shadows blurred";
}

// The composed picture is copied for what is drawn forward over it.
TEST_F(DeferredGoldenTest, TheForwardCopyHoldsTheComposedPicture) {
  const testing_support::Picture picture = draw();
  IDirect3DTexture9* forward = deferred().getForwardTexture();
  ASSERT_NE(forward, nullptr);
  EXPECT_TRUE(sameColors(shown(forward), picture));
}

// The picture is composed in the back-buffer image, which keeps light
// beyond white in float with the "DEFERRED" HDR bit, where the target
// shows white.
TEST_F(DeferredGoldenTest, TheBackBufferImageHoldsTheComposedPicture) {
  loadManager(withKeys(kLampBelowTheCamera, L"INTENSITY=\"4\""));
  const testing_support::Picture picture = draw();
  EXPECT_TRUE(sameColors(shown(deferred().getBackbufferTexture()), picture));
  std::vector<float> texels = floatTexels(deferred().getBackbufferTexture());
  ASSERT_FALSE(texels.empty());
  EXPECT_LE(*std::max_element(texels.begin(), texels.end()), 1.0f) << "in bytes, at most white";
  deferred().setHDRMode(2);
  const testing_support::Picture hdr = draw();
  texels = floatTexels(deferred().getBackbufferTexture());
  ASSERT_FALSE(texels.empty());
  EXPECT_GT(*std::max_element(texels.begin(), texels.end()), 1.5f) << "in float, beyond white";
  ASSERT_EQ(texels.size(), 4 * hdr.pixels.size());
  int beyond = 0;
  int shownWhite = 0;
  for (std::size_t i = 0; i < hdr.pixels.size(); ++i) {
    for (int c = 0; c < 3; ++c) {
      if (texels[4 * i + static_cast<std::size_t>(c)] > 1.0f) {
        ++beyond;
        shownWhite += ((hdr.pixels[i] >> (16 - 8 * c)) & 0xFF) == 0xFF ? 1 : 0;
      }
    }
  }
  EXPECT_GT(beyond, 1000);
  EXPECT_EQ(shownWhite, beyond) << "the target shows white where it is brighter";
}

// Intensity fading by the camera's distance from the lamp (4): all within
// its start, half half-way, nothing (and no draw) from its end on; the
// same pictures as the lamp at full and at half intensity and no lamp.
TEST_F(DeferredGoldenTest, TheCamerasDistanceFadesALight) {
  const auto picture = [&](const std::wstring& keys) {
    loadManager(withKeys(kLampBelowTheCamera, keys));
    return draw();
  };
  const testing_support::Picture full = picture(L"INTENSITY=\"1.2\"");
  const testing_support::Picture half = picture(L"INTENSITY=\"0.6\"");
  const testing_support::Picture none = picture(L"INTENSITY=\"0\"");
  ASSERT_NE(full.pixels, half.pixels);
  ASSERT_NE(half.pixels, none.pixels);
  const struct {
    const wchar_t* fading;
    const testing_support::Picture& expected;
    int draws;
  } cases[] = {{L"1 6 8", full, 1}, {L"1 3 5", half, 1}, {L"1 1 3", none, 0}, {L"0 1 3", full, 1}};
  for (const auto& c : cases) {
    loadManager(
        withKeys(kLampBelowTheCamera,
                 std::wstring(L"INTENSITY=\"1.2\" INTENSITY_FADING=\"") + c.fading + L"\""));
    ASSERT_TRUE(platform::d3d9::recordDraws(device()));
    EXPECT_EQ(draw().pixels, c.expected.pixels) << "fading " << testing::PrintToString(c.fading);
    platform::d3d9::recordDraws(device(), false);
    int lamp = 0;
    for (const platform::d3d9::DrawRecord& record : platform::d3d9::recordedDraws(device()).draws) {
      lamp += record.routine == "DeferredPointLight" ? 1 : 0;
    }
    EXPECT_EQ(lamp, c.draws) << "fading " << testing::PrintToString(c.fading);
  }
}

// The spot light's shadow degraded by the camera's distance (5): one
// sample per side less from the first distance on (as at MED), hard from
// the second, none from the third, when its map is not drawn either.
TEST_F(DeferredGoldenTest, TheCamerasDistanceDegradesAShadow) {
  const auto picture = [&](const std::wstring& keys, Zelvo::MyQuality quality) {
    Zelvo::setCurrentQuality(quality);
    loadManager(withKeys(kSpotAlone, keys));
    return draw();
  };
  using Zelvo::MyQuality;
  const std::wstring casting = L"SHADOW_TYPE=\"DYNAMIC\" ";
  const testing_support::Picture high = picture(casting, MyQuality::HIGH);
  const testing_support::Picture med = picture(casting, MyQuality::MED);
  const testing_support::Picture hard =
      picture(casting + L"CAN_USE_SOFTSHADOWS=\"0\"", MyQuality::HIGH);
  const testing_support::Picture none = picture(L"", MyQuality::HIGH);
  ASSERT_NE(high.pixels, med.pixels);
  ASSERT_NE(med.pixels, hard.pixels);
  ASSERT_NE(hard.pixels, none.pixels);
  const struct {
    const wchar_t* degrade;
    const testing_support::Picture& expected;
    bool mapped;
  } cases[] = {{L"1 6 7 8", high, true},
               {L"1 5 6 7", med, true},
               {L"1 4 5 6", hard, true},
               {L"1 3 4 5", none, false},
               {L"0 3 4 5", high, true}};
  for (const auto& c : cases) {
    const std::wstring keys = casting + L"SHADOW_DEGRADE=\"" + c.degrade + L"\"";
    EXPECT_EQ(picture(keys, MyQuality::HIGH).pixels, c.expected.pixels)
        << "degrade " << testing::PrintToString(c.degrade);
    EXPECT_EQ(light(L"Strahler").getShadow().hasMaps(), c.mapped)
        << "degrade " << testing::PrintToString(c.degrade);
  }
}

// "SHADOW_DENSITY" after the density: how far behind its caster a surface
// starts and ends coming out of the shadow. Beyond every caster's reach
// the shadow is whole; ending before the bias lets a surface be shadowed,
// there is none.
TEST_F(DeferredGoldenTest, AShadowFallsOffBehindItsCasterByItsDensityNumbers) {
  const auto picture = [&](const std::wstring& keys) {
    loadManager(withKeys(kSpotAlone, keys));
    return draw();
  };
  const std::wstring casting = L"SHADOW_TYPE=\"DYNAMIC\" ";
  const testing_support::Picture whole = picture(casting);
  const testing_support::Picture none = picture(L"");
  ASSERT_NE(whole.pixels, none.pixels);
  EXPECT_EQ(picture(casting + L"SHADOW_DENSITY=\"1 100 200\"").pixels, whole.pixels);
  EXPECT_EQ(picture(casting + L"SHADOW_DENSITY=\"1 0 0.0001\"").pixels, none.pixels);
  const testing_support::Picture between = picture(casting + L"SHADOW_DENSITY=\"1 0.5 4\"");
  EXPECT_NE(between.pixels, whole.pixels);
  EXPECT_NE(between.pixels, none.pixels);
}

// A sky light shines as the scene's sun: away from it, its colour times
// the sun's, its ambient colour plus the sun's; its shadow follows.
TEST_F(DeferredGoldenTest, ASkyLightShinesAsTheSun) {
  graph.getSunLightSystem().setLight(D3DXVECTOR3(-0.5f, 1.0f, -0.4f),
                                     D3DXCOLOR(1.0f, 0.9f, 0.7f, 1.0f),
                                     D3DXCOLOR(0.1f, 0.12f, 0.2f, 0.0f));
  const std::wstring sky =
      LR"(><ACTIVE_LIGHTS><LIGHT NAME="Himmel" TYPE="DIR" DIRECTION="1 -1 0" COLOR="ffc0e0ff"
          INTENSITY="0.9" AMIBENT_COLOR="ff101820" SHADOW_TYPE="DYNAMIC" SHADOWMAPSIZE="256"
          PSSM_LEVELS="2" %KEYS%/></ACTIVE_LIGHTS>)";
  loadManager(withKeys(sky, L"SKYLIGHT=\"0\""));
  const testing_support::Picture own = draw();
  loadManager(withKeys(sky, L"SKYLIGHT=\"1\""));
  const testing_support::Picture bySun = draw();
  loadManager(withKeys(sky, L""));
  Zelvo::DeferredLight& asSun = light(L"Himmel");
  const Zelvo::SunLightSystem& sun = graph.getSunLightSystem();
  asSun.direction = -sun.getLightDirection();
  D3DXColorModulate(&asSun.color, &asSun.color, &sun.getDiffuseColor());
  asSun.ambientColor += sun.getAmbientColor();
  EXPECT_EQ(draw().pixels, bySun.pixels);
  EXPECT_NE(own.pixels, bySun.pixels);
}

// Light post effects soften the light image in ascending priority, equal
// ones in the order of the file.
TEST_F(DeferredGoldenTest, LightPostEffectsRunByPriority) {
  const std::pair<const wchar_t*, const char*> kinds[] = {{L"DeferredLightMask", "PostMask"},
                                                          {L"DeferredLightBlurX", "PostBlur"},
                                                          {L"DeferredLightGodrays", "PostGodrays"}};
  for (const auto& [name, routine] : kinds) {
    effects->add(buildEffect(name, std::string("light_") + routine, postEffectSource(routine)));
  }
  loadManager(
      LR"(><LIGHT_POSTEFFECTS ENABLE="1" ENABLE_ONLY_WITH_SOFT_SHADOWS="0">
            <POSTEFFECT NAME="Hell" EFFECT="DeferredLightMask" PRIORITY="HIGH"/>
            <POSTEFFECT NAME="Weich" EFFECT="DeferredLightBlurX" PRIORITY="LOW"/>
            <POSTEFFECT NAME="Strahlen" EFFECT="DeferredLightGodrays" PRIORITY="LOW"/>
          </LIGHT_POSTEFFECTS)");
  ASSERT_TRUE(platform::d3d9::recordDraws(device()));
  draw();
  platform::d3d9::recordDraws(device(), false);
  std::vector<std::string> order;
  for (const platform::d3d9::DrawRecord& record : platform::d3d9::recordedDraws(device()).draws) {
    if (record.routine.rfind("Post", 0) == 0) {
      order.push_back(record.routine);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"PostBlur", "PostGodrays", "PostMask"}));
}

TEST_F(DeferredGoldenTest, LossesAndResetsGiveTheSamePictureAndLeakNothing) {
  for (const wchar_t* type : {L"NONE", L"DYNAMIC"}) {
    loadShadowScene(type, L"KUGEL_MESH=\"KUGEL_MESH\" ");
    const testing_support::Picture before = draw();
    device()->EndScene();
    const std::size_t resources = platform::d3d9::liveResources(device());
    for (int i = 0; i < 10; ++i) {
      ASSERT_TRUE(graphics_test::ProgramDevice::loseAndReset()) << "reset " << i;
    }
    ASSERT_EQ(device()->BeginScene(), D3D_OK);
    EXPECT_TRUE(deferred().isEnabled());
    EXPECT_EQ(draw().pixels, before.pixels) << "shadow type " << type;
    device()->EndScene();
    // The shadow maps are made again as the frame asks for them.
    EXPECT_EQ(platform::d3d9::liveResources(device()), resources) << "shadow type " << type;
    ASSERT_EQ(device()->BeginScene(), D3D_OK);
  }
}

}  // namespace
}  // namespace pipeline_test
