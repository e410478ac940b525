#pragma once
// A shape in screen pixels that answers whether a point lies inside it, its
// area and its perimeter.

#include <platform/d3dx9/D3DXVector.h>

namespace Zelvo {

class My2DGeom {
 public:
  virtual ~My2DGeom() = default;
  virtual bool contains(const D3DXVECTOR2& point) const = 0;
  virtual float area() const = 0;
  virtual float perimeter() const = 0;
};

}  // namespace Zelvo
