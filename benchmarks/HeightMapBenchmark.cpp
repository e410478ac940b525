// The grid terrain: generating a 1025 × 1025 grid from its node (noise,
// then flattening along a road in parallel) on one core and on all cores,
// and one level-of-detail update with its triangle list per frame as the
// camera flies across it.

#include <cstdint>
#include <omp.h>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <core/XMLNode.h>
#include <scene/manager/LoadBudget.h>
#include <terrain/heightmap/HeightMapObjekt.h>
#include <terrain/splines/Spline.h>
#include <terrain/splines/SplineInterpolators.h>
#include <tests/scene/objects/ObjektContextSupport.h>
#include <tests/terrain/TerrainWorld.h>

namespace {

// SIZE counts vertices per side, so 1025 gives 1024 cells along each edge. SPLINE names the road
// that valleyWorld() registers; the two names must stay the same.
const wchar_t kValley[] =
    LR"(<OBJEKT NAME="Tal" TYPE="HEIGHTMAP">
  <BASE_DATA><SCALE X="1024" Y="80" Z="1024"/></BASE_DATA>
  <HEIGHTMAP_DATA SIZE="1025" MORPHING="1">
    <PERLIN_NOISE ENABLE="1" SCALE="12" ANZAHL="5" SEED="7"/>
    <FLATTEN_AT_SPLINE SPLINE="road" RADIUS="6" FALLOFF="20" FAKTOR="1 1"/>
  </HEIGHTMAP_DATA></OBJEKT>)";

// The valley's world: its road in the spline registry. Made once, it lives
// as long as the program.
Zelvo::TerrainContext valleyWorld() {
  static terrain_test::TerrainWorld* const world = [] {
    auto* made = new terrain_test::TerrainWorld;
    auto road = Zelvo::Retained<Zelvo::Spline>::adopt(new Zelvo::Spline());
    for (const D3DXVECTOR3& p : {D3DXVECTOR3(0.05f, 0, 0.1f), D3DXVECTOR3(0.3f, 0, 0.4f),
                                 D3DXVECTOR3(0.6f, 0, 0.45f), D3DXVECTOR3(0.95f, 0, 0.9f)}) {
      Zelvo::SplineControlPoint point;
      point.position = p;
      point.interpolators[0] = Zelvo::interpolateCatmull;
      road->getControlPoints().push_back(point);
    }
    // The points went straight into the control point list, so the rebuild comes after the last of
    // them.
    road->rebuild();
    road->rename(L"road");
    made->splines.addSpline(road);
    return made;
  }();
  return world->context();
}

Zelvo::Retained<Zelvo::HeightMapObjekt> makeValley() {
  // Node and budget are made anew for each valley, so a timed call includes parsing the XML and
  // starts with an unused budget.
  Zelvo::XMLNode node;
  node.load(kValley, 1);
  Zelvo::LoadBudget budget;
  return Zelvo::Retained<Zelvo::HeightMapObjekt>::adopt(
      new Zelvo::HeightMapObjekt(node, objekt_test::loneContext(), valleyWorld(), budget));
}

void BM_GenerateGrid(benchmark::State& state) {
  const int threads = omp_get_max_threads();
  // Argument 0 keeps the thread count OpenMP had on entry, 1 forces a single thread; the old count
  // is put back after the loop.
  omp_set_num_threads(state.range(0) == 0 ? threads : static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Zelvo::Retained<Zelvo::HeightMapObjekt> valley = makeValley();
    benchmark::DoNotOptimize(valley->getVertices().data());
  }
  omp_set_num_threads(threads);
  state.SetLabel(state.range(0) == 0 ? "all cores" : "one core");
}
// Wall time is measured because the default CPU time covers the main thread alone and would miss
// the work of the other OpenMP threads.
BENCHMARK(BM_GenerateGrid)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LodUpdateWhileFlying(benchmark::State& state) {
  Zelvo::Retained<Zelvo::HeightMapObjekt> valley = makeValley();
  const unsigned n = valley->getGridSize();
  // Room for the full grid at two triangles per cell: 1024 * 1024 * 6 = 6,291,456 indices. The
  // cast makes the product std::size_t.
  std::vector<std::uint32_t> indices(static_cast<std::size_t>(n - 1) * (n - 1) * 6);
  std::int64_t frame = 0;
  std::int64_t triangles = 0;
  for (auto _ : state) {
    // The flight repeats every 600 frames: frame 300 gives s = 0.5 and the eye (0, 60, -50), frame
    // 600 jumps back to the start.
    const float s = static_cast<float>(frame % 600) / 600.0f;
    const D3DXVECTOR3 eye(-480.0f + 960.0f * s, 60.0f, -300.0f + 500.0f * s);
    valley->updateCameraDistance(nullptr, &eye);
    triangles += valley->emitTriangles(indices.data()) / 3;
    ++frame;
  }
  // Mean per frame, as the triangle count varies along the path.
  state.counters["triangles"] =
      benchmark::Counter(static_cast<double>(triangles) / static_cast<double>(frame));
}
BENCHMARK(BM_LodUpdateWhileFlying)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
