#pragma once
// Copies and scaled copies between images: what StretchRect, UpdateSurface
// and GetRenderTargetData do to memory (fills: rasterizer/ImageFills.h).

#include <platform/d3d9/formats/Image.h>

namespace platform::d3d9 {

// Copies `box` of `from` to (x, y) of `to`; both of one format. Compressed
// formats copy whole blocks. The caller checks that both areas fit.
void copyBox(const Image& from, const D3DBOX& box, Image& to, UINT x, UINT y);

// Copies `fromBox` of `from` onto `toBox` of `to`, scaling with the nearest
// texel or bilinear filtering and converting between Color formats.
void stretchBox(const Image& from, const D3DBOX& fromBox, Image& to, const D3DBOX& toBox,
                bool linear);

}  // namespace platform::d3d9
