#pragma once
// Result codes of the Direct3DX calls, beside the Direct3D ones they also
// answer (D3DERR_INVALIDCALL for bad arguments and the device's own codes).

#include <platform/d3d9/D3D9Errors.h>

// Bytes that are not an image file we can read.
constexpr HRESULT D3DXERR_INVALIDDATA = makeD3DError(2905);  // 0x88760B59
