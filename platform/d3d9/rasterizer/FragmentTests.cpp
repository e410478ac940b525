#include "platform/d3d9/rasterizer/FragmentTests.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <immintrin.h>
#include <limits>

#include <platform/d3d9/formats/TexelWord.h>
#include <platform/d3d9/kernels/RasterKernels.h>
#include <platform/d3d9/rasterizer/DepthEights.h>

namespace platform::d3d9 {
namespace {

std::uint32_t stencilOp(DWORD op, std::uint32_t value, std::uint32_t ref, std::uint32_t max) {
  switch (op) {
    case D3DSTENCILOP_ZERO:
      return 0;
    case D3DSTENCILOP_REPLACE:
      return ref & max;
    case D3DSTENCILOP_INCRSAT:
      return value < max ? value + 1 : max;
    case D3DSTENCILOP_DECRSAT:
      return value > 0 ? value - 1 : 0;
    case D3DSTENCILOP_INVERT:
      return ~value & max;
    case D3DSTENCILOP_INCR:
      return (value + 1) & max;
    case D3DSTENCILOP_DECR:
      return (value - 1) & max;
    default:
      return value;
  }
}

DepthStencil::Side sideOf(const DeviceState& state, D3DRENDERSTATETYPE func,
                          D3DRENDERSTATETYPE fail, D3DRENDERSTATETYPE depthFail,
                          D3DRENDERSTATETYPE pass) {
  return {state.renderStates[func], state.renderStates[fail], state.renderStates[depthFail],
          state.renderStates[pass]};
}

// Depth alone in an integer buffer of `Bytes` (2 or 4) per texel, the
// common case, four pixels at a time: the same clamp, the same double
// product and sum, truncated, as the pixel loop computes, so bit for bit
// equal. `Wide`: a 32-bit depth field, whose values pass the signed range
// of the conversion and the comparisons. Returns the pixels done (whole
// fours); the rest are the pixel loop's.
template <int Bytes, bool Wide>
int depthOnlyFours(const DepthStencil& ds, std::uint8_t* texel, int count, const float* z,
                   std::uint8_t* live) {
  const auto depthMax = static_cast<std::uint32_t>(bitMask(ds.depth.bits));
  const __m128 zero = _mm_setzero_ps();
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128d scale = _mm_set1_pd(static_cast<double>(depthMax));
  const __m128d half = _mm_set1_pd(0.5);
  const __m128i signBit = _mm_set1_epi32(std::numeric_limits<int>::min());
  const __m128i noBits = _mm_setzero_si128();
  const __m128i field = _mm_set1_epi32(std::bit_cast<int>(depthMax << ds.depth.shift));
  const __m128i shift = _mm_cvtsi32_si128(ds.depth.shift);
  // The comparison as three wanted outcomes, asked of compare() itself.
  const auto wanted = [&ds](std::uint32_t a, std::uint32_t b) {
    return _mm_set1_epi32(compare(ds.depthFunc, a, b) ? -1 : 0);
  };
  const __m128i lessWanted = wanted(0, 1);
  const __m128i equalWanted = wanted(0, 0);
  const __m128i greaterWanted = wanted(1, 0);
  // Two sums truncated as static_cast<std::uint32_t> does, in the low
  // half. Wide: from 2^31 up, the sum less 2^31 (exact there) is converted
  // and the top bit put back.
  const auto truncated = [&](__m128d sum) {
    if constexpr (Wide) {
      const __m128d signValue = _mm_set1_pd(2147483648.0);
      const __m128d high = _mm_cmpge_pd(sum, signValue);
      const __m128i low = _mm_cvttpd_epi32(_mm_sub_pd(sum, _mm_and_pd(high, signValue)));
      const __m128i top = _mm_shuffle_epi32(_mm_castpd_si128(high), _MM_SHUFFLE(2, 2, 2, 0));
      return _mm_xor_si128(low, _mm_and_si128(top, signBit));
    } else {
      return _mm_cvttpd_epi32(sum);
    }
  };
  const int whole = count & ~3;
  for (int i = 0; i < whole; i += 4, texel += 4 * Bytes) {
    std::uint32_t alive = 0;
    std::memcpy(&alive, live + i, 4);
    if (alive == 0) {
      continue;
    }
    // Clamping to 0 first sends NaN to 0, as the pixel loop does.
    const __m128 depth = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(z + i), zero), one);
    const __m128d first = _mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(depth), scale), half);
    const __m128d second =
        _mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(depth, depth)), scale), half);
    const __m128i newDepth = _mm_unpacklo_epi64(truncated(first), truncated(second));
    __m128i words;
    if constexpr (Bytes == 4) {
      words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texel));
    } else {
      words = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(texel)), noBits);
    }
    const __m128i stored = _mm_srl_epi32(_mm_and_si128(words, field), shift);
    // Unsigned order: a wide field's values compare with the sign bit flipped.
    const __m128i a = Wide ? _mm_xor_si128(newDepth, signBit) : newDepth;
    const __m128i b = Wide ? _mm_xor_si128(stored, signBit) : stored;
    const __m128i outcome =
        _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_cmplt_epi32(a, b), lessWanted),
                                  _mm_and_si128(_mm_cmpeq_epi32(a, b), equalWanted)),
                     _mm_and_si128(_mm_cmpgt_epi32(a, b), greaterWanted));
    const __m128i dead = _mm_cmpeq_epi32(
        _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(alive)), noBits),
                           noBits),
        noBits);
    const __m128i pass = _mm_andnot_si128(dead, outcome);
    if (ds.depthWrite && _mm_movemask_epi8(pass) != 0) {
      const __m128i written =
          _mm_or_si128(_mm_andnot_si128(field, words), _mm_sll_epi32(newDepth, shift));
      const __m128i result =
          _mm_or_si128(_mm_and_si128(pass, written), _mm_andnot_si128(pass, words));
      if constexpr (Bytes == 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(texel), result);
      } else {
        // Sign-extended from 16 bits, the words pack without saturating.
        const __m128i extended = _mm_srai_epi32(_mm_slli_epi32(result, 16), 16);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(texel), _mm_packs_epi32(extended, extended));
      }
    }
    alive &= static_cast<std::uint32_t>(
        _mm_cvtsi128_si32(_mm_packs_epi16(_mm_packs_epi32(pass, pass), noBits)));
    std::memcpy(live + i, &alive, 4);
  }
  return whole;
}

// readFirstBytes's bytes written back, in two writes of whole words
// likewise.
void writeFirstBytes(std::uint8_t* bytes, int n, std::uint64_t value) {
  if (n >= 4) {
    const auto low = static_cast<std::uint32_t>(value);
    const auto high = static_cast<std::uint32_t>(value >> (8 * (n - 4)));
    std::memcpy(bytes + n - 4, &high, 4);
    std::memcpy(bytes, &low, 4);
    return;
  }
  bytes[n - 1] = static_cast<std::uint8_t>(value >> (8 * (n - 1)));
  bytes[n / 2] = static_cast<std::uint8_t>(value >> (8 * (n / 2)));
  bytes[0] = static_cast<std::uint8_t>(value);
}

#if defined(__GNUC__) && defined(__x86_64__)
// depthOnlyFours<4, false> eight pixels at a time, for processors with
// AVX2 (checked by the caller): the same operations on twice the lanes.
// It does the whole run: a last group of fewer than eight (most rows of a
// small triangle have no more) takes only its lanes. `room`: the texels
// from `texel` to the end of its row, which only this thread writes, so a
// group that fits is read and written whole; a group past the row's end
// is read and written through its lanes' mask, as are z past the run.
// `Compares` false: the function is ALWAYS with the depth written (the
// write after shading of depths tested before it), every live pixel
// passes, and the stored depths are neither compared nor the live bytes
// written back.
template <bool Compares>
__attribute__((target("avx2"))) int depthOnlyEights(const DepthStencil& ds, std::uint8_t* texel,
                                                    int count, int room, const float* z,
                                                    std::uint8_t* live) {
  const DepthEights test(ds, DepthVerdicts(Compares ? ds.depthFunc : D3DCMP_ALWAYS));
  const __m256i noBits = _mm256_setzero_si256();
  const __m256i laneIndex = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (int i = 0; i < count; i += 8, texel += 32) {
    const int lanes = std::min(8, count - i);
    std::uint64_t alive = readFirstBytes(live + i, lanes);
    if (alive == 0) {
      continue;
    }
    const __m256i inRun = _mm256_cmpgt_epi32(_mm256_set1_epi32(lanes), laneIndex);
    const bool whole = lanes == 8;
    const __m256 loaded = whole ? _mm256_loadu_ps(z + i) : _mm256_maskload_ps(z + i, inRun);
    const __m256i newDepth = test.quantised(loaded);
    const bool fits = room - i >= 8;
    const __m256i words = fits ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texel))
                               : _mm256_maskload_epi32(reinterpret_cast<const int*>(texel), inRun);
    const __m256i lanesLive =
        _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(alive)));
    const __m256i isLive = _mm256_cmpgt_epi32(lanesLive, noBits);
    if constexpr (!Compares) {
      test.write(texel, words, newDepth, isLive, fits);
      continue;
    }
    const __m256i pass = _mm256_and_si256(isLive, test.passes(words, newDepth));
    if (ds.depthWrite && !_mm256_testz_si256(pass, pass)) {
      test.write(texel, words, newDepth, pass, fits);
    }
    const __m128i halves =
        _mm_packs_epi32(_mm256_castsi256_si128(pass), _mm256_extracti128_si256(pass, 1));
    alive &= static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packs_epi16(halves, halves)));
    writeFirstBytes(live + i, lanes, alive);
  }
  return count;
}

#else
template <bool Compares>
int depthOnlyEights(const DepthStencil&, std::uint8_t*, int, int, const float*, std::uint8_t*) {
  return 0;
}
#endif

// The pixels of the run done in registers; the rest are the pixel loop's.
int depthOnlyRun(const DepthStencil& ds, std::uint8_t* texel, int count, int room, const float* z,
                 std::uint8_t* live) {
  if (ds.bytes == 4 && ds.depth.bits < 32 && hasAvx2()) {
    const bool writesOnly = ds.depthFunc == D3DCMP_ALWAYS && ds.depthWrite;
    return writesOnly ? depthOnlyEights<false>(ds, texel, count, room, z, live)
                      : depthOnlyEights<true>(ds, texel, count, room, z, live);
  }
  if (count < 4) {
    return 0;  // no whole four: not worth the setup
  }
  if (ds.bytes == 2) {
    return depthOnlyFours<2, false>(ds, texel, count, z, live);
  }
  if (ds.bytes == 4) {
    return ds.depth.bits >= 32 ? depthOnlyFours<4, true>(ds, texel, count, z, live)
                               : depthOnlyFours<4, false>(ds, texel, count, z, live);
  }
  return 0;
}

// A triangle's spans come row after row: the cache lines below this run,
// most likely the next one's, are asked for while this one is tested. A
// prefetch never faults, wherever the address lies.
void fetchRowBelow(const std::uint8_t* texel, int pitch, int bytes) {
  const std::uintptr_t below =
      reinterpret_cast<std::uintptr_t>(texel) + static_cast<std::uintptr_t>(pitch);
  for (int offset = 0; offset < bytes; offset += 64) {
    _mm_prefetch(reinterpret_cast<const char*>(below + static_cast<std::uintptr_t>(offset)),
                 _MM_HINT_T0);
  }
}

// Depth alone in an integer buffer, one pixel at a time, as
// depthStencilPixels computes it without a stencil test: the comparison
// asked of compare() once for each outcome, a texel written only where
// the depth is.
void depthOnlyPixels(const DepthStencil& ds, std::uint8_t* texel, int count, const float* z,
                     std::uint8_t* live) {
  const auto depthMax = static_cast<std::uint32_t>(bitMask(ds.depth.bits));
  const std::uint32_t depthField = depthMax << ds.depth.shift;
  const bool lessPasses = compare(ds.depthFunc, 0, 1);
  const bool equalPasses = compare(ds.depthFunc, 0, 0);
  const bool greaterPasses = compare(ds.depthFunc, 1, 0);
  for (int i = 0; i < count; ++i, texel += ds.bytes) {
    if (!live[i]) {
      continue;
    }
    const auto word = static_cast<std::uint32_t>(readTexelWord(texel, ds.bytes));
    // NaN and anything below 0 count as 0.
    const float depth = z[i] > 0.0f ? (z[i] < 1.0f ? z[i] : 1.0f) : 0.0f;
    const auto newDepth = static_cast<std::uint32_t>(static_cast<double>(depth) * depthMax + 0.5);
    const std::uint32_t stored = (word & depthField) >> ds.depth.shift;
    const bool pass = newDepth < stored    ? lessPasses
                      : newDepth == stored ? equalPasses
                                           : greaterPasses;
    if (!pass) {
      live[i] = 0;
    } else if (ds.depthWrite) {
      writeTexelWord(texel, ds.bytes, (word & ~depthField) | (newDepth << ds.depth.shift));
    }
  }
}

// Any test, one pixel at a time.
void depthStencilPixels(const DepthStencil& ds, std::uint8_t* texel, int count, const float* z,
                        bool counterClockwise, std::uint8_t* live) {
  const DepthStencil::Side& side =
      ds.twoSided && counterClockwise ? ds.counterClockwise : ds.clockwise;
  const std::uint32_t depthMax = static_cast<std::uint32_t>(bitMask(ds.depth.bits));
  const std::uint32_t depthField = depthMax << ds.depth.shift;
  const std::uint32_t stencilMax = static_cast<std::uint32_t>(bitMask(ds.stencil.bits));
  const std::uint32_t stencilField = stencilMax << ds.stencil.shift;
  const std::uint32_t writeBits = (ds.writeMask & stencilMax) << ds.stencil.shift;
  for (int i = 0; i < count; ++i, texel += ds.bytes) {
    if (!live[i]) {
      continue;
    }
    auto word = static_cast<std::uint32_t>(readTexelWord(texel, ds.bytes));
    bool depthPass = true;
    std::uint32_t newDepth = 0;
    if (ds.depthTest) {
      // NaN and anything below 0 count as 0.
      const float depth = z[i] > 0.0f ? (z[i] < 1.0f ? z[i] : 1.0f) : 0.0f;
      if (ds.floatDepth) {
        // Non-negative floats order like their bit patterns.
        newDepth = std::bit_cast<std::uint32_t>(depth);
        depthPass = compare(ds.depthFunc, newDepth, word);
      } else {
        newDepth = static_cast<std::uint32_t>(static_cast<double>(depth) * depthMax + 0.5);
        depthPass = compare(ds.depthFunc, newDepth, (word & depthField) >> ds.depth.shift);
      }
    }
    std::uint32_t stencil = (word & stencilField) >> ds.stencil.shift;
    bool stencilPass = true;
    if (ds.stencilTest) {
      stencilPass = compare(side.func, ds.ref & ds.mask & stencilMax, stencil & ds.mask);
      const DWORD op = !stencilPass ? side.fail : !depthPass ? side.depthFail : side.pass;
      const std::uint32_t updated = stencilOp(op, stencil, ds.ref, stencilMax) << ds.stencil.shift;
      word = (word & ~writeBits) | (updated & writeBits);
    }
    const bool pass = stencilPass && depthPass;
    if (pass && ds.depthWrite) {
      word = ds.floatDepth ? newDepth : ((word & ~depthField) | (newDepth << ds.depth.shift));
    }
    writeTexelWord(texel, ds.bytes, word);
    if (!pass) {
      live[i] = 0;
    }
  }
}

}  // namespace

bool compare(DWORD func, std::uint32_t a, std::uint32_t b) {
  switch (func) {
    case D3DCMP_NEVER:
      return false;
    case D3DCMP_LESS:
      return a < b;
    case D3DCMP_EQUAL:
      return a == b;
    case D3DCMP_LESSEQUAL:
      return a <= b;
    case D3DCMP_GREATER:
      return a > b;
    case D3DCMP_NOTEQUAL:
      return a != b;
    case D3DCMP_GREATEREQUAL:
      return a >= b;
    default:
      return true;
  }
}

AlphaTest prepareAlphaTest(const DeviceState& state) {
  AlphaTest test;
  test.func = state.renderStates[D3DRS_ALPHAFUNC];
  test.ref = state.renderStates[D3DRS_ALPHAREF] & 0xFF;
  test.enabled = state.renderStates[D3DRS_ALPHATESTENABLE] && test.func != D3DCMP_ALWAYS;
  return test;
}

void alphaTestRun(const AlphaTest& test, const std::uint32_t* colors, int count,
                  std::uint8_t* live) {
  for (int i = 0; i < count; ++i) {
    if (!compare(test.func, colors[i] >> 24, test.ref)) {
      live[i] = 0;
    }
  }
}

DepthStencil prepareDepthStencil(const DeviceState& state, const SurfaceView& buffer) {
  DepthStencil ds;
  if (!buffer || buffer.format->kind != FormatKind::Depth) {
    return ds;
  }
  const auto& rs = state.renderStates;
  ds.bits = buffer.bits;
  ds.pitch = buffer.pitch;
  ds.bytes = buffer.format->bytes;
  ds.depth = buffer.format->depth;
  ds.stencil = buffer.format->stencil;
  ds.floatDepth = buffer.format->encoding == Encoding::Float32;
  ds.depthTest = rs[D3DRS_ZENABLE] != D3DZB_FALSE;
  ds.depthWrite = ds.depthTest && rs[D3DRS_ZWRITEENABLE];
  ds.depthFunc = rs[D3DRS_ZFUNC];
  if (ds.depthTest && !ds.depthWrite && ds.depthFunc == D3DCMP_ALWAYS) {
    ds.depthTest = false;
  }
  ds.stencilTest = rs[D3DRS_STENCILENABLE] && ds.stencil.bits != 0;
  ds.twoSided = rs[D3DRS_TWOSIDEDSTENCILMODE] != 0;
  ds.clockwise =
      sideOf(state, D3DRS_STENCILFUNC, D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL, D3DRS_STENCILPASS);
  ds.counterClockwise = sideOf(state, D3DRS_CCW_STENCILFUNC, D3DRS_CCW_STENCILFAIL,
                               D3DRS_CCW_STENCILZFAIL, D3DRS_CCW_STENCILPASS);
  ds.ref = rs[D3DRS_STENCILREF];
  ds.mask = rs[D3DRS_STENCILMASK];
  ds.writeMask = rs[D3DRS_STENCILWRITEMASK];
  ds.active = ds.depthTest || ds.stencilTest;
  return ds;
}

std::int64_t hidingDepth(const DepthStencil& ds, double nearest) {
  const bool less = ds.depthFunc == D3DCMP_LESS;
  if (!ds.depthTest || ds.stencilTest || ds.floatDepth ||
      !(less || ds.depthFunc == D3DCMP_LESSEQUAL) || !(nearest > 0.0)) {
    return -1;
  }
  // A pixel's depth is quantised as in depthOnlyPixels, which never
  // lowers it: none comes out below `least`. LESS passes where the
  // pixel's depth is below the stored one, LESSEQUAL where it is not
  // above.
  const auto depthMax = static_cast<std::uint32_t>(bitMask(ds.depth.bits));
  const auto least =
      static_cast<std::int64_t>(std::min(nearest, 1.0) * static_cast<double>(depthMax) + 0.5);
  return less ? least : least - 1;
}

bool depthHidesRow(const DepthStencil& ds, int x0, int x1, int y, std::int64_t hiding) {
  const auto depthMax = static_cast<std::uint32_t>(bitMask(ds.depth.bits));
  const std::uint32_t field = depthMax << ds.depth.shift;
  const std::uint8_t* texel = ds.bits + static_cast<std::ptrdiff_t>(y) * ds.pitch +
                              static_cast<std::ptrdiff_t>(x0) * ds.bytes;
  // Eight at a time: a row with a pixel to draw is mostly told early.
  for (int x = x0; x < x1; x += 8) {
    const int end = std::min(x + 8, x1);
    std::uint32_t farthest = 0;
    for (int i = x; i < end; ++i, texel += ds.bytes) {
      const auto word = static_cast<std::uint32_t>(readTexelWord(texel, ds.bytes));
      farthest = std::max(farthest, (word & field) >> ds.depth.shift);
    }
    if (farthest > hiding) {
      return false;
    }
  }
  return true;
}

void depthStencilRun(const DepthStencil& ds, int x, int y, int count, const float* z,
                     bool counterClockwise, std::uint8_t* live) {
  std::uint8_t* texel = ds.bits + static_cast<std::ptrdiff_t>(y) * ds.pitch +
                        static_cast<std::ptrdiff_t>(x) * ds.bytes;
  fetchRowBelow(texel, ds.pitch, count * ds.bytes);
  if (ds.depthTest && !ds.stencilTest && !ds.floatDepth) {
    const int done = depthOnlyRun(ds, texel, count, ds.pitch / ds.bytes - x, z, live);
    depthOnlyPixels(ds, texel + static_cast<std::ptrdiff_t>(done) * ds.bytes, count - done,
                    z + done, live + done);
    return;
  }
  depthStencilPixels(ds, texel, count, z, counterClockwise, live);
}

}  // namespace platform::d3d9
