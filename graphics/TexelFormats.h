#pragma once
// One texel of a texture's storage to and from a D3DXCOLOR, for the formats
// the program reads and writes texel by texel (hit tests, height and blend
// maps, cutting texture parts, depth read-back).
//
// Integer channels are read as value ÷ maximum (computed in double precision)
// and written clamped to 0..1 (a NaN as 1), multiplied by the maximum and
// truncated. V16U16 is stored offset by one half and not clamped; the float
// formats are neither clamped nor scaled, and halves are written rounding
// toward zero. Every other format, compressed ones included, is refused.

#include <cstdint>

#include <platform/d3d9/D3D9Formats.h>
#include <platform/d3dx9/D3DXColor.h>

namespace Zelvo {

// Bytes per texel of a supported format; 0 for a format that is refused.
unsigned int texelSize(D3DFORMAT format);

// False, touching nothing, for a format that is refused. `texel` must hold
// texelSize(format) bytes; it needs no particular alignment.
bool readTexel(D3DFORMAT format, const std::uint8_t* texel, D3DXCOLOR& out);
bool writeTexel(D3DFORMAT format, const D3DXCOLOR& colour, std::uint8_t* texel);

}  // namespace Zelvo
