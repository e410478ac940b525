#pragma once
// Copies texels between a device texture (2D, cube or volume) and a
// decoded image, level by level through the texture's locks.

#include <platform/d3d9/D3D9.h>
#include <platform/d3dx9/DecodedImage.h>

namespace platform::d3dx9 {

// Every face and level the texture shows, from the image's surfaces of the
// same sizes and format.
HRESULT writeTextureImage(IDirect3DBaseTexture9* texture, const DecodedImage& image);

// Every face and level of the texture, in its format; the info tells its
// size, levels, format and kind (the file format is left as D3DXIFF_DDS).
// Fails for a format an image cannot hold (depth formats).
HRESULT readTextureImage(IDirect3DBaseTexture9* texture, DecodedImage& image);

}  // namespace platform::d3dx9
