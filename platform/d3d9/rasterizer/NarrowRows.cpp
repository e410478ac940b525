#include "platform/d3d9/rasterizer/NarrowRows.h"

#include <immintrin.h>

#include <platform/d3d9/kernels/RasterKernels.h>
#include <platform/d3d9/rasterizer/DepthEights.h>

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
      verdicts_(ds.depthFunc) {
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
  const DepthEights eights(ds_, verdicts_);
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
    const __m256i newDepth = eights.quantised(z);
    std::uint8_t* texel = row + static_cast<std::ptrdiff_t>(at) * 4;
    const bool fits = room_ - at >= kLanes;
    const __m256i words = fits
                              ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texel))
                              : _mm256_maskload_epi32(reinterpret_cast<const int*>(texel), covered);
    const __m256i outcome = eights.passes(words, newDepth);
    const __m256i pass = _mm256_and_si256(covered, outcome);
    if (ds_.depthWrite && !_mm256_testz_si256(pass, pass)) {
      eights.write(texel, words, newDepth, pass, fits);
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
