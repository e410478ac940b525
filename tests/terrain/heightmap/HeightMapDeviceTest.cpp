// The grid terrain on the program's device: the blend map painted and
// normalised, the refresh a rebuild brings, drawing, device loss and
// reset, and degenerate nodes answered with a log line and a safe result.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include <graphics/EffectManager.h>
#include <graphics/Texture2D.h>
#include <platform/d3d9/DeviceTestHooks.h>
#include <terrain/heightmap/TerrainQuadNode.h>
#include <tests/render3d/view/PipelineTestSupport.h>
#include <tests/terrain/heightmap/HeightMapTestSupport.h>

namespace heightmap_test {
namespace {

// One step of an 8-bit channel. A weight such as 0.25 falls between two steps (63.75 of 255), so
// colours read back are compared within this distance.
constexpr float kTexel = 1.0f / 255.0f;

// The single pass is empty and sets neither shaders nor states. That is enough here, because the
// test that loads it looks at the recorded draw calls and not at the picture.
const char kTerrainEffect[] = R"(float g_Shadow;
float g_Bump;
float4 g_texscale03;
float4x4 g_World;
technique T { pass { } }
)";

// Builds terrains against the live device, so that blend textures can be read back texel by texel
// and draw calls recorded.
class HeightMapDeviceTest : public pipeline_test::PipelineTest {
 protected:
  // The data string starts inside an open tag: first the attributes, then the closing bracket of
  // that tag, then any child nodes. The default base has no position and a map square of 4 x 4
  // units, so a grid of SIZE 3 has its vertices 4/3 apart.
  Zelvo::Retained<Zelvo::HeightMapObjekt> grid(
      const std::wstring& data, const std::wstring& base = LR"(<SCALE X="4" Y="1" Z="4"/>)") {
    return terrain(data, context, base);
  }

  // The colour starts at -1, which no weight can be, so a failed read does not pass for an empty
  // texel in the comparison that follows.
  D3DXCOLOR texel(Zelvo::HeightMapObjekt& terrain, unsigned x, unsigned y) {
    D3DXCOLOR colour(-1, -1, -1, -1);
    EXPECT_TRUE(terrain.getBlendTexture()->readPixel(colour, x, y));
    return colour;
  }

  // Each channel is checked on its own, so one failure shows which layer is off: red, green, blue
  // and alpha hold the weights of layers 0 to 3.
  static void expectColour(const D3DXCOLOR& actual, const D3DXCOLOR& expected,
                           const std::string& where) {
    EXPECT_NEAR(actual.r, expected.r, kTexel) << where;
    EXPECT_NEAR(actual.g, expected.g, kTexel) << where;
    EXPECT_NEAR(actual.b, expected.b, kTexel) << where;
    EXPECT_NEAR(actual.a, expected.a, kTexel) << where;
  }

  Zelvo::ObjektContext context = objekt_test::loneContext();
};

// Painting a layer with weight w scales what is there by 1 - w and adds w to its own channel.
// Layer 0 at 1 followed by layer 1 at 0.25 therefore leaves 0.75 and 0.25, and the sum stays 1.
TEST_F(HeightMapDeviceTest, PaintingALayerCoversTheEarlierOnesByItsWeight) {
  Zelvo::Retained<Zelvo::HeightMapObjekt> terrain = grid(LR"(SIZE="5">)");
  ASSERT_EQ(terrain->getBlendSize(), 4U);
  terrain->setBlendWeight(1, 2, 0, 1.0f);
  terrain->setBlendWeight(1, 2, 1, 0.25f);
  expectColour(texel(*terrain, 1, 2), D3DXCOLOR(0.75f, 0.25f, 0.0f, 0.0f), "painted");
  // Only these two bits are asked for; the mask lets others be set as well.
  EXPECT_EQ(terrain->getDirtyWord() & 0x5U, 0x5U);
  // Outside the map or beyond layer 3 nothing changes.
  terrain->setBlendWeight(4, 0, 0, 1.0f);
  // The map is 4 texels wide, so x 4 above is one past the last column, and layer 4 is one past
  // the alpha channel.
  terrain->setBlendWeight(0, 0, 4, 1.0f);
  expectColour(texel(*terrain, 0, 0), D3DXCOLOR(0.0f, 0.0f, 0.0f, 0.0f), "untouched");
  // Written straight to the texture, past setBlendWeight, because painting would not leave a sum
  // of 2. Normalising divides each channel by that sum: 0.5 / 2 = 0.25.
  ASSERT_TRUE(terrain->getBlendTexture()->writePixel(D3DXCOLOR(0.5f, 0.5f, 0.5f, 0.5f), 3, 3));
  terrain->normalizeBlendMap();
  expectColour(texel(*terrain, 3, 3), D3DXCOLOR(0.25f, 0.25f, 0.25f, 0.25f), "normalised");
  // A texel whose weights sum to 0 has nothing to divide by and must stay empty.
  expectColour(texel(*terrain, 0, 0), D3DXCOLOR(0.0f, 0.0f, 0.0f, 0.0f), "no weight, unchanged");
  // Painting and normalising must leave no modification bracket open behind them.
  EXPECT_EQ(terrain->getModificationDepth(), 0);
}

// Layer 0 fades out at 0.3 from the middle. Layer 2 is centred 0.05 off and reaches 0.1, so it
// ends at most 0.15 from the middle, well inside layer 0. Beyond 0.3 no layer paints.
TEST_F(HeightMapDeviceTest, RebuildPaintsTheLayersAndLeavesUncoveredTexelsEmpty) {
  // Layer 0 inside a disc around the middle, layer 2 on a smaller disc in it.
  Zelvo::Retained<Zelvo::HeightMapObjekt> terrain = grid(
      LR"(SIZE="17"><TEX_PARAMETER>
      <PARAMETER LAYER_ID="0" TYPE="DIST" CENTER="0.5 0.5" FALLOFF="0.2 0.3" VALUE="1 0"/>
      <PARAMETER LAYER_ID="2" TYPE="DIST" CENTER="0.45 0.5" FALLOFF="0.05 0.1" VALUE="0.6 0"/>
      </TEX_PARAMETER>)");
  terrain->rebuild(0);
  const unsigned size = terrain->getBlendSize();
  int covered = 0;
  for (unsigned x = 0; x < size; ++x) {
    for (unsigned y = 0; y < size; ++y) {
      const D3DXCOLOR c = texel(*terrain, x, y);
      const float sum = c.r + c.g + c.b + c.a;
      // A texel stands for the map coordinate x / size, its corner and not its centre. The rim
      // test below depends on this convention.
      const float du = static_cast<float>(x) / size - 0.5f;
      const float dv = static_cast<float>(y) / size - 0.5f;
      // Inside the disc a texel may still read as empty, and such a texel is passed over; the
      // count after the loops keeps that from hiding a map that was not painted.
      if (std::sqrt(du * du + dv * dv) >= 0.3f) {
        EXPECT_EQ(sum, 0.0f) << "uncovered texel " << x << ", " << y;
      } else if (sum > 0.0f) {
        ++covered;
        // Each of the four channels may be off by one step, so the sum is allowed four.
        EXPECT_NEAR(sum, 1.0f, 4 * kTexel) << "texel " << x << ", " << y;
      }
    }
  }
  // The disc covers about 28 percent of the map square (pi x 0.3 x 0.3).
  EXPECT_GT(covered, 20);
  EXPECT_EQ(terrain->getDirtyWord(), 0U);
}

// Heights i + 3j on vertices 4/3 apart rise by 1 / (4/3) = 0.75 along x and 3 / (4/3) = 2.25 along
// z, which gives the normal (-0.75, 1, -2.25) before scaling to length 1. With the blend map
// locked, the heights change but the normals still point straight up.
TEST_F(HeightMapDeviceTest, RebuildRefreshesNormalsExceptOnALockedBlendMap) {
  const float length = std::sqrt(0.75f * 0.75f + 1.0f + 2.25f * 2.25f);
  const D3DXVECTOR3 planeNormal(-0.75f / length, 1.0f / length, -2.25f / length);
  for (const bool locked : {false, true}) {
    Zelvo::Retained<Zelvo::HeightMapObjekt> terrain = grid(
        locked ? LR"(SIZE="3" RAND_FAKTOR="1" LOCK_TEXTUR="1">)" : LR"(SIZE="3" RAND_FAKTOR="1">)");
    for (unsigned j = 0; j < 3; ++j) {
      for (unsigned i = 0; i < 3; ++i) {
        raise(*terrain, i, j, i + 3.0 * j);
      }
    }
    terrain->rebuild(0);
    for (const D3DXVECTOR2& at : {D3DXVECTOR2(0.0f, 0.0f), D3DXVECTOR2(0.5f, 0.5f),
                                  D3DXVECTOR2(0.3f, 0.9f), D3DXVECTOR2(1.0f, 1.0f)}) {
      D3DXVECTOR3 normal;
      // The last argument must be true: it answers from the stored normals, which the rebuild
      // refreshes. With false the face normal is worked out from the heights, and the locked
      // terrain would show the slope too.
      terrain->getNormalAtMap(&normal, at, true);
      expectVector(normal, locked ? D3DXVECTOR3(0, 1, 0) : planeNormal,
                   locked ? "locked blend map" : "refreshed");
    }
  }
}

// Three calls to render, of which only the first and the last may draw: the middle one falls
// between loss and reset, when there is no vertex buffer.
TEST_F(HeightMapDeviceTest, AFarTerrainDrawsTheRootFanAndComesBackAfterAReset) {
  writeFile("data/FX/terrain.fx", kTerrainEffect);
  const Zelvo::XMLNode effects = parseNode(
      LR"(<EFFECTS><EFFECT_BUNDLE NAME="TerrainFx">
      <EFFECT NAME="TerrainEffect"><FILE FILENAME="data\FX\terrain.fx"/></EFFECT>
      <PERMUTATION NAME="Render"/></EFFECT_BUNDLE></EFFECTS>)");
  // The effects are loaded before the terrain is made, since its BASE_DATA refers to the bundle by
  // name.
  d3d().getEffectManager()->load(&effects);
  Zelvo::LoadBudget budget;
  auto terrain = Zelvo::Retained<Zelvo::HeightMapObjekt>::adopt(new Zelvo::HeightMapObjekt(
      parseNode(LR"(<OBJEKT NAME="Tal" TYPE="HEIGHTMAP"><BASE_DATA EFFECT="TerrainFx">
      <SCALE X="64" Y="1" Z="64"/></BASE_DATA><HEIGHTMAP_DATA SIZE="33"/></OBJEKT>)"),
      context, emptyWorld(), budget));
  // 80 units away: the root (half 16, flat) does not split nearer than 64.
  auto eye = camera(D3DXVECTOR3(0, 80, -10), D3DXVECTOR3(0, 0, 0));
  terrain->updateCameraDistance(eye.get(), nullptr);
  // Left open on purpose, so that render has a bracket to close.
  terrain->beginModification();
  platform::d3d9::recordDraws(device());
  terrain->render(eye.get());
  EXPECT_EQ(terrain->getModificationDepth(), 0) << "drawing closes an open bracket";
  terrain->onLostDevice();
  EXPECT_EQ(terrain->getVertexBuffer(), nullptr);
  terrain->render(eye.get());
  terrain->onResetDevice();
  terrain->updateCameraDistance(eye.get(), nullptr);  // the next frame
  terrain->render(eye.get());
  const platform::d3d9::DrawRecording drawn = platform::d3d9::recordedDraws(device());
  platform::d3d9::recordDraws(device(), false);
  ASSERT_EQ(drawn.draws.size(), 2U) << "nothing is drawn without buffers";
  for (const platform::d3d9::DrawRecord& draw : drawn.draws) {
    // Eight triangles fan out from the middle of the root to its four corners and four edge
    // midpoints.
    EXPECT_EQ(draw.primitiveCount, 8U);
    // The fan touches few vertices, but the draw call spans the whole grid's vertex buffer.
    EXPECT_EQ(draw.numVertices, 33U * 33U);
    EXPECT_EQ(draw.fvf, Zelvo::TerrainVertex::kFormat);
  }
}

TEST_F(HeightMapDeviceTest, TheSideFileMovesAndStretchesTheTerrainBeforeGeneration) {
  // "Grid.data": position y 5, scale y 2; its blend map does not load, so
  // the blend map stays open to painting although the node locks it.
  writeFile("Grid.data", "<HEIGHTMAP MIN=\"5\" HEIGHT=\"2\" TBLEND_03=\"fehlt.png\"/>");
  // The side file has to be in place by now, because the terrain reads it while it is being made.
  Zelvo::Retained<Zelvo::HeightMapObjekt> terrain = grid(
      LR"(SIZE="3" LOCK_TEXTUR="1"><HEIGHT_PARAMETER ENABLE="1"><PARAMETER VALUE="0.5"/>
      </HEIGHT_PARAMETER>)");
  EXPECT_EQ(terrain->getPosition().y, 5.0f);
  EXPECT_EQ(terrain->getScale().y, 2.0f);
  for (const Zelvo::TerrainVertex& vertex : terrain->getVertices()) {
    // The parameter's 0.5 is stretched by HEIGHT 2 and lifted by MIN 5: 0.5 x 2 + 5 = 6.
    EXPECT_EQ(vertex.y, 6.0f);
  }
  EXPECT_FALSE(terrain->isTextureLocked());
}

// Sizes beyond any world's are cut with a log line, and the rest of the
// node and of the side file (heights 0.5 x HEIGHT + MIN) still applies.
TEST_F(HeightMapDeviceTest, CraftedSizesAreCutAndTheRestStillApplies) {
  const struct {
    const wchar_t* data;
    const char* sideFile;
    const char* logged;
    // A grid of SIZE 5 has a 4-texel blend map unless the node or the side file asks for another
    // size.
    unsigned blendSize;
    float height;
  } cases[] = {
      {LR"(SIZE="5"><SMOOTH_TERRAIN_PARAMETER RADIUS="1000000000" FAKTOR="0"><PARAMETER VALUE="1"/>
       </SMOOTH_TERRAIN_PARAMETER>)",
       "<HEIGHTMAP/>", "SMOOTH_TERRAIN_PARAMETER RADIUS 1000000000 is cut to 32", 4, 0.5f},
      {LR"(SIZE="5"><SMOOTH_TERRAIN_PARAMETER RADIUS="2" ANZAHL="2000000000" FAKTOR="0">
       <PARAMETER VALUE="1"/></SMOOTH_TERRAIN_PARAMETER>)",
       "<HEIGHTMAP/>", "SMOOTH_TERRAIN_PARAMETER ANZAHL 2000000000 is cut to 16", 4, 0.5f},
      {LR"(SIZE="5" BLEND_SIZE="2147483647">)", "<HEIGHTMAP/>",
       "BLEND_SIZE 2147483647 is cut to 2048", 2048, 0.5f},
      {LR"(SIZE="5">)", "<HEIGHTMAP BLENDSIZE=\"2147483647\" MIN=\"5\" HEIGHT=\"2\"/>",
       "BLENDSIZE 2147483647 is cut to 2048", 2048, 6.0f},
  };
  // Every case expects a log text of its own, so a line left by an earlier case cannot satisfy a
  // later one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    // Rewritten for each case, also when it says nothing, so that the MIN and HEIGHT of another
    // case do not carry over.
    writeFile("Grid.data", c.sideFile);
    Zelvo::Retained<Zelvo::HeightMapObjekt> terrain =
        grid(std::wstring(c.data) +
             LR"(<HEIGHT_PARAMETER ENABLE="1"><PARAMETER VALUE="0.5"/></HEIGHT_PARAMETER>)");
    EXPECT_NE(log().find(c.logged), std::string::npos);
    EXPECT_EQ(terrain->getGridSize(), 5u);
    EXPECT_EQ(terrain->getBlendSize(), c.blendSize);
    ASSERT_NE(terrain->getBlendTexture(), nullptr);
    // The texture itself is measured too, as the reported size alone would not show that it was
    // created at the cut size.
    EXPECT_EQ(terrain->getBlendTexture()->getWidth(), c.blendSize);
    for (const Zelvo::TerrainVertex& vertex : terrain->getVertices()) {
      EXPECT_FLOAT_EQ(vertex.y, c.height);
    }
  }
}

TEST_F(HeightMapDeviceTest, DegenerateNodesAreLoggedAndAnsweredSafely) {
  const struct {
    const wchar_t* data;
    unsigned side;
    // The step between the grid vertices used for physics: PHYSXSIZE 5 on 257 vertices gives 256 /
    // 4 = 64. A PHYSXSIZE larger than the grid, such as 1000, gives step 1.
    unsigned physxStep;
    const char* logged;  // empty: nothing to say
  } cases[] = {
      {LR"(>)", 0, 1, ""},
      {LR"(SIZE="0">)", 0, 1, ""},
      {LR"(SIZE="-5">)", 0, 1, "SIZE -5 makes no grid"},
      {LR"(SIZE="1">)", 2, 1, ""},
      {LR"(SIZE="257" PHYSXSIZE="1">)", 257, 1, "PHYSXSIZE 1 counts as step 1"},
      {LR"(SIZE="257" PHYSXSIZE="-3">)", 257, 1, "PHYSXSIZE -3 counts as step 1"},
      {LR"(SIZE="257" PHYSXSIZE="5">)", 257, 64, ""},
      {LR"(SIZE="257" PHYSXSIZE="1000">)", 257, 1, ""},
      {LR"(SIZE="5"><TEX_PARAMETER><SCALE LAYER_ID="7" NEAR="2"/></TEX_PARAMETER>)", 5, 1,
       "a SCALE of LAYER_ID 7 lies outside the layers 0 to 3"},
      {LR"(SIZE="5"><SMOOTH_TERRAIN_PARAMETER RADIUS="-2"><PARAMETER/></SMOOTH_TERRAIN_PARAMETER>)",
       5, 1, "negative RADIUS or ANZAHL"},
      {LR"(SIZE="5"><SMOOTH_TERRAIN_PARAMETER RADIUS="900" FAKTOR="1"><PARAMETER/></SMOOTH_TERRAIN_PARAMETER>)",
       5, 1, ""},
      {LR"(SIZE="5"><FLATTEN_AT_SPLINE SPLINE="nirgends" RADIUS="2"/>)", 5, 1,
       "FLATTEN_AT_SPLINE finds no spline \"nirgends\""},
  };
  for (const auto& c : cases) {
    // Narrows character by character, which works because the nodes are plain ASCII.
    const std::string where = "node " + std::string(c.data, c.data + std::wcslen(c.data));
    Zelvo::Retained<Zelvo::HeightMapObjekt> terrain =
        grid(c.data, LR"(<POSITION X="1" Y="2" Z="3"/><SCALE X="4" Y="1" Z="4"/>)");
    EXPECT_EQ(terrain->getGridSize(), c.side) << where;
    EXPECT_EQ(terrain->getPhysxStep(), c.physxStep) << where;
    if (*c.logged) {
      EXPECT_NE(log().find(c.logged), std::string::npos) << where;
    }
    // Every query answers, every edit and the drawing end safely.
    terrain->setHeightAtMap(D3DXVECTOR2(0.5f, 0.5f), 3.0);
    // Read before the later edits, so it shows the effect of setHeightAtMap alone.
    const float height = terrain->getHeightAtMap(D3DXVECTOR2(0.5f, 0.5f));
    terrain->flattenAround(D3DXVECTOR3(1, 2, 3), 1.0, 1.0f);
    terrain->smooth(1, 1.0, nullptr);
    terrain->rebuild(0);
    auto eye = camera(D3DXVECTOR3(1, 20, -10), D3DXVECTOR3(1, 2, 3));
    terrain->updateCameraDistance(eye.get(), nullptr);
    terrain->render(eye.get());
    EXPECT_TRUE(std::isfinite(height)) << where;
    // Without a grid the queries fall back to fixed answers: height 0 (not the object's y of 2),
    // the object's position, and a normal pointing up.
    if (c.side == 0) {
      D3DXVECTOR3 position;
      D3DXVECTOR3 normal;
      EXPECT_EQ(height, 0.0f) << where;
      expectVector(*terrain->getPositionAtMap(&position, D3DXVECTOR2(0.5f, 0.5f)),
                   D3DXVECTOR3(1, 2, 3), where);
      expectVector(*terrain->getNormalAtMap(&normal, D3DXVECTOR2(0.5f, 0.5f), false),
                   D3DXVECTOR3(0, 1, 0), where);
    }
    // A 2 x 2 grid is a single cell, too small for a quadtree. The edit in its middle sets all
    // four corners to 3, so interpolating gives exactly 3.
    if (c.side == 2) {
      EXPECT_EQ(terrain->getLodRoot(), nullptr) << where;
      EXPECT_EQ(height, 3.0f) << where;
    }
    // ASSERT stops at the first bad vertex; a 257 x 257 grid could otherwise report 66049
    // failures.
    for (const Zelvo::TerrainVertex& vertex : terrain->getVertices()) {
      ASSERT_TRUE(std::isfinite(vertex.y)) << where;
    }
  }
}

}  // namespace
}  // namespace heightmap_test
