#include "platform/d3d9/rasterizer/NarrowRows.h"

#include <immintrin.h>

#include <platform/d3d9/formats/TexelWord.h>
#include <platform/d3d9/kernels/RasterKernels.h>

namespace platform::d3d9 {

bool NarrowRows::takes(const DepthStencil& ds, const TriangleItem& item) {
  return item.right - item.left <= kColumns && ds.depthTest && !ds.stencilTest && !ds.floatDepth &&
         ds.bytes == 4 && ds.depth.bits < 32 && hasAvx2();
}

NarrowRows::NarrowRows(const DepthStencil& ds, const TriangleItem& item)
    : ds_(ds),
      item_(item),
      left_(item.left),
      room_(ds.pitch / ds.bytes - item.left),
      less_(compare(ds.depthFunc, 0, 1) ? -1 : 0),
      equal_(compare(ds.depthFunc, 0, 0) ? -1 : 0),
      greater_(compare(ds.depthFunc, 1, 0) ? -1 : 0),
      depthMax_(static_cast<std::uint32_t>(bitMask(ds.depth.bits))) {
  for (int i = 0; i < kColumns; ++i) {
    across_[i] = item.depth.dx * (static_cast<float>(left_ + i) - item.refX);
  }
}

#if defined(__GNUC__) && defined(__x86_64__)
// The operations of depthOnlyEights on each register of the row's
// columns that holds one of [x0, x1), the depths found as the plane
// kernel finds them (no multiply-add is fused: the target adds none).
__attribute__((target("avx2"))) std::uint32_t NarrowRows::test(int y, int x0, int x1,
                                                               float* depths) const {
  const AttributePlane& plane = item_.depth;
  const __m256 origin =
      _mm256_set1_ps(plane.origin + plane.dy * (static_cast<float>(y) - item_.refY));
  const __m256d scale = _mm256_set1_pd(static_cast<double>(depthMax_));
  const __m256d half = _mm256_set1_pd(0.5);
  const __m256i field = _mm256_set1_epi32(static_cast<int>(depthMax_ << ds_.depth.shift));
  const __m128i shift = _mm_cvtsi32_si128(ds_.depth.shift);
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  std::uint8_t* row = ds_.bits + static_cast<std::ptrdiff_t>(y) * ds_.pitch +
                      static_cast<std::ptrdiff_t>(left_) * 4;
  std::uint32_t passed = 0;
  for (int at = (x0 - left_) & ~7; at < x1 - left_; at += kLanes) {
    const __m256 z = _mm256_add_ps(origin, _mm256_load_ps(across_ + at));
    _mm256_storeu_ps(depths + at, z);
    const __m256i covered =
        _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(x0 - left_ - at), lane),
                            _mm256_cmpgt_epi32(_mm256_set1_epi32(x1 - left_ - at), lane));
    const __m256 depth = _mm256_min_ps(_mm256_max_ps(z, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
    const __m256d first =
        _mm256_add_pd(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(depth)), scale), half);
    const __m256d second =
        _mm256_add_pd(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(depth, 1)), scale), half);
    const __m256i newDepth =
        _mm256_set_m128i(_mm256_cvttpd_epi32(second), _mm256_cvttpd_epi32(first));
    std::uint8_t* texel = row + static_cast<std::ptrdiff_t>(at) * 4;
    const bool fits = room_ - at >= kLanes;
    const __m256i words = fits
                              ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texel))
                              : _mm256_maskload_epi32(reinterpret_cast<const int*>(texel), covered);
    const __m256i stored = _mm256_srl_epi32(_mm256_and_si256(words, field), shift);
    const __m256i outcome = _mm256_or_si256(
        _mm256_or_si256(
            _mm256_and_si256(_mm256_cmpgt_epi32(stored, newDepth), _mm256_set1_epi32(less_)),
            _mm256_and_si256(_mm256_cmpeq_epi32(newDepth, stored), _mm256_set1_epi32(equal_))),
        _mm256_and_si256(_mm256_cmpgt_epi32(newDepth, stored), _mm256_set1_epi32(greater_)));
    const __m256i pass = _mm256_and_si256(covered, outcome);
    if (ds_.depthWrite && !_mm256_testz_si256(pass, pass)) {
      const __m256i written =
          _mm256_or_si256(_mm256_andnot_si256(field, words), _mm256_sll_epi32(newDepth, shift));
      if (fits) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(texel),
                            _mm256_blendv_epi8(words, written, pass));
      } else {
        _mm256_maskstore_epi32(reinterpret_cast<int*>(texel), pass, written);
      }
    }
    passed |= static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(pass))) << at;
  }
  return passed;
}
#else
std::uint32_t NarrowRows::test(int, int, int, float*) const {
  return 0;  // never asked: takes() needs AVX2
}
#endif

}  // namespace platform::d3d9
