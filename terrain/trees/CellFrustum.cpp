/*
 * Copies the camera's six planes once and rejects a box by testing a single corner per plane.
 */
#include "terrain/trees/CellFrustum.h"

#include <render3d/view/Camera.h>

namespace Zelvo {

CellFrustum::CellFrustum(const Camera& camera) {
  for (int i = 0; i < 6; ++i) {
    camera.getFrustumPlane(planes_[static_cast<std::size_t>(i)], i);
  }
}

bool CellFrustum::touches(const AABB& box) const {
  for (const D3DXPLANE& plane : planes_) {
    // The corner farthest along the inward normal.
    const D3DXVECTOR3 inner(plane.a >= 0.0f ? box.max.x : box.min.x,
                            plane.b >= 0.0f ? box.max.y : box.min.y,
                            plane.c >= 0.0f ? box.max.z : box.min.z);
    // Zero counts as touching: a box that only meets the plane from outside still passes.
    if (D3DXPlaneDotCoord(&plane, &inner) < 0.0f) {
      return false;
    }
  }
  return true;
}

}  // namespace Zelvo
