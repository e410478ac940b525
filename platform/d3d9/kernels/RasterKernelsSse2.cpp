// The kernels for SSE2, the baseline of every x86-64 processor.

#include <cstdint>
#include <cstring>
#include <emmintrin.h>

#include <platform/d3d9/kernels/PixelMath.h>
#include <platform/d3d9/kernels/RasterKernels.h>

namespace platform::d3d9 {
namespace {

struct Halves {
  __m128i lo;
  __m128i hi;
};

struct V {
  using R = __m128i;
  static constexpr int kPixels = 4;
  // Neighbouring texels are fetched as one 64-bit load.
  static constexpr bool kPairGathers = true;
  static constexpr const char* kName = "sse2";

  // Nothing to clean up after 128-bit code (see Clean in RasterKernelsImpl.h).
  static void leave() {}

  static R load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
  static void store(void* p, R v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
  // The first n (< kPixels) lanes, the others 0; stores touch n lanes only.
  static R loadPart(const void* p, int n) {
    alignas(16) std::uint32_t lanes[4] = {};
    std::memcpy(lanes, p, static_cast<std::size_t>(n) * 4);
    return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
  }
  static void storePart(void* p, R v, int n) {
    alignas(16) std::uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
    std::memcpy(p, lanes, static_cast<std::size_t>(n) * 4);
  }
  static R set32(std::uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
  static R set16(std::uint16_t v) { return _mm_set1_epi16(static_cast<short>(v)); }
  static R lo8(R v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
  static R hi8(R v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
  static R pack(R lo, R hi) { return _mm_packus_epi16(lo, hi); }
  static R mullo(R a, R b) { return _mm_mullo_epi16(a, b); }
  static R mulhi(R a, R b) { return _mm_mulhi_epu16(a, b); }
  static R add16(R a, R b) { return _mm_add_epi16(a, b); }
  static R srli16(R a, int n) { return _mm_srli_epi16(a, n); }
  static R or_(R a, R b) { return _mm_or_si128(a, b); }
  static R and_(R a, R b) { return _mm_and_si128(a, b); }
  static R xor_(R a, R b) { return _mm_xor_si128(a, b); }
  static R cmpgt32(R a, R b) { return _mm_cmpgt_epi32(a, b); }
  // The alpha lane of each pixel copied to its four lanes.
  static R alpha16(R v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF); }
  // No byte multiply-add before SSSE3: modulation multiplies 16-bit lanes.
  static constexpr bool kByteProducts = false;
  static R add32(R a, R b) { return _mm_add_epi32(a, b); }
  static R sub32(R a, R b) { return _mm_sub_epi32(a, b); }
  static R srai32(R a, int n) { return _mm_srai_epi32(a, n); }
  static R min32(R a, R b) {
    const R greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(greater, b), _mm_andnot_si128(greater, a));
  }
  static R max32(R a, R b) {
    const R greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(greater, a), _mm_andnot_si128(greater, b));
  }
  // A row index times a pitch, both below 32768: their low 16-bit lanes
  // multiplied, the zero high ones adding nothing.
  static R mulRow(R rows, R pitch) { return _mm_madd_epi16(rows, pitch); }

  static R slli16(R a, int n) { return _mm_slli_epi16(a, n); }
  static R slli32(R a, int n) { return _mm_slli_epi32(a, n); }
  // A weight per pixel (0..256) in both 16-bit lanes of the pixel, as
  // lerp16 takes it.
  static constexpr bool kWeight256 = true;
  static R spreadWeights(R f) { return _mm_or_si128(f, _mm_slli_epi32(f, 16)); }
  // p + (q - p) * f / 256 per 16-bit lane, rounded (lanes 0..255).
  static R lerp16(R p, R q, R f) {
    const R sum = _mm_add_epi16(_mm_mullo_epi16(p, _mm_sub_epi16(_mm_set1_epi16(256), f)),
                                _mm_mullo_epi16(q, f));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
  }

  static R andnot(R a, R b) { return _mm_andnot_si128(a, b); }  // ~a & b
  // The left and right texel of each pixel's pair at `offsets`.
  static void gatherPairs(const std::uint32_t* base, R offsets, R& left, R& right) {
    alignas(16) std::int32_t o[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(o), offsets);
    const auto pair = [&](int k) {
      return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + o[k])));
    };
    const __m128 p01 = _mm_movelh_ps(pair(0), pair(1));
    const __m128 p23 = _mm_movelh_ps(pair(2), pair(3));
    left = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0)));
    right = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1)));
  }
  static R pairOrder(R a) { return a; }
  // No lane permutes: columns are gathered.
  static constexpr bool kColumnWindows = false;
  // The cell (four words) at cells + at[k].
  static R cellLanes(const std::uint32_t* cells, const std::int32_t* at, int k) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + at[k]));
  }
  static R unpacklo32(R a, R b) { return _mm_unpacklo_epi32(a, b); }
  static R unpackhi32(R a, R b) { return _mm_unpackhi_epi32(a, b); }
  static R unpacklo64(R a, R b) { return _mm_unpacklo_epi64(a, b); }
  static R unpackhi64(R a, R b) { return _mm_unpackhi_epi64(a, b); }

  // s * a + d * (1 - a) per channel with a the source's alpha, rounded.
  static R blendSourceOver(R s, R d) {
    const R zero = _mm_setzero_si128();
    const R ones = _mm_set1_epi16(255);
    const auto half = [&](R sh, R dh) {
      const R a = alpha16(sh);
      const R sum =
          _mm_add_epi16(_mm_mullo_epi16(sh, a), _mm_mullo_epi16(dh, _mm_xor_si128(a, ones)));
      return _mm_mulhi_epu16(_mm_add_epi16(sum, _mm_set1_epi16(128)), _mm_set1_epi16(257));
    };
    return _mm_packus_epi16(half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                            half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
  }

  using F = __m128;
  static F loadf(const float* p) { return _mm_loadu_ps(p); }
  static F loadfPart(const float* p, int n) { return _mm_castsi128_ps(loadPart(p, n)); }
  static F setf(float v) { return _mm_set1_ps(v); }
  static F mulf(F a, F b) { return _mm_mul_ps(a, b); }
  static F maxf(F a, F b) { return _mm_max_ps(a, b); }  // b where a is NaN
  static F minf(F a, F b) { return _mm_min_ps(a, b); }
  static void storef(float* p, F v) { _mm_storeu_ps(p, v); }
  static void storefPart(float* p, F v, int n) { storePart(p, _mm_castps_si128(v), n); }
  static F addf(F a, F b) { return _mm_add_ps(a, b); }
  static F subf(F a, F b) { return _mm_sub_ps(a, b); }
  static F divf(F a, F b) { return _mm_div_ps(a, b); }
  static F cvtf(R a) { return _mm_cvtepi32_ps(a); }
  static R lanes() { return _mm_setr_epi32(0, 1, 2, 3); }
  // a where the mask's lanes are set, else b.
  static F selectf(R mask, F a, F b) {
    const F m = _mm_castsi128_ps(mask);
    return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b));
  }
  static R cvt(F a) { return _mm_cvtps_epi32(a); }
  static R cvtt(F a) { return _mm_cvttps_epi32(a); }  // toward zero
  static R bitsOf(F a) { return _mm_castps_si128(a); }
  static F floatsOf(R a) { return _mm_castsi128_ps(a); }
  static R cmpgtf(F a, F b) { return _mm_castps_si128(_mm_cmpgt_ps(a, b)); }  // NaN: false
  // The pixels' channels as red, green, blue, alpha floats (each / 255),
  // 16 in all.
  static void rgbaFloats(R argb, float* out) {
    const R zero = _mm_setzero_si128();
    const F scale = _mm_set1_ps(255.0f);
    const auto pixels = [&](R two, float* at) {
      // Blue and red trade places: each pixel's 16-bit lanes read R, G, B, A.
      const R ordered =
          _mm_shufflehi_epi16(_mm_shufflelo_epi16(two, 0xC6), 0xC6);  // lanes 2, 1, 0, 3
      _mm_storeu_ps(at, _mm_div_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(ordered, zero)), scale));
      _mm_storeu_ps(at + 4, _mm_div_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(ordered, zero)), scale));
    };
    pixels(_mm_unpacklo_epi8(argb, zero), out);
    pixels(_mm_unpackhi_epi8(argb, zero), out + 8);
  }

  static R gather(const std::uint32_t* base, R offsets) {
    alignas(16) std::int32_t o[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(o), offsets);
    return _mm_setr_epi32(static_cast<int>(base[o[0]]), static_cast<int>(base[o[1]]),
                          static_cast<int>(base[o[2]]), static_cast<int>(base[o[3]]));
  }
  static R gatherMasked(const std::uint32_t* base, R offsets, R /*inside*/, R border) {
    alignas(16) std::int32_t o[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(o), offsets);
    const auto pick = [&](int k) {
      return o[k] < 0 ? _mm_cvtsi128_si32(border) : static_cast<int>(base[o[k]]);
    };
    return _mm_setr_epi32(pick(0), pick(1), pick(2), pick(3));
  }
};

#include <platform/d3d9/kernels/RasterKernelsImpl.h>

}  // namespace

const RasterKernels& baselineKernels() {
  return kKernels;
}

}  // namespace platform::d3d9
