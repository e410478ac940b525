// Objects files that make their clipmaps grid terrains: the switch holds
// for its own file, the effect's name from file to file.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <graphics/EffectManager.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <scene/manager/ObjektManager.h>
#include <terrain/TerrainKinds.h>
#include <terrain/clipmap/ClipmapObjekt.h>
#include <terrain/heightmap/HeightMapObjekt.h>
#include <tests/scene/objects/ObjektTestSupport.h>
#include <tests/terrain/TerrainWorld.h>
#include <tests/terrain/clipmap/ClipmapTestSupport.h>

namespace clipmap_test {
namespace {

class ClipmapFileSettingsTest : public ClipmapTest {
 protected:
  void SetUp() override {
    ClipmapTest::SetUp();
    writeFile("data/FX/gelaende.fx", pipeline_test::routineEffectSource("Terrain"));
    const Zelvo::XMLNode effects = objekt_test::parseNode(
        LR"(<EFFECTS><EFFECT_BUNDLE NAME="Gelaende">
        <EFFECT NAME="GelaendeFx"><FILE FILENAME="data\FX\gelaende.fx"/></EFFECT>
        <PERMUTATION NAME="Render"/></EFFECT_BUNDLE></EFFECTS>)");
    d3d().getEffectManager()->load(&effects);
    manager = std::make_unique<Zelvo::ObjektManager>(objekt_test::programServices());
    manager->connectSceneGraph(&graph);
    world.findIn(*manager);
    Zelvo::registerTerrainKinds(manager->getFactory(), world.context(d3d().getTextureContext()));
  }
  void TearDown() override {
    manager.reset();
    ClipmapTest::TearDown();
  }

  // The one object of an objects file with the root's `attributes`: a
  // clipmap node with the corner (10, 2, 20) and the size (100, 10, 100).
  Zelvo::SceneObjekt* load(const std::wstring& attributes) {
    manager->clear();
    const auto loaded = manager->loadObjects(
        objekt_test::parseNode(L"<OBJEKTE " + attributes + LR"(><OBJEKT NAME="Land" TYPE="CLIPMAP">
          <BASE_DATA EFFECT="Clipmap"><POSITION X="10" Y="2" Z="20"/>
            <SCALE X="100" Y="10" Z="100"/></BASE_DATA>
          <CLIPMAP_DATA SIZE_TEX="64" SIZE_CENTER="32" ANZ_LAYERS="3"/>
          <HEIGHTMAP_DATA SIZE="17"/></OBJEKT></OBJEKTE>)"));
    return loaded.size() == 1 ? loaded.front() : nullptr;
  }

  Zelvo::SceneGraph graph;
  terrain_test::TerrainWorld world;
  std::unique_ptr<Zelvo::ObjektManager> manager;
};

// Files loaded one after the other: a grid terrain stands at the middle of
// the clipmap's box and draws with the effect the switch's files named.
TEST_F(ClipmapFileSettingsTest, AFileMayMakeItsClipmapsGridTerrains) {
  struct File {
    const wchar_t* attributes;
    bool grid;
  };
  const File files[] = {
      {LR"(MAKE_CLIPMAP_2_HEIGHTMAP="1" HEIGHTMAP_EFFECT="Gelaende")", true},
      {L"", false},
      {LR"(MAKE_CLIPMAP_2_HEIGHTMAP="2")", true},  // the effect's name stays
      {LR"(MAKE_CLIPMAP_2_HEIGHTMAP="0" HEIGHTMAP_EFFECT="Anders")", false},  // not read
      {LR"(MAKE_CLIPMAP_2_HEIGHTMAP="1")", true},
  };
  Zelvo::EffectBundle* terrainEffect = d3d().getEffectManager()->getEffectBundle(L"Gelaende");
  ASSERT_NE(terrainEffect, nullptr);
  for (const File& file : files) {
    Zelvo::SceneObjekt* object = load(file.attributes);
    ASSERT_NE(object, nullptr) << file.attributes;
    if (!file.grid) {
      EXPECT_NE(dynamic_cast<Zelvo::ClipmapObjekt*>(object), nullptr) << file.attributes;
      continue;
    }
    auto* grid = dynamic_cast<Zelvo::HeightMapObjekt*>(object);
    ASSERT_NE(grid, nullptr) << file.attributes;
    objekt_test::expectNear(grid->getPosition(), D3DXVECTOR3(60, 2, 70));
    EXPECT_EQ(grid->getEffectBundle(), terrainEffect) << file.attributes;
    EXPECT_FLOAT_EQ(grid->getHeightAtWorld(D3DXVECTOR3(60, 0, 70)), 2.0f);
  }
}

}  // namespace
}  // namespace clipmap_test
