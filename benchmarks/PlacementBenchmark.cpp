// Placing 100,000 copies of a source object from one placement node, each
// made, named, registered and put into a scene graph, without a device:
// at random places in a box ("RANDOM"), and spaced along a road spline set
// onto a terrain and turned after it ("SPLINE" with the straight-distance
// search), and at places of the terrain that a weight tree accepts (a disc
// covering about half of it: "PARAMETER"). The terrain is a plane that answers its heights by
// formula, so the figures measure the placements, not a grid's lookups. Each run places into a
// registry holding only the sources.

#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include <core/XMLNode.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <scene/manager/ObjektManager.h>
#include <scene/objects/SceneObjekt.h>
#include <terrain/heightmap/HeightMap.h>
#include <terrain/placement/ObjektPlacement.h>
#include <terrain/splines/SplineInterpolators.h>
#include <terrain/splines/SplineManager.h>
#include <tests/scene/objects/ObjektContextSupport.h>
#include <tests/terrain/TerrainWorld.h>

namespace {

constexpr int kCopies = 100000;

class Stein : public Zelvo::SceneObjekt {
 public:
  using SceneObjekt::SceneObjekt;
  Zelvo::SceneObjekt* clone() const override { return new Stein(*this); }
};

// A terrain 4096 units wide rising gently along x: height x / 16.
class Ebene : public Zelvo::SceneObjekt, public Zelvo::HeightMap {
 public:
  using SceneObjekt::SceneObjekt;
  Zelvo::SceneObjekt* clone() const override { return nullptr; }

  void setHeightAtWorld(const D3DXVECTOR3&) override {}
  void setHeightAtMap(const D3DXVECTOR2&, const double&) override {}
  void flattenAround(const D3DXVECTOR3&, double, float) override {}
  void addRadialModifier(const D3DXVECTOR2&, const D3DXVECTOR2&, double) override {}
  void addHeightAtMap(const D3DXVECTOR2&, const double&) override {}
  float getHeightAtMap(const D3DXVECTOR2& map) override { return map.x * kSize / 16.0f; }
  float getHeightAtWorld(const D3DXVECTOR3& world) override { return world.x / 16.0f; }
  float getHeightAtXZ(const float xz[2]) override { return xz[0] / 16.0f; }
  D3DXVECTOR3* getPositionAtMap(D3DXVECTOR3* out, const D3DXVECTOR2& map) override {
    *out = D3DXVECTOR3(map.x * kSize, map.x * kSize / 16.0f, map.y * kSize);
    return out;
  }
  D3DXVECTOR2* worldToMap(D3DXVECTOR2* out, const D3DXVECTOR3& world) override {
    *out = D3DXVECTOR2(world.x / kSize, world.z / kSize);
    return out;
  }
  D3DXVECTOR3* getNormalAtMap(D3DXVECTOR3* out, const D3DXVECTOR2&, bool) override {
    return normal(out);
  }
  D3DXVECTOR3* getNormalAtWorld(D3DXVECTOR3* out, const D3DXVECTOR3&, bool) override {
    return normal(out);
  }
  D3DXVECTOR3* getNormalAtXZ(D3DXVECTOR3* out, const float*, bool) override { return normal(out); }
  void beginModification() override {}
  void endModification() override {}

 private:
  static constexpr float kSize = 4096.0f;
  static D3DXVECTOR3* normal(D3DXVECTOR3* out) {
    *out = D3DXVECTOR3(-0.0624695f, 0.9980469f, 0.0f);
    return out;
  }
};

Zelvo::XMLNode parsed(const std::wstring& text) {
  Zelvo::XMLNode node;
  node.load(text, 1);
  return node;
}

void place(benchmark::State& state, const std::wstring& generator) {
  Zelvo::SceneGraph graph;
  Zelvo::ObjektManager manager(objekt_test::programServices());
  manager.connectSceneGraph(&graph);
  Zelvo::ObjektFactory& factory = manager.getFactory();
  factory.registerKind(L"MESH", [](const Zelvo::XMLNode& node, const Zelvo::ObjektContext& c) {
    return new Stein(node, c);
  });
  factory.registerKind(L"HEIGHTMAP", [](const Zelvo::XMLNode& node, const Zelvo::ObjektContext& c) {
    return new Ebene(node, c);
  });
  terrain_test::TerrainWorld world;
  world.findIn(manager);
  auto road = Zelvo::Retained<Zelvo::Spline>::adopt(new Zelvo::Spline());
  road->rename(L"strasse");
  for (const float z : {0.0f, 0.3f, 0.6f, 1.0f}) {
    Zelvo::SplineControlPoint point;
    point.position = D3DXVECTOR3(0.5f + 0.2f * z * (1.0f - z), 0.0f, z);
    point.interpolators[0] = Zelvo::interpolateCatmull;
    road->getControlPoints().push_back(point);
  }
  road->rebuild();
  world.splines.addSpline(road);
  factory.registerPlacer([&world](Zelvo::ObjektManager& objects, const Zelvo::XMLNode& node,
                                  Zelvo::LoadBudget& budget) {
    return Zelvo::readPlacement(objects, world.context(), node, budget);
  });
  manager.loadObjects(
      parsed(LR"(<OBJEKTE><OBJEKT NAME="Stein"/>
      <OBJEKT NAME="Ebene" TYPE="HEIGHTMAP"/></OBJEKTE>)"));
  const Zelvo::XMLNode placement =
      parsed(LR"(<OBJEKTE><OBJEKT_ANORDNUNG><SRC_OBJECT NAME="Stein"/>)" + generator +
             L"</OBJEKT_ANORDNUNG></OBJEKTE>");
  std::int64_t copies = 0;
  for (auto _ : state) {
    // The node's own limit, above an objects file's budget.
    Zelvo::LoadBudget budget({kCopies, 0, 0, 0});
    const auto placed = manager.loadObjects(placement, budget);
    state.PauseTiming();
    copies += static_cast<std::int64_t>(placed.size());
    for (Zelvo::SceneObjekt* copy : placed) {
      manager.removeObject(copy);
    }
    state.ResumeTiming();
  }
  // The spline's copies end where the road does, a few short of the count.
  if (copies < state.iterations() * kCopies * 9 / 10) {
    state.SkipWithError("too few copies were placed");
  }
  state.SetItemsProcessed(copies);
}

void BM_PlaceRandom(benchmark::State& state) {
  place(state,
        LR"(<RANDOM ANZAHL="100000"><MINPOS X="0" Z="0"/><MAXPOS X="4096" Y="0" Z="4096"/>
      <MAXSCALE X="2" Y="2" Z="2"/><MAXROT YAW="360"/></RANDOM>)");
}
BENCHMARK(BM_PlaceRandom)->Unit(benchmark::kMillisecond);

void BM_PlaceAlongSplineOnTerrain(benchmark::State& state) {
  place(state,
        LR"(<SPLINE SPLINE_NAME="strasse" HEIGHTMAP="Ebene" ANZAHL="100000"
      MIN_DIST="0.04" PLACE_ON_HEIGHTMAP="1" ROTATE_Y="1" ROTATE_XZ="1">
      <CHANGE_SPLINE/><MIN_VERSCHIEBUNG BINORM="-3"/><MAX_VERSCHIEBUNG BINORM="3"/></SPLINE>)");
}
BENCHMARK(BM_PlaceAlongSplineOnTerrain)->Unit(benchmark::kMillisecond);

void BM_PlaceByParameterOnTerrain(benchmark::State& state) {
  place(state,
        LR"(<PARAMETER HEIGHTMAP="Ebene" ANZAHL="100000" ROTATE_XZ="1">
      <PARAMETER TYPE="DIST" CENTER="0.5 0.5" FALLOFF="0.38 0.42" VALUE="1 0"/>
      <MAXSCALE X="2" Y="2" Z="2"/><MAXROT YAW="360"/></PARAMETER>)");
}
BENCHMARK(BM_PlaceByParameterOnTerrain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
