/*
 * Depth-tests a narrow triangle eight columns at a time, a batch of rows per call. takes() decides
 * whether a triangle qualifies, the constructor works out the part of the depth plane that depends
 * on the column, and test() adds each row's part, writes the depths that pass and reports the rows
 * where any did.
 */
#include "platform/d3d9/rasterizer/NarrowRows.h"

#include <algorithm>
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
  // Every column is filled, even past the triangle's right edge, because test() loads whole groups
  // of eight.
  for (int i = 0; i < kColumns; ++i) {
    across_[i] = item.depth.dx * (static_cast<float>(left_ + i) - item.refX);
  }
}

#if defined(__GNUC__) && defined(__x86_64__)
// The operations of depthOnlyEights on each register of a row's columns
// that holds one of them, the depths found as the plane kernel finds them
// (no multiply-add is fused: the target adds none).
__attribute__((target("avx2"))) int NarrowRows::test(RowCover& cover, int& y, int last,
                                                     Row* rows) const {
  const AttributePlane& plane = item_.depth;
  const DepthEights eights(ds_, verdicts_);
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  // y is the caller's and moves on, so the next call resumes there; rows needs space for kRows
  // entries.
  const int end = std::min(last, y + kRows);
  int found = 0;
  for (; y < end; ++y) {
    int x0 = 0;
    int x1 = 0;
    if (!cover.next(x0, x1)) {
      continue;
    }
    const __m256 origin =
        _mm256_set1_ps(plane.origin + plane.dy * (static_cast<float>(y) - item_.refY));
    std::uint8_t* texel = ds_.bits + static_cast<std::ptrdiff_t>(y) * ds_.pitch +
                          static_cast<std::ptrdiff_t>(left_) * 4;
    Row& row = rows[found];
    std::uint32_t passed = 0;
    // With left_ 100 and columns [111, 118), at takes 8 and 16: lanes 3 to 7 are covered in the
    // first group, 0 and 1 in the second.
    for (int at = (x0 - left_) & ~7; at < x1 - left_; at += kLanes) {
      const __m256 z = _mm256_add_ps(origin, _mm256_load_ps(across_ + at));
      _mm256_store_ps(row.depths + at, z);
      const __m256i covered =
          _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(x0 - left_ - at), lane),
                              _mm256_cmpgt_epi32(_mm256_set1_epi32(x1 - left_ - at), lane));
      const __m256i newDepth = eights.quantised(z);
      std::uint8_t* group = texel + static_cast<std::ptrdiff_t>(at) * 4;
      // With 24 texels of room, the group at 16 fits and one at 24 does not. The masked load then
      // touches covered texels only, staying within the row's pitch.
      const bool fits = room_ - at >= kLanes;
      const __m256i words =
          fits ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(group))
               : _mm256_maskload_epi32(reinterpret_cast<const int*>(group), covered);
      const __m256i pass = _mm256_and_si256(covered, eights.passes(words, newDepth));
      if (ds_.depthWrite && !_mm256_testz_si256(pass, pass)) {
        eights.write(group, words, newDepth, pass, fits);
      }
      passed |= static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(pass))) << at;
    }
    row.y = y;
    row.passed = passed;
    // A row where nothing passed is not counted, and the next covered row overwrites its entry.
    found += passed != 0 ? 1 : 0;
  }
  return found;
}
#else
int NarrowRows::test(RowCover&, int&, int, Row*) const {
  return 0;  // never asked: takes() needs AVX2
}
#endif

}  // namespace platform::d3d9
