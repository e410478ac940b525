#pragma once
// PNG, JPEG, BMP and TGA through stb_image, and PNG writing through
// stb_image_write. Images decode into one 2D level of the format they
// naturally map to: L16 for 16-bit grey PNGs without transparency (heights
// keep their precision), A8R8G8B8 for images with an alpha channel or
// transparency, X8R8G8B8 (the unused byte 0xFF) for every other image.

#include <cstddef>
#include <string>
#include <vector>

#include <platform/d3dx9/DecodedImage.h>

namespace platform::d3dx9 {

// Sides above this, or more texels than kMaxStbTexels, are refused before
// anything is allocated.
constexpr UINT kMaxStbSide = 16384;
constexpr std::size_t kMaxStbTexels = std::size_t{1} << 27;

bool readStbImageInfo(const BYTE* data, std::size_t size, D3DXIMAGE_FILEFORMAT fileFormat,
                      D3DXIMAGE_INFO& info, std::string* error);
bool decodeStbImage(const BYTE* data, std::size_t size, D3DXIMAGE_FILEFORMAT fileFormat,
                    DecodedImage& image, std::string* error);
// A file of format A8R8G8B8 or X8R8G8B8 decoded straight into `rows` of that
// format, without a surface in between; `unusedByte` fills the fourth byte
// of X8R8G8B8 texels. False for a 16-bit grey file.
bool decodeStbImageInto(const BYTE* data, std::size_t size, D3DXIMAGE_FILEFORMAT fileFormat,
                        const TexelRows& rows, BYTE unusedByte, std::string* error);
// The top level of the first face; A8R8G8B8 becomes RGBA, X8R8G8B8 RGB and
// DXT1 to DXT5 are decoded first. Other formats are refused.
bool writePng(const DecodedImage& image, std::vector<BYTE>& out, std::string* error);

}  // namespace platform::d3dx9
