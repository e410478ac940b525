#pragma once
// A triangle in screen pixels. Points on its edges and corners count as
// inside. A triangle with two equal corners is degenerate and contains no
// point at all, though its area and perimeter are still those of its
// corners.

#include <graphics/My2DGeom.h>

namespace Zelvo {

class My2DTriangle : public My2DGeom {
 public:
  // All corners at the origin: degenerate.
  My2DTriangle() = default;
  My2DTriangle(const D3DXVECTOR2& a, const D3DXVECTOR2& b, const D3DXVECTOR2& c);

  bool contains(const D3DXVECTOR2& point) const override;
  float area() const override;
  float perimeter() const override;

  // a + s·(c − a) + t·(b − a): with s, t ≥ 0 and s + t ≤ 1 a point inside.
  D3DXVECTOR2 getPointAt(float s, float t) const;

  const D3DXVECTOR2& getA() const { return a_; }
  const D3DXVECTOR2& getB() const { return b_; }
  const D3DXVECTOR2& getC() const { return c_; }
  bool isDegenerate() const { return degenerate_; }

 private:
  D3DXVECTOR2 a_;
  D3DXVECTOR2 b_;
  D3DXVECTOR2 c_;
  bool degenerate_ = true;
};

}  // namespace Zelvo
