/*
 * Tests, cuts and shifts rectangles edge by edge. Only overlaps sorts the edges first; intersect
 * and moveInside rely on left <= right and top <= bottom.
 */
#include "graphics/FloatRect.h"

#include <algorithm>

namespace Zelvo {

FloatRect::FloatRect(const RECT& rect)
    : left(static_cast<float>(rect.left)),
      right(static_cast<float>(rect.right)),
      top(static_cast<float>(rect.top)),
      bottom(static_cast<float>(rect.bottom)) {}

bool FloatRect::overlaps(const FloatRect& other) const {
  const auto [minX, maxX] = std::minmax(left, right);
  const auto [minY, maxY] = std::minmax(top, bottom);
  const auto [otherMinX, otherMaxX] = std::minmax(other.left, other.right);
  const auto [otherMinY, otherMaxY] = std::minmax(other.top, other.bottom);
  // Apart on one axis is enough to fail. Ranges 0..10 and 10..20 still overlap, since 10 > 10 is
  // false.
  return !(minX > otherMaxX || otherMinX > maxX || minY > otherMaxY || otherMinY > maxY);
}

FloatRect FloatRect::intersect(const FloatRect& other) const {
  // For 0..10 and 20..30 this gives left 20 and right 10, the reversed result.
  return FloatRect(std::max(left, other.left), std::max(top, other.top),
                   std::min(right, other.right), std::min(bottom, other.bottom));
}

void FloatRect::moveInside(const FloatRect& bounds) {
  const auto shiftX = [this](float by) {
    left += by;
    right += by;
  };
  const auto shiftY = [this](float by) {
    top += by;
    bottom += by;
  };
  if (bounds.left > left) {
    shiftX(bounds.left - left);
  }
  // Tests the edge as already shifted: -5..15 in bounds 0..10 becomes 0..20, then -10..10.
  if (right > bounds.right) {
    shiftX(bounds.right - right);
  }
  if (bounds.top > top) {
    shiftY(bounds.top - top);
  }
  if (bottom > bounds.bottom) {
    shiftY(bounds.bottom - bottom);
  }
}

}  // namespace Zelvo
