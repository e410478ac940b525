// The HDR family: full-screen quads in screen positions (pre-transformed
// corners on the target's pixel edges, texture coordinate set 0 across the
// source) whose pixel parts read float textures at texel offsets of their
// own and write floats. Together they make the HDR picture: the scene made
// smaller, its mean luminance, the luminance the eye has adapted to, the
// bright parts, their bloom, star streaks and ghosts, the after-image the
// light leaves, and the tone-mapped result.
// Offsets are in texels of the sampler's level 0; every pixel reads only
// its own coordinates, so any split of the rows gives the same pixels.

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include <shading/SceneRoutines.h>

namespace Zelvo::shading {
namespace {

namespace hdr_registers {
// g_fMiddleGray (x); g_vBrightPass: threshold, offset; g_vLuminanceRange:
// min, max; g_fAdaptation: share of the way (x); g_vBloomStarScale: bloom,
// star, ghosts, after-image; g_vToneMap: operator, blue shift;
// g_vSampleStep: texels between samples; g_vSampleScale: factor, count;
// g_avStarWeights[8]: rgba per sample; g_avGhosts[8]: colour, scale (w);
// g_vGhostShape: distortion, count; g_vDispersion: red, green, blue;
// g_vAfterImage: sensitivity, share kept.
constexpr int kMiddleGray = scene_registers::kFamily;
constexpr int kBrightPass = kMiddleGray + 1;
constexpr int kLuminanceRange = kMiddleGray + 2;
constexpr int kAdaptation = kMiddleGray + 3;
constexpr int kBloomStarScale = kMiddleGray + 4;
constexpr int kToneMap = kMiddleGray + 5;
constexpr int kStep = kMiddleGray + 6;
constexpr int kScale = kMiddleGray + 7;
constexpr int kStarWeights = kMiddleGray + 8;
constexpr int kGhosts = kMiddleGray + 16;
constexpr int kGhostShape = kMiddleGray + 24;
constexpr int kDispersion = kMiddleGray + 25;
constexpr int kAfterImage = kMiddleGray + 26;
}  // namespace hdr_registers

constexpr int kHdrUv = 0;
constexpr int kHdrVaryings = 2;
constexpr int kHdrStarSamples = 8;
constexpr int kHdrMergeSamplers = 8;
constexpr int kHdrGhosts = 8;
constexpr int kHdrBloomRadius = 7;
constexpr float kHdrBloomDeviation = 3.0f;
// Keeps the logarithm of black finite and the exposure of a dark scene.
constexpr float kHdrLuminanceFloor = 0.0001f;
constexpr float kHdrExposureFloor = 0.001f;
const float kHdrLuminanceWeights[3] = {0.2125f, 0.7154f, 0.0721f};
// Where a scene seen at night drifts: a dim blue.
const float kHdrNightColour[3] = {1.05f, 0.97f, 1.27f};

// One sample of a pixel's neighbourhood.
struct HdrTap {
  float dx;
  float dy;
  float weight;
};

void hdrQuadVertex(const RoutineVertex& in, const Vec4*, float* position, float* out) {
  // Pixel centres lie on whole coordinates: a corner on a pixel's edge
  // stays on it.
  position[0] = in.position[0] - 0.5f;
  position[1] = in.position[1] - 0.5f;
  position[2] = in.position[2];
  position[3] = in.position[3];
  out[kHdrUv] = in.texcoord[0][0];
  out[kHdrUv + 1] = in.texcoord[0][1];
}

float hdrLuminance(const float* rgb) {
  return rgb[0] * kHdrLuminanceWeights[0] + rgb[1] * kHdrLuminanceWeights[1] +
         rgb[2] * kHdrLuminanceWeights[2];
}

// Sampler s at each pixel's coordinates moved by (dx, dy) texels.
void hdrSampleAt(const RoutinePixels& pixels, int s, float dx, float dy, float* rgba) {
  int width = 0;
  int height = 0;
  pixels.textureSize(s, width, height);
  const float du = dx / static_cast<float>(std::max(width, 1));
  const float dv = dy / static_cast<float>(std::max(height, 1));
  const float* u0 = pixels.varying(kHdrUv);
  const float* v0 = pixels.varying(kHdrUv + 1);
  float u[kSpanChunk];
  float v[kSpanChunk];
  for (int i = 0; i < pixels.count(); ++i) {
    u[i] = u0[i] + du;
    v[i] = v0[i] + dv;
  }
  pixels.sampleFloatsAt(s, pixels.count(), u, v, 0.0f, rgba);
}

// The weighted sum of the taps of sampler s, four floats per pixel.
void hdrSumTaps(const RoutinePixels& pixels, int s, const HdrTap* taps, int n, float* rgba) {
  const int count = pixels.count();
  std::fill(rgba, rgba + 4 * count, 0.0f);
  float texels[4 * kSpanChunk];
  for (int t = 0; t < n; ++t) {
    hdrSampleAt(pixels, s, taps[t].dx, taps[t].dy, texels);
    for (int i = 0; i < 4 * count; ++i) {
      rgba[i] += texels[i] * taps[t].weight;
    }
  }
}

// A square of side x side texels around the pixel's centre, averaged.
template <int kSide>
struct HdrBoxTaps {
  HdrTap taps[kSide * kSide];
  HdrBoxTaps() {
    const float half = 0.5f * static_cast<float>(kSide - 1);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        taps[y * kSide + x] = {static_cast<float>(x) - half, static_cast<float>(y) - half,
                               1.0f / static_cast<float>(kSide * kSide)};
      }
    }
  }
};

template <int kSide>
void hdrDownScalePixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  static const HdrBoxTaps<kSide> box;
  hdrSumTaps(pixels, 0, box.taps, kSide * kSide, out[0]);
}

// The mean of the logarithm of the luminance over 3 x 3 texels.
void hdrLumInitialPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  static const HdrBoxTaps<3> box;
  const int count = pixels.count();
  float sum[kSpanChunk] = {};
  float texels[4 * kSpanChunk];
  for (const HdrTap& tap : box.taps) {
    hdrSampleAt(pixels, 0, tap.dx, tap.dy, texels);
    for (int i = 0; i < count; ++i) {
      sum[i] += std::log(hdrLuminance(texels + 4 * i) + kHdrLuminanceFloor) * tap.weight;
    }
  }
  for (int i = 0; i < count; ++i) {
    float* o = out[0] + 4 * i;
    o[0] = o[1] = o[2] = sum[i];
    o[3] = 1.0f;
  }
}

// 4 x 4 means of logarithms, turned back into a luminance.
void hdrLumFinalPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  static const HdrBoxTaps<4> box;
  float mean[4 * kSpanChunk];
  hdrSumTaps(pixels, 0, box.taps, 16, mean);
  for (int i = 0; i < pixels.count(); ++i) {
    float* o = out[0] + 4 * i;
    o[0] = o[1] = o[2] = std::exp(mean[4 * i]);
    o[3] = 1.0f;
  }
}

// The adapted luminance (sampler 0) moves the share g_fAdaptation of the way
// to the measured one (sampler 1), within the luminance range.
void hdrAdaptedLumPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  using namespace hdr_registers;
  const Vec4* constants = pixels.constants();
  const float share = saturate(constants[kAdaptation][0]);
  const float lowest = constants[kLuminanceRange][0];
  const float highest = constants[kLuminanceRange][1];
  float last[4 * kSpanChunk];
  float now[4 * kSpanChunk];
  hdrSampleAt(pixels, 0, 0.0f, 0.0f, last);
  hdrSampleAt(pixels, 1, 0.0f, 0.0f, now);
  for (int i = 0; i < pixels.count(); ++i) {
    const float moved = mix(last[4 * i], now[4 * i], share);
    // A NaN ends at the lowest value.
    const float adapted = moved > lowest ? std::min(moved, highest) : lowest;
    float* o = out[0] + 4 * i;
    o[0] = o[1] = o[2] = adapted;
    o[3] = 1.0f;
  }
}

// The scene's exposure for an adapted luminance.
float hdrExposure(const Vec4* constants, float adapted) {
  return constants[hdr_registers::kMiddleGray][0] / (std::max(adapted, 0.0f) + kHdrExposureFloor);
}

// What is brighter than the threshold after exposure (sampler 0 the scene,
// sampler 1 the adapted luminance), squeezed into 0..1 by the offset.
void hdrBrightPassPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  using namespace hdr_registers;
  const Vec4* constants = pixels.constants();
  const float threshold = constants[kBrightPass][0];
  const float offset = constants[kBrightPass][1];
  float scene[4 * kSpanChunk];
  float adapted[4 * kSpanChunk];
  hdrSampleAt(pixels, 0, 0.0f, 0.0f, scene);
  hdrSampleAt(pixels, 1, 0.0f, 0.0f, adapted);
  for (int i = 0; i < pixels.count(); ++i) {
    const float exposure = hdrExposure(constants, adapted[4 * i]);
    float* o = out[0] + 4 * i;
    for (int c = 0; c < 3; ++c) {
      const float bright = std::max(scene[4 * i + c] * exposure - threshold, 0.0f);
      const float squeezed = bright / (offset + bright);
      o[c] = squeezed == squeezed ? squeezed : 0.0f;  // 0 / 0 when both are 0
    }
    o[3] = 1.0f;
  }
}

// Weights of a Gaussian with this deviation at `distance`.
float hdrGaussian(float distance, float deviation) {
  return std::exp(-distance * distance / (2.0f * deviation * deviation));
}

struct HdrGaussTaps {
  HdrTap taps[13];
  HdrGaussTaps() {
    int n = 0;
    float total = 0.0f;
    for (int y = -2; y <= 2; ++y) {
      for (int x = -2; x <= 2; ++x) {
        if (std::abs(x) + std::abs(y) <= 2) {
          const auto dx = static_cast<float>(x);
          const auto dy = static_cast<float>(y);
          taps[n] = {dx, dy, hdrGaussian(std::sqrt(dx * dx + dy * dy), 1.0f)};
          total += taps[n].weight;
          ++n;
        }
      }
    }
    for (HdrTap& tap : taps) {
      tap.weight /= total;
    }
  }
};

// A Gaussian blur over the 13 texels within two steps of the centre.
void hdrGaussPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  static const HdrGaussTaps gauss;
  hdrSumTaps(pixels, 0, gauss.taps, 13, out[0]);
}

// One direction of the bloom: 15 texels along g_vSampleStep, a Gaussian of
// deviation 3 times g_vSampleScale.x.
void hdrBloomPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  using namespace hdr_registers;
  const Vec4* constants = pixels.constants();
  HdrTap taps[2 * kHdrBloomRadius + 1];
  float total = 0.0f;
  for (int k = -kHdrBloomRadius; k <= kHdrBloomRadius; ++k) {
    total += hdrGaussian(static_cast<float>(k), kHdrBloomDeviation);
  }
  for (int k = -kHdrBloomRadius; k <= kHdrBloomRadius; ++k) {
    const auto d = static_cast<float>(k);
    taps[k + kHdrBloomRadius] = {d * constants[kStep][0], d * constants[kStep][1],
                                 hdrGaussian(d, kHdrBloomDeviation) / total * constants[kScale][0]};
  }
  hdrSumTaps(pixels, 0, taps, 2 * kHdrBloomRadius + 1, out[0]);
}

// How far each channel reaches, as a share of the distance asked for:
// 1 + g_vDispersion's red, green and blue; alpha 1.
std::array<float, 4> hdrChannelReach(const Vec4* constants) {
  const Vec4& dispersion = constants[hdr_registers::kDispersion];
  return {1.0f + dispersion[0], 1.0f + dispersion[1], 1.0f + dispersion[2], 1.0f};
}

// Sampler s with each channel at (dx, dy) texels times its reach; the
// channels of one reach share a sample.
void hdrSampleSpreadAt(const RoutinePixels& pixels, int s, float dx, float dy,
                       const std::array<float, 4>& reach, float* rgba) {
  const int count = pixels.count();
  float texels[4 * kSpanChunk];
  for (std::size_t c = 0; c < 4; ++c) {
    if (std::find(reach.begin(), reach.begin() + c, reach[c]) != reach.begin() + c) {
      continue;  // sampled with an earlier channel
    }
    hdrSampleAt(pixels, s, dx * reach[c], dy * reach[c], texels);
    for (std::size_t e = c; e < 4; ++e) {
      if (reach[e] == reach[c]) {
        for (int i = 0; i < count; ++i) {
          rgba[4 * i + e] = texels[4 * i + e];
        }
      }
    }
  }
}

// One pass of a star streak: eight samples k g_vSampleStep texels along
// (each channel that times its reach, hdrChannelReach), each times its
// colour g_avStarWeights[k].
void hdrStarPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  using namespace hdr_registers;
  const Vec4* constants = pixels.constants();
  const std::array<float, 4> reach = hdrChannelReach(constants);
  const int count = pixels.count();
  float* o = out[0];
  std::fill(o, o + 4 * count, 0.0f);
  float texels[4 * kSpanChunk];
  for (int k = 0; k < kHdrStarSamples; ++k) {
    const auto d = static_cast<float>(k);
    hdrSampleSpreadAt(pixels, 0, d * constants[kStep][0], d * constants[kStep][1], reach, texels);
    const Vec4& weight = constants[kStarWeights + k];
    for (int i = 0; i < count; ++i) {
      for (int c = 0; c < 4; ++c) {
        o[4 * i + c] += texels[4 * i + c] * weight[static_cast<std::size_t>(c)];
      }
    }
  }
}

// The first g_vSampleScale.y samplers (at most 8) added up, each times
// g_vSampleScale.x.
void hdrMergePixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  using namespace hdr_registers;
  const Vec4* constants = pixels.constants();
  const float wanted = constants[kScale][1];
  const int samplers =
      wanted > 0.0f ? static_cast<int>(std::min(wanted + 0.5f, float{kHdrMergeSamplers})) : 0;
  const int count = pixels.count();
  float* o = out[0];
  std::fill(o, o + 4 * count, 0.0f);
  float texels[4 * kSpanChunk];
  for (int s = 0; s < samplers; ++s) {
    hdrSampleAt(pixels, s, 0.0f, 0.0f, texels);
    for (int i = 0; i < 4 * count; ++i) {
      o[i] += texels[i] * constants[kScale][0];
    }
  }
}

// Ghosts of the bright light (sampler 0), as a lens makes them: the first
// g_vGhostShape.y (at most 8) of g_avGhosts, each the picture scaled by its
// w about the centre (negative: mirrored through it) and times its colour.
// The scale grows by g_vGhostShape.x times 4 x the pixel's squared offset
// from the centre (1 at the middle of an edge) and, per channel, by its
// reach (hdrChannelReach). A ghost fades out as its sample leaves the
// centre: times 1 - 4 x the sample's squared offset, 0 from the middle of
// an edge on.
void hdrGhostPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  using namespace hdr_registers;
  const Vec4* constants = pixels.constants();
  const std::array<float, 4> reach = hdrChannelReach(constants);
  const float distortion = constants[kGhostShape][0];
  const float wanted = constants[kGhostShape][1];
  const int ghosts =
      wanted > 0.0f ? static_cast<int>(std::min(wanted + 0.5f, float{kHdrGhosts})) : 0;
  const int count = pixels.count();
  const float* u0 = pixels.varying(kHdrUv);
  const float* v0 = pixels.varying(kHdrUv + 1);
  float bend[kSpanChunk];
  for (int i = 0; i < count; ++i) {
    const float du = u0[i] - 0.5f;
    const float dv = v0[i] - 0.5f;
    bend[i] = 1.0f + distortion * 4.0f * (du * du + dv * dv);
  }
  float* o = out[0];
  std::fill(o, o + 4 * count, 0.0f);
  float u[kSpanChunk];
  float v[kSpanChunk];
  float texels[4 * kSpanChunk];
  for (int g = 0; g < ghosts; ++g) {
    const Vec4& ghost = constants[kGhosts + g];
    for (std::size_t c = 0; c < 3; ++c) {
      for (int i = 0; i < count; ++i) {
        const float scale = ghost[3] * bend[i] * reach[c];
        u[i] = 0.5f + (u0[i] - 0.5f) * scale;
        v[i] = 0.5f + (v0[i] - 0.5f) * scale;
      }
      pixels.sampleFloatsAt(0, count, u, v, 0.0f, texels);
      for (int i = 0; i < count; ++i) {
        const float du = u[i] - 0.5f;
        const float dv = v[i] - 0.5f;
        const float aperture = saturate(1.0f - 4.0f * (du * du + dv * dv));
        o[4 * i + c] += texels[4 * i + c] * ghost[c] * aperture;
      }
    }
  }
  for (int i = 0; i < count; ++i) {
    o[4 * i + 3] = 1.0f;
  }
}

// The after-image the light leaves: the last one (sampler 0) times the share
// kept, g_vAfterImage.y (0..1), plus the light now (sampler 1) times the
// sensitivity, g_vAfterImage.x, times the rest.
void hdrAfterImagePixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  using namespace hdr_registers;
  const Vec4* constants = pixels.constants();
  const float sensitivity = constants[kAfterImage][0];
  const float kept = saturate(constants[kAfterImage][1]);
  float last[4 * kSpanChunk];
  float now[4 * kSpanChunk];
  hdrSampleAt(pixels, 0, 0.0f, 0.0f, last);
  hdrSampleAt(pixels, 1, 0.0f, 0.0f, now);
  for (int i = 0; i < pixels.count(); ++i) {
    float* o = out[0] + 4 * i;
    for (int c = 0; c < 3; ++c) {
      o[c] = last[4 * i + c] * kept + now[4 * i + c] * sensitivity * (1.0f - kept);
    }
    o[3] = 1.0f;
  }
}

// The tone curve: 0 none, 2 exponential, any other Reinhard's x / (1 + x).
float hdrToneCurve(float x, int curve) {
  if (curve == 0) {
    return x;
  }
  return curve == 2 ? 1.0f - std::exp(-x) : x / (1.0f + x);
}

// The picture: the scene (sampler 0) exposed for the adapted luminance
// (sampler 3), drifting blue in the dark with the blue shift, tone-mapped,
// with the bloom (sampler 1), the star (sampler 2), the ghosts (sampler 4)
// and the after-image (sampler 5) added, each times its scale; one whose
// scale is 0 is not read.
void hdrFinalPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  using namespace hdr_registers;
  const Vec4* constants = pixels.constants();
  const int curve = static_cast<int>(std::lround(std::clamp(constants[kToneMap][0], -8.0f, 8.0f)));
  const bool blueShift = constants[kToneMap][1] != 0.0f;
  const float bloomScale = constants[kBloomStarScale][0];
  const float starScale = constants[kBloomStarScale][1];
  const float ghostScale = constants[kBloomStarScale][2];
  const float afterImageScale = constants[kBloomStarScale][3];
  const int count = pixels.count();
  float scene[4 * kSpanChunk];
  float bloom[4 * kSpanChunk];
  float star[4 * kSpanChunk];
  float adapted[4 * kSpanChunk];
  hdrSampleAt(pixels, 0, 0.0f, 0.0f, scene);
  hdrSampleAt(pixels, 1, 0.0f, 0.0f, bloom);
  hdrSampleAt(pixels, 2, 0.0f, 0.0f, star);
  hdrSampleAt(pixels, 3, 0.0f, 0.0f, adapted);
  float glow[4 * kSpanChunk] = {};
  float texels[4 * kSpanChunk];
  for (const auto& [sampler, scale] : {std::pair{4, ghostScale}, std::pair{5, afterImageScale}}) {
    if (scale != 0.0f) {
      hdrSampleAt(pixels, sampler, 0.0f, 0.0f, texels);
      for (int i = 0; i < 4 * count; ++i) {
        glow[i] += texels[i] * scale;
      }
    }
  }
  for (int i = 0; i < count; ++i) {
    float* colour = scene + 4 * i;
    if (blueShift) {
      const float night = saturate(1.0f - (adapted[4 * i] + 1.5f) / 4.1f);
      const float grey = hdrLuminance(colour);
      for (int c = 0; c < 3; ++c) {
        colour[c] = mix(colour[c], grey * kHdrNightColour[c], night);
      }
    }
    const float exposure = hdrExposure(constants, adapted[4 * i]);
    float* o = out[0] + 4 * i;
    for (int c = 0; c < 3; ++c) {
      o[c] = hdrToneCurve(colour[c] * exposure, curve) + bloom[4 * i + c] * bloomScale +
             star[4 * i + c] * starScale + glow[4 * i + c];
    }
    o[3] = 1.0f;
  }
}

ShadingRoutine hdrRoutine(const char* name, std::uint32_t samplers,
                          void (*shade)(const RoutinePixels&, const RoutineOutputs&,
                                        std::uint8_t*)) {
  ShadingRoutine r;
  r.name = name;
  r.positions = RoutinePositions::Screen;
  r.varyings = kHdrVaryings;
  r.samplers = samplers;
  r.vertex = hdrQuadVertex;
  r.outputs = 1;
  r.shade = shade;
  return r;
}

}  // namespace

std::vector<ShadingRoutine> hdrRoutines() {
  return {hdrRoutine("HdrDownScale4x4", 0x1, hdrDownScalePixels<4>),
          hdrRoutine("HdrDownScale2x2", 0x1, hdrDownScalePixels<2>),
          hdrRoutine("HdrSampleLumInitial", 0x1, hdrLumInitialPixels),
          hdrRoutine("HdrSampleLumFinal", 0x1, hdrLumFinalPixels),
          hdrRoutine("HdrCalculateAdaptedLum", 0x3, hdrAdaptedLumPixels),
          hdrRoutine("HdrBrightPassFilter", 0x3, hdrBrightPassPixels),
          hdrRoutine("HdrGaussBlur5x5", 0x1, hdrGaussPixels),
          hdrRoutine("HdrBloom", 0x1, hdrBloomPixels),
          hdrRoutine("HdrStar", 0x1, hdrStarPixels),
          hdrRoutine("HdrMergeTextures", 0xFF, hdrMergePixels),
          hdrRoutine("HdrGhost", 0x1, hdrGhostPixels),
          hdrRoutine("HdrAfterImage", 0x3, hdrAfterImagePixels),
          hdrRoutine("HdrFinalScenePass", 0x3F, hdrFinalPixels)};
}

}  // namespace Zelvo::shading
