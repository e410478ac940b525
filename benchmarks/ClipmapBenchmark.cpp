// The clipmap terrain while the viewer flies over it (S = 1024, n = 127,
// five levels, heights from six octaves of value noise):
//   LevelUpdate   the renderer brought up to date once per frame: the
//                 strips of the level textures that came into view and the
//                 instance records; the argument is the flight's speed in
//                 grid cells per frame, the time per iteration the time per
//                 frame.
//   FrameOneCore, FrameAllCores
//                 a frame at 1024 x 768 of the program's device drawing
//                 every level through "TerrainClipmap" (vertex-stage height
//                 fetch) while the viewer flies at 4 cells per frame: the
//                 update and the drawing; one thread, or every processor
//                 (OMP_NUM_THREADS, or all of them).
// The frames' counters: ms/frame, and cpu_ms, the processor time of all
// threads per frame. Run with --benchmark_repetitions=5 and read the medians: the
// machine is shared.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <omp.h>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>
#include <shading/RegisterSceneRoutines.h>

#include <core/XMLAttribute.h>
#include <core/XMLNode.h>
#include <graphics/Effect.h>
#include <graphics/EffectManager.h>
#include <platform/HeadlessDevice.h>
#include <terrain/clipmap/ClipmapRenderer.h>
#include <terrain/parameters/Parameter.h>
#include <tests/graphics/ProgramDevice.h>
#include <tests/graphics/TestEngine.h>
#include <tests/support/HeadlessPlatform.h>

namespace {

constexpr std::uint32_t kTextureSize = 1024;
constexpr std::uint32_t kGrid = 127;
constexpr std::uint32_t kLevels = 5;
constexpr UINT kWidth = 1024;
constexpr UINT kHeight = 768;
constexpr int kFrames = 10;
constexpr float kFrameSpeed = 4.0f;  // cells per frame

using Clock = std::chrono::steady_clock;

double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

std::unique_ptr<Zelvo::Parameter> noiseHeights() {
  Zelvo::XMLNode node;
  node.load(std::wstring(LR"(<PARAMETER TYPE="PERLIN" ANZAHL="6" PERSISTANCE="0.5"
      SCALE="64 64" SEED="7"/>)"),
            1);
  return Zelvo::Parameter::create(node);
}

// The viewer's path: a straight flight, slightly off the grid's axes.
D3DXVECTOR3 viewerAt(int frame, float speed) {
  const auto f = static_cast<float>(frame);
  return D3DXVECTOR3(512.0f + speed * f, 0.0f, 512.0f + 0.37f * speed * f);
}

void LevelUpdate(benchmark::State& state) {
  IDirect3DDevice9* device = platform::createHeadlessDevice(64, 64);
  const auto heights = noiseHeights();
  Zelvo::ClipmapRenderer renderer(device);
  if (!renderer.init(nullptr, heights.get(), Zelvo::EDGE_WRAP, kLevels, kGrid, kTextureSize)) {
    state.SkipWithError("the renderer does not start");
    return;
  }
  const auto speed = static_cast<float>(state.range(0));
  int frame = 0;
  renderer.update(viewerAt(frame, speed));  // the jump onto the path, not timed
  for (auto _ : state) {
    renderer.update(viewerAt(++frame, speed));
  }
  renderer.release();
}

// The terrain effect: the registers "TerrainClipmap" reads, the height map
// on a vertex sampler.
const char kTerrainEffect[] = R"(float4x4 g_WorldViewProjection : register(c0);
float4x4 g_World : register(c4);
float4 g_LightDir : register(c20);
float4 g_LightDiffuse : register(c21);
float4 g_LightAmbient : register(c22);
float4 g_CameraPosWorld : register(c23);
float4 g_materialcolor : register(c25) = {1, 1, 1, 1};
float4 g_MaskColor : register(c26) = {1, 1, 1, 1};
float4 g_texscale03 : register(c32) = {64, 64, 64, 64};
float4 g_texscale03_far : register(c33) = {8, 8, 8, 8};
float4 g_nearfarblend : register(c34) = {40, 200, 0, 0};
float4 Viewer : register(c35);
float g_texSize : register(c36);
float4 g_fardist : register(c41) = {0, 0, 1e30, 1e30};
texture g_heightmap;
texture g_Textur0;
sampler sHeight = sampler_state { Texture = <g_heightmap>; MinFilter = POINT; MagFilter = POINT; };
sampler sLayer : register(s0) = sampler_state { Texture = <g_Textur0>; };
float4 VS(float4 p : POSITION, float4 a : TEXCOORD0, float4 b : TEXCOORD1) : POSITION {
  return mul(p, g_WorldViewProjection) + mul(p, g_World) + tex2Dlod(sHeight, b) + a + Viewer
       + g_texSize + g_texscale03 + g_texscale03_far + g_CameraPosWorld + g_fardist;
}
float4 PS(float2 uv : TEXCOORD0) : COLOR {
  return tex2D(sLayer, uv) + g_LightDir + g_LightDiffuse + g_LightAmbient + g_materialcolor
       + g_MaskColor + g_nearfarblend;
}
technique TerrainClipmap { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
)";

// The program's device at 1024 x 768 with the terrain effect and a
// renderer over the noise; the eye flies 60 cells above the ground.
class FlyingTerrain {
 public:
  FlyingTerrain() {
    Zelvo::shading::registerSceneRoutines();
    graphics_test::engine();
    platform_.emplace();
    platform_->backend().setDisplayModes({{kWidth, kHeight, 60, 32}});
    platform_->backend().setUsableArea({0, 0, 1920, 1200});
    auto& params = graphics_test::ProgramDevice::params();
    params = Zelvo::D3DInitParams(&window_);
    params.displayMode = D3DDISPLAYMODE{kWidth, kHeight, 60, D3DFMT_X8R8G8B8};
    if (!graphics_test::ProgramDevice::d3d().init(params)) {
      return;
    }
    device_ = graphics_test::ProgramDevice::d3d().getDevice();
    Zelvo::Effect::useCache = false;
    platform_->folder().write("data/FX/clipmap.fx", kTerrainEffect);
    Zelvo::XMLNode node(L"EFFECT");
    node.addAttribute(new Zelvo::XMLAttribute(L"NAME", L"Clipmap"));
    node.addAttribute(new Zelvo::XMLAttribute(L"PRE_COMPILE", L"0"));
    auto* file = new Zelvo::XMLNode(L"FILE");
    file->addAttribute(new Zelvo::XMLAttribute(L"FILENAME", L"data\\FX\\clipmap.fx"));
    node.addChild(file);
    effect_ =
        std::make_unique<Zelvo::Effect>(Zelvo::EffectManager::getInstance()->getContext(), false);
    if (!effect_->createFromNode(&node)) {
      return;
    }
    heights_ = noiseHeights();
    renderer_ = std::make_unique<Zelvo::ClipmapRenderer>(device_);
    ready_ = renderer_->init(effect_.get(), heights_.get(), Zelvo::EDGE_WRAP, kLevels, kGrid,
                             kTextureSize);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  }
  ~FlyingTerrain() {
    renderer_.reset();
    effect_.reset();
    graphics_test::ProgramDevice::detach();
  }
  FlyingTerrain(const FlyingTerrain&) = delete;
  FlyingTerrain& operator=(const FlyingTerrain&) = delete;

  bool ready() const { return ready_; }

  void frame(int index) {
    const D3DXVECTOR3 viewer = viewerAt(index, kFrameSpeed);
    renderer_->update(viewer);
    const D3DXVECTOR3 eye(viewer.x, 60.0f, viewer.z);
    const D3DXVECTOR3 at(viewer.x + 200.0f, 0.0f, viewer.z + 74.0f);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX view;
    D3DXMATRIX projection;
    D3DXMATRIX world;
    D3DXMATRIX viewProjection;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 1.0471976f, static_cast<float>(kWidth) / kHeight, 1.0f,
                               3000.0f);
    D3DXMatrixScaling(&world, 1.0f, 40.0f, 1.0f);  // heights 0..1 to 0..40 cells
    D3DXMatrixMultiply(&viewProjection, &view, &projection);
    D3DXMatrixMultiply(&viewProjection, &world, &viewProjection);
    ID3DXEffect* fx = effect_->getD3DXEffect();
    const D3DXVECTOR4 toLight(0.5f, 0.8f, 0.3f, 0.0f);
    const D3DXVECTOR4 camera(eye.x, eye.y, eye.z, 1.0f);
    fx->SetMatrix("g_WorldViewProjection", &viewProjection);
    fx->SetMatrix("g_World", &world);
    fx->SetVector("g_LightDir", &toLight);
    fx->SetVector("g_CameraPosWorld", &camera);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF8CB4DC, 1.0f, 0);
    device_->BeginScene();
    UINT passes = 0;
    fx->SetTechnique("TerrainClipmap");
    fx->Begin(&passes, 0);
    fx->BeginPass(0);
    renderer_->render();
    fx->EndPass();
    fx->End();
    device_->EndScene();
  }

  // A pixel read back, so that the frame is finished.
  void finish() {
    IDirect3DSurface9* target = nullptr;
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(device_->GetRenderTarget(0, &target)) &&
        SUCCEEDED(target->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      benchmark::DoNotOptimize(*static_cast<volatile std::uint32_t*>(locked.pBits));
      target->UnlockRect();
    }
    if (target) {
      target->Release();
    }
  }

 private:
  Zelvo::Window window_;
  std::optional<testing_support::HeadlessPlatform> platform_;
  IDirect3DDevice9* device_ = nullptr;
  std::unique_ptr<Zelvo::Effect> effect_;
  std::unique_ptr<Zelvo::Parameter> heights_;
  std::unique_ptr<Zelvo::ClipmapRenderer> renderer_;
  bool ready_ = false;
};

void drawFrames(benchmark::State& state, int threads) {
  omp_set_num_threads(threads);
  FlyingTerrain terrain;
  if (!terrain.ready()) {
    state.SkipWithError("the device, the effect or the renderer does not start");
    return;
  }
  double cpu = 0.0;
  double wall = 0.0;
  int frames = 0;
  terrain.frame(frames);  // the jump onto the path, not timed
  for (auto _ : state) {
    const auto start = Clock::now();
    const double cpuStart = processSeconds();
    for (int f = 0; f < kFrames; ++f) {
      terrain.frame(++frames);
    }
    terrain.finish();
    const double t = std::chrono::duration<double>(Clock::now() - start).count();
    wall += t;
    cpu += processSeconds() - cpuStart;
    state.SetIterationTime(t);
  }
  state.counters["ms/frame"] = 1e3 * wall / frames;
  state.counters["cpu_ms"] = 1e3 * cpu / frames;
  state.counters["threads"] = threads;
}

void FrameOneCore(benchmark::State& state) {
  drawFrames(state, 1);
}

void FrameAllCores(benchmark::State& state) {
  const char* wanted = std::getenv("OMP_NUM_THREADS");
  drawFrames(state, wanted ? std::max(1, std::atoi(wanted)) : omp_get_num_procs());
}

}  // namespace

BENCHMARK(LevelUpdate)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameOneCore)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FrameAllCores)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
