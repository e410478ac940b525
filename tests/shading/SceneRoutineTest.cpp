// The scene's shading routines on small fixtures: the light they add up,
// the runs' vector light against the light of one pixel, the shadow map's
// lookup with its filtering, the water's depth image, trees placed by
// their records, and pixels that do not depend on the number of threads.
// Every matrix is the identity, so that positions are clip positions and
// world positions alike.

#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

#include <shading/SceneRoutines.h>

#include <platform/d3d9/kernels/PixelMath.h>
#include <platform/d3d9/kernels/RasterKernels.h>
#include <tests/platform/d3d9/RasterFixture.h>
#include <tests/support/ThreadCounts.h>

namespace shading_test {
namespace {

using namespace d3d9_test;
using namespace platform::d3d9;
using namespace Zelvo::shading;

struct SceneVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v, w;
  float tx, ty, tz;
  float bx, by, bz;
  // A tree's record (the "Trees" routine's texture coordinate sets 1-3).
  std::array<float, 4> place{}, size{}, turn{};
};

const D3DVERTEXELEMENT9 kSceneElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 36, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
    {0, 48, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
    {0, 60, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
    {0, 76, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 2},
    {0, 92, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 3},
    D3DDECL_END()};

class SceneRoutines : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(kSceneElements, &declaration), D3D_OK);
    declaration_ = own(declaration);
    const Vec4 identity[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int m : {scene_registers::kWorldViewProjection, scene_registers::kWorld,
                  scene_registers::kWorldView, scene_registers::kWorldTransposeInv,
                  scene_registers::kProjector}) {
      for (int row = 0; row < 4; ++row) {
        set(m + row, identity[row]);
      }
    }
    set(scene_registers::kMaterialColor, {1, 1, 1, 1});
    set(scene_registers::kMaskColor, {1, 1, 1, 1});
    set(scene_registers::kLightDir, {0, 0, -1, 0});
  }

  void set(int reg, const Vec4& value) {
    device->SetVertexShaderConstantF(static_cast<UINT>(reg), value.data(), 1);
    device->SetPixelShaderConstantF(static_cast<UINT>(reg), value.data(), 1);
  }

  void light(const Vec4& diffuse, const Vec4& ambient) {
    set(scene_registers::kLightDiffuse, diffuse);
    set(scene_registers::kLightAmbient, ambient);
  }

  void use(const char* name) {
    IDirect3DVertexShader9* vs = nullptr;
    IDirect3DPixelShader9* ps = nullptr;
    ASSERT_EQ(device->CreateVertexShader(routineShaderTokens(kVertexShaderKind, name).data(), &vs),
              D3D_OK);
    ASSERT_EQ(device->CreatePixelShader(routineShaderTokens(kPixelShaderKind, name).data(), &ps),
              D3D_OK);
    device->SetVertexShader(own(vs));
    device->SetPixelShader(own(ps));
    device->SetVertexDeclaration(declaration_);  // a new target sets a flexible format
  }

  // A rectangle in clip space at depth z facing -z, texture coordinates
  // 0..1 left to right and top to bottom.
  void drawRect(float x0, float y0, float x1, float y1, float z) {
    const auto corner = [&](float x, float y, float u, float v) {
      return SceneVertex{x, y, z, 0, 0, -1, u, v, 0, 1, 0, 0, 0, 1, 0};
    };
    draw({corner(x0, y1, 0, 0), corner(x1, y1, 1, 0), corner(x0, y0, 0, 1), corner(x1, y1, 1, 0),
          corner(x1, y0, 1, 1), corner(x0, y0, 0, 1)});
  }

  void draw(const std::vector<SceneVertex>& vertices) {
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3),
                                      vertices.data(), sizeof(SceneVertex)),
              D3D_OK);
  }

  // Across the target: a quad whose normals turn from corner to corner,
  // texture coordinates 0..1 left to right and top to bottom, and at its
  // right a triangle without normals.
  void drawTurningNormals() {
    const auto v = [](float x, float y, float nx, float ny, float nz) {
      return SceneVertex{x, y, 0.5f, nx, ny, nz, x * 0.5f + 0.5f, 0.5f - y * 0.5f, 0,
                         1, 0, 0,    0,  1,  0};
    };
    draw({v(-1, 1, -0.8f, 0.6f, -1), v(0.6f, 1, 0.9f, 0.7f, -0.2f), v(-1, -1, 0.1f, -1, -0.5f),
          v(0.6f, 1, 0.9f, 0.7f, -0.2f), v(0.6f, -1, 0.3f, 0.2f, 1), v(-1, -1, 0.1f, -1, -0.5f),
          v(0.6f, 1, 0, 0, 0), v(1, 1, 0, 0, 0), v(0.6f, -1, 0, 0, 0)});
  }

  // Pixel (x, y) of the A32B32G32R32F target.
  Vec4 at(int x, int y) {
    D3DSURFACE_DESC desc{};
    target->GetDesc(&desc);
    const std::vector<std::uint8_t> bytes = readTarget(target);
    const std::size_t pitch = bytes.size() / desc.Height;
    Vec4 out;
    std::memcpy(out.data(), bytes.data() + pitch * static_cast<std::size_t>(y) + 16u * x, 16);
    return out;
  }

  // A managed float texture, red, green, blue, alpha per texel.
  IDirect3DTexture9* floatTexture(int width, int height, const std::vector<Vec4>& texels) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(width, height, 1, 0, D3DFMT_A32B32G32R32F, D3DPOOL_MANAGED,
                                    &texture, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    for (int y = 0; y < height; ++y) {
      std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                  &texels[static_cast<std::size_t>(y * width)], 16u * width);
    }
    texture->UnlockRect(0);
    return own(texture);
  }

  // A managed 1 x 1 float cube texture, one colour per face (+X to -Z).
  IDirect3DCubeTexture9* floatCube(const std::array<Vec4, 6>& faces) {
    IDirect3DCubeTexture9* cube = nullptr;
    EXPECT_EQ(
        device->CreateCubeTexture(1, 1, 0, D3DFMT_A32B32G32R32F, D3DPOOL_MANAGED, &cube, nullptr),
        D3D_OK);
    for (std::size_t face = 0; face < 6; ++face) {
      D3DLOCKED_RECT locked{};
      cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0);
      std::memcpy(locked.pBits, faces[face].data(), 16);
      cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
    }
    return own(cube);
  }

 private:
  IDirect3DVertexDeclaration9* declaration_ = nullptr;
};

TEST(SceneRoutineRegistry, EveryFamilyIsThereByName) {
  for (const char* name : {"Mesh", "MeshBump", "Street", "MeshDepth", "MeshShadowLow",
                           "MeshShadowMed", "MeshShadowHigh", "Water", "Ice", "WaterDepth", "Sky",
                           "Terrain", "TerrainClipmap", "Trees"}) {
    const ShadingRoutine* routine = findShadingRoutine(name);
    ASSERT_NE(routine, nullptr) << name;
    EXPECT_EQ(routine->outputs, 1) << name;
    EXPECT_EQ(routine->positions, RoutinePositions::Clip) << name;
  }
}

TEST_F(SceneRoutines, LightIsAmbientPlusDiffuseByTheAngleTimesTheMaterial) {
  makeTarget(2, 2, D3DFMT_A32B32G32R32F);
  use("Mesh");
  light({0.6f, 0.6f, 0.6f, 1}, {0.2f, 0.2f, 0.2f, 1});
  set(scene_registers::kMaterialColor, {0.5f, 0.25f, 1, 0.5f});
  const struct {
    float nx, ny, nz;
    float expected;  // ambient + diffuse x cosine
  } cases[] = {{0, 0, -1, 0.8f},
               {0, 0, -3, 0.8f},  // normals are made unit length
               {0, 1, -1, 0.2f + 0.6f * 0.70710678f},
               {0, 0, 1, 0.2f}};  // facing away: ambient only
  for (const auto& c : cases) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    std::vector<SceneVertex> quad;
    for (const auto& [x, y] : std::initializer_list<std::pair<float, float>>{
             {-1, 1}, {1, 1}, {-1, -1}, {1, 1}, {1, -1}, {-1, -1}}) {
      quad.push_back({x, y, 0.5f, c.nx, c.ny, c.nz, 0, 0, 0, 1, 0, 0, 0, 1, 0});
    }
    draw(quad);
    const Vec4 pixel = at(1, 1);
    EXPECT_NEAR(pixel[0], 0.5f * c.expected, 1e-6f) << c.nx << " " << c.ny << " " << c.nz;
    EXPECT_NEAR(pixel[1], 0.25f * c.expected, 1e-6f);
    EXPECT_NEAR(pixel[2], c.expected, 1e-6f);
    EXPECT_EQ(pixel[3], 0.5f) << "the material's alpha";
  }
}

// Broken highlight constants give a plain colour, never NaN or infinity.
TEST_F(SceneRoutines, BrokenHighlightConstantsLeaveTheColourFinite) {
  makeTarget(2, 2, D3DFMT_A32B32G32R32F);
  use("Mesh");
  light({0.5f, 0.5f, 0.5f, 1}, {0.25f, 0.25f, 0.25f, 1});
  set(scene_registers::kCameraPosWorld, {0, 0, -5, 1});
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float power, amount;
  } cases[] = {{inf, 1}, {nan, 1}, {-8, 1}, {0, 1}, {16, inf}, {16, -1}};
  for (const auto& c : cases) {
    set(scene_registers::kSpecExpon, {c.power, 0, 0, 0});
    set(scene_registers::kKs, {c.amount, 0, 0, 0});
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    drawRect(-1, -1, 1, 1, 0.5f);
    for (const float channel : at(1, 1)) {
      EXPECT_TRUE(std::isfinite(channel)) << c.power << " " << c.amount;
    }
  }
}

// SceneLight::shade one pixel at a time, then faded by its distance, as
// the lit meshes' runs should light: "Mesh" without a texture or a cube map.
void scalarLightPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const SceneLight light = SceneLight::read(pixels.constants());
  RunDirections normals;
  interpolatedNormals(pixels, lit_varyings::kNormal, normals);
  for (int i = 0; i < pixels.count(); ++i) {
    const Float3 p = {pixels.varying(lit_varyings::kWorld)[i],
                      pixels.varying(lit_varyings::kWorld + 1)[i],
                      pixels.varying(lit_varyings::kWorld + 2)[i]};
    light.shade(normals.at(i), p, light.material.data(), 1.0f, out[0] + 4 * i);
    const float distance =
        std::sqrt(dot3({p[0] - light.camera[0], p[1] - light.camera[1], p[2] - light.camera[2]},
                       {p[0] - light.camera[0], p[1] - light.camera[1], p[2] - light.camera[2]}));
    float fade = 0.0f;
    distanceFades(light.farDist, &distance, 1, &fade);
    out[0][4 * i + 3] *= fade;
  }
}

// The runs' vector loops (whole vectors, the last partly past the run)
// give each pixel SceneLight::shade's colour, up to the highlights they
// leave out as too faint (kFaintestHighlight of the light's colour):
// normals turning across a quad, a triangle without normals, the light
// behind the surface, the camera on it or opposite the light, powers
// that are whole (odd, even, the largest raised by multiplying) or not,
// broken highlight constants; unfaded (also by a near ramp ending at the
// eye), fading out and fading in across each row, so that a run holds
// pixels shown whole, faded and gone. The loops of
// every kernel set the processor runs, each in rows of 37 pixels: their
// last pixels are fewer than a vector register holds.
TEST_F(SceneRoutines, LitRunsGiveEachPixelTheLightOfThePointItShows) {
  ShadingRoutine scalar;
  scalar.name = "TestScalarLight";
  scalar.positions = RoutinePositions::Clip;
  scalar.varyings = lit_varyings::kCount;
  scalar.vertex = litVertex;
  scalar.outputs = 1;
  scalar.shade = scalarLightPixels;
  ASSERT_TRUE(registerShadingRoutine(scalar) || findShadingRoutine(scalar.name));
  makeTarget(37, 9, D3DFMT_A32B32G32R32F);
  light({0.5f, 0.45f, 0.4f, 1}, {0.2f, 0.25f, 0.3f, 1});
  set(scene_registers::kMaterialColor, {0.9f, 0.7f, 0.5f, 0.75f});
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    Vec4 toLight, camera;
    float power, amount;
  } cases[] = {
      {{0, 0, -1, 0}, {0, 0, -2, 1}, 24, 0.25f},
      {{0.3f, 0.4f, -1, 0}, {0.5f, -0.5f, -1, 1}, 8, 1},
      {{0, 0, 1, 0}, {0, 0, -2, 1}, 24, 1},
      {{0, 0, -1, 0}, {0, 0, 0.5f, 1}, 16, 1},
      {{0.2f, 0, -1, 0}, {0, 0, -2, 1}, 0, 1},
      {{0.2f, 0, -1, 0}, {0, 0, -2, 1}, -4, 1},
      {{0.2f, 0, -1, 0}, {0, 0, -2, 1}, nan, 1},
      {{0.2f, 0, -1, 0}, {0, 0, -2, 1}, inf, 1},
      {{0.2f, 0, -1, 0}, {0, 0, -2, 1}, 24, 0},
      {{0, 0, 0, 0}, {0, 0, -2, 1}, 24, 1},
      {{0, 0, -1, 0}, {0, 0, 2, 1}, 24, 1},
      {{0.3f, 0.4f, -1, 0}, {0.5f, -0.5f, -1, 1}, 1, 1},
      {{0.3f, 0.4f, -1, 0}, {0, 0, -2, 1}, 2, 1},
      {{0.3f, 0.4f, -1, 0}, {0, 0, -2, 1}, 3, 1},
      {{0, 0, -1, 0}, {0, 0, -2, 1}, 256, 1},
      {{0, 0, -1, 0}, {0, 0, -2, 1}, 257, 1},
      {{0.3f, 0.4f, -1, 0}, {0, 0, -2, 1}, 0.5f, 1},
      {{0.3f, 0.4f, -1, 0}, {0, 0, -2, 1}, 24.5f, 1},
      {{0, 0, -1, 0}, {0, 0, -2, 1}, 5000, 1},
  };
  const auto picture = [&](const char* routine) {
    use(routine);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    drawTurningNormals();
    std::vector<Vec4> pixels;
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 37; ++x) {
        pixels.push_back(at(x, y));
      }
    }
    return pixels;
  };
  const Vec4 fades[] = {
      {0, 0, 0, 0}, {-1, 0, 0, 0}, {0, 0, 2.6f, 2.8f}, {2.3f, 2.7f, 0, 0}, {2.5f, 2.5f, 0, 0}};
  for (const RasterKernels* kernels : runnableKernels()) {
    ASSERT_TRUE(chooseRasterKernels(kernels->name));
    for (const auto& c : cases) {
      for (const Vec4& farDist : fades) {
        set(scene_registers::kFarDist, farDist);
        set(scene_registers::kLightDir, c.toLight);
        set(scene_registers::kCameraPosWorld, c.camera);
        set(scene_registers::kSpecExpon, {c.power, 0, 0, 0});
        set(scene_registers::kKs, {c.amount, 0, 0, 0});
        const std::vector<Vec4> runs = picture("Mesh");
        const std::vector<Vec4> reference = picture("TestScalarLight");
        const float faintest = SceneLight::kFaintestHighlight * std::min(c.amount, 1.0f) * 0.5f;
        int differing = 0;
        for (std::size_t i = 0; i < runs.size(); ++i) {
          for (std::size_t k = 0; k < 4; ++k) {
            differing += !(std::fabs(runs[i][k] - reference[i][k]) <= faintest + 1e-5f);
          }
        }
        EXPECT_EQ(differing, 0) << kernels->name << ", power " << c.power << ", amount " << c.amount
                                << ", fades " << farDist[0] << " " << farDist[1] << " "
                                << farDist[2];
      }
    }
  }
  set(scene_registers::kFarDist, {0, 0, 0, 0});
  ASSERT_TRUE(chooseRasterKernels(""));
}

// A 32-bit target takes the lit meshes' colours as words their runs put
// themselves (RoutineOutputs::colors): each the word the device converts
// the same pixel's floats to, lit bright enough for channels to clamp,
// textured or not, faded or not, bumped or not, the runs of rows gathered
// behind the depth test, with every kernel set.
TEST_F(SceneRoutines, LitMeshesPutTheWordsTheirFloatsConvertTo) {
  light({0.9f, 0.8f, 0.7f, 1}, {0.5f, 0.45f, 0.4f, 1});
  set(scene_registers::kMaterialColor, {0.9f, 0.7f, 0.5f, 0.75f});
  set(scene_registers::kLightDir, {0.3f, 0.4f, -1, 0});
  set(scene_registers::kCameraPosWorld, {0, 0, -2, 1});
  set(scene_registers::kSpecExpon, {8, 0, 0, 0});
  set(scene_registers::kKs, {1, 0, 0, 0});
  IDirect3DTexture9* texture =
      floatTexture(2, 2, {{1, 0.5f, 0, 1}, {0, 1, 0.25f, 0.5f}, {0.5f, 0.5f, 1, 1}, {2, -1, 0, 1}});
  const struct {
    const char* routine;
    float textured;
    Vec4 farDist;
  } cases[] = {{"Mesh", 0, {0, 0, 0, 0}},
               {"Mesh", 1, {0, 0, 0, 0}},
               {"Mesh", 0, {2.3f, 2.7f, 0, 0}},
               {"MeshBump", 1, {2.3f, 2.7f, 0, 0}}};
  constexpr int kWidth = 37;
  constexpr int kHeight = 9;
  const auto picture = [&](const char* routine, D3DFORMAT format) {
    makeTarget(kWidth, kHeight, format);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    use(routine);
    device->SetTexture(scene_samplers::kDiffuse, texture);
    drawTurningNormals();
    return readTarget(target);
  };
  for (const RasterKernels* kernels : runnableKernels()) {
    ASSERT_TRUE(chooseRasterKernels(kernels->name));
    for (const auto& c : cases) {
      set(scene_registers::kUseDiffTextur, {c.textured, 0, 0, 0});
      set(scene_registers::kFarDist, c.farDist);
      const std::vector<std::uint8_t> floats = picture(c.routine, D3DFMT_A32B32G32R32F);
      const std::vector<std::uint8_t> words = picture(c.routine, D3DFMT_A8R8G8B8);
      int differing = 0;
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          float rgba[4];
          std::uint32_t word = 0;
          std::memcpy(rgba, floats.data() + (floats.size() / kHeight) * y + 16 * x, 16);
          std::memcpy(&word, words.data() + (words.size() / kHeight) * y + 4 * x, 4);
          differing += word != rgbaToArgb(rgba);
        }
      }
      EXPECT_EQ(differing, 0) << kernels->name << " " << c.routine << " textured " << c.textured
                              << " fades " << c.farDist[0];
    }
  }
  device->SetTexture(scene_samplers::kDiffuse, nullptr);
  set(scene_registers::kFarDist, {0, 0, 0, 0});
  ASSERT_TRUE(chooseRasterKernels(""));
}

// A map whose left half holds depth 0.25 and right half 1, over a
// receiver at depth 0.5 eight pixels wide: the left is in shadow, the
// filtered qualities soften the edge between pixels 3 and 4.
TEST_F(SceneRoutines, ShadowMapsShadeWhatLiesBehindTheirDepthWithFilteredEdges) {
  makeTarget(8, 1, D3DFMT_A32B32G32R32F);
  std::vector<Vec4> depths;
  for (int i = 0; i < 16; ++i) {
    depths.push_back({i % 4 < 2 ? 0.25f : 1.0f, 0, 0, 1});
  }
  device->SetTexture(scene_samplers::kShadow, floatTexture(4, 4, depths));
  device->SetSamplerState(scene_samplers::kShadow, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device->SetSamplerState(scene_samplers::kShadow, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  light({0.5f, 0.5f, 0.5f, 1}, {0.25f, 0.25f, 0.25f, 1});
  const struct {
    const char* routine;
    std::array<float, 8> lit;
  } cases[] = {{"MeshShadowLow", {0, 0, 0, 0, 1, 1, 1, 1}},
               {"MeshShadowMed", {0, 0, 0, 0.5f, 0.5f, 1, 1, 1}},
               {"MeshShadowHigh", {0, 0, 1.0f / 3, 1.0f / 3, 2.0f / 3, 2.0f / 3, 1, 1}}};
  for (const auto& c : cases) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    use(c.routine);
    drawRect(-1, -1, 1, 1, 0.5f);
    for (int x = 0; x < 8; ++x) {
      EXPECT_NEAR(at(x, 0)[0], 0.25f + 0.5f * c.lit[static_cast<std::size_t>(x)], 1e-6f)
          << c.routine << " pixel " << x;
    }
  }
}

TEST_F(SceneRoutines, ShadowMapsHoldTheDepthOfWhatIsNearest) {
  makeTarget(4, 1, D3DFMT_R32F, 0xFFFFFFFF);
  use("MeshDepth");
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  drawRect(-1, -1, 0, 1, 0.25f);
  drawRect(-1, -1, 1, 1, 0.75f);
  const std::vector<std::uint8_t> bytes = readTarget(target);
  float depth[4];
  std::memcpy(depth, bytes.data(), sizeof(depth));
  EXPECT_EQ(depth[0], 0.25f);
  EXPECT_EQ(depth[3], 0.75f);
}

// Casters and receivers seen through the shadow passes' light projection:
// 90 degrees, near 1, far 41, its depth row divided by the far distance
// (clip z = (z - 1) / 40, linear; w = z). The map holds z / w of a caster
// 19 from the light over the left half and of the receiving plane itself,
// 20 from the light, over the right: the receiver is shadowed on the left
// and lit on the right. Compared as z / w less the bias, the caster a
// metre in front would be lost in the bias.
TEST_F(SceneRoutines, ShadowsOfTheShadowPassesLightProjectionStayDistinctFromTheBias) {
  const Vec4 projection[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0.025f, 1}, {0, 0, -0.025f, 0}};
  const auto project = [&](int reg) {
    for (int row = 0; row < 4; ++row) {
      set(reg + row, projection[row]);
    }
  };
  IDirect3DTexture9* map = nullptr;
  ASSERT_EQ(device->CreateTexture(8, 1, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT,
                                  &map, nullptr),
            D3D_OK);
  own(map);
  IDirect3DSurface9* mapSurface = nullptr;
  map->GetSurfaceLevel(0, &mapSurface);
  own(mapSurface);
  makeTarget(8, 1, D3DFMT_A32B32G32R32F);
  IDirect3DSurface9* picture = target;
  device->SetRenderTarget(0, mapSurface);
  device->SetDepthStencilSurface(nullptr);
  use("MeshDepth");
  project(scene_registers::kWorldViewProjection);
  drawRect(-20, -20, 20, 20, 20);  // the receiver, filling the light's view
  drawRect(-19, -19, 0, 19, 19);   // the caster over the left half
  device->SetRenderTarget(0, picture);
  device->SetTexture(scene_samplers::kShadow, map);
  device->SetSamplerState(scene_samplers::kShadow, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device->SetSamplerState(scene_samplers::kShadow, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  light({0.5f, 0.5f, 0.5f, 1}, {0.25f, 0.25f, 0.25f, 1});
  use("MeshShadowLow");
  // Seen from the light itself: camera view = light view.
  project(scene_registers::kWorldViewProjection);
  project(scene_registers::kProjector);
  drawRect(-20, -20, 20, 20, 20);
  for (int x = 0; x < 8; ++x) {
    EXPECT_NEAR(at(x, 0)[0], x < 4 ? 0.25f : 0.75f, 1e-6f) << "pixel " << x;
  }
  device->SetTexture(scene_samplers::kShadow, nullptr);
}

// g_fardist (near start 2, near end 4, far start 8, far end 12): the
// pixel at the middle of the target lies at the world's origin, the camera
// straight in front of it.
TEST_F(SceneRoutines, SurfacesFadeInAndOutWithTheirDistanceFromTheCamera) {
  makeTarget(2, 2, D3DFMT_A32B32G32R32F);
  use("Mesh");
  light({0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1});
  const float kFar = std::numeric_limits<float>::max();
  const struct {
    Vec4 farDist;
    float distance, alpha;
  } cases[] = {{{2, 4, 8, 12}, 1, 0},     {{2, 4, 8, 12}, 3, 0.5f},      {{2, 4, 8, 12}, 6, 1},
               {{2, 4, 8, 12}, 10, 0.5f}, {{2, 4, 8, 12}, 13, 0},        {{0, 0, 8, 8}, 7.5f, 1},
               {{0, 0, 8, 8}, 8.5f, 0},   {{0, 0, kFar, kFar}, 1e6f, 1},  // fading off
               {{0, 0, 0, 0}, 1e6f, 1}};                                  // never set
  for (const auto& c : cases) {
    set(scene_registers::kFarDist, c.farDist);
    set(scene_registers::kCameraPosWorld, {0, 0, -c.distance, 1});
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    drawRect(-1, -1, 1, 1, 0);
    EXPECT_NEAR(at(1, 1)[3], c.alpha, 1e-6f)
        << c.farDist[0] << " " << c.farDist[1] << " " << c.farDist[2] << " " << c.farDist[3]
        << " at " << c.distance;
  }
}

TEST_F(SceneRoutines, EveryFamilyButTheTreesFades) {
  makeTarget(2, 2, D3DFMT_A32B32G32R32F);
  light({0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1});
  set(scene_registers::kFarDist, {0, 0, 8, 12});
  set(scene_registers::kCameraPosWorld, {0, 0, -10, 1});
  set(scene_registers::kFamily + 4, {1, 1, 1, 1});  // the water's colour, opaque
  for (const char* name :
       {"Mesh", "MeshBump", "Street", "MeshShadowLow", "Terrain", "Water", "Ice"}) {
    use(name);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    drawRect(-1, -1, 1, 1, 0);
    EXPECT_NEAR(at(1, 1)[3], 0.5f, 1e-6f) << name;
  }
}

// A mirror facing -z, g_Kr 0.75: seen straight on it mirrors the cube's -Z
// face, seen along the surface from +x the -X face.
// Untextured draws skip the texture coordinates (and the texture): the
// textured draw between two of them must still read its texels across.
TEST_F(SceneRoutines, MeshesTakeTheirTexelsOnlyWhereTheTextureIsUsed) {
  makeTarget(2, 2, D3DFMT_A32B32G32R32F);
  use("Mesh");
  light({0, 0, 0, 1}, {1, 1, 1, 1});
  set(scene_registers::kMaterialColor, {1, 0.5f, 0.25f, 1});
  device->SetTexture(scene_samplers::kDiffuse, floatTexture(2, 1, {{1, 0, 0, 1}, {0, 0, 1, 1}}));
  const struct {
    float useTexture;
    Vec4 left, right;  // the material, or the texel (red left, blue right) times it
  } cases[] = {{0, {1, 0.5f, 0.25f, 1}, {1, 0.5f, 0.25f, 1}},
               {1, {1, 0, 0, 1}, {0, 0, 0.25f, 1}},
               {0, {1, 0.5f, 0.25f, 1}, {1, 0.5f, 0.25f, 1}}};
  for (const auto& c : cases) {
    set(scene_registers::kUseDiffTextur, {c.useTexture, 0, 0, 0});
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    drawRect(-1, -1, 1, 1, 0);
    for (const auto& [x, expected] : {std::pair{0, c.left}, std::pair{1, c.right}}) {
      const Vec4 pixel = at(x, 1);
      for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(pixel[k], expected[k], 1e-6f) << "texture " << c.useTexture << " x " << x;
      }
    }
  }
  device->SetTexture(scene_samplers::kDiffuse, nullptr);
}

TEST_F(SceneRoutines, MeshesMirrorTheCubeMapByTheReflectionAmount) {
  makeTarget(2, 2, D3DFMT_A32B32G32R32F);
  use("Mesh");
  light({0, 0, 0, 1}, {1, 1, 1, 1});
  set(scene_registers::kMaterialColor, {1, 0.5f, 0.25f, 1});
  set(scene_registers::kKr, {0.75f, 0, 0, 0});
  device->SetTexture(scene_samplers::kCube,
                     floatCube({Vec4{1, 0, 0, 1}, Vec4{0, 1, 0, 1}, Vec4{0, 0, 1, 1},
                                Vec4{1, 1, 0, 1}, Vec4{0, 1, 1, 1}, Vec4{1, 0, 1, 1}}));
  const struct {
    Vec4 camera;
    Vec4 expected;  // the material x 0.25 + the face x 0.75
  } cases[] = {{{0, 0, -1e6f, 1}, {0.25f + 0.75f, 0.125f, 0.0625f + 0.75f, 1}},  // -Z
               {{1e6f, 0, 0, 1}, {0.25f, 0.125f + 0.75f, 0.0625f, 1}}};          // -X
  for (const auto& c : cases) {
    set(scene_registers::kCameraPosWorld, c.camera);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    drawRect(-1, -1, 1, 1, 0);
    const Vec4 pixel = at(1, 1);
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_NEAR(pixel[k], c.expected[k], 1e-5f) << "channel " << k;
    }
  }
  device->SetTexture(scene_samplers::kCube, nullptr);
}

// Unlit but for an ambient of 1: the ground's white layers, times the
// light map where one is bound.
TEST_F(SceneRoutines, TheTerrainsLightMapMultipliesTheGround) {
  makeTarget(2, 2, D3DFMT_A32B32G32R32F);
  use("Terrain");
  light({0, 0, 0, 1}, {1, 1, 1, 1});
  const struct {
    bool lightMap;
    Vec4 expected;
  } cases[] = {{false, {1, 1, 1, 1}}, {true, {0.5f, 0.25f, 0.75f, 1}}};
  for (const auto& c : cases) {
    device->SetTexture(5, c.lightMap ? floatTexture(1, 1, {{0.5f, 0.25f, 0.75f, 0.5f}}) : nullptr);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    drawRect(-1, -1, 1, 1, 0.5f);
    EXPECT_EQ(at(1, 1), c.expected) << "light map " << c.lightMap;
  }
  device->SetTexture(5, nullptr);
}

// Lit head-on (diffuse 1, no ambient) over four white layers of weight
// 0.25 each: layer 0's normal map bends the normal by its weight, along
// world x by its red channel times g_Bump; a flat map or g_Bump 0 bends
// nothing. (1, 0.5, 0.5) at weight 0.25 gives (0.25, 0, 0.75): cos 0.9487.
TEST_F(SceneRoutines, TheTerrainsNormalMapsBendTheGroundByTheirLayersWeight) {
  makeTarget(2, 2, D3DFMT_A32B32G32R32F);
  use("Terrain");
  light({1, 1, 1, 1}, {0, 0, 0, 1});
  const struct {
    float bump;
    Vec4 normal;
    float lit;
  } cases[] = {{0.0f, {1, 0.5f, 0.5f, 1}, 1.0f},
               {1.0f, {0.5f, 0.5f, 1, 1}, 1.0f},
               {1.0f, {1, 0.5f, 0.5f, 1}, 0.9486833f}};
  for (const auto& c : cases) {
    set(scene_registers::kBump, {c.bump, 0, 0, 0});
    device->SetTexture(6, floatTexture(1, 1, {c.normal}));
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    drawRect(-1, -1, 1, 1, 0.5f);
    EXPECT_NEAR(at(1, 1)[0], c.lit, 1e-4f) << "g_Bump " << c.bump;
  }
  set(scene_registers::kBump, {0, 0, 0, 0});
  device->SetTexture(6, nullptr);
}

// Ice over water whose refraction image is blue (tinted by a grey water
// colour) and reflection red, under a green surface texture that covers
// half (g_colorlerp x 0.5), the reflection at half its Fresnel weight (y).
TEST_F(SceneRoutines, IceCoversTheWaterWithItsSurfaceAndReflectsByItsShare) {
  makeTarget(4, 4, D3DFMT_A32B32G32R32F, 0);
  use("Ice");
  light({1, 1, 1, 1}, {0, 0, 0, 1});
  device->SetTexture(scene_samplers::kReflection, floatTexture(1, 1, {{1, 0, 0, 1}}));
  device->SetTexture(scene_samplers::kRefraction, floatTexture(1, 1, {{0, 0, 1, 1}}));
  device->SetTexture(scene_samplers::kDiffuse, floatTexture(1, 1, {{0, 1, 0, 1}}));
  constexpr int kHeightWave = scene_registers::kFamily + 1;
  constexpr int kWaterColor = scene_registers::kFamily + 4;
  constexpr int kFresnel = scene_registers::kFamily + 6;
  constexpr int kColorLerp = scene_registers::kKr + 1;
  set(kHeightWave, {0, 0, 0, 0});
  set(kWaterColor, {0.5f, 0.5f, 0.5f, 0.75f});
  set(kFresnel, {5, 0, 0, 0});
  set(kColorLerp, {0.5f, 0.5f, 0.25f, 0});
  const struct {
    Vec4 camera;
    Vec4 expected;
  } cases[] = {// along the normal: half the tinted refraction, half the surface
               {{0, 0, -1e6f, 1}, {0, 0.5f, 0.25f, 0.75f}},
               // along the surface: that, halfway to the reflection
               {{1e6f, 0, 0, 1}, {0.5f, 0.25f, 0.125f, 0.75f}}};
  for (const auto& c : cases) {
    set(scene_registers::kCameraPosWorld, c.camera);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    drawRect(-1, -1, 1, 1, 0.5f);
    const Vec4 pixel = at(2, 2);
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_NEAR(pixel[k], c.expected[k], 1e-5f) << "channel " << k;
    }
  }
  for (int s :
       {scene_samplers::kReflection, scene_samplers::kRefraction, scene_samplers::kDiffuse}) {
    device->SetTexture(static_cast<DWORD>(s), nullptr);
  }
}

TEST_F(SceneRoutines, WaterDepthIsHowFarBelowTheSurfaceInUnitsOfTheRange) {
  makeTarget(1, 4, D3DFMT_A32B32G32R32F);
  use("WaterDepth");
  set(scene_registers::kFamily + 7, {0.5f, 0, 0, 0});  // the surface
  set(scene_registers::kFamily + 8, {1, 0, 0, 0});     // 1 deep is the deepest
  drawRect(-1, -1, 1, 1, 0.5f);
  // Pixel centres lie on whole coordinates: rows at heights 1, 0.5, 0, -0.5.
  const float expected[4] = {0, 0, 0.5f, 1};
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(at(0, y)[0], expected[y]) << "row " << y;
  }
}

// Water seen straight on shows the refraction image tinted by its colour;
// seen at a grazing angle, the reflection image.
TEST_F(SceneRoutines, WaterRefractsWhenSeenFromAboveAndReflectsAtAGrazingLook) {
  makeTarget(4, 4, D3DFMT_A32B32G32R32F, 0);
  use("Water");
  light({1, 1, 1, 1}, {0, 0, 0, 1});
  device->SetTexture(scene_samplers::kReflection, floatTexture(1, 1, {{1, 0, 0, 1}}));
  device->SetTexture(scene_samplers::kRefraction, floatTexture(1, 1, {{0, 0, 1, 1}}));
  constexpr int kHeightWave = scene_registers::kFamily + 1;
  constexpr int kWaterColor = scene_registers::kFamily + 4;
  constexpr int kFresnel = scene_registers::kFamily + 6;
  set(kHeightWave, {0, 0, 0, 0});  // a still surface
  set(kWaterColor, {0.5f, 0.5f, 0.5f, 0.75f});
  set(kFresnel, {5, 0, 0, 0});
  const struct {
    Vec4 camera;
    Vec4 expected;
  } cases[] = {{{0, 0, -1e6f, 1}, {0, 0, 0.5f, 0.75f}},  // along the normal: refraction x colour
               {{1e6f, 0, 0, 1}, {1, 0, 0, 0.75f}}};     // along the surface: reflection
  for (const auto& c : cases) {
    set(scene_registers::kCameraPosWorld, c.camera);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    drawRect(-1, -1, 1, 1, 0.5f);
    const Vec4 pixel = at(2, 2);
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_NEAR(pixel[k], c.expected[k], 1e-5f) << "channel " << k;
    }
  }
  for (int s : {scene_samplers::kReflection, scene_samplers::kRefraction}) {
    device->SetTexture(static_cast<DWORD>(s), nullptr);
  }
}

// One slice of a tree, half transparent, its record in texture coordinate
// sets 1-3: it stands where the record puts it, scaled, and drops its
// transparent texels.
TEST_F(SceneRoutines, TreesStandWhereTheirRecordsSayAndDropTransparentTexels) {
  makeTarget(8, 8, D3DFMT_A32B32G32R32F, 0);
  use("Trees");
  light({1, 1, 1, 1}, {0, 0, 0, 1});
  std::vector<Vec4> texels = {{1, 0, 0, 0}, {1, 0, 0, 1}};  // left clear, right red
  device->SetTexture(1, floatTexture(2, 1, texels));
  // Placed, type 1; 0.7 wide, no sway; no turn.
  const auto corner = [](float x, float y, float u, float v) {
    return SceneVertex{x,
                       y,
                       0.5f,
                       0,
                       0,
                       -1,
                       u,
                       v,
                       0,
                       1,
                       0,
                       0,
                       0,
                       1,
                       0,
                       {0.45f, -0.6f, 0, 1},
                       {0.7f, 1, 1, 0},
                       {1, 0, 0, 0}};
  };
  draw({corner(-0.5f, 1, 0, 0), corner(0.5f, 1, 1, 0), corner(-0.5f, 0, 0, 1),
        corner(0.5f, 1, 1, 0), corner(0.5f, 0, 1, 1), corner(-0.5f, 0, 0, 1)});
  // The slice spans x 0.1..0.8 (pixel centres 5-7 at x 0.25, 0.5, 0.75;
  // 5 on its clear half) and y -0.6..0.4 (rows 3-6).
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool red = x >= 6 && y >= 3 && y <= 6;
      EXPECT_EQ(at(x, y)[0], red ? 1.0f : 0.0f) << x << ", " << y;
    }
  }
}

// Large draws are spread over threads; every family gives the same floats
// however many there are.
// A street mirrors the cube's -Z face by g_Kr 0.75 where the red of its
// reflection texture (left texel 1, right 0) says, or everywhere without
// g_useRefTextur.
TEST_F(SceneRoutines, StreetsMirrorTheCubeMapWhereTheirReflectionTextureSays) {
  makeTarget(2, 2, D3DFMT_A32B32G32R32F);
  use("Street");
  light({0, 0, 0, 1}, {1, 1, 1, 1});
  set(scene_registers::kMaterialColor, {1, 0.5f, 0.25f, 1});
  set(scene_registers::kKr, {0.75f, 0, 0, 0});
  set(scene_registers::kCameraPosWorld, {0, 0, -1e6f, 1});
  device->SetTexture(scene_samplers::kCube,
                     floatCube({Vec4{1, 0, 0, 1}, Vec4{0, 1, 0, 1}, Vec4{0, 0, 1, 1},
                                Vec4{1, 1, 0, 1}, Vec4{0, 1, 1, 1}, Vec4{1, 0, 1, 1}}));
  device->SetTexture(scene_samplers::kReflection,
                     floatTexture(2, 1, {Vec4{1, 0, 0, 1}, Vec4{0, 0, 0, 1}}));
  const Vec4 plain = {1, 0.5f, 0.25f, 1};
  const Vec4 mirrored = {1, 0.125f, 0.0625f + 0.75f, 1};
  const struct {
    float useRefTextur;
    Vec4 left, right;
  } cases[] = {{1, mirrored, plain}, {0, mirrored, mirrored}};
  for (const auto& c : cases) {
    set(scene_registers::kFamily, {c.useRefTextur, 0, 0, 0});
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    drawRect(-1, -1, 1, 1, 0);
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_NEAR(at(0, 1)[k], c.left[k], 1e-5f) << c.useRefTextur << " channel " << k;
      EXPECT_NEAR(at(1, 1)[k], c.right[k], 1e-5f) << c.useRefTextur << " channel " << k;
    }
  }
  device->SetTexture(scene_samplers::kCube, nullptr);
  device->SetTexture(scene_samplers::kReflection, nullptr);
}

TEST_F(SceneRoutines, PixelsDoNotDependOnTheNumberOfThreads) {
  makeTarget(256, 192, D3DFMT_A32B32G32R32F);
  std::vector<Vec4> texels;
  for (int i = 0; i < 64; ++i) {
    texels.push_back({static_cast<float>(i % 7) / 7, static_cast<float>(i % 5) / 5,
                      static_cast<float>(i) / 64, static_cast<float>(i % 3) / 2});
  }
  IDirect3DTexture9* texture = floatTexture(8, 8, texels);
  for (DWORD s = 0; s < 7; ++s) {
    device->SetTexture(s, texture);
    device->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  }
  device->SetTexture(D3DVERTEXTEXTURESAMPLER0, texture);
  light({0.8f, 0.7f, 0.6f, 1}, {0.2f, 0.2f, 0.3f, 1});
  set(scene_registers::kLightDir, {0.3f, 0.5f, -1, 0});
  set(scene_registers::kCameraPosWorld, {0.2f, 0.4f, -2, 1});
  set(scene_registers::kSpecExpon, {16, 0, 0, 0});
  set(scene_registers::kKs, {0.5f, 0, 0, 0});
  set(scene_registers::kUseDiffTextur, {1, 0, 0, 0});
  set(scene_registers::kBump, {1, 0, 0, 0});
  for (int r = 0; r < 9; ++r) {
    set(scene_registers::kFamily + r, {1.5f, 0.75f, 2, 0.5f});
  }
  // A sheared pair of triangles over the whole target, its corners at
  // different depths and facing different ways; as a tree, placed, turned,
  // of type 2 and swaying.
  std::vector<SceneVertex> corners = {{-1, 1, 0.2f, 0, 0, -1, 0, 0, 0, 1, 0, 0, 0, 1, 0},
                                      {1, 1, 0.5f, 0.5f, 0, -1, 3, 0.5f, 0, 1, 0, 0, 0, 1, 0},
                                      {-0.8f, -1, 0.4f, 0, 0.7f, -1, -0.5f, 2, 0, 1, 0, 0, 0, 1, 0},
                                      {1, -1, 0.9f, -0.3f, 0.2f, -1, 3, 2.5f, 0, 1, 0, 0, 0, 1, 0}};
  for (SceneVertex& corner : corners) {
    corner.place = {0.1f, -0.1f, 0.2f, 2};
    corner.size = {1, 1, 1, 0.05f};
    corner.turn = {0.955f, 0.296f, 1, 0.5f};
  }
  for (const char* name : {"Mesh", "MeshBump", "Street", "MeshShadowHigh", "Water", "Ice", "Sky",
                           "Terrain", "Trees"}) {
    use(name);
    const auto frame = [&] {
      device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
      draw({corners[0], corners[1], corners[2], corners[1], corners[3], corners[2]});
      return readTarget(target);
    };
    const auto [one, four] = testing_support::onOneAndFourThreads(frame);
    EXPECT_EQ(one, four) << name;
    EXPECT_TRUE(one != std::vector<std::uint8_t>(one.size(), 0)) << name << " drew nothing";
  }
  for (DWORD s = 0; s < 7; ++s) {
    device->SetTexture(s, nullptr);
  }
  device->SetTexture(D3DVERTEXTEXTURESAMPLER0, nullptr);
}

}  // namespace
}  // namespace shading_test
