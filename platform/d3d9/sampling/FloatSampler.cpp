#include "platform/d3d9/sampling/FloatSampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <emmintrin.h>

#include <platform/d3d9/formats/FormatInfo.h>
#include <platform/d3d9/kernels/PixelMath.h>
#include <platform/d3d9/kernels/RasterKernels.h>

namespace platform::d3d9 {
namespace {

// The texel a position in texels falls in; any float, NaN included,
// gives a defined index far outside every texture.
int texelIndex(float f) {
  constexpr float kLimit = 1073741824.0f;  // 2^30
  f = f > -kLimit ? f : -kLimit;
  f = f < kLimit ? f : kLimit;
  return static_cast<int>(std::floor(f));
}

struct Addressing {
  DWORD u;
  DWORD v;
};

void readTexel(const FloatLevel& level, Addressing a, const float* border, int i, int j,
               float* out) {
  const int x = addressTexel(a.u, i, level.width);
  const int y = addressTexel(a.v, j, level.height);
  if (x < 0 || y < 0) {
    std::memcpy(out, border, 4 * sizeof(float));
    return;
  }
  const float* texel =
      level.texels + level.channels * (static_cast<std::ptrdiff_t>(y) * level.pitch + x);
  for (int c = 0; c < 4; ++c) {
    out[c] = c < level.channels ? texel[c] : 1.0f;
  }
}

void sampleLevel(const FloatLevel& level, Filter filter, Addressing a, const float* border, float u,
                 float v, float* out) {
  const float fu = u * static_cast<float>(level.width);
  const float fv = v * static_cast<float>(level.height);
  if (filter == Filter::Point) {
    readTexel(level, a, border, texelIndex(fu), texelIndex(fv), out);
    return;
  }
  const int i = texelIndex(fu - 0.5f);
  const int j = texelIndex(fv - 0.5f);
  const float across = std::isfinite(fu) ? fu - 0.5f - static_cast<float>(i) : 0.0f;
  const float down = std::isfinite(fv) ? fv - 0.5f - static_cast<float>(j) : 0.0f;
  float t[4][4];
  readTexel(level, a, border, i, j, t[0]);
  readTexel(level, a, border, i + 1, j, t[1]);
  readTexel(level, a, border, i, j + 1, t[2]);
  readTexel(level, a, border, i + 1, j + 1, t[3]);
  for (int c = 0; c < 4; ++c) {
    const float top = t[0][c] + (t[1][c] - t[0][c]) * across;
    const float bottom = t[2][c] + (t[3][c] - t[2][c]) * across;
    out[c] = top + (bottom - top) * down;
  }
}

// One pixel of a float chain at the chosen level(s).
void sampleChain(const FloatChain& chain, const LodChoice& choice, Addressing a,
                 const float* border, float u, float v, float* out) {
  sampleLevel(chain.levels[static_cast<std::size_t>(choice.level)], choice.filter, a, border, u, v,
              out);
  if (choice.next >= 0) {
    float lower[4];
    sampleLevel(chain.levels[static_cast<std::size_t>(choice.next)], choice.filter, a, border, u, v,
                lower);
    const float f = static_cast<float>(choice.frac) / 256.0f;
    for (int c = 0; c < 4; ++c) {
      out[c] += (lower[c] - out[c]) * f;
    }
  }
}

// Runs shorter than this are sampled here, one pixel at a time, rather
// than through the kernels, whose setup then costs more than the sampling.
constexpr int kScalarRun = 8;

// One pixel of a level the kernels read (fusedLevel), as they read it:
// the same fixed-point position, addressing and blends (lerp8 on each
// channel), bit for bit. The channels come as 16-bit lanes 0-3 in the
// word's order (blue, green, red, alpha).
class FusedPixel {
 public:
  FusedPixel(const LevelView& level, bool linear) : l_(level), linear_(linear) {}

  __m128i operator()(float u, float v) const {
    const std::int32_t s = fixed(u, l_.width);
    const std::int32_t t = fixed(v, l_.height);
    const __m128i alphaOr = _mm_cvtsi32_si128(static_cast<int>(l_.alphaOr));
    if (!linear_) {
      const int x = address(pointTexel(s), l_.width, l_.wrapU);
      const int y = address(pointTexel(t), l_.height, l_.wrapV);
      const auto texel = static_cast<int>(l_.texels[static_cast<std::ptrdiff_t>(y) * l_.pitch + x]);
      return _mm_unpacklo_epi8(_mm_or_si128(_mm_cvtsi32_si128(texel), alphaOr),
                               _mm_setzero_si128());
    }
    int x = 0;
    int y = 0;
    std::uint32_t across = 0;
    std::uint32_t down = 0;
    linearTaps(s, x, across);
    linearTaps(t, y, down);
    const __m128i block = quad(x, y);  // top-left, top-right, bottom-left, bottom-right
    const __m128i zero = _mm_setzero_si128();
    // Down each column: top-left and top-right with the two below them.
    const __m128i columns =
        lerp(_mm_unpacklo_epi8(block, zero), _mm_unpackhi_epi8(block, zero), down);
    const __m128i filtered = lerp(columns, _mm_srli_si128(columns, 8), across);
    return _mm_or_si128(filtered, _mm_unpacklo_epi8(alphaOr, zero));
  }

  // lerp8 on 16-bit lanes: (p (256 - f) + q f + 128) >> 8, which stays
  // below 65536 for bytes.
  static __m128i lerp(__m128i p, __m128i q, std::uint32_t f) {
    const __m128i weight = _mm_set1_epi16(static_cast<short>(f));
    const __m128i rest = _mm_set1_epi16(static_cast<short>(256 - f));
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(p, rest), _mm_mullo_epi16(q, weight));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
  }

 private:
  static std::int32_t fixed(float coord, int size) {
    constexpr float kLimit = 1073741824.0f;  // 2^30
    float scaled = coord * (static_cast<float>(size) * 256.0f);
    scaled = scaled > -kLimit ? scaled : -kLimit;  // NaN lands here
    scaled = scaled < kLimit ? scaled : kLimit;
    return roundToInt(scaled);
  }

  static int address(int i, int size, bool wrap) {
    return wrap ? i & (size - 1) : std::clamp(i, 0, size - 1);
  }

  // The four texels a sample right of and below texel (x, y) blends: one
  // cell where the level has them (they start at column and row -1).
  __m128i quad(int x, int y) const {
    if (l_.cells.origin) {
      const int cx = l_.wrapU ? x & (l_.width - 1) : std::clamp(x, -1, l_.width - 1);
      const int cy = l_.wrapV ? y & (l_.height - 1) : std::clamp(y, -1, l_.height - 1);
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(
          l_.cells.origin + 4 * (static_cast<std::ptrdiff_t>(cy) * l_.cells.pitch + cx)));
    }
    const std::uint32_t* top =
        l_.texels + static_cast<std::ptrdiff_t>(address(y, l_.height, l_.wrapV)) * l_.pitch;
    const std::uint32_t* bottom =
        l_.texels + static_cast<std::ptrdiff_t>(address(y + 1, l_.height, l_.wrapV)) * l_.pitch;
    const int x0 = address(x, l_.width, l_.wrapU);
    const int x1 = address(x + 1, l_.width, l_.wrapU);
    return _mm_setr_epi32(static_cast<int>(top[x0]), static_cast<int>(top[x1]),
                          static_cast<int>(bottom[x0]), static_cast<int>(bottom[x1]));
  }

  const LevelView& l_;
  bool linear_;
};

// Channels in 16-bit lanes (blue, green, red, alpha) as red, green, blue,
// alpha floats in 0..1, divided as the kernels divide.
void channelsToRgba(__m128i channels, float* rgba) {
  const __m128 bgra = _mm_cvtepi32_ps(_mm_unpacklo_epi16(channels, _mm_setzero_si128()));
  _mm_storeu_ps(
      rgba, _mm_div_ps(_mm_shuffle_ps(bgra, bgra, _MM_SHUFFLE(3, 0, 1, 2)), _mm_set1_ps(255.0f)));
}

// The weight of the lower level in a lodCode word.
std::uint32_t weightOf(std::int32_t code) {
  return static_cast<std::uint32_t>(code & 0xFF);
}

void sampleFusedPixels(const LevelView& upper, const LevelView& lower, bool linear,
                       const std::int32_t* weights, const float* u, const float* v, int count,
                       float* rgba) {
  const FusedPixel first(upper, linear);
  const FusedPixel second(lower, linear);
  for (int i = 0; i < count; ++i) {
    __m128i channels = first(u[i], v[i]);
    if (weights && weightOf(weights[i]) != 0) {
      channels = FusedPixel::lerp(channels, second(u[i], v[i]), weightOf(weights[i]));
    }
    channelsToRgba(channels, rgba + 4 * i);
  }
}

// A run the kernels read at one level and filter, each pixel blended with
// the level below by its own weight (null: none).
void sampleFused(const LevelView& upper, const LevelView& lower, bool linear,
                 const std::int32_t* weights, const float* u, const float* v, int count,
                 float* rgba) {
  (count < kScalarRun ? sampleFusedPixels : rasterKernels().trilinearRgba)(
      upper, lower, linear, weights, u, v, count, rgba);
}

// Calls f(first, n) for each run of neighbours among `count` codes that
// agree in the bits of `mask`.
template <class F>
void forEachRun(const std::int32_t* codes, int count, std::int32_t mask, F f) {
  int first = 0;
  for (int i = 1; i < count; ++i) {
    if (((codes[i] ^ codes[first]) & mask) != 0) {
      f(first, i - first);
      first = i;
    }
  }
  if (count > 0) {
    f(first, count - first);
  }
}

// The codes of a run that share their level and filter: through the
// kernels in one go where they read both levels, else a run of each
// choice on its own.
void sampleLevelRun(const SamplerSetup& s, const std::int32_t* codes, const float* u,
                    const float* v, int count, float* rgba) {
  const LodChoice shared = lodChoice(s, codes[0] & ~0xFF);
  const bool blends =
      std::any_of(codes, codes + count, [](std::int32_t c) { return weightOf(c) != 0; });
  LevelView upper;
  LevelView lower;
  if (s.hasTexels() && fusedLevel(s, shared.level, upper) &&
      (!blends || fusedLevel(s, shared.level + 1, lower))) {
    sampleFused(upper, blends ? lower : upper, shared.filter == Filter::Linear,
                blends ? codes : nullptr, u, v, count, rgba);
    return;
  }
  forEachRun(codes, count, ~0, [&](int first, int n) {
    sampleFloats(s, lodChoice(s, codes[first]), u + first, v + first, n, rgba + 4 * first);
  });
}

void fillWhite(int count, float* rgba) {
  std::fill(rgba, rgba + 4 * static_cast<std::ptrdiff_t>(count), 1.0f);
}

// One level of every face of a cube, point sampled and clamped, as
// sampleChain reads it: the common cube (a sky, a reflection), with the
// faces checked once for the run. False, with nothing written, unless all
// six faces have the level, not empty, with four channels.
bool samplePointCube(const SamplerSetup& s, int levelIndex, const float* x, const float* y,
                     const float* z, int count, float* rgba) {
  const std::size_t levels = s.floats[0]->levels.size();
  std::array<const FloatLevel*, 6> faces{};
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const FloatChain* chain = s.floats[f];
    if (!chain || chain->levels.size() != levels) {
      return false;
    }
    const FloatLevel& level = chain->levels[static_cast<std::size_t>(levelIndex)];
    if (level.channels != 4 || level.width <= 0 || level.height <= 0) {
      return false;
    }
    faces[f] = &level;
  }
  for (int i = 0; i < count; ++i) {
    float u = 0.0f;
    float v = 0.0f;
    const FloatLevel& level = *faces[static_cast<std::size_t>(cubeFace(x[i], y[i], z[i], u, v))];
    const int column =
        std::clamp(texelIndex(u * static_cast<float>(level.width)), 0, level.width - 1);
    const int row =
        std::clamp(texelIndex(v * static_cast<float>(level.height)), 0, level.height - 1);
    std::memcpy(rgba + 4 * i,
                level.texels + 4 * (static_cast<std::ptrdiff_t>(row) * level.pitch + column),
                4 * sizeof(float));
  }
  return true;
}

}  // namespace

int cubeFace(float x, float y, float z, float& u, float& v) {
  const float ax = std::fabs(x);
  const float ay = std::fabs(y);
  const float az = std::fabs(z);
  int face = 0;
  float major = 0.0f;
  float sc = 0.0f;
  float tc = 0.0f;
  if (ax >= ay && ax >= az) {
    face = x >= 0.0f ? 0 : 1;
    major = ax;
    sc = x >= 0.0f ? -z : z;
    tc = -y;
  } else if (ay >= az) {
    face = y >= 0.0f ? 2 : 3;
    major = ay;
    sc = x;
    tc = y >= 0.0f ? z : -z;
  } else {
    face = z >= 0.0f ? 4 : 5;
    major = az;
    sc = z >= 0.0f ? x : -x;
    tc = -y;
  }
  // A zero direction (or NaN) looks at the middle of +X.
  const float scale = major > 0.0f ? 0.5f / major : 0.0f;
  u = sc * scale + 0.5f;
  v = tc * scale + 0.5f;
  return face;
}

void sampleFloats(const SamplerSetup& s, const LodChoice& choice, const float* u, const float* v,
                  int count, float* rgba) {
  if (s.hasTexels()) {
    LevelView upper;
    LevelView lower;
    if (fusedLevel(s, choice.level, upper) &&
        (choice.next < 0 || fusedLevel(s, choice.next, lower))) {
      std::int32_t weights[kSpanChunk];
      std::fill_n(weights, count, static_cast<std::int32_t>(choice.frac));
      sampleFused(upper, choice.next < 0 ? upper : lower, choice.filter == Filter::Linear,
                  choice.next < 0 ? nullptr : weights, u, v, count, rgba);
      return;
    }
    std::uint32_t words[kSpanChunk];
    sampleRun(s, choice, u, v, count, words);
    rasterKernels().wordsToRgba(words, count, rgba);
    return;
  }
  if (!s.hasFloats()) {
    fillWhite(count, rgba);
    return;
  }
  float border[4];
  colorToRgba(s.border, border);
  for (int i = 0; i < count; ++i) {
    sampleChain(*s.floats[0], choice, {s.addressU, s.addressV}, border, u[i], v[i], rgba + 4 * i);
  }
}

void sampleFloats(const SamplerSetup& s, const std::int32_t* codes, const float* u, const float* v,
                  int count, float* rgba) {
  // The bits above the weight: the level and the filter.
  forEachRun(codes, count, ~0xFF, [&](int first, int n) {
    sampleLevelRun(s, codes + first, u + first, v + first, n, rgba + 4 * first);
  });
}

void sampleCube(const SamplerSetup& s, float lod, const float* x, const float* y, const float* z,
                int count, float* rgba) {
  if (!s.cube || !s.hasFloats()) {
    fillWhite(count, rgba);
    return;
  }
  const LodChoice choice = chooseLod(s, lod);
  if (choice.filter == Filter::Point && choice.next < 0 &&
      samplePointCube(s, choice.level, x, y, z, count, rgba)) {
    return;
  }
  const Addressing clamp{D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP};
  for (int i = 0; i < count; ++i) {
    float u = 0.0f;
    float v = 0.0f;
    const int face = cubeFace(x[i], y[i], z[i], u, v);
    const FloatChain* chain = s.floats[static_cast<std::size_t>(face)];
    if (!chain || chain->levels.size() != s.floats[0]->levels.size()) {
      fillWhite(1, rgba + 4 * i);
      continue;
    }
    sampleChain(*chain, choice, clamp, nullptr, u, v, rgba + 4 * i);
  }
}

}  // namespace platform::d3d9
