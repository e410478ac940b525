// The streets:
//   StreetMesh2km...  building the mesh of a 2 km street: a village road of
//                     six profile points (pavements, kerbs, carriageway)
//                     along a winding Catmull-Rom path of eleven control
//                     points, at a row every metre and every quarter metre.
//                     Each run reads the path again and builds both levels
//                     (points, rows, parts, normals, tangent frames) without
//                     a device, so no buffer is made.
//   StreetsOneCore, StreetsAllCores
//                     a frame at 1024 x 768 of the archive's village road
//                     and field track laid on the valley "Tal", drawn
//                     through the render manager's scene pass with the
//                     archive's effects ("Street" for the roads), seen from
//                     above the village. Beside it Mesa's llvmpipe draws the
//                     same valley triangles (LlvmpipeValley) and the same
//                     road strips: each street's vertices and indices, one
//                     strip per profile strip with its texture, colour and
//                     highlight, lit by the same sun. The puddle mask mirrors
//                     the sky where the road has one; the village road has
//                     none, so the peer leaves the mask out (ours reads it).
//                     Counters as benchmarks/support/SideBySide.h; one
//                     thread, or every processor the process may use.
// Run with --benchmark_repetitions=5 and read the medians: the machine is
// shared.

#include <omp.h>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <benchmarks/support/DeviceCopies.h>
#include <benchmarks/support/LlvmpipeContext.h>
#include <benchmarks/support/LlvmpipeValley.h>
#include <benchmarks/support/SideBySide.h>
#include <benchmarks/support/TerrainScene.h>
#include <core/XMLNode.h>
#include <graphics/Effect.h>
#include <graphics/Texture2D.h>
#include <terrain/heightmap/HeightMapObjekt.h>
#include <terrain/streets/StreetObjekt.h>
#include <tests/scene/objects/ObjektContextSupport.h>
#include <tests/terrain/TerrainWorld.h>

namespace {

constexpr int kControlPoints = 11;

// 200 m between control points along x, swinging 40 m to either side.
std::wstring streetNode(const std::wstring& spacing) {
  std::wstring text =
      LR"(<OBJEKT NAME="Landstrasse"><STREET_DATA ANZ_SEGMENTE="64">
    <STREET_PROFIL>
      <SEGMENT X="-5" Y="0.15" U_TILING="2"/> <SEGMENT X="-3.5" Y="0.15"/>
      <SEGMENT X="-3.5" Y="0" SMOOTH_SEG="0"/> <SEGMENT X="3.5" Y="0" SMOOTH_SEG="0"/>
      <SEGMENT X="3.5" Y="0.15"/> <SEGMENT X="5" Y="0.15"/>
    </STREET_PROFIL>
    <STREET_SPLINE DIST_INTERPOL=")" +
      spacing + LR"("><DEFAULT>"|CATMULL|"</DEFAULT>)";
  for (int i = 0; i < kControlPoints; ++i) {
    text += L"<CONTROLLPOINT X=\"" + std::to_wstring(i * 200) + L"\" Z=\"" +
            std::to_wstring(i % 2 == 0 ? -40 : 40) + L"\"/>";
  }
  return text + L"</STREET_SPLINE></STREET_DATA></OBJEKT>";
}

void buildStreet(benchmark::State& state, const std::wstring& spacing) {
  Zelvo::XMLNode node;
  node.load(streetNode(spacing), 1);
  terrain_test::TerrainWorld world;
  Zelvo::StreetObjekt street(node, objekt_test::loneContext(), world.context());
  for (auto _ : state) {
    street.rebuild(0);
    street.rebuild(1);
    benchmark::DoNotOptimize(street.getVertices().data());
  }
  if (street.getVertexCount() == 0) {
    state.SkipWithError("the street built no mesh");
  }
  state.counters["rows"] = static_cast<double>(street.getSpline().points.size());
  state.counters["vertices"] = static_cast<double>(street.getVertexCount());
  state.SetItemsProcessed(state.iterations() * street.getVertexCount());
}

void BM_StreetMesh2kmEveryMetre(benchmark::State& state) {
  buildStreet(state, L"1");
}
BENCHMARK(BM_StreetMesh2kmEveryMetre)->Unit(benchmark::kMillisecond);

void BM_StreetMesh2kmEveryQuarterMetre(benchmark::State& state) {
  buildStreet(state, L"0.25");
}
BENCHMARK(BM_StreetMesh2kmEveryQuarterMetre)->Unit(benchmark::kMillisecond);

constexpr int kFrames = 5;
const D3DXVECTOR3 kVillageEye(20.0f, 30.0f, -50.0f);
const D3DXVECTOR3 kVillageAt(-10.0f, 0.0f, -5.0f);
constexpr D3DCOLOR kSky = 0xFF8CB4DC;

// The valley with the village road and the field track on it.
class Village {
 public:
  static Village& get() {
    static Village village;
    return village;
  }

  const std::string& fault() const { return scene_.fault(); }
  Zelvo::HeightMapObjekt& terrain() const { return *terrain_; }
  const std::vector<Zelvo::StreetObjekt*>& streets() const { return streets_; }
  const Zelvo::Camera& camera() const { return scene_.camera(); }
  void frame() { scene_.frame(kSky); }
  void finish() const { scene_.finish(); }

 private:
  Village() {
    scene_.copyFiles(std::string(ZELVO_SOURCE_DIR) + "/data/archive",
                     {"Tal.data", "data/Objekte/tal.obj", "data/Objekte/strassen.obj",
                      "data/textures/tal.tex", "data/textures/strassen.tex", "data/FX/effecte.fxf",
                      "data/FX/gelaende.fx", "data/FX/strasse.fx"});
    scene_.copyFiles(
        ZELVO_VALLEY,
        {"data/terrain/tal_hoehe.png", "data/textures/tal_gras.dds", "data/textures/tal_fels.dds",
         "data/textures/tal_sand.dds", "data/textures/tal_weg.dds",
         "data/textures/strassen/asphalt.dds", "data/textures/strassen/gehweg.dds",
         "data/textures/strassen/bordstein.dds", "data/textures/strassen/schotter.dds",
         "data/textures/strassen/wiese.dds", "data/textures/strassen/pfuetzen.dds"});
    scene_.loadEffectsAndTextures(L"data\\textures\\tal.tex");
    scene_.loadEffectsAndTextures(L"data\\textures\\strassen.tex");
    scene_.setSun({-0.5f, 0.8f, -0.6f}, {1.0f, 0.96f, 0.88f, 1.0f}, {0.35f, 0.38f, 0.45f, 1.0f});
    const auto valley = scene_.load(L"data\\Objekte\\tal.obj", {L"Tal"});
    terrain_ = valley.empty() ? nullptr : dynamic_cast<Zelvo::HeightMapObjekt*>(valley.front());
    for (Zelvo::SceneObjekt* object : scene_.load(L"data\\Objekte\\strassen.obj")) {
      if (auto* street = dynamic_cast<Zelvo::StreetObjekt*>(object)) {
        streets_.push_back(street);
      }
    }
    if (!terrain_ || streets_.size() != 2) {
      scene_.fail("the valley or its streets did not load");
    }
    scene_.look(kVillageEye, kVillageAt, 1.0f, 600.0f);
  }

  benchmark_support::TerrainScene scene_;
  Zelvo::HeightMapObjekt* terrain_ = nullptr;
  std::vector<Zelvo::StreetObjekt*> streets_;
};

// "Street" without bump, sky or puddles: the strip's texture times its
// colour, lit by the sun with the strip's highlight.
const char* const kStreetFragmentShader = R"(#version 300 es
precision highp float;
in vec3 worldNormal;
in vec3 worldPosition;
in vec2 uv;
uniform sampler2D surface;
uniform bool textured;
uniform vec4 material;
uniform vec3 toLight;
uniform vec4 lightDiffuse;
uniform vec4 lightAmbient;
uniform vec3 camera;
uniform float specularPower;
uniform float specularAmount;
out vec4 colour;
void main() {
  vec4 base = textured ? texture(surface, uv) * material : material;
  vec3 n = normalize(worldNormal);
  float facing = max(dot(n, toLight), 0.0);
  float highlight = 0.0;
  if (specularAmount > 0.0) {
    vec3 h = normalize(normalize(camera - worldPosition) + toLight);
    highlight = pow(max(dot(n, h), 0.0), specularPower) * specularAmount;
  }
  vec3 lit = base.rgb * (lightAmbient.rgb + lightDiffuse.rgb * facing);
  colour = vec4(lit + lightDiffuse.rgb * highlight, base.a);
}
)";

// The streets through llvmpipe: each street's vertices and indices, and a
// strip per profile strip as the street draws them.
class LlvmpipeStreets {
 public:
  LlvmpipeStreets(benchmark_support::LlvmpipeContext& context, const Village& village)
      : context_(context) {
    program_ = context_.useProgram(benchmark_support::kWorldVertexShader, kStreetFragmentShader,
                                   {"position", "normal", "texcoord"});
    const D3DXMATRIX& viewProjection = village.camera().getViewProjectionMatrix();
    glUniformMatrix4fv(context_.uniform("viewProjection"), 1, GL_FALSE, &viewProjection._11);
    glUniform1i(context_.uniform("surface"), static_cast<GLint>(kSurfaceUnit));
    for (Zelvo::StreetObjekt* street : village.streets()) {
      Zelvo::Effect* effect = street->getEffect();
      if (!effect || !effect->getD3DXEffect()) {
        context_.fail("a street has no effect");
        return;
      }
      benchmark_support::copySun(context_, *effect->getD3DXEffect());
      glUniform3fv(context_.uniform("camera"), 1, &street->getEyePosition().x);
      copyStreet(*street);
    }
  }

  void draw() const {
    context_.use(program_);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glActiveTexture(GL_TEXTURE0 + kSurfaceUnit);
    const GLint material = context_.uniform("material");
    const GLint textured = context_.uniform("textured");
    const GLint power = context_.uniform("specularPower");
    const GLint amount = context_.uniform("specularAmount");
    for (const StreetCopy& street : streets_) {
      glBindVertexArray(street.vertexArray);
      for (const Strip& strip : street.strips) {
        glBindTexture(GL_TEXTURE_2D, strip.texture);
        glUniform1i(textured, strip.texture != 0 ? 1 : 0);
        glUniform4fv(material, 1, strip.material);
        glUniform1f(power, strip.specularPower);
        glUniform1f(amount, strip.specularAmount);
        glDrawElements(GL_TRIANGLE_STRIP, street.stripIndices, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(strip.firstIndex * sizeof(std::uint32_t)));
      }
    }
  }

 private:
  static constexpr GLuint kSurfaceUnit = 6;  // after the valley's layers and blend map

  struct Strip {
    GLuint texture;
    float material[4];
    float specularPower;
    float specularAmount;
    std::size_t firstIndex;
  };

  struct StreetCopy {
    GLuint vertexArray;
    GLsizei stripIndices;
    std::vector<Strip> strips;
  };

  void copyStreet(const Zelvo::StreetObjekt& street) {
    StreetCopy copy{0, 0, {}};
    glGenVertexArrays(1, &copy.vertexArray);
    glBindVertexArray(copy.vertexArray);
    const std::vector<Zelvo::StreetVertex>& vertices = street.getVertices();
    const std::vector<std::uint32_t>& indices = street.getIndices();
    context_.upload(GL_ARRAY_BUFFER, vertices.data(), vertices.size() * sizeof(vertices[0]));
    context_.upload(GL_ELEMENT_ARRAY_BUFFER, indices.data(), indices.size() * sizeof(indices[0]));
    constexpr auto kStride = static_cast<GLsizei>(sizeof(Zelvo::StreetVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(24));
    // Each profile strip is a strip of two indices a row; the closing one
    // is drawn only when the street asks for it.
    const std::vector<Zelvo::StreetSegment>& segments = street.getSegments();
    const std::size_t rows = street.getSpline().points.size();
    const std::size_t drawn =
        street.drawsLastSegment() || segments.empty() ? segments.size() : segments.size() - 1;
    copy.stripIndices = static_cast<GLsizei>(2 * rows);
    for (std::size_t k = 0; k < drawn; ++k) {
      const Zelvo::StreetSegment& segment = segments[k];
      GLuint texture = 0;
      if (segment.texture) {
        texture = benchmark_support::copyTexture(
            context_, segment.texture->getD3DBaseTexture(), kSurfaceUnit,
            benchmark_support::LlvmpipeContext::Sampling::LinearRepeated);
      }
      copy.strips.push_back(
          {texture,
           {segment.color[0], segment.color[1], segment.color[2], segment.color[3]},
           segment.specularPower,
           segment.specularAmount,
           k * 2 * rows});
    }
    streets_.push_back(std::move(copy));
  }

  benchmark_support::LlvmpipeContext& context_;
  GLuint program_ = 0;
  std::vector<StreetCopy> streets_;
};

void drawVillages(benchmark::State& state, int threads) {
  Village& ours = Village::get();
  if (!ours.fault().empty()) {
    state.SkipWithError(ours.fault().c_str());
    return;
  }
  omp_set_num_threads(threads);
  ours.frame();  // the triangles and textures llvmpipe takes
  benchmark_support::LlvmpipeContext llvmpipe(threads);
  benchmark_support::LlvmpipeValley valley(llvmpipe, ours.terrain(), ours.camera());
  const LlvmpipeStreets streets(llvmpipe, ours);
  benchmark_support::drawSideBySide(state, llvmpipe, kFrames,
                                    {[&](int) { ours.frame(); }, [&] { ours.finish(); },
                                     [&](int) {
                                       llvmpipe.clear(0.55f, 0.71f, 0.86f);
                                       valley.draw();
                                       streets.draw();
                                     }});
}

void StreetsOneCore(benchmark::State& state) {
  drawVillages(state, 1);
}
BENCHMARK(StreetsOneCore)->UseManualTime()->Unit(benchmark::kMillisecond);

void StreetsAllCores(benchmark::State& state) {
  drawVillages(state, benchmark_support::allCores());
}
BENCHMARK(StreetsAllCores)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
