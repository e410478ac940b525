// 100,000 trees of the three kinds on a 1 km square, culled by their cells
// and drawn at 1024 x 768 through the program's device and the "Trees"
// routine, on one core and on all of them. The camera stands at the edge of
// the square looking across it and sees about nine trees in ten (counter
// "visible").
//
//   Cull   gathering the records of the visible cells (the far distance
//          test first); trees/s counts the gathered trees
//   Draw   a whole frame: clear, gather, and instanced draws of 75 of the
//          visible trees each, finished by reading a pixel back; beside it Mesa's llvmpipe
//          draws the same crossed slices of the same visible trees
//          (gathered once), placed, turned, scaled and swayed in its vertex
//          stage, one instanced draw per tree type, alpha-tested and lit
//          by the same sun. Counters as benchmarks/support/SideBySide.h.
// Run with --benchmark_repetitions=5 and read the medians: the machine is
// shared.

#include <array>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <omp.h>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <shading/RegisterSceneRoutines.h>

#include <benchmarks/support/DeviceCopies.h>
#include <benchmarks/support/LlvmpipeContext.h>
#include <benchmarks/support/SideBySide.h>
#include <core/Retained.h>
#include <core/XMLAttribute.h>
#include <graphics/D3DInitParams.h>
#include <graphics/D3DInterface.h>
#include <graphics/Effect.h>
#include <graphics/EffectManager.h>
#include <graphics/Texture2D.h>
#include <graphics/TextureManager.h>
#include <platform/crt/Rand.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/view/LookAtCamera.h>
#include <scene/manager/ObjektManager.h>
#include <terrain/TerrainKinds.h>
#include <terrain/heightmap/HeightMap.h>
#include <terrain/trees/BaumObjekt.h>
#include <terrain/trees/BaumVertex.h>
#include <tests/graphics/TestEngine.h>
#include <tests/render3d/view/RenderContextSupport.h>
#include <tests/scene/objects/ObjektContextSupport.h>
#include <tests/support/HeadlessPlatform.h>
#include <tests/terrain/TerrainWorld.h>

namespace {

// Times one forest in two ways: gathering the trees a camera sees, and drawing whole frames of
// them beside the same picture made through OpenGL. Both benchmarks share a single scene, built on
// first use, so its device, ground, textures and trees stay outside the timed loops. The OpenGL
// side is a copy: its constructor has the scene draw one frame, then takes the bound buffers, the
// visible tree records, the matrices and the sun from it. Those copies are fixed from then on,
// which holds because camera and trees do not move between frames.
constexpr UINT kTreeWidth = 1024;
constexpr UINT kTreeHeight = 768;
constexpr int kTrees = 100000;
constexpr float kSquare = 1000.0f;

// A flat square of kSquare units from the origin.
class FlatSquare : public Zelvo::SceneObjekt, public Zelvo::HeightMap {
 public:
  // The node gives the ground its name, by which the tree node's TERRAINNAME refers to it.
  explicit FlatSquare(const Zelvo::XMLNode& node) : SceneObjekt(node, objekt_test::loneContext()) {}
  SceneObjekt* clone() const override { return nullptr; }
  // Map coordinates run from 0 to 1 over the square, and map y becomes world z: (0.5, 0.25) gives
  // (500, 0, 250).
  D3DXVECTOR3* getPositionAtMap(D3DXVECTOR3* out, const D3DXVECTOR2& map) override {
    *out = D3DXVECTOR3(map.x * kSquare, 0.0f, map.y * kSquare);
    return out;
  }
  float getHeightAtMap(const D3DXVECTOR2&) override { return 0.0f; }
  float getHeightAtWorld(const D3DXVECTOR3&) override { return 0.0f; }
  float getHeightAtXZ(const float*) override { return 0.0f; }
  // The inverse of getPositionAtMap: world (250, 7, 500) gives (0.25, 0.5). The height is dropped,
  // and points off the square give values outside 0 to 1, since nothing is clamped.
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
  // The modifiers from here on do nothing, so height 0 and the upright normal hold whatever a
  // caller asks for.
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

// Reads below the source directory, so the working directory does not matter, and in binary mode,
// so line ends arrive unchanged. A file that cannot be opened gives an empty string.
std::string archiveFile(const char* path) {
  std::ifstream file(std::string(ZELVO_SOURCE_DIR) + "/data/archive/" + path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The tree types' names and colours, in the order of the tree node.
constexpr int kTreeTypes = 3;
// The index is the tree type's number, which uploadRecords compares with the w of a tree's scale
// record. The names, the colours and the BAUM_TYP entries in the Forest constructor must therefore
// keep one common order.
const wchar_t* const kTreeTextures[kTreeTypes] = {L"Birke", L"Kiefer", L"Eiche"};
constexpr D3DCOLOR kTreeColours[kTreeTypes] = {0xFFB8D98A, 0xFF2F6B3A, 0xFF5E9C4B};
constexpr int kBillboardSize = 32;

// A billboard texel: the type's colour inside, clear in the border.
D3DCOLOR billboardTexel(D3DCOLOR colour, unsigned int x, unsigned int y) {
  // Columns 5 to 26 and rows 3 to 31 are filled, so the colour reaches the last row while the
  // other three sides have a clear border. Alpha is either 255 or 0, which leaves the alpha test
  // no borderline texels.
  const bool inside = x > 4 && x < 27 && y > 2;
  return inside ? colour : 0;
}

// The name given here must equal the TEXTUR attribute of the tree type that uses the texture. With
// a single mip level, writing each texel once fills the whole texture.
void addBillboard(Zelvo::D3DInterface& d3d, const std::wstring& name, D3DCOLOR colour) {
  auto* texture = new Zelvo::Texture2D(d3d.getTextureContext());
  texture->rename(name);
  texture->create(kBillboardSize, kBillboardSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  for (unsigned int y = 0; y < kBillboardSize; ++y) {
    for (unsigned int x = 0; x < kBillboardSize; ++x) {
      texture->writePixel(D3DXCOLOR(billboardTexel(colour, x, y)), x, y);
    }
  }
  d3d.getTextureManager()->add(texture, true);
}

// The program's device at 1024 x 768 and the forest on its square.
class Forest {
 public:
  static Forest& get() {
    // Built by the first benchmark that asks and kept until the program ends, so both benchmarks
    // and all their repetitions see the same trees.
    static Forest forest;
    return forest;
  }

  Zelvo::BaumObjekt& trees() { return *trees_; }
  Zelvo::Camera& camera() { return *camera_; }

  // `whileDrawing` sees the device as the trees left it, before the
  // effect gives back the state it found.
  void frame(const std::function<void(IDirect3DDevice9&)>& whileDrawing = {}) {
    IDirect3DDevice9* device = d3d().getDevice();
    // Depth is cleared to 1, the far plane, so that nothing of the previous frame hides a tree.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF9CC3E0, 1.0f, 0);
    Zelvo::BaseObjekt::clearDeclarationCache();
    ID3DXEffect* effect = trees_->getEffect()->getD3DXEffect();
    UINT passes = 0;
    // With flags 0 the effect saves the device state here and restores it in End. That is why
    // whileDrawing has to run before EndPass and End: afterwards the trees' buffers might no
    // longer be the bound ones.
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    // Also leaves the visible count and records in the tree object, where uploadRecords and the
    // "visible" counter of BM_DrawTrees read them.
    trees_->render(camera_.get());
    if (whileDrawing) {
      whileDrawing(*device);
    }
    effect->EndPass();
    effect->End();
  }

  // A pixel read back, so that the frame is finished.
  void finish() {
    IDirect3DDevice9* device = d3d().getDevice();
    IDirect3DSurface9* target = nullptr;
    // Adds a reference to the target, given back by the Release at the end.
    device->GetRenderTarget(0, &target);
    D3DLOCKED_RECT locked{};
    // The copy needs a surface of the target's size and format, hence the way copy_ is created. If
    // the copy fails, the lock is not tried and no pixel is read.
    if (SUCCEEDED(device->GetRenderTargetData(target, copy_)) &&
        SUCCEEDED(copy_->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      // The volatile read of the first pixel cannot be dropped by the compiler.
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
    // Opened once here; frame() draws without a BeginScene of its own.
    d3d().getDevice()->BeginScene();
    d3d().getDevice()->CreateOffscreenPlainSurface(kTreeWidth, kTreeHeight, D3DFMT_X8R8G8B8,
                                                   D3DPOOL_SYSTEMMEM, &copy_, nullptr);
    // The file must lie in the platform's folder, under the path named in the effect node, before
    // the effect manager loads that node.
    platform_.folder().write("data/FX/baeume.fx", archiveFile("data/FX/baeume.fx"));
    const Zelvo::XMLNode effects = parsed(
        LR"(<EFFECTS><EFFECT_BUNDLE NAME="TreeFx"><EFFECT NAME="TreeEffect">
        <FILE FILENAME="data\FX\baeume.fx"/></EFFECT><PERMUTATION NAME="Render"/>
        </EFFECT_BUNDLE></EFFECTS>)");
    d3d().getEffectManager()->load(&effects);
    // The billboards are registered before the tree node that names them is turned into an object.
    for (int type = 0; type < kTreeTypes; ++type) {
      addBillboard(d3d(), kTreeTextures[type], kTreeColours[type]);
    }
    manager_.connectSceneGraph(&graph_);
    world_.findIn(manager_);
    Zelvo::registerTerrainKinds(manager_.getFactory(), world_.context(d3d().getTextureContext()));
    // The ground goes in before the trees, whose node names it as "Ebene".
    manager_.addObject(new FlatSquare(parsed(LR"(<OBJEKT NAME="Ebene"/>)")), true);
    // Seeded right before the trees are created, so that whatever they draw from this generator
    // comes out the same on each run and the figures stay comparable.
    platform::crt::srand(1);
    // The sizes are ranges in world units: an "Eiche" is 7 to 9 wide and 8 to 11 high.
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
    // The far corners of the square are about 1138 units from the camera (500 across, 1020 ahead,
    // 60 down), so the far plane at 2000 cuts off no ground.
    camera_->setZNearFar(1.0, 2000.0);
    // The cast matters: dividing the two integers would give 1 instead of 1.333.
    camera_->setAspectRatio(static_cast<float>(kTreeWidth) / kTreeHeight);
    camera_->setPosition(D3DXVECTOR3(500.0f, 60.0f, -20.0f));
    camera_->setLookAt(D3DXVECTOR3(500.0f, 0.0f, 400.0f));
    // Comes after all the setters, as the culling and the OpenGL copy take their view from these
    // matrices.
    camera_->updateMatrices();
  }

  // The order of the members counts: platform_ takes the address of clock_ and params_ that of
  // window_, so each must follow the one it points to. Destruction runs backwards, so trees_ goes
  // before manager_ and graph_.
  platform::win32::ManualClock clock_;
  testing_support::HeadlessPlatform platform_{&clock_};
  Zelvo::Window window_;
  Zelvo::D3DInitParams params_{&window_};
  // System memory surface that finish() copies into, made once so that no frame pays for its
  // creation.
  IDirect3DSurface9* copy_ = nullptr;
  Zelvo::SceneGraph graph_;
  terrain_test::TerrainWorld world_;
  Zelvo::ObjektManager manager_{objekt_test::programServices()};
  Zelvo::Retained<Zelvo::BaumObjekt> trees_;
  std::unique_ptr<Zelvo::LookAtCamera> camera_;
};

// Argument 0 stands for every core; another value is the thread count itself, so Arg(1) gives one
// thread.
int threadsOf(const benchmark::State& state) {
  return state.range(0) == 0 ? benchmark_support::allCores() : static_cast<int>(state.range(0));
}

// The trees' routine in GLSL: each instance is a tree record (place and
// turn, size and type, wind) shaping the slices of one tree.
const char* const kTreeVertexShader = R"(#version 300 es
in vec3 position;
in vec3 normal;
in vec3 texcoord;
in vec4 place;
in vec4 size;
in vec4 wind;
uniform mat4 viewProjection;
uniform float time;
out vec3 worldNormal;
out vec2 uv;
void main() {
  float c = cos(place.w);
  float s = sin(place.w);
  float sway = wind.w * sin(time + wind.z) * position.y;
  float x = position.x * size.x;
  float z = position.z * size.z;
  vec3 world = vec3(place.x + c * x + s * z + wind.x * sway, place.y + position.y * size.y,
                    place.z - s * x + c * z + wind.y * sway);
  worldNormal = vec3(c * normal.x + s * normal.z, normal.y, -s * normal.x + c * normal.z);
  uv = texcoord.xy;
  gl_Position = viewProjection * vec4(world, 1.0);
}
)";

// Texels below half alpha are discarded rather than blended, so the trees need no sorting by
// depth.
const char* const kTreeFragmentShader = R"(#version 300 es
precision highp float;
in vec3 worldNormal;
in vec2 uv;
uniform sampler2D tree;
uniform vec3 toLight;
uniform vec4 lightDiffuse;
uniform vec4 lightAmbient;
out vec4 colour;
void main() {
  vec4 base = texture(tree, uv);
  if (base.a < 128.0 / 255.0) {
    discard;
  }
  float facing = max(dot(normalize(worldNormal), toLight), 0.0);
  colour = vec4(base.rgb * (lightAmbient.rgb + lightDiffuse.rgb * facing), base.a);
}
)";

// The forest through llvmpipe: the slices of one tree, the records of the
// trees a frame of ours drew sorted by type, the types' billboards, the
// effect's sun.
class LlvmpipeForest {
 public:
  LlvmpipeForest(benchmark_support::LlvmpipeContext& context, Forest& forest) : context_(context) {
    // The names stand in the order of the attribute numbers used below: position, normal and
    // texcoord are 0 to 2, place, size and wind 3 to 5.
    context_.useProgram(kTreeVertexShader, kTreeFragmentShader,
                        {"position", "normal", "texcoord", "place", "size", "wind"});
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    // Bound before the uploads, because the vertex array records the index buffer and the
    // attribute pointers set while it is bound.
    glBindVertexArray(vertexArray);
    // Must come before uploadRecords: it draws the frame whose visible trees are copied there. The
    // record buffer also has to be the last array buffer bound, since pointRecordsAt points into
    // whichever one is bound.
    uploadSlices(forest);
    uploadRecords(forest.trees());
    uploadBillboards();
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);  // Direct3D's front faces, seen through its matrices
    const D3DXMATRIX& viewProjection = forest.camera().getViewProjectionMatrix();
    // Passed without transposing: Direct3D's rows for row vectors, read as OpenGL's columns,
    // already form the matrix that the shader multiplies from the left.
    glUniformMatrix4fv(context_.uniform("viewProjection"), 1, GL_FALSE, &viewProjection._11);
    // Set once, so each llvmpipe frame shows the sway of the same moment.
    glUniform1f(context_.uniform("time"), forest.trees().getTime());
    benchmark_support::copySun(context_, *forest.trees().getEffect()->getD3DXEffect());
    glUniform1i(context_.uniform("tree"), 0);
  }

  void frame() {
    // The same sky as in Forest::frame: 0x9C, 0xC3 and 0xE0 divided by 255 are 0.61, 0.76 and
    // 0.88.
    context_.clear(0.61f, 0.76f, 0.88f);
    for (int type = 0; type < kTreeTypes; ++type) {
      const Run& run = runs_[static_cast<std::size_t>(type)];
      if (run.count == 0) {
        continue;
      }
      glBindTexture(GL_TEXTURE_2D, textures_[static_cast<std::size_t>(type)]);
      // Has to precede the draw, as instance 0 reads its record where the pointers start.
      pointRecordsAt(run.first);
      glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, run.count);
    }
  }

 private:
  static constexpr GLuint kPlace = 3;  // then size, then wind
  static constexpr std::uint32_t kSliceIndices = 12;
  // Three vectors of four floats, 48 bytes a tree.
  static constexpr int kRecordFloats = 12;

  // Both values count tree records, not floats or bytes.
  struct Run {
    GLsizei first = 0;
    GLsizei count = 0;
  };

  // The buffers of numbered tree copies a frame draws from; the first
  // copy's indices come first.
  void uploadSlices(Forest& forest) {
    forest.frame([this](IDirect3DDevice9& device) {
      Zelvo::Retained<IDirect3DVertexBuffer9> vertices;
      Zelvo::Retained<IDirect3DIndexBuffer9> indices;
      UINT offset = 0;
      UINT stride = 0;
      // The getters add a reference to each buffer, which the Retained holders take over for the
      // length of the copy.
      device.GetStreamSource(0, vertices.out(), &offset, &stride);
      device.GetIndices(indices.out());
      benchmark_support::copyBuffer(context_, vertices.get());
      benchmark_support::copyBuffer(context_, indices.get());
    });
    // Covers the first tree copy alone, as instancing repeats it. Two slices would make 24
    // indices, or eight triangles.
    indexCount_ = static_cast<GLsizei>(forest.trees().getAnzSlices() * kSliceIndices);
    for (GLuint attribute = 0; attribute < 3; ++attribute) {
      glEnableVertexAttribArray(attribute);
      // Three floats each at byte offsets 0, 12 and 24 of a vertex. The pointers refer to the
      // vertex buffer just copied, and the shader uses only x and y of the third.
      glVertexAttribPointer(attribute, 3, GL_FLOAT, GL_FALSE, sizeof(Zelvo::BaumVertex),
                            reinterpret_cast<const void*>(attribute * 3 * sizeof(float)));
    }
  }

  void uploadRecords(const Zelvo::BaumObjekt& trees) {
    std::vector<float> records;
    const std::uint32_t visible = trees.getAnzVisible();
    records.reserve(static_cast<std::size_t>(visible) * kRecordFloats);
    // One pass over the visible trees per type lays the records out type after type, so each type
    // can be drawn in one call with its own texture.
    for (int type = 0; type < kTreeTypes; ++type) {
      Run& run = runs_[static_cast<std::size_t>(type)];
      run.first = static_cast<GLsizei>(records.size() / kRecordFloats);
      for (std::uint32_t i = 0; i < visible; ++i) {
        // The type is stored as a float in w; adding 0.5 before the cast rounds it, so 1.9999
        // still counts as type 2.
        if (static_cast<int>(trees.getScales()[i].w + 0.5f) != type) {
          continue;
        }
        for (const D3DXVECTOR4* record :
             {&trees.getPositionen()[i], &trees.getScales()[i], &trees.getWind()[i]}) {
          // Appends x, y, z and w, relying on the four floats lying next to each other.
          records.insert(records.end(), &record->x, &record->x + 4);
        }
      }
      // With 40 trees of type 0 the vector holds 480 floats, so run 0 has count 40 and run 1
      // starts at record 40.
      run.count = static_cast<GLsizei>(records.size() / kRecordFloats) - run.first;
    }
    context_.upload(GL_ARRAY_BUFFER, records.data(), records.size() * sizeof(float));
    for (GLuint attribute = kPlace; attribute < kPlace + 3; ++attribute) {
      glEnableVertexAttribArray(attribute);
      // Divisor 1 moves these attributes on once per tree instead of once per vertex.
      glVertexAttribDivisor(attribute, 1);
    }
  }

  // The record attributes start at the run's first record (OpenGL ES 3
  // has no base instance).
  void pointRecordsAt(GLsizei first) const {
    for (GLuint k = 0; k < 3; ++k) {
      // In bytes: a run starting at record 40 has its size vector (k = 1) at (480 + 4) * 4 = 1936.
      const std::size_t offset =
          (static_cast<std::size_t>(first) * kRecordFloats + 4 * k) * sizeof(float);
      glVertexAttribPointer(kPlace + k, 4, GL_FLOAT, GL_FALSE, kRecordFloats * sizeof(float),
                            reinterpret_cast<const void*>(offset));
    }
  }

  void uploadBillboards() {
    std::vector<std::uint8_t> rgba(kBillboardSize * kBillboardSize * 4);
    for (int type = 0; type < kTreeTypes; ++type) {
      for (unsigned int y = 0; y < kBillboardSize; ++y) {
        for (unsigned int x = 0; x < kBillboardSize; ++x) {
          const D3DCOLOR texel = billboardTexel(kTreeColours[type], x, y);
          std::uint8_t* out = &rgba[(y * kBillboardSize + x) * 4];
          // Splits the packed ARGB value into bytes in RGBA order: 0xFFB8D98A becomes B8, D9, 8A,
          // FF.
          out[0] = static_cast<std::uint8_t>(texel >> 16);
          out[1] = static_cast<std::uint8_t>(texel >> 8);
          out[2] = static_cast<std::uint8_t>(texel);
          out[3] = static_cast<std::uint8_t>(texel >> 24);
        }
      }
      // Point sampling keeps alpha at 0 or 255; blending between texels would shift the edge that
      // the alpha test cuts.
      textures_[static_cast<std::size_t>(type)] =
          context_.rgbaTexture(0, kBillboardSize, kBillboardSize, rgba.data(),
                               benchmark_support::LlvmpipeContext::Sampling::PointClamped);
    }
  }

  // Only referred to, so the context must outlive this object; BM_DrawTrees declares it first for
  // that reason.
  benchmark_support::LlvmpipeContext& context_;
  GLsizei indexCount_ = 0;
  std::array<Run, kTreeTypes> runs_{};
  std::array<GLuint, kTreeTypes> textures_{};
};

void BM_CullTrees(benchmark::State& state) {
  Forest& forest = Forest::get();
  omp_set_num_threads(threadsOf(state));
  std::uint32_t gathered = 0;
  for (auto _ : state) {
    // Part of the timed work, and run before the gathering in each iteration.
    forest.trees().updateCameraDistance(&forest.camera(), nullptr);
    gathered = forest.trees().gatherVisibleTrees(forest.camera());
    benchmark::DoNotOptimize(gathered);
  }
  state.counters["threads"] = threadsOf(state);
  state.counters["visible"] = gathered;
  // Multiplies by the last iteration's count, which stands for all of them because the camera does
  // not move.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(gathered));
}
BENCHMARK(BM_CullTrees)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMicrosecond);

void BM_DrawTrees(benchmark::State& state) {
  Forest& forest = Forest::get();
  const int threads = threadsOf(state);
  omp_set_num_threads(threads);
  benchmark_support::LlvmpipeContext llvmpipe(threads);
  // Draws one frame of ours while it is built, before the timing starts, and so needs the thread
  // count set above.
  LlvmpipeForest theirs(llvmpipe, forest);
  benchmark_support::drawSideBySide(
      state, llvmpipe, 1,
      {[&](int) { forest.frame(); }, [&] { forest.finish(); }, [&](int) { theirs.frame(); }});
  // Read after the runs, so it is the count left by the last frame of ours.
  state.counters["visible"] = forest.trees().getAnzVisible();
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(forest.trees().getAnzVisible()));
}
BENCHMARK(BM_DrawTrees)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("threads")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
