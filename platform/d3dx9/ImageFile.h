#pragma once
// The image files that textures are made from and saved to. Reading:
// PNG, JPEG, BMP and TGA (see StbImageFile.h for the formats they decode
// to) and DDS (see DdsFile.h); the kind is told by the bytes, not by a file
// name. Writing: PNG and DDS. Every function answers false, with the reason
// in *error when error is not null, for bytes it cannot read; it never
// reads outside the given bytes.

#include <cstddef>
#include <string>
#include <vector>

#include <platform/d3dx9/DecodedImage.h>

namespace platform::d3dx9 {

// The kind of file the bytes start like; false for none we read. TGA has
// no signature, so it is what remains when its header is plausible.
bool detectImageFileFormat(const void* data, std::size_t size, D3DXIMAGE_FILEFORMAT& format);

// Size, depth, mip levels, format, resource type and file kind, from the
// header alone: nothing is decoded. It reports exactly what decodeImage
// would put into DecodedImage::info.
bool readImageInfo(const void* data, std::size_t size, D3DXIMAGE_INFO& info,
                   std::string* error = nullptr);

bool decodeImage(const void* data, std::size_t size, DecodedImage& image,
                 std::string* error = nullptr);

// A PNG, JPEG, BMP or TGA file whose format (as readImageInfo reports it)
// is A8R8G8B8 or X8R8G8B8, decoded straight into `rows` of that format, as
// decodeImage would decode it; `unusedByte` fills the fourth byte of
// X8R8G8B8 texels. False for every other file.
bool decodeImageInto(const void* data, std::size_t size, const TexelRows& rows, BYTE unusedByte,
                     std::string* error = nullptr);

// D3DXIFF_PNG (the top level of the first face) or D3DXIFF_DDS (all of it).
bool encodeImage(D3DXIMAGE_FILEFORMAT format, const DecodedImage& image, std::vector<BYTE>& out,
                 std::string* error = nullptr);

}  // namespace platform::d3dx9
