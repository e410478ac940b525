// The test world at 1024 x 768 through the device's "Mesh" routine, beside
// Mesa's software OpenGL rasterizer (llvmpipe, through a surfaceless EGL
// context, so no display is needed) drawing the same meshes with the same
// lighting (one sun, ambient, Blinn-Phong highlight, per pixel) into a
// framebuffer of the same size with a depth buffer, in the same run.
//
// Every iteration draws kWorldFrames frames with each renderer; the
// counters are those of benchmarks/support/SideBySide.h. "OneCore" gives
// both one thread (omp_set_num_threads, which our worker pool follows);
// "AllCores" gives both every processor the process may use
// (OMP_NUM_THREADS, or all of them: run under taskset to choose).
// Without a working EGL the llvmpipe counters are missing and the run says
// why. Run with --benchmark_repetitions=5 and read the medians: the
// machine is shared.

#include <memory>
#include <omp.h>

#include <benchmark/benchmark.h>
#include <shading/RegisterSceneRoutines.h>

#include <benchmarks/support/LlvmpipeContext.h>
#include <benchmarks/support/LlvmpipeMesh.h>
#include <benchmarks/support/ReadBack.h>
#include <benchmarks/support/SideBySide.h>
#include <graphics/Mesh.h>
#include <graphics/MeshManager.h>
#include <platform/HeadlessDevice.h>
#include <platform/d3d9/D3D9.h>
#include <tests/graphics/TestWorldScene.h>

namespace {

constexpr int kWorldWidth = 1024;
constexpr int kWorldHeight = 768;
constexpr int kWorldFrames = 10;
const D3DXVECTOR3 kWorldEye(-21.0f, 15.0f, -25.0f);
const D3DXVECTOR3 kWorldAt(1.0f, 0.0f, 0.0f);
constexpr float kWorldFov = 1.0471976f;  // 60 degrees, as the scene drawer's camera
const D3DXVECTOR3 kWorldSun(0.8f, 1.0f, -0.35f);
const D3DXCOLOR kWorldDiffuse(1.0f, 0.96f, 0.88f, 1.0f);
const D3DXCOLOR kWorldAmbient(0.35f, 0.38f, 0.45f, 1.0f);
constexpr float kWorldSpecularPower = 24.0f;
constexpr float kWorldSpecularAmount = 0.25f;

// Our device, its 1024 x 768 target with a depth buffer, and the world.
class OurWorld {
 public:
  static OurWorld& get() {
    static OurWorld world;
    return world;
  }

  const Zelvo::Mesh* mesh() const { return mesh_; }

  void frame() {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF8CB4DC,
                   1.0f, 0);
    scene_->draw(*mesh_, identity);
  }

  // A pixel read back, so that the frame is finished.
  void finish() { benchmark_support::readBackPixel(device_, target_, copy_); }

 private:
  OurWorld() {
    Zelvo::shading::registerSceneRoutines();
    device_ = platform::createHeadlessDevice(64, 64);
    device_->CreateRenderTarget(kWorldWidth, kWorldHeight, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0,
                                FALSE, &target_, nullptr);
    device_->CreateDepthStencilSurface(kWorldWidth, kWorldHeight, D3DFMT_D24S8, D3DMULTISAMPLE_NONE,
                                       0, FALSE, &depth_, nullptr);
    device_->CreateOffscreenPlainSurface(kWorldWidth, kWorldHeight, D3DFMT_A8R8G8B8,
                                         D3DPOOL_SYSTEMMEM, &copy_, nullptr);
    device_->SetRenderTarget(0, target_);
    device_->SetDepthStencilSurface(depth_);
    // A device made without an automatic depth buffer starts with the
    // depth test off; both renderers test depth.
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    mesh_ = graphics_test::loadTestWorld(meshes_, device_);
    scene_ = std::make_unique<graphics_test::SceneDrawer>(device_);
    scene_->look(kWorldEye, kWorldAt, static_cast<float>(kWorldWidth) / kWorldHeight);
    scene_->sun(kWorldSun, kWorldDiffuse, kWorldAmbient);
    using namespace Zelvo::shading::scene_registers;
    scene_->set(kSpecExpon, {kWorldSpecularPower, 0, 0, 0});
    scene_->set(kKs, {kWorldSpecularAmount, 0, 0, 0});
    scene_->use("Mesh");
    device_->BeginScene();
  }

  IDirect3DDevice9* device_ = nullptr;
  IDirect3DSurface9* target_ = nullptr;
  IDirect3DSurface9* depth_ = nullptr;
  IDirect3DSurface9* copy_ = nullptr;
  Zelvo::MeshManager meshes_;
  Zelvo::Mesh* mesh_ = nullptr;
  std::unique_ptr<graphics_test::SceneDrawer> scene_;
};

// The camera and the light of both renderers, for llvmpipe.
benchmark_support::LitScene worldScene() {
  const D3DXVECTOR3 up(0, 1, 0);
  D3DXMATRIX view, projection;
  D3DXMatrixLookAtLH(&view, &kWorldEye, &kWorldAt, &up);
  D3DXMatrixPerspectiveFovLH(&projection, kWorldFov, static_cast<float>(kWorldWidth) / kWorldHeight,
                             1.0f, 200.0f);
  benchmark_support::LitScene scene{};
  D3DXMatrixMultiply(&scene.viewProjection, &view, &projection);
  D3DXVec3Normalize(&scene.toLight, &kWorldSun);
  scene.diffuse = kWorldDiffuse;
  scene.ambient = kWorldAmbient;
  scene.eye = kWorldEye;
  scene.specularPower = kWorldSpecularPower;
  scene.specularAmount = kWorldSpecularAmount;
  return scene;
}

void drawWorlds(benchmark::State& state, int threads) {
  OurWorld& ours = OurWorld::get();
  omp_set_num_threads(threads);
  benchmark_support::LlvmpipeContext llvmpipe(threads);
  benchmark_support::LlvmpipeMesh theirs(llvmpipe, *ours.mesh());
  const benchmark_support::LitScene scene = worldScene();
  benchmark_support::drawSideBySide(state, llvmpipe, kWorldFrames,
                                    {[&](int) { ours.frame(); }, [&] { ours.finish(); },
                                     [&](int) {
                                       llvmpipe.clear(0.55f, 0.71f, 0.86f);
                                       theirs.draw(scene);
                                     }});
}

void WorldOneCore(benchmark::State& state) {
  drawWorlds(state, 1);
}

void WorldAllCores(benchmark::State& state) {
  drawWorlds(state, benchmark_support::allCores());
}

}  // namespace

BENCHMARK(WorldOneCore)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WorldAllCores)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
