// The archive's coast "Kueste" (a clipmap terrain 8192 m wide: six levels
// of 127 x 127 vertices over level textures of 512 x 512, heights, normals
// and blend map from its side file's pictures, four layers) while the
// viewer flies a circle of 2.5 km around its bay, 350 m above the sea,
// looking ahead and down:
//   LevelUpdate   the coast's renderer brought up to date once per frame:
//                 the strips of the level textures that came into view and
//                 the instance records; the argument is the flight's speed
//                 in grid cells (16 m) per frame, the time per iteration
//                 the time per frame.
//   FrameOneCore, FrameAllCores
//                 a frame at 1024 x 768 of the program's device drawing the
//                 coast through the render manager's scene pass with the
//                 archive's effect ("TerrainClipmap", vertex-stage height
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

#include <cmath>
#include <omp.h>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <benchmarks/support/DeviceCopies.h>
#include <benchmarks/support/LlvmpipeContext.h>
#include <benchmarks/support/LlvmpipeTerrain.h>
#include <benchmarks/support/SideBySide.h>
#include <benchmarks/support/TerrainScene.h>
#include <graphics/Effect.h>
#include <terrain/clipmap/ClipmapObjekt.h>
#include <terrain/clipmap/ClipmapRenderer.h>

namespace {

constexpr int kFrames = 10;
constexpr float kFrameSpeed = 4.0f;  // cells per frame
constexpr float kCell = 16.0f;       // metres: 8192 m over 512 texels
const D3DXVECTOR3 kBay(4096.0f, 0.0f, 4096.0f);
constexpr float kRadius = 2500.0f;
constexpr float kAltitude = 350.0f;
constexpr float kLookAhead = 1500.0f;
constexpr D3DCOLOR kSky = 0xFF9CC3E0;

// Where the viewer is at a frame flying at `speed` cells per frame, and
// where it looks.
D3DXVECTOR3 eyeAt(int frame, float speed) {
  const float turn = static_cast<float>(frame) * speed * kCell / kRadius;
  return {kBay.x + kRadius * std::cos(turn), kAltitude, kBay.z + kRadius * std::sin(turn)};
}

D3DXVECTOR3 lookAt(int frame) {
  const float turn = static_cast<float>(frame) * kFrameSpeed * kCell / kRadius;
  const D3DXVECTOR3 eye = eyeAt(frame, kFrameSpeed);
  return {eye.x - kLookAhead * std::sin(turn), 0.0f, eye.z + kLookAhead * std::cos(turn)};
}

// The coast's files in the program's working folder, the coast alone in
// the scene.
class Coast {
 public:
  static Coast& get() {
    static Coast coast;
    return coast;
  }

  const std::string& fault() const { return scene_.fault(); }
  Zelvo::ClipmapRenderer& renderer() const { return *coast_->getRenderer(); }
  // The effect of the scene pass, once a frame has chosen it; null before.
  ID3DXEffect* effect() const {
    return coast_->getEffect() ? coast_->getEffect()->getD3DXEffect() : nullptr;
  }

  void frame(int index) {
    scene_.look(eyeAt(index, kFrameSpeed), lookAt(index), 2.0f, 30000.0f);
    scene_.frame(kSky);
  }

  void finish() const { scene_.finish(); }

 private:
  Coast() {
    scene_.copyFiles(std::string(ZELVO_SOURCE_DIR) + "/data/archive",
                     {"Kueste.data", "data/Objekte/kueste.obj", "data/textures/kueste.tex",
                      "data/FX/effecte.fxf", "data/FX/kueste.fx"});
    scene_.copyFiles(ZELVO_COAST,
                     {"data/terrain/kueste_hoehe.png", "data/terrain/kueste_normalen.png",
                      "data/terrain/kueste_mischung.png", "data/textures/kueste_gras.dds",
                      "data/textures/kueste_fels.dds", "data/textures/kueste_sand.dds",
                      "data/textures/kueste_wasser.dds"});
    scene_.loadEffectsAndTextures(L"data\\textures\\kueste.tex");
    scene_.setSun({-0.6f, 0.7f, -0.4f}, {1.0f, 0.95f, 0.86f, 1.0f}, {0.34f, 0.38f, 0.46f, 1.0f});
    const auto loaded = scene_.load(L"data\\Objekte\\kueste.obj");
    coast_ = loaded.empty() ? nullptr : dynamic_cast<Zelvo::ClipmapObjekt*>(loaded.front());
    if (!coast_ || !coast_->getRenderer() || !coast_->getRenderer()->isReady()) {
      scene_.fail("the coast or its renderer did not load");
    }
  }

  benchmark_support::TerrainScene scene_;
  Zelvo::ClipmapObjekt* coast_ = nullptr;
};

void LevelUpdate(benchmark::State& state) {
  Coast& coast = Coast::get();
  if (!coast.fault().empty()) {
    state.SkipWithError(coast.fault().c_str());
    return;
  }
  const auto speed = static_cast<float>(state.range(0));
  // The viewer in grid cells, as the coast hands it to its renderer.
  const auto viewerAt = [speed](int frame) { return eyeAt(frame, speed) / kCell; };
  int frame = 0;
  coast.renderer().update(viewerAt(frame));  // the jump onto the path, not timed
  for (auto _ : state) {
    coast.renderer().update(viewerAt(++frame));
  }
}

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
// (units from kHeightUnit on), its records, our last frame's view (the
// effect's matrices and viewer) and ground.
class LlvmpipeClipmap {
 public:
  LlvmpipeClipmap(benchmark_support::LlvmpipeContext& context, const Coast& coast)
      : context_(context), coast_(coast) {
    context_.useProgram(kClipmapVertexShader, benchmark_support::kTerrainFragmentShader,
                        {"grid", "place", "texel"});
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    copyMeshes();
    const auto& levels = coast.renderer().levels();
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
    benchmark_support::takeTerrainLook(context_, *coast.effect());
  }

  // Our last frame's view and records, every level as ours draws it.
  void frame() {
    context_.clear(0.61f, 0.76f, 0.88f);
    ID3DXEffect& effect = *coast_.effect();
    D3DXMATRIX world;
    D3DXMATRIX worldViewProjection;
    float texSize = 0.0f;
    effect.GetMatrix("g_World", &world);
    effect.GetMatrix("g_WorldViewProjection", &worldViewProjection);
    effect.GetFloat("g_texSize", &texSize);
    effect.GetVector("Viewer", &coarsestViewer_);
    glUniform1f(context_.uniform("texSize"), texSize);
    glUniformMatrix4fv(context_.uniform("world"), 1, GL_FALSE, &world._11);
    glUniformMatrix4fv(context_.uniform("worldViewProjection"), 1, GL_FALSE,
                       &worldViewProjection._11);
    const std::vector<Zelvo::ClipmapInstance>& records = coast_.renderer().instances();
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
          benchmark_support::copyBuffer(context_, coast_.renderer().meshVertices(mesh)),
          benchmark_support::copyBuffer(context_, coast_.renderer().meshIndices(mesh))};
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
    for (const Zelvo::ClipmapDraw& draw : coast_.renderer().levelDraws(k)) {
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
  const Coast& coast_;
  MeshCopy meshes_[kMeshKinds] = {};
  std::vector<GLuint> heightUnits_;
  GLuint instances_ = 0;
  D3DXVECTOR4 coarsestViewer_{0.0f, 0.0f, 0.0f, 0.0f};
};

void drawFrames(benchmark::State& state, int threads) {
  Coast& coast = Coast::get();
  if (!coast.fault().empty()) {
    state.SkipWithError(coast.fault().c_str());
    return;
  }
  omp_set_num_threads(threads);
  coast.frame(0);  // the jump onto the path, not timed
  if (!coast.effect()) {
    state.SkipWithError("the coast has no effect");
    return;
  }
  benchmark_support::LlvmpipeContext llvmpipe(threads);
  LlvmpipeClipmap theirs(llvmpipe, coast);
  benchmark_support::drawSideBySide(state, llvmpipe, kFrames,
                                    {[&](int frame) { coast.frame(frame); },
                                     [&] { coast.finish(); }, [&](int) { theirs.frame(); }});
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
