#pragma once
// The six planes of a camera's frustum, copied once per draw, to test many
// boxes. It answers as the camera's own test does but records no profiler
// measure (the camera's test records one per box).

#include <array>

#include <core/AABB.h>
#include <platform/d3dx9/D3DXMath.h>

namespace Zelvo {

class Camera;

class CellFrustum {
 public:
  explicit CellFrustum(const Camera& camera);

  // False when the box lies wholly outside one plane.
  bool touches(const AABB& box) const;

 private:
  std::array<D3DXPLANE, 6> planes_;
};

}  // namespace Zelvo
