// The routines that draw the scene objects into the passes' images (linear
// depth, distance, view-space normals, mask colour, the occlusion pass's
// inputs, the one-target G-buffer): one small triangle through each, the
// values it writes at chosen pixels, and the same pixels on one and on
// several threads. The clip position is the vertex's own; the view puts the
// vertices 2 further away and turns the world a quarter about y, so that a
// pixel (x, y) of the 8 x 8 target sees the view point
// (2x / 8 - 1, 1 - 2y / 8, z + 2).

#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include <shading/SceneRoutines.h>

#include <tests/platform/d3d9/RasterFixture.h>
#include <tests/support/ThreadCounts.h>

namespace shading_test {
namespace {

using namespace d3d9_test;
using namespace platform::d3d9;
using namespace Zelvo::shading;

// The registers these routines add to the scene's.
constexpr int kDepthRange = scene_registers::kFamily;  // g_depth
constexpr int kView = kDepthRange + 1;                 // g_View

struct PassVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
  float tx, ty, tz;
  float bx, by, bz;
};

const D3DVERTEXELEMENT9 kPassElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 32, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
    {0, 44, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
    D3DDECL_END()};

// The world normal of every vertex, (0, a, -a), and what the view makes of
// world directions: (x, y, z) -> (-z, y, x).
constexpr float kA = 0.70710678f;
Vec4 encoded(float x, float y, float z, float alpha) {
  const float length = std::sqrt(x * x + y * y + z * z);
  return {0.5f + 0.5f * x / length, 0.5f + 0.5f * y / length, 0.5f + 0.5f * z / length, alpha};
}

// The distances from the eye of the two pixels checked.
const float kDistance22 = std::sqrt(0.25f + 0.25f + 6.25f);  // pixel (2, 2): (-0.5, 0.5, 2.5)
const float kDistance41 = std::sqrt(0.5625f + 6.25f);        // pixel (4, 1): (0, 0.75, 2.5)

class PassImageRoutines : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(kPassElements, &declaration), D3D_OK);
    declaration_ = own(declaration);
    standardConstants();
  }

  void standardConstants() {
    const Vec4 identity[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const Vec4 worldView[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 2, 1}};
    const Vec4 view[4] = {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 0, 1}};
    for (int row = 0; row < 4; ++row) {
      for (int m : {scene_registers::kWorldViewProjection, scene_registers::kWorld,
                    scene_registers::kWorldTransposeInv}) {
        set(m + row, identity[row]);
      }
      set(scene_registers::kWorldView + row, worldView[row]);
      set(kView + row, view[row]);
    }
    set(scene_registers::kMaterialColor, {1, 1, 1, 1});
    set(scene_registers::kMaskColor, {1, 1, 1, 1});
    set(kDepthRange, {2, 4, 0, 0});
    set(scene_registers::kBump, {0, 0, 0, 0});
  }

  void set(int reg, const Vec4& value) {
    device->SetVertexShaderConstantF(static_cast<UINT>(reg), value.data(), 1);
    device->SetPixelShaderConstantF(static_cast<UINT>(reg), value.data(), 1);
  }

  void use(const char* name) {
    ASSERT_NE(findShadingRoutine(name), nullptr) << name;
    IDirect3DVertexShader9* vs = nullptr;
    IDirect3DPixelShader9* ps = nullptr;
    ASSERT_EQ(device->CreateVertexShader(routineShaderTokens(kVertexShaderKind, name).data(), &vs),
              D3D_OK);
    ASSERT_EQ(device->CreatePixelShader(routineShaderTokens(kPixelShaderKind, name).data(), &ps),
              D3D_OK);
    device->SetVertexShader(own(vs));
    device->SetPixelShader(own(ps));
    device->SetVertexDeclaration(declaration_);
  }

  // A triangle at depth 0.5 with corners (x0, y0), (x1, y0), (x0, y1) in
  // clip space.
  void drawTriangle(float x0, float y0, float x1, float y1) {
    const auto corner = [](float x, float y) {
      return PassVertex{x, y, 0.5f, 0, kA, -kA, 0.5f + 0.5f * x, 0.5f - 0.5f * y, 1, 0, 0, 0, 1, 0};
    };
    const PassVertex triangle[3] = {corner(x0, y0), corner(x1, y0), corner(x0, y1)};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(PassVertex)), D3D_OK);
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

 private:
  IDirect3DVertexDeclaration9* declaration_ = nullptr;
};

void expectNear(const Vec4& actual, const Vec4& expected, const char* what, const char* where) {
  for (std::size_t c = 0; c < 4; ++c) {
    EXPECT_NEAR(actual[c], expected[c], 1e-5f) << what << " at " << where << ", channel " << c;
  }
}

TEST_F(PassImageRoutines, EachWritesItsValuesWhereTheTriangleLies) {
  const float depth22 = (kDistance22 - 2) / 2;
  const float depth41 = (kDistance41 - 2) / 2;
  const Vec4 viewNormal = encoded(kA, kA, 0, 1);
  // The normal map reads white without a texture: tangent + binormal +
  // normal, (1, 1 + a, -a) in the world.
  const Vec4 bumped = encoded(kA, 1 + kA, 1, 0);
  const struct {
    const char* what;
    const char* routine;
    std::vector<std::pair<int, Vec4>> constants;  // beside the standard ones
    Vec4 at22;
    Vec4 at41;
  } cases[] = {
      {"linear depth by g_depth",
       "MeshDepthLinear",
       {},
       Vec4{depth22, depth22, depth22, 1},
       Vec4{depth41, depth41, depth41, 1}},
      {"linear depth without a range: the distance",
       "MeshDepthLinear",
       {{kDepthRange, {0, 0, 0, 0}}},
       Vec4{kDistance22, kDistance22, kDistance22, 1},
       Vec4{kDistance41, kDistance41, kDistance41, 1}},
      {"distance in world units",
       "MeshDistance",
       {},
       Vec4{kDistance22, kDistance22, kDistance22, 1},
       Vec4{kDistance41, kDistance41, kDistance41, 1}},
      {"view-space normal", "MeshNormal", {}, viewNormal, viewNormal},
      {"mask colour, alpha times the surface's",
       "MeshMask",
       {{scene_registers::kMaskColor, {1, 0.5f, 0.25f, 0.5f}},
        {scene_registers::kMaterialColor, {0.3f, 0.3f, 0.3f, 0.5f}}},
       Vec4{1, 0.5f, 0.25f, 0.25f},
       Vec4{1, 0.5f, 0.25f, 0.25f}},
      {"occlusion inputs: view normal, linear depth",
       "MeshSSOA",
       {},
       Vec4{viewNormal[0], viewNormal[1], viewNormal[2], depth22},
       Vec4{viewNormal[0], viewNormal[1], viewNormal[2], depth41}},
      {"occlusion inputs: bumped by g_Bump",
       "MeshSSOA",
       {{scene_registers::kBump, {1, 0, 0, 0}}},
       Vec4{bumped[0], bumped[1], bumped[2], depth22},
       Vec4{bumped[0], bumped[1], bumped[2], depth41}},
      {"one-target G-buffer: world normal, view depth",
       "DeferredGBufferOneTarget",
       {},
       encoded(0, kA, -kA, 2.5f),
       encoded(0, kA, -kA, 2.5f)},
  };
  for (const auto& c : cases) {
    standardConstants();
    makeTarget(8, 8, D3DFMT_A32B32G32R32F, 0);
    use(c.routine);
    for (const auto& [reg, value] : c.constants) {
      set(reg, value);
    }
    drawTriangle(-1, 1, 1, -1);  // the upper left half
    expectNear(at(2, 2), c.at22, c.what, "(2, 2)");
    expectNear(at(4, 1), c.at41, c.what, "(4, 1)");
    expectNear(at(6, 6), Vec4{0, 0, 0, 0}, c.what, "(6, 6), outside");
  }
}

TEST_F(PassImageRoutines, DrawTheSamePixelsOnOneAndOnSeveralThreads) {
  makeTarget(256, 256, D3DFMT_A32B32G32R32F, 0);
  set(scene_registers::kBump, {0.5f, 0, 0, 0});
  set(scene_registers::kMaskColor, {1, 0.5f, 0.25f, 0.5f});
  for (const char* name : {"MeshDepthLinear", "MeshDistance", "MeshNormal", "MeshMask", "MeshSSOA",
                           "DeferredGBufferOneTarget"}) {
    use(name);
    const auto frame = [&] {
      device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
      drawTriangle(-1, 1, 3, -3);  // the whole target
      return readTarget(target);
    };
    const auto [one, four] = testing_support::onOneAndFourThreads(frame);
    EXPECT_EQ(one, four) << name;
    EXPECT_TRUE(one != std::vector<std::uint8_t>(one.size(), 0)) << name << " drew nothing";
  }
}

}  // namespace
}  // namespace shading_test
