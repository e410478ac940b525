/*
 * Renders MeshObjekt balls and judges the result from outside: by the parameter values left in the
 * D3DX effect and by the draws and perf events the device hooks record. The effect's one pass is
 * empty, so the tests check what is handed over, not pixels. Meshes and effect bundle are
 * registered in SetUp before a ball is made, because its node refers to both by name. Recording,
 * the instancing switch and the declaration cache outlast a test object, so TearDown resets them.
 */
#include <string>

#include <gtest/gtest.h>

#include <core/EngineParams.h>
#include <graphics/Effect.h>
#include <graphics/EffectBundle.h>
#include <graphics/EffectManager.h>
#include <graphics/MeshManager.h>
#include <platform/d3d9/DeviceTestHooks.h>
#include <scene/objects/MeshObjekt.h>
#include <tests/scene/objects/ObjektTestSupport.h>

namespace objekt_test {
namespace {

// The parameters the test reads back; the others go nowhere.
const char kMeshObjektEffect[] = R"(float g_SpecExpon = 7;
float g_Ks;
float g_Shadow;
float g_Kr;
float4 g_materialcolor;
float4x4 g_World;
technique T { pass { } }
)";

// Balls of the built-in sphere drawn with the bundle "MeshFx".
class MeshRenderTest : public ObjektTest {
 protected:
  // The base fixture comes first, as the steps after it use its device. The effect file must be
  // written before the bundle that names it is loaded, and recording starts last, so the set-up
  // stays out of it.
  void SetUp() override {
    ObjektTest::SetUp();
    d3d().getMeshManager()->createBuiltInMeshes(device());
    writeFile("data/FX/meshobjekt.fx", kMeshObjektEffect);
    const Zelvo::XMLNode root = parseNode(
        LR"(<EFFECTS><EFFECT_BUNDLE NAME="MeshFx">
        <EFFECT NAME="MeshObjektFx"><FILE FILENAME="data\FX\meshobjekt.fx"/></EFFECT>
        <PERMUTATION NAME="Render"/></EFFECT_BUNDLE></EFFECTS>)");
    d3d().getEffectManager()->load(&root);
    eye = camera(D3DXVECTOR3(0, 0, -10), D3DXVECTOR3(0, 0, 0));
    platform::d3d9::recordDraws(device());
  }
  // The base TearDown runs last because stopping the recording still needs the device.
  void TearDown() override {
    platform::d3d9::recordDraws(device(), false);
    Zelvo::instancing = false;
    // The next test's mesh may come at this one's address.
    Zelvo::BaseObjekt::clearDeclarationCache();
    ObjektTest::TearDown();
  }

  // `meshData` is pasted into the MESH_DATA tag, so it must be attribute text or empty. Each ball
  // has alpha 0.5.
  Zelvo::Retained<Zelvo::MeshObjekt> ball(const std::wstring& meshData) {
    return Zelvo::Retained<Zelvo::MeshObjekt>::adopt(new Zelvo::MeshObjekt(
        parseNode(LR"(<OBJEKT NAME="Ball"><BASE_DATA EFFECT="MeshFx" ALPHA="0.5"/>
          <MESH_DATA NAME="KUGEL_MESH" )" +
                  meshData + L"/></OBJEKT>"),
        context));
  }

  static float floatOf(Zelvo::MeshObjekt& object, const char* name) {
    // Stays -1 if the effect does not deliver the value, which none of the tests expects.
    float value = -1.0f;
    object.getEffect()->getD3DXEffect()->GetFloat(name, &value);
    return value;
  }

  Zelvo::ObjektContext context = loneContext();
  std::unique_ptr<Zelvo::LookAtCamera> eye;
};

TEST_F(MeshRenderTest, TheMaterialPassHandsOverTheMaterialAndDrawsEachSubset) {
  auto first = ball(LR"(SPECULAR_POWER="20" SPECULAR_AMOUNT="0.5" SHADOW_RECEIVE="0.25")");
  auto second = ball(L"");
  ASSERT_NE(first->getEffect(), nullptr);
  // With an empty cache the first ball must set its declaration, which makes the count of one
  // below exact.
  Zelvo::BaseObjekt::clearDeclarationCache();
  // The values are read before the second ball renders, since that would overwrite them.
  // SHADOW_RECEIVE 0.25 arrives as g_Shadow 1 - 0.25 = 0.75.
  first->render(eye.get());

  // The two share the bundle's effect: its values are the last drawn's.
  EXPECT_EQ(floatOf(*first, "g_Shadow"), 0.75f);
  EXPECT_EQ(floatOf(*first, "g_Kr"), 1.0f) << "no cube map: full reflection texture";
  D3DXVECTOR4 colour;
  first->getEffect()->getD3DXEffect()->GetVector("g_materialcolor", &colour);
  const D3DCOLORVALUE& diffuse = first->getMesh()->m_materials[0].material.Diffuse;
  // The object's alpha scales the material's: a diffuse alpha of 1 would arrive as 0.5.
  EXPECT_FLOAT_EQ(colour.w, diffuse.a * 0.5f);
  second->render(eye.get());
  const platform::d3d9::DrawRecording drawn = platform::d3d9::recordedDraws(device());
  // Two balls of the same mesh, one draw per subset each.
  EXPECT_EQ(drawn.draws.size(), 2 * first->getMesh()->m_numSubsets);
  EXPECT_EQ(drawn.declarationsSet, 1u) << "the same declaration is set once";
}

TEST_F(MeshRenderTest, OtherPassesLeaveTheMaterialAlone) {
  auto object = ball(LR"(SPECULAR_POWER="20")");
  // 123 is a marker written straight into the effect. It survives the T_SSOA pass and gives way to
  // the node's 20 in T_DIFFUSE, so the object hands over its material in one pass and not in the
  // other.
  object->getEffect()->getD3DXEffect()->SetFloat("g_SpecExpon", 123.0f);
  object->setRenderPassTechnique(Zelvo::RenderPassTechnique::T_SSOA, Zelvo::MyQuality::OFF);
  object->render(eye.get());
  EXPECT_EQ(floatOf(*object, "g_SpecExpon"), 123.0f);
  object->setRenderPassTechnique(Zelvo::RenderPassTechnique::T_DIFFUSE, Zelvo::MyQuality::OFF);
  object->render(eye.get());
  EXPECT_EQ(floatOf(*object, "g_SpecExpon"), 20.0f);
}

TEST_F(MeshRenderTest, InstancedDrawingDrawsEachVisibleInstanceAtItsPlace) {
  // With instancing on, a render draws the instances added to the object and not the object by
  // itself; an empty list therefore draws nothing.
  Zelvo::instancing = true;
  auto source = ball(L"");
  source->render(eye.get());
  EXPECT_TRUE(platform::d3d9::recordedDraws(device()).draws.empty())
      << "no visible instances, nothing drawn";

  auto copy = Zelvo::Retained<Zelvo::SceneObjekt>::adopt(source->clone());
  copy->setPosition(D3DXVECTOR3(3, 0, 0), false);
  // The source has to add itself to be drawn. The copy comes second, so its world matrix is the
  // one left in the effect.
  source->addVisibleInstance(source.get());
  source->addVisibleInstance(copy.get());
  platform::d3d9::recordPerfEvents();
  source->render(eye.get());
  platform::d3d9::recordPerfEvents(false);
  // The earlier render recorded no draws, so the total is that of the two instances alone.
  EXPECT_EQ(platform::d3d9::recordedDraws(device()).draws.size(),
            2 * source->getMesh()->m_numSubsets);
  D3DXMATRIX world;
  source->getEffect()->getD3DXEffect()->GetMatrix("g_World", &world);
  // _41 holds the x translation in D3DX's row-vector matrices, here the copy's 3.
  EXPECT_EQ(world._41, 3.0f) << "the last instance's world";
  const auto events = platform::d3d9::recordedPerfEvents();
  ASSERT_FALSE(events.empty());
  // The first event carries the object's name.
  EXPECT_EQ(events.front().name, L"Ball");
  EXPECT_EQ(events.front().color, 0xFF00FF00u);
}

}  // namespace
}  // namespace objekt_test
