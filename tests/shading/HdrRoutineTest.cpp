// The HDR routines on small float textures: box means, the logarithmic
// mean of the luminance, the adapted luminance within its range, the bright
// pass, blurs that keep a flat picture flat, star samples along their step
// with each colour reaching its own length, merging, ghosts mirrored through
// the centre, the after-image, the tone curves of the final picture with
// what it adds, and pixels that do not depend on the number of threads.

#include <array>
#include <cmath>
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

// The family's registers (shading/README.md).
constexpr int kHdrMiddleGray = 32;
constexpr int kHdrBrightPass = 33;
constexpr int kHdrLuminanceRange = 34;
constexpr int kHdrAdaptation = 35;
// The final picture's scales: x for bloom, y for star, z for the ghosts, w for the after-image.
constexpr int kHdrBloomStarScale = 36;
constexpr int kHdrToneMap = 37;
constexpr int kHdrStep = 38;
// x is the factor that the bloom and the merge multiply by; y is the number of samplers the merge
// adds.
constexpr int kHdrScale = 39;
// The first of eight registers, 40 to 47, one for each sample along the star's step, with a weight
// per channel.
constexpr int kHdrStarWeights = 40;
// The first of eight registers, 48 to 55, each with a ghost's colour in x, y, z and its scale in
// w. The shape register follows directly at 56, so a loop that runs past eight ghosts would take
// the shape for a ghost.
constexpr int kHdrGhosts = 48;
constexpr int kHdrGhostShape = 56;
constexpr int kHdrDispersion = 57;
constexpr int kHdrAfterImage = 58;

// Both the registry test and the thread test walk this list, so a name added here must be a
// one-output screen routine that draws something with the thread test's constants.
const char* const kHdrNames[] = {"HdrDownScale4x4",
                                 "HdrDownScale2x2",
                                 "HdrSampleLumInitial",
                                 "HdrSampleLumFinal",
                                 "HdrCalculateAdaptedLum",
                                 "HdrBrightPassFilter",
                                 "HdrGaussBlur5x5",
                                 "HdrBloom",
                                 "HdrStar",
                                 "HdrMergeTextures",
                                 "HdrGhost",
                                 "HdrAfterImage",
                                 "HdrFinalScenePass"};

// Draws one routine at a time over a small float target and reads single pixels back. A test calls
// makeTarget, use, bind and set in any order that suits it, then drawAll, then at. Shaders,
// textures and constants stay on the device between draws, so a case that changes only one
// constant keeps the rest from the case before it.
class HdrRoutines : public RasterTest {
 protected:
  // Puts the named routine on the device as both vertex and pixel shader. The ASSERTs leave only
  // this helper when they fail; the calling test goes on, with the failure recorded.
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

  // Writes one whole register of four floats, so components a test does not care about must still
  // be given, mostly as 0.
  void set(int reg, const Vec4& value) {
    device->SetPixelShaderConstantF(static_cast<UINT>(reg), value.data(), 1);
  }

  // A float texture on sampler s, point-sampled and clamped; texel (x, y)
  // is value(x, y) in red, green and blue, alpha 1.
  void bind(int s, int width, int height, const std::function<float(int, int)>& value) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(width, height, 1, 0, D3DFMT_A32B32G32R32F, D3DPOOL_MANAGED,
                                    &texture, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    for (int y = 0; y < height; ++y) {
      // Pitch counts bytes and may be larger than a row of texels, so the row's address is worked
      // out in bytes before the cast to float.
      auto* row =
          reinterpret_cast<float*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
      for (int x = 0; x < width; ++x) {
        row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = value(x, y);
        row[4 * x + 3] = 1.0f;
      }
    }
    // The lock must end before the texture is drawn with.
    texture->UnlockRect(0);
    device->SetTexture(static_cast<DWORD>(s), own(texture));
    // Point sampling returns a texel unblended, which the expected values for single texels rely
    // on.
    device->SetSamplerState(static_cast<DWORD>(s), D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(static_cast<DWORD>(s), D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    // Clamping repeats the edge texel beyond the border; the star tests count on that for samples
    // past the last texel.
    device->SetSamplerState(static_cast<DWORD>(s), D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(static_cast<DWORD>(s), D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  }

  // The routine over the whole float target, its texture coordinates 0..1.
  void drawAll(int width, int height) {
    // Clears to zero in all four channels, so a pixel the routine did not write reads as 0 and
    // nothing carries over from the previous draw.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    drawQuad(0, 0, static_cast<float>(width), static_cast<float>(height), 0xFFFFFFFF);
  }

  // One pixel of the target as four floats. It copies 16 bytes per pixel, so the target must be
  // D3DFMT_A32B32G32R32F and (x, y) must lie inside it; the whole target is read back on each
  // call.
  Vec4 at(int x, int y) {
    D3DSURFACE_DESC desc{};
    target->GetDesc(&desc);
    const std::vector<std::uint8_t> bytes = readTarget(target);
    // The row length follows from the size of the data: 1024 bytes for 8 rows give 128, so pixel
    // (2, 3) starts at 3 * 128 + 2 * 16 = 416.
    const std::size_t pitch = bytes.size() / desc.Height;
    Vec4 out;
    std::memcpy(out.data(), bytes.data() + pitch * static_cast<std::size_t>(y) + 16u * x, 16);
    return out;
  }

  // Takes the textures off samplers 0 to 7, the highest range a test here binds, so that the
  // device holds no reference to them when the base fixture tears down.
  void TearDown() override {
    for (DWORD s = 0; s < 8; ++s) {
      device->SetTexture(s, nullptr);
    }
    RasterTest::TearDown();
  }
};

TEST(HdrRoutineRegistry, EveryRoutineIsAScreenQuad) {
  for (const char* name : kHdrNames) {
    const ShadingRoutine* routine = findShadingRoutine(name);
    // ASSERT rather than EXPECT, because the next lines read through the pointer.
    ASSERT_NE(routine, nullptr) << name;
    EXPECT_EQ(routine->positions, RoutinePositions::Screen) << name;
    EXPECT_EQ(routine->outputs, 1) << name;
  }
}

TEST_F(HdrRoutines, BoxesAverageAndBlursKeepAFlatPictureFlat) {
  struct Case {
    const char* routine;
    int source;  // side of the square source
    int target;
    std::function<float(int, int)> texel;
    Vec4 step;
    float factor;
    int x, y;
    float expected;
  };
  // The first two cases use a ramp, so that a box shifted by one texel changes the mean: 5.5 + 12
  // = 17.5 for the 4x4 box, 2.5 + 10 = 12.5 for the 2x2 box. The blurs use a flat 0.5, where only
  // the sum of the weights matters: 0.5 * 2 = 1 and 0.5 * 0.5 = 0.25 for the two bloom cases, one
  // along each axis.
  const Case cases[] = {
      // Texel x + 8 y: pixel (1, 0) means x 4..7 of rows 0..3.
      {"HdrDownScale4x4",
       8,
       2,
       [](int x, int y) { return float(x + 8 * y); },
       {},
       0,
       1,
       0,
       5.5f + 8 * 1.5f},
      {"HdrDownScale2x2",
       4,
       2,
       [](int x, int y) { return float(x + 4 * y); },
       {},
       0,
       1,
       1,
       2.5f + 4 * 2.5f},
      {"HdrGaussBlur5x5", 8, 8, [](int, int) { return 0.5f; }, {}, 0, 3, 4, 0.5f},
      // The bloom's weights add up to its factor.
      {"HdrBloom", 16, 16, [](int, int) { return 0.5f; }, {1, 0, 0, 0}, 2.0f, 8, 8, 1.0f},
      {"HdrBloom", 16, 16, [](int, int) { return 0.5f; }, {0, 1, 0, 0}, 0.5f, 8, 8, 0.25f},
  };
  for (const Case& c : cases) {
    // The target's size decides how many source texels fall on a pixel, so each case makes its
    // own.
    makeTarget(c.target, c.target, D3DFMT_A32B32G32R32F);
    use(c.routine);
    bind(0, c.source, c.source, c.texel);
    set(kHdrStep, c.step);
    set(kHdrScale, {c.factor, 0, 0, 0});
    drawAll(c.target, c.target);
    const Vec4 pixel = at(c.x, c.y);
    EXPECT_NEAR(pixel[0], c.expected, 1e-5f) << c.routine;
    EXPECT_NEAR(pixel[2], c.expected, 1e-5f) << c.routine;
  }
}

TEST_F(HdrRoutines, MeanLuminanceIsTheMeanOfLogarithmsTurnedBack) {
  // Nine texels of luminance 1 and 4 alternating: their logarithmic mean.
  makeTarget(1, 1, D3DFMT_A32B32G32R32F);
  use("HdrSampleLumInitial");
  // Five texels are 1 and four are 4. All three channels are equal, so the value is also the
  // luminance.
  const auto luminance = [](int x, int y) { return (x + y) % 2 == 0 ? 1.0f : 4.0f; };
  bind(0, 3, 3, luminance);
  drawAll(1, 1);
  float expected = 0.0f;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      // The 0.0001 keeps the logarithm of black finite. It shifts the mean by about 0.00006, more
      // than the tolerance, so a routine without it fails. The sum comes to about 0.6162.
      expected += std::log(luminance(x, y) + 0.0001f) / 9.0f;
    }
  }
  EXPECT_NEAR(at(0, 0)[0], expected, 1e-5f);
  // Sixteen logarithms (of 1 and 4, half each) give back their geometric
  // mean, 2.
  use("HdrSampleLumFinal");
  // Eight texels of 0 and eight of log 4 = 1.3863 average to 0.6931, and its exponential is 2.
  bind(0, 4, 4, [](int x, int) { return x < 2 ? 0.0f : std::log(4.0f); });
  drawAll(1, 1);
  EXPECT_NEAR(at(0, 0)[0], 2.0f, 1e-5f);
}

TEST_F(HdrRoutines, AdaptedLuminanceMovesItsShareWithinTheRange) {
  makeTarget(1, 1, D3DFMT_A32B32G32R32F);
  use("HdrCalculateAdaptedLum");
  struct Case {
    float last, now, share, lowest, highest, expected;
  };
  const float nan = std::nanf("");
  // The result is last + (now - last) * share, held between lowest and highest. A share of 0.25
  // gives 1 + 2 * 0.25 = 1.5; a share of 1 gives 3, cut to 2; a share of 0 gives 1, raised to 1.2.
  // A share of 7 counts as 1 and a NaN share as 0, while a NaN last value ends at the lowest
  // bound.
  const Case cases[] = {{1, 3, 0.25f, 0, 1e30f, 1.5f}, {1, 3, 1, 0, 2, 2},
                        {1, 3, 0, 1.2f, 5, 1.2f},      {1, 3, 7, 0, 10, 3},
                        {1, 3, nan, 0.5f, 10, 1},      {nan, 3, 0.5f, 0.5f, 10, 0.5f}};
  for (const Case& c : cases) {
    bind(0, 1, 1, [&](int, int) { return c.last; });
    bind(1, 1, 1, [&](int, int) { return c.now; });
    set(kHdrAdaptation, {c.share, 0, 0, 0});
    set(kHdrLuminanceRange, {c.lowest, c.highest, 0, 0});
    drawAll(1, 1);
    // A NaN result fails this comparison too, since no distance to it is within the tolerance.
    EXPECT_NEAR(at(0, 0)[0], c.expected, 1e-6f) << c.last << " " << c.now << " " << c.share;
  }
}

TEST_F(HdrRoutines, BrightPassKeepsWhatTheExposureLiftsOverTheThreshold) {
  makeTarget(1, 1, D3DFMT_A32B32G32R32F);
  use("HdrBrightPassFilter");
  struct Case {
    float scene, adapted, middleGray, threshold, offset;
  };
  // In turn: over the threshold, under it, a threshold of 0 with another exposure, and black with
  // offset 0, where the plain formula would divide 0 by 0.
  const Case cases[] = {
      {8, 1, 1, 5, 10}, {8, 1, 1, 9, 10}, {3, 0.5f, 0.25f, 0, 1}, {0, 1, 1, 0, 0}};
  for (const Case& c : cases) {
    bind(0, 1, 1, [&](int, int) { return c.scene; });
    bind(1, 1, 1, [&](int, int) { return c.adapted; });
    set(kHdrMiddleGray, {c.middleGray, 0, 0, 0});
    set(kHdrBrightPass, {c.threshold, c.offset, 0, 0});
    drawAll(1, 1);
    // For the first case 8 / 1.001 - 5 = 2.992, and 2.992 / 12.992 gives about 0.2303. The 0.001
    // keeps the division finite for an adapted luminance of 0.
    const float over = std::max(c.scene * c.middleGray / (c.adapted + 0.001f) - c.threshold, 0.0f);
    const float expected = over > 0.0f ? over / (c.offset + over) : 0.0f;
    EXPECT_NEAR(at(0, 0)[1], expected, 1e-6f) << c.scene << " " << c.threshold;
  }
}

TEST_F(HdrRoutines, StarSumsEightSamplesAlongItsStep) {
  makeTarget(8, 1, D3DFMT_A32B32G32R32F);
  use("HdrStar");
  // Source and target are both 8 wide, so pixel x starts on texel x, whose value is x + 1, and a
  // step of 1 moves one texel.
  bind(0, 8, 1, [](int x, int) { return float(x + 1); });
  set(kHdrStep, {1, 0, 0, 0});
  for (int k = 0; k < 8; ++k) {
    // Weights halve from 1 to 1/128; green gets twice red's and blue none, which shows that each
    // channel uses its own weight.
    const float w = std::pow(0.5f, float(k));
    set(kHdrStarWeights + k, {w, 2 * w, 0, 0});
  }
  drawAll(8, 1);
  float fromFirst = 0.0f;
  float fromSixth = 0.0f;
  for (int k = 0; k < 8; ++k) {
    // Adds up to 3.921875 for pixel 0, whose eight samples are the eight texels.
    fromFirst += float(k + 1) * std::pow(0.5f, float(k));
    // Pixel 5 reads 6, 7 and then 8 six times, which adds up to 13.4375.
    fromSixth += float(std::min(5 + k, 7) + 1) * std::pow(0.5f, float(k));  // clamped past the end
  }
  EXPECT_NEAR(at(0, 0)[0], fromFirst, 1e-5f);
  EXPECT_NEAR(at(0, 0)[1], 2 * fromFirst, 1e-5f);
  EXPECT_NEAR(at(5, 0)[0], fromSixth, 1e-5f);
  EXPECT_EQ(at(0, 0)[2], 0.0f);
}

TEST_F(HdrRoutines, StarColoursReachFurtherByTheirDispersion) {
  makeTarget(8, 1, D3DFMT_A32B32G32R32F);
  use("HdrStar");
  bind(0, 8, 1, [](int x, int) { return float(x + 1); });
  set(kHdrStep, {1, 0, 0, 0});
  set(kHdrDispersion, {1, 0, 2, 0});  // red twice as far, blue three times
  for (int k = 0; k < 8; ++k) {
    set(kHdrStarWeights + k, {1, 1, 1, 1});
  }
  drawAll(8, 1);
  const Vec4 pixel = at(1, 0);
  // Each channel's reach is 1 plus its dispersion.
  const float reach[3] = {2, 1, 3};
  for (int c = 0; c < 3; ++c) {
    float expected = 0.0f;
    for (int k = 0; k < 8; ++k) {
      // From pixel 1 red reads 2, 4, 6 and then 8 five times, 52 in all; green comes to 43 and
      // blue to 55.
      expected += float(std::min(1 + int(reach[c]) * k, 7) + 1);  // clamped past the end
    }
    EXPECT_NEAR(pixel[static_cast<std::size_t>(c)], expected, 1e-5f) << "channel " << c;
  }
  // The source's alpha is 1 and so are the weights, so eight samples give 8.
  EXPECT_NEAR(pixel[3], 8.0f, 1e-5f);  // alpha along the step itself
}

TEST_F(HdrRoutines, GhostsMirrorTheLightThroughTheCentre) {
  // Texel (x, y) of the 8 x 8 source is x + 8 y. A ghost of scale s
  // shows at pixel offset d (from the centre, in texture coordinates) the
  // texel at d x s x (1 + distortion x 4 |d|^2) x the channel's reach,
  // times its colour and 1 - 4 x that sample's squared offset.
  struct Case {
    const char* what;
    float scale, distortion;
    Vec4 dispersion;
    int x, y;    // the pixel
    int rx, ry;  // the texel red shows
    int gx, gy;  // the texel green shows
  };
  // In the first case pixel (2, 3) lies at (-0.1875, -0.0625) from the centre. Scale -1 turns that
  // into (0.1875, 0.0625), which is 5.5 and 4.5 in texels: texel (5, 4), value 37.
  const Case cases[] = {
      {"mirrored", -1, 0, {}, 2, 3, 5, 4, 5, 4},
      {"red three times as far", -1, 0, {2, 0, 0, 0}, 3, 3, 5, 5, 4, 4},
      {"twice the size, same side", 0.5f, 0, {}, 1, 2, 2, 3, 2, 3},
      {"bent towards the edge", -1, 1, {}, 1, 3, 7, 4, 7, 4},
  };
  const Vec4 colour = {1, 0.5f, 0.25f, 0};
  makeTarget(8, 8, D3DFMT_A32B32G32R32F);
  use("HdrGhost");
  bind(0, 8, 8, [](int x, int y) { return float(x + 8 * y); });
  for (const Case& c : cases) {
    set(kHdrGhosts, {colour[0], colour[1], colour[2], c.scale});
    set(kHdrGhostShape, {c.distortion, 1, 0, 0});
    set(kHdrDispersion, c.dispersion);
    drawAll(8, 8);
    // The offset of the pixel's centre, not its corner, from the middle of the picture.
    const float du = (float(c.x) + 0.5f) / 8 - 0.5f;
    const float dv = (float(c.y) + 0.5f) / 8 - 0.5f;
    // For pixel (1, 3) with distortion 1 this is 1 + 4 * 0.1015625 = 1.40625, which moves the
    // sample from column 6 out to column 7.
    const float bend = 1 + c.distortion * 4 * (du * du + dv * dv);
    const Vec4 pixel = at(c.x, c.y);
    for (std::size_t ch = 0; ch < 2; ++ch) {
      const float f = c.scale * bend * (1 + c.dispersion[ch]);
      // Falls to 0 at half a picture from the centre and is cut there, so samples farther out add
      // no negative light. The mirrored case gives 1 - 4 * 0.0390625 = 0.84375.
      const float aperture = 1 - 4 * (du * du + dv * dv) * f * f;
      const int tx = ch == 0 ? c.rx : c.gx;
      const int ty = ch == 0 ? c.ry : c.gy;
      EXPECT_NEAR(pixel[ch], float(tx + 8 * ty) * colour[ch] * std::max(aperture, 0.0f), 1e-3f)
          << c.what << ", channel " << ch;
    }
    EXPECT_EQ(pixel[3], 1.0f) << c.what;
  }
  // No ghost asked for: black; more than eight count as eight.
  set(kHdrGhostShape, {0, 0, 0, 0});
  drawAll(8, 8);
  EXPECT_EQ(at(2, 3)[0], 0.0f);
  set(kHdrGhosts, {1, 1, 1, -1});
  for (int g = 1; g < 8; ++g) {
    set(kHdrGhosts + g, {1, 1, 1, -1});
  }
  // A ninth would read the shape register after the eight: a green ghost
  // of scale 0.
  set(kHdrGhostShape, {0, 100, 0, 0});
  set(kHdrDispersion, {});
  drawAll(8, 8);
  // Eight equal ghosts of texel value 37, dimmed by 1 - 10 / 64 = 0.84375, make 249.75. The
  // offsets 1.5 and 0.5 are in texels, hence the division by 8 squared.
  const float eight = 8 * 37 * (1 - 4 * (1.5f * 1.5f + 0.5f * 0.5f) / 64);
  EXPECT_NEAR(at(2, 3)[0], eight, 1e-3f);
  // Green is the channel in which a ninth ghost would show.
  EXPECT_NEAR(at(2, 3)[1], eight, 1e-3f);
}

TEST_F(HdrRoutines, AfterImageKeepsItsShareAndTakesTheRestFromTheLight) {
  makeTarget(1, 1, D3DFMT_A32B32G32R32F);
  use("HdrAfterImage");
  bind(0, 1, 1, [](int, int) { return 2.0f; });  // the last after-image
  bind(1, 1, 1, [](int, int) { return 3.0f; });  // the light now
  const float nan = std::nanf("");
  const struct {
    float sensitivity, kept, expected;
  } cases[] = {{0.5f, 0.25f, 2 * 0.25f + 1.5f * 0.75f},
               {0.5f, 1, 2},
               {0.5f, 0, 1.5f},
               {0.5f, 7, 2},
               {0.5f, nan, 1.5f},
               {0, 0.5f, 1}};
  for (const auto& c : cases) {
    set(kHdrAfterImage, {c.sensitivity, c.kept, 0, 0});
    drawAll(1, 1);
    const Vec4 pixel = at(0, 0);
    // Exact comparison works because these inputs and results have exact float values.
    EXPECT_EQ(pixel[0], c.expected) << c.sensitivity << " " << c.kept;
    EXPECT_EQ(pixel[2], c.expected) << c.sensitivity << " " << c.kept;
    EXPECT_EQ(pixel[3], 1.0f);
  }
}

TEST_F(HdrRoutines, MergeAddsTheFirstSamplersTimesTheFactor) {
  makeTarget(1, 1, D3DFMT_A32B32G32R32F);
  use("HdrMergeTextures");
  bind(0, 1, 1, [](int, int) { return 1.0f; });
  bind(1, 1, 1, [](int, int) { return 2.0f; });
  bind(2, 1, 1, [](int, int) { return 4.0f; });
  const struct {
    float count, factor, expected;
  } cases[] = {{2, 0.5f, 1.5f}, {3, 1, 7}, {0, 1, 0}, {-4, 1, 0}};
  for (const auto& c : cases) {
    set(kHdrScale, {c.factor, c.count, 0, 0});
    drawAll(1, 1);
    EXPECT_NEAR(at(0, 0)[0], c.expected, 1e-6f) << c.count;
  }
}

TEST_F(HdrRoutines, FinalPictureIsToneMappedWithBloomAndStarAdded) {
  makeTarget(1, 1, D3DFMT_A32B32G32R32F);
  use("HdrFinalScenePass");
  bind(0, 1, 1, [](int, int) { return 2.0f; });  // the scene
  bind(1, 1, 1, [](int, int) { return 0.1f; });  // bloom
  bind(2, 1, 1, [](int, int) { return 0.2f; });  // star
  bind(3, 1, 1, [](int, int) { return 1.0f; });  // adapted luminance
  set(kHdrMiddleGray, {1.001f, 0, 0, 0});        // exposure 1
  set(kHdrBloomStarScale, {2, 0.5f, 0, 0});
  const struct {
    float curve, mapped;
  } cases[] = {{0, 2}, {1, 2.0f / 3.0f}, {2, 1 - std::exp(-2.0f)}, {5, 2.0f / 3.0f}};
  for (const auto& c : cases) {
    set(kHdrToneMap, {c.curve, 0, 0, 0});
    drawAll(1, 1);
    const Vec4 pixel = at(0, 0);
    // Bloom, 0.1 * 2, and star, 0.2 * 0.5, are added after the curve and are not compressed by it:
    // curve 1 gives 0.6667 + 0.3.
    EXPECT_NEAR(pixel[0], c.mapped + 0.2f + 0.1f, 1e-5f) << c.curve;
    EXPECT_EQ(pixel[3], 1.0f);
  }
  // Ghosts and after-image add times their scales; a scale of 0 does not
  // even read its sampler.
  const float nan = std::nanf("");
  // NaN times 0 is still NaN, so reading either sampler and scaling it by 0 would spoil the pixel.
  bind(4, 1, 1, [nan](int, int) { return nan; });
  bind(5, 1, 1, [nan](int, int) { return nan; });
  set(kHdrToneMap, {0, 0, 0, 0});
  drawAll(1, 1);
  EXPECT_NEAR(at(0, 0)[0], 2 + 0.2f + 0.1f, 1e-5f);
  bind(4, 1, 1, [](int, int) { return 0.3f; });
  bind(5, 1, 1, [](int, int) { return 0.4f; });
  set(kHdrBloomStarScale, {2, 0.5f, 2, 0.5f});
  drawAll(1, 1);
  EXPECT_NEAR(at(0, 0)[0], 2 + 0.2f + 0.1f + 0.6f + 0.2f, 1e-5f);
  set(kHdrBloomStarScale, {2, 0.5f, 0, 0});
  // In the dark, the blue shift turns a grey blue.
  bind(3, 1, 1, [](int, int) { return 0.0f; });
  set(kHdrMiddleGray, {0.001f, 0, 0, 0});
  set(kHdrToneMap, {0, 1, 0, 0});
  // The exposure is 0.001 / (0 + 0.001) = 1 as before, and the scene, bloom and star are grey, so
  // a difference between the channels can come only from the shift.
  drawAll(1, 1);
  const Vec4 night = at(0, 0);
  EXPECT_GT(night[2], night[1]);
}

TEST_F(HdrRoutines, GiveTheSamePixelsForAnyNumberOfThreads) {
  makeTarget(67, 45, D3DFMT_A32B32G32R32F);
  for (int s = 0; s < 8; ++s) {
    // Each sampler gets its own width and pattern, so a routine that mixes up samplers or sizes
    // between threads changes the picture.
    bind(s, 37 + s, 29, [s](int x, int y) { return float((x * 7 + y * 13 + s) % 17) / 4.0f; });
  }
  set(kHdrMiddleGray, {0.5f, 0, 0, 0});
  set(kHdrBrightPass, {0.5f, 1, 0, 0});
  set(kHdrLuminanceRange, {0, 100, 0, 0});
  set(kHdrAdaptation, {0.5f, 0, 0, 0});
  set(kHdrToneMap, {1, 1, 0, 0});
  set(kHdrStep, {1.5f, 0.5f, 0, 0});
  set(kHdrScale, {0.25f, 8, 0, 0});
  // The ghosts' scales run from 1.5 down to -1.3 without touching 0, so both upright and mirrored
  // ghosts are drawn.
  for (int k = 0; k < 8; ++k) {
    set(kHdrStarWeights + k, {0.1f, 0.2f, 0.3f, 1});
    set(kHdrGhosts + k, {0.3f, 0.2f, 0.1f, 1.5f - 0.4f * float(k)});
  }
  set(kHdrGhostShape, {0.05f, 8, 0, 0});
  set(kHdrDispersion, {0.15f, 0, -0.15f, 0});
  set(kHdrAfterImage, {0.25f, 0.8f, 0, 0});
  set(kHdrBloomStarScale, {1, 0.5f, 1.5f, 0.5f});
  for (const char* name : kHdrNames) {
    use(name);
    // Clears, draws and reads back in one go, so the second run cannot pass on pixels left by the
    // first.
    const auto frame = [&] {
      drawAll(67, 45);
      return readTarget(target);
    };
    const auto [one, four] = testing_support::onOneAndFourThreads(frame);
    EXPECT_EQ(one, four) << name;
    // Two empty pictures would also be equal, so the comparison above means something only if the
    // routine wrote a byte other than 0.
    EXPECT_TRUE(one != std::vector<std::uint8_t>(one.size(), 0)) << name << " drew nothing";
  }
}

}  // namespace
}  // namespace shading_test
