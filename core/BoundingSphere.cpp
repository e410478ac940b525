/*
 * Grows a sphere around a fixed centre: radius 1 merged with radius 2 at distance 3 gives radius
 * 5, squared 25.
 */
#include "core/BoundingSphere.h"

#include <algorithm>

namespace Zelvo {

BoundingSphere::BoundingSphere(const D3DXVECTOR3& centre, float sphereRadius)
    : center(centre), radius(sphereRadius), radiusSq(sphereRadius * sphereRadius) {}

void BoundingSphere::merge(const BoundingSphere& other) {
  const D3DXVECTOR3 between = other.center - center;
  radius = std::max(radius, D3DXVec3Length(&between) + other.radius);
  radiusSq = radius * radius;
}

}  // namespace Zelvo
