#pragma once
// Result codes of the Direct3D 9 calls. Callers compare them (a lost device
// against one that can be reset) and log them as signed decimal numbers.

#include <platform/win32/WinTypes.h>

constexpr HRESULT makeD3DError(std::uint32_t code) {
  return platform::win32::makeHResult(0x88760000u | code);
}

constexpr HRESULT D3D_OK = S_OK;

constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = makeD3DError(2072);
constexpr HRESULT D3DERR_UNSUPPORTEDCOLOROPERATION = makeD3DError(2073);
constexpr HRESULT D3DERR_UNSUPPORTEDCOLORARG = makeD3DError(2074);
constexpr HRESULT D3DERR_UNSUPPORTEDALPHAOPERATION = makeD3DError(2075);
constexpr HRESULT D3DERR_UNSUPPORTEDALPHAARG = makeD3DError(2076);
constexpr HRESULT D3DERR_TOOMANYOPERATIONS = makeD3DError(2077);
constexpr HRESULT D3DERR_CONFLICTINGTEXTUREFILTER = makeD3DError(2078);
constexpr HRESULT D3DERR_UNSUPPORTEDFACTORVALUE = makeD3DError(2079);
constexpr HRESULT D3DERR_CONFLICTINGRENDERSTATE = makeD3DError(2081);
constexpr HRESULT D3DERR_UNSUPPORTEDTEXTUREFILTER = makeD3DError(2082);
constexpr HRESULT D3DERR_CONFLICTINGTEXTUREPALETTE = makeD3DError(2086);
constexpr HRESULT D3DERR_DRIVERINTERNALERROR = makeD3DError(2087);
constexpr HRESULT D3DERR_NOTFOUND = makeD3DError(2150);
constexpr HRESULT D3DERR_MOREDATA = makeD3DError(2151);
constexpr HRESULT D3DERR_DEVICELOST = makeD3DError(2152);       // 0x88760868
constexpr HRESULT D3DERR_DEVICENOTRESET = makeD3DError(2153);   // 0x88760869
constexpr HRESULT D3DERR_NOTAVAILABLE = makeD3DError(2154);     // 0x8876086A
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = makeD3DError(380);  // 0x8876017C
constexpr HRESULT D3DERR_INVALIDDEVICE = makeD3DError(2155);
constexpr HRESULT D3DERR_INVALIDCALL = makeD3DError(2156);  // 0x8876086C
constexpr HRESULT D3DERR_DRIVERINVALIDCALL = makeD3DError(2157);
constexpr HRESULT D3DERR_WASSTILLDRAWING = makeD3DError(540);

// Success with a remark: the format cannot generate its own mip levels.
constexpr HRESULT D3DOK_NOAUTOGEN = platform::win32::makeHResult(0x0876086Fu);
