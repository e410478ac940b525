// A frame of 1,000 mesh objects through the forward renderer at
// 1024 x 768: copies of the test world's house ("haus", made from
// data/meshes at build time) in a field of 40 x 25, all instances of one
// source, in the scene graph, drawn by the render manager's scene pass
// with the archive's effect bundle "Objekte" and lit by the sun, with the
// "INSTANCING" switch on (the source draws every visible instance subset
// by subset). Beside it Mesa's llvmpipe draws the same mesh with the same
// lighting, one instanced draw per subset with a world matrix per copy
// our frame drew. Counters as benchmarks/support/SideBySide.h; "OneCore"
// gives both one thread, "AllCores" every processor the process may use.
// Run with --benchmark_repetitions=5 and read the medians: the machine is
// shared.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <omp.h>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <benchmarks/support/LlvmpipeContext.h>
#include <benchmarks/support/LlvmpipeMesh.h>
#include <benchmarks/support/ProgramScreen.h>
#include <benchmarks/support/SideBySide.h>
#include <core/EngineParams.h>
#include <core/XMLNode.h>
#include <graphics/EffectManager.h>
#include <graphics/MeshManager.h>
#include <render3d/manager/RenderManager.h>
#include <render3d/passes/RenderPass.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/view/LookAtCamera.h>
#include <scene/manager/ObjektManager.h>
#include <scene/manager/SceneKinds.h>
#include <scene/objects/MeshObjekt.h>
#include <tests/render3d/view/RenderContextSupport.h>
#include <tests/scene/objects/ObjektContextSupport.h>

namespace {

constexpr int kColumns = 40;
constexpr int kRows = 25;
constexpr float kSpacing = 12.0f;
constexpr int kFrames = 5;
const D3DXVECTOR3 kEye(234.0f, 150.0f, -150.0f);
const D3DXVECTOR3 kAt(234.0f, 0.0f, 130.0f);
const D3DXVECTOR3 kSun(0.8f, 0.9f, 0.1f);
const D3DXCOLOR kSunDiffuse(1.0f, 0.96f, 0.88f, 1.0f);
const D3DXCOLOR kSunAmbient(0.35f, 0.38f, 0.45f, 1.0f);

Zelvo::XMLNode parsed(const std::wstring& text) {
  Zelvo::XMLNode node;
  node.load(text, 1);
  return node;
}

// The house, the effect bundle and the field of copies in a scene graph
// drawn by a render manager's scene pass on the program's device.
class HouseField {
 public:
  using Screen = benchmark_support::ProgramScreen;

  static HouseField& get() {
    static HouseField field;
    return field;
  }

  HouseField(const HouseField&) = delete;
  HouseField& operator=(const HouseField&) = delete;
  ~HouseField() {
    renderManager_.reset();
    objects_.clear();
  }

  const std::string& fault() const { return fault_; }
  const Zelvo::MeshObjekt& source() const { return *source_; }
  const Zelvo::Camera& camera() const { return *camera_; }

  void frame() {
    screen_.clear(0xFF8CB4DC);
    renderManager_->getRenderPass(L"SCENE")->render(camera_.get());
  }

  void finish() const { screen_.finish(); }

 private:
  HouseField() : fault_(screen_.fault()) {
    if (!fault_.empty() || !loadHouseAndEffects()) {
      return;
    }
    Zelvo::instancing = true;
    graph_.getSunLightSystem().setLight(kSun, kSunDiffuse, kSunAmbient);
    objects_.connectSceneGraph(&graph_);
    Zelvo::registerSceneKinds(objects_.getFactory());
    placeHouses();
    renderManager_ = std::make_unique<Zelvo::RenderManager>();
    renderManager_->load(
        parsed(LR"(<RENDERPASSES><RENDERPASS NAME="SCENE"/>
      <ACTIVE_RENDERPASSES> "|SCENE|" </ACTIVE_RENDERPASSES></RENDERPASSES>)"));
    renderManager_->setSceneGraph(&graph_);
    camera_ = std::make_unique<Zelvo::LookAtCamera>(L"Field", render3d_test::loneContext());
    camera_->setFOV(60.0, 0.0);
    camera_->setZNearFar(1.0, 1000.0);
    camera_->setAspectRatio(static_cast<float>(Screen::kWidth) / Screen::kHeight);
    camera_->setPosition(kEye);
    camera_->setLookAt(kAt);
    camera_->updateMatrices();
  }

  bool loadHouseAndEffects() {
    std::ifstream in(std::string(ZELVO_TEST_WORLD) + "/haus.glb", std::ios::binary);
    const std::string house{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!Screen::d3d().getMeshManager()->loadGltf(
            L"haus", reinterpret_cast<const std::uint8_t*>(house.data()), house.size(),
            Screen::device())) {
      fault_ = "the house did not load";
      return false;
    }
    for (const char* file : {"data/FX/effecte.fxf", "data/FX/objekte.fx"}) {
      screen_.copyFile(std::string(ZELVO_SOURCE_DIR) + "/data/archive", file);
    }
    Zelvo::XMLNode effects;
    if (!effects.load(L"data\\FX\\effecte.fxf", 0)) {
      fault_ = "the effect file did not load";
      return false;
    }
    Screen::d3d().getEffectManager()->load(&effects);
    return true;
  }

  // The source at the field's corner; the copies row by row.
  void placeHouses() {
    const auto loaded =
        objects_.loadObjects(parsed(LR"(<OBJEKTE><OBJEKT NAME="Haus" TYPE="MESH">
      <BASE_DATA EFFECT="Objekte"><RENDERPASSES DEFAULT="1"/></BASE_DATA>
      <MESH_DATA NAME="haus" SPECULAR_AMOUNT="0.2"/></OBJEKT></OBJEKTE>)"));
    source_ = loaded.empty() ? nullptr : dynamic_cast<Zelvo::MeshObjekt*>(loaded.front());
    if (!source_ || !source_->getEffect()) {
      fault_ = "the house object or its effect did not load";
      return;
    }
    for (int i = 1; i < kColumns * kRows; ++i) {
      Zelvo::SceneObjekt* copy = source_->clone();
      copy->rename(L"Haus_" + std::to_wstring(i));
      copy->setPosition(D3DXVECTOR3(kSpacing * static_cast<float>(i % kColumns), 0.0f,
                                    kSpacing * static_cast<float>(i / kColumns)),
                        false);
      objects_.addObject(copy, true);
      graph_.addObject(copy, true);
    }
  }

  Screen screen_;
  Zelvo::SceneGraph graph_;
  Zelvo::ObjektManager objects_{objekt_test::programServices()};
  Zelvo::MeshObjekt* source_ = nullptr;
  std::unique_ptr<Zelvo::RenderManager> renderManager_;
  std::unique_ptr<Zelvo::LookAtCamera> camera_;
  std::string fault_;
};

// The camera and the sun of our frame, for llvmpipe.
benchmark_support::LitScene fieldScene(const HouseField& field) {
  benchmark_support::LitScene scene{};
  scene.viewProjection = field.camera().getViewProjectionMatrix();
  D3DXVec3Normalize(&scene.toLight, &kSun);
  scene.diffuse = kSunDiffuse;
  scene.ambient = kSunAmbient;
  scene.eye = kEye;
  scene.specularPower = field.source().getSpecularPower();
  scene.specularAmount = field.source().getSpecularAmount();
  return scene;
}

// The world matrices of the copies our last frame drew.
std::vector<D3DXMATRIX> drawnWorlds(const HouseField& field) {
  std::vector<D3DXMATRIX> worlds;
  for (const Zelvo::BaseObjekt* instance : field.source().getVisibleInstances()) {
    worlds.push_back(instance->getWorldMatrix());
  }
  return worlds;
}

void drawFields(benchmark::State& state, int threads) {
  HouseField& ours = HouseField::get();
  if (!ours.fault().empty()) {
    state.SkipWithError(ours.fault().c_str());
    return;
  }
  omp_set_num_threads(threads);
  ours.frame();  // the copies in view, which llvmpipe takes
  const std::vector<D3DXMATRIX> worlds = drawnWorlds(ours);
  benchmark_support::LlvmpipeContext llvmpipe(threads);
  benchmark_support::LlvmpipeMesh theirs(llvmpipe, *ours.source().getMesh());
  theirs.setInstances(worlds);
  const benchmark_support::LitScene scene = fieldScene(ours);
  benchmark_support::drawSideBySide(state, llvmpipe, kFrames,
                                    {[&](int) { ours.frame(); }, [&] { ours.finish(); },
                                     [&](int) {
                                       llvmpipe.clear(0.55f, 0.71f, 0.86f);
                                       theirs.draw(scene);
                                     }});
  state.counters["objects"] = kColumns * kRows;
  state.counters["drawn"] = static_cast<double>(worlds.size());
}

void ObjectsOneCore(benchmark::State& state) {
  drawFields(state, 1);
}

void ObjectsAllCores(benchmark::State& state) {
  drawFields(state, benchmark_support::allCores());
}

}  // namespace

BENCHMARK(ObjectsOneCore)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ObjectsAllCores)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
