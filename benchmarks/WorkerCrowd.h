#pragma once
// 50 walking post workers (the archive's "postbote", made from data/meshes
// at build time) on the program's device (ProgramScreen): each worker's
// update (its own controller advanced by a sixtieth of a second, the
// frames under its world matrix) and render (the pose applied, the skin
// computed on the CPU, the lit mesh routine drawing it). The workers stand
// in a grid of 10 x 5 on the test world's lawn, each at another point of
// its walk; they are seen by the crowd's own camera, or drawn over the test
// world with its water and sky (WaterSkyScene.h) seen by the scene's.

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <benchmarks/WaterSkyScene.h>
#include <benchmarks/support/ProgramScreen.h>
#include <core/PerfTimer.h>
#include <core/XMLNode.h>
#include <graphics/Effect.h>
#include <graphics/EffectManager.h>
#include <graphics/MeshManager.h>
#include <render3d/view/LookAtCamera.h>
#include <scene/objects/AnimatedMeshObjekt.h>
#include <tests/render3d/view/PipelineTestSupport.h>
#include <tests/render3d/view/RenderContextSupport.h>
#include <tests/scene/objects/ObjektContextSupport.h>

namespace worker_crowd {

constexpr int kColumns = 10;
constexpr int kRows = 5;
constexpr double kFrameStep = 1.0 / 60.0;

class WorkerCrowd {
 public:
  WorkerCrowd() {
    if (!screen_.fault().empty()) {
      fault_ = screen_.fault();
      return;
    }
    std::ifstream in(std::string(ZELVO_TEST_WORLD) + "/postbote.glb", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    if (!d3d().getMeshManager()->loadGltf(L"postbote", bytes.data(), bytes.size(), device())) {
      fault_ = "the worker did not load";
      return;
    }
    screen_.writeFile("data/FX/figur.fx", pipeline_test::routineEffectSource("Mesh"));
    Zelvo::XMLNode effects;
    effects.load(
        LR"(<EFFECTS><EFFECT_BUNDLE NAME="FigurFx">
        <EFFECT NAME="FigurMesh"><FILE FILENAME="data\FX\figur.fx"/></EFFECT>
        <PERMUTATION NAME="Render"/></EFFECT_BUNDLE></EFFECTS>)",
        1);
    d3d().getEffectManager()->load(&effects);
    placeWorkers();
    if (!workers_.front()->getEffect()) {
      fault_ = "the workers have no effect";
      return;
    }
    eye_ = std::make_unique<Zelvo::LookAtCamera>(L"Crowd", render3d_test::loneContext());
    eye_->setZNearFar(1.0, 100.0);
    eye_->setPosition(D3DXVECTOR3(0.0f, 4.0f, -9.0f));
    eye_->setLookAt(D3DXVECTOR3(0.0f, 0.5f, 4.0f));
  }
  WorkerCrowd(const WorkerCrowd&) = delete;
  WorkerCrowd& operator=(const WorkerCrowd&) = delete;
  ~WorkerCrowd() {
    world_.reset();
    workers_.clear();
  }

  const std::string& fault() const { return fault_; }
  std::uint64_t trianglesDrawn() const { return platform::d3d9::drawStats(device()).primitives; }

  // The workers alone, seen by the crowd's own camera.
  void frame() {
    clock_.update();
    device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF9CC3E0, 1.0f, 0);
    drawWorkers(*eye_);
  }

  // The test world with water and sky, then the workers over it, seen by
  // the scene's camera.
  void worldFrame() {
    startWorld();
    clock_.update();
    world_->draw();
    drawWorkers(*worldEye_);
  }

  // The test world, made with the first world frame.
  void startWorld() {
    if (!world_) {
      world_ = std::make_unique<water_sky::WaterSkyScene>(device());
      worldEye_ = std::make_unique<Zelvo::LookAtCamera>(L"World", render3d_test::loneContext());
      worldEye_->setFOV(60.0, 0.0);
      worldEye_->setZNearFar(1.0, 200.0);
      worldEye_->setPosition(water_sky::kEye);
      worldEye_->setLookAt(water_sky::kAt);
    }
  }
  const water_sky::WaterSkyScene& world() const { return *world_; }
  const std::vector<Zelvo::Retained<Zelvo::AnimatedMeshObjekt>>& workers() const {
    return workers_;
  }

 private:
  // Each worker advanced and drawn, as a render pass draws: inside the
  // effect's first pass.
  void drawWorkers(Zelvo::Camera& eye) {
    ID3DXEffect* effect = workers_.front()->getEffect()->getD3DXEffect();
    UINT passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    for (const auto& worker : workers_) {
      worker->update(&eye);
      worker->render(&eye);
    }
    effect->EndPass();
    effect->End();
  }

  static Zelvo::D3DInterface& d3d() { return benchmark_support::ProgramScreen::d3d(); }
  static IDirect3DDevice9* device() { return benchmark_support::ProgramScreen::device(); }

  void placeWorkers() {
    const Zelvo::ObjektContext context =
        objekt_test::loneContext(objekt_test::programServices(clock_));
    Zelvo::XMLNode node;
    node.load(
        LR"(<OBJEKT NAME="Bote"><BASE_DATA EFFECT="FigurFx"/>
        <ANIMESH_DATA NAME="postbote" SPECULAR_AMOUNT="0.2" SPECULAR_POWER="24"/></OBJEKT>)",
        1);
    for (int i = 0; i < kColumns * kRows; ++i) {
      auto worker = Zelvo::Retained<Zelvo::AnimatedMeshObjekt>::adopt(
          new Zelvo::AnimatedMeshObjekt(node, context));
      worker->setPosition(D3DXVECTOR3(1.2f * static_cast<float>(i % kColumns - kColumns / 2), 0.0f,
                                      1.6f * static_cast<float>(i / kColumns)),
                          false);
      worker->setLightParams(D3DXVECTOR3(0.5f, 0.8f, -0.4f), D3DXCOLOR(1.0f, 0.96f, 0.88f, 1.0f),
                             D3DXCOLOR(0.35f, 0.38f, 0.45f, 1.0f));
      worker->getAnimationController()->SetTrackPosition(0, 0.02 * i);
      workers_.push_back(worker);
    }
    clock_.setFixedStep(kFrameStep);
  }

  // First made and last gone: the objects drawing on its device go before it.
  benchmark_support::ProgramScreen screen_;
  Zelvo::PerfTimer clock_{true};
  std::vector<Zelvo::Retained<Zelvo::AnimatedMeshObjekt>> workers_;
  std::unique_ptr<Zelvo::LookAtCamera> eye_;
  std::unique_ptr<water_sky::WaterSkyScene> world_;
  std::unique_ptr<Zelvo::LookAtCamera> worldEye_;
  std::string fault_;
};

}  // namespace worker_crowd
