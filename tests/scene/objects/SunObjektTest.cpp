/*
 * Checks a sky object built from XML: the type and cloud values it reads, the cloud rotation it
 * gathers over game time, what it hands to its effect on render, and how the sun light of a scene
 * graph takes over a cloud layer. Objects come from node text and share a context tied to a clock
 * that the test steps by hand, so time passes for them by a clock step followed by update. The
 * effect's numeric parameters start at -1, which lets a test tell a value written by render from
 * one left alone.
 */
#include <string>

#include <gtest/gtest.h>

#include <core/PerfTimer.h>
#include <graphics/Effect.h>
#include <graphics/EffectManager.h>
#include <graphics/MeshManager.h>
#include <graphics/TextureCube.h>
#include <graphics/TextureManager.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <scene/objects/SunObjekt.h>
#include <tests/scene/objects/ObjektTestSupport.h>

namespace objekt_test {
namespace {

// The sky parameters, each with a value the sky object never sets.
const char kSkyEffect[] = R"(float g_SunStrength = -1;
int g_Type = -1;
float g_cloudrotation = -1;
float2 g_clouddensityoffset = {-1, -1};
float4 g_CloudColor = {-1, -1, -1, -1};
texture g_Clouds;
texture g_Background;
texture g_CubeMap;
technique T { pass { } }
)";

class SunObjektTest : public ObjektTest {
 protected:
  void SetUp() override {
    ObjektTest::SetUp();
    // The meshes must exist before sky() builds an object, since its node names KUGEL_MESH.
    // Likewise the effect file has to be written before the effect manager loads the bundle that
    // points to it.
    d3d().getMeshManager()->createBuiltInMeshes(device());
    writeFile("data/FX/sky.fx", kSkyEffect);
    const Zelvo::XMLNode root = parseNode(
        LR"(<EFFECTS><EFFECT_BUNDLE NAME="SkyFx">
        <EFFECT NAME="SkyObjektFx"><FILE FILENAME="data\FX\sky.fx"/></EFFECT>
        <PERMUTATION NAME="Render"/></EFFECT_BUNDLE></EFFECTS>)");
    d3d().getEffectManager()->load(&root);
    eye = camera(D3DXVECTOR3(0, 0, -10), D3DXVECTOR3(0, 0, 0));
  }
  void TearDown() override {
    // These textures and the declaration cache are static state of BaseObjekt, shared by all
    // objects. Left as they are, they would carry over into the next test.
    Zelvo::BaseObjekt::setSkyTexture(nullptr);
    Zelvo::BaseObjekt::setBackgroundTexture(nullptr);
    Zelvo::BaseObjekt::clearDeclarationCache();
    ObjektTest::TearDown();
  }

  // Both arguments are placed as children of the same OBJEKT node and may be empty, so a test
  // spells out just the elements it is about.
  Zelvo::Retained<Zelvo::SunObjekt> sky(const std::wstring& sunData,
                                        const std::wstring& textures = L"") {
    return Zelvo::Retained<Zelvo::SunObjekt>::adopt(
        new Zelvo::SunObjekt(parseNode(LR"(<OBJEKT NAME="Himmel"><BASE_DATA EFFECT="SkyFx"/>
          <MESH_DATA NAME="KUGEL_MESH"/>)" +
                                       sunData + textures + L"</OBJEKT>"),
                             context));
  }

  // A cube texture of the registry under `name`.
  Zelvo::TextureCube* cube(const std::wstring& name) {
    // The caller gets a borrowed pointer and must not release it; the tests use it for comparisons
    // and reference counts.
    Zelvo::TextureManager* textures = d3d().getTextureManager();
    auto* texture = new Zelvo::TextureCube(textures->getContext());
    texture->rename(name);
    EXPECT_TRUE(textures->add(texture, true));
    return texture;
  }

  // The step is set before the update, so that this very update already advances the clock by
  // `seconds`.
  void tick(double seconds) {
    gameClock.setFixedStep(seconds);
    gameClock.update();
  }

  // Must stay declared before `context`, whose initializer takes the clock; members are built in
  // the order of declaration and destroyed in reverse.
  Zelvo::PerfTimer gameClock{false};
  Zelvo::ObjektContext context = loneContext(programServices(gameClock));
  std::unique_ptr<Zelvo::LookAtCamera> eye;
};

TEST_F(SunObjektTest, SunDataGivesTheSkyTypeStrengthAndClouds) {
  struct Case {
    const wchar_t* sunData;
    std::int32_t type;
  };
  // Without SUN_DATA the object is a sun. The mere presence of IS_CLOUD makes a cloud layer,
  // whatever its value: "0" and an empty string both do, even next to IS_SUN="1".
  const Case cases[] = {
      {L"", Zelvo::SunObjekt::kSun},
      {LR"(<SUN_DATA IS_SUN="1"/>)", Zelvo::SunObjekt::kSun},
      {LR"(<SUN_DATA IS_SUN="0"/>)", Zelvo::SunObjekt::kBackground},
      {LR"(<SUN_DATA IS_SUN="0" IS_CLOUD="0"/>)", Zelvo::SunObjekt::kCloudLayer},
      {LR"(<SUN_DATA IS_SUN="1" IS_CLOUD=""/>)", Zelvo::SunObjekt::kCloudLayer},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sky(c.sunData)->getSkyType(), c.type) << std::string(c.sunData, c.sunData + 20);
  }
  // The values a sky has when its node gives none.
  auto plain = sky(L"");
  EXPECT_EQ(plain->getSunStrength(), 100.0f);
  EXPECT_FLOAT_EQ(plain->getCloudSpeed(), 0.1f);
  EXPECT_EQ(plain->getCloudDensityOffset()[0], 1.0f);

  // Registered before the layer is built, so that CLOUD_TEXTURE="Wolken" has a texture to find by
  // name.
  Zelvo::TextureCube* clouds = cube(L"Wolken");
  auto layer =
      sky(LR"(<SUN_DATA IS_CLOUD="1" SUN_STRENGTH="3" CLOUD_SPEED="0.5"
      CLOUD_TEXTURE="Wolken" CLOUD_COLOR="80FF0000" CLOUD_DENSITY_OFFSET="0.3"/>)");
  EXPECT_EQ(layer->getSunStrength(), 3.0f);
  EXPECT_EQ(layer->getCloudTexture(), clouds);
  // The hexadecimal colour is written alpha first but stored as red, green, blue, alpha: 80FF0000
  // gives red FF = 1, green 0 and alpha 80 = 128/255 = 0.50196.
  const float* colour = layer->getCloudColor();
  EXPECT_FLOAT_EQ(colour[0], 1.0f);
  EXPECT_FLOAT_EQ(colour[1], 0.0f);
  EXPECT_NEAR(colour[3], 0.50196f, 1e-5f);
  // A single number fills the first item and leaves the second at 0.
  EXPECT_FLOAT_EQ(layer->getCloudDensityOffset()[0], 0.3f);
  EXPECT_FLOAT_EQ(layer->getCloudDensityOffset()[1], 0.0f);
  // Counted while the layer already holds its reference, so the copy must add exactly one, and
  // give it back at the end of the inner block.
  const int held = clouds->getRefCount();
  {
    auto copy = Zelvo::Retained<Zelvo::SceneObjekt>::adopt(layer->clone());
    EXPECT_EQ(clouds->getRefCount(), held + 1) << "a copy holds the cloud texture too";
  }
  EXPECT_EQ(clouds->getRefCount(), held);
}

TEST_F(SunObjektTest, TheCloudsTurnByTheirSpeedInGameTime) {
  auto layer = sky(LR"(<SUN_DATA IS_CLOUD="1" CLOUD_SPEED="0.5"/>)");
  tick(0.1);
  layer->update(eye.get());
  tick(0.1);
  layer->update(eye.get());
  // Each update adds speed times step: 0.5 * 0.1, twice, makes 0.1. The paused step below would
  // bring it to 0.15 if it counted.
  EXPECT_NEAR(layer->getCloudRotation(), 0.1f, 1e-6f);
  gameClock.setPause(0, true);
  tick(0.1);
  layer->update(eye.get());
  EXPECT_NEAR(layer->getCloudRotation(), 0.1f, 1e-6f);
}

TEST_F(SunObjektTest, RenderHandsOverTheSkyValuesAndTheSharedSky) {
  ID3DXEffect* fx = nullptr;
  float value = 0.0f;
  // A cloud layer without a cloud texture binds none; its later values show.
  Zelvo::TextureCube* shared = cube(L"Tageshimmel");
  Zelvo::BaseObjekt::setSkyTexture(shared);
  auto layer = sky(LR"(<SUN_DATA IS_CLOUD="1"/>)", LR"(<TEXTURES USE_STANDARD_ENV="1"/>)");
  // The background further down uses the same bundle with its single permutation, so this pointer
  // also shows what that object sets.
  fx = layer->getEffect()->getD3DXEffect();
  layer->setCloudDensityOffset(0.3f, 0.7f);
  layer->render(eye.get());
  float pair[2] = {};
  fx->GetValue("g_clouddensityoffset", pair, sizeof(pair));
  EXPECT_FLOAT_EQ(pair[0], 0.3f);
  EXPECT_FLOAT_EQ(pair[1], 0.7f);
  // A cloud layer hands over type 1, and the background below type 2.
  int type = -1;
  fx->GetInt("g_Type", &type);
  EXPECT_EQ(type, 1);
  fx->GetFloat("g_SunStrength", &value);
  EXPECT_EQ(value, 100.0f);
  // Starts as a pointer that is not null, so a null read back must come from GetTexture itself.
  IDirect3DBaseTexture9* bound = reinterpret_cast<IDirect3DBaseTexture9*>(1);
  fx->GetTexture("g_Clouds", &bound);
  EXPECT_EQ(bound, nullptr);
  // The node asks for the standard environment. After render the layer has the shared sky as its
  // own sky texture, and the request is no longer set.
  EXPECT_EQ(layer->getSkyTexture(), shared);
  EXPECT_FALSE(layer->usesStandardEnvironment());

  // A background without a shared background binds none either.
  auto background = sky(LR"(<SUN_DATA IS_SUN="0"/>)");
  background->render(eye.get());
  fx->GetTexture("g_Background", &bound);
  EXPECT_EQ(bound, nullptr);
  fx->GetInt("g_Type", &type);
  EXPECT_EQ(type, 2);

  // No effect: nothing set, nothing drawn, no failure.
  auto bare = Zelvo::Retained<Zelvo::SunObjekt>::adopt(new Zelvo::SunObjekt(
      parseNode(LR"(<OBJEKT NAME="Nackt"><SUN_DATA IS_CLOUD="1"/></OBJEKT>)"), context));
  bare->render(eye.get());
  // The shared sky is still set at this point, yet an object that has no effect and never asked
  // for the standard environment does not pick it up.
  EXPECT_EQ(bare->getSkyTexture(), nullptr);
}

// The sun light drives the first cloud layer it has an entry free for;
// a layer without one keeps its own values and says so.
TEST_F(SunObjektTest, ACloudLayerInAGraphFollowsTheSunLightThroughTheDay) {
  Zelvo::SceneGraph graph;
  // One CLOUD_PARAM makes one entry, so just one layer can be driven. It is loaded before the
  // objects are added, because a layer looks for its entry on entering the graph.
  graph.getSunLightSystem().load(
      parseNode(LR"(<SUN>
      <CLOUD_PARAM>
        <NACHT COLOR="FF000000" SPEED="1" DENSITY="0.2 0.4"/>
        <MORGEN COLOR="FFFFFFFF" SPEED="3" DENSITY="0.6 0.8"/>
        <MITTAG COLOR="FFFFFFFF" SPEED="3" DENSITY="0.6 0.8"/>
        <ABEND COLOR="FF000000" SPEED="1" DENSITY="0.2 0.4"/>
      </CLOUD_PARAM></SUN>)"));
  auto first = sky(LR"(<SUN_DATA IS_CLOUD="1" CLOUD_SPEED="7"/>)");
  auto second = sky(LR"(<SUN_DATA IS_CLOUD="1" CLOUD_SPEED="7"/>)");
  auto sun = sky(L"");
  const int held = first->getRefCount();
  // The sun goes in first to show that an object which is no cloud layer leaves the entry free.
  graph.addObject(sun.get());
  graph.addObject(first.get());
  graph.addObject(second.get());
  EXPECT_EQ(first->getRefCount(), held + 1) << "the entry holds the layer";
  EXPECT_EQ(graph.getSunLightSystem().getCloudParams()[0].target.get(), first.get());
  EXPECT_FLOAT_EQ(first->getCloudSpeed(), 1.0f) << "midnight's values at once";
  // Setting the time passes the new values straight to the layer, with no update in between: at
  // twelve those of MITTAG, speed 3 and density 0.6 0.8.
  graph.getSunLightSystem().setTime(12, 0, 0);
  EXPECT_FLOAT_EQ(first->getCloudSpeed(), 3.0f);
  EXPECT_FLOAT_EQ(first->getCloudDensityOffset()[1], 0.8f);
  // The refused layer still has the speed 7 from its own node.
  EXPECT_FLOAT_EQ(second->getCloudSpeed(), 7.0f);
  EXPECT_NE(log().find("SunObjekt Himmel: the sun light has no free cloud entry"),
            std::string::npos)
      << log();

  graph.removeObject(first.get());
  EXPECT_EQ(first->getRefCount(), held) << "leaving the graph gives the entry back";
  EXPECT_EQ(graph.getSunLightSystem().getCloudParams()[0].target.get(), nullptr);
  // The second layer was turned down when it was added, so it leaves and enters again to claim the
  // freed entry. The time is still noon, hence speed 3 at once.
  graph.removeObject(second.get());
  graph.addObject(second.get());
  EXPECT_EQ(graph.getSunLightSystem().getCloudParams()[0].target.get(), second.get());
  EXPECT_FLOAT_EQ(second->getCloudSpeed(), 3.0f);
  // The count above rose by the entry's reference alone, so the graph itself does not keep its
  // objects alive. They have to leave it before the local handles let go of them.
  graph.removeObject(second.get());
  graph.removeObject(sun.get());
}

}  // namespace
}  // namespace objekt_test
