#pragma once
// Direct3DX planes: the points p with a * p.x + b * p.y + c * p.z + d = 0;
// (a, b, c) is the normal, on whose side the plane's dot product is positive.

#include <platform/win32/WinTypes.h>

struct D3DXVECTOR3;
struct D3DXVECTOR4;

struct D3DXPLANE {
  FLOAT a = 0.0f;
  FLOAT b = 0.0f;
  FLOAT c = 0.0f;
  FLOAT d = 0.0f;

  D3DXPLANE() = default;
  D3DXPLANE(FLOAT pa, FLOAT pb, FLOAT pc, FLOAT pd) : a(pa), b(pb), c(pc), d(pd) {}
  explicit D3DXPLANE(const FLOAT* p) : a(p[0]), b(p[1]), c(p[2]), d(p[3]) {}

  operator FLOAT*() { return &a; }
  operator const FLOAT*() const { return &a; }

  D3DXPLANE& operator*=(FLOAT f) {
    a *= f;
    b *= f;
    c *= f;
    d *= f;
    return *this;
  }
  D3DXPLANE& operator/=(FLOAT f) {
    a /= f;
    b /= f;
    c /= f;
    d /= f;
    return *this;
  }
  D3DXPLANE operator+() const { return *this; }
  D3DXPLANE operator-() const { return {-a, -b, -c, -d}; }
  D3DXPLANE operator*(FLOAT f) const { return {a * f, b * f, c * f, d * f}; }
  D3DXPLANE operator/(FLOAT f) const { return {a / f, b / f, c / f, d / f}; }
  friend D3DXPLANE operator*(FLOAT f, const D3DXPLANE& p) { return p * f; }

  bool operator==(const D3DXPLANE& p) const { return a == p.a && b == p.b && c == p.c && d == p.d; }
  bool operator!=(const D3DXPLANE& p) const { return !(*this == p); }
};

// (a, b, c, d) . v for a four-component v.
FLOAT D3DXPlaneDot(const D3DXPLANE* pP, const D3DXVECTOR4* pV);
// Signed distance-like value of a point (w = 1).
FLOAT D3DXPlaneDotCoord(const D3DXPLANE* pP, const D3DXVECTOR3* pV);
// (a, b, c) . v for a direction (w = 0).
FLOAT D3DXPlaneDotNormal(const D3DXPLANE* pP, const D3DXVECTOR3* pV);
// Divides all four components by the normal's length; a zero normal gives
// the zero plane.
D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* pOut, const D3DXPLANE* pP);
D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* pOut, const D3DXVECTOR3* pPoint,
                                    const D3DXVECTOR3* pNormal);
// Normal = normalise((V2 - V1) x (V3 - V1)), so the points run clockwise
// seen from the side the normal points to (left-handed).
D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2,
                               const D3DXVECTOR3* pV3);
// The point where the line through pV1 and pV2 meets the plane; null when
// the line is parallel to it (pOut untouched).
D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* pOut, const D3DXPLANE* pP, const D3DXVECTOR3* pV1,
                                    const D3DXVECTOR3* pV2);
