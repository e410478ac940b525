#pragma once
// The draws of the placement generators, from the C runtime's generator
// (platform::crt::rand), which they never seed: every draw is
// r = rand() / 32767, a number in [0, 1], taken in the order the generators
// list them.

#include <platform/d3dx9/D3DXQuaternion.h>
#include <platform/d3dx9/D3DXVector.h>

namespace Zelvo {

double placementDraw();
// hi + r · (lo − hi).
float rangeDraw(float lo, float hi);
// One range draw per component, x first.
D3DXVECTOR3 rangeDraws(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi);
// One draw r for all three axes: lo + (1 − r) · (hi − lo).
D3DXVECTOR3 symmetricScaleDraw(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi);
// A scale: range draws per axis, replaced when `symmetric` by one more
// draw, the symmetric one.
D3DXVECTOR3 scaleDraw(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, bool symmetric);
// A range draw between two angles in degrees, in radians.
float angleDraw(float lo, float hi);
// `base` turned by `yaw` (radians), pitch and roll: with `drawPitchRoll`,
// angle draws between the y, then the z, of `lo` and `hi`; else none.
D3DXQUATERNION turnDraw(const D3DXQUATERNION& base, float yaw, bool drawPitchRoll,
                        const D3DXVECTOR3& lo, const D3DXVECTOR3& hi);

}  // namespace Zelvo
