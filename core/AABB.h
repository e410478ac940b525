#pragma once
// An axis-aligned box given by its minimum and maximum corner, used for the
// bounds of scene objects, terrain and cameras. A plain value of six floats;
// a box is valid when each minimum is not above its maximum, which nothing
// enforces: a cleared box is a point at the origin, not an empty box.

#include <array>

#include <platform/d3dx9/D3DXVector.h>

namespace Zelvo {

class AABB {
 public:
  AABB() = default;
  AABB(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum);
  bool operator==(const AABB&) const = default;

  // All six values 0.
  void clear();
  // Per axis (max - min) * relative + min: (0, 0, 0) is the minimum corner,
  // (1, 1, 1) the maximum corner.
  D3DXVECTOR3 getPoint(const D3DXVECTOR3& relative) const;
  // Bounds included.
  bool containsPoint(const D3DXVECTOR3& point) const;
  bool containsBox(const AABB& other) const;
  // Grows this box to the union of both.
  void merge(const AABB& other);
  // Grows this box to include the point.
  void addPoint(const D3DXVECTOR3& point);
  // Corner i takes x from the maximum when bit 2 of i is set, y when bit 1
  // is set, z when bit 0 is set, and the minimum otherwise.
  std::array<D3DXVECTOR3, 8> getCorners() const;

  D3DXVECTOR3 min;
  D3DXVECTOR3 max;
};

}  // namespace Zelvo
