// The kernels for AVX2, compiled for it here alone and used only after a
// run-time check of the processor: the program itself still runs on any
// x86-64 machine.

#include <cstdint>
#include <cstring>
#include <immintrin.h>

#include <platform/d3d9/kernels/PixelMath.h>
#include <platform/d3d9/kernels/RasterKernels.h>

#if defined(__GNUC__) && defined(__x86_64__)
#define ZELVO_HAVE_AVX2_KERNELS 1
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif

namespace platform::d3d9 {
namespace {

struct Halves {
  __m256i lo;
  __m256i hi;
};

struct V {
  using R = __m256i;
  static constexpr int kPixels = 8;
  // A gather costs about the same per instruction whatever it fetches, so
  // pairs of texels save nothing over gathering each texel.
  static constexpr bool kPairGathers = false;
  static constexpr const char* kName = "avx2";

  // Zeroes the upper halves of the vector registers before the kernels
  // return to code that may use the legacy SSE encoding (see Clean in
  // RasterKernelsImpl.h).
  static void leave() { _mm256_zeroupper(); }

  static R load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
  static void store(void* p, R v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
  // The first n (< kPixels) lanes, the others 0; stores touch n lanes only.
  static R partMask(int n) { return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), lanes()); }
  static R loadPart(const void* p, int n) {
    return _mm256_maskload_epi32(static_cast<const int*>(p), partMask(n));
  }
  static void storePart(void* p, R v, int n) {
    _mm256_maskstore_epi32(static_cast<int*>(p), partMask(n), v);
  }
  static R set32(std::uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
  static R set16(std::uint16_t v) { return _mm256_set1_epi16(static_cast<short>(v)); }
  static R lo8(R v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
  static R hi8(R v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }
  static R pack(R lo, R hi) { return _mm256_packus_epi16(lo, hi); }
  static R mullo(R a, R b) { return _mm256_mullo_epi16(a, b); }
  static R mulhi(R a, R b) { return _mm256_mulhi_epu16(a, b); }
  static R add16(R a, R b) { return _mm256_add_epi16(a, b); }
  static R srli16(R a, int n) { return _mm256_srli_epi16(a, n); }
  static R or_(R a, R b) { return _mm256_or_si256(a, b); }
  static R and_(R a, R b) { return _mm256_and_si256(a, b); }
  static R xor_(R a, R b) { return _mm256_xor_si256(a, b); }
  static R cmpgt32(R a, R b) { return _mm256_cmpgt_epi32(a, b); }
  // Unsigned bytes of a times signed bytes of b, pairs summed into 16-bit
  // lanes.
  static constexpr bool kByteProducts = true;
  static R byteProducts(R a, R b) { return _mm256_maddubs_epi16(a, b); }
  // Each pixel's alpha, byte 2 of odd lanes, in all four of its bytes.
  static R alphaBytes(R odd) {
    const R spread = _mm256_setr_epi8(2, 2, 2, 2, 6, 6, 6, 6, 10, 10, 10, 10, 14, 14, 14, 14, 2, 2,
                                      2, 2, 6, 6, 6, 6, 10, 10, 10, 10, 14, 14, 14, 14);
    return _mm256_shuffle_epi8(odd, spread);
  }
  // The even bytes of a beside the odd bytes of b.
  static R interleaveBytes(R a, R b) {
    return _mm256_blendv_epi8(a, b, _mm256_set1_epi16(static_cast<short>(0xFF00)));
  }
  static R add32(R a, R b) { return _mm256_add_epi32(a, b); }
  static R sub32(R a, R b) { return _mm256_sub_epi32(a, b); }
  static R srai32(R a, int n) { return _mm256_srai_epi32(a, n); }
  static R min32(R a, R b) { return _mm256_min_epi32(a, b); }
  static R max32(R a, R b) { return _mm256_max_epi32(a, b); }
  // A row index times a pitch, both below 32768: their low 16-bit lanes
  // multiplied, the zero high ones adding nothing.
  static R mulRow(R rows, R pitch) { return _mm256_madd_epi16(rows, pitch); }

  static R slli16(R a, int n) { return _mm256_slli_epi16(a, n); }
  static R slli32(R a, int n) { return _mm256_slli_epi32(a, n); }
  // A weight per pixel (0..255) in both 16-bit lanes of the pixel, as
  // lerp16 takes it: times 128, so that mulhrs gives ((q - p) * 128 * f +
  // 2^14) >> 15 = ((q - p) * f + 128) >> 8.
  static R spreadWeights(R f) {
    const R spread = _mm256_setr_epi8(0, -1, 0, -1, 4, -1, 4, -1, 8, -1, 8, -1, 12, -1, 12, -1, 0,
                                      -1, 0, -1, 4, -1, 4, -1, 8, -1, 8, -1, 12, -1, 12, -1);
    return _mm256_slli_epi16(_mm256_shuffle_epi8(f, spread), 7);
  }
  // p + (q - p) * f / 256 per 16-bit lane, rounded (lanes 0..255).
  static R lerp16(R p, R q, R weights) {
    return _mm256_add_epi16(p, _mm256_mulhrs_epi16(_mm256_sub_epi16(q, p), weights));
  }

  // s * a + d * (1 - a) per channel with a the source's alpha, rounded:
  // one multiply-add of the byte pairs (s - 128, d - 128) with (a, 255 - a)
  // gives s a + d (255 - a) - 32640, and adding 32768 leaves the sum plus
  // the 128 that rounds the division by 255.
  static R blendSourceOver(R s, R d) {
    const R flip = _mm256_set1_epi8(static_cast<char>(0x80));
    const R inverse = _mm256_set1_epi16(static_cast<short>(0xFF00));
    const R bias = _mm256_set1_epi16(static_cast<short>(0x8000));
    const R third = _mm256_set1_epi16(257);
    const R sf = _mm256_xor_si256(s, flip);
    const R df = _mm256_xor_si256(d, flip);
    const R wLo = _mm256_xor_si256(
        _mm256_shuffle_epi8(s, _mm256_setr_epi8(3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7, 3,
                                                3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7)),
        inverse);
    const R wHi = _mm256_xor_si256(
        _mm256_shuffle_epi8(
            s, _mm256_setr_epi8(11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15, 11,
                                11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15)),
        inverse);
    const R lo = _mm256_maddubs_epi16(wLo, _mm256_unpacklo_epi8(sf, df));
    const R hi = _mm256_maddubs_epi16(wHi, _mm256_unpackhi_epi8(sf, df));
    return _mm256_packus_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(lo, bias), third),
                               _mm256_mulhi_epu16(_mm256_add_epi16(hi, bias), third));
  }

  using F = __m256;
  static F loadf(const float* p) { return _mm256_loadu_ps(p); }
  static F loadfPart(const float* p, int n) { return _mm256_maskload_ps(p, partMask(n)); }
  static F setf(float v) { return _mm256_set1_ps(v); }
  static F mulf(F a, F b) { return _mm256_mul_ps(a, b); }
  static F maxf(F a, F b) { return _mm256_max_ps(a, b); }  // b where a is NaN
  static F minf(F a, F b) { return _mm256_min_ps(a, b); }
  static void storef(float* p, F v) { _mm256_storeu_ps(p, v); }
  static void storefPart(float* p, F v, int n) { _mm256_maskstore_ps(p, partMask(n), v); }
  static F addf(F a, F b) { return _mm256_add_ps(a, b); }
  static F subf(F a, F b) { return _mm256_sub_ps(a, b); }
  static F divf(F a, F b) { return _mm256_div_ps(a, b); }
  static F cvtf(R a) { return _mm256_cvtepi32_ps(a); }
  static R lanes() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
  // a where the mask's lanes are set, else b.
  static F selectf(R mask, F a, F b) { return _mm256_blendv_ps(b, a, _mm256_castsi256_ps(mask)); }
  static R cvt(F a) { return _mm256_cvtps_epi32(a); }
  static R cvtt(F a) { return _mm256_cvttps_epi32(a); }  // toward zero
  static R bitsOf(F a) { return _mm256_castps_si256(a); }
  static F floatsOf(R a) { return _mm256_castsi256_ps(a); }
  static R cmpgtf(F a, F b) { return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_GT_OQ)); }
  // Whole numbers 0..255 over 255, rounded as the division rounds (the
  // kernels' tests check every one): the product with the reciprocal,
  // corrected once by what it leaves over, at a fraction of a division's
  // cost.
  static F byteQuotients(F c) {
    const F reciprocal = _mm256_set1_ps(1.0f / 255.0f);
    const F q = _mm256_mul_ps(c, reciprocal);
    return _mm256_fmadd_ps(_mm256_fnmadd_ps(q, _mm256_set1_ps(255.0f), c), reciprocal, q);
  }
  // The pixels' channels as red, green, blue, alpha floats (each / 255),
  // 32 in all.
  static void rgbaFloats(R argb, float* out) {
    // Blue and red trade places: each pixel's bytes read R, G, B, A.
    const R ordered = _mm256_shuffle_epi8(
        argb, _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6,
                               5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15));
    const __m128i halves[2] = {_mm256_castsi256_si128(ordered),
                               _mm256_extracti128_si256(ordered, 1)};
    for (int k = 0; k < 4; ++k) {
      const __m128i two = k % 2 ? _mm_srli_si128(halves[k / 2], 8) : halves[k / 2];
      _mm256_storeu_ps(out + 8 * k, byteQuotients(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(two))));
    }
  }

  static R gather(const std::uint32_t* base, R offsets) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(base), offsets, 4);
  }
  static R gatherMasked(const std::uint32_t* base, R offsets, R inside, R border) {
    return _mm256_mask_i32gather_epi32(border, reinterpret_cast<const int*>(base), offsets, inside,
                                       4);
  }
  // Neighbouring columns come from one loaded window of texels, picked
  // out by a permute, faster than a gather.
  static constexpr bool kColumnWindows = true;
  static R permute(R table, R index) { return _mm256_permutevar8x32_epi32(table, index); }
  static R maxu32(R a, R b) { return _mm256_max_epu32(a, b); }
  // Whether every lane of a is at most the same lane of b, unsigned.
  static bool allAtMost(R a, R b) {
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_max_epu32(a, b), b)) == -1;
  }
  // Lane j: the cell (four words) at cells + at[4 j + k].
  static R cellLanes(const std::uint32_t* cells, const std::int32_t* at, int k) {
    const auto cell = [&](int i) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + at[i]));
    };
    return _mm256_inserti128_si256(_mm256_castsi128_si256(cell(k)), cell(k + 4), 1);
  }
  // Within each 128-bit lane, as their SSE2 namesakes.
  static R unpacklo32(R a, R b) { return _mm256_unpacklo_epi32(a, b); }
  static R unpackhi32(R a, R b) { return _mm256_unpackhi_epi32(a, b); }
  static R unpacklo64(R a, R b) { return _mm256_unpacklo_epi64(a, b); }
  static R unpackhi64(R a, R b) { return _mm256_unpackhi_epi64(a, b); }
};

#include <platform/d3d9/kernels/RasterKernelsImpl.h>

}  // namespace

const RasterKernels* avx2Kernels() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? &kKernels : nullptr;
}

}  // namespace platform::d3d9

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#else
namespace platform::d3d9 {
const RasterKernels* avx2Kernels() {
  return nullptr;
}
}  // namespace platform::d3d9
#endif
