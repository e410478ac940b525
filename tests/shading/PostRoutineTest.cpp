// The post-effect routines on small float images: the blur's weights, the
// mask's blends, depth of field by distance, motion blur of a still
// camera, and pixels that do not depend on the number of threads.

#include <array>
#include <cstring>
#include <vector>

#include <shading/SceneRoutines.h>

#include <tests/platform/d3d9/RasterFixture.h>
#include <tests/support/ThreadCounts.h>

namespace shading_test {
namespace {

using namespace d3d9_test;
using namespace platform::d3d9;
using namespace Zelvo::shading;

// The fields must keep the order and sizes of D3DFVF_XYZRHW | D3DFVF_TEX2, the format use() sets:
// four floats of position, then two texture coordinate sets of two floats, 32 bytes in all.
// drawQuad() passes sizeof(PostVertex) as the stride, so an added field needs a matching format.
struct PostVertex {
  float x, y, z, rhw;
  float u1, v1, u2, v2;
};

// Registers and samplers of the post routines.
constexpr int kPostVec4 = 32;
// Each scalar takes a whole register and sits in its x, so the five registers from 37 end just
// before kPostNearFar.
constexpr int kPostFloat = 37;
constexpr int kPostNearFar = 42;
constexpr int kPostBlurTexels = 43;
constexpr int kPostMatrix = 48;

class PostRoutines : public RasterTest {
 protected:
  // Sets the pixel shader's constant alone: the quad's vertices are already in screen space and
  // need no matrices.
  void set(int reg, const Vec4& value) {
    device->SetPixelShaderConstantF(static_cast<UINT>(reg), value.data(), 1);
  }

  // Fills four registers, one per row, so a second matrix starts at reg + 4.
  void identity(int reg) {
    const Vec4 rows[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int r = 0; r < 4; ++r) {
      set(reg + r, rows[r]);
    }
  }

  // Call it after makeTarget() and before drawQuad(): it sets the vertex format the quad is read
  // by. Constants and textures live on the device, so they may be set before or after it.
  void use(const char* name) {
    IDirect3DVertexShader9* vs = nullptr;
    IDirect3DPixelShader9* ps = nullptr;
    ASSERT_EQ(device->CreateVertexShader(routineShaderTokens(kVertexShaderKind, name).data(), &vs),
              D3D_OK);
    ASSERT_EQ(device->CreatePixelShader(routineShaderTokens(kPixelShaderKind, name).data(), &ps),
              D3D_OK);
    device->SetVertexShader(own(vs));
    device->SetPixelShader(own(ps));
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX2);
  }

  // The full-screen quad as the post-effect renderer makes it.
  void drawQuad(int width, int height) {
    // Direct3D 9 puts pixel centres on whole coordinates, so the quad reaches from -0.5 to size -
    // 0.5. Pixel x then samples at u = (x + 0.5) / width, the middle of texel x: at width 9, pixel
    // 4 gets 4.5 / 9 = 0.5. Without the shift, samples would fall on texel borders.
    const float w = static_cast<float>(width) - 0.5f;
    const float h = static_cast<float>(height) - 0.5f;
    // Strip order: top left, top right, bottom left, bottom right. With rhw 1 at every corner the
    // texture coordinates run linearly across.
    const PostVertex quad[4] = {{-0.5f, -0.5f, 1, 1, 0, 0, 0, 0},
                                {w, -0.5f, 1, 1, 1, 0, 1, 0},
                                {-0.5f, h, 1, 1, 0, 1, 0, 1},
                                {w, h, 1, 1, 1, 1, 1, 1}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(PostVertex)), D3D_OK);
  }

  // A float texture on sampler s, point sampled and clamped.
  void bind(DWORD s, int width, int height, const std::vector<Vec4>& texels) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(width, height, 1, 0, D3DFMT_A32B32G32R32F, D3DPOOL_MANAGED,
                                    &texture, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    // Rows are copied one at a time because the locked pitch may be larger than the 16 x width
    // bytes of a row. The caller must pass at least width x height texels.
    for (int y = 0; y < height; ++y) {
      std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                  &texels[static_cast<std::size_t>(y * width)], 16u * width);
    }
    texture->UnlockRect(0);
    device->SetTexture(s, own(texture));
    device->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(s, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(s, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  }

  // Reads the whole target back on each call and takes the pitch from the byte count. The 16 bytes
  // per pixel hold only for A32B32G32R32F.
  Vec4 at(int x, int y) {
    D3DSURFACE_DESC desc{};
    target->GetDesc(&desc);
    const std::vector<std::uint8_t> bytes = readTarget(target);
    const std::size_t pitch = bytes.size() / desc.Height;
    Vec4 out;
    std::memcpy(out.data(), bytes.data() + pitch * static_cast<std::size_t>(y) + 16u * x, 16);
    return out;
  }

  // The textures are unbound from the three samplers the tests use while the device is still
  // there, before the base class tears down.
  void TearDown() override {
    for (DWORD s = 0; s < 3; ++s) {
      device->SetTexture(s, nullptr);
    }
    RasterTest::TearDown();
  }
};

TEST(PostRoutineRegistry, EveryPostRoutineDrawsTheQuadAsGiven) {
  for (const char* name :
       {"PostBlur", "PostDOFCombine", "PostMask", "PostMotionBlur", "PostWeather", "PostGodrays"}) {
    const ShadingRoutine* routine = findShadingRoutine(name);
    ASSERT_NE(routine, nullptr) << name;
    EXPECT_EQ(routine->positions, RoutinePositions::Screen) << name;
    EXPECT_EQ(routine->outputs, 1) << name;
  }
}

TEST_F(PostRoutines, BlurSpreadsOneTexelByItsWeights) {
  makeTarget(9, 1, D3DFMT_A32B32G32R32F);
  // One white texel on black makes each pixel show the weight of its distance from texel 4: pixel
  // 1 is 3 away and gets 0.0540541. The centre weight plus twice the other four is 1.
  std::vector<Vec4> texels(9, Vec4{0, 0, 0, 0});
  texels[4] = {1, 1, 1, 1};
  bind(0, 9, 1, texels);
  for (int k = 0; k < 4; ++k) {
    set(kPostBlurTexels + k, {static_cast<float>(k + 1) / 9.0f, 0, 0, 0});
  }
  use("PostBlur");
  drawQuad(9, 1);
  const float weights[5] = {0.2270270f, 0.1945946f, 0.1216216f, 0.0540541f, 0.0162162f};
  for (int x = 0; x < 9; ++x) {
    EXPECT_NEAR(at(x, 0)[0], weights[x < 4 ? 4 - x : x - 4], 1e-6f) << x;
  }
}

TEST_F(PostRoutines, MaskBlendsDestinationTowardsSourceThroughTheMask) {
  makeTarget(2, 2, D3DFMT_A32B32G32R32F);
  use("PostMask");
  // Full weight gives the source, none the destination. At half, red is 0.2 + (1 - 0.2) x 0.5 =
  // 0.6 and alpha 0.5 + 0.5 x 0.5 = 0.75. In the modifiers, x inverts the source's colour but not
  // its alpha, z the mask, and w swaps the two sides.
  const struct {
    const char* what;
    Vec4 mask, modifiers, alphas;
    float alphaBlend;
    Vec4 expected;
  } cases[] = {
      {"half",
       {0.5f, 0.5f, 0.5f, 0.5f},
       {0, 0, 0, 0},
       {-1, -1, -1, 1},
       0,
       {0.6f, 0.5f, 0.2f, 0.75f}},
      {"mask alpha only", {1, 1, 1, 0}, {0, 0, 0, 0}, {-1, -1, -1, -1}, 0, {0.2f, 0, 0.4f, 0.5f}},
      {"inverted mask", {1, 1, 1, 1}, {0, 0, 1, 0}, {-1, -1, -1, 1}, 0, {0.2f, 0, 0.4f, 1}},
      {"swapped", {1, 1, 1, 1}, {0, 0, 0, 1}, {-1, -1, -1, 1}, 0, {0.2f, 0, 0.4f, 0.5f}},
      {"inverted source", {1, 1, 1, 1}, {1, 0, 0, 0}, {-1, -1, -1, 1}, 0, {0, 0, 1, 1}},
      {"source alpha 0.5, blended",
       {1, 1, 1, 1},
       {0, 0, 0, 0},
       {0.5f, -1, -1, 1},
       1,
       {0.6f, 0.5f, 0.2f, 0.5f}},
  };
  for (const auto& c : cases) {
    set(kPostVec4, {1, 1, 0, 1});               // source colour
    set(kPostVec4 + 1, {0.2f, 0, 0.4f, 0.5f});  // destination colour
    set(kPostVec4 + 2, c.mask);
    set(kPostVec4 + 3, c.modifiers);
    set(kPostVec4 + 4, c.alphas);
    for (int i = 0; i < 3; ++i) {
      set(kPostFloat + i, {0, 0, 0, 0});  // all three colours
    }
    set(kPostFloat + 3, {c.alphaBlend, 0, 0, 0});
    // The quad covers the whole target, so no clear is needed between cases.
    drawQuad(2, 2);
    const Vec4 got = at(1, 1);
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_NEAR(got[k], c.expected[k], 1e-6f) << c.what << ", channel " << k;
    }
  }
}

TEST_F(PostRoutines, DepthOfFieldKeepsTheFocusSharpAndBlursAwayFromIt) {
  makeTarget(2, 1, D3DFMT_A32B32G32R32F);
  // The range is 101 - 1 = 100. The second pixel is 0.81 - 0.11 = 0.7 of it from the focus; times
  // 100 / 20 that is 3.5, held to 1, and times the 0.75 limit it leaves 0.75 of the white image
  // over the black one.
  const float zNear = 1.0f;
  const float zFar = 101.0f;
  // z / w of a left-handed projection at the distances 11 (focus) and 81.
  const auto depthOf = [&](float z) { return zFar / (zFar - zNear) * (1.0f - zNear / z); };
  bind(0, 2, 1, {{1, 1, 1, 1}, {1, 1, 1, 1}});  // the blurred image: white
  bind(1, 2, 1, {{0, 0, 0, 1}, {0, 0, 0, 1}});  // the sharp one: black
  bind(2, 2, 1, {{depthOf(11.0f), 0, 0, 1}, {depthOf(81.0f), 0, 0, 1}});
  set(kPostNearFar, {zNear, zFar, zFar / zNear, 0});
  set(kPostFloat, {0.11f, 0, 0, 0});              // the focus at 11 of a range of 100
  set(kPostVec4, {0.75f, 100.0f / 20.0f, 0, 0});  // at most 0.75, full 20 from the focus
  use("PostDOFCombine");
  drawQuad(2, 1);
  EXPECT_NEAR(at(0, 0)[0], 0.0f, 1e-3f) << "in focus";
  EXPECT_NEAR(at(1, 0)[0], 0.75f, 1e-3f) << "70 away: the most blur";
}

TEST_F(PostRoutines, MotionBlurOfACameraThatStoodStillChangesNothing) {
  makeTarget(4, 4, D3DFMT_A32B32G32R32F);
  std::vector<Vec4> texels;
  // Neighbours differ by 1/16 along a row and 1/4 between rows, so a sample landing on another
  // texel shows up.
  for (int i = 0; i < 16; ++i) {
    texels.push_back({static_cast<float>(i) / 16.0f, 0.5f, 0, 1});
  }
  bind(0, 4, 4, texels);
  bind(2, 4, 4, std::vector<Vec4>(16, Vec4{0.5f, 0, 0, 1}));
  // The two matrices being equal is what makes the camera stand still.
  identity(kPostMatrix);
  identity(kPostMatrix + 4);
  set(kPostFloat, {1.0f, 0, 0, 0});
  set(kPostFloat + 1, {0.1f, 0, 0, 0});
  use("PostMotionBlur");
  drawQuad(4, 4);
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(at(i % 4, i / 4)[0], texels[static_cast<std::size_t>(i)][0], 1e-6f) << i;
  }
}

// Large draws are spread over threads; every post routine gives the same
// floats however many there are.
TEST_F(PostRoutines, PixelsDoNotDependOnTheNumberOfThreads) {
  makeTarget(256, 192, D3DFMT_A32B32G32R32F);
  std::vector<Vec4> texels;
  for (int i = 0; i < 64; ++i) {
    texels.push_back({static_cast<float>(i % 7) / 7, static_cast<float>(i % 5) / 5,
                      static_cast<float>(i) / 64, static_cast<float>(i % 3) / 2});
  }
  for (DWORD s = 0; s < 3; ++s) {
    bind(s, 8, 8, texels);
    // Must follow bind(), which sets point sampling; linear filtering brings interpolated texels
    // into the comparison.
    device->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  }
  for (int r = kPostVec4; r < kPostMatrix + 20; ++r) {
    set(r, {0.3f + 0.01f * static_cast<float>(r), 0.6f, 0.25f, 0.9f});
  }
  set(24, {1.25f, 0, 0, 0});  // g_time
  for (const char* name :
       {"PostBlur", "PostDOFCombine", "PostMask", "PostMotionBlur", "PostWeather", "PostGodrays"}) {
    use(name);
    const auto frame = [&] {
      // Clearing inside the frame keeps pixels of the one-thread picture from standing in for any
      // the four threads fail to draw.
      device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
      drawQuad(256, 192);
      return readTarget(target);
    };
    const auto [one, four] = testing_support::onOneAndFourThreads(frame);
    // Compares bytes, with no tolerance for rounding.
    EXPECT_EQ(one, four) << name;
    // Two empty pictures would also be equal, so at least one byte must differ from the zero clear
    // colour.
    EXPECT_TRUE(one != std::vector<std::uint8_t>(one.size(), 0)) << name << " drew nothing";
  }
}

}  // namespace
}  // namespace shading_test
