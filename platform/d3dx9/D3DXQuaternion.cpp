/*
 * Does quaternion arithmetic for rotations stored as (x, y, z, w) with w the cosine of half the
 * angle. The binary operators copy the left side and apply the compound form, and the quaternion
 * product ends in D3DXQuaternionMultiply, which fixes the order of composition. Slerp and the
 * conversions expect unit quaternions or pure rotation matrices and do not check for them.
 */
#include "platform/d3dx9/D3DXQuaternion.h"

#include <cmath>

#include <platform/d3dx9/D3DXMatrix.h>

D3DXQUATERNION& D3DXQUATERNION::operator+=(const D3DXQUATERNION& q) {
  x += q.x;
  y += q.y;
  z += q.z;
  w += q.w;
  return *this;
}
D3DXQUATERNION& D3DXQUATERNION::operator-=(const D3DXQUATERNION& q) {
  return *this += -q;
}
D3DXQUATERNION& D3DXQUATERNION::operator*=(const D3DXQUATERNION& q) {
  // Output and first input are the same object here, which works because the multiplication copies
  // both inputs before writing.
  D3DXQuaternionMultiply(this, this, &q);
  return *this;
}
D3DXQUATERNION& D3DXQUATERNION::operator*=(FLOAT f) {
  x *= f;
  y *= f;
  z *= f;
  w *= f;
  return *this;
}
D3DXQUATERNION& D3DXQUATERNION::operator/=(FLOAT f) {
  x /= f;
  y /= f;
  z /= f;
  w /= f;
  return *this;
}
D3DXQUATERNION D3DXQUATERNION::operator+(const D3DXQUATERNION& q) const {
  return D3DXQUATERNION(*this) += q;
}
D3DXQUATERNION D3DXQUATERNION::operator-(const D3DXQUATERNION& q) const {
  return D3DXQUATERNION(*this) -= q;
}
D3DXQUATERNION D3DXQUATERNION::operator*(const D3DXQUATERNION& q) const {
  return D3DXQUATERNION(*this) *= q;
}
D3DXQUATERNION D3DXQUATERNION::operator*(FLOAT f) const {
  return D3DXQUATERNION(*this) *= f;
}
D3DXQUATERNION D3DXQUATERNION::operator/(FLOAT f) const {
  return D3DXQUATERNION(*this) /= f;
}

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* pOut) {
  *pOut = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f);
  return pOut;
}
FLOAT D3DXQuaternionLength(const D3DXQUATERNION* pQ) {
  return std::sqrt(D3DXQuaternionLengthSq(pQ));
}
FLOAT D3DXQuaternionLengthSq(const D3DXQUATERNION* pQ) {
  return D3DXQuaternionDot(pQ, pQ);
}
FLOAT D3DXQuaternionDot(const D3DXQUATERNION* pQ1, const D3DXQUATERNION* pQ2) {
  return pQ1->x * pQ2->x + pQ1->y * pQ2->y + pQ1->z * pQ2->z + pQ1->w * pQ2->w;
}
D3DXQUATERNION* D3DXQuaternionConjugate(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ) {
  *pOut = D3DXQUATERNION(-pQ->x, -pQ->y, -pQ->z, pQ->w);
  return pOut;
}
// The conjugate divided by the squared length, so non-unit input is inverted too: (0, 0, 0, 2)
// gives 2 / 4 = 0.5 in w. A zero quaternion skips the division and stays zero.
D3DXQUATERNION* D3DXQuaternionInverse(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ) {
  const FLOAT lengthSq = D3DXQuaternionLengthSq(pQ);
  D3DXQuaternionConjugate(pOut, pQ);
  if (lengthSq > 0.0f) {
    *pOut /= lengthSq;
  }
  return pOut;
}
D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ) {
  const FLOAT length = D3DXQuaternionLength(pQ);
  *pOut = length > 0.0f ? *pQ / length : *pQ;
  return pOut;
}

D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ1,
                                       const D3DXQUATERNION* pQ2) {
  // Hamilton product q2 q1: q1's rotation is applied first.
  const D3DXQUATERNION a = *pQ2, b = *pQ1;
  *pOut = D3DXQUATERNION(
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
  return pOut;
}

D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* pOut, const D3DXVECTOR3* pV,
                                           FLOAT angle) {
  D3DXVECTOR3 axis;
  D3DXVec3Normalize(&axis, pV);
  // Half the angle goes in, because a quaternion acts on both sides of the vector it turns. A
  // quarter turn about z becomes (0, 0, 0.7071, 0.7071).
  const FLOAT s = std::sin(angle * 0.5f);
  *pOut = D3DXQUATERNION(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
  return pOut;
}

// The upper 3x3 part must be a pure rotation; scale in it would distort the trace and the square
// roots.
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* pOut, const D3DXMATRIX* pM) {
  const D3DXMATRIX& m = *pM;
  // For a rotation the trace is 4 w * w - 1. The identity has trace 3, so s = 4 and w = 1. A half
  // turn about x has trace -1 and w = 0, so the next branch takes over with s = 4 and x = 1.
  const FLOAT trace = m._11 + m._22 + m._33;
  D3DXQUATERNION q;
  // Divide by the largest of the four candidates for precision.
  if (trace > 0.0f) {
    const FLOAT s = std::sqrt(trace + 1.0f) * 2.0f;  // 4 w
    q = D3DXQUATERNION((m._23 - m._32) / s, (m._31 - m._13) / s, (m._12 - m._21) / s, 0.25f * s);
  } else if (m._11 >= m._22 && m._11 >= m._33) {
    const FLOAT s = std::sqrt(1.0f + m._11 - m._22 - m._33) * 2.0f;  // 4 x
    q = D3DXQUATERNION(0.25f * s, (m._12 + m._21) / s, (m._13 + m._31) / s, (m._23 - m._32) / s);
  } else if (m._22 >= m._33) {
    const FLOAT s = std::sqrt(1.0f + m._22 - m._11 - m._33) * 2.0f;  // 4 y
    q = D3DXQUATERNION((m._12 + m._21) / s, 0.25f * s, (m._23 + m._32) / s, (m._31 - m._13) / s);
  } else {
    const FLOAT s = std::sqrt(1.0f + m._33 - m._11 - m._22) * 2.0f;  // 4 z
    q = D3DXQUATERNION((m._13 + m._31) / s, (m._23 + m._32) / s, 0.25f * s, (m._12 - m._21) / s);
  }
  *pOut = q;
  return pOut;
}

D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* pOut, FLOAT yaw, FLOAT pitch,
                                                   FLOAT roll) {
  // The product of three half-angle quaternions written out: roll about z is applied first, then
  // pitch about x, then yaw about y.
  const FLOAT sy = std::sin(yaw * 0.5f), cy = std::cos(yaw * 0.5f);
  const FLOAT sp = std::sin(pitch * 0.5f), cp = std::cos(pitch * 0.5f);
  const FLOAT sr = std::sin(roll * 0.5f), cr = std::cos(roll * 0.5f);
  *pOut = D3DXQUATERNION(cy * sp * cr + sy * cp * sr, sy * cp * cr - cy * sp * sr,
                         cy * cp * sr - sy * sp * cr, cy * cp * cr + sy * sp * sr);
  return pOut;
}

D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ1,
                                    const D3DXQUATERNION* pQ2, FLOAT t) {
  D3DXQUATERNION to = *pQ2;
  FLOAT cosine = D3DXQuaternionDot(pQ1, pQ2);
  // q and -q are the same rotation, so flipping one end makes the path take the shorter way round.
  if (cosine < 0.0f) {
    to = -to;
    cosine = -cosine;
  }
  FLOAT fromWeight = 1.0f - t;
  FLOAT toWeight = t;
  // Close to 1 the sine nears 0 and the division loses precision, so nearly equal rotations are
  // blended linearly and normalised below. That path also keeps a cosine rounded above 1 away from
  // acos, which would return NaN.
  if (cosine < 0.9999f) {
    const FLOAT angle = std::acos(cosine);
    const FLOAT sine = std::sin(angle);
    // From the identity to a quarter turn about z at t = 0.5, the angle is 45 degrees and both
    // weights are 0.3827 / 0.7071 = 0.5412. The result has z = 0.3827 and w = 0.9239, a turn of 45
    // degrees.
    fromWeight = std::sin((1.0f - t) * angle) / sine;
    toWeight = std::sin(t * angle) / sine;
    *pOut = *pQ1 * fromWeight + to * toWeight;
    return pOut;
  }
  const D3DXQUATERNION blend = *pQ1 * fromWeight + to * toWeight;
  return D3DXQuaternionNormalize(pOut, &blend);
}
