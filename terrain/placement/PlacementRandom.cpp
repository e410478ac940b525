#include "terrain/placement/PlacementRandom.h"

#include <platform/crt/Rand.h>

namespace Zelvo {

double placementDraw() {
  return static_cast<double>(platform::crt::rand()) / platform::crt::kRandMax;
}

float rangeDraw(float lo, float hi) {
  return static_cast<float>(hi + placementDraw() * (lo - hi));
}

D3DXVECTOR3 rangeDraws(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi) {
  const float x = rangeDraw(lo.x, hi.x);
  const float y = rangeDraw(lo.y, hi.y);
  const float z = rangeDraw(lo.z, hi.z);
  return {x, y, z};
}

D3DXVECTOR3 symmetricScaleDraw(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi) {
  const float t = static_cast<float>(1.0 - placementDraw());
  return lo + t * (hi - lo);
}

D3DXVECTOR3 scaleDraw(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, bool symmetric) {
  const D3DXVECTOR3 scale = rangeDraws(lo, hi);
  return symmetric ? symmetricScaleDraw(lo, hi) : scale;
}

}  // namespace Zelvo
