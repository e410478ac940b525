#pragma once
// What the grid-terrain tests share: terrains from object-node text (in the
// tests' object context unless given one), grids
// whose heights the tests set vertex by vertex, and vector comparisons.

#include <string>

#include <gtest/gtest.h>

#include <core/Retained.h>
#include <core/XMLNode.h>
#include <scene/manager/LoadBudget.h>
#include <terrain/heightmap/HeightMapObjekt.h>
#include <tests/scene/objects/ObjektContextSupport.h>
#include <tests/terrain/TerrainWorld.h>

namespace heightmap_test {

inline Zelvo::XMLNode parseNode(const std::wstring& text) {
  Zelvo::XMLNode node;
  EXPECT_TRUE(node.load(text, 1)) << "the test's node does not parse";
  return node;
}

// A world without splines or other terrains, for the terrains that reach
// none. It is made once and lives as long as the test program.
inline Zelvo::TerrainContext emptyWorld() {
  static auto* world = new terrain_test::TerrainWorld;
  return world->context();
}

// A terrain named "Grid" at `position` with extent `scale` and the given
// HEIGHTMAP_DATA attributes (and children, after the attributes' ">"),
// made within `budget`.
inline Zelvo::Retained<Zelvo::HeightMapObjekt> terrainWithin(
    Zelvo::LoadBudget& budget, const std::wstring& data,
    const Zelvo::ObjektContext& context = objekt_test::loneContext(),
    const std::wstring& baseData = LR"(<SCALE X="4" Y="1" Z="4"/>)",
    const Zelvo::TerrainContext& world = emptyWorld()) {
  const std::wstring text = LR"(<OBJEKT NAME="Grid" TYPE="HEIGHTMAP"><BASE_DATA>)" + baseData +
                            L"</BASE_DATA><HEIGHTMAP_DATA " + data + L"</HEIGHTMAP_DATA></OBJEKT>";
  return Zelvo::Retained<Zelvo::HeightMapObjekt>::adopt(
      new Zelvo::HeightMapObjekt(parseNode(text), context, world, budget));
}

// The same within an objects file's budget.
inline Zelvo::Retained<Zelvo::HeightMapObjekt> terrain(
    const std::wstring& data, const Zelvo::ObjektContext& context = objekt_test::loneContext(),
    const std::wstring& baseData = LR"(<SCALE X="4" Y="1" Z="4"/>)",
    const Zelvo::TerrainContext& world = emptyWorld()) {
  Zelvo::LoadBudget budget;
  return terrainWithin(budget, data, context, baseData, world);
}

// Adds `delta` to the height of vertex (i, j) alone.
inline void raise(Zelvo::HeightMapObjekt& grid, unsigned i, unsigned j, double delta) {
  const float last = static_cast<float>(grid.getGridSize() - 1);
  grid.addHeightAtMap(D3DXVECTOR2(static_cast<float>(i) / last, static_cast<float>(j) / last),
                      delta);
}

inline float heightOf(const Zelvo::HeightMapObjekt& grid, unsigned i, unsigned j) {
  return grid.getVertices()[i + grid.getGridSize() * j].y;
}

inline void expectVector(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected,
                         const std::string& context, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << context;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << context;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << context;
}

}  // namespace heightmap_test
