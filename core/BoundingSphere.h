#pragma once
// A sphere for the bounds of scene objects: centre, radius and the squared
// radius, which every operation that sets the radius keeps up to date.

#include <platform/d3dx9/D3DXVector.h>

namespace Zelvo {

class BoundingSphere {
 public:
  BoundingSphere() = default;
  BoundingSphere(const D3DXVECTOR3& centre, float sphereRadius);
  bool operator==(const BoundingSphere&) const = default;

  // Keeps the centre and grows the radius until the other sphere fits:
  // max(radius, distance between the centres + other radius). Cheap, and it
  // contains both spheres, but it is not the smallest sphere that does.
  void merge(const BoundingSphere& other);

  D3DXVECTOR3 center;
  float radius = 0.0f;
  float radiusSq = 0.0f;
};

}  // namespace Zelvo
