// The clipmap object drawn through the "TerrainClipmap" routine: the ground
// stands in world units where the object's box says.

#include <string>

#include <gtest/gtest.h>

#include <core/Retained.h>
#include <graphics/EffectManager.h>
#include <render3d/view/Camera.h>
#include <terrain/clipmap/ClipmapObjekt.h>
#include <tests/scene/objects/ObjektTestSupport.h>
#include <tests/terrain/TerrainWorld.h>
#include <tests/terrain/clipmap/ClipmapTestSupport.h>

namespace clipmap_test {
namespace {

constexpr D3DCOLOR kSky = 0xFF8CB4DC;

class ClipmapDrawTest : public ClipmapTest {
 protected:
  void SetUp() override {
    ClipmapTest::SetUp();
    writeFile("data/FX/clipmap.fx", pipeline_test::routineEffectSource("TerrainClipmap"));
    const Zelvo::XMLNode effects = objekt_test::parseNode(
        LR"(<EFFECTS>
      <EFFECT_BUNDLE NAME="Clipmap">
        <EFFECT NAME="ClipmapFx"><FILE FILENAME="data\FX\clipmap.fx"/></EFFECT>
        <PERMUTATION NAME="Render"/>
      </EFFECT_BUNDLE></EFFECTS>)");
    d3d().getEffectManager()->load(&effects);
  }

  // The picture of `object` seen from `eye` straight down.
  testing_support::Picture seenFromAbove(Zelvo::ClipmapObjekt& object, const D3DXVECTOR3& eye) {
    auto view = camera(eye, eye + D3DXVECTOR3(0.0f, -1.0f, 0.01f));
    view->setZNearFar(1.0, 400.0);
    object.updateCameraDistance(view.get(), nullptr);
    device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kSky, 1.0f, 0);
    ID3DXEffect* effect = object.getEffect()->getD3DXEffect();
    UINT passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    object.render(view.get());
    effect->EndPass();
    effect->End();
    return backBuffer();
  }

  Zelvo::ObjektContext context = objekt_test::loneContext();
  terrain_test::TerrainWorld world;
};

// A cone over the box from (10, 2, 20) to (110, 12, 120), seen from 250
// units above its middle: the levels around the viewer cover a patch of
// the box's size in the middle of the picture, the picture's corners show
// the sky. Drawn S (64) times too large the ground would fill the picture.
TEST_F(ClipmapDrawTest, TheGroundStandsInWorldUnits) {
  auto object = Zelvo::Retained<Zelvo::ClipmapObjekt>::adopt(
      new Zelvo::ClipmapObjekt(objekt_test::parseNode(LR"(<OBJEKT NAME="Coast">
        <BASE_DATA EFFECT="Clipmap"><POSITION X="10" Y="2" Z="20"/>
          <SCALE X="100" Y="10" Z="100"/></BASE_DATA>
        <CLIPMAP_DATA SIZE_TEX="64" SIZE_CENTER="32" ANZ_LAYERS="3">
          <HEIGHTMAP TYPE="DIST" CENTER="0.5 0.5" FALLOFF="0 0.5" VALUE="1 0"/>
        </CLIPMAP_DATA></OBJEKT>)"),
                               context, world.context()));
  object->setRenderPassTechnique(Zelvo::RenderPassTechnique::T_DIFFUSE, Zelvo::MyQuality::OFF);
  object->rebuild(0);
  ASSERT_NE(object->getRenderer(), nullptr);
  ASSERT_TRUE(object->getRenderer()->isReady());
  const testing_support::Picture picture = seenFromAbove(*object, D3DXVECTOR3(60, 250, 70));
  const auto colour = [&picture](int x, int y) { return picture.at(x, y) | 0xFF000000; };
  EXPECT_NE(colour(picture.width / 2, picture.height / 2), kSky) << "no ground below the eye";
  for (const auto& [x, y] :
       {std::pair{0, 0}, std::pair{picture.width - 1, 0}, std::pair{0, picture.height - 1},
        std::pair{picture.width - 1, picture.height - 1}}) {
    EXPECT_EQ(colour(x, y), kSky) << "ground at the corner " << x << ", " << y;
  }
}

}  // namespace
}  // namespace clipmap_test
