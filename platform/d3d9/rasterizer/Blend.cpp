#include "platform/d3d9/rasterizer/Blend.h"

#include <algorithm>
#include <cstring>
#include <immintrin.h>

#include <platform/d3d9/kernels/FloatColors.h>
#include <platform/d3d9/kernels/PixelMath.h>
#include <platform/d3d9/kernels/RasterKernels.h>
#include <platform/d3d9/rasterizer/FragmentTests.h>

namespace platform::d3d9 {
namespace {

constexpr std::uint32_t kAllChannels = 0x01010101u;
// Float colours converted for a 32-bit target at once.
constexpr int kMaxRun = 128;

std::uint32_t writeMaskOf(DWORD bits) {
  std::uint32_t mask = 0;
  if (bits & D3DCOLORWRITEENABLE_RED) {
    mask |= 0x00FF0000u;
  }
  if (bits & D3DCOLORWRITEENABLE_GREEN) {
    mask |= 0x0000FF00u;
  }
  if (bits & D3DCOLORWRITEENABLE_BLUE) {
    mask |= 0x000000FFu;
  }
  if (bits & D3DCOLORWRITEENABLE_ALPHA) {
    mask |= 0xFF000000u;
  }
  return mask;
}

// BOTHSRCALPHA and BOTHINVSRCALPHA set both factors at once.
BlendFactors normalised(BlendFactors f) {
  if (f.source == D3DBLEND_BOTHSRCALPHA) {
    return {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, f.op};
  }
  if (f.source == D3DBLEND_BOTHINVSRCALPHA) {
    return {D3DBLEND_INVSRCALPHA, D3DBLEND_SRCALPHA, f.op};
  }
  return f;
}

bool isSourceOver(const BlendFactors& f) {
  return f.source == D3DBLEND_SRCALPHA && f.dest == D3DBLEND_INVSRCALPHA && f.op == D3DBLENDOP_ADD;
}

// The four channel factors of one factor kind, as a colour word. `fallback`
// stands in for values that name no factor.
std::uint32_t factorWord(DWORD kind, std::uint32_t s, std::uint32_t d, std::uint32_t constant,
                         std::uint32_t fallback) {
  const std::uint32_t as = alphaOf(s);
  const std::uint32_t ad = alphaOf(d);
  switch (kind) {
    case D3DBLEND_ZERO:
      return 0;
    case D3DBLEND_ONE:
      return 0xFFFFFFFFu;
    case D3DBLEND_SRCCOLOR:
      return s;
    case D3DBLEND_INVSRCCOLOR:
      return ~s;
    case D3DBLEND_SRCALPHA:
      return as * kAllChannels;
    case D3DBLEND_INVSRCALPHA:
      return (255 - as) * kAllChannels;
    case D3DBLEND_DESTALPHA:
      return ad * kAllChannels;
    case D3DBLEND_INVDESTALPHA:
      return (255 - ad) * kAllChannels;
    case D3DBLEND_DESTCOLOR:
      return d;
    case D3DBLEND_INVDESTCOLOR:
      return ~d;
    case D3DBLEND_SRCALPHASAT:
      return 0xFF000000u | (std::min(as, 255 - ad) * 0x010101u);
    case D3DBLEND_BLENDFACTOR:
      return constant;
    case D3DBLEND_INVBLENDFACTOR:
      return ~constant;
    default:
      return fallback;
  }
}

std::uint32_t combine(DWORD op, std::uint32_t s, std::uint32_t fs, std::uint32_t d,
                      std::uint32_t fd) {
  switch (op) {
    case D3DBLENDOP_SUBTRACT: {
      const std::uint32_t a = s * fs;
      const std::uint32_t b = d * fd;
      return a > b ? (a - b + 127) / 255 : 0;
    }
    case D3DBLENDOP_REVSUBTRACT: {
      const std::uint32_t a = s * fs;
      const std::uint32_t b = d * fd;
      return b > a ? (b - a + 127) / 255 : 0;
    }
    case D3DBLENDOP_MIN:
      return std::min(s, d);
    case D3DBLENDOP_MAX:
      return std::max(s, d);
    default:
      return std::min<std::uint32_t>(255, (s * fs + d * fd + 127) / 255);
  }
}

float factorValue(DWORD kind, int c, const float s[4], const float d[4], const float k[4],
                  float fallback) {
  switch (kind) {
    case D3DBLEND_ZERO:
      return 0.0f;
    case D3DBLEND_ONE:
      return 1.0f;
    case D3DBLEND_SRCCOLOR:
      return s[c];
    case D3DBLEND_INVSRCCOLOR:
      return 1.0f - s[c];
    case D3DBLEND_SRCALPHA:
      return s[3];
    case D3DBLEND_INVSRCALPHA:
      return 1.0f - s[3];
    case D3DBLEND_DESTALPHA:
      return d[3];
    case D3DBLEND_INVDESTALPHA:
      return 1.0f - d[3];
    case D3DBLEND_DESTCOLOR:
      return d[c];
    case D3DBLEND_INVDESTCOLOR:
      return 1.0f - d[c];
    case D3DBLEND_SRCALPHASAT:
      return c == 3 ? 1.0f : std::min(s[3], 1.0f - d[3]);
    case D3DBLEND_BLENDFACTOR:
      return k[c];
    case D3DBLEND_INVBLENDFACTOR:
      return 1.0f - k[c];
    default:
      return fallback;
  }
}

float combineFloat(DWORD op, float s, float fs, float d, float fd) {
  switch (op) {
    case D3DBLENDOP_SUBTRACT:
      return s * fs - d * fd;
    case D3DBLENDOP_REVSUBTRACT:
      return d * fd - s * fs;
    case D3DBLENDOP_MIN:
      return std::min(s, d);
    case D3DBLENDOP_MAX:
      return std::max(s, d);
    default:
      return s * fs + d * fd;
  }
}

// One pixel of any colour format, read, blended in floats and written.
void writeFloat(const Blend& b, std::uint8_t* texel, const float* s) {
  const FormatInfo& info = *b.target.format;
  float d[4];
  decodeTexel(info, texel, d);
  float out[4] = {s[0], s[1], s[2], s[3]};
  if (b.enabled) {
    float k[4];
    colorToRgba(b.blendFactor, k);
    for (int c = 0; c < 4; ++c) {
      const BlendFactors& f = c == 3 ? b.alpha : b.color;
      out[c] = combineFloat(f.op, s[c], factorValue(f.source, c, s, d, k, 1.0f), d[c],
                            factorValue(f.dest, c, s, d, k, 0.0f));
    }
  }
  // Channels masked off keep what the target holds. Channel order of the
  // mask word: alpha, red, green, blue from the top.
  const int maskShift[4] = {16, 8, 0, 24};
  for (int c = 0; c < 4; ++c) {
    if (((b.writeMask >> maskShift[c]) & 0xFF) == 0) {
      out[c] = d[c];
    }
  }
  encodeTexel(info, out, texel);
}

#if defined(__GNUC__) && defined(__x86_64__)
// argbRunOf eight pixels at a time, for processors with AVX2 (checked by
// the caller); returns how many pixels it converted (whole eights).
__attribute__((target("avx2"))) int argbEights(const float* rgba, int count, std::uint32_t* out) {
  const int whole = count & ~7;
  for (int i = 0; i < whole; i += 8) {
    const float* p = rgba + 4 * i;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                        argbOfEight(_mm256_loadu_ps(p), _mm256_loadu_ps(p + 8),
                                    _mm256_loadu_ps(p + 16), _mm256_loadu_ps(p + 24)));
  }
  return whole;
}
#else
int argbEights(const float*, int, std::uint32_t*) {
  return 0;
}
#endif

// rgbaToArgb for `count` pixels, four or eight at a time in vector
// registers (FloatColors.h), bit for bit equal.
void argbRunOf(const float* rgba, int count, std::uint32_t* out) {
  int i = hasAvx2() ? argbEights(rgba, count, out) : 0;
  for (; i + 4 <= count; i += 4) {
    const float* p = rgba + 4 * i;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     argbOfFour(_mm_loadu_ps(p), _mm_loadu_ps(p + 4), _mm_loadu_ps(p + 8),
                                _mm_loadu_ps(p + 12)));
  }
  for (; i < count; ++i) {
    out[i] = rgbaToArgb(rgba + 4 * i);
  }
}

std::uint32_t* rowOf(const Blend& b, int x, int y) {
  return reinterpret_cast<std::uint32_t*>(b.target.bits +
                                          static_cast<std::ptrdiff_t>(y) * b.target.pitch) +
         x;
}

#if defined(__GNUC__) && defined(__x86_64__)
// The replacing write of a run through its live bytes, eight pixels a
// register, for processors with AVX2 (checked by the caller): each eight's
// bytes become a lane mask the colours are chosen by, where a loop over
// the pixels branches on each byte, which the ragged runs of small
// alpha-tested triangles make a guess. `room`: the pixels from `row` to
// the end of its row, which only this thread writes, so an eight that
// fits is read and written whole, dead pixels as they were (a masked
// store costs many times a whole one on some processors); one past the
// row's end is written through its mask. No colour of a dead pixel or
// past the run is read.
__attribute__((target("avx2"))) void replaceLiveEights(const Blend& b, std::uint32_t* row,
                                                       const std::uint32_t* colors, int count,
                                                       int room, const std::uint8_t* live) {
  const __m256i keep = _mm256_set1_epi32(static_cast<int>(b.writeMask));
  for (int i = 0; i < count; i += 8) {
    const std::uint64_t alive = readFirstBytes(live + i, std::min(8, count - i));
    if (alive == 0) {
      continue;
    }
    const __m256i stays =
        _mm256_cmpgt_epi32(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(alive))),
                           _mm256_setzero_si256());
    auto* at = reinterpret_cast<__m256i*>(row + i);
    const __m256i color = _mm256_maskload_epi32(reinterpret_cast<const int*>(colors + i), stays);
    if (room - i < 8) {
      const __m256i was = _mm256_maskload_epi32(reinterpret_cast<const int*>(at), stays);
      _mm256_maskstore_epi32(reinterpret_cast<int*>(at), stays,
                             _mm256_blendv_epi8(was, color, _mm256_and_si256(stays, keep)));
      continue;
    }
    const __m256i was = _mm256_loadu_si256(at);
    _mm256_storeu_si256(at, _mm256_blendv_epi8(was, color, _mm256_and_si256(stays, keep)));
  }
}

bool replacesLiveInEights() {
  return hasAvx2();
}
#else
void replaceLiveEights(const Blend&, std::uint32_t*, const std::uint32_t*, int, int,
                       const std::uint8_t*) {}

bool replacesLiveInEights() {
  return false;
}
#endif

}  // namespace

Blend prepareBlend(const DeviceState& state, const SurfaceView& target, std::size_t index) {
  static constexpr D3DRENDERSTATETYPE kWriteEnables[] = {
      D3DRS_COLORWRITEENABLE, D3DRS_COLORWRITEENABLE1, D3DRS_COLORWRITEENABLE2,
      D3DRS_COLORWRITEENABLE3};
  const auto& rs = state.renderStates;
  Blend b;
  b.target = target;
  b.writeMask = writeMaskOf(rs[kWriteEnables[std::min<std::size_t>(index, 3)]]);
  b.enabled = rs[D3DRS_ALPHABLENDENABLE] != 0;
  b.color = normalised({rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], rs[D3DRS_BLENDOP]});
  b.alpha =
      rs[D3DRS_SEPARATEALPHABLENDENABLE]
          ? normalised({rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], rs[D3DRS_BLENDOPALPHA]})
          : b.color;
  b.blendFactor = rs[D3DRS_BLENDFACTOR];
  const FormatInfo* format = target.format;
  if (!target || !format || !format->renderable() || b.writeMask == 0) {
    b.mode = Blend::Mode::Skip;
    return b;
  }
  const bool argb32 = format->format == D3DFMT_A8R8G8B8 || format->format == D3DFMT_X8R8G8B8;
  b.targetHasAlpha = format->alpha.bits != 0;
  if (!argb32) {
    b.mode = Blend::Mode::Float;
  } else if (!b.enabled) {
    b.mode = Blend::Mode::Replace;
  } else if (isSourceOver(b.color) && isSourceOver(b.alpha) && b.writesAll()) {
    b.mode = Blend::Mode::SourceOver;
  } else {
    b.mode = Blend::Mode::Integer;
  }
  return b;
}

std::uint32_t blendInteger(const Blend& b, std::uint32_t s, std::uint32_t d) {
  const std::uint32_t dRead = b.targetHasAlpha ? d : (d | 0xFF000000u);
  const std::uint32_t fsColor = factorWord(b.color.source, s, dRead, b.blendFactor, 0xFFFFFFFFu);
  const std::uint32_t fdColor = factorWord(b.color.dest, s, dRead, b.blendFactor, 0);
  const std::uint32_t fsAlpha = factorWord(b.alpha.source, s, dRead, b.blendFactor, 0xFFFFFFFFu);
  const std::uint32_t fdAlpha = factorWord(b.alpha.dest, s, dRead, b.blendFactor, 0);
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const bool isAlpha = shift == 24;
    const std::uint32_t fs = channel(isAlpha ? fsAlpha : fsColor, shift);
    const std::uint32_t fd = channel(isAlpha ? fdAlpha : fdColor, shift);
    const DWORD op = isAlpha ? b.alpha.op : b.color.op;
    out |= combine(op, channel(s, shift), fs, channel(dRead, shift), fd) << shift;
  }
  return out;
}

void writeRun(const Blend& b, int x, int y, int count, const std::uint32_t* colors,
              const std::uint8_t* live) {
  const auto isLive = [live](int i) { return !live || live[i]; };
  switch (b.mode) {
    case Blend::Mode::Skip:
      return;
    case Blend::Mode::Replace: {
      std::uint32_t* row = rowOf(b, x, y);
      if (!live && b.writesAll()) {
        std::memcpy(row, colors, static_cast<std::size_t>(count) * 4);
        return;
      }
      if (live && replacesLiveInEights()) {
        replaceLiveEights(b, row, colors, count, b.target.pitch / 4 - x, live);
        return;
      }
      // Every pixel is stored, a dead one as it was: a loop without
      // branches, which the compiler turns into vector code.
      for (int i = 0; i < count; ++i) {
        const std::uint32_t written = (colors[i] & b.writeMask) | (row[i] & ~b.writeMask);
        row[i] = isLive(i) ? written : row[i];
      }
      return;
    }
    case Blend::Mode::SourceOver:
      if (!live) {
        const RowSpan row{rowOf(b, x, y), colors, count};
        rasterKernels().blendRows(&row, 1, 0, 0xFFFFFFFFu);
        return;
      }
      [[fallthrough]];
    case Blend::Mode::Integer: {
      std::uint32_t* row = rowOf(b, x, y);
      for (int i = 0; i < count; ++i) {
        if (isLive(i)) {
          row[i] = (blendInteger(b, colors[i], row[i]) & b.writeMask) | (row[i] & ~b.writeMask);
        }
      }
      return;
    }
    case Blend::Mode::Float: {
      const int bytes = b.target.format->bytes;
      std::uint8_t* texel = b.target.bits + static_cast<std::ptrdiff_t>(y) * b.target.pitch +
                            static_cast<std::ptrdiff_t>(x) * bytes;
      for (int i = 0; i < count; ++i, texel += bytes) {
        if (isLive(i)) {
          float rgba[4];
          colorToRgba(colors[i], rgba);
          writeFloat(b, texel, rgba);
        }
      }
      return;
    }
  }
}

void writeRun(const Blend& b, int x, int y, int count, const float* rgba,
              const std::uint8_t* live) {
  if (b.mode == Blend::Mode::Skip) {
    return;
  }
  if (b.mode != Blend::Mode::Float) {
    // A 32-bit target takes them as any colour.
    std::uint32_t colors[kMaxRun];
    for (int first = 0; first < count; first += kMaxRun) {
      const int n = std::min(kMaxRun, count - first);
      argbRunOf(rgba + 4 * first, n, colors);
      writeRun(b, x + first, y, n, colors, live ? live + first : nullptr);
    }
    return;
  }
  const int bytes = b.target.format->bytes;
  std::uint8_t* texel = b.target.bits + static_cast<std::ptrdiff_t>(y) * b.target.pitch +
                        static_cast<std::ptrdiff_t>(x) * bytes;
  for (int i = 0; i < count; ++i, texel += bytes) {
    if (!live || live[i]) {
      writeFloat(b, texel, rgba + 4 * i);
    }
  }
}

}  // namespace platform::d3d9
