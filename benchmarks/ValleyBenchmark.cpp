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

#include <cstdint>
#include <memory>
#include <omp.h>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <benchmarks/support/LlvmpipeContext.h>
#include <benchmarks/support/LlvmpipeTerrain.h>
#include <benchmarks/support/ProgramScreen.h>
#include <benchmarks/support/SideBySide.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/Effect.h>
#include <graphics/EffectManager.h>
#include <graphics/TextureManager.h>
#include <render3d/manager/RenderManager.h>
#include <render3d/passes/RenderPass.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/view/LookAtCamera.h>
#include <scene/manager/ObjektManager.h>
#include <terrain/heightmap/HeightMapObjekt.h>
#include <tests/render3d/view/RenderContextSupport.h>
#include <tests/scene/objects/ObjektContextSupport.h>
#include <tests/terrain/TerrainWorld.h>

namespace {

constexpr int kFrames = 5;
const D3DXVECTOR3 kEye(-10.0f, 18.0f, -140.0f);
const D3DXVECTOR3 kAt(10.0f, -2.0f, -20.0f);

// The valley's files in the program's working folder, the valley in a
// scene graph drawn by a render manager's scene pass.
class Valley {
 public:
  using Screen = benchmark_support::ProgramScreen;

  static Valley& get() {
    static Valley valley;
    return valley;
  }

  Valley(const Valley&) = delete;
  Valley& operator=(const Valley&) = delete;
  ~Valley() {
    renderManager_.reset();
    objects_.clear();
  }

  const std::string& fault() const { return fault_; }
  Zelvo::HeightMapObjekt& terrain() const { return *terrain_; }
  const Zelvo::Camera& camera() const { return *camera_; }

  void frame() {
    screen_.clear(0xFF8CB4DC);
    renderManager_->getRenderPass(L"SCENE")->render(camera_.get());
  }

  void finish() const { screen_.finish(); }

 private:
  Valley() : fault_(screen_.fault()) {
    if (!fault_.empty()) {
      return;
    }
    copyValleyFiles();
    loadEffectsAndTextures();
    graph_.getSunLightSystem().setLight({-0.5f, 0.8f, -0.6f}, {1.0f, 0.96f, 0.88f, 1.0f},
                                        {0.35f, 0.38f, 0.45f, 1.0f});
    objects_.connectSceneGraph(&graph_);
    world_.findIn(objects_);
    objects_.getFactory().registerKind(
        L"HEIGHTMAP", [this](const Zelvo::XMLNode& node, const Zelvo::ObjektContext& context) {
          return new Zelvo::HeightMapObjekt(node, context, world_.context());
        });
    loadTerrain();
    if (!terrain_) {
      fault_ = "the valley did not load";
      return;
    }
    renderManager_ = std::make_unique<Zelvo::RenderManager>();
    Zelvo::XMLNode passes;
    passes.load(std::wstring(LR"(<RENDERPASSES><RENDERPASS NAME="SCENE"/>
      <ACTIVE_RENDERPASSES> "|SCENE|" </ACTIVE_RENDERPASSES></RENDERPASSES>)"),
                1);
    renderManager_->load(passes);
    renderManager_->setSceneGraph(&graph_);
    camera_ = std::make_unique<Zelvo::LookAtCamera>(L"Valley", render3d_test::loneContext());
    camera_->setFOV(60.0, 0.0);
    camera_->setZNearFar(1.0, 600.0);
    camera_->setAspectRatio(static_cast<float>(Screen::kWidth) / Screen::kHeight);
    camera_->setPosition(kEye);
    camera_->setLookAt(kAt);
    camera_->updateMatrices();
  }

  void copyValleyFiles() {
    for (const char* file : {"Tal.data", "data/Objekte/tal.obj", "data/textures/tal.tex",
                             "data/FX/effecte.fxf", "data/FX/gelaende.fx", "data/FX/objekte.fx"}) {
      screen_.copyFile(std::string(ZELVO_SOURCE_DIR) + "/data/archive", file);
    }
    for (const char* file :
         {"data/terrain/tal_hoehe.png", "data/textures/tal_gras.png", "data/textures/tal_fels.png",
          "data/textures/tal_sand.png", "data/textures/tal_weg.png"}) {
      screen_.copyFile(ZELVO_VALLEY, file);
    }
  }

  static void loadEffectsAndTextures() {
    Zelvo::XMLNode effects;
    if (effects.load(L"data\\FX\\effecte.fxf", 0)) {
      Screen::d3d().getEffectManager()->load(&effects);
    }
    Zelvo::XMLNode textures;
    if (textures.load(L"data\\textures\\tal.tex", 0)) {
      Screen::d3d().getTextureManager()->load(textures, Zelvo::kNoTextureSizeLimits);
    }
  }

  // The valley's objects file without the copies placed on it.
  void loadTerrain() {
    Zelvo::XMLNode file;
    if (!file.load(L"data\\Objekte\\tal.obj", 0)) {
      return;
    }
    Zelvo::XMLNode terrain(L"OBJEKTE");
    for (const Zelvo::XMLNode& child : Zelvo::childrenNamed(file, L"")) {
      std::wstring name;
      Zelvo::readAttribute(child, L"NAME", name);
      if (name == L"Tal") {
        terrain.addChild(new Zelvo::XMLNode(child));
      }
    }
    const auto loaded = objects_.loadObjects(terrain);
    terrain_ = loaded.empty() ? nullptr : dynamic_cast<Zelvo::HeightMapObjekt*>(loaded.front());
  }

  Screen screen_;
  Zelvo::SceneGraph graph_;
  Zelvo::ObjektManager objects_{objekt_test::programServices()};
  terrain_test::TerrainWorld world_;
  Zelvo::HeightMapObjekt* terrain_ = nullptr;
  std::unique_ptr<Zelvo::RenderManager> renderManager_;
  std::unique_ptr<Zelvo::LookAtCamera> camera_;
  std::string fault_;
};

const char* const kGridVertexShader = R"(#version 300 es
in vec3 position;
in vec3 normal;
in vec2 texcoord;
uniform mat4 viewProjection;
out vec3 worldNormal;
out vec3 worldPosition;
out vec2 uv;
void main() {
  gl_Position = viewProjection * vec4(position, 1.0);
  worldNormal = normal;
  worldPosition = position;
  uv = texcoord;
}
)";

// The valley through llvmpipe: the triangles and vertices our last frame
// submitted, streamed into its buffers every frame, and our frame's look.
class LlvmpipeValley {
 public:
  LlvmpipeValley(benchmark_support::LlvmpipeContext& context, Valley& valley)
      : context_(context), vertices_(valley.terrain().getVertices()) {
    const unsigned n = valley.terrain().getGridSize();
    indices_.resize(static_cast<std::size_t>(n - 1) * (n - 1) * 6);
    indices_.resize(valley.terrain().emitTriangles(indices_.data()));
    context_.useProgram(kGridVertexShader, benchmark_support::kTerrainFragmentShader,
                        {"position", "normal", "texcoord"});
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    context_.upload(GL_ARRAY_BUFFER, vertices_.data(), vertexBytes());
    context_.upload(GL_ELEMENT_ARRAY_BUFFER, indices_.data(), indexBytes());
    constexpr auto kStride = static_cast<GLsizei>(sizeof(Zelvo::TerrainVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(28));
    const D3DXMATRIX& viewProjection = valley.camera().getViewProjectionMatrix();
    glUniformMatrix4fv(context_.uniform("viewProjection"), 1, GL_FALSE, &viewProjection._11);
    benchmark_support::takeTerrainLook(context_, *valley.terrain().getEffect()->getD3DXEffect());
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);  // Direct3D's front faces, seen through its matrices
  }

  void frame() {
    context_.clear(0.55f, 0.71f, 0.86f);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes()), vertices_.data());
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes()),
                    indices_.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, nullptr);
  }

  std::size_t triangles() const { return indices_.size() / 3; }

 private:
  std::size_t vertexBytes() const { return vertices_.size() * sizeof(Zelvo::TerrainVertex); }
  std::size_t indexBytes() const { return indices_.size() * sizeof(std::uint32_t); }

  benchmark_support::LlvmpipeContext& context_;
  std::vector<Zelvo::TerrainVertex> vertices_;
  std::vector<std::uint32_t> indices_;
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
  LlvmpipeValley theirs(llvmpipe, ours);
  benchmark_support::drawSideBySide(
      state, llvmpipe, kFrames,
      {[&](int) { ours.frame(); }, [&] { ours.finish(); }, [&](int) { theirs.frame(); }});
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
