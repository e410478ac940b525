// The kernels for AVX-512 (F, BW and DQ), sixteen pixels a register,
// compiled for it here alone and used only after a run-time check of the
// processor.

#include <cstdint>
#include <cstring>
#include <immintrin.h>

#include <platform/d3d9/kernels/PixelMath.h>
#include <platform/d3d9/kernels/RasterKernels.h>

#if defined(__GNUC__) && defined(__x86_64__)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw,avx512dq"))), \
                                 apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512dq")
// GCC 12's own AVX-512 headers start some intrinsics from a deliberately
// undefined register, which its flow analysis then reports.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

namespace platform::d3d9 {
namespace {

struct Halves {
  __m512i lo;
  __m512i hi;
};

struct V {
  using R = __m512i;
  static constexpr int kPixels = 16;
  // Sixteen pairs of neighbouring texels come in two 64-bit gathers in
  // less time than the sixteen left texels alone in one 32-bit gather.
  static constexpr bool kPairGathers = true;
  static constexpr const char* kName = "avx512";

  // Zeroes the upper halves of the vector registers before the kernels
  // return to code that may use the legacy SSE encoding (see Clean in
  // RasterKernelsImpl.h).
  static void leave() { _mm256_zeroupper(); }

  static R load(const void* p) { return _mm512_loadu_si512(p); }
  static void store(void* p, R v) { _mm512_storeu_si512(p, v); }
  // The first n (< kPixels) lanes, the others 0; stores touch n lanes only.
  static __mmask16 partMask(int n) { return static_cast<__mmask16>((1u << n) - 1); }
  static R loadPart(const void* p, int n) { return _mm512_maskz_loadu_epi32(partMask(n), p); }
  static void storePart(void* p, R v, int n) { _mm512_mask_storeu_epi32(p, partMask(n), v); }
  static R set32(std::uint32_t v) { return _mm512_set1_epi32(static_cast<int>(v)); }
  static R set16(std::uint16_t v) { return _mm512_set1_epi16(static_cast<short>(v)); }
  static R lo8(R v) { return _mm512_unpacklo_epi8(v, _mm512_setzero_si512()); }
  static R hi8(R v) { return _mm512_unpackhi_epi8(v, _mm512_setzero_si512()); }
  static R pack(R lo, R hi) { return _mm512_packus_epi16(lo, hi); }
  static R mullo(R a, R b) { return _mm512_mullo_epi16(a, b); }
  static R mulhi(R a, R b) { return _mm512_mulhi_epu16(a, b); }
  static R add16(R a, R b) { return _mm512_add_epi16(a, b); }
  static R srli16(R a, int n) { return _mm512_srli_epi16(a, static_cast<unsigned>(n)); }
  static R slli16(R a, int n) { return _mm512_slli_epi16(a, static_cast<unsigned>(n)); }
  static R slli32(R a, int n) { return _mm512_slli_epi32(a, static_cast<unsigned>(n)); }
  static R or_(R a, R b) { return _mm512_or_si512(a, b); }
  static R and_(R a, R b) { return _mm512_and_si512(a, b); }
  static R xor_(R a, R b) { return _mm512_xor_si512(a, b); }
  // Comparisons give masks here; the kernels want lanes of all ones.
  static R cmpgt32(R a, R b) { return _mm512_movm_epi32(_mm512_cmpgt_epi32_mask(a, b)); }
  static R alpha16(R v) {
    const R spread = _mm512_set4_epi32(0x0F0E0F0E, 0x0F0E0F0E, 0x07060706, 0x07060706);
    return _mm512_shuffle_epi8(v, spread);
  }
  // Modulated blending in unpacked halves: taking pixels apart with byte
  // products and putting them together again cost more here than the
  // multiplies they spare.
  static constexpr bool kByteProducts = false;
  static R add32(R a, R b) { return _mm512_add_epi32(a, b); }
  static R sub32(R a, R b) { return _mm512_sub_epi32(a, b); }
  static R srai32(R a, int n) { return _mm512_srai_epi32(a, static_cast<unsigned>(n)); }
  static R min32(R a, R b) { return _mm512_min_epi32(a, b); }
  static R max32(R a, R b) { return _mm512_max_epi32(a, b); }
  // A row index times a pitch, both below 32768: their low 16-bit lanes
  // multiplied, the zero high ones adding nothing.
  static R mulRow(R rows, R pitch) { return _mm512_madd_epi16(rows, pitch); }
  // A weight per pixel (0..255) in both 16-bit lanes of the pixel, as
  // lerp16 takes it: times 128, so that mulhrs gives ((q - p) * 128 * f +
  // 2^14) >> 15 = ((q - p) * f + 128) >> 8.
  static constexpr bool kWeight256 = false;
  static R spreadWeights(R f) {
    const R spread = _mm512_broadcast_i32x4(
        _mm_setr_epi8(0, -1, 0, -1, 4, -1, 4, -1, 8, -1, 8, -1, 12, -1, 12, -1));
    return _mm512_slli_epi16(_mm512_shuffle_epi8(f, spread), 7);
  }
  // p + (q - p) * f / 256 per 16-bit lane, rounded (lanes 0..255).
  static R lerp16(R p, R q, R weights) {
    return _mm512_add_epi16(p, _mm512_mulhrs_epi16(_mm512_sub_epi16(q, p), weights));
  }

  // s * a + d * (1 - a) per channel with a the source's alpha, rounded:
  // one multiply-add of the byte pairs (s - 128, d - 128) with (a, 255 - a)
  // gives s a + d (255 - a) - 32640, and adding 32768 leaves the sum plus
  // the 128 that rounds the division by 255.
  static R blendSourceOver(R s, R d) {
    const R flip = _mm512_set1_epi8(static_cast<char>(0x80));
    const R inverse = _mm512_set1_epi16(static_cast<short>(0xFF00));
    const R bias = _mm512_set1_epi16(static_cast<short>(0x8000));
    const R third = _mm512_set1_epi16(257);
    const R sf = _mm512_xor_si512(s, flip);
    const R df = _mm512_xor_si512(d, flip);
    const R wLo = _mm512_xor_si512(
        _mm512_shuffle_epi8(s, _mm512_set4_epi32(0x07070707, 0x07070707, 0x03030303, 0x03030303)),
        inverse);
    const R wHi = _mm512_xor_si512(
        _mm512_shuffle_epi8(s, _mm512_set4_epi32(0x0F0F0F0F, 0x0F0F0F0F, 0x0B0B0B0B, 0x0B0B0B0B)),
        inverse);
    const R lo = _mm512_maddubs_epi16(wLo, _mm512_unpacklo_epi8(sf, df));
    const R hi = _mm512_maddubs_epi16(wHi, _mm512_unpackhi_epi8(sf, df));
    return _mm512_packus_epi16(_mm512_mulhi_epu16(_mm512_add_epi16(lo, bias), third),
                               _mm512_mulhi_epu16(_mm512_add_epi16(hi, bias), third));
  }

  using F = __m512;
  static F loadf(const float* p) { return _mm512_loadu_ps(p); }
  static F loadfPart(const float* p, int n) { return _mm512_maskz_loadu_ps(partMask(n), p); }
  static F setf(float v) { return _mm512_set1_ps(v); }
  static F mulf(F a, F b) { return _mm512_mul_ps(a, b); }
  static F maxf(F a, F b) { return _mm512_max_ps(a, b); }  // b where a is NaN
  static F minf(F a, F b) { return _mm512_min_ps(a, b); }
  static void storef(float* p, F v) { _mm512_storeu_ps(p, v); }
  static void storefPart(float* p, F v, int n) { _mm512_mask_storeu_ps(p, partMask(n), v); }
  static F addf(F a, F b) { return _mm512_add_ps(a, b); }
  static F subf(F a, F b) { return _mm512_sub_ps(a, b); }
  static F divf(F a, F b) { return _mm512_div_ps(a, b); }
  static F cvtf(R a) { return _mm512_cvtepi32_ps(a); }
  static R lanes() {
    return _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  }
  // a where the mask's lanes are set, else b.
  static F selectf(R mask, F a, F b) {
    return _mm512_castsi512_ps(
        _mm512_ternarylogic_epi32(mask, _mm512_castps_si512(a), _mm512_castps_si512(b), 0xCA));
  }
  static R cvt(F a) { return _mm512_cvtps_epi32(a); }
  static R cvtt(F a) { return _mm512_cvttps_epi32(a); }  // toward zero
  static R bitsOf(F a) { return _mm512_castps_si512(a); }
  static F floatsOf(R a) { return _mm512_castsi512_ps(a); }
  static R cmpgtf(F a, F b) { return _mm512_movm_epi32(_mm512_cmp_ps_mask(a, b, _CMP_GT_OQ)); }
  // Whole numbers 0..255 over 255, rounded as the division rounds (the
  // kernels' tests check every one): the product with the reciprocal,
  // corrected once by what it leaves over, at a fraction of a division's
  // cost.
  static F byteQuotients(F c) {
    const F reciprocal = _mm512_set1_ps(1.0f / 255.0f);
    const F q = _mm512_mul_ps(c, reciprocal);
    return _mm512_fmadd_ps(_mm512_fnmadd_ps(q, _mm512_set1_ps(255.0f), c), reciprocal, q);
  }
  // The pixels' channels as red, green, blue, alpha floats (each / 255),
  // 64 in all.
  static void rgbaFloats(R argb, float* out) {
    // Blue and red trade places: each pixel's bytes read R, G, B, A.
    const R ordered =
        _mm512_shuffle_epi8(argb, _mm512_broadcast_i32x4(_mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10,
                                                                       9, 8, 11, 14, 13, 12, 15)));
    const auto quarter = [&](int k) {
      switch (k) {
        case 0:
          return _mm512_extracti32x4_epi32(ordered, 0);
        case 1:
          return _mm512_extracti32x4_epi32(ordered, 1);
        case 2:
          return _mm512_extracti32x4_epi32(ordered, 2);
        default:
          return _mm512_extracti32x4_epi32(ordered, 3);
      }
    };
    for (int k = 0; k < 4; ++k) {
      _mm512_storeu_ps(out + 16 * k,
                       byteQuotients(_mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(quarter(k)))));
    }
  }

  static R gather(const std::uint32_t* base, R offsets) {
    return _mm512_i32gather_epi32(offsets, base, 4);
  }
  static R gatherMasked(const std::uint32_t* base, R offsets, R inside, R border) {
    return _mm512_mask_i32gather_epi32(border, _mm512_movepi32_mask(inside), offsets, base, 4);
  }
  // The texels at `offsets` and those after them.
  static void gatherPairs(const std::uint32_t* base, R offsets, R& left, R& right) {
    const R low = _mm512_i32gather_epi64(_mm512_castsi512_si256(offsets), base, 4);
    const R high = _mm512_i32gather_epi64(_mm512_extracti64x4_epi64(offsets, 1), base, 4);
    left = _mm512_permutex2var_epi32(
        low, _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30), high);
    right = _mm512_permutex2var_epi32(
        low, _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31), high);
  }
  static R pairOrder(R a) { return a; }
  // Neighbouring columns come from one loaded window of texels, picked
  // out by a permute, faster than a gather.
  static constexpr bool kColumnWindows = true;
  static R permute(R table, R index) { return _mm512_permutexvar_epi32(index, table); }
  static R maxu32(R a, R b) { return _mm512_max_epu32(a, b); }
  // Whether every lane of a is at most the same lane of b, unsigned.
  static bool allAtMost(R a, R b) { return _mm512_cmpgt_epu32_mask(a, b) == 0; }
  // Lane j: the cell (four words) at cells + at[4 j + k].
  static R cellLanes(const std::uint32_t* cells, const std::int32_t* at, int k) {
    const auto cell = [&](int i) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + at[i]));
    };
    const R low = _mm512_inserti32x4(_mm512_castsi128_si512(cell(k)), cell(k + 4), 1);
    return _mm512_inserti32x4(_mm512_inserti32x4(low, cell(k + 8), 2), cell(k + 12), 3);
  }
  // Within each 128-bit lane, as their SSE2 namesakes.
  static R unpacklo32(R a, R b) { return _mm512_unpacklo_epi32(a, b); }
  static R unpackhi32(R a, R b) { return _mm512_unpackhi_epi32(a, b); }
  static R unpacklo64(R a, R b) { return _mm512_unpacklo_epi64(a, b); }
  static R unpackhi64(R a, R b) { return _mm512_unpackhi_epi64(a, b); }
  // a where the mask's lanes are set, else b.
  static R select32(R mask, R a, R b) { return _mm512_ternarylogic_epi32(mask, a, b, 0xCA); }
};

#include <platform/d3d9/kernels/RasterKernelsImpl.h>

}  // namespace

const RasterKernels* avx512Kernels() {
  const bool supported = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                         __builtin_cpu_supports("avx512dq");
  return supported ? &kKernels : nullptr;
}

}  // namespace platform::d3d9

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif
#else
namespace platform::d3d9 {
const RasterKernels* avx512Kernels() {
  return nullptr;
}
}  // namespace platform::d3d9
#endif
