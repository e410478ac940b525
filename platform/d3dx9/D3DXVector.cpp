/*
 * Does the arithmetic on two-, three- and four-component vectors: products, lengths, blends and
 * transforms by a 4 by 4 matrix. A length is the root of the squared length, which is the dot
 * product of a vector with itself, and normalising divides by that length. The transforms go
 * through one row-times-matrix product and differ in the w they feed in and in what they do with
 * the w that comes out. The array forms step through memory by byte strides and call the
 * single-vector transform for each element. Nothing is kept between calls, and every pointer
 * passed must be valid because none is tested.
 */
#include "platform/d3dx9/D3DXVector.h"

#include <cmath>
#include <cstddef>

#include <platform/d3dx9/D3DXMatrix.h>

namespace platform::d3dx9 {
namespace {

// A vector scaled to unit length, or left as it is when its length is 0
// (then it is the zero vector, and zero is the sound answer).
template <typename V>
V normalized(const V& v, FLOAT length) {
  // (3, 4) with length 5 becomes (0.6, 0.8). A NaN length also fails the comparison, so such a
  // vector comes back unchanged.
  return length > 0.0f ? v / length : v;
}

// Uniform Catmull-Rom: 0.5 (2 p1 + (p2 - p0) s + (2 p0 - 5 p1 + 4 p2 - p3) s^2
// + (-p0 + 3 p1 - 3 p2 + p3) s^3).
template <typename V>
V catmullRom(const V& p0, const V& p1, const V& p2, const V& p3, FLOAT s) {
  const FLOAT s2 = s * s;
  const FLOAT s3 = s2 * s;
  // At s = 0 only p1 * 2 * 0.5 = p1 is left; at s = 1 the weights of p0, p1 and p3 cancel and p2
  // remains. At s = 0.5 the weights are -0.0625, 0.5625, 0.5625 and -0.0625, which sum to 1. s is
  // not clamped, so values outside 0 to 1 extrapolate the cubic.
  return (p1 * 2.0f + (p2 - p0) * s + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * s2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * s3) *
         0.5f;
}

// (x, y, z, w) * M.
D3DXVECTOR4 product(FLOAT x, FLOAT y, FLOAT z, FLOAT w, const D3DXMATRIX& m) {
  // Each result component uses one matrix column. The fourth row is scaled by w, so w = 1 adds the
  // translation in _41, _42 and _43, and w = 0 drops it.
  return {
      x * m._11 + y * m._21 + z * m._31 + w * m._41, x * m._12 + y * m._22 + z * m._32 + w * m._42,
      x * m._13 + y * m._23 + z * m._33 + w * m._43, x * m._14 + y * m._24 + z * m._34 + w * m._44};
}

// Walks two arrays with byte strides, calling f(out, in) for each element.
template <typename Out, typename In, typename F>
Out* forEachStrided(Out* pOut, UINT outStride, const In* pIn, UINT inStride, UINT n, F f) {
  // Byte pointers make the strides count bytes; arithmetic on Out* or In* would scale them by the
  // element size.
  auto* out = reinterpret_cast<std::byte*>(pOut);
  const auto* in = reinterpret_cast<const std::byte*>(pIn);
  for (UINT i = 0; i < n; ++i) {
    // The index is widened before multiplying, so with a 64-bit size_t an offset such as 70000 *
    // 70000 does not wrap at 32 bits. Elements are handled one at a time, so working in place
    // needs equal strides: a larger output stride would overwrite inputs not yet read.
    f(reinterpret_cast<Out*>(out + std::size_t{i} * outStride),
      reinterpret_cast<const In*>(in + std::size_t{i} * inStride));
  }
  return pOut;
}

}  // namespace
}  // namespace platform::d3dx9

FLOAT D3DXVec2Length(const D3DXVECTOR2* pV) {
  return std::sqrt(D3DXVec2LengthSq(pV));
}
FLOAT D3DXVec2LengthSq(const D3DXVECTOR2* pV) {
  // Leaves out the square root, so comparing two lengths by their squares is cheaper.
  return D3DXVec2Dot(pV, pV);
}
FLOAT D3DXVec2Dot(const D3DXVECTOR2* pV1, const D3DXVECTOR2* pV2) {
  return pV1->x * pV2->x + pV1->y * pV2->y;
}
// The length and the quotient are both worked out before the store, so pOut may be pV.
D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV) {
  *pOut = platform::d3dx9::normalized(*pV, D3DXVec2Length(pV));
  return pOut;
}
// Moves from pV1 by the fraction s of the difference: from 2 to 10 with s = 0.25 gives 4. s is not
// clamped, and at s = 1 rounding can leave a result slightly off pV2.
D3DXVECTOR2* D3DXVec2Lerp(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV1, const D3DXVECTOR2* pV2,
                          FLOAT s) {
  *pOut = *pV1 + (*pV2 - *pV1) * s;
  return pOut;
}

FLOAT D3DXVec3Length(const D3DXVECTOR3* pV) {
  return std::sqrt(D3DXVec3LengthSq(pV));
}
FLOAT D3DXVec3LengthSq(const D3DXVECTOR3* pV) {
  return D3DXVec3Dot(pV, pV);
}
FLOAT D3DXVec3Dot(const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2) {
  return pV1->x * pV2->x + pV1->y * pV2->y + pV1->z * pV2->z;
}
// The whole result is built in a temporary before it is stored, so pOut may be either input. Order
// matters: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping them flips the sign.
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2) {
  *pOut = D3DXVECTOR3(pV1->y * pV2->z - pV1->z * pV2->y, pV1->z * pV2->x - pV1->x * pV2->z,
                      pV1->x * pV2->y - pV1->y * pV2->x);
  return pOut;
}
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV) {
  *pOut = platform::d3dx9::normalized(*pV, D3DXVec3Length(pV));
  return pOut;
}
D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2,
                          FLOAT s) {
  *pOut = *pV1 + (*pV2 - *pV1) * s;
  return pOut;
}

FLOAT D3DXVec4Length(const D3DXVECTOR4* pV) {
  return std::sqrt(D3DXVec4LengthSq(pV));
}
FLOAT D3DXVec4LengthSq(const D3DXVECTOR4* pV) {
  return D3DXVec4Dot(pV, pV);
}
// w counts like any other component here, so it also enters the four-component length and
// normalisation.
FLOAT D3DXVec4Dot(const D3DXVECTOR4* pV1, const D3DXVECTOR4* pV2) {
  return pV1->x * pV2->x + pV1->y * pV2->y + pV1->z * pV2->z + pV1->w * pV2->w;
}
D3DXVECTOR4* D3DXVec4Normalize(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV) {
  *pOut = platform::d3dx9::normalized(*pV, D3DXVec4Length(pV));
  return pOut;
}
D3DXVECTOR4* D3DXVec4Lerp(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV1, const D3DXVECTOR4* pV2,
                          FLOAT s) {
  *pOut = *pV1 + (*pV2 - *pV1) * s;
  return pOut;
}

D3DXVECTOR3* D3DXVec3CatmullRom(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV0, const D3DXVECTOR3* pV1,
                                const D3DXVECTOR3* pV2, const D3DXVECTOR3* pV3, FLOAT s) {
  *pOut = platform::d3dx9::catmullRom(*pV0, *pV1, *pV2, *pV3, s);
  return pOut;
}
D3DXVECTOR4* D3DXVec4CatmullRom(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV0, const D3DXVECTOR4* pV1,
                                const D3DXVECTOR4* pV2, const D3DXVECTOR4* pV3, FLOAT s) {
  *pOut = platform::d3dx9::catmullRom(*pV0, *pV1, *pV2, *pV3, s);
  return pOut;
}

D3DXVECTOR2* D3DXVec2TransformCoord(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV,
                                    const D3DXMATRIX* pM) {
  // z = 0 takes the third matrix row out of the sum. When the fourth column is (0, 0, 0, 1), r.w
  // is 1 and the division changes nothing; r.w is not tested, so a zero yields infinities or NaN.
  const D3DXVECTOR4 r = platform::d3dx9::product(pV->x, pV->y, 0.0f, 1.0f, *pM);
  *pOut = D3DXVECTOR2(r.x / r.w, r.y / r.w);
  return pOut;
}
D3DXVECTOR2* D3DXVec2TransformNormal(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV,
                                     const D3DXMATRIX* pM) {
  // The result is not rescaled to unit length: a matrix that scales by 2 doubles the vector.
  const D3DXVECTOR4 r = platform::d3dx9::product(pV->x, pV->y, 0.0f, 0.0f, *pM);
  *pOut = D3DXVECTOR2(r.x, r.y);
  return pOut;
}
// Keeps the resulting w undivided, so a caller that wants a projected point must divide by it.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM) {
  *pOut = platform::d3dx9::product(pV->x, pV->y, pV->z, 1.0f, *pM);
  return pOut;
}
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV,
                                    const D3DXMATRIX* pM) {
  const D3DXVECTOR4 r = platform::d3dx9::product(pV->x, pV->y, pV->z, 1.0f, *pM);
  *pOut = D3DXVECTOR3(r.x / r.w, r.y / r.w, r.z / r.w);
  return pOut;
}
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV,
                                     const D3DXMATRIX* pM) {
  const D3DXVECTOR4 r = platform::d3dx9::product(pV->x, pV->y, pV->z, 0.0f, *pM);
  *pOut = D3DXVECTOR3(r.x, r.y, r.z);
  return pOut;
}
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV, const D3DXMATRIX* pM) {
  *pOut = platform::d3dx9::product(pV->x, pV->y, pV->z, pV->w, *pM);
  return pOut;
}

// With n = 0 nothing is read or written and pOut is returned as given.
D3DXVECTOR2* D3DXVec2TransformCoordArray(D3DXVECTOR2* pOut, UINT OutStride, const D3DXVECTOR2* pV,
                                         UINT VStride, const D3DXMATRIX* pM, UINT n) {
  return platform::d3dx9::forEachStrided(
      pOut, OutStride, pV, VStride, n,
      [pM](D3DXVECTOR2* o, const D3DXVECTOR2* v) { D3DXVec2TransformCoord(o, v, pM); });
}
D3DXVECTOR2* D3DXVec2TransformNormalArray(D3DXVECTOR2* pOut, UINT OutStride, const D3DXVECTOR2* pV,
                                          UINT VStride, const D3DXMATRIX* pM, UINT n) {
  return platform::d3dx9::forEachStrided(
      pOut, OutStride, pV, VStride, n,
      [pM](D3DXVECTOR2* o, const D3DXVECTOR2* v) { D3DXVec2TransformNormal(o, v, pM); });
}
D3DXVECTOR3* D3DXVec3TransformCoordArray(D3DXVECTOR3* pOut, UINT OutStride, const D3DXVECTOR3* pV,
                                         UINT VStride, const D3DXMATRIX* pM, UINT n) {
  return platform::d3dx9::forEachStrided(
      pOut, OutStride, pV, VStride, n,
      [pM](D3DXVECTOR3* o, const D3DXVECTOR3* v) { D3DXVec3TransformCoord(o, v, pM); });
}
