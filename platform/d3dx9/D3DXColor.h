#pragma once
// Direct3DX colours: four floats red, green, blue, alpha, normally 0 to 1,
// and their conversion to and from a packed 0xAARRGGBB D3DCOLOR.

#include <platform/d3d9/D3DBaseTypes.h>

struct D3DXCOLOR {
  FLOAT r = 0.0f;
  FLOAT g = 0.0f;
  FLOAT b = 0.0f;
  FLOAT a = 0.0f;

  D3DXCOLOR() = default;
  // Each 8-bit field times 1/255 in single precision.
  D3DXCOLOR(DWORD argb);  // NOLINT: implicit as in Direct3DX
  D3DXCOLOR(FLOAT cr, FLOAT cg, FLOAT cb, FLOAT ca) : r(cr), g(cg), b(cb), a(ca) {}
  D3DXCOLOR(const D3DCOLORVALUE& c) : r(c.r), g(c.g), b(c.b), a(c.a) {}  // NOLINT
  explicit D3DXCOLOR(const FLOAT* c) : r(c[0]), g(c[1]), b(c[2]), a(c[3]) {}

  // Each channel at or above 1 gives 255, at or below 0 (or NaN) gives 0,
  // otherwise channel * 255 + 0.5 truncated.
  operator DWORD() const;
  operator D3DCOLORVALUE() const { return {r, g, b, a}; }
  operator FLOAT*() { return &r; }
  operator const FLOAT*() const { return &r; }

  D3DXCOLOR& operator+=(const D3DXCOLOR& c) {
    r += c.r;
    g += c.g;
    b += c.b;
    a += c.a;
    return *this;
  }
  D3DXCOLOR& operator-=(const D3DXCOLOR& c) {
    r -= c.r;
    g -= c.g;
    b -= c.b;
    a -= c.a;
    return *this;
  }
  D3DXCOLOR& operator*=(FLOAT f) {
    r *= f;
    g *= f;
    b *= f;
    a *= f;
    return *this;
  }
  D3DXCOLOR& operator/=(FLOAT f) {
    r /= f;
    g /= f;
    b /= f;
    a /= f;
    return *this;
  }

  D3DXCOLOR operator+() const { return *this; }
  D3DXCOLOR operator-() const { return {-r, -g, -b, -a}; }
  D3DXCOLOR operator+(const D3DXCOLOR& c) const { return {r + c.r, g + c.g, b + c.b, a + c.a}; }
  D3DXCOLOR operator-(const D3DXCOLOR& c) const { return {r - c.r, g - c.g, b - c.b, a - c.a}; }
  D3DXCOLOR operator*(FLOAT f) const { return {r * f, g * f, b * f, a * f}; }
  D3DXCOLOR operator/(FLOAT f) const { return {r / f, g / f, b / f, a / f}; }
  friend D3DXCOLOR operator*(FLOAT f, const D3DXCOLOR& c) { return c * f; }

  bool operator==(const D3DXCOLOR& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
  bool operator!=(const D3DXCOLOR& c) const { return !(*this == c); }
};

// Channel by channel: c1 + s * (c2 - c1).
D3DXCOLOR* D3DXColorLerp(D3DXCOLOR* pOut, const D3DXCOLOR* pC1, const D3DXCOLOR* pC2, FLOAT s);
// Channel by channel product.
D3DXCOLOR* D3DXColorModulate(D3DXCOLOR* pOut, const D3DXCOLOR* pC1, const D3DXCOLOR* pC2);
