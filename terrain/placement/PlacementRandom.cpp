/*
 * Turns the C runtime generator's numbers into ranges, scales and rotations; the functions share
 * its running state, so how many draws a call takes, and in which order, changes what later calls
 * return.
 */
#include "terrain/placement/PlacementRandom.h"

#include <core/Angles.h>
#include <platform/crt/Rand.h>
#include <terrain/placement/PlacementNodeReading.h>

namespace Zelvo {

double placementDraw() {
  return static_cast<double>(platform::crt::rand()) / platform::crt::kRandMax;
}

// A draw of 0 gives hi and a draw of 1 gives lo: with lo 2, hi 6 and a draw of 0.25 the result is
// 5.
float rangeDraw(float lo, float hi) {
  return static_cast<float>(hi + placementDraw() * (lo - hi));
}

D3DXVECTOR3 rangeDraws(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi) {
  const float x = rangeDraw(lo.x, hi.x);
  const float y = rangeDraw(lo.y, hi.y);
  const float z = rangeDraw(lo.z, hi.z);
  return {x, y, z};
}

D3DXVECTOR3 symmetricScaleDraw(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi) {
  const float t = static_cast<float>(1.0 - placementDraw());
  return lo + t * (hi - lo);
}

D3DXVECTOR3 scaleDraw(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, bool symmetric) {
  // Drawn even when the symmetric scale replaces it, so that case uses four draws; skipping these
  // three would shift the draws that follow.
  const D3DXVECTOR3 scale = rangeDraws(lo, hi);
  return symmetric ? symmetricScaleDraw(lo, hi) : scale;
}

float angleDraw(float lo, float hi) {
  return static_cast<float>(rangeDraw(lo, hi) * kRadiansPerDegree);
}

D3DXQUATERNION turnDraw(const D3DXQUATERNION& base, float yaw, bool drawPitchRoll,
                        const D3DXVECTOR3& lo, const D3DXVECTOR3& hi) {
  float pitch = 0.0f;
  float roll = 0.0f;
  if (drawPitchRoll) {
    pitch = angleDraw(lo.y, hi.y);
    roll = angleDraw(lo.z, hi.z);
  }
  D3DXQUATERNION turn;
  D3DXQuaternionRotationYawPitchRoll(&turn, yaw, pitch, roll);
  D3DXQUATERNION q;
  // The product applies base first, then the turn.
  D3DXQuaternionMultiply(&q, &base, &turn);
  return q;
}

}  // namespace Zelvo
