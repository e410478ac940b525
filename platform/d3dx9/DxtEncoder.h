#pragma once
// Turns A8R8G8B8 texels into DXT1 to DXT5 blocks, the reverse of
// DxtDecoder.h. Each 4 x 4 block takes the two colours farthest apart as
// its end points and every texel the nearest colour the block can show;
// DXT3 alphas are rounded to 4 bits, DXT5 alphas span the block's lowest
// and highest alpha. DXT1 blocks with texels below alpha 128 use the
// three-colour mode, whose fourth entry is transparent black. DXT2 and DXT4
// colours are stored as given, as the decoder reads them back.

#include <platform/d3dx9/DecodedImage.h>

namespace platform::d3dx9 {

// A block surface of the same size as the A8R8G8B8 surface. False when the
// format is not a DXT format or the surface holds fewer bytes than its size
// needs.
bool encodeDxtSurface(D3DFORMAT format, const ImageSurface& argb, ImageSurface& blocks);

}  // namespace platform::d3dx9
