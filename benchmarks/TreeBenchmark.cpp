// 100,000 trees of the three kinds on a 1 km square, culled by their cells
// and drawn at 1024 x 768 through the program's device and the "Trees"
// routine, on one core and on all of them. The camera stands at the edge of
// the square looking across it and sees about nine trees in ten (counter
// "visible").
//
//   Cull   gathering the records of the visible cells (the far distance
//          test first); trees/s counts the gathered trees
//   Draw   a whole frame: clear, gather, and the batched draws of 75 trees,
//          finished by reading a pixel back
// Run with --benchmark_repetitions=5 and read the medians: the machine is
// shared.

#include <fstream>
#include <iterator>
#include <memory>
#include <omp.h>
#include <string>

#include <benchmark/benchmark.h>
#include <shading/RegisterSceneRoutines.h>

#include <core/XMLAttribute.h>
#include <graphics/D3DInitParams.h>
#include <graphics/D3DInterface.h>
#include <graphics/Effect.h>
#include <graphics/EffectManager.h>
#include <graphics/Texture2D.h>
#include <graphics/TextureManager.h>
#include <platform/crt/Rand.h>
#include <render3d/LookAtCamera.h>
#include <render3d/SceneGraph.h>
#include <scene/manager/ObjektManager.h>
#include <terrain/TerrainKinds.h>
#include <terrain/heightmap/HeightMap.h>
#include <terrain/trees/BaumObjekt.h>
#include <tests/graphics/TestEngine.h>
#include <tests/render3d/RenderContextSupport.h>
#include <tests/support/HeadlessPlatform.h>

namespace {

constexpr UINT kTreeWidth = 1024;
constexpr UINT kTreeHeight = 768;
constexpr int kTrees = 100000;
constexpr float kSquare = 1000.0f;

// A flat square of kSquare units from the origin.
class FlatSquare : public Zelvo::SceneObjekt, public Zelvo::HeightMap {
 public:
  explicit FlatSquare(const Zelvo::XMLNode& node) : SceneObjekt(node, {}) {}
  SceneObjekt* clone() const override { return nullptr; }
  D3DXVECTOR3* getPositionAtMap(D3DXVECTOR3* out, const D3DXVECTOR2& map) override {
    *out = D3DXVECTOR3(map.x * kSquare, 0.0f, map.y * kSquare);
    return out;
  }
  float getHeightAtMap(const D3DXVECTOR2&) override { return 0.0f; }
  float getHeightAtWorld(const D3DXVECTOR3&) override { return 0.0f; }
  float getHeightAtXZ(const float*) override { return 0.0f; }
  D3DXVECTOR2* worldToMap(D3DXVECTOR2* out, const D3DXVECTOR3& world) override {
    *out = D3DXVECTOR2(world.x / kSquare, world.z / kSquare);
    return out;
  }
  D3DXVECTOR3* getNormalAtMap(D3DXVECTOR3* out, const D3DXVECTOR2&, bool) override {
    return up(out);
  }
  D3DXVECTOR3* getNormalAtWorld(D3DXVECTOR3* out, const D3DXVECTOR3&, bool) override {
    return up(out);
  }
  D3DXVECTOR3* getNormalAtXZ(D3DXVECTOR3* out, const float*, bool) override { return up(out); }
  void setHeightAtWorld(const D3DXVECTOR3&) override {}
  void setHeightAtMap(const D3DXVECTOR2&, const double&) override {}
  void flattenAround(const D3DXVECTOR3&, double, float) override {}
  void addRadialModifier(const D3DXVECTOR2&, const D3DXVECTOR2&, double) override {}
  void addHeightAtMap(const D3DXVECTOR2&, const double&) override {}
  void beginModification() override {}
  void endModification() override {}

 private:
  static D3DXVECTOR3* up(D3DXVECTOR3* out) {
    *out = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    return out;
  }
};

Zelvo::XMLNode parsed(const std::wstring& text) {
  Zelvo::XMLNode node;
  node.load(text, 1);
  return node;
}

std::string archiveFile(const char* path) {
  std::ifstream file(std::string(ZELVO_SOURCE_DIR) + "/data/archive/" + path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A billboard texture of one colour with a clear border.
void addBillboard(Zelvo::D3DInterface& d3d, const std::wstring& name, D3DCOLOR colour) {
  auto* texture = new Zelvo::Texture2D(d3d.getTextureContext());
  texture->rename(name);
  texture->create(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  for (unsigned int y = 0; y < 32; ++y) {
    for (unsigned int x = 0; x < 32; ++x) {
      const bool inside = x > 4 && x < 27 && y > 2;
      texture->writePixel(inside ? D3DXCOLOR(colour) : D3DXCOLOR(0, 0, 0, 0), x, y);
    }
  }
  d3d.getTextureManager()->add(texture, true);
}

// The program's device at 1024 x 768 and the forest on its square.
class Forest {
 public:
  static Forest& get() {
    static Forest forest;
    return forest;
  }

  Zelvo::BaumObjekt& trees() { return *trees_; }
  Zelvo::Camera& camera() { return *camera_; }

  void frame() {
    IDirect3DDevice9* device = d3d().getDevice();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF9CC3E0, 1.0f, 0);
    Zelvo::BaseObjekt::clearDeclarationCache();
    ID3DXEffect* effect = trees_->getEffect()->getD3DXEffect();
    UINT passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    trees_->render(camera_.get());
    effect->EndPass();
    effect->End();
  }

  // A pixel read back, so that the frame is finished.
  void finish() {
    IDirect3DDevice9* device = d3d().getDevice();
    IDirect3DSurface9* target = nullptr;
    device->GetRenderTarget(0, &target);
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(device->GetRenderTargetData(target, copy_)) &&
        SUCCEEDED(copy_->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      benchmark::DoNotOptimize(*static_cast<volatile std::uint32_t*>(locked.pBits));
      copy_->UnlockRect();
    }
    target->Release();
  }

 private:
  static Zelvo::D3DInterface& d3d() { return *Zelvo::D3DInterface::getInstance(); }

  Forest() {
    graphics_test::engine();
    Zelvo::shading::registerSceneRoutines();
    platform_.backend().setDisplayModes({{kTreeWidth, kTreeHeight, 60, 32}});
    params_.displayMode = D3DDISPLAYMODE{kTreeWidth, kTreeHeight, 60, D3DFMT_X8R8G8B8};
    d3d().init(params_);
    d3d().getDevice()->BeginScene();
    d3d().getDevice()->CreateOffscreenPlainSurface(kTreeWidth, kTreeHeight, D3DFMT_X8R8G8B8,
                                                   D3DPOOL_SYSTEMMEM, &copy_, nullptr);
    platform_.folder().write("data/FX/baeume.fx", archiveFile("data/FX/baeume.fx"));
    const Zelvo::XMLNode effects = parsed(
        LR"(<EFFECTS><EFFECT_BUNDLE NAME="TreeFx"><EFFECT NAME="TreeEffect">
        <FILE FILENAME="data\FX\baeume.fx"/></EFFECT><PERMUTATION NAME="Render"/>
        </EFFECT_BUNDLE></EFFECTS>)");
    d3d().getEffectManager()->load(&effects);
    addBillboard(d3d(), L"Birke", 0xFFB8D98A);
    addBillboard(d3d(), L"Kiefer", 0xFF2F6B3A);
    addBillboard(d3d(), L"Eiche", 0xFF5E9C4B);
    manager_.connectServices(&d3d(), nullptr, nullptr, &graph_);
    Zelvo::registerTerrainKinds(manager_.getFactory());
    manager_.addObject(new FlatSquare(parsed(LR"(<OBJEKT NAME="Ebene"/>)")), true);
    platform::crt::srand(1);
    trees_.reset(dynamic_cast<Zelvo::BaumObjekt*>(manager_.createObject(parsed(
        L"<OBJEKT NAME=\"Wald\" TYPE=\"TREE\"><BASE_DATA EFFECT=\"TreeFx\"/><TREE_DATA "
        L"TERRAINNAME=\"Ebene\" RANDOM=\"1\" MAXANZAHL=\"" +
        std::to_wstring(kTrees) +
        L"\"><BAUM_TYP TEXTUR=\"Birke\"><MIN_SIZE X=\"4\" Y=\"8\" Z=\"4\"/><MAX_SIZE X=\"6\" "
        L"Y=\"12\" Z=\"6\"/></BAUM_TYP><BAUM_TYP TEXTUR=\"Kiefer\" PROP=\"2\"><MIN_SIZE X=\"3\" "
        L"Y=\"10\" Z=\"3\"/><MAX_SIZE X=\"4\" Y=\"16\" Z=\"4\"/></BAUM_TYP><BAUM_TYP "
        L"TEXTUR=\"Eiche\"><MIN_SIZE X=\"7\" Y=\"8\" Z=\"7\"/><MAX_SIZE X=\"9\" Y=\"11\" "
        L"Z=\"9\"/></BAUM_TYP></TREE_DATA></OBJEKT>"))));
    trees_->rebuild(0);
    camera_ = std::make_unique<Zelvo::LookAtCamera>(L"TreeCamera", render3d_test::loneContext());
    camera_->setZNearFar(1.0, 2000.0);
    camera_->setAspectRatio(static_cast<float>(kTreeWidth) / kTreeHeight);
    camera_->setPosition(D3DXVECTOR3(500.0f, 60.0f, -20.0f));
    camera_->setLookAt(D3DXVECTOR3(500.0f, 0.0f, 400.0f));
    camera_->updateMatrices();
  }

  platform::win32::ManualClock clock_;
  testing_support::HeadlessPlatform platform_{&clock_};
  Zelvo::Window window_;
  Zelvo::D3DInitParams params_{&window_};
  IDirect3DSurface9* copy_ = nullptr;
  Zelvo::SceneGraph graph_;
  Zelvo::ObjektManager manager_;
  Zelvo::Retained<Zelvo::BaumObjekt> trees_;
  std::unique_ptr<Zelvo::LookAtCamera> camera_;
};

int threadsOf(const benchmark::State& state) {
  return state.range(0) == 0 ? omp_get_num_procs() : static_cast<int>(state.range(0));
}

void BM_CullTrees(benchmark::State& state) {
  Forest& forest = Forest::get();
  omp_set_num_threads(threadsOf(state));
  std::uint32_t gathered = 0;
  for (auto _ : state) {
    forest.trees().updateCameraDistance(&forest.camera(), nullptr);
    gathered = forest.trees().gatherVisibleTrees(forest.camera());
    benchmark::DoNotOptimize(gathered);
  }
  state.counters["threads"] = threadsOf(state);
  state.counters["visible"] = gathered;
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(gathered));
}
BENCHMARK(BM_CullTrees)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMicrosecond);

void BM_DrawTrees(benchmark::State& state) {
  Forest& forest = Forest::get();
  omp_set_num_threads(threadsOf(state));
  for (auto _ : state) {
    forest.frame();
    forest.finish();
  }
  state.counters["threads"] = threadsOf(state);
  state.counters["visible"] = forest.trees().getAnzVisible();
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(forest.trees().getAnzVisible()));
}
BENCHMARK(BM_DrawTrees)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
