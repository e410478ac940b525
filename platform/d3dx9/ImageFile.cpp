/*
 * Recognises an image file by its first bytes and hands it to the matching codec: DDS files to the
 * DDS code, the other kinds to the stb or PNG row code. Each reading function runs the detection
 * first, so no codec is entered for bytes of an unknown kind. Decoding into caller-supplied rows
 * has an extra path for PNG, which writes there directly if the image fits.
 */
#include "platform/d3dx9/ImageFile.h"

#include <cstring>

#include <platform/d3dx9/DdsFile.h>
#include <platform/d3dx9/PngRows.h>
#include <platform/d3dx9/StbImageFile.h>

namespace platform::d3dx9 {

namespace {

// The length is compared first, so data shorter than the signature is never read past its end.
bool startsWith(const BYTE* data, std::size_t size, const char* signature, std::size_t length) {
  return size >= length && std::memcmp(data, signature, length) == 0;
}

// A TGA file starts with an 18-byte header whose colour-map flag, image
// type, size and depth have few valid values.
bool plausibleTga(const BYTE* h, std::size_t size) {
  // Byte 1 is the colour-map flag, 0 or 1. Types 1 to 3 are the uncompressed kinds and 9 to 11
  // their run-length encoded counterparts.
  if (size < 18 || h[1] > 1) {
    return false;
  }
  const BYTE type = h[2];
  const bool knownType =
      type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
  const BYTE bits = h[16];
  const bool knownDepth = bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
  // Width and height are two bytes each, so OR-ing a pair tests for non-zero without assembling
  // the number.
  const bool hasSize = (h[12] | h[13]) != 0 && (h[14] | h[15]) != 0;
  return knownType && knownDepth && hasSize;
}

// Always returns false, so a caller can record the reason and give up in a single return
// statement.
bool fail(std::string* error, const char* why) {
  if (error) {
    *error = why;
  }
  return false;
}

}  // namespace

bool detectImageFileFormat(const void* data, std::size_t size, D3DXIMAGE_FILEFORMAT& format) {
  const auto* bytes = static_cast<const BYTE*>(data);
  if (!bytes) {
    return false;
  }
  // The PNG, JPEG and BMP signatures all have a second byte above 1, which plausibleTga refuses as
  // a colour-map flag, so these tests take no file that would pass as TGA. The TGA test stays last
  // because it is the weakest.
  if (startsWith(bytes, size, "\x89PNG\r\n\x1A\n", 8)) {
    format = D3DXIFF_PNG;
  } else if (startsWith(bytes, size, "\xFF\xD8\xFF", 3)) {
    format = D3DXIFF_JPG;
  } else if (startsWith(bytes, size, "BM", 2)) {
    format = D3DXIFF_BMP;
  } else if (isDdsFile(bytes, size)) {
    format = D3DXIFF_DDS;
  } else if (plausibleTga(bytes, size)) {
    format = D3DXIFF_TGA;
  } else {
    return false;
  }
  return true;
}

bool readImageInfo(const void* data, std::size_t size, D3DXIMAGE_INFO& info, std::string* error) {
  D3DXIMAGE_FILEFORMAT format;
  if (!detectImageFileFormat(data, size, format)) {
    return fail(error, "unknown image file format");
  }
  const auto* bytes = static_cast<const BYTE*>(data);
  return format == D3DXIFF_DDS ? readDdsInfo(bytes, size, info, error)
                               : readStbImageInfo(bytes, size, format, info, error);
}

bool decodeImage(const void* data, std::size_t size, DecodedImage& image, std::string* error) {
  D3DXIMAGE_FILEFORMAT format;
  if (!detectImageFileFormat(data, size, format)) {
    return fail(error, "unknown image file format");
  }
  const auto* bytes = static_cast<const BYTE*>(data);
  return format == D3DXIFF_DDS ? readDds(bytes, size, image, error)
                               : decodeStbImage(bytes, size, format, image, error);
}

bool decodeImageInto(const void* data, std::size_t size, const TexelRows& rows, BYTE unusedByte,
                     std::string* error) {
  D3DXIMAGE_FILEFORMAT format;
  if (!detectImageFileFormat(data, size, format)) {
    return fail(error, "unknown image file format");
  }
  const auto* bytes = static_cast<const BYTE*>(data);
  if (format == D3DXIFF_DDS) {
    return fail(error, "a DDS file is not decoded into rows");
  }
  if (format == D3DXIFF_PNG) {
    // A PNG that fits the rows needs no image of its own on the way.
    D3DXIMAGE_INFO info;
    if (!readStbImageInfo(bytes, size, format, info, error)) {
      return false;
    }
    // Rows hold four bytes per texel, while L16 has two, so this is refused before any row is
    // written.
    if (info.Format == D3DFMT_L16) {
      return fail(error, "a 16-bit grey image has no four-byte texels");
    }
    // A PNG larger than the rows in either direction falls through to the general decoder below.
    if (info.Width <= rows.width && info.Height <= rows.height) {
      return decodePngRows(bytes, size, rows, unusedByte, error);
    }
  }
  return decodeStbImageInto(bytes, size, format, rows, unusedByte, error);
}

bool encodeImage(D3DXIMAGE_FILEFORMAT format, const DecodedImage& image, std::vector<BYTE>& out,
                 std::string* error) {
  switch (format) {
    case D3DXIFF_PNG:
      return writePng(image, out, error);
    case D3DXIFF_DDS:
      return writeDds(image, out, error);
    // JPG, BMP and TGA can be detected and read but end here when asked for as output.
    default:
      return fail(error, "image files of this kind cannot be written");
  }
}

}  // namespace platform::d3dx9
