/*
 * Works out the bounds of a point list and the hit of a ray on a triangle. Both bounds functions
 * run the same argument check first, then read points by byte stride, so positions can be read in
 * place from larger vertex records. They write their outputs only after the last point, and
 * nothing is kept between calls.
 */
#include "platform/d3dx9/D3DXGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <platform/d3d9/D3D9Errors.h>

namespace platform::d3dx9 {
namespace {

// The stride counts bytes, hence the std::byte pointer: with a stride of 32, point 3 starts 96
// bytes in. Widening i first makes the product a size_t.
const D3DXVECTOR3& pointAt(const D3DXVECTOR3* first, DWORD stride, DWORD i) {
  return *reinterpret_cast<const D3DXVECTOR3*>(reinterpret_cast<const std::byte*>(first) +
                                               std::size_t{i} * stride);
}

// A count of zero is refused because the box reads point 0 and the sphere divides by the count.
bool validPointList(const D3DXVECTOR3* first, DWORD count, DWORD stride) {
  return first && count > 0 && stride >= sizeof(D3DXVECTOR3);
}

}  // namespace
}  // namespace platform::d3dx9

HRESULT D3DXComputeBoundingBox(const D3DXVECTOR3* pFirstPosition, DWORD NumVertices, DWORD dwStride,
                               D3DXVECTOR3* pMin, D3DXVECTOR3* pMax) {
  if (!platform::d3dx9::validPointList(pFirstPosition, NumVertices, dwStride) || !pMin || !pMax) {
    return D3DERR_INVALIDCALL;
  }
  D3DXVECTOR3 lo = platform::d3dx9::pointAt(pFirstPosition, dwStride, 0), hi = lo;
  for (DWORD i = 1; i < NumVertices; ++i) {
    const D3DXVECTOR3& p = platform::d3dx9::pointAt(pFirstPosition, dwStride, i);
    lo = D3DXVECTOR3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi = D3DXVECTOR3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
  }
  *pMin = lo;
  *pMax = hi;
  return S_OK;
}

HRESULT D3DXComputeBoundingSphere(const D3DXVECTOR3* pFirstPosition, DWORD NumVertices,
                                  DWORD dwStride, D3DXVECTOR3* pCenter, FLOAT* pRadius) {
  if (!platform::d3dx9::validPointList(pFirstPosition, NumVertices, dwStride) || !pCenter ||
      !pRadius) {
    return D3DERR_INVALIDCALL;
  }
  // The mean must be known before any distance from it, which takes two passes. Points at x = 0, 0
  // and 3 give centre 1 and radius 2.
  D3DXVECTOR3 sum;
  for (DWORD i = 0; i < NumVertices; ++i) {
    sum += platform::d3dx9::pointAt(pFirstPosition, dwStride, i);
  }
  const D3DXVECTOR3 centre = sum / static_cast<FLOAT>(NumVertices);
  FLOAT radiusSq = 0.0f;
  for (DWORD i = 0; i < NumVertices; ++i) {
    const D3DXVECTOR3 d = platform::d3dx9::pointAt(pFirstPosition, dwStride, i) - centre;
    radiusSq = std::max(radiusSq, D3DXVec3LengthSq(&d));
  }
  *pCenter = centre;
  *pRadius = std::sqrt(radiusSq);
  return S_OK;
}

BOOL D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                      const D3DXVECTOR3* pRayPos, const D3DXVECTOR3* pRayDir, FLOAT* pU, FLOAT* pV,
                      FLOAT* pDist) {
  // Solve origin + t dir = p0 + u e1 + v e2 by Cramer's rule.
  const D3DXVECTOR3 e1 = *p1 - *p0, e2 = *p2 - *p0;
  D3DXVECTOR3 p;
  D3DXVec3Cross(&p, pRayDir, &e2);
  // For the triangle (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25,0.25,-2) along +z, det is -1,
  // u and v are 0.25 and t is 2. Dividing by the signed det is what lets both faces count.
  const FLOAT det = D3DXVec3Dot(&e1, &p);
  if (det == 0.0f) {
    return FALSE;  // parallel to the plane, or a degenerate triangle
  }
  const FLOAT inv = 1.0f / det;
  const D3DXVECTOR3 s = *pRayPos - *p0;
  const FLOAT u = D3DXVec3Dot(&s, &p) * inv;
  if (u < 0.0f || u > 1.0f) {
    return FALSE;
  }
  D3DXVECTOR3 q;
  D3DXVec3Cross(&q, &s, &e1);
  const FLOAT v = D3DXVec3Dot(pRayDir, &q) * inv;
  if (v < 0.0f || u + v > 1.0f) {
    return FALSE;
  }
  const FLOAT t = D3DXVec3Dot(&e2, &q) * inv;
  if (t < 0.0f) {
    return FALSE;
  }
  if (pU) {
    *pU = u;
  }
  if (pV) {
    *pV = v;
  }
  if (pDist) {
    *pDist = t;
  }
  return TRUE;
}
