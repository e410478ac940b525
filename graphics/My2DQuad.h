#pragma once
// A four-cornered shape in screen pixels, such as a placed and turned
// sprite, given by its corners p0 … p3 in order around it and kept as the
// two triangles (p0, p1, p2) and (p0, p2, p3). A point on the shared
// diagonal lies in both.

#include <graphics/FloatRect.h>
#include <graphics/My2DTriangle.h>

namespace Zelvo {

class My2DQuad : public My2DGeom {
 public:
  My2DQuad(const D3DXVECTOR2& p0, const D3DXVECTOR2& p1, const D3DXVECTOR2& p2,
           const D3DXVECTOR2& p3);

  bool contains(const D3DXVECTOR2& point) const override;
  float area() const override;
  // The outline only: the diagonal is not counted.
  float perimeter() const override;

  // The axis-aligned rectangle around the four corners.
  FloatRect getBounds() const;

 private:
  // p0 … p3.
  D3DXVECTOR2 corner(int index) const;

  My2DTriangle first_;
  My2DTriangle second_;
};

}  // namespace Zelvo
