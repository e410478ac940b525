/*
 * Checks what a street submits to the device: one triangle strip per profile strip, each in its
 * own colour, and no draws when the mesh or its buffer is absent. SetUp writes a small effect
 * file, loads it as a bundle and starts draw recording; drawable() then builds a ten-row street on
 * that bundle. Tests call render() directly and read the recorded draws. The failure cases use
 * street() instead and run the build levels themselves.
 */
#include <string>

#include <gtest/gtest.h>

#include <graphics/EffectManager.h>
#include <platform/d3d9/DeviceTestHooks.h>
#include <tests/terrain/streets/StreetTestSupport.h>

namespace street_test {
namespace {

// The pass is empty, and of the parameters only g_materialcolor is read back by a test here.
const char kStreetEffect[] = R"(float4 g_materialcolor;
float g_Kr;
float g_Bump;
technique T { pass { } }
)";

// A street of ten rows along x drawn with the bundle "StreetFx"; the camera
// looks at it from above and behind.
class StreetDrawTest : public StreetTest {
 protected:
  void SetUp() override {
    StreetTest::SetUp();
    // The file has to exist before the effect manager loads the bundle that names it.
    writeFile("data/FX/street.fx", kStreetEffect);
    const Zelvo::XMLNode root = parse(
        LR"(<EFFECTS><EFFECT_BUNDLE NAME="StreetFx">
        <EFFECT NAME="StreetTestFx"><FILE FILENAME="data\FX\street.fx"/></EFFECT>
        <PERMUTATION NAME="Render"/></EFFECT_BUNDLE></EFFECTS>)");
    d3d().getEffectManager()->load(&root);
    eye = camera(D3DXVECTOR3(-10, 10, 0), D3DXVECTOR3(10, 0, 0));
    platform::d3d9::recordDraws(device());
  }
  void TearDown() override {
    platform::d3d9::recordDraws(device(), false);
    StreetTest::TearDown();
  }

  // A street of the given "STREET_DATA" attributes and profile, built.
  Zelvo::Retained<Zelvo::StreetObjekt> drawable(const std::wstring& attributes,
                                                const std::wstring& profile) {
    // Points at X 0 and 20 with a row every 2 m give ten rows, at x 0 to 18; the path's end gets
    // no row of its own.
    auto road = Zelvo::Retained<Zelvo::StreetObjekt>::adopt(new Zelvo::StreetObjekt(
        parse(L"<OBJEKT NAME=\"Weg\"><BASE_DATA EFFECT=\"StreetFx\"/><STREET_DATA " + attributes +
              L">" + profile +
              LR"(<STREET_SPLINE DIST_INTERPOL="2"><CONTROLLPOINT X="0"/><CONTROLLPOINT X="20"/>
              </STREET_SPLINE></STREET_DATA></OBJEKT>)"),
        manager->getContext(), world.context()));
    road->rebuild(0);
    // Level 1 makes the vertex buffer from the mesh that level 0 built, so the order matters.
    road->rebuild(1);
    road->setRenderPassTechnique(Zelvo::RenderPassTechnique::T_DIFFUSE, Zelvo::MyQuality::OFF);
    return road;
  }

  static std::size_t drawsNow() { return platform::d3d9::recordedDraws(device()).draws.size(); }

  std::unique_ptr<Zelvo::LookAtCamera> eye;
};

// Colours are written as ARGB. Strip 1 is pure green and strip 2 pure red, so the red channel
// tells which of them was set last.
constexpr wchar_t kColouredProfile[] =
    LR"(<STREET_PROFIL>
    <SEGMENT X="-3" COLOR="FF0000FF"/> <SEGMENT X="0" COLOR="FF00FF00"/>
    <SEGMENT X="3" COLOR="80FF0000"/></STREET_PROFIL>)";

TEST_F(StreetDrawTest, EachStripIsOneStripDrawInItsOwnMaterial) {
  struct Case {
    const wchar_t* attributes;
    std::size_t strips;
    float lastRed;
  };
  const Case cases[] = {{L"", 3, 1.0f}, {LR"(DRAW_LAST_SEGMENT="0")", 2, 0.0f}};
  for (const Case& c : cases) {
    auto road = drawable(c.attributes, kColouredProfile);
    ASSERT_TRUE(road->hasBuffers());
    // Starts the record over, so the second case counts its own 2 strips and not 3 + 2.
    platform::d3d9::recordDraws(device());
    Zelvo::BaseObjekt::clearDeclarationCache();
    road->render(eye.get());
    const auto drawn = platform::d3d9::recordedDraws(device()).draws;
    ASSERT_EQ(drawn.size(), c.strips) << c.attributes;
    for (std::size_t k = 0; k < drawn.size(); ++k) {
      EXPECT_EQ(drawn[k].type, D3DPT_TRIANGLESTRIP);
      // A strip takes two indices per row: 10 rows give 20, so strip k starts at 20 * k and holds
      // 20 - 2 = 18 triangles. The strips share the 60 vertices.
      EXPECT_EQ(drawn[k].start, 20u * k);
      EXPECT_EQ(drawn[k].primitiveCount, 18u);
      EXPECT_EQ(drawn[k].numVertices, 60u);
    }
    D3DXVECTOR4 colour;
    road->getEffect()->getD3DXEffect()->GetVector("g_materialcolor", &colour);
    EXPECT_FLOAT_EQ(colour.x, c.lastRed) << "the last strip drawn sets its own colour";
  }
}

TEST_F(StreetDrawTest, AStreetWhoseBufferCannotBeMadeSaysSoAndDrawsNothing) {
  auto road = street(LR"(<STREET_DATA>)" + std::wstring(kColouredProfile) +
                     LR"(<STREET_SPLINE><CONTROLLPOINT X="0"/><CONTROLLPOINT X="9"/>
                     </STREET_SPLINE></STREET_DATA>)");
  road->rebuild(0);
  // Armed between the two levels, so that the creation that fails is the vertex buffer's in level
  // 1.
  platform::d3d9::failNextCreation(device());
  road->rebuild(1);
  EXPECT_FALSE(road->hasBuffers());
  // A row every metre from x 0 to 8 makes 9 rows, and 9 x 3 strips x 2 vertices is 54.
  EXPECT_EQ(road->getVertexCount(), 54u) << "the mesh stays in memory";
  EXPECT_NE(log().find("StreetObjekt Weg: the vertex buffer could not be made or filled"),
            std::string::npos);
  road->render(eye.get());
  EXPECT_EQ(drawsNow(), 0u);
}

TEST_F(StreetDrawTest, AfterADeviceLossTheStreetDrawsAgainFromItsMesh) {
  auto road = drawable(L"", kColouredProfile);
  d3d().deviceLost.emit();
  EXPECT_FALSE(road->hasBuffers());
  road->render(eye.get());
  EXPECT_EQ(drawsNow(), 0u);
  // No rebuild is called after the reset: the signal alone has to bring the buffers back from the
  // mesh kept in memory.
  d3d().deviceReset.emit();
  ASSERT_TRUE(road->hasBuffers());
  road->render(eye.get());
  EXPECT_EQ(drawsNow(), 3u);
}

TEST_F(StreetDrawTest, TheVisibleBoxHoldsTheEyeAndThePartsInView) {
  auto road = drawable(LR"(ANZ_SEGMENTE="5")", kColouredProfile);
  const Zelvo::AABB seen = *road->getBoundingBox(eye.get());
  EXPECT_TRUE(seen.containsPoint(D3DXVECTOR3(-10, 10, 0)));
  // Ten rows in five parts make two rows each. Part 2 holds rows 4 and 5 and reaches to row 6, so
  // x 8 to 12, around the camera's target at x 10.
  EXPECT_TRUE(seen.containsBox(road->getParts().at(2).box));

  auto away = camera(D3DXVECTOR3(-10, 10, 0), D3DXVECTOR3(-20, 10, 0));
  const Zelvo::AABB none = *road->getBoundingBox(away.get());
  // With no part in view the box shrinks to the eye's position.
  EXPECT_EQ(none.min, D3DXVECTOR3(-10, 10, 0));
  EXPECT_EQ(none.max, D3DXVECTOR3(-10, 10, 0));
}

TEST_F(StreetDrawTest, StreetsThatCannotBeBuiltSayWhyAndDrawNothing) {
  struct Case {
    const wchar_t* attributes;
    const wchar_t* profile;
    const wchar_t* path;
    const char* reason;
  };
  const wchar_t* twoPoints =
      LR"(<STREET_SPLINE><CONTROLLPOINT X="0"/><CONTROLLPOINT X="9"/></STREET_SPLINE>)";
  const Case cases[] = {
      {L"", L"<STREET_PROFIL/>", twoPoints, "its profile has no SEGMENT"},
      {L"", L"", twoPoints, "its profile has no SEGMENT"},
      {LR"(ANZ_SEGMENTE="0")", kColouredProfile, twoPoints, "ANZ_SEGMENTE is below 1"},
      {LR"(ANZ_SEGMENTE="-4")", kColouredProfile, twoPoints, "ANZ_SEGMENTE is below 1"},
      {L"", kColouredProfile, LR"(<STREET_SPLINE><CONTROLLPOINT X="3"/></STREET_SPLINE>)",
       "its path has fewer than two control points"},
      {L"", kColouredProfile, L"", "its path has fewer than two control points"},
      {L"", kColouredProfile,
       LR"(<STREET_SPLINE DIST_INTERPOL="0"><CONTROLLPOINT/><CONTROLLPOINT X="9"/></STREET_SPLINE>)",
       "its path gives fewer than two rows"},
  };
  for (const Case& c : cases) {
    auto road = street(std::wstring(L"<STREET_DATA ") + c.attributes + L">" + c.profile + c.path +
                       L"</STREET_DATA>");
    road->rebuild(0);
    road->rebuild(1);
    road->rebuild(2);
    EXPECT_EQ(road->getVertexCount(), 0u) << c.reason;
    EXPECT_TRUE(road->getParts().empty());
    EXPECT_FALSE(road->hasBuffers());
    EXPECT_NE(log().find(std::string("StreetObjekt Weg builds no mesh: ") + c.reason),
              std::string::npos)
        << c.reason;
    road->render(eye.get());
    EXPECT_EQ(drawsNow(), 0u);
  }
  EXPECT_TRUE(terrain->flattens.empty());
}

}  // namespace
}  // namespace street_test
