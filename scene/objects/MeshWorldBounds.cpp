/*
 * Carries a mesh's model-space bounds into the world, as an axis-aligned box and as a sphere. Both
 * functions work from their arguments alone and keep no state.
 */
#include "scene/objects/MeshWorldBounds.h"

#include <array>

#include <platform/d3dx9/D3DXGeometry.h>

namespace Zelvo {

AABB meshWorldBox(const MeshBounds& bounds, const D3DXMATRIX& world) {
  const std::array<D3DXVECTOR3, 8> corners = AABB(bounds.boxMin, bounds.boxMax).getCorners();
  // All eight corners are needed because a rotation can make any of them an extreme: a box from -1
  // to 1 turned 45 degrees about y reaches about 1.414 along x and z.
  std::array<D3DXVECTOR3, 8> placed;
  D3DXVec3TransformCoordArray(placed.data(), sizeof(D3DXVECTOR3), corners.data(),
                              sizeof(D3DXVECTOR3), &world, 8);
  AABB box;
  D3DXComputeBoundingBox(placed.data(), 8, sizeof(D3DXVECTOR3), &box.min, &box.max);
  return box;
}

BoundingSphere meshWorldSphere(const MeshBounds& bounds, const D3DXVECTOR3& scale,
                               const D3DXVECTOR3& worldPosition) {
  BoundingSphere sphere;
  sphere.center = D3DXVECTOR3(bounds.sphereCenter.x * scale.x, bounds.sphereCenter.y * scale.y,
                              bounds.sphereCenter.z * scale.z) +
                  worldPosition;
  sphere.radius = bounds.sphereRadius;
  sphere.radiusSq = bounds.sphereRadiusSq;
  return sphere;
}

}  // namespace Zelvo
