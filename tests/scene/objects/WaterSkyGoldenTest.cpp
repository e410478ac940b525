// Pictures of the water and sky kinds drawn with the scene routines,
// compared with golden images (every channel within 2 of 255): a lake that
// mirrors a house and shows its bed through the water, the same lake
// frozen, and the sky at morning, noon and dusk with its clouds driven by
// the sun light. Each is drawn on one thread and on four, alike. And the
// lake and the sky after a hundred device losses and resets: no leak, the
// same picture.

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <graphics/EffectManager.h>
#include <graphics/MeshManager.h>
#include <graphics/Texture2D.h>
#include <graphics/TextureCube.h>
#include <graphics/TextureManager.h>
#include <platform/d3d9/DeviceTestHooks.h>
#include <render3d/RenderManager.h>
#include <render3d/RenderPass.h>
#include <render3d/SceneGraph.h>
#include <scene/objects/SunObjekt.h>
#include <tests/scene/objects/ObjektTestSupport.h>
#include <tests/scene/objects/WaterSkyKinds.h>
#include <tests/support/GoldenImage.h>
#include <tests/support/ThreadCounts.h>

namespace objekt_test {
namespace {

constexpr int kGoldenTolerance = 2;
int testNumber = 0;

std::string goldenPath(const std::string& name) {
  return std::string(ZELVO_TEST_DATA) + "/" + name;
}

// The sky routine's parameters; every one is read, so that the effect
// keeps them.
const char kSkySource[] = R"(float4x4 g_WorldViewProjection : register(c0);
float4x4 g_World : register(c4);
float4 g_LightDir : register(c20);
float4 g_LightDiffuse : register(c21);
float4 g_LightAmbient : register(c22);
float4 g_CameraPosWorld : register(c23);
float g_SunStrength : register(c32);
float g_cloudrotation : register(c33);
float4 g_clouddensityoffset : register(c34);
float4 g_CloudColor : register(c35);
float g_Type : register(c36);
texture g_Background;
texture g_Clouds;
samplerCUBE backgroundSampler : register(s0) = sampler_state {
  Texture = <g_Background>; MinFilter = LINEAR; MagFilter = LINEAR; };
samplerCUBE cloudSampler : register(s6) = sampler_state {
  Texture = <g_Clouds>; MinFilter = LINEAR; MagFilter = LINEAR; };
float4 VS(float4 p : POSITION) : POSITION {
  return mul(p, g_WorldViewProjection) + mul(p, g_World) + g_CameraPosWorld;
}
float4 PS(float3 d : TEXCOORD0) : COLOR {
  return texCUBE(backgroundSampler, d) + texCUBE(cloudSampler, d) + g_LightDir + g_LightDiffuse
       + g_LightAmbient + g_SunStrength + g_cloudrotation + g_clouddensityoffset + g_CloudColor
       + g_Type;
}
technique Sky { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
)";

// The water routines' effect: the pass's projection as g_TexProj, the
// eye in g_ViewInv, the time; the ice's surface and blend factors.
std::string waterSource(const std::string& routine) {
  std::string source = pipeline_test::routineEffectSource(routine);
  source.replace(source.find("g_ViewToLightProj : register"), 17, "g_TexProj");
  source.replace(source.find("mul(p, g_ViewToLightProj)"), 25, "mul(p, g_TexProj)");
  source.replace(source.find("texture g_ShadowTexture;"), 0,
                 "float4 g_colorlerp : register(c43);\nfloat4x4 g_ViewInv : register(c44);\n"
                 "float g_time : register(c24);\ntexture g_Textur;\n"
                 "sampler2D surfaceSampler : register(s0) = sampler_state {\n"
                 "  Texture = <g_Textur>; MinFilter = LINEAR; MagFilter = LINEAR; };\n");
  source.replace(source.find("+ g_FresnelFaktor +"), 19,
                 "+ g_FresnelFaktor + g_colorlerp + mul(float4(uv, 0, 1), g_ViewInv) + g_time + "
                 "tex2D(surfaceSampler, "
                 "uv) +");
  return source;
}

std::vector<std::uint8_t> meshBytes(const char* name) {
  std::ifstream in(std::string(ZELVO_TEST_WORLD) + "/" + name + ".glb", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A texel pattern of the test: 0..1, smooth, the same on every run.
float cloudiness(float u, float v, int face) {
  const float f = static_cast<float>(face);
  return 0.5f + 0.5f * std::sin(u * 9.0f + f) * std::cos(v * 7.0f - 2.0f * f);
}

std::uint32_t argb(float r, float g, float b) {
  const auto byte = [](float x) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(x, 0.0f, 1.0f) * 255.0f));
  };
  return 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// A lake ("See", the water kinds) before a house with its bed below, and
// the sky around the camera: background, sun and a cloud layer.
class WaterSkyGoldenTest : public ObjektTest {
 protected:
  void SetUp() override {
    ObjektTest::SetUp();
    device()->EndScene();
    startDevice(320, 240);
    Zelvo::MeshManager& meshes = *d3d().getMeshManager();
    meshes.createBuiltInMeshes(device());
    for (const char* name : {"haus", "see", "seegrund"}) {
      const std::vector<std::uint8_t> bytes = meshBytes(name);
      ASSERT_TRUE(meshes.loadGltf(std::wstring(name, name + std::strlen(name)), bytes.data(),
                                  bytes.size(), device()));
    }
    writeFile("data/FX/mesh.fx", pipeline_test::routineEffectSource("Mesh"));
    writeFile("data/FX/waterdepth.fx", pipeline_test::routineEffectSource("WaterDepth"));
    writeFile("data/FX/water.fx", waterSource("Water"));
    writeFile("data/FX/ice.fx", waterSource("Ice"));
    writeFile("data/FX/sky.fx", kSkySource);
    const Zelvo::XMLNode effects =
        parseNode(numbered(LR"(<EFFECTS>
      <EFFECT_BUNDLE NAME="Fest#">
        <EFFECT NAME="MeshFx#"><FILE FILENAME="data\FX\mesh.fx"/></EFFECT>
        <EFFECT NAME="TiefeFx#"><FILE FILENAME="data\FX\waterdepth.fx"/></EFFECT>
        <PERMUTATION NAME="Render" USE_EFFECT="MeshFx#"/>
        <PERMUTATION NAME="RenderWaterDepth" USE_EFFECT="TiefeFx#"/>
      </EFFECT_BUNDLE>
      <EFFECT_BUNDLE NAME="Wasser#">
        <EFFECT NAME="WasserFx#"><FILE FILENAME="data\FX\water.fx"/></EFFECT>
        <PERMUTATION NAME="RenderWaterHIGH"/>
      </EFFECT_BUNDLE>
      <EFFECT_BUNDLE NAME="Eis#">
        <EFFECT NAME="EisFx#"><FILE FILENAME="data\FX\ice.fx"/></EFFECT>
        <PERMUTATION NAME="RenderWaterHIGH"/>
      </EFFECT_BUNDLE>
      <EFFECT_BUNDLE NAME="Himmel#">
        <EFFECT NAME="HimmelFx#"><FILE FILENAME="data\FX\sky.fx"/></EFFECT>
        <PERMUTATION NAME="Render"/>
      </EFFECT_BUNDLE></EFFECTS>)"));
    d3d().getEffectManager()->load(&effects);
    makeTextures();
    context.device = &d3d();
    context.meshes = &meshes;
    context.effects = d3d().getEffectManager();
    context.textures = d3d().getTextureManager();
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
    // The program's texture manager lives as long as the process.
    d3d().getTextureManager()->releaseAll();
    ObjektTest::TearDown();
  }

  // The effect registry outlives the device of each test and keeps the
  // bundles of a name it has: each test names its own ("#" is its number).
  std::wstring numbered(std::wstring text) const {
    for (std::size_t at = text.find(L'#'); at != std::wstring::npos; at = text.find(L'#', at)) {
      text.replace(at, 1, number);
      at += number.size();
    }
    return text;
  }

  // Cube textures "Hintergrund" (sky blue above a pale horizon) and
  // "Wolken" (soft bands of cloud in red), and the ice's "Eisdecke".
  void makeTextures() {
    Zelvo::TextureManager& textures = *d3d().getTextureManager();
    const auto fillCube = [&](const wchar_t* name,
                              const std::function<std::uint32_t(float, float, int)>& texel) {
      auto* cube = new Zelvo::TextureCube(textures.getContext());
      cube->rename(name);
      ASSERT_TRUE(cube->create(32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
      for (int face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(cube->getD3DCubeTexture()->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0,
                                                      &locked, nullptr, 0),
                  D3D_OK);
        for (int y = 0; y < 32; ++y) {
          auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                       y * locked.Pitch);
          for (int x = 0; x < 32; ++x) {
            row[x] = texel((x + 0.5f) / 32.0f, (y + 0.5f) / 32.0f, face);
          }
        }
        cube->getD3DCubeTexture()->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
      }
      ASSERT_TRUE(textures.add(cube, true));
    };
    fillCube(L"Hintergrund", [](float, float v, int face) {
      if (face == D3DCUBEMAP_FACE_POSITIVE_Y) {
        return argb(0.3f, 0.5f, 0.9f);
      }
      if (face == D3DCUBEMAP_FACE_NEGATIVE_Y) {
        return argb(0.35f, 0.4f, 0.3f);
      }
      return argb(0.3f + 0.5f * v, 0.5f + 0.35f * v, 0.9f + 0.05f * v);
    });
    fillCube(L"Wolken", [](float u, float v, int face) {
      const float c = cloudiness(u, v, face);
      return argb(c, c, c);
    });
    auto* ice = new Zelvo::Texture2D(textures.getContext());
    ice->rename(L"Eisdecke");
    ASSERT_TRUE(ice->create(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
    D3DLOCKED_RECT locked;
    ASSERT_EQ(ice->getD3DTexture2D()->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 32; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                   y * locked.Pitch);
      for (int x = 0; x < 32; ++x) {
        const float crack = cloudiness(x / 32.0f, y / 32.0f, 3) > 0.93f ? 0.25f : 0.0f;
        row[x] = argb(0.85f - crack, 0.92f - crack, 0.97f - crack);
      }
    }
    ice->getD3DTexture2D()->UnlockRect(0);
    ASSERT_TRUE(textures.add(ice, true));
  }

  // An object of the node text, registered with the test and the graph.
  Zelvo::SceneObjekt* place(const std::wstring& text) {
    Zelvo::SceneObjekt* object = makeKind(parseNode(numbered(text)), context);
    EXPECT_NE(object, nullptr);
    owned.push_back(Zelvo::Retained<Zelvo::SceneObjekt>::adopt(object));
    graph.addObject(object);
    placed.push_back(object);
    return object;
  }

  // The house and the lake's bed in the scene pass and every image of the
  // water pass; the lake of `type` with `effect` in the water pass alone.
  void placeLake(const wchar_t* type, const wchar_t* effect, const std::wstring& lakeData) {
    const std::wstring solid =
        LR"(<RENDERPASSES DEFAULT="0"><SCENE/><W><WATER ENABLED="0"/></W></RENDERPASSES>)";
    place(LR"(<OBJEKT NAME="Haus" TYPE="MESH"><BASE_DATA EFFECT="Fest#">)" + solid +
          LR"(<POSITION X="1" Y="0" Z="-7"/></BASE_DATA><MESH_DATA NAME="haus"/></OBJEKT>)");
    place(LR"(<OBJEKT NAME="Grund" TYPE="MESH"><BASE_DATA EFFECT="Fest#">)" + solid +
          LR"(</BASE_DATA><MESH_DATA NAME="seegrund"/></OBJEKT>)");
    place(std::wstring(L"<OBJEKT NAME=\"See\" TYPE=\"") + type + L"\"><BASE_DATA EFFECT=\"" +
          effect + L"#" +
          LR"("><RENDERPASSES DEFAULT="0"><W><REFLECTION ENABLED="0"/><REFRACTION ENABLED="0"/>
          <DEPTH ENABLED="0"/></W></RENDERPASSES></BASE_DATA>
          <MESH_DATA NAME="see" SPECULAR_AMOUNT="0.6" SPECULAR_POWER="60"/>)" +
          lakeData + L"</OBJEKT>");
    manager = std::make_unique<Zelvo::RenderManager>();
    manager->load(
        parseNode(LR"(<RENDERPASSES>
      <RENDERPASS NAME="SCENE"/>
      <RENDERPASS NAME="W" TYPE="WATER" QUALITY="MEDIUM"/>
      <ACTIVE_RENDERPASSES> "|SCENE|" "|W|" </ACTIVE_RENDERPASSES></RENDERPASSES>)"));
    manager->setSceneGraph(&graph);
  }

  testing_support::Picture drawLake() {
    device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF8CA0B4, 1.0f, 0);
    for (const wchar_t* name : {L"SCENE", L"W"}) {
      manager->getRenderPass(name)->render(view.get());
    }
    return backBuffer();
  }

  // The sky's three elements around the camera, each a sphere drawn from
  // inside: the background opaque, the sun and the clouds blended over it.
  void placeSky() {
    graph.getSunLightSystem().load(
        parseNode(LR"(<SUN SKY_MAP="Hintergrund"
        BACKGROUND_MAP="Hintergrund">
      <CLOUD_PARAM>
        <NACHT COLOR="FF202838" SPEED="0" DENSITY="2 0.5"/>
        <MORGEN COLOR="FFFFC8A0" SPEED="0" DENSITY="2.5 0.35"/>
        <MITTAG COLOR="FFFFFFFF" SPEED="0" DENSITY="3 0.45"/>
        <ABEND COLOR="FFE07050" SPEED="0" DENSITY="2.5 0.3"/>
      </CLOUD_PARAM></SUN>)"));
    const std::wstring dome =
        LR"(<BASE_DATA EFFECT="Himmel#"><SCALE X="40" Y="40" Z="40"/><POSITION X="-2" Y="5" Z="14"/>
        </BASE_DATA><MESH_DATA NAME="KUGEL_MESH"/>)";
    sky.push_back(place(LR"(<OBJEKT NAME="Hintergrund" TYPE="SUN">)" + dome +
                        LR"(<SUN_DATA IS_SUN="0"/></OBJEKT>)"));
    sky.push_back(place(LR"(<OBJEKT NAME="Sonne" TYPE="SUN">)" + dome +
                        LR"(<SUN_DATA SUN_STRENGTH="2"/></OBJEKT>)"));
    sky.push_back(place(LR"(<OBJEKT NAME="Wolken" TYPE="SUN">)" + dome +
                        LR"(<SUN_DATA IS_CLOUD="1" CLOUD_TEXTURE="Wolken"/></OBJEKT>)"));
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

  const std::wstring number = std::to_wstring(++testNumber);
  Zelvo::ObjektContext context;
  Zelvo::SceneGraph graph;
  std::vector<Zelvo::Retained<Zelvo::SceneObjekt>> owned;
  std::vector<Zelvo::SceneObjekt*> placed;
  std::vector<Zelvo::SceneObjekt*> sky;
  std::unique_ptr<Zelvo::LookAtCamera> view;
  std::unique_ptr<Zelvo::RenderManager> manager;
};

constexpr wchar_t kLakeData[] =
    LR"(<WATER_DATA WATER_COLOR_FLOAT="0.55 0.8 0.85 1" FOG_COLOR="FF1C3A40"
        MAX_REFRACT_DEPTH="3" FRESNEL_FAKTOR="3"/>)";

TEST_F(WaterSkyGoldenTest, ALakeMirrorsTheHouseAndShowsItsBed) {
  placeLake(L"WATER", L"Wasser", kLakeData);
  const testing_support::Picture picture = onThreads([&] { return drawLake(); });
  EXPECT_TRUE(matchesGolden(picture, goldenPath("lake.png"), kGoldenTolerance, false));
}

TEST_F(WaterSkyGoldenTest, AFrozenLakeCoversItsBed) {
  placeLake(
      L"ICE", L"Eis",
      std::wstring(kLakeData) + LR"(<ICE_DATA SURFACE_TEXTURE="Eisdecke" LERPS="0.7 0.6 0.5"/>)");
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
  placeLake(L"WATER", L"Wasser", kLakeData);
  place(
      LR"(<OBJEKT NAME="Spiegel" TYPE="REFLECTION"><BASE_DATA EFFECT="Wasser#"/>
      <MESH_DATA NAME="see"/></OBJEKT>)");
  place(
      LR"(<OBJEKT NAME="Eis" TYPE="ICE"><BASE_DATA EFFECT="Eis#"/><MESH_DATA NAME="see"/>
      <ICE_DATA SURFACE_TEXTURE="Eisdecke"/></OBJEKT>)");
  placeSky();
  const testing_support::Picture lakeBefore = drawLake();
  const testing_support::Picture skyBefore = drawSky(13);
  device()->EndScene();
  const std::size_t resources = platform::d3d9::liveResources(device());
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(graphics_test::ProgramDevice::loseAndReset()) << "reset " << i;
  }
  EXPECT_EQ(platform::d3d9::liveResources(device()), resources);
  ASSERT_EQ(device()->BeginScene(), D3D_OK);
  EXPECT_EQ(drawLake().pixels, lakeBefore.pixels);
  EXPECT_EQ(drawSky(13).pixels, skyBefore.pixels);
}

}  // namespace
}  // namespace objekt_test
