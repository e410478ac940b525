#pragma once
// Turns DXT1 to DXT5 blocks into A8R8G8B8 texels, so that block-compressed
// images can be read texel by texel. DXT2 and DXT4 hold premultiplied
// colour; it is kept as stored.

#include <string>

#include <platform/d3dx9/DecodedImage.h>

namespace platform::d3dx9 {

// An A8R8G8B8 surface of the same size as the block surface. False when the
// format is not a DXT format or the surface holds fewer bytes than its size
// needs.
bool decodeDxtSurface(D3DFORMAT format, const ImageSurface& blocks, ImageSurface& argb);

// The whole image (every face and level) as A8R8G8B8; the info keeps its
// sizes, levels, resource type and file format.
bool decompressDxtImage(const DecodedImage& in, DecodedImage& out, std::string* error = nullptr);

}  // namespace platform::d3dx9
