/*
 * Builds, combines, inverts and takes apart 4 x 4 matrices that act on row vectors: the left
 * factor of a product applies first, and a translation sits in the last row. The operators and the
 * larger compositions rest on the plain builder functions and D3DXMatrixMultiply. Multiply,
 * transpose and inverse collect their result in a local before storing it, so the output may be
 * one of the inputs. Determinant and inverse share the cofactor helpers, which work in double.
 */
#include "platform/d3dx9/D3DXMatrix.h"

#include <cmath>
#include <cstring>

#include <platform/d3d9/D3D9Errors.h>

namespace platform::d3dx9 {
namespace {

D3DXMATRIX identity() {
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  return m;
}

D3DXMATRIX translation(FLOAT x, FLOAT y, FLOAT z) {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, x, y, z);
  return m;
}

D3DXMATRIX rotation(const D3DXQUATERNION& q) {
  D3DXMATRIX m;
  D3DXMatrixRotationQuaternion(&m, &q);
  return m;
}

// The quaternion of a turn about z, so that the 2D composition can reuse
// the 3D one.
D3DXQUATERNION rotationZ(FLOAT angle) {
  // A unit quaternion holds the sine and cosine of half the angle, so a turn of 180 degrees gives
  // (0, 0, 1, 0) up to rounding.
  return {0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f)};
}

// The 3 x 3 minor of m without row r and column c, in double precision:
// a determinant of nearly singular float matrices loses too much in float.
double minor3(const D3DXMATRIX& m, int r, int c) {
  // ri and cj are the target row and column; they advance only for kept entries, which closes the
  // gap left by r and c. For r = 1, the source rows 0, 2 and 3 land in rows 0, 1 and 2.
  double a[3][3];
  for (int i = 0, ri = 0; i < 4; ++i) {
    if (i == r) {
      continue;
    }
    for (int j = 0, cj = 0; j < 4; ++j) {
      if (j == c) {
        continue;
      }
      a[ri][cj++] = m.m[i][j];
    }
    ++ri;
  }
  return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
         a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
         a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

double cofactor(const D3DXMATRIX& m, int r, int c) {
  // The signs alternate like a chessboard, starting with plus at (0, 0).
  const double sign = ((r + c) % 2 == 0) ? 1.0 : -1.0;
  return sign * minor3(m, r, c);
}

double determinant(const D3DXMATRIX& m) {
  double det = 0.0;
  // Expansion along the first row: each entry times its cofactor. For a scaling by 2, 3 and 4 only
  // the first term counts, 2 * 12 = 24.
  for (int c = 0; c < 4; ++c) {
    det += m.m[0][c] * cofactor(m, 0, c);
  }
  return det;
}

D3DXVECTOR3 row3(const D3DXMATRIX& m, int r) {
  return {m.m[r][0], m.m[r][1], m.m[r][2]};
}

// The triple product r0 . (r1 x r2). Its sign tells whether the three rows keep or flip
// handedness, which is what D3DXMatrixDecompose uses it for.
FLOAT determinant3(const D3DXVECTOR3& r0, const D3DXVECTOR3& r1, const D3DXVECTOR3& r2) {
  D3DXVECTOR3 c;
  D3DXVec3Cross(&c, &r1, &r2);
  return D3DXVec3Dot(&r0, &c);
}

}  // namespace
}  // namespace platform::d3dx9

// values must point to 16 readable floats, stored row by row.
D3DXMATRIX::D3DXMATRIX(const FLOAT* values) : D3DMATRIX{} {
  std::memcpy(&m[0][0], values, sizeof(m));
}

D3DXMATRIX::D3DXMATRIX(FLOAT f11, FLOAT f12, FLOAT f13, FLOAT f14, FLOAT f21, FLOAT f22, FLOAT f23,
                       FLOAT f24, FLOAT f31, FLOAT f32, FLOAT f33, FLOAT f34, FLOAT f41, FLOAT f42,
                       FLOAT f43, FLOAT f44)
    : D3DMATRIX{} {
  const FLOAT values[16] = {f11, f12, f13, f14, f21, f22, f23, f24,
                            f31, f32, f33, f34, f41, f42, f43, f44};
  std::memcpy(&m[0][0], values, sizeof(m));
}

D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& mat) {
  // Passing this as both output and first factor works because D3DXMatrixMultiply finishes its
  // local result before it stores it.
  D3DXMatrixMultiply(this, this, &mat);
  return *this;
}
D3DXMATRIX& D3DXMATRIX::operator+=(const D3DXMATRIX& mat) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      m[i][j] += mat.m[i][j];
    }
  }
  return *this;
}
D3DXMATRIX& D3DXMATRIX::operator-=(const D3DXMATRIX& mat) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      m[i][j] -= mat.m[i][j];
    }
  }
  return *this;
}
D3DXMATRIX& D3DXMATRIX::operator*=(FLOAT f) {
  for (auto& row : m) {
    for (FLOAT& v : row) {
      v *= f;
    }
  }
  return *this;
}
// Divides each entry separately, with no check for zero: the entries then become infinite or NaN.
D3DXMATRIX& D3DXMATRIX::operator/=(FLOAT f) {
  for (auto& row : m) {
    for (FLOAT& v : row) {
      v /= f;
    }
  }
  return *this;
}
// The binary operators change a temporary copy through the compound ones, so both operands stay as
// they are.
D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& mat) const {
  return D3DXMATRIX(*this) *= mat;
}
D3DXMATRIX D3DXMATRIX::operator+(const D3DXMATRIX& mat) const {
  return D3DXMATRIX(*this) += mat;
}
D3DXMATRIX D3DXMATRIX::operator-(const D3DXMATRIX& mat) const {
  return D3DXMATRIX(*this) -= mat;
}
D3DXMATRIX D3DXMATRIX::operator*(FLOAT f) const {
  return D3DXMATRIX(*this) *= f;
}
D3DXMATRIX D3DXMATRIX::operator/(FLOAT f) const {
  return D3DXMATRIX(*this) /= f;
}
// Compares the bytes, not the numbers: 0.0 and -0.0 count as different, and there is no tolerance
// for rounding.
bool D3DXMATRIX::operator==(const D3DXMATRIX& mat) const {
  return std::memcmp(m, mat.m, sizeof(m)) == 0;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* pOut) {
  *pOut = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return pOut;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1, const D3DXMATRIX* pM2) {
  // A local is needed because pOut may be pM1 or pM2; writing in place would overwrite entries
  // that later sums still read.
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r.m[i][j] = pM1->m[i][0] * pM2->m[0][j] + pM1->m[i][1] * pM2->m[1][j] +
                  pM1->m[i][2] * pM2->m[2][j] + pM1->m[i][3] * pM2->m[3][j];
    }
  }
  *pOut = r;
  return pOut;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* pOut, const D3DXMATRIX* pM) {
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r.m[i][j] = pM->m[j][i];
    }
  }
  *pOut = r;
  return pOut;
}

FLOAT D3DXMatrixDeterminant(const D3DXMATRIX* pM) {
  return static_cast<FLOAT>(platform::d3dx9::determinant(*pM));
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* pOut, FLOAT* pDeterminant, const D3DXMATRIX* pM) {
  const double det = platform::d3dx9::determinant(*pM);
  // A singular matrix has no inverse. Null is returned before anything is written, so both outputs
  // keep their old values and the caller must test the result.
  if (det == 0.0 || !std::isfinite(det)) {
    return nullptr;
  }
  // The inverse is the transposed cofactor matrix over the determinant.
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      // The swapped indices do the transposing. For a scaling by 2, 3 and 4, entry (0, 0) is 12 /
      // 24 = 0.5, as expected for undoing a factor of 2.
      r.m[j][i] = static_cast<FLOAT>(platform::d3dx9::cofactor(*pM, i, j) / det);
    }
  }
  if (pDeterminant) {
    *pDeterminant = static_cast<FLOAT>(det);
  }
  *pOut = r;
  return pOut;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* pOut, FLOAT x, FLOAT y, FLOAT z) {
  *pOut = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
  return pOut;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* pOut, FLOAT sx, FLOAT sy, FLOAT sz) {
  *pOut = D3DXMATRIX(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
  return pOut;
}

// With row vectors, row 1 is where the y axis goes: at 90 degrees it becomes (0, 0, 1), so y turns
// towards z. The other two follow the same cycle, z towards x about y and x towards y about z.
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* pOut, FLOAT angle) {
  const FLOAT c = std::cos(angle), s = std::sin(angle);
  *pOut = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
  return pOut;
}

D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* pOut, FLOAT angle) {
  const FLOAT c = std::cos(angle), s = std::sin(angle);
  *pOut = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
  return pOut;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* pOut, FLOAT angle) {
  const FLOAT c = std::cos(angle), s = std::sin(angle);
  *pOut = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return pOut;
}

// The formula holds for unit quaternions only, and the input is not normalised here. With z = w =
// 0.7071, the first row becomes (0, 1, 0), the same as D3DXMatrixRotationZ at 90 degrees.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* pOut, const D3DXQUATERNION* pQ) {
  const FLOAT x = pQ->x, y = pQ->y, z = pQ->z, w = pQ->w;
  *pOut = D3DXMATRIX(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,  //
                     2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,  //
                     2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,  //
                     0, 0, 0, 1);
  return pOut;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* pOut, const D3DXVECTOR3* pEye, const D3DXVECTOR3* pAt,
                               const D3DXVECTOR3* pUp) {
  // The eye and the target must differ, and up must not be parallel to the view direction, or a
  // cross product vanishes and leaves no usable axis.
  D3DXVECTOR3 zAxis = *pAt - *pEye, xAxis, yAxis;
  D3DXVec3Normalize(&zAxis, &zAxis);
  D3DXVec3Cross(&xAxis, pUp, &zAxis);
  D3DXVec3Normalize(&xAxis, &xAxis);
  // Needs no normalising, since zAxis and xAxis are already perpendicular unit vectors. The axes
  // go into the columns below, which makes the matrix the inverse of the camera's own turn, and
  // the dot products in the last row bring the eye to the origin. An eye at (0, 0, -5) looking at
  // the origin puts the origin at z = 5.
  D3DXVec3Cross(&yAxis, &zAxis, &xAxis);
  *pOut = D3DXMATRIX(xAxis.x, yAxis.x, zAxis.x, 0,  //
                     xAxis.y, yAxis.y, zAxis.y, 0,  //
                     xAxis.z, yAxis.z, zAxis.z, 0,  //
                     -D3DXVec3Dot(&xAxis, pEye), -D3DXVec3Dot(&yAxis, pEye),
                     -D3DXVec3Dot(&zAxis, pEye), 1);
  return pOut;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, FLOAT fovy, FLOAT aspect, FLOAT zn,
                                       FLOAT zf) {
  const FLOAT yScale = 1.0f / std::tan(fovy * 0.5f);
  const FLOAT xScale = yScale / aspect;
  // Maps zn to depth 0 and zf to depth 1 after the division by w, which receives the view z. With
  // zn = 1 and zf = 101, q is 1.01, and the far plane gives 1.01 * (101 - 1) / 101 = 1. zn and zf
  // must differ.
  const FLOAT q = zf / (zf - zn);
  *pOut = D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
  return pOut;
}

D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* pOut, FLOAT w, FLOAT h, FLOAT zn, FLOAT zf) {
  // Depth is linear here and w stays 1, so zn maps to 0 and zf to 1 without a division by w. With
  // w = 800, x = 400 lands at 1.
  const FLOAT q = 1.0f / (zf - zn);
  *pOut = D3DXMATRIX(2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, q, 0, 0, 0, -zn * q, 1);
  return pOut;
}

D3DXMATRIX* D3DXMatrixReflect(D3DXMATRIX* pOut, const D3DXPLANE* pPlane) {
  D3DXPLANE p;
  // The formula below needs a unit normal. For the plane y = 2, that is (0, 1, 0, -2), a point at
  // y = 5 goes to -5 + 4 = -1, three units away on the other side.
  D3DXPlaneNormalize(&p, pPlane);
  // p' = p - 2 (n . p + d) n, written as a row-vector matrix.
  *pOut = D3DXMATRIX(1 - 2 * p.a * p.a, -2 * p.b * p.a, -2 * p.c * p.a, 0,  //
                     -2 * p.a * p.b, 1 - 2 * p.b * p.b, -2 * p.c * p.b, 0,  //
                     -2 * p.a * p.c, -2 * p.b * p.c, 1 - 2 * p.c * p.c, 0,  //
                     -2 * p.a * p.d, -2 * p.b * p.d, -2 * p.c * p.d, 1);
  return pOut;
}

D3DXMATRIX* D3DXMatrixTransformation(D3DXMATRIX* pOut, const D3DXVECTOR3* pScalingCenter,
                                     const D3DXQUATERNION* pScalingRotation,
                                     const D3DXVECTOR3* pScaling,
                                     const D3DXVECTOR3* pRotationCenter,
                                     const D3DXQUATERNION* pRotation,
                                     const D3DXVECTOR3* pTranslation) {
  // A null argument leaves its step without effect, which for the scaling means a factor of 1.
  const D3DXVECTOR3 sc = pScalingCenter ? *pScalingCenter : D3DXVECTOR3();
  const D3DXVECTOR3 s = pScaling ? *pScaling : D3DXVECTOR3(1, 1, 1);
  const D3DXVECTOR3 rc = pRotationCenter ? *pRotationCenter : D3DXVECTOR3();
  const D3DXVECTOR3 t = pTranslation ? *pTranslation : D3DXVECTOR3();
  const D3DXMATRIX scalingTurn =
      pScalingRotation ? platform::d3dx9::rotation(*pScalingRotation) : platform::d3dx9::identity();
  D3DXMATRIX scalingTurnBack;
  D3DXMatrixTranspose(&scalingTurnBack, &scalingTurn);  // a rotation's inverse
  D3DXMATRIX scale;
  D3DXMatrixScaling(&scale, s.x, s.y, s.z);

  // Read from left to right: move the scaling centre to the origin, turn the scaling axes onto x,
  // y and z, scale, turn back, and undo the move; then move the rotation centre to the origin.
  // With a scaling centre at x = 1 and a factor of 2, a point at x = 3 goes to 2, then 4, then 5.
  // Another order would scale or turn about the wrong point.
  D3DXMATRIX r = platform::d3dx9::translation(-sc.x, -sc.y, -sc.z) * scalingTurnBack * scale *
                 scalingTurn * platform::d3dx9::translation(sc.x, sc.y, sc.z) *
                 platform::d3dx9::translation(-rc.x, -rc.y, -rc.z);
  if (pRotation) {
    r *= platform::d3dx9::rotation(*pRotation);
  }
  // Undoes the move to the rotation centre and adds the translation in one step; it must come
  // after the rotation, or the translation would be turned too.
  r *= platform::d3dx9::translation(rc.x + t.x, rc.y + t.y, rc.z + t.z);
  *pOut = r;
  return pOut;
}

D3DXMATRIX* D3DXMatrixTransformation2D(D3DXMATRIX* pOut, const D3DXVECTOR2* pScalingCenter,
                                       FLOAT scalingRotation, const D3DXVECTOR2* pScaling,
                                       const D3DXVECTOR2* pRotationCenter, FLOAT rotation,
                                       const D3DXVECTOR2* pTranslation) {
  const auto lift = [](const D3DXVECTOR2* v, FLOAT z) {
    return v ? D3DXVECTOR3(v->x, v->y, z) : D3DXVECTOR3();
  };
  const D3DXVECTOR3 sc = lift(pScalingCenter, 0.0f);
  // A missing scaling needs 1 on each axis, which the default that lift returns for a missing
  // offset is not. A given one gets z = 1, so that depth is left alone.
  const D3DXVECTOR3 s = pScaling ? lift(pScaling, 1.0f) : D3DXVECTOR3(1, 1, 1);
  const D3DXVECTOR3 rc = lift(pRotationCenter, 0.0f);
  const D3DXVECTOR3 t = lift(pTranslation, 0.0f);
  const D3DXQUATERNION scalingTurn = platform::d3dx9::rotationZ(scalingRotation);
  const D3DXQUATERNION turn = platform::d3dx9::rotationZ(rotation);
  return D3DXMatrixTransformation(pOut, &sc, &scalingTurn, &s, &rc, &turn, &t);
}

HRESULT D3DXMatrixDecompose(D3DXVECTOR3* pOutScale, D3DXQUATERNION* pOutRotation,
                            D3DXVECTOR3* pOutTranslation, const D3DXMATRIX* pM) {
  D3DXVECTOR3 rows[3] = {platform::d3dx9::row3(*pM, 0), platform::d3dx9::row3(*pM, 1),
                         platform::d3dx9::row3(*pM, 2)};
  // Each row of a scaled rotation is a unit axis times its factor, so the row lengths are the
  // factors. This presumes perpendicular rows; a shear cannot be expressed in the three outputs.
  D3DXVECTOR3 scale(D3DXVec3Length(&rows[0]), D3DXVec3Length(&rows[1]), D3DXVec3Length(&rows[2]));
  // The rows are divided by these factors below, and a row of length zero has no direction to
  // recover.
  if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) {
    return D3DERR_INVALIDCALL;
  }
  // A mirror cannot be a rotation: put it into the z scale so that the
  // remaining rows are a proper rotation and recomposing gives M back.
  if (platform::d3dx9::determinant3(rows[0], rows[1], rows[2]) < 0.0f) {
    // A mirror in x with rows (-1,0,0), (0,1,0), (0,0,1) gives the scale (1, 1, -1), and the rows
    // left over are a turn of 180 degrees about y.
    scale.z = -scale.z;
  }
  D3DXMATRIX turn;
  D3DXMatrixIdentity(&turn);
  const FLOAT factors[3] = {scale.x, scale.y, scale.z};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      turn.m[r][c] = pM->m[r][c] / factors[r];
    }
  }
  D3DXQUATERNION q;
  D3DXQuaternionRotationMatrix(&q, &turn);
  *pOutScale = scale;
  *pOutRotation = q;
  *pOutTranslation = platform::d3dx9::row3(*pM, 3);
  return S_OK;
}
