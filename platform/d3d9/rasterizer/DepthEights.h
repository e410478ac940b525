#pragma once
// The depth test of eight pixels in an AVX2 register, for depth alone in
// 32-bit words whose depth field is narrower than the word: what the run
// test (depthOnlyEights) and the narrow rows' test (NarrowRows) share, so
// that both give the general test's verdicts. The test itself is only for
// functions built for AVX2 on x86-64.

#include <bit>
#include <cstdint>

#include <platform/d3d9/formats/TexelWord.h>
#include <platform/d3d9/rasterizer/FragmentTests.h>

namespace platform::d3d9 {

// What the comparison answers where the pixel's depth is less than, equal
// to or greater than the stored one: all ones where it passes. Worked out
// once, outside the loops.
struct DepthVerdicts {
  explicit DepthVerdicts(DWORD func)
      : less(compare(func, 0, 1) ? -1 : 0),
        equal(compare(func, 0, 0) ? -1 : 0),
        greater(compare(func, 1, 0) ? -1 : 0) {}

  std::int32_t less;
  std::int32_t equal;
  std::int32_t greater;
};

}  // namespace platform::d3d9

#if defined(__GNUC__) && defined(__x86_64__)

#include <immintrin.h>

namespace platform::d3d9 {

class DepthEights {
 public:
  [[gnu::always_inline, gnu::target("avx2")]] DepthEights(const DepthStencil& ds,
                                                          const DepthVerdicts& verdicts)
      : depthMax_(static_cast<std::uint32_t>(bitMask(ds.depth.bits))),
        scale_(_mm256_set1_pd(static_cast<double>(depthMax_))),
        half_(_mm256_set1_pd(0.5)),
        field_(_mm256_set1_epi32(std::bit_cast<int>(depthMax_ << ds.depth.shift))),
        shift_(_mm_cvtsi32_si128(ds.depth.shift)),
        less_(_mm256_set1_epi32(verdicts.less)),
        equal_(_mm256_set1_epi32(verdicts.equal)),
        greater_(_mm256_set1_epi32(verdicts.greater)) {}

  // Depths clamped to [0, 1] and quantised to the field, rounded to nearest.
  [[gnu::always_inline, gnu::target("avx2")]] __m256i quantised(__m256 z) const {
    const __m256 depth = _mm256_min_ps(_mm256_max_ps(z, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
    const __m256d first =
        _mm256_add_pd(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(depth)), scale_), half_);
    const __m256d second = _mm256_add_pd(
        _mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(depth, 1)), scale_), half_);
    return _mm256_set_m128i(_mm256_cvttpd_epi32(second), _mm256_cvttpd_epi32(first));
  }

  // All ones in the lanes where `depth` passes against the stored `words`.
  [[gnu::always_inline, gnu::target("avx2")]] __m256i passes(__m256i words, __m256i depth) const {
    const __m256i stored = _mm256_srl_epi32(_mm256_and_si256(words, field_), shift_);
    return _mm256_or_si256(
        _mm256_or_si256(_mm256_and_si256(_mm256_cmpgt_epi32(stored, depth), less_),
                        _mm256_and_si256(_mm256_cmpeq_epi32(depth, stored), equal_)),
        _mm256_and_si256(_mm256_cmpgt_epi32(depth, stored), greater_));
  }

  // `words` with `depth` in the field of the `pass` lanes, written back to
  // `texel`: whole where the register `fits` in the row, else those lanes.
  [[gnu::always_inline, gnu::target("avx2")]] void write(std::uint8_t* texel, __m256i words,
                                                         __m256i depth, __m256i pass,
                                                         bool fits) const {
    const __m256i written =
        _mm256_or_si256(_mm256_andnot_si256(field_, words), _mm256_sll_epi32(depth, shift_));
    if (fits) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(texel),
                          _mm256_blendv_epi8(words, written, pass));
    } else {
      _mm256_maskstore_epi32(reinterpret_cast<int*>(texel), pass, written);
    }
  }

 private:
  std::uint32_t depthMax_;
  __m256d scale_;
  __m256d half_;
  __m256i field_;
  __m128i shift_;
  __m256i less_;
  __m256i equal_;
  __m256i greater_;
};

}  // namespace platform::d3d9

#endif
