// The deferred shading routines on small fixtures: the G-buffer written in
// one draw into four targets, each kind of light read back from a G-buffer
// made by hand, the compose, and pixels that do not depend on the number of
// threads. The view is the identity with a view scale of 1, so that the
// world point of pixel (x, y) at depth z on a w x h target is
// ((2x / w - 1) z, (1 - 2y / h) z, z).

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <shading/SceneRoutines.h>

#include <tests/platform/d3d9/RasterFixture.h>
#include <tests/support/ThreadCounts.h>

namespace shading_test {
namespace {

using namespace d3d9_test;
using namespace platform::d3d9;
using namespace Zelvo::shading;

// The deferred family's registers and samplers.
constexpr int kInverseView = scene_registers::kFamily;
constexpr int kViewScale = kInverseView + 4;
constexpr int kLightPos = kInverseView + 5;
constexpr int kLightDir = kInverseView + 6;
constexpr int kLightColor = kInverseView + 7;
constexpr int kLightShape = kInverseView + 8;
constexpr int kAmbient = kInverseView + 9;
constexpr int kClearColor = kInverseView + 10;
constexpr int kShadowMatrix = kInverseView + 11;
constexpr int kShadowDepth = kInverseView + 15;
constexpr int kShadowParams = kInverseView + 16;
constexpr int kVolume = kInverseView + 17;
constexpr int kShadowFalloff = kInverseView + 21;
enum GBufferSampler : DWORD { kColor, kNormal, kDepth, kMisc, kLight, kShadow };

// A light projection seen through the shadow matrix below: clip z = 1.25 w
// - 0.625 (near 0.5, far 2.5), so that a map texel m stands for the light
// depth w = 0.625 / (1.25 - m).
constexpr float kDepthA = 1.25f;
constexpr float kDepthB = -0.625f;
float mapTexelAt(float w) {
  return kDepthA + kDepthB / w;
}

struct QuadVertex {
  float x, y, z, rhw;
  float u0, v0, u1, v1;
};

struct MeshVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};

// A G-buffer texel of each image.
struct Texel {
  Vec4 color{1, 1, 1, 1};
  Float3 normal{0, 0, -1};
  float depth = 0;
  Vec4 misc{0, 0, 0, 1};
  Vec4 light{1, 1, 1, 0};
};

class DeferredRoutines : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    const Vec4 identity[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int m : {scene_registers::kWorldViewProjection, scene_registers::kWorld,
                  scene_registers::kWorldView, scene_registers::kWorldTransposeInv, kInverseView,
                  kVolume}) {
      for (int row = 0; row < 4; ++row) {
        set(m + row, identity[row]);
      }
    }
    set(kViewScale, {1, 1, 0, 0});
    set(scene_registers::kMaterialColor, {1, 1, 1, 1});
  }

  void set(int reg, const Vec4& value) {
    device->SetVertexShaderConstantF(static_cast<UINT>(reg), value.data(), 1);
    device->SetPixelShaderConstantF(static_cast<UINT>(reg), value.data(), 1);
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
  }

  // A white point light 1 in front of the G-buffer's one point (0, 0, 2),
  // which it reaches at 0.75, drawn into a 4 x 2 float target; its shadow
  // cube's face texels are `faceTexel` wide per unit of light depth.
  void pointLightBeforeThePoint(float faceTexel) {
    makeTarget(4, 2, D3DFMT_A32B32G32R32F);
    std::vector<Texel> texels(8);
    texels[6].depth = 2;
    gBuffer(4, 2, texels);
    use("DeferredPointLight");
    set(kLightPos, {0, 0, 1, 4});
    set(kLightShape, {1, 1, 1, 0});
    set(kLightColor, {1, 1, 1, 1});
    set(kShadowDepth, {kDepthA, kDepthB, faceTexel, 0});
  }

  // The quad over the whole target, as the deferred renderer draws it.
  void drawQuad() {
    D3DSURFACE_DESC desc{};
    target->GetDesc(&desc);
    const float r = static_cast<float>(desc.Width) - 0.5f;
    const float b = static_cast<float>(desc.Height) - 0.5f;
    const QuadVertex quad[4] = {{-0.5f, -0.5f, 1, 1, 0, 0, 0, 0},
                                {r, -0.5f, 1, 1, 1, 0, 1, 0},
                                {-0.5f, b, 1, 1, 0, 1, 0, 1},
                                {r, b, 1, 1, 1, 1, 1, 1}};
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX2);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(QuadVertex)), D3D_OK);
  }

  // The five images of a width x height G-buffer, texel by texel, on
  // their samplers.
  void gBuffer(int width, int height, const std::vector<Texel>& texels) {
    for (DWORD s = kColor; s <= kLight; ++s) {
      std::vector<Vec4> image;
      for (const Texel& t : texels) {
        switch (s) {
          case kColor:
            image.push_back(t.color);
            break;
          case kNormal:
            image.push_back({0.5f + 0.5f * t.normal[0], 0.5f + 0.5f * t.normal[1],
                             0.5f + 0.5f * t.normal[2], 1});
            break;
          case kDepth:
            image.push_back({t.depth, t.depth, t.depth, 1});
            break;
          case kMisc:
            image.push_back(t.misc);
            break;
          default:
            image.push_back(t.light);
        }
      }
      device->SetTexture(s, floatTexture(width, height, image));
      device->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_POINT);
      device->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    }
  }

  // A 2D shadow map (R32F) of width x height texels on the shadow
  // sampler, point sampled, and the light whose projection the map holds:
  // the world's x, y, and its z as the light depth w.
  void shadowMap(int width, int height, const std::vector<float>& texels) {
    std::vector<std::uint8_t> bytes(texels.size() * 4);
    std::memcpy(bytes.data(), texels.data(), bytes.size());
    device->SetTexture(kShadow, makeRawTexture(width, height, D3DFMT_R32F, bytes, width * 4));
    pointSampled(kShadow);
    const Vec4 matrix[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, kDepthA, 1}, {0, 0, kDepthB, 0}};
    for (int row = 0; row < 4; ++row) {
      set(kShadowMatrix + row, matrix[row]);
    }
  }

  // An R32F cube map of side x side texels a face on the shadow sampler,
  // every face holding `face`.
  void shadowCube(int side, const std::vector<float>& face) {
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(device->CreateCubeTexture(static_cast<UINT>(side), 1, 0, D3DFMT_R32F, D3DPOOL_MANAGED,
                                        &cube, nullptr),
              D3D_OK);
    for (int f = 0; f < 6; ++f) {
      D3DLOCKED_RECT locked{};
      cube->LockRect(static_cast<D3DCUBEMAP_FACES>(f), 0, &locked, nullptr, 0);
      for (int row = 0; row < side; ++row) {
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + row * locked.Pitch,
                    face.data() + row * side, 4u * static_cast<std::size_t>(side));
      }
      cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(f), 0);
    }
    device->SetTexture(kShadow, own(cube));
    pointSampled(kShadow);
  }

  void pointSampled(DWORD s) {
    device->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(s, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(s, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  }

  IDirect3DTexture9* floatTexture(int width, int height, const std::vector<Vec4>& texels) {
    std::vector<std::uint8_t> bytes(texels.size() * 16);
    std::memcpy(bytes.data(), texels.data(), bytes.size());
    return makeRawTexture(width, height, D3DFMT_A32B32G32R32F, bytes, width * 16);
  }

  // Pixel (x, y) of an A32B32G32R32F surface (the target by default).
  Vec4 at(int x, int y, IDirect3DSurface9* surface = nullptr) {
    IDirect3DSurface9* from = surface ? surface : target;
    D3DSURFACE_DESC desc{};
    from->GetDesc(&desc);
    const std::vector<std::uint8_t> bytes = readTarget(from);
    const std::size_t pitch = bytes.size() / desc.Height;
    Vec4 out;
    std::memcpy(out.data(), bytes.data() + pitch * static_cast<std::size_t>(y) + 16u * x, 16);
    return out;
  }
};

void expectNear(const Vec4& actual, const Vec4& expected, const char* what) {
  for (std::size_t c = 0; c < 4; ++c) {
    EXPECT_NEAR(actual[c], expected[c], 1e-5f) << what << ", channel " << c;
  }
}

TEST(DeferredRoutineRegistry, EveryRoutineIsThereByName) {
  const struct {
    const char* name;
    int outputs;
    RoutinePositions positions;
  } routines[] = {{"DeferredGBuffer", 4, RoutinePositions::Clip},
                  {"DeferredGBufferOneTarget", 1, RoutinePositions::Clip},
                  {"DeferredClear", 4, RoutinePositions::Screen},
                  {"DeferredDirectionalLight", 1, RoutinePositions::Screen},
                  {"DeferredPointLight", 1, RoutinePositions::Screen},
                  {"DeferredSpotLight", 1, RoutinePositions::Screen},
                  {"DeferredPointLightVolume", 1, RoutinePositions::Clip},
                  {"DeferredSpotLightVolume", 1, RoutinePositions::Clip},
                  {"DeferredEmissive", 1, RoutinePositions::Screen},
                  {"DeferredCompose", 1, RoutinePositions::Screen}};
  for (const auto& r : routines) {
    const ShadingRoutine* routine = findShadingRoutine(r.name);
    ASSERT_NE(routine, nullptr) << r.name;
    EXPECT_EQ(routine->outputs, r.outputs) << r.name;
    EXPECT_EQ(routine->positions, r.positions) << r.name;
  }
}

TEST_F(DeferredRoutines, TheGBufferIsWrittenIntoFourTargetsInOneDraw) {
  makeTarget(4, 4, D3DFMT_A32B32G32R32F);
  IDirect3DSurface9* others[3] = {};
  for (DWORD t = 1; t <= 3; ++t) {
    ASSERT_EQ(device->CreateRenderTarget(4, 4, D3DFMT_A32B32G32R32F, D3DMULTISAMPLE_NONE, 0, FALSE,
                                         &others[t - 1], nullptr),
              D3D_OK);
    own(others[t - 1]);
    device->SetRenderTarget(t, others[t - 1]);
  }
  use("DeferredGBuffer");
  set(scene_registers::kMaterialColor, {0.5f, 0.25f, 1, 0.75f});
  set(scene_registers::kKs, {0.5f, 0, 0, 0});
  set(scene_registers::kSpecExpon, {51, 0, 0, 0});
  set(scene_registers::kEmissive, {0.125f, 0, 0, 0});
  device->SetVertexDeclaration(nullptr);
  device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
  std::vector<MeshVertex> quad;
  for (const auto& [x, y] : {std::pair{-1.0f, 1.0f},
                             {1.0f, 1.0f},
                             {-1.0f, -1.0f},
                             {1.0f, 1.0f},
                             {1.0f, -1.0f},
                             {-1.0f, -1.0f}}) {
    quad.push_back({x, y, 0.5f, 0, 1, -1, 0, 0});
  }
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad.data(), sizeof(MeshVertex)),
            D3D_OK);
  const float n = 0.5f * 0.70710678f;
  expectNear(at(1, 1), {0.5f, 0.25f, 1, 0.75f}, "colour: the material");
  expectNear(at(1, 1, others[0]), {0.5f, 0.5f + n, 0.5f - n, 1}, "normal: 0.5 + 0.5 n");
  expectNear(at(1, 1, others[1]), {0.5f, 0.5f, 0.5f, 1}, "depth: the view's z");
  expectNear(at(1, 1, others[2]), {0.5f, 51.0f / 255, 0.125f, 1}, "misc");
  for (DWORD t = 1; t <= 3; ++t) {
    device->SetRenderTarget(t, nullptr);
  }
}

TEST_F(DeferredRoutines, EachKindOfLightFallsOffAsItsShapeSays) {
  makeTarget(4, 2, D3DFMT_A32B32G32R32F);
  // Pixel (2, 1) sees the world point (0, 0, 2); pixel (0, 0) has no
  // surface (depth 0).
  std::vector<Texel> texels(8);
  texels[6].depth = 2;
  gBuffer(4, 2, texels);
  set(kLightColor, {1, 0.5f, 0.25f, 1});
  const float cone = std::cos(0.5f * 60.0f * 3.14159265f / 180.0f);
  const struct {
    const char* routine;
    Vec4 position;  // w the reach
    Vec4 direction;
    Vec4 shape;  // cos(cone / 2), cone falloff, reach falloff
    float expected;
  } cases[] = {
      // Straight in front of the surface, 1 away of a reach of 4: (1 - 1/4).
      {"DeferredPointLight", {0, 0, 1, 4}, {0, 0, 1, 0}, {1, 1, 1, 0}, 0.75f},
      // A reach falloff of 2 squares it.
      {"DeferredPointLight", {0, 0, 1, 4}, {0, 0, 1, 0}, {1, 1, 2, 0}, 0.5625f},
      // Beyond its reach.
      {"DeferredPointLight", {0, 0, -3, 4}, {0, 0, 1, 0}, {1, 1, 1, 0}, 0.0f},
      // Beyond its reach with no falloff: its volume ends there all the same.
      {"DeferredPointLight", {0, 0, -3, 4}, {0, 0, 1, 0}, {1, 1, 0, 0}, 0.0f},
      {"DeferredSpotLight", {0, 0, -3, 4}, {0, 0, 1, 0}, {cone, 1, 0, 0}, 0.0f},
      // Shining along +z onto a surface facing -z, at 45 degrees.
      {"DeferredDirectionalLight", {}, {0, -1, 1, 0}, {}, 0.70710678f},
      // A spot pointing at the point: full strength by the cone.
      {"DeferredSpotLight", {0, 0, 1, 4}, {0, 0, 1, 0}, {cone, 1, 1, 0}, 0.75f},
      // A spot pointing away from it.
      {"DeferredSpotLight", {0, 0, 1, 4}, {0, 1, 0, 0}, {cone, 1, 1, 0}, 0.0f},
  };
  for (const auto& c : cases) {
    use(c.routine);
    set(kLightPos, c.position);
    set(kLightDir, c.direction);
    set(kLightShape, c.shape);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    drawQuad();
    expectNear(at(2, 1), {c.expected, 0.5f * c.expected, 0.25f * c.expected, 0}, c.routine);
    expectNear(at(0, 0), {0, 0, 0, 0}, "no surface, no light");
  }
}

TEST_F(DeferredRoutines, ShadowMapsDarkenALightByTheirDensity) {
  makeTarget(4, 2, D3DFMT_A32B32G32R32F);
  // Pixel (2, 1) sees the world point (0, 0, 2), at light depth 2 in the
  // middle of the map; a directional light shines straight onto it.
  std::vector<Texel> texels(8);
  texels[6].depth = 2;
  gBuffer(4, 2, texels);
  use("DeferredDirectionalLight");
  set(kLightDir, {0, 0, 1, 0});
  set(kLightColor, {1, 0.5f, 0.25f, 1});
  const struct {
    const char* what;
    std::vector<float> map;  // 1 x 1, or 3 x 3 around the middle
    Vec4 depth;              // a, b, texel size per unit of depth, bias texels
    Vec4 params;             // density, taps, view depths lit (near, far)
    float expected;
  } cases[] = {
      {"no shadow: density 0", {mapTexelAt(1)}, {kDepthA, kDepthB, 0, 0}, {0, 1, 0, 0}, 1},
      {"a caster nearer the light", {mapTexelAt(1)}, {kDepthA, kDepthB, 0, 0}, {1, 1, 0, 0}, 0},
      {"half the density, half the shadow",
       {mapTexelAt(1)},
       {kDepthA, kDepthB, 0, 0},
       {0.5f, 1, 0, 0},
       0.5f},
      {"a caster just in front", {mapTexelAt(1.8f)}, {kDepthA, kDepthB, 0, 0}, {1, 1, 0, 0}, 0},
      {"the bias lets it light: 0.1 x 2 x 2 texels",
       {mapTexelAt(1.8f)},
       {kDepthA, kDepthB, 0.1f, 2},
       {1, 1, 0, 0},
       1},
      {"nothing nearer", {mapTexelAt(2.4f)}, {kDepthA, kDepthB, 0, 0}, {1, 1, 0, 0}, 1},
      {"the cleared map", {1.0f}, {kDepthA, kDepthB, 0, 0}, {1, 1, 0, 0}, 1},
      {"3 x 3 samples, one caster: 8 / 9 lit",
       {1, 1, 1, 1, mapTexelAt(1), 1, 1, 1, 1},
       {kDepthA, kDepthB, 0, 0},
       {1, 3, 0, 0},
       8.0f / 9},
      {"a split that ends before the surface",
       {1.0f},
       {kDepthA, kDepthB, 0, 0},
       {1, 1, 0, 1.5f},
       0},
      {"a split from the surface on", {1.0f}, {kDepthA, kDepthB, 0, 0}, {1, 1, 2, 3}, 1},
  };
  for (const auto& c : cases) {
    const int side = c.map.size() == 1 ? 1 : 3;
    shadowMap(side, side, c.map);
    set(kShadowDepth, c.depth);
    set(kShadowParams, c.params);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    drawQuad();
    expectNear(at(2, 1), {c.expected, 0.5f * c.expected, 0.25f * c.expected, 0}, c.what);
  }
}

TEST_F(DeferredRoutines, APointLightsShadowIsACubeMapAroundIt) {
  // Light depth 1 on the +z face, one sample.
  pointLightBeforeThePoint(0);
  set(kShadowParams, {1, 1, 0, 0});
  const struct {
    float casterDepth;
    float expected;
  } cases[] = {{0.6f, 0}, {1.5f, 0.75f}};
  for (const auto& c : cases) {
    shadowCube(1, {mapTexelAt(c.casterDepth)});
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    drawQuad();
    EXPECT_NEAR(at(2, 1)[0], c.expected, 1e-5f) << "a caster at light depth " << c.casterDepth;
  }
}

// Soft point-light shadows take taps x taps samples one face texel apart
// around the direction, as 2D maps do: of a 3 x 3 face, each texel once.
TEST_F(DeferredRoutines, APointLightsSoftShadowSamplesAcrossTheFace) {
  // The middle of the +z face, whose texels are 2 / 3 wide at depth 1.
  pointLightBeforeThePoint(2.0f / 3);
  const struct {
    int caster;  // the face texel holding a caster at light depth 0.6
    float taps;
    float lit;
  } cases[] = {{4, 1, 0}, {0, 1, 1}, {0, 3, 8.0f / 9}, {4, 3, 8.0f / 9}, {8, 3, 8.0f / 9}};
  for (const auto& c : cases) {
    std::vector<float> face(9, 1.0f);
    face[static_cast<std::size_t>(c.caster)] = mapTexelAt(0.6f);
    shadowCube(3, face);
    set(kShadowParams, {1, c.taps, 0, 0});
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    drawQuad();
    EXPECT_NEAR(at(2, 1)[0], 0.75f * c.lit, 1e-5f)
        << "caster in texel " << c.caster << ", " << c.taps << " taps";
  }
}

// A surface far enough behind its caster comes out of the shadow: wholly
// shadowed up to the falloff's start, lit from its end on, linear between;
// the density scales what is left. The caster lies 1 in front of the
// surface, in a 2D map and in a cube.
TEST_F(DeferredRoutines, TheShadowFallsOffBehindItsCaster) {
  makeTarget(4, 2, D3DFMT_A32B32G32R32F);
  std::vector<Texel> texels(8);
  texels[6].depth = 2;
  gBuffer(4, 2, texels);
  set(kLightColor, {1, 1, 1, 1});
  set(kLightShape, {1, 1, 1, 0});
  set(kShadowDepth, {kDepthA, kDepthB, 0, 0});
  const struct {
    Vec4 falloff;  // start, end
    float density;
    float lit;
  } cases[] = {
      {{0, 0, 0, 0}, 1, 0},
      {{3, 1, 0, 0}, 1, 0},
      {{2, 3, 0, 0}, 1, 0},
      {{0.5f, 1.5f, 0, 0}, 1, 0.5f},
      {{0, 4, 0, 0}, 1, 0.25f},
      {{0.25f, 0.75f, 0, 0}, 1, 1},
      {{0.5f, 1.5f, 0, 0}, 0.5f, 0.75f},
  };
  for (const auto& c : cases) {
    set(kShadowFalloff, c.falloff);
    set(kShadowParams, {c.density, 1, 0, 0});
    // A directional light shining straight onto the surface at light
    // depth 2, the caster at 1.
    use("DeferredDirectionalLight");
    set(kLightDir, {0, 0, 1, 0});
    shadowMap(1, 1, {mapTexelAt(1)});
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    drawQuad();
    EXPECT_NEAR(at(2, 1)[0], c.lit, 1e-5f)
        << "map, falloff " << c.falloff[0] << ".." << c.falloff[1] << ", density " << c.density;
    // A point light at 0 (reaching the surface at 0.5), the surface at
    // depth 2 on its +z face, the caster at 1.
    use("DeferredPointLight");
    set(kLightPos, {0, 0, 0, 4});
    shadowCube(1, {mapTexelAt(1)});
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    drawQuad();
    EXPECT_NEAR(at(2, 1)[0], 0.5f * c.lit, 1e-5f)
        << "cube, falloff " << c.falloff[0] << ".." << c.falloff[1] << ", density " << c.density;
  }
}

TEST_F(DeferredRoutines, AVolumeLightsThePixelsItCoversAsTheQuadDoes) {
  makeTarget(4, 2, D3DFMT_A32B32G32R32F);
  std::vector<Texel> texels(8);
  texels[6].depth = 2;
  texels[5].depth = 2;
  gBuffer(4, 2, texels);
  set(kLightPos, {0, 0, 1, 4});
  set(kLightDir, {0, 0, 1, 0});
  set(kLightShape, {0.5f, 1, 1, 0});
  set(kLightColor, {1, 0.5f, 0.25f, 1});
  for (const char* kind : {"Point", "Spot"}) {
    use((std::string("Deferred") + kind + "Light").c_str());
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    drawQuad();
    const Vec4 byQuad = at(2, 1);
    use((std::string("Deferred") + kind + "LightVolume").c_str());
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
    // A triangle in clip space over the right half of the target only,
    // through a volume matrix that halves x.
    set(kVolume, {0.5f, 0, 0, 0});
    const MeshVertex triangle[3] = {
        {-0.2f, 1.5f, 0.5f, 0, 0, -1, 0, 0},
        {2.5f, -1.5f, 0.5f, 0, 0, -1, 0, 0},
        {-0.2f, -1.5f, 0.5f, 0, 0, -1, 0, 0},
    };
    device->SetVertexDeclaration(nullptr);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(MeshVertex)), D3D_OK);
    set(kVolume, {1, 0, 0, 0});
    expectNear(at(2, 1), byQuad, kind);
    EXPECT_GT(byQuad[0], 0.0f) << kind;
    expectNear(at(1, 1), {1, 1, 1, 1}, "left of the volume nothing is drawn");
  }
}

TEST_F(DeferredRoutines, HighlightsGoToAlphaByTheSurfacesMisc) {
  makeTarget(4, 2, D3DFMT_A32B32G32R32F);
  std::vector<Texel> texels(8);
  texels[6].depth = 2;
  texels[6].misc = {0.5f, 8.0f / 255, 0, 1};
  gBuffer(4, 2, texels);
  use("DeferredPointLight");
  // The eye at the origin (the inverse view's last row), the light between
  // eye and point: the half vector is the normal.
  set(kLightPos, {0, 0, 1, 4});
  set(kLightDir, {0, 0, 1, 0});
  set(kLightShape, {1, 1, 1, 0});
  set(kLightColor, {1, 1, 1, 2});
  drawQuad();
  EXPECT_NEAR(at(2, 1)[3], 0.5f * 0.75f * 2, 1e-5f) << "amount x reach x multiplier";
}

TEST_F(DeferredRoutines, ClearEmissiveAndComposeFinishTheFrame) {
  makeTarget(4, 2, D3DFMT_A32B32G32R32F);
  std::vector<Texel> texels(8);
  texels[6] = {{0.5f, 0.5f, 0.25f, 1}, {0, 0, -1}, 2, {0, 0, 0.25f, 1}, {0.5f, 1, 2, 0.125f}};
  texels[0].color = {0.2f, 0.3f, 0.4f, 1};
  gBuffer(4, 2, texels);
  use("DeferredEmissive");
  set(kAmbient, {0.1f, 0.2f, 0.3f, 0});
  drawQuad();
  expectNear(at(2, 1), {0.35f, 0.45f, 0.55f, 0}, "ambient plus the surface's glow");
  expectNear(at(0, 0), {0, 0, 0, 0}, "no surface");
  use("DeferredCompose");
  drawQuad();
  expectNear(at(2, 1), {0.25f + 0.125f, 0.5f + 0.125f, 0.5f + 0.125f, 1},
             "colour x light + highlight");
  expectNear(at(0, 0), {0.2f, 0.3f, 0.4f, 1}, "the background keeps its colour");
  use("DeferredClear");
  set(kClearColor, {0.25f, 0.5f, 0.75f, 1});
  drawQuad();
  expectNear(at(3, 1), {0.25f, 0.5f, 0.75f, 1}, "the clear colour");
}

TEST_F(DeferredRoutines, PixelsDoNotDependOnTheNumberOfThreads) {
  constexpr int kW = 256;
  constexpr int kH = 192;
  makeTarget(kW, kH, D3DFMT_A32B32G32R32F);
  std::vector<Texel> texels;
  for (int i = 0; i < kW * kH; ++i) {
    Texel t;
    t.color = {static_cast<float>(i % 7) / 7, static_cast<float>(i % 5) / 5, 0.5f, 1};
    t.normal = {static_cast<float>(i % 3) - 1, 0.5f, -1};
    t.depth = i % 11 == 0 ? 0.0f : 1.0f + static_cast<float>(i % 13) / 4;
    t.misc = {0.5f, 16.0f / 255, static_cast<float>(i % 2) / 8, 1};
    t.light = {0.5f, 0.25f, static_cast<float>(i % 9) / 9, 0.1f};
    texels.push_back(t);
  }
  gBuffer(kW, kH, texels);
  set(kLightPos, {0.3f, 0.5f, 1, 6});
  set(kLightDir, {0.2f, -0.3f, 1, 0});
  set(kLightColor, {1, 0.8f, 0.6f, 1.5f});
  set(kLightShape, {0.8f, 2, 1, 0});
  set(kAmbient, {0.1f, 0.1f, 0.2f, 0});
  std::vector<float> map(64 * 64);
  for (std::size_t i = 0; i < map.size(); ++i) {
    map[i] = i % 5 == 0 ? 1.0f : mapTexelAt(1.0f + static_cast<float>(i % 17) / 4);
  }
  shadowMap(64, 64, map);
  set(kShadowDepth, {kDepthA, kDepthB, 0.01f, 1.5f});
  set(kShadowParams, {0.75f, 3, 0, 0});
  set(kShadowFalloff, {0.5f, 2, 0, 0});
  for (const char* name : {"DeferredDirectionalLight", "DeferredPointLight", "DeferredSpotLight",
                           "DeferredEmissive", "DeferredCompose"}) {
    use(name);
    const auto frame = [&] {
      device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
      drawQuad();
      return readTarget(target);
    };
    const auto [one, four] = testing_support::onOneAndFourThreads(frame);
    EXPECT_EQ(one, four) << name;
    EXPECT_TRUE(one != std::vector<std::uint8_t>(one.size(), 0)) << name << " drew nothing";
  }
}

}  // namespace
}  // namespace shading_test
