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
//                 Beside each, Mesa's llvmpipe draws the same triangles:
//                 the renderer's meshes and instance records (streamed
//                 every frame), one instanced draw per mesh and level as
//                 ours, heights fetched in the vertex stage from the level
//                 textures as float textures, and the same ground. It draws
//                 the view of our last frame with the level textures as
//                 they were when it started (their updates while flying
//                 are ours alone: LevelUpdate times them).
// The frames' counters are those of benchmarks/support/SideBySide.h. Run
// with --benchmark_repetitions=5 and read the medians: the machine is
// shared.

#include <memory>
#include <omp.h>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <shading/RegisterSceneRoutines.h>

#include <benchmarks/support/DeviceCopies.h>
#include <benchmarks/support/LlvmpipeContext.h>
#include <benchmarks/support/LlvmpipeTerrain.h>
#include <benchmarks/support/SideBySide.h>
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
#include <tests/terrain/parameters/ParameterTestSupport.h>

namespace {

constexpr std::uint32_t kTextureSize = 1024;
constexpr std::uint32_t kGrid = 127;
constexpr std::uint32_t kLevels = 5;
constexpr UINT kWidth = 1024;
constexpr UINT kHeight = 768;
constexpr int kFrames = 10;
constexpr float kFrameSpeed = 4.0f;  // cells per frame

std::unique_ptr<Zelvo::Parameter> noiseHeights() {
  Zelvo::XMLNode node;
  node.load(std::wstring(LR"(<PARAMETER TYPE="PERLIN" ANZAHL="6" PERSISTANCE="0.5"
      SCALE="64 64" SEED="7"/>)"),
            1);
  return Zelvo::Parameter::create(node, terrain_test::withoutTerrains());
}

// The viewer's path: a straight flight, slightly off the grid's axes.
D3DXVECTOR3 viewerAt(int frame, float speed) {
  const auto f = static_cast<float>(frame);
  return D3DXVECTOR3(512.0f + speed * f, 0.0f, 512.0f + 0.37f * speed * f);
}

// The camera of a frame, 60 cells above the viewer looking ahead: the
// world (heights 0..1 to 0..40 cells) and the world-view-projection.
void frameMatrices(int frame, D3DXMATRIX& world, D3DXMATRIX& worldViewProjection) {
  const D3DXVECTOR3 viewer = viewerAt(frame, kFrameSpeed);
  const D3DXVECTOR3 eye(viewer.x, 60.0f, viewer.z);
  const D3DXVECTOR3 at(viewer.x + 200.0f, 0.0f, viewer.z + 74.0f);
  const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
  D3DXMATRIX view;
  D3DXMATRIX projection;
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXMatrixPerspectiveFovLH(&projection, 1.0471976f, static_cast<float>(kWidth) / kHeight, 1.0f,
                             3000.0f);
  D3DXMatrixScaling(&world, 1.0f, 40.0f, 1.0f);
  D3DXMatrixMultiply(&worldViewProjection, &view, &projection);
  D3DXMatrixMultiply(&worldViewProjection, &world, &worldViewProjection);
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
  const Zelvo::ClipmapRenderer& renderer() const { return *renderer_; }
  ID3DXEffect& effect() const { return *effect_->getD3DXEffect(); }
  int lastFrame() const { return lastFrame_; }

  void frame(int index) {
    lastFrame_ = index;
    const D3DXVECTOR3 viewer = viewerAt(index, kFrameSpeed);
    renderer_->update(viewer);
    D3DXMATRIX world;
    D3DXMATRIX viewProjection;
    frameMatrices(index, world, viewProjection);
    ID3DXEffect* fx = effect_->getD3DXEffect();
    const D3DXVECTOR4 toLight(0.5f, 0.8f, 0.3f, 0.0f);
    const D3DXVECTOR4 camera(viewer.x, 60.0f, viewer.z, 1.0f);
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
  int lastFrame_ = 0;
  bool ready_ = false;
};

// "TerrainClipmap"'s vertex stage in GLSL: a mesh vertex (p, q) placed
// and raised by its instance record and the level texture.
const char* const kClipmapVertexShader = R"(#version 300 es
in vec2 grid;
in vec4 place;
in vec4 texel;
uniform sampler2D heights;
uniform vec4 viewer;
uniform float texSize;
uniform mat4 world;
uniform mat4 worldViewProjection;
out vec3 worldNormal;
out vec3 worldPosition;
out vec2 uv;
float heightAt(vec2 at) {
  return textureLod(heights, at, 0.0).r;
}
void main() {
  vec2 xz = place.zw + grid * place.xy;
  vec2 at = texel.zw + grid * texel.xy;
  vec4 h = textureLod(heights, at, 0.0);
  float beyond = max(abs(xz.x - viewer.x), abs(xz.y - viewer.y)) - viewer.z;
  float blend = viewer.w > 0.0 ? clamp(beyond / viewer.w, 0.0, 1.0) : (beyond > 0.0 ? 1.0 : 0.0);
  vec4 local = vec4(xz.x, mix(h.r, h.g, blend), xz.y, 1.0);
  vec2 stepX = vec2(texel.x, 0.0);
  vec2 stepZ = vec2(0.0, texel.y);
  float slopeX = (heightAt(at + stepX) - heightAt(at - stepX)) / (2.0 * place.x);
  float slopeZ = (heightAt(at + stepZ) - heightAt(at - stepZ)) / (2.0 * place.y);
  gl_Position = worldViewProjection * local;
  worldPosition = (world * local).xyz;
  worldNormal = mat3(world) * vec3(-slopeX, 1.0, -slopeZ);
  uv = texSize > 0.0 ? xz / texSize : xz;
}
)";

// The clipmap through llvmpipe: the renderer's meshes, its level textures
// (units from kHeightUnit on), its records, our frame's ground.
class LlvmpipeClipmap {
 public:
  LlvmpipeClipmap(benchmark_support::LlvmpipeContext& context, const FlyingTerrain& terrain)
      : context_(context), terrain_(terrain) {
    context_.useProgram(kClipmapVertexShader, benchmark_support::kTerrainFragmentShader,
                        {"grid", "place", "texel"});
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    copyMeshes();
    const auto& levels = terrain.renderer().levels();
    for (std::size_t k = 0; k < levels.size(); ++k) {
      heightUnits_.push_back(kHeightUnit + static_cast<GLuint>(k));
      benchmark_support::copyTexture(context_, levels[k].texture.get(), heightUnits_.back(),
                                     benchmark_support::LlvmpipeContext::Sampling::PointClamped);
    }
    instances_ = context_.upload(GL_ARRAY_BUFFER, nullptr, 0);
    for (GLuint attribute : {kPlace, kTexel}) {
      glEnableVertexAttribArray(attribute);
      glVertexAttribDivisor(attribute, 1);
    }
    glEnableVertexAttribArray(kGrid);
    benchmark_support::takeTerrainLook(context_, terrain.effect());
    glUniform1f(context_.uniform("texSize"), static_cast<float>(kTextureSize));
    terrain.effect().GetVector("Viewer", &coarsestViewer_);
  }

  // Our last frame's view and records, every level as ours draws it.
  void frame() {
    context_.clear(0.55f, 0.71f, 0.86f);
    D3DXMATRIX world;
    D3DXMATRIX worldViewProjection;
    frameMatrices(terrain_.lastFrame(), world, worldViewProjection);
    glUniformMatrix4fv(context_.uniform("world"), 1, GL_FALSE, &world._11);
    glUniformMatrix4fv(context_.uniform("worldViewProjection"), 1, GL_FALSE,
                       &worldViewProjection._11);
    const std::vector<Zelvo::ClipmapInstance>& records = terrain_.renderer().instances();
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(records.size() * sizeof(Zelvo::ClipmapInstance)),
                 records.data(), GL_STREAM_DRAW);
    for (std::uint32_t k = 0; k < heightUnits_.size(); ++k) {
      drawLevel(k);
    }
  }

 private:
  static constexpr GLuint kGrid = 0;
  static constexpr GLuint kPlace = 1;
  static constexpr GLuint kTexel = 2;
  static constexpr GLuint kHeightUnit = 5;  // after the ground's layers and blend map
  static constexpr int kMeshKinds = 7;

  struct MeshCopy {
    GLuint vertices;
    GLuint indices;
  };

  void copyMeshes() {
    for (int kind = 0; kind < kMeshKinds; ++kind) {
      const auto mesh = static_cast<Zelvo::ClipmapMeshKind>(kind);
      meshes_[kind] = {
          benchmark_support::copyBuffer(context_, terrain_.renderer().meshVertices(mesh)),
          benchmark_support::copyBuffer(context_, terrain_.renderer().meshIndices(mesh))};
    }
  }

  // The viewer of level k: the cell the same for all, the blend band
  // scaled by the level's spacing as the renderer scales it.
  void setViewer(std::uint32_t k) const {
    const float scale =
        static_cast<float>(1u << k) / static_cast<float>(1u << (heightUnits_.size() - 1));
    glUniform4f(context_.uniform("viewer"), coarsestViewer_.x, coarsestViewer_.y,
                coarsestViewer_.z * scale, coarsestViewer_.w * scale);
  }

  void drawLevel(std::uint32_t k) const {
    setViewer(k);
    glUniform1i(context_.uniform("heights"), static_cast<GLint>(heightUnits_[k]));
    for (const Zelvo::ClipmapDraw& draw : terrain_.renderer().levelDraws(k)) {
      const MeshCopy& mesh = meshes_[static_cast<int>(draw.mesh)];
      glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
      glVertexAttribPointer(kGrid, 2, GL_SHORT, GL_FALSE, 2 * sizeof(std::int16_t), nullptr);
      glBindBuffer(GL_ARRAY_BUFFER, instances_);
      const std::size_t record = draw.slot * sizeof(Zelvo::ClipmapInstance);
      glVertexAttribPointer(kPlace, 4, GL_FLOAT, GL_FALSE, sizeof(Zelvo::ClipmapInstance),
                            reinterpret_cast<const void*>(record));
      glVertexAttribPointer(kTexel, 4, GL_FLOAT, GL_FALSE, sizeof(Zelvo::ClipmapInstance),
                            reinterpret_cast<const void*>(record + 4 * sizeof(float)));
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
      glDrawElementsInstanced(
          GL_TRIANGLES, static_cast<GLsizei>(3 * draw.triangles), GL_UNSIGNED_SHORT,
          reinterpret_cast<const void*>(3 * draw.firstTriangle * sizeof(std::uint16_t)),
          static_cast<GLsizei>(draw.instances));
    }
  }

  benchmark_support::LlvmpipeContext& context_;
  const FlyingTerrain& terrain_;
  MeshCopy meshes_[kMeshKinds] = {};
  std::vector<GLuint> heightUnits_;
  GLuint instances_ = 0;
  D3DXVECTOR4 coarsestViewer_{0.0f, 0.0f, 0.0f, 0.0f};
};

void drawFrames(benchmark::State& state, int threads) {
  omp_set_num_threads(threads);
  FlyingTerrain terrain;
  if (!terrain.ready()) {
    state.SkipWithError("the device, the effect or the renderer does not start");
    return;
  }
  terrain.frame(0);  // the jump onto the path, not timed
  benchmark_support::LlvmpipeContext llvmpipe(threads);
  LlvmpipeClipmap theirs(llvmpipe, terrain);
  benchmark_support::drawSideBySide(state, llvmpipe, kFrames,
                                    {[&](int frame) { terrain.frame(frame); },
                                     [&] { terrain.finish(); }, [&](int) { theirs.frame(); }});
}

void FrameOneCore(benchmark::State& state) {
  drawFrames(state, 1);
}

void FrameAllCores(benchmark::State& state) {
  drawFrames(state, benchmark_support::allCores());
}

}  // namespace

BENCHMARK(LevelUpdate)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameOneCore)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FrameAllCores)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
