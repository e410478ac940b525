/*
 * Tests, samples and grows boxes one axis at a time. No method checks or reorders the corners, so
 * a box whose minimum is above its maximum on some axis contains no point.
 */
#include "core/AABB.h"

#include <algorithm>

namespace Zelvo {

namespace {

D3DXVECTOR3 lowest(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

D3DXVECTOR3 highest(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

}  // namespace

AABB::AABB(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum) : min(minimum), max(maximum) {}

void AABB::clear() {
  *this = AABB();
}

// Not clamped: from 2 to 6 on an axis, 0.25 gives 3 and 1.5 gives 8, outside the box.
D3DXVECTOR3 AABB::getPoint(const D3DXVECTOR3& relative) const {
  return {(max.x - min.x) * relative.x + min.x, (max.y - min.y) * relative.y + min.y,
          (max.z - min.z) * relative.z + min.z};
}

bool AABB::containsPoint(const D3DXVECTOR3& point) const {
  return min.x <= point.x && point.x <= max.x && min.y <= point.y && point.y <= max.y &&
         min.z <= point.z && point.z <= max.z;
}

// Two corners are enough as long as the other box is valid, since its remaining points lie between
// them on each axis.
bool AABB::containsBox(const AABB& other) const {
  return containsPoint(other.min) && containsPoint(other.max);
}

void AABB::merge(const AABB& other) {
  min = lowest(min, other.min);
  max = highest(max, other.max);
}

// Growing from a cleared box keeps the origin inside; start from a box made of the first point to
// avoid that.
void AABB::addPoint(const D3DXVECTOR3& point) {
  min = lowest(min, point);
  max = highest(max, point);
}

std::array<D3DXVECTOR3, 8> AABB::getCorners() const {
  std::array<D3DXVECTOR3, 8> corners;
  for (int i = 0; i < 8; ++i) {
    // For example i = 5 (binary 101) gives max.x, min.y, max.z.
    corners[i] =
        D3DXVECTOR3((i & 4) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 1) ? max.z : min.z);
  }
  return corners;
}

}  // namespace Zelvo
