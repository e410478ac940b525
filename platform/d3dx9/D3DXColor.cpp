/*
 * Converts colours between four floats and a packed DWORD, and blends or multiplies two colours.
 * Unpacking does no clamping because a byte cannot leave 0 to 1; packing clamps, so arithmetic in
 * between may run outside that range.
 */
#include "platform/d3dx9/D3DXColor.h"

namespace platform::d3dx9 {
namespace {

constexpr FLOAT kByteScale = 1.0f / 255.0f;

FLOAT channelFromByte(DWORD argb, int shift) {
  return static_cast<FLOAT>((argb >> shift) & 0xFF) * kByteScale;
}

DWORD byteFromChannel(FLOAT c) {
  if (c >= 1.0f) {
    return 0xFF;
  }
  if (!(c > 0.0f)) {
    return 0;  // also NaN
  }
  // Adding 0.5 makes the truncating cast round to nearest: 0.5 gives 127.5 + 0.5 = 128. The two
  // tests above keep the result within 0 to 255, so it cannot spill into a neighbouring field.
  return static_cast<DWORD>(c * 255.0f + 0.5f);
}

}  // namespace
}  // namespace platform::d3dx9

D3DXCOLOR::D3DXCOLOR(DWORD argb)
    : r(platform::d3dx9::channelFromByte(argb, 16)),
      g(platform::d3dx9::channelFromByte(argb, 8)),
      b(platform::d3dx9::channelFromByte(argb, 0)),
      a(platform::d3dx9::channelFromByte(argb, 24)) {}

D3DXCOLOR::operator DWORD() const {
  return (platform::d3dx9::byteFromChannel(a) << 24) | (platform::d3dx9::byteFromChannel(r) << 16) |
         (platform::d3dx9::byteFromChannel(g) << 8) | platform::d3dx9::byteFromChannel(b);
}

// s is not clamped: 0.25 and 0.75 with s = 1.5 give 1.0. The right side is complete before the
// assignment, so pOut may be one of the inputs.
D3DXCOLOR* D3DXColorLerp(D3DXCOLOR* pOut, const D3DXCOLOR* pC1, const D3DXCOLOR* pC2, FLOAT s) {
  *pOut = *pC1 + (*pC2 - *pC1) * s;
  return pOut;
}

D3DXCOLOR* D3DXColorModulate(D3DXCOLOR* pOut, const D3DXCOLOR* pC1, const D3DXCOLOR* pC2) {
  *pOut = D3DXCOLOR(pC1->r * pC2->r, pC1->g * pC2->g, pC1->b * pC2->b, pC1->a * pC2->a);
  return pOut;
}
