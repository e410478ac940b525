#pragma once
// Copies, scaled copies and fills between images: what Clear, ColorFill,
// StretchRect, UpdateSurface and GetRenderTargetData do to memory.

#include <platform/d3d9/formats/Image.h>

namespace platform::d3d9 {

// Copies `box` of `from` to (x, y) of `to`; both of one format. Compressed
// formats copy whole blocks. The caller checks that both areas fit.
void copyBox(const Image& from, const D3DBOX& box, Image& to, UINT x, UINT y);

// Copies `fromBox` of `from` onto `toBox` of `to`, scaling with the nearest
// texel or bilinear filtering and converting between Color formats.
void stretchBox(const Image& from, const D3DBOX& fromBox, Image& to, const D3DBOX& toBox,
                bool linear);

// Fills `box` with one texel of the image's format.
void fillBox(Image& image, const D3DBOX& box, const std::uint8_t* texel);

// Writes depth and/or stencil (null: keep) into `box` of a depth image.
void fillDepthStencil(Image& image, const D3DBOX& box, const float* depth,
                      const std::uint32_t* stencil);

}  // namespace platform::d3d9
