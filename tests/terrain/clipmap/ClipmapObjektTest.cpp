#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/Retained.h>
#include <graphics/Texture2D.h>
#include <platform/d3d9/DeviceTestHooks.h>
#include <terrain/TerrainKinds.h>
#include <terrain/clipmap/ClipmapObjekt.h>
#include <tests/graphics/ProgramDevice.h>
#include <tests/scene/manager/ManagerTestSupport.h>
#include <tests/scene/objects/ObjektTestSupport.h>
#include <tests/terrain/TerrainWorld.h>
#include <tests/terrain/clipmap/ClipmapTestSupport.h>
#include <tests/terrain/parameters/ImageFileBytes.h>

namespace clipmap_test {
namespace {

// A cone over the map square: 1 at its centre, 0 from half a map width on.
const wchar_t kCone[] =
    LR"(<HEIGHTMAP TYPE="DIST" CENTER="0.5 0.5" FALLOFF="0 0.5" VALUE="1 0"/>)"
    LR"(<NORMALS TYPE="STATIC" VECTOR="0 0 1 0"/>)";

// BASE_DATA with a position and a scale given as "x y z".
std::wstring baseData(const std::wstring& position, const std::wstring& scale) {
  const auto vector = [](const wchar_t* key, const std::wstring& xyz) {
    std::wistringstream in(xyz);
    std::wstring x, y, z;
    in >> x >> y >> z;
    return L"<" + std::wstring(key) + L" X=\"" + x + L"\" Y=\"" + y + L"\" Z=\"" + z + L"\"/>";
  };
  return L"<BASE_DATA>" + vector(L"POSITION", position) + vector(L"SCALE", scale) + L"</BASE_DATA>";
}

class ClipmapObjektTest : public ClipmapTest {
 protected:
  // An object of the node's text; the caller holds its one reference.
  Zelvo::Retained<Zelvo::ClipmapObjekt> clipmap(
      const std::wstring& inner, const std::wstring& base = baseData(L"10 2 20", L"100 10 100")) {
    return Zelvo::Retained<Zelvo::ClipmapObjekt>::adopt(new Zelvo::ClipmapObjekt(
        objekt_test::parseNode(L"<OBJEKT NAME=\"Coast\">" + base + inner + L"</OBJEKT>"), context,
        world.context()));
  }
  Zelvo::Retained<Zelvo::ClipmapObjekt> cone() {
    return clipmap(LR"(<CLIPMAP_DATA SIZE_TEX="64" SIZE_CENTER="32" ANZ_LAYERS="3">)" +
                   std::wstring(kCone) + L"</CLIPMAP_DATA>");
  }

  Zelvo::ObjektContext context = objekt_test::loneContext();
  terrain_test::TerrainWorld world;
};

TEST_F(ClipmapObjektTest, ReadsItsSizesByTheirRules) {
  struct Case {
    const wchar_t* attributes;
    std::uint32_t textureSize;
    std::uint32_t centerSize;
  };
  const Case cases[] = {
      {LR"(SIZE_TEX="1000")", 512, 127},
      {LR"(SIZE_TEX="5000")", 2048, 127},
      {LR"(SIZE_TEX="4096")", 4096, 127},
      {LR"(SIZE_TEX="3")", 2, 127},
      {LR"(SIZE_CENTER="128")", 1024, 127},
      {LR"(SIZE_CENTER="100")", 1024, 127},
      {LR"(SIZE_CENTER="600")", 1024, 511},
      {LR"(SIZE_TEX="64" SIZE_CENTER="256")", 64, 255},
      {LR"(SIZE_TEX="-5" SIZE_CENTER="0")", 1024, 127},
  };
  for (const Case& c : cases) {
    const auto object = clipmap(L"<CLIPMAP_DATA " + std::wstring(c.attributes) + L"/>");
    EXPECT_EQ(object->getTextureSize(), c.textureSize) << c.attributes;
    EXPECT_EQ(object->getCenterSize(), c.centerSize) << c.attributes;
  }
  EXPECT_EQ(clipmap(LR"(<CLIPMAP_DATA RAND_TYP="wrap"/>)")->getEdgeMode(), Zelvo::EDGE_ZERO);
  EXPECT_EQ(clipmap(LR"(<CLIPMAP_DATA RAND_TYP="WRAP"/>)")->getEdgeMode(), Zelvo::EDGE_WRAP);
}

TEST_F(ClipmapObjektTest, ScalesItsLayersByItsSize) {
  const auto object = clipmap(
      LR"(<HEIGHTMAP_DATA SHADOW_RECEIVE="0.25"><TEX_PARAMETER>
      <NEAR_FAR_BLENDING START_BLEND="7" END_BLEND="30"/>
      <SCALE LAYER_ID="2" NEAR="0.5" FAR="2"/><SCALE LAYER_ID="9" NEAR="3"/>
      </TEX_PARAMETER></HEIGHTMAP_DATA>)",
      baseData(L"0 0 0", L"100 10 300"));
  const std::array<float, 4> nearScales{200, 200, 100, 200};
  const std::array<float, 4> farScales{20, 20, 400, 20};
  EXPECT_EQ(object->getTexScaleNear(), nearScales);
  EXPECT_EQ(object->getTexScaleFar(), farScales);
  EXPECT_FLOAT_EQ(object->getNearFarBlend()[1], 30.0f);
  EXPECT_FLOAT_EQ(object->getShadowFactor(), 0.75f);
  // Without a side file: an empty blend map of 256 x 256, the white colour map.
  ASSERT_NE(object->getBlendTexture(), nullptr);
  EXPECT_EQ(object->getBlendTexture()->getWidth(), 256u);
  EXPECT_NE(object->getColorMap(), nullptr);
}

TEST_F(ClipmapObjektTest, BoxReachesHalfItsSizeBeyondEachSide) {
  const auto object = clipmap(L"", baseData(L"0 0 0", L"10 2 10"));
  object->computeBoundingBox();
  const Zelvo::AABB* box = object->getBoundingBox(nullptr);
  objekt_test::expectNear(box->min, D3DXVECTOR3(-5, -1, -5));
  objekt_test::expectNear(box->max, D3DXVECTOR3(15, 3, 15));
}

TEST_F(ClipmapObjektTest, RebuildsOnlyForTheFirstLevel) {
  const auto object = cone();
  object->rebuild(1);
  EXPECT_EQ(object->getRenderer(), nullptr);
  object->rebuild(0);
  ASSERT_NE(object->getRenderer(), nullptr);
  EXPECT_TRUE(object->getRenderer()->isReady());
  // A copy keeps what it needs to build its own.
  const auto copy = Zelvo::Retained<Zelvo::ClipmapObjekt>::adopt(
      static_cast<Zelvo::ClipmapObjekt*>(object->clone()));
  EXPECT_EQ(copy->getRenderer(), nullptr);
  copy->rebuild(0);
  ASSERT_NE(copy->getRenderer(), nullptr);
  EXPECT_TRUE(copy->getRenderer()->isReady());
  EXPECT_FLOAT_EQ(copy->getHeightAtMap(D3DXVECTOR2(0.5f, 0.5f)), 12.0f);
}

// Heights by hand: the cone's 1 at the centre is 1 x 10 + 2 in the world.
TEST_F(ClipmapObjektTest, AnswersHeightsPositionsAndNormals) {
  const auto object = cone();
  object->rebuild(0);
  EXPECT_FLOAT_EQ(object->getHeightAtWorld(D3DXVECTOR3(60, 0, 70)), 12.0f);
  EXPECT_FLOAT_EQ(object->getHeightAtWorld(D3DXVECTOR3(60, 0, 45)), 7.0f);
  const float xz[2] = {60.0f, 45.0f};
  EXPECT_FLOAT_EQ(object->getHeightAtXZ(xz), 7.0f);
  // 1.5 reads 0.5 whatever the edge mode; 1.0 stays at the edge.
  EXPECT_FLOAT_EQ(object->getHeightAtMap(D3DXVECTOR2(1.5f, 0.5f)), 12.0f);
  EXPECT_FLOAT_EQ(object->getHeightAtMap(D3DXVECTOR2(1.0f, 0.5f)), 2.0f);
  D3DXVECTOR2 map;
  object->worldToMap(&map, D3DXVECTOR3(10, 0, 20));
  EXPECT_FLOAT_EQ(map.x, 0.0f);
  object->worldToMap(&map, D3DXVECTOR3(110, 0, 120));
  EXPECT_FLOAT_EQ(map.y, 1.0f);
  D3DXVECTOR3 position;
  objekt_test::expectNear(*object->getPositionAtMap(&position, D3DXVECTOR2(0.5f, 0.25f)),
                          D3DXVECTOR3(60, 7, 45));
  objekt_test::expectNear(*object->getPositionAtMap(&position, D3DXVECTOR2(-0.01f, 0.5f)),
                          D3DXVECTOR3(10, 2, 20));
  D3DXVECTOR3 normal;
  objekt_test::expectNear(*object->getNormalAtMap(&normal, D3DXVECTOR2(0.9f, 0.9f), false),
                          D3DXVECTOR3(0, 0, 1));
}

TEST_F(ClipmapObjektTest, RadialEditShowsAfterTheModificationEnds) {
  const auto object = cone();
  object->rebuild(0);
  const D3DXVECTOR2 corner(0.25f, 0.25f);
  const float before = 2.0f + 10.0f * (1.0f - 2.0f * std::sqrt(0.125f));
  ASSERT_NEAR(object->getHeightAtMap(corner), before, 1e-5f);
  object->addRadialModifier(corner, D3DXVECTOR2(0.0f, 0.5f), 10.0);
  EXPECT_NEAR(object->getHeightAtMap(corner), before, 1e-5f);
  // The normals come from the heights at once: flat far from the cone.
  D3DXVECTOR3 normal;
  objekt_test::expectNear(*object->getNormalAtMap(&normal, D3DXVECTOR2(0.95f, 0.95f), false),
                          D3DXVECTOR3(0, 1, 0));
  object->endModification();
  EXPECT_NEAR(object->getHeightAtMap(corner), before + 5.0f, 1e-5f);
  // Half the radius away (a map distance of 0.05) half of it is added.
  EXPECT_NEAR(object->getHeightAtMap(D3DXVECTOR2(0.3f, 0.25f)) -
                  (2.0f + 10.0f * (1.0f - 2.0f * std::hypot(0.2f, 0.25f))),
              2.5f, 1e-4f);
}

TEST_F(ClipmapObjektTest, RaysFindTheGroundFromAboveAndBelow) {
  const auto object = cone();
  object->rebuild(0);
  const D3DXVECTOR3 down(0, -1, 0);
  const D3DXVECTOR3 up(0, 2, 0);
  float distance = -1.0f;
  const D3DXVECTOR3 above(60, 50, 70);
  ASSERT_TRUE(object->getIntersectionDist(&above, &down, 100.0f, &distance));
  EXPECT_LE(distance, 38.0f);
  EXPECT_GE(distance, 38.0f - 0.004f);
  const D3DXVECTOR3 below(60, 0, 70);
  ASSERT_TRUE(object->getIntersectionDist(&below, &up, 100.0f, &distance));
  // The ray comes out at the cone's tip, the last sample of the second
  // pass: within the first pass's step of it.
  EXPECT_LE(distance, 12.0f);
  EXPECT_GE(distance, 11.9f - 1e-4f);
  distance = -1.0f;
  EXPECT_FALSE(object->getIntersectionDist(&above, &up, 100.0f, &distance));
  EXPECT_FALSE(object->getIntersectionDist(&above, &down, 0.0f, &distance));
  EXPECT_FALSE(object->getIntersectionDist(&above, &down, std::nanf(""), &distance));
  EXPECT_EQ(distance, -1.0f);
}

// Queries go on while the device is lost and around a reset that failed; a
// good reset brings the renderer back, which it cannot while anything
// holds on to the device's default pool.
TEST_F(ClipmapObjektTest, AnswersThroughADeviceLossAndDrawsAgainAfter) {
  const auto object = cone();
  object->rebuild(0);
  const auto expectAnswers = [&object] {
    EXPECT_FLOAT_EQ(object->getHeightAtWorld(D3DXVECTOR3(60, 0, 70)), 12.0f);
    D3DXVECTOR3 normal;
    object->getNormalAtMap(&normal, D3DXVECTOR2(0.5f, 0.5f), false);
    float distance = 0.0f;
    const D3DXVECTOR3 above(60, 50, 70);
    const D3DXVECTOR3 down(0, -1, 0);
    EXPECT_TRUE(object->getIntersectionDist(&above, &down, 100.0f, &distance));
    object->addRadialModifier(D3DXVECTOR2(0.5f, 0.5f), D3DXVECTOR2(0, 0), 1.0);
    object->endModification();
  };
  ASSERT_TRUE(platform::d3d9::loseDevice(device()));
  EXPECT_FALSE(d3d().TestCooperative());
  expectAnswers();
  ASSERT_TRUE(platform::d3d9::endDeviceLoss(device()));
  ASSERT_TRUE(platform::d3d9::failNextReset(device()));
  EXPECT_FALSE(d3d().TestCooperative());
  expectAnswers();
  bool usable = false;
  for (int pass = 0; pass < 3 && !usable; ++pass) {
    usable = d3d().TestCooperative();
  }
  ASSERT_TRUE(usable);
  ASSERT_NE(object->getRenderer(), nullptr);
  EXPECT_TRUE(object->getRenderer()->isReady());
  expectAnswers();
}

TEST_F(ClipmapObjektTest, WithoutHeightsTheGroundIsFlatAtItsPosition) {
  const auto object = clipmap(L"");
  EXPECT_FLOAT_EQ(object->getHeightAtMap(D3DXVECTOR2(0.3f, 0.6f)), 2.0f);
  object->rebuild(0);
  EXPECT_FLOAT_EQ(object->getHeightAtMap(D3DXVECTOR2(0.3f, 0.6f)), 2.0f);
}

// The side file's images: heights from the mean of the colour channels
// (alpha left out), normals from the colours mapped to -1..1, read by the
// object before its first build, by its renderer, by a copy that outlives
// it, and after a device reset.
TEST_F(ClipmapObjektTest, TakesHeightsAndNormalsFromItsSideFileImages) {
  writeFile("data/terrain/hoehe.tga",
            terrain_test::tga(2, 2, {0xFF336699u, 0x00FFFFFFu, 0xFF000000u, 0xFF808080u}));
  writeFile("data/terrain/normalen.tga",
            terrain_test::tga(2, 2, {0xFF80FF80u, 0xFFFF8080u, 0xFF80FF80u, 0xFF80FF80u}));
  writeFile("Coast.data",
            R"(<TERRAIN TEXTUR="data\terrain\hoehe.tga" NORMAL="data\terrain\normalen.tga")"
            R"( MIN="-5" HEIGHT="20"/>)");
  auto object = cone();
  const auto expectImages = [](Zelvo::ClipmapObjekt& terrain) {
    EXPECT_NEAR(terrain.getHeightAtMap(D3DXVECTOR2(0.1f, 0.1f)), 0.4f * 20.0f - 5.0f, 1e-4f);
    EXPECT_NEAR(terrain.getHeightAtMap(D3DXVECTOR2(0.75f, 0.25f)), 15.0f, 1e-4f);
    D3DXVECTOR3 normal;
    objekt_test::expectNear(*terrain.getNormalAtMap(&normal, D3DXVECTOR2(0.1f, 0.1f), false),
                            D3DXVECTOR3(0, 1, 0), 0.01f);
    objekt_test::expectNear(*terrain.getNormalAtMap(&normal, D3DXVECTOR2(0.75f, 0.25f), false),
                            D3DXVECTOR3(1, 0, 0), 0.01f);
  };
  expectImages(*object);
  object->rebuild(0);
  expectImages(*object);
  const auto copy = Zelvo::Retained<Zelvo::ClipmapObjekt>::adopt(
      static_cast<Zelvo::ClipmapObjekt*>(object->clone()));
  object = nullptr;
  expectImages(*copy);
  copy->rebuild(0);
  ASSERT_TRUE(graphics_test::ProgramDevice::loseAndReset());
  ASSERT_NE(copy->getRenderer(), nullptr);
  expectImages(*copy);
}

// An image that cannot be read leaves the node's tree; the side file's
// height range still applies.
TEST_F(ClipmapObjektTest, UnreadableSideFileImagesLeaveTheNodesTrees) {
  writeFile("data/terrain/kaputt.tga", "no image");
  writeFile("Coast.data",
            R"(<TERRAIN TEXTUR="data\terrain\fehlt.png" NORMAL="data\terrain\kaputt.tga")"
            R"( MIN="-5" HEIGHT="20"/>)");
  const auto object = cone();
  EXPECT_FLOAT_EQ(object->getHeightAtMap(D3DXVECTOR2(0.5f, 0.5f)), 15.0f);
  D3DXVECTOR3 normal;
  objekt_test::expectNear(*object->getNormalAtMap(&normal, D3DXVECTOR2(0.5f, 0.5f), false),
                          D3DXVECTOR3(0, 0, 1));
  for (const char* logged :
       {"Coast: the image data\\terrain\\fehlt.png of TEXTUR cannot be read",
        "Coast: the image data\\terrain\\kaputt.tga of NORMAL cannot be read"}) {
    EXPECT_NE(log().find(logged), std::string::npos) << logged;
  }
}

// The box the copy commands measure: an island at (10, 2, 20) of scale
// (10, 2, 30) spans 20 in x and 60 in z, so an array steps by those, each
// copy an own clipmap at its place.
class ClipmapCommandsTest : public objekt_test::ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    world.findIn(*manager);
    Zelvo::registerTerrainKinds(manager->getFactory(), world.context(d3d().getTextureContext()));
    load(
        LR"(<OBJEKTE><OBJEKT NAME="Insel" TYPE="CLIPMAP"><BASE_DATA>
               <POSITION X="10" Y="2" Z="20"/><SCALE X="10" Y="2" Z="30"/></BASE_DATA>
               <CLIPMAP_DATA SIZE_TEX="64" SIZE_CENTER="32" ANZ_LAYERS="3"/>
             </OBJEKT></OBJEKTE>)");
  }

  terrain_test::TerrainWorld world;
};

TEST_F(ClipmapCommandsTest, ArraysOfClipmapsStepByTheirBox) {
  const struct {
    const wchar_t* line;
    std::vector<D3DXVECTOR3> places;
  } cases[] = {
      {L"OBJ_EditCloneArray Insel 2 1 1 x world", {{30, 2, 20}, {50, 2, 20}}},
      {L"OBJ_EditCloneArray Insel 1 1 0.5 z world", {{10, 2, 50}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(execute(c.line), L"erstellt!");
    std::vector<Zelvo::SceneObjekt*> copies;
    manager->findObjects(L"Insel_INSTANZ_", copies);
    std::sort(copies.begin(), copies.end(),
              [](const auto* a, const auto* b) { return a->getID() < b->getID(); });
    ASSERT_EQ(copies.size(), c.places.size());
    for (std::size_t i = 0; i < copies.size(); ++i) {
      EXPECT_NE(dynamic_cast<Zelvo::ClipmapObjekt*>(copies[i]), nullptr);
      objekt_test::expectNear(copies[i]->getPosition(), c.places[i]);
    }
    for (Zelvo::SceneObjekt* copy : copies) {
      manager->removeObject(copy);
    }
  }
}

// A blend map wider than any device takes is cut to 4096 texels with a log
// line; the rest of the side file still applies.
TEST_F(ClipmapObjektTest, ASideFilesBlendSizeBeyondAnyWorldsIsCut) {
  writeFile("Coast.data", R"(<TERRAIN BLENDSIZE="4294967295" MIN="-5" HEIGHT="20"/>)");
  const auto object = cone();
  EXPECT_EQ(object->getBlendSize(), 4096u);
  ASSERT_NE(object->getBlendTexture(), nullptr);
  EXPECT_EQ(object->getBlendTexture()->getWidth(), 4096u);
  EXPECT_NE(log().find("Coast: BLENDSIZE 4294967295 is cut to 4096"), std::string::npos);
  EXPECT_FLOAT_EQ(object->getHeightAtMap(D3DXVECTOR2(0.5f, 0.5f)), 15.0f);
}

}  // namespace
}  // namespace clipmap_test
