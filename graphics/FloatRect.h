#pragma once
// A rectangle in screen pixels with float edges. It may be reversed (left
// greater than right, or top greater than bottom); the overlap test
// accepts that.

#include <platform/win32/WinTypes.h>

namespace Zelvo {

class FloatRect {
 public:
  FloatRect() = default;
  // Note the argument order: left, top, right, bottom.
  FloatRect(float l, float t, float r, float b) : left(l), right(r), top(t), bottom(b) {}
  explicit FloatRect(const RECT& rect);

  // Touching edges count as overlapping.
  bool overlaps(const FloatRect& other) const;
  // The common part of two upright rectangles; reversed (empty) when they
  // do not overlap.
  FloatRect intersect(const FloatRect& other) const;
  // Moves the rectangle, keeping its size, so that it lies inside `bounds`:
  // first past bounds' left and top edges, then back before their right and
  // bottom edges. A rectangle larger than the bounds therefore ends flush
  // with their right and bottom edges.
  void moveInside(const FloatRect& bounds);

  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;

  friend bool operator==(const FloatRect& a, const FloatRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
  friend bool operator!=(const FloatRect& a, const FloatRect& b) { return !(a == b); }
};

}  // namespace Zelvo
