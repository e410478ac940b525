#pragma once
// DirectDraw Surface files: our own reader and writer. Supported: plain 2D
// images, cube maps with all six faces and volumes, each with any number of
// mip levels, in the common uncompressed formats (given by their bit masks
// or, for 16-bit per channel and float formats, by the format's number in
// the four-character code) and DXT1 to DXT5, kept as blocks.
// Nothing is ever read outside the given bytes.

#include <cstddef>
#include <string>
#include <vector>

#include <platform/d3dx9/DecodedImage.h>

namespace platform::d3dx9 {

bool isDdsFile(const BYTE* data, std::size_t size);
// The header alone, checked as thoroughly as readDds checks it, including
// that the bytes hold every level.
bool readDdsInfo(const BYTE* data, std::size_t size, D3DXIMAGE_INFO& info,
                 std::string* error = nullptr);
bool readDds(const BYTE* data, std::size_t size, DecodedImage& image, std::string* error = nullptr);
// Every face and level of the image; its surfaces must have the sizes the
// info implies.
bool writeDds(const DecodedImage& image, std::vector<BYTE>& out, std::string* error = nullptr);

}  // namespace platform::d3dx9
