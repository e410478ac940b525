/*
 * Checks the water, ice and reflection objects: the values read from their nodes, the planes that
 * follow their transform, the effect permutation chosen for a pass, the parameters handed over on
 * render, the wave time, the draw calls and what saving keeps. The fixture loads one bundle whose
 * permutations share a source file but are separate effects, so a choice can be told by comparing
 * pointers. A typical frame runs in a fixed order: step the clock, update the object so that it
 * takes in the time, choose the pass and quality, then render, which writes the values into the
 * chosen effect.
 */
#include <cmath>
#include <cwchar>
#include <string>

#include <gtest/gtest.h>

#include <core/PerfTimer.h>
#include <graphics/Effect.h>
#include <graphics/EffectBundle.h>
#include <graphics/EffectManager.h>
#include <graphics/MeshManager.h>
#include <platform/d3d9/DeviceTestHooks.h>
#include <scene/objects/IceObjekt.h>
#include <scene/objects/ReflektionObjekt.h>
#include <scene/objects/WaterObjekt.h>
#include <tests/scene/objects/ObjektTestSupport.h>
#include <tests/scene/objects/WaterSkyKinds.h>

namespace objekt_test {
namespace {

// Every parameter the water kinds set, each with a value they never set,
// so that a parameter left alone reads back as it was.
const char kWaterEffect[] = R"(float4x4 g_World;
float4x4 g_WorldView;
float4x4 g_ViewInv;
float4x4 g_WorldViewProjection;
float4 g_MaskColor;
float4 g_fardist;
float g_Bump = -1;
float2 g_tiling_wave = {-1, -1};
float2 g_height_wave = {-1, -1};
float2 g_geschwindigkeit = {-1, -1};
float2 g_tiling = {-1, -1};
float g_SpecExpon = -1;
float g_Ks = -1;
float g_FresnelFaktor = -1;
float g_Emissive = -1;
float4 g_WaterColor = {-1, -1, -1, -1};
float4 g_WaterFogColor = {-1, -1, -1, -1};
float g_time = -1;
float3 g_colorlerp = {-1, -1, -1};
technique T { pass { } }
)";

// Each name becomes a PERMUTATION element in SetUp. A permutation that a test expects by name has
// to be listed here.
const wchar_t* const kWaterPermutations[] = {
    L"Render",          L"RenderWater",     L"RenderWaterHIGH",     L"RenderReflection",
    L"RenderShadowLOW", L"RenderShadowMED", L"RenderShadowHIGH",    L"RenderNormal",
    L"RenderDepth",     L"RenderSSOA",      L"Render_Deferred_3Rts"};

// Water kinds made by TYPE on the built-in sphere (any mesh does:
// the kinds draw its attribute ranges), drawn with
// the bundle "WaterFx" whose permutations are all the same effect.
class WaterObjektTest : public ObjektTest {
 protected:
  // The base goes first because the device and the managers are used right after it. The meshes
  // and the effect bundle must be in place before make() names KUGEL_MESH and WaterFx.
  void SetUp() override {
    ObjektTest::SetUp();
    d3d().getMeshManager()->createBuiltInMeshes(device());
    writeFile("data/FX/water.fx", kWaterEffect);
    std::wstring bundle =
        LR"(<EFFECTS><EFFECT_BUNDLE NAME="WaterFx">
        <EFFECT NAME="WaterObjektFx"><FILE FILENAME="data\FX\water.fx"/></EFFECT>)";
    // The bundle element stays open while the permutations are appended; its closing tags are
    // added in the parse call below.
    for (const wchar_t* name : kWaterPermutations) {
      bundle += L"<PERMUTATION NAME=\"" + std::wstring(name) + L"\"/>";
    }
    const Zelvo::XMLNode root = parseNode(bundle + L"</EFFECT_BUNDLE></EFFECTS>");
    d3d().getEffectManager()->load(&root);
    eye = camera(D3DXVECTOR3(0, 5, -10), D3DXVECTOR3(0, 0, 0));
  }

  void TearDown() override {
    // The cache is static, so a declaration remembered from this test would otherwise still count
    // as set in the next one.
    Zelvo::BaseObjekt::clearDeclarationCache();
    ObjektTest::TearDown();
  }

  // An object of the kind `type` with the node's further children.
  Zelvo::Retained<Zelvo::SceneObjekt> make(const std::wstring& type,
                                           const std::wstring& children = L"") {
    // The TYPE attribute decides the class that makeKind builds. The name is fixed to "See", which
    // the test of the logged message relies on.
    return Zelvo::Retained<Zelvo::SceneObjekt>::adopt(
        makeKind(parseNode(L"<OBJEKT NAME=\"See\" TYPE=\"" + type +
                           LR"("><BASE_DATA EFFECT="WaterFx"/><MESH_DATA NAME="KUGEL_MESH"/>)" +
                           children + L"</OBJEKT>"),
                 context));
  }
  // `object` gives up its reference when this function returns, so the result is built with the
  // plain constructor, which takes a reference of its own, and not with adopt.
  Zelvo::Retained<Zelvo::WaterObjekt> water(const std::wstring& children = L"") {
    Zelvo::Retained<Zelvo::SceneObjekt> object = make(L"WATER", children);
    return Zelvo::Retained<Zelvo::WaterObjekt>(dynamic_cast<Zelvo::WaterObjekt*>(object.get()));
  }

  // The returned effect belongs to the bundle. Tests compare its address with that of an object's
  // current effect.
  Zelvo::Effect* permutation(const wchar_t* name) {
    return d3d().getEffectManager()->getEffectBundle(L"WaterFx")->getPermutation(name);
  }

  // One game-clock step of `seconds`.
  void tick(double seconds) {
    gameClock.setFixedStep(seconds);
    gameClock.update();
  }

  // The context is built from this clock and objects read their steps through it, so the clock
  // must be declared first and outlive the context.
  Zelvo::PerfTimer gameClock{false};
  Zelvo::ObjektContext context = loneContext(programServices(gameClock));
  std::unique_ptr<Zelvo::LookAtCamera> eye;
};

// Compares as many items as `expected` lists. `actual` must have at least that many, and further
// items go unchecked.
void expectValues(const float* actual, std::initializer_list<float> expected) {
  std::size_t i = 0;
  for (float value : expected) {
    EXPECT_NEAR(actual[i], value, 1e-5f) << "item " << i;
    ++i;
  }
}

// Compares the coefficients of ax + by + cz + d = 0 as they are, so the facing and the length of
// the normal count too: the same surface with all signs flipped does not match. The distance gets
// a wider tolerance than the normal.
void expectPlane(const D3DXPLANE& actual, const D3DXPLANE& expected) {
  EXPECT_NEAR(actual.a, expected.a, 1e-4f);
  EXPECT_NEAR(actual.b, expected.b, 1e-4f);
  EXPECT_NEAR(actual.c, expected.c, 1e-4f);
  EXPECT_NEAR(actual.d, expected.d, 1e-3f);
}

TEST_F(WaterObjektTest, TheWaterDataIsReadInTableOrder) {
  // Taken as a copy, because the water object is a temporary that is gone after this statement.
  // Further down a reference will do, since `lake` lives on.
  const auto defaults = water()->getWaterValues();
  EXPECT_FLOAT_EQ(defaults.fresnelFactor, 1.33f);
  expectValues(defaults.waterColor, {0.6f, 0.72f, 1.0f, 1.0f});
  expectValues(defaults.fogColor, {0.71f, 0.75f, 0.85f, 0.25f});
  expectValues(defaults.waveTiling, {10.0f, 10.0f});
  EXPECT_FLOAT_EQ(defaults.maxRefractDepth, 200.0f);

  // The float form comes after the hexadecimal one and overrides the items it gives.
  auto lake = water(
      LR"(<WATER_DATA WATER_COLOR="FF336699" WATER_COLOR_FLOAT="1 0"
      FOG_COLOR="Nebel" FRESNEL_FAKTOR="5" MAX_REFRACT_DEPTH="7" WATER_SPEED="0.5"
      WATER_TILING="2 3" WAVE_HEIGHT="0.5 2"/>)");
  const auto& values = lake->getWaterValues();
  // FF336699 alone would give 0.2, 0.4, 0.6 and alpha 1. The float form "1 0" replaces red and
  // green, while blue and alpha stay from the hexadecimal form.
  expectValues(values.waterColor, {1.0f, 0.0f, 0.6f, 1.0f});
  expectValues(values.fogColor, {0, 0, 0, 0});  // no number: transparent black
  EXPECT_FLOAT_EQ(values.fresnelFactor, 5.0f);
  EXPECT_FLOAT_EQ(lake->getMaxRefractDepth(), 7.0f);
  // With one number given, the second item becomes 0.
  expectValues(values.waterSpeed, {0.5f, 0.0f});
  expectValues(values.waterTiling, {2.0f, 3.0f});

  auto ice = make(L"ICE",
                  LR"(<WATER_DATA MAX_REFRACT_DEPTH="7"/>
      <ICE_DATA MAX_REFRACT_DEPTH="3" LERPS="0.5" SURFACE_TEXTURE="GibtEsNicht"/>)");
  auto* frozen = dynamic_cast<Zelvo::IceObjekt*>(ice.get());
  // ICE_DATA has the last word over WATER_DATA: 3 and not 7.
  EXPECT_FLOAT_EQ(frozen->getMaxRefractDepth(), 3.0f);
  // Here a short list behaves differently from WATER_SPEED above: the items it leaves out keep
  // their defaults, 0.8 and 0.25, and do not fall to 0.
  expectValues(frozen->getBlendFactors(), {0.5f, 0.8f, 0.25f});
  // A texture name that is not registered leaves the pointer null.
  EXPECT_EQ(frozen->getSurfaceTexture(), nullptr);
}

// The planes lie the larger wave height + 0.01 above the surface along
// the object's own up direction, and follow every change of the transform.
TEST_F(WaterObjektTest, ThePlanesFollowMovesScalesAndTurns) {
  // The angles are in degrees, in the order yaw, pitch, roll. `plane` is the expected upper plane;
  // the reversed one is derived from it.
  struct Case {
    const char* what;
    D3DXVECTOR3 position;
    D3DXVECTOR3 scale;
    D3DXVECTOR3 yawPitchRoll;
    const wchar_t* waves;
    D3DXPLANE plane;
  };
  const float s = std::sqrt(0.5f);
  // For level water d is minus the height: position 5 plus a lift of 0.01 gives -5.01. Upside
  // down, the object's up is -y, so water at 3 with a wave of 1 is lifted downwards by 1.01 to
  // 1.99, and -y + 1.99 = 0 is the plane. A vertical scale of 9 leaves the lift at 0.01, and
  // moving along x and z changes nothing for a level plane.
  const Case cases[] = {
      {"level at 5", {0, 5, 0}, {1, 1, 1}, {0, 0, 0}, L"0 0", {0, 1, 0, -5.01f}},
      {"second wave higher", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, L"0.5 2", {0, 1, 0, -2.01f}},
      {"first wave higher", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, L"3 2", {0, 1, 0, -3.01f}},
      {"far away", {1000, 0, 1000}, {1, 1, 1}, {0, 0, 0}, L"0 0", {0, 1, 0, -0.01f}},
      {"scaled: the lift stays", {0, 1, 0}, {4, 9, 2}, {0, 0, 0}, L"0 0", {0, 1, 0, -1.01f}},
      {"turned about the vertical", {2, 1, 0}, {1, 1, 1}, {90, 0, 0}, L"0 0", {0, 1, 0, -1.01f}},
      {"tilted 45 degrees by roll", {0, 0, 0}, {1, 1, 1}, {0, 0, 45}, L"0 0", {-s, s, 0, -0.01f}},
      {"upside down", {0, 3, 0}, {1, 1, 1}, {0, 180, 0}, L"1 0", {0, -1, 0, 1.99f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto lake = water(L"<WATER_DATA WAVE_HEIGHT=\"" + std::wstring(c.waves) + L"\"/>");
    lake->setPosition(c.position, false);
    lake->setScale(c.scale);
    lake->setRotationYawPitchRoll(c.yawPitchRoll, false);
    // Read after position, scale and rotation have all been set, so a plane that missed one of the
    // changes would show.
    expectPlane(lake->getWaterPlane(), c.plane);
    // The same surface facing the other way: all four coefficients change sign, d included.
    expectPlane(lake->getReversedWaterPlane(),
                D3DXPLANE(-c.plane.a, -c.plane.b, -c.plane.c, -c.plane.d));
  }
}

TEST_F(WaterObjektTest, ACopyHasPlanesOfItsOwnAndFollowsOnlyItsOwnMoves) {
  auto lake = water(LR"(<WATER_DATA WAVE_HEIGHT="1"/>)");
  lake->setPosition(D3DXVECTOR3(0, 2, 0), false);
  auto copy = Zelvo::Retained<Zelvo::SceneObjekt>::adopt(lake->clone());
  auto* pond = dynamic_cast<Zelvo::WaterObjekt*>(copy.get());
  ASSERT_NE(pond, nullptr);
  // The copy starts from its source's transform and waves: height 2 plus a lift of 1.01 is 3.01.
  // Moved to -4 it lies at -2.99, so d becomes 2.99.
  expectPlane(pond->getWaterPlane(), D3DXPLANE(0, 1, 0, -3.01f));
  pond->setPosition(D3DXVECTOR3(0, -4, 0), false);
  expectPlane(pond->getWaterPlane(), D3DXPLANE(0, 1, 0, 2.99f));
  // Checked after the copy has moved, and the other way round below, to show that neither object
  // writes into the planes of the other.
  expectPlane(lake->getWaterPlane(), D3DXPLANE(0, 1, 0, -3.01f));
  lake->setPosition(D3DXVECTOR3(0, 10, 0), false);
  expectPlane(lake->getWaterPlane(), D3DXPLANE(0, 1, 0, -11.01f));
  expectPlane(pond->getWaterPlane(), D3DXPLANE(0, 1, 0, 2.99f));
}

TEST_F(WaterObjektTest, WaterFlattenedToNoPlaneIsLoggedAndLiesLevel) {
  auto lake = water();
  lake->setPosition(D3DXVECTOR3(1, 4, 1), false);
  // A width of 0 along x squeezes the surface into a line, which has no single normal. The object
  // then takes straight up as the normal and keeps its height, 4 plus the lift of 0.01.
  lake->setScale(D3DXVECTOR3(0, 1, 1));
  const D3DXPLANE plane = lake->getWaterPlane();
  EXPECT_TRUE(std::isfinite(plane.a) && std::isfinite(plane.b) && std::isfinite(plane.d));
  expectPlane(plane, D3DXPLANE(0, 1, 0, -4.01f));
  expectPlane(lake->getReversedWaterPlane(), D3DXPLANE(0, -1, 0, 4.01f));
  EXPECT_NE(log().find("WaterObjekt See spans no water plane"), std::string::npos) << log();
}

TEST_F(WaterObjektTest, EachKindPicksItsPermutationPerPassAndQuality) {
  using T = Zelvo::RenderPassTechnique;
  using Q = Zelvo::MyQuality;
  struct Case {
    const wchar_t* type;
    T pass;
    Q quality;
    const wchar_t* permutation;
  };
  // In the diffuse pass the quality decides: OFF takes the plain Render, and water and ice use
  // RenderWaterHIGH from MED or HIGH on. A reflection object has one permutation of its own for
  // both LOW and HIGH. In the shadow pass the quality picks the ending of the name.
  const Case cases[] = {
      {L"WATER", T::T_DIFFUSE, Q::OFF, L"Render"},
      {L"WATER", T::T_DIFFUSE, Q::LOW, L"RenderWater"},
      {L"WATER", T::T_DIFFUSE, Q::MED, L"RenderWaterHIGH"},
      {L"WATER", T::T_DIFFUSE, Q::HIGH, L"RenderWaterHIGH"},
      {L"WATER", T::T_SHADOW, Q::LOW, L"RenderShadowLOW"},
      {L"WATER", T::T_NORMAL, Q::HIGH, L"RenderNormal"},
      {L"ICE", T::T_DIFFUSE, Q::LOW, L"RenderWater"},
      {L"ICE", T::T_DIFFUSE, Q::HIGH, L"RenderWaterHIGH"},
      {L"ICE", T::T_SHADOW, Q::MED, L"RenderShadowMED"},
      {L"REFLECTION", T::T_DIFFUSE, Q::OFF, L"Render"},
      {L"REFLECTION", T::T_DIFFUSE, Q::LOW, L"RenderReflection"},
      {L"REFLECTION", T::T_DIFFUSE, Q::HIGH, L"RenderReflection"},
      {L"REFLECTION", T::T_DEPTH, Q::LOW, L"RenderDepth"},
  };
  // The checks below compare effect pointers, which proves something only if different names lead
  // to different effects.
  ASSERT_NE(permutation(L"Render"), permutation(L"RenderWater")) << "the choice would not show";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::string(c.type, c.type + std::wcslen(c.type)) << " pass "
                 << static_cast<int>(c.pass) << " quality " << static_cast<int>(c.quality));
    auto object = make(c.type);
    // From another permutation, so that the choice shows.
    object->setRenderPassTechnique(T::T_SSOA, Q::OFF);
    object->setRenderPassTechnique(c.pass, c.quality);
    EXPECT_EQ(object->getEffect(), permutation(c.permutation));
    EXPECT_EQ(object->getPassType(), static_cast<std::int32_t>(c.pass));
  }
  // Without a bundle nothing is chosen, but the pass type is kept.
  auto bare = Zelvo::Retained<Zelvo::SceneObjekt>::adopt(
      makeKind(parseNode(LR"(<OBJEKT NAME="Pfuetze" TYPE="WATER"/>)"), context));
  bare->setRenderPassTechnique(T::T_SHADOW, Q::LOW);
  EXPECT_EQ(bare->getEffect(), nullptr);
  EXPECT_EQ(bare->getPassType(), static_cast<std::int32_t>(T::T_SHADOW));
}

// Which values each pass class hands over: the look only where the water
// is drawn with it, the bump where it bends normals too.
TEST_F(WaterObjektTest, EachPassClassSetsItsOwnParameters) {
  using T = Zelvo::RenderPassTechnique;
  // `bump` tells whether the pass writes g_Bump, and `look` whether it writes the colour, Fresnel
  // and emissive values. Where one is false, the parameter must still read -1 after render.
  struct Case {
    T pass;
    bool bump;
    bool look;
  };
  const Case cases[] = {{T::T_DIFFUSE, true, true},      {T::T_SHADOW, true, true},
                        {T::T_DEFERRED_3RT, true, true}, {T::T_SSOA, true, false},
                        {T::T_NORMAL, true, false},      {T::T_DEPTH, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.pass));
    auto lake =
        water(LR"(<WATER_DATA WATER_COLOR_FLOAT="0.1 0.2 0.3 0.4" WAVE_HEIGHT="0.25 0.5"/>)");
    // The clock runs on from round to round, but each lake is new and sees one step, so its time
    // is 0.5 in every round.
    tick(0.5);
    lake->update(eye.get());
    // Make the permutation current, then pretend it is this pass's.
    lake->setRenderPassTechnique(c.pass, Zelvo::MyQuality::LOW);
    // Fetched after the pass has been chosen, because each permutation is an effect with parameter
    // values of its own.
    ID3DXEffect* fx = lake->getEffect()->getD3DXEffect();
    const float none[4] = {-1, -1, -1, -1};
    // Put back to -1 after the pass has been chosen, so that a changed value can only come from
    // the render below.
    for (const char* name : {"g_Bump", "g_FresnelFaktor", "g_time", "g_Emissive"}) {
      fx->SetFloat(name, -1.0f);
    }
    for (const char* name : {"g_WaterColor", "g_height_wave", "g_tiling"}) {
      fx->SetValue(name, none, sizeof(none));
    }
    lake->render(eye.get());
    float value = 0;
    fx->GetFloat("g_Bump", &value);
    // Without a texture the bump is written as 0, which still differs from the -1 of a parameter
    // that was never touched.
    EXPECT_EQ(value, c.bump ? 0.0f : -1.0f) << "no bump texture: a bump of 0";
    D3DXVECTOR4 colour;
    fx->GetVector("g_WaterColor", &colour);
    EXPECT_EQ(colour.x, c.look ? 0.1f : -1.0f);
    fx->GetFloat("g_FresnelFaktor", &value);
    EXPECT_EQ(value, c.look ? 1.33f : -1.0f);
    fx->GetFloat("g_Emissive", &value);
    EXPECT_EQ(value, c.look ? 0.0f : -1.0f);
    float pair[4] = {};
    fx->GetValue("g_height_wave", pair, sizeof(float) * 2);
    EXPECT_EQ(pair[1], 0.5f) << "the waves in every pass";
    fx->GetFloat("g_time", &value);
    EXPECT_FLOAT_EQ(value, 0.5f) << "the time in every pass";
  }
}

TEST_F(WaterObjektTest, TheWavesRunOnGameTimeAndStandWhileThePauseHolds) {
  auto lake = water();
  tick(0.25);
  lake->update(eye.get());
  tick(0.5);
  lake->update(eye.get());
  // 0.25 and 0.5 are exact in binary, so the sum can be compared without a tolerance of its own.
  EXPECT_DOUBLE_EQ(lake->getTime(), 0.75);
  // While the pause holds, an update adds nothing; the step of 1.0 would otherwise bring the time
  // to 1.75.
  gameClock.setPause(3, true);
  tick(1.0);
  lake->update(eye.get());
  EXPECT_DOUBLE_EQ(lake->getTime(), 0.75);
  auto copy = Zelvo::Retained<Zelvo::SceneObjekt>::adopt(lake->clone());
  EXPECT_DOUBLE_EQ(dynamic_cast<Zelvo::WaterObjekt&>(*copy).getTime(), 0.75)
      << "a copy goes on from its source's time";
  // A clock that was never updated has no step to give, so an update leaves the time at 0. It is
  // declared before the object that reads it and so outlives it.
  const Zelvo::PerfTimer neverStepped{false};
  auto still = Zelvo::Retained<Zelvo::SceneObjekt>::adopt(
      makeKind(parseNode(LR"(<OBJEKT NAME="See" TYPE="WATER"/>)"),
               loneContext(programServices(neverStepped))));
  still->update(eye.get());
  EXPECT_DOUBLE_EQ(dynamic_cast<Zelvo::WaterObjekt&>(*still).getTime(), 0.0);
}

TEST_F(WaterObjektTest, IceHandsOverItsSurfaceAndDrawsEveryAttributeRangeOnce) {
  auto ice = make(L"ICE", LR"(<ICE_DATA LERPS="0.1 0.2 0.3"/>)");
  ice->setRenderPassTechnique(Zelvo::RenderPassTechnique::T_DIFFUSE, Zelvo::MyQuality::LOW);
  platform::d3d9::recordDraws(device());
  // Emptied just before the draw, so that the declaration has to be set again and is counted. The
  // expected count of 1 then shows that the further attribute ranges reuse it.
  Zelvo::BaseObjekt::clearDeclarationCache();
  ice->render(eye.get());
  const platform::d3d9::DrawRecording drawn = platform::d3d9::recordedDraws(device());
  platform::d3d9::recordDraws(device(), false);
  const Zelvo::Mesh& mesh = *dynamic_cast<Zelvo::IceObjekt&>(*ice).getMesh();
  // One draw call for each attribute range of the mesh, with none skipped or drawn twice.
  EXPECT_EQ(drawn.draws.size(), mesh.m_attributeRanges.size());
  EXPECT_EQ(drawn.declarationsSet, 1u);
  float lerps[3] = {};
  ice->getEffect()->getD3DXEffect()->GetValue("g_colorlerp", lerps, sizeof(lerps));
  expectValues(lerps, {0.1f, 0.2f, 0.3f});

  // Without a mesh nothing is drawn and nothing is set.
  auto empty = Zelvo::Retained<Zelvo::SceneObjekt>::adopt(
      makeKind(parseNode(LR"(<OBJEKT NAME="Leer" TYPE="ICE"><BASE_DATA EFFECT="WaterFx"/>
        <ICE_DATA LERPS="9 9 9"/></OBJEKT>)"),
               context));
  empty->render(eye.get());
  ice->getEffect()->getD3DXEffect()->GetValue("g_colorlerp", lerps, sizeof(lerps));
  EXPECT_EQ(lerps[0], 0.1f);
}

TEST_F(WaterObjektTest, ASavedWaterObjectReadsBackAsAPlainMesh) {
  auto lake = water(LR"(<WATER_DATA WAVE_HEIGHT="1 1"/>)");
  Zelvo::XMLNode node(L"OBJEKT");
  lake->save(&node);
  EXPECT_EQ(node.getAttribute(L"TYPE")->getValue(), L"MESH");
  EXPECT_EQ(node.getChild(L"WATER_DATA"), nullptr);
  // makeKind goes by the saved TYPE, which is now MESH, so the object read back has neither water
  // values nor water planes. The first cast rules out a water object and the second confirms a
  // mesh object.
  auto again = Zelvo::Retained<Zelvo::SceneObjekt>::adopt(makeKind(node, context));
  EXPECT_EQ(dynamic_cast<Zelvo::WaterObjekt*>(again.get()), nullptr);
  EXPECT_NE(dynamic_cast<Zelvo::MeshObjekt*>(again.get()), nullptr);
}

}  // namespace
}  // namespace objekt_test
