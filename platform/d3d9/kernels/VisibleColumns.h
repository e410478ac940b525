#pragma once
// Where each texel row of a level shows under source-over blending: the
// columns from its first texel whose alpha is not 0 to its last. A texel
// of alpha 0 blended by its own alpha leaves the target as it was, however
// it is modulated, so a row drawn in place need only be written there.

#include <cstdint>

#include <platform/d3d9/kernels/TexelCells.h>

namespace platform::d3d9 {

// Columns [first, first + count) of one texel row; count 0: the row is
// clear. The count is a multiple of kVisibleGrain (or the whole row when
// that is narrower), moved left where it would pass the row's end: the
// writers' registers take eight or sixteen pixels, and a partly loaded
// one costs more than the transparent pixels it would spare.
struct VisibleColumns {
  std::int32_t first = 0;
  std::int32_t count = 0;
};
constexpr int kVisibleGrain = 8;

// Fills `out` (one entry per row of `level`) with each row's columns.
void findVisibleColumns(const TexelLevel& level, VisibleColumns* out);

// The texels of row y of `level` from its first whose alpha is not 0 to
// its last, [first, end); first == end when every texel is clear.
struct ShownTexels {
  int first = 0;
  int end = 0;
};
ShownTexels findShownTexels(const TexelLevel& level, int y);

}  // namespace platform::d3d9
