#pragma once
// Direct3DX geometry helpers over loose points and triangles: bounds of a
// point list and the ray-triangle test used for picking.

#include <platform/d3dx9/D3DXVector.h>

// Componentwise minimum and maximum of NumVertices points, each dwStride
// bytes after the previous one. D3DERR_INVALIDCALL for null pointers, no
// points or a stride smaller than a point.
HRESULT D3DXComputeBoundingBox(const D3DXVECTOR3* pFirstPosition, DWORD NumVertices, DWORD dwStride,
                               D3DXVECTOR3* pMin, D3DXVECTOR3* pMax);
// Centre = the mean of the points, radius = the largest distance from it
// (an enclosing sphere, not the smallest one). Failures as above.
HRESULT D3DXComputeBoundingSphere(const D3DXVECTOR3* pFirstPosition, DWORD NumVertices,
                                  DWORD dwStride, D3DXVECTOR3* pCenter, FLOAT* pRadius);
// Two-sided test of the ray pRayPos + t * pRayDir (t >= 0) against the
// triangle p0, p1, p2. On a hit: the hit point is p0 + u (p1 - p0) +
// v (p2 - p0) and *pDist = t, in units of the (not normalised) direction.
// Out pointers may be null.
BOOL D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                      const D3DXVECTOR3* pRayPos, const D3DXVECTOR3* pRayDir, FLOAT* pU, FLOAT* pV,
                      FLOAT* pDist);
