/*
 * Builds planes and evaluates them against points, directions and lines. The dot functions are the
 * base: a point's value is its direction value plus d, and the line intersection uses both.
 */
#include "platform/d3dx9/D3DXPlane.h"

#include <cmath>

#include <platform/d3dx9/D3DXVector.h>

FLOAT D3DXPlaneDot(const D3DXPLANE* pP, const D3DXVECTOR4* pV) {
  return pP->a * pV->x + pP->b * pV->y + pP->c * pV->z + pP->d * pV->w;
}
FLOAT D3DXPlaneDotCoord(const D3DXPLANE* pP, const D3DXVECTOR3* pV) {
  return D3DXPlaneDotNormal(pP, pV) + pP->d;
}
FLOAT D3DXPlaneDotNormal(const D3DXPLANE* pP, const D3DXVECTOR3* pV) {
  return pP->a * pV->x + pP->b * pV->y + pP->c * pV->z;
}

D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* pOut, const D3DXPLANE* pP) {
  // Dividing d as well keeps the same points on the plane: (0, 3, 4, 10) has length 5 and becomes
  // (0, 0.6, 0.8, 2).
  const FLOAT length = std::sqrt(pP->a * pP->a + pP->b * pP->b + pP->c * pP->c);
  *pOut = length > 0.0f ? *pP / length : D3DXPLANE();
  return pOut;
}

D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* pOut, const D3DXVECTOR3* pPoint,
                                    const D3DXVECTOR3* pNormal) {
  *pOut = D3DXPLANE(pNormal->x, pNormal->y, pNormal->z, -D3DXVec3Dot(pPoint, pNormal));
  return pOut;
}

D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2,
                               const D3DXVECTOR3* pV3) {
  const D3DXVECTOR3 edge1 = *pV2 - *pV1, edge2 = *pV3 - *pV1;
  D3DXVECTOR3 normal;
  D3DXVec3Cross(&normal, &edge1, &edge2);
  D3DXVec3Normalize(&normal, &normal);
  return D3DXPlaneFromPointNormal(pOut, pV1, &normal);
}

D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* pOut, const D3DXPLANE* pP, const D3DXVECTOR3* pV1,
                                    const D3DXVECTOR3* pV2) {
  const D3DXVECTOR3 direction = *pV2 - *pV1;
  const FLOAT along = D3DXPlaneDotNormal(pP, &direction);
  // Also catches two equal points. Otherwise the hit may lie outside the segment: for plane (0, 1,
  // 0, -2), y = 5 and y = 4 give 3 / -1 = -3 and the point y = 2.
  if (along == 0.0f) {
    return nullptr;
  }
  *pOut = *pV1 - direction * (D3DXPlaneDotCoord(pP, pV1) / along);
  return pOut;
}
