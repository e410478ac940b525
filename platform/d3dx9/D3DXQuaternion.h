#pragma once
// Direct3DX quaternions (x, y, z, w), unit quaternions standing for
// rotations. Multiplication follows Direct3DX: q1 * q2 is the rotation q1
// followed by q2, which is the Hamilton product q2 q1.

#include <platform/win32/WinTypes.h>

struct D3DXMATRIX;
struct D3DXVECTOR3;

struct D3DXQUATERNION {
  FLOAT x = 0.0f;
  FLOAT y = 0.0f;
  FLOAT z = 0.0f;
  FLOAT w = 0.0f;

  D3DXQUATERNION() = default;
  D3DXQUATERNION(FLOAT qx, FLOAT qy, FLOAT qz, FLOAT qw) : x(qx), y(qy), z(qz), w(qw) {}
  explicit D3DXQUATERNION(const FLOAT* q) : x(q[0]), y(q[1]), z(q[2]), w(q[3]) {}

  operator FLOAT*() { return &x; }
  operator const FLOAT*() const { return &x; }

  D3DXQUATERNION& operator+=(const D3DXQUATERNION& q);
  D3DXQUATERNION& operator-=(const D3DXQUATERNION& q);
  D3DXQUATERNION& operator*=(const D3DXQUATERNION& q);
  D3DXQUATERNION& operator*=(FLOAT f);
  D3DXQUATERNION& operator/=(FLOAT f);

  D3DXQUATERNION operator+() const { return *this; }
  D3DXQUATERNION operator-() const { return {-x, -y, -z, -w}; }
  D3DXQUATERNION operator+(const D3DXQUATERNION& q) const;
  D3DXQUATERNION operator-(const D3DXQUATERNION& q) const;
  D3DXQUATERNION operator*(const D3DXQUATERNION& q) const;
  D3DXQUATERNION operator*(FLOAT f) const;
  D3DXQUATERNION operator/(FLOAT f) const;
  friend D3DXQUATERNION operator*(FLOAT f, const D3DXQUATERNION& q) { return q * f; }

  bool operator==(const D3DXQUATERNION& q) const {
    return x == q.x && y == q.y && z == q.z && w == q.w;
  }
  bool operator!=(const D3DXQUATERNION& q) const { return !(*this == q); }
};

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* pOut);
FLOAT D3DXQuaternionLength(const D3DXQUATERNION* pQ);
FLOAT D3DXQuaternionLengthSq(const D3DXQUATERNION* pQ);
FLOAT D3DXQuaternionDot(const D3DXQUATERNION* pQ1, const D3DXQUATERNION* pQ2);
D3DXQUATERNION* D3DXQuaternionConjugate(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ);
// Conjugate divided by the squared length; the zero quaternion stays zero.
D3DXQUATERNION* D3DXQuaternionInverse(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ);
// The zero quaternion stays zero.
D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ);
// Rotation pQ1 followed by pQ2.
D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ1,
                                       const D3DXQUATERNION* pQ2);
// The axis is normalised here; a zero axis gives (0, 0, 0, cos(angle / 2)).
D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* pOut, const D3DXVECTOR3* pV,
                                           FLOAT angle);
// The rotation of an orthonormal matrix (its upper 3 x 3).
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* pOut, const D3DXMATRIX* pM);
// Roll about z first, then pitch about x, then yaw about y.
D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* pOut, FLOAT yaw, FLOAT pitch,
                                                   FLOAT roll);
// Spherical interpolation from pQ1 (t = 0) to pQ2 (t = 1) along the shorter
// arc; nearly equal rotations are interpolated linearly and normalised.
D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ1,
                                    const D3DXQUATERNION* pQ2, FLOAT t);
