#pragma once
// Decodes the 4x4 blocks of compressed textures into 32-bit 0xAARRGGBB
// texels: for sampling, and for the images D3DX reads, which decode
// through it too, so both see the same texels. Interpolated colours and
// alphas are rounded to nearest, halves up. DXT2 and DXT4 hold colours
// already multiplied by alpha; they decode like DXT3 and DXT5 and stay
// premultiplied, which is what a program storing them expects to get back.

#include <cstdint>

#include <platform/d3d9/D3D9Formats.h>

namespace platform::d3d9 {

// Writes the block's 16 texels row by row into `out`.
void decodeDxtBlock(D3DFORMAT format, const std::uint8_t* block, std::uint32_t out[16]);

}  // namespace platform::d3d9
