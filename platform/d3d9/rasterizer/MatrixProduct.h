#pragma once
// The product of two row-vector matrices (v * (a * b) = (v * a) * b), as the
// device combines transforms.

#include <platform/d3d9/D3DBaseTypes.h>

namespace platform::d3d9 {

inline D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX out{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) {
        sum += a.m[r][k] * b.m[k][c];
      }
      out.m[r][c] = sum;
    }
  }
  return out;
}

}  // namespace platform::d3d9
