#pragma once
// What the placement tests share: an object manager with a scene graph and
// a spline registry of its own, whose factory makes copyable stones
// ("MESH") and planes that cannot be copied ("HEIGHTMAP", a PlaneTerrain
// with "BASE" and "SLOPE" degrees), and whose placer reads placement nodes
// with that registry and the manager's terrains. Log lines go to the test's work folder.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <platform/crt/Rand.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <scene/manager/ObjektManager.h>
#include <terrain/placement/ObjektPlacement.h>
#include <tests/scene/objects/ObjektContextSupport.h>
#include <tests/support/WorkFolder.h>
#include <tests/terrain/TerrainWorld.h>
#include <tests/terrain/parameters/PlaneTerrain.h>

namespace placement_test {

class Stein : public Zelvo::SceneObjekt {
 public:
  using SceneObjekt::SceneObjekt;
  Zelvo::SceneObjekt* clone() const override { return new Stein(*this); }
};

class Gelaende : public Zelvo::SceneObjekt, public terrain_test::PlaneTerrain {
 public:
  Gelaende(const Zelvo::XMLNode& node, const Zelvo::ObjektContext& context,
           const PlaneTerrain& plane)
      : SceneObjekt(node, context), PlaneTerrain(plane) {}
  Zelvo::SceneObjekt* clone() const override { return nullptr; }
};

inline float attribute(const Zelvo::XMLNode& node, const std::wstring& key) {
  float value = 0.0f;
  Zelvo::readAttribute(node, key, value);
  return value;
}

class PlacementTest : public testing::Test {
 protected:
  void SetUp() override {
    manager.connectSceneGraph(&graph);
    Zelvo::ObjektFactory& factory = manager.getFactory();
    factory.registerKind(L"MESH",
                         [](const Zelvo::XMLNode& node, const Zelvo::ObjektContext& context) {
                           return new Stein(node, context);
                         });
    factory.registerKind(
        L"HEIGHTMAP", [](const Zelvo::XMLNode& node, const Zelvo::ObjektContext& context) {
          return new Gelaende(
              node, context,
              terrain_test::PlaneTerrain(attribute(node, L"BASE"), attribute(node, L"SLOPE")));
        });
    terrain.findIn(manager);
    factory.registerPlacer([this](Zelvo::ObjektManager& objects, const Zelvo::XMLNode& node,
                                  Zelvo::LoadBudget& budget) {
      return Zelvo::readPlacement(objects, terrain.context(), node, budget);
    });
    platform::crt::srand(7);
  }

  // Loads an objects file given as text; what it registered.
  std::vector<Zelvo::SceneObjekt*> load(const std::wstring& text) {
    Zelvo::XMLNode node;
    EXPECT_TRUE(node.load(text, 1)) << "the test's node does not parse";
    return manager.loadObjects(node);
  }

  std::string log() const { return folder.log("logfile.log"); }

  testing_support::WorkFolder folder;
  Zelvo::SceneGraph graph;
  terrain_test::TerrainWorld terrain;
  Zelvo::ObjektManager manager{objekt_test::programServices()};
};

inline void expectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected,
                       const std::wstring& context) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << context;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << context;
  EXPECT_NEAR(actual.z, expected.z, 1e-3f) << context;
}

}  // namespace placement_test
