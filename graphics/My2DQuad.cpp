/*
 * Treats a four-cornered shape as two triangles that share the diagonal from p0 to p2. Containment
 * and area combine the triangles' answers, while perimeter and bounds walk the four corners. The
 * corners have to be given in order around the outline.
 */
#include "graphics/My2DQuad.h"

#include <algorithm>
#include <cmath>

namespace Zelvo {

My2DQuad::My2DQuad(const D3DXVECTOR2& p0, const D3DXVECTOR2& p1, const D3DXVECTOR2& p2,
                   const D3DXVECTOR2& p3)
    : first_(p0, p1, p2), second_(p0, p2, p3) {}

bool My2DQuad::contains(const D3DXVECTOR2& point) const {
  return first_.contains(point) || second_.contains(point);
}

float My2DQuad::area() const {
  return first_.area() + second_.area();
}

// Any index other than 0 to 2 gives p3.
D3DXVECTOR2 My2DQuad::corner(int index) const {
  switch (index) {
    case 0:
      return first_.getA();
    case 1:
      return first_.getB();
    case 2:
      return first_.getC();
    default:
      return second_.getC();
  }
}

float My2DQuad::perimeter() const {
  float sum = 0.0f;
  for (int i = 0; i < 4; ++i) {
    // The modulo closes the outline from corner 3 back to 0; a 4 by 3 rectangle gives 14.
    const D3DXVECTOR2 d = corner((i + 1) % 4) - corner(i);
    sum += std::sqrt(d.x * d.x + d.y * d.y);
  }
  return sum;
}

FloatRect My2DQuad::getBounds() const {
  const D3DXVECTOR2 p0 = corner(0);
  // Starts at a real corner, since starting at zero would pull the origin into the bounds.
  FloatRect bounds(p0.x, p0.y, p0.x, p0.y);
  for (int i = 1; i < 4; ++i) {
    const D3DXVECTOR2 p = corner(i);
    bounds.left = std::min(bounds.left, p.x);
    bounds.top = std::min(bounds.top, p.y);
    bounds.right = std::max(bounds.right, p.x);
    bounds.bottom = std::max(bounds.bottom, p.y);
  }
  return bounds;
}

}  // namespace Zelvo
