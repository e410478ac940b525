/*
 * Reads, decodes and writes image files in memory through stb, adding the checks stb leaves out.
 * Both decoding paths first build a shape from the header, refuse cut or oversized files, and
 * derive the Direct3D format from that shape before any texel is decoded. One path fills a new
 * surface, the other writes into rows the caller owns, and they share the same conversion from
 * stb's R, G, B, A to B, G, R, A. Writing goes the other way, from a surface to tightly packed
 * pixels to PNG bytes. Output images and byte vectors are replaced only on success, and the reason
 * for a failure goes to an optional string.
 */
#include "platform/d3dx9/StbImageFile.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <platform/d3dx9/DxtDecoder.h>

namespace platform::d3dx9 {

namespace {

// Returns false in every case so that callers can report and leave in one statement; a null error
// pointer just drops the reason.
bool fail(std::string* error, std::string why) {
  if (error) {
    *error = std::move(why);
  }
  return false;
}

bool failStb(std::string* error, const char* what) {
  const char* reason = stbi_failure_reason();
  return fail(error, std::string(what) + (reason ? std::string(": ") + reason : std::string()));
}

DWORD bigEndian(const BYTE* p) {
  return (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) |
         (static_cast<DWORD>(p[2]) << 8) | p[3];
}

// Walks a PNG's chunks after the signature, handing each chunk's type to
// `visit` until it answers false or the IEND chunk comes. False when a
// chunk is cut or claims more bytes than the file holds: stb would reserve
// what it claims before finding the end (1.5 GB for a file of 91 bytes).
template <class Visit>
bool walkPngChunks(const BYTE* data, std::size_t size, Visit visit) {
  // The size must be at least 8, or the subtraction below wraps. Callers get here only after stb
  // has accepted the header.
  std::size_t at = 8;  // after the signature
  // Each chunk has 12 bytes besides its data: length, type and checksum, four bytes each. An IHDR
  // chunk with 13 data bytes moves the position from 8 to 33.
  while (size - at >= 12) {
    const DWORD length = bigEndian(data + at);
    // Compared by subtraction, which the loop condition keeps from wrapping. It also keeps the
    // position within the file after the step below.
    if (length > size - at - 12) {
      return false;
    }
    const BYTE* type = data + at + 4;
    if (!visit(type) || std::memcmp(type, "IEND", 4) == 0) {
      return true;
    }
    at += std::size_t{length} + 12;
  }
  return at == size;  // no chunk cut in its header
}

// A PNG may make colours transparent with a tRNS chunk instead of an alpha
// channel; it comes before the image data.
bool pngHasTransparencyChunk(const BYTE* data, std::size_t size) {
  bool found = false;
  // The walk's own result is not needed: it ends at tRNS or at the first IDAT, and a chunk cut
  // before either simply leaves the answer false.
  walkPngChunks(data, size, [&found](const BYTE* type) {
    found = std::memcmp(type, "tRNS", 4) == 0;
    return !found && std::memcmp(type, "IDAT", 4) != 0;
  });
  return found;
}

DWORD littleEndian(const BYTE* p, int bytes) {
  DWORD v = 0;
  // Starts at the last byte, the most significant one: 0x34 0x12 gives 0x1234. At most four bytes
  // fit the result.
  for (int i = bytes - 1; i >= 0; --i) {
    v = (v << 8) | p[i];
  }
  return v;
}

// stb reads zeros past the end of the bytes instead of failing, so a cut
// BMP or TGA file would decode into a partly black image; it is refused
// instead. Their headers tell how many pixel bytes must follow (run-length
// BMP and JPEG data cannot be measured without decoding them).
bool bmpDataPresent(const BYTE* data, std::size_t size) {
  // 14 bytes of file header and the 12 of the smallest info header; the larger headers are read up
  // to byte 34, checked separately below.
  if (size < 26) {
    return false;
  }
  const std::uint64_t offset = littleEndian(data + 10, 4);
  const DWORD headerSize = littleEndian(data + 14, 4);
  std::int64_t width, height;
  DWORD bits, compression = 0;
  if (headerSize == 12) {
    width = littleEndian(data + 18, 2);
    height = littleEndian(data + 20, 2);
    bits = littleEndian(data + 24, 2);
  } else {
    if (size < 34) {
      return false;
    }
    // Sizes are signed here, and a negative height means rows stored top down. Keeping them in 64
    // bits lets the absolute value of the smallest 32-bit number be taken.
    width = static_cast<std::int32_t>(littleEndian(data + 18, 4));
    height = static_cast<std::int32_t>(littleEndian(data + 22, 4));
    bits = littleEndian(data + 28, 2);
    compression = littleEndian(data + 30, 4);
  }
  constexpr DWORD kPlain = 0, kBitFields = 3;
  if (compression != kPlain && compression != kBitFields) {
    return true;
  }
  // Rows are padded to whole groups of four bytes: 3 texels of 24 bits are 72 bits, (72 + 31) / 32
  // gives 3, so 12 bytes.
  const std::uint64_t rowBytes =
      (std::uint64_t{bits} * std::uint64_t(std::llabs(width)) + 31) / 32 * 4;
  return offset + rowBytes * std::uint64_t(std::llabs(height)) <= size;
}

// Run-length packets: a header byte whose low 7 bits give the count - 1,
// followed by one texel (top bit set) or by count texels.
bool tgaPacketsPresent(const BYTE* data, std::size_t size, std::uint64_t at, std::uint64_t texels,
                       std::uint64_t texelBytes) {
  while (texels > 0) {
    if (at >= size) {
      return false;
    }
    const BYTE header = data[at++];
    const std::uint64_t count = (header & 0x7Fu) + 1u;
    at += (header & 0x80) ? texelBytes : count * texelBytes;
    // The last packet may claim more texels than are left; the minimum stops the unsigned count
    // from wrapping and keeping the loop alive.
    texels -= std::min(count, texels);
  }
  // The last packet can move the position past the end after the loop's own check, so it is
  // compared once more.
  return at <= size;
}

// Needs the whole 18-byte header, which the caller checks. The pixels start after the header, the
// identification field of data[0] bytes and the palette, if there is one. Bit depths round up to
// bytes, so a palette of 256 entries of 15 bits takes 512 bytes.
bool tgaDataPresent(const BYTE* data, std::size_t size) {
  const BYTE type = data[2];
  const std::uint64_t paletteBytes =
      data[1] ? std::uint64_t{littleEndian(data + 5, 2)} * ((data[7] + 7u) / 8) : 0;
  const std::uint64_t start = 18 + data[0] + paletteBytes;
  const std::uint64_t texels =
      std::uint64_t{littleEndian(data + 12, 2)} * littleEndian(data + 14, 2);
  const std::uint64_t texelBytes = (data[16] + 7u) / 8;
  // These are the run-length variants of the palette, colour and grey types; their length depends
  // on the packets and not only on the size.
  if (type == 9 || type == 10 || type == 11) {
    return tgaPacketsPresent(data, size, start, texels, texelBytes);
  }
  return start + texels * texelBytes <= size;
}

bool declaredDataPresent(const BYTE* data, std::size_t size, D3DXIMAGE_FILEFORMAT fileFormat) {
  switch (fileFormat) {
    case D3DXIFF_BMP:
      return bmpDataPresent(data, size);
    case D3DXIFF_TGA:
      return size >= 18 && tgaDataPresent(data, size);
    default:
      return true;
  }
}

// What stb says about the file before decoding it.
struct Shape {
  int width = 0;
  int height = 0;
  int channels = 0;
  // This and the next field are filled in for PNG files only and stay false for the others.
  bool sixteenBit = false;
  bool transparencyChunk = false;
};

bool readShape(const BYTE* data, std::size_t size, D3DXIMAGE_FILEFORMAT fileFormat, Shape& shape,
               std::string* error) {
  // stb takes the length as an int, so the limit must hold before the cast below.
  if (!data || size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
    return fail(error, "image data is empty or too large");
  }
  const int length = static_cast<int>(size);
  if (!stbi_info_from_memory(data, length, &shape.width, &shape.height, &shape.channels)) {
    return failStb(error, "image header is not readable");
  }
  if (!declaredDataPresent(data, size, fileFormat)) {
    return fail(error, "image data is truncated");
  }
  // Each side is checked first, so the product stays small. 16384 x 8192 is exactly the texel
  // limit and passes; 16384 x 16384 is refused although both sides are allowed.
  if (shape.width <= 0 || shape.height <= 0 || static_cast<UINT>(shape.width) > kMaxStbSide ||
      static_cast<UINT>(shape.height) > kMaxStbSide ||
      std::size_t(shape.width) * std::size_t(shape.height) > kMaxStbTexels) {
    return fail(error, "image size is out of range");
  }
  if (fileFormat == D3DXIFF_PNG) {
    shape.sixteenBit = stbi_is_16_bit_from_memory(data, length) != 0;
    shape.transparencyChunk = pngHasTransparencyChunk(data, size);
  }
  return true;
}

// The shape, and before decoding also a PNG's chunks whole: the info needs
// only the header.
bool readDecodableShape(const BYTE* data, std::size_t size, D3DXIMAGE_FILEFORMAT fileFormat,
                        Shape& shape, std::string* error) {
  if (!readShape(data, size, fileFormat, shape, error)) {
    return false;
  }
  // The visitor always asks for more, so the walk goes on to IEND or to the first chunk that does
  // not fit.
  if (fileFormat == D3DXIFF_PNG && !walkPngChunks(data, size, [](const BYTE*) { return true; })) {
    return fail(error, "image data is truncated");
  }
  return true;
}

D3DFORMAT naturalFormat(const Shape& shape) {
  // Two channels are grey with alpha and four are colour with alpha. A 16-bit grey file with a
  // tRNS chunk therefore becomes A8R8G8B8, and 16-bit colour drops to 8 bits per channel.
  const bool alpha = shape.channels == 2 || shape.channels == 4 || shape.transparencyChunk;
  if (shape.sixteenBit && shape.channels == 1 && !alpha) {
    return D3DFMT_L16;
  }
  return alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
}

D3DXIMAGE_INFO infoOf(const Shape& shape, D3DXIMAGE_FILEFORMAT fileFormat) {
  D3DXIMAGE_INFO info;
  info.Width = static_cast<UINT>(shape.width);
  info.Height = static_cast<UINT>(shape.height);
  info.Depth = 1;
  info.MipLevels = 1;
  info.Format = naturalFormat(shape);
  info.ResourceType = D3DRTYPE_TEXTURE;
  info.ImageFileFormat = fileFormat;
  return info;
}

struct StbFree {
  void operator()(void* p) const { stbi_image_free(p); }
};

// stb's decoders always answer the size they read in the header; a
// mismatch would mean reading outside its buffer, so it is checked anyway.
bool sameSize(const Shape& shape, int width, int height) {
  return width == shape.width && height == shape.height;
}

// Writes texels one after another without looking at the row pitch, so the surface's rows must
// have no padding between them.
bool decodeL16(const BYTE* data, int length, const Shape& shape, ImageSurface& surface,
               std::string* error) {
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<stbi_us, StbFree> grey(
      stbi_load_16_from_memory(data, length, &width, &height, &channels, 1));
  if (!grey || !sameSize(shape, width, height)) {
    return failStb(error, "image is not decodable");
  }
  for (std::size_t i = 0, n = std::size_t(width) * height; i < n; ++i) {
    // Low byte first, as L16 is laid out: 0x1234 is stored as 0x34, 0x12.
    surface.bytes[2 * i] = static_cast<BYTE>(grey.get()[i] & 0xFF);
    surface.bytes[2 * i + 1] = static_cast<BYTE>(grey.get()[i] >> 8);
  }
  return true;
}

bool decodeArgb(const BYTE* data, int length, const Shape& shape, bool alpha, BYTE unusedByte,
                const TexelRows& rows, std::string* error) {
  int width = 0, height = 0, channels = 0;
  // Asking for four channels makes stb expand every file to R, G, B, A, so the input stride is
  // width * 4 whatever the file held; `channels` receives the file's own count and is not used.
  std::unique_ptr<stbi_uc, StbFree> rgba(
      stbi_load_from_memory(data, length, &width, &height, &channels, 4));
  if (!rgba || !sameSize(shape, width, height)) {
    return failStb(error, "image is not decodable");
  }
  // Rows smaller than the image receive its top-left part, and larger ones keep their remaining
  // texels as they were.
  const std::size_t rowTexels = std::min<std::size_t>(rows.width, std::size_t(width));
  const std::size_t rowCount = std::min<std::size_t>(rows.height, std::size_t(height));
  for (std::size_t y = 0; y < rowCount; ++y) {
    const stbi_uc* in = rgba.get() + y * std::size_t(width) * 4;
    BYTE* out = rows.bits + y * rows.pitch;
    for (std::size_t x = 0; x < rowTexels; ++x, in += 4, out += 4) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = alpha ? in[3] : unusedByte;
    }
  }
  return true;
}

// The encoder may hand over its output in several pieces, so each is added at the end of the
// vector passed as context.
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<BYTE>*>(context);
  const auto* bytes = static_cast<const BYTE*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool readStbImageInfo(const BYTE* data, std::size_t size, D3DXIMAGE_FILEFORMAT fileFormat,
                      D3DXIMAGE_INFO& info, std::string* error) {
  Shape shape;
  if (!readShape(data, size, fileFormat, shape, error)) {
    return false;
  }
  info = infoOf(shape, fileFormat);
  return true;
}

bool decodeStbImage(const BYTE* data, std::size_t size, D3DXIMAGE_FILEFORMAT fileFormat,
                    DecodedImage& image, std::string* error) {
  Shape shape;
  if (!readDecodableShape(data, size, fileFormat, shape, error)) {
    return false;
  }
  DecodedImage result;
  result.info = infoOf(shape, fileFormat);
  ImageSurface surface;
  // The surface takes its format and size from the shape, which is why the decoders compare stb's
  // answer with that same shape before copying.
  if (!makeSurface(result.info.Format, result.info.Width, result.info.Height, 1, surface)) {
    return fail(error, "image size is out of range");
  }
  const int length = static_cast<int>(size);
  const bool ok = result.info.Format == D3DFMT_L16
                      ? decodeL16(data, length, shape, surface, error)
                      : decodeArgb(data, length, shape, result.info.Format == D3DFMT_A8R8G8B8, 0xFF,
                                   TexelRows{surface.bytes.data(), surface.rowPitch, surface.width,
                                             surface.height},
                                   error);
  if (!ok) {
    return false;
  }
  result.surfaces.push_back(std::move(surface));
  image = std::move(result);
  return true;
}

bool decodeStbImageInto(const BYTE* data, std::size_t size, D3DXIMAGE_FILEFORMAT fileFormat,
                        const TexelRows& rows, BYTE unusedByte, std::string* error) {
  Shape shape;
  if (!readDecodableShape(data, size, fileFormat, shape, error)) {
    return false;
  }
  const D3DFORMAT format = naturalFormat(shape);
  // Refused before decoding, since two-byte texels do not fit the rows; a caller wanting the
  // heights has to use decodeStbImage.
  if (format == D3DFMT_L16) {
    return fail(error, "a 16-bit grey image has no four-byte texels");
  }
  return decodeArgb(data, static_cast<int>(size), shape, format == D3DFMT_A8R8G8B8, unusedByte,
                    rows, error);
}

bool writePng(const DecodedImage& image, std::vector<BYTE>& out, std::string* error) {
  if (image.surfaces.empty()) {
    return fail(error, "image has no surface");
  }
  // A copy, so that decoding a DXT surface replaces it without touching the caller's image.
  ImageSurface top = image.surfaces.front();
  D3DFORMAT format = image.info.Format;
  if (isDxtFormat(format)) {
    if (!decodeDxtSurface(format, image.surfaces.front(), top)) {
      return fail(error, "image surface is not a complete DXT surface");
    }
    format = D3DFMT_A8R8G8B8;
  }
  if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) {
    return fail(error, "format cannot be written to a PNG file");
  }
  // The side limits come before width * 4, which keeps that 32-bit product and the int casts below
  // from overflowing. The pitch may be larger than the row needs, but every row must be present in
  // full, padding included.
  if (top.width == 0 || top.height == 0 || top.width > kMaxStbSide || top.height > kMaxStbSide ||
      top.rowPitch < top.width * 4 || top.bytes.size() < std::size_t{top.rowPitch} * top.height) {
    return fail(error, "image surface does not match its size");
  }
  // X8R8G8B8 is written with three channels, so its unused byte does not turn into alpha in the
  // file.
  const int channels = format == D3DFMT_A8R8G8B8 ? 4 : 3;
  std::vector<BYTE> pixels(std::size_t{top.width} * top.height * channels);
  BYTE* to = pixels.data();
  for (UINT y = 0; y < top.height; ++y) {
    const BYTE* from = top.bytes.data() + std::size_t{y} * top.rowPitch;
    for (UINT x = 0; x < top.width; ++x, from += 4, to += channels) {
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
      if (channels == 4) {
        to[3] = from[3];
      }
    }
  }
  std::vector<BYTE> bytes;
  if (!stbi_write_png_to_func(appendBytes, &bytes, static_cast<int>(top.width),
                              static_cast<int>(top.height), channels, pixels.data(),
                              static_cast<int>(top.width) * channels)) {
    return fail(error, "PNG encoding failed");
  }
  out = std::move(bytes);
  return true;
}

}  // namespace platform::d3dx9
