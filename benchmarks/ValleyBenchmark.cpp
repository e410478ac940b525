// The archive's valley "Tal" (a grid terrain of 257 x 257 vertices with
// its side file, height image, layer textures and blend map) drawn at
// 1024 x 768 through the render manager's scene pass with the archive's
// terrain effect, seen from the road's south end: each frame emits the
// level-of-detail triangles, copies the morphed vertices and draws them
// lit with their layers. Beside it Mesa's llvmpipe draws the same
// triangles: the vertices and indices the terrain submitted for that
// camera (streamed anew every frame, as ours are), the layer textures and
// blend map our frame drew with, the same tiling, band and sun. Counters
// as benchmarks/support/SideBySide.h; "OneCore" gives both one thread,
// "AllCores" every processor the process may use. Run with
// --benchmark_repetitions=5 and read the medians: the machine is shared.

#include <omp.h>
#include <string>

#include <benchmark/benchmark.h>

#include <benchmarks/support/LlvmpipeContext.h>
#include <benchmarks/support/LlvmpipeValley.h>
#include <benchmarks/support/SideBySide.h>
#include <benchmarks/support/TerrainScene.h>
#include <terrain/heightmap/HeightMapObjekt.h>

namespace {

constexpr int kFrames = 5;
const D3DXVECTOR3 kEye(-10.0f, 18.0f, -140.0f);
const D3DXVECTOR3 kAt(10.0f, -2.0f, -20.0f);
constexpr D3DCOLOR kSky = 0xFF8CB4DC;

// The valley's files in the program's working folder, the valley alone in
// the scene.
class Valley {
 public:
  static Valley& get() {
    static Valley valley;
    return valley;
  }

  const std::string& fault() const { return scene_.fault(); }
  Zelvo::HeightMapObjekt& terrain() const { return *terrain_; }
  const Zelvo::Camera& camera() const { return scene_.camera(); }
  void frame() { scene_.frame(kSky); }
  void finish() const { scene_.finish(); }

 private:
  Valley() {
    scene_.copyFiles(std::string(ZELVO_SOURCE_DIR) + "/data/archive",
                     {"Tal.data", "data/Objekte/tal.obj", "data/textures/tal.tex",
                      "data/FX/effecte.fxf", "data/FX/gelaende.fx", "data/FX/objekte.fx"});
    scene_.copyFiles(ZELVO_VALLEY, {"data/terrain/tal_hoehe.png", "data/textures/tal_gras.dds",
                                    "data/textures/tal_fels.dds", "data/textures/tal_sand.dds",
                                    "data/textures/tal_weg.dds"});
    scene_.loadEffectsAndTextures(L"data\\textures\\tal.tex");
    scene_.setSun({-0.5f, 0.8f, -0.6f}, {1.0f, 0.96f, 0.88f, 1.0f}, {0.35f, 0.38f, 0.45f, 1.0f});
    const auto loaded = scene_.load(L"data\\Objekte\\tal.obj", {L"Tal"});
    terrain_ = loaded.empty() ? nullptr : dynamic_cast<Zelvo::HeightMapObjekt*>(loaded.front());
    if (!terrain_) {
      scene_.fail("the valley did not load");
    }
    scene_.look(kEye, kAt, 1.0f, 600.0f);
  }

  benchmark_support::TerrainScene scene_;
  Zelvo::HeightMapObjekt* terrain_ = nullptr;
};

void drawValleys(benchmark::State& state, int threads) {
  Valley& ours = Valley::get();
  if (!ours.fault().empty()) {
    state.SkipWithError(ours.fault().c_str());
    return;
  }
  omp_set_num_threads(threads);
  ours.frame();  // the triangles and textures llvmpipe takes
  benchmark_support::LlvmpipeContext llvmpipe(threads);
  benchmark_support::LlvmpipeValley theirs(llvmpipe, ours.terrain(), ours.camera());
  benchmark_support::drawSideBySide(state, llvmpipe, kFrames,
                                    {[&](int) { ours.frame(); }, [&] { ours.finish(); },
                                     [&](int) {
                                       llvmpipe.clear(0.55f, 0.71f, 0.86f);
                                       theirs.draw();
                                     }});
  state.counters["triangles"] = static_cast<double>(theirs.triangles());
}

void ValleyOneCore(benchmark::State& state) {
  drawValleys(state, 1);
}

void ValleyAllCores(benchmark::State& state) {
  drawValleys(state, benchmark_support::allCores());
}

}  // namespace

BENCHMARK(ValleyOneCore)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ValleyAllCores)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
