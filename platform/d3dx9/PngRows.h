#pragma once
// PNG files decoded row by row with libpng straight into rows of four-byte
// texels (A8R8G8B8 layout), with no image of the whole file in between.
// The texels are those stb_image gives (StbImageFile.h): palettes, low bit
// depths and transparency expanded, 16-bit samples cut to their high byte,
// grey repeated into the three colours, no gamma applied.

#include <cstddef>
#include <string>

#include <platform/d3dx9/DecodedImage.h>

namespace platform::d3dx9 {

// The file's texels in the top-left corner of `rows`, which must hold the
// whole image; `unusedByte` is the fourth byte of the texels of a file
// without alpha or transparency. False, with the reason, for a file libpng
// cannot read whole; rows may then be partly written.
bool decodePngRows(const BYTE* data, std::size_t size, const TexelRows& rows, BYTE unusedByte,
                   std::string* error);

}  // namespace platform::d3dx9
