/*
 * Answers containment, area, perimeter and interpolation from three stored corners. The signed
 * cross product serves both the inside test and the area, and neither depends on the winding order
 * of the corners.
 */
#include "graphics/My2DTriangle.h"

#include <cmath>

namespace Zelvo {
namespace {

float cross(const D3DXVECTOR2& x, const D3DXVECTOR2& y) {
  return x.x * y.y - x.y * y.x;
}

float distance(const D3DXVECTOR2& from, const D3DXVECTOR2& to) {
  const D3DXVECTOR2 d = to - from;
  return std::sqrt(d.x * d.x + d.y * d.y);
}

// p and q lie on the same side of the line from u to v, or on it.
bool sameSide(const D3DXVECTOR2& u, const D3DXVECTOR2& v, const D3DXVECTOR2& p,
              const D3DXVECTOR2& q) {
  const D3DXVECTOR2 edge = v - u;
  return cross(edge, p - u) * cross(edge, q - u) >= 0.0f;
}

}  // namespace

My2DTriangle::My2DTriangle(const D3DXVECTOR2& a, const D3DXVECTOR2& b, const D3DXVECTOR2& c)
    : a_(a), b_(b), c_(c), degenerate_(a == b || b == c || a == c) {}

bool My2DTriangle::contains(const D3DXVECTOR2& p) const {
  // With two equal corners each product in sameSide has a zero factor, so every point would pass
  // all three tests.
  if (degenerate_) {
    return false;
  }
  return sameSide(b_, c_, p, a_) && sameSide(a_, c_, p, b_) && sameSide(a_, b_, p, c_);
}

float My2DTriangle::area() const {
  // Corners (0,0), (4,0), (0,3) give a cross product of 12 and an area of 6.
  return std::fabs(cross(b_ - a_, c_ - a_)) * 0.5f;
}

float My2DTriangle::perimeter() const {
  return distance(a_, b_) + distance(b_, c_) + distance(c_, a_);
}

D3DXVECTOR2 My2DTriangle::getPointAt(float s, float t) const {
  return a_ + (c_ - a_) * s + (b_ - a_) * t;
}

}  // namespace Zelvo
