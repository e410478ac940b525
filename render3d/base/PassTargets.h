#pragma once
// What the special passes share about their render targets: sizes by
// quality, making a texture target with its top surface and the helper that
// draws into it.

#include <cstdint>

#include <core/Retained.h>
#include <platform/d3d9/D3D9.h>
#include <platform/d3dx9/D3DXRenderToSurface.h>
#include <render3d/base/MyQuality.h>

namespace Zelvo {

class D3DInterface;

// The smallest power of two at or above `size` (1 for 0).
std::uint32_t roundUpToPowerOfTwo(std::uint32_t size);

// The image side of the water, reflection and z-buffer passes: from the
// longer side L of the display mode, LOW L / 4, MED L / 2, HIGH L, any
// other level 1024, rounded up to a power of two; 0 for OFF.
std::uint32_t screenImageSize(MyQuality quality, const D3DInterface& d3d);

// A render-target texture of one level shown (automatic mip levels) and
// its top surface. On failure logs `method` with `line` and `call` and
// leaves both null.
bool createTargetTexture(IDirect3DDevice9* device, std::uint32_t width, std::uint32_t height,
                         D3DFORMAT format, Retained<IDirect3DTexture9>& texture,
                         Retained<IDirect3DSurface9>& surface, const wchar_t* method, int line,
                         const wchar_t* call);

// The helper that draws into targets of `width` x `height` in `format`,
// with a D24X8 depth buffer of its own. On failure logs `method` with `line`
// and `call` and leaves it null.
bool createSurfaceHelper(IDirect3DDevice9* device, std::uint32_t width, std::uint32_t height,
                         D3DFORMAT format, Retained<ID3DXRenderToSurface>& helper,
                         const wchar_t* method, int line, const wchar_t* call);

// The device's viewport moved to the origin and sized `side` by `side`:
// what a pass draws its square image through.
D3DVIEWPORT9 squareViewport(IDirect3DDevice9* device, std::uint32_t side);

}  // namespace Zelvo
