/*
 * Converts between the bytes of a DDS file and a decoded image with its list of surfaces. One
 * format table serves both directions: reading matches the header's pixel format against it,
 * writing copies a row into the header. All reading passes through parseHeader, which checks the
 * header and the amount of data before any surface is allocated; readDdsInfo stops there, and
 * readDds goes on to copy the surfaces. Writing checks the image's surfaces first, then builds the
 * header and appends the pixels. On failure these functions return false, give a reason if the
 * caller passed a string for it, and leave the output argument untouched.
 */
#include "platform/d3dx9/DdsFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include <platform/d3d9/formats/Image.h>

namespace platform::d3dx9 {

namespace {

// MAKEFOURCC puts the first character in the lowest byte, so stored little-endian the file starts
// with the letters in reading order.
constexpr DWORD kMagic = MAKEFOURCC('D', 'D', 'S', ' ');
constexpr std::size_t kHeaderBytes = 128;  // the magic and the 124-byte header
// The value the header's own size field must hold; it leaves out the 4 magic bytes.
constexpr DWORD kHeaderSize = 124;
// The pixel format block runs from byte 76 to 107, so it ends right where kCapsAt begins.
constexpr DWORD kPixelFormatSize = 32;
// Larger sides come only from corrupt headers.
constexpr UINT kMaxSide = 16384;

// Header fields: byte offsets from the start of the file.
enum : std::size_t {
  kSizeAt = 4,
  kFlagsAt = 8,
  kHeightAt = 12,
  kWidthAt = 16,
  // Holds the row pitch, or the byte size of the top level for DXT formats. It is written but not
  // used when reading, where sizes are computed from format and dimensions.
  kPitchAt = 20,
  kDepthAt = 24,
  kMipCountAt = 28,
  // Bytes 32 to 75, before this field, have no name here and are written as zero.
  kPfSizeAt = 76,
  kPfFlagsAt = 80,
  kFourCcAt = 84,
  kBitCountAt = 88,
  kRMaskAt = 92,
  kGMaskAt = 96,
  kBMaskAt = 100,
  kAMaskAt = 104,
  kCapsAt = 108,
  kCaps2At = 112,
};

// Header flags.
constexpr DWORD kHasCaps = 0x1, kHasHeight = 0x2, kHasWidth = 0x4, kHasPitch = 0x8;
constexpr DWORD kHasPixelFormat = 0x1000, kHasMipCount = 0x20000, kHasLinearSize = 0x80000;
constexpr DWORD kHasDepth = 0x800000;
// Pixel format flags.
constexpr DWORD kAlphaPixels = 0x1, kAlphaOnly = 0x2, kFourCc = 0x4, kRgb = 0x40;
constexpr DWORD kLuminance = 0x20000, kBumpDuDv = 0x80000;
// The bits that decide what kind of format it is. kAlphaPixels is left out because it only says
// that the alpha mask counts.
constexpr DWORD kColourKinds = kAlphaOnly | kFourCc | kRgb | kLuminance | kBumpDuDv;
// Capabilities.
constexpr DWORD kCapsComplex = 0x8, kCapsTexture = 0x1000, kCapsMipMap = 0x400000;
// 0xFC00 is six bits, one for each cube face.
constexpr DWORD kCaps2Cube = 0x200, kCaps2AllFaces = 0xFC00, kCaps2Volume = 0x200000;

// The header's pixel format fields, in file order, so that a file's values and a table row can be
// compared directly.
struct PixelFormat {
  DWORD flags;
  // Has a meaning only when flags contains kFourCc.
  DWORD fourCc;
  DWORD bitCount;
  DWORD r, g, b, a;
};

struct DdsFormat {
  D3DFORMAT format;
  PixelFormat pf;
};

// Describes a format known by its code alone; bit count and masks stay zero. The table passes the
// D3DFORMAT value itself as the code.
constexpr PixelFormat fourCc(DWORD code) {
  return {kFourCc, code, 0, 0, 0, 0, 0};
}

// Searched from the top in both directions, and the first match wins. A new row must differ from
// the others in kind, code, bit count or masks, or the later of two equal rows could not be found
// when reading.
constexpr DdsFormat kFormats[] = {
    {D3DFMT_A8R8G8B8, {kRgb | kAlphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
    {D3DFMT_X8R8G8B8, {kRgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0}},
    {D3DFMT_A8B8G8R8, {kRgb | kAlphaPixels, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000}},
    {D3DFMT_X8B8G8R8, {kRgb, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0}},
    {D3DFMT_R8G8B8, {kRgb, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0}},
    {D3DFMT_R5G6B5, {kRgb, 0, 16, 0xF800, 0x7E0, 0x1F, 0}},
    {D3DFMT_X1R5G5B5, {kRgb, 0, 16, 0x7C00, 0x3E0, 0x1F, 0}},
    {D3DFMT_A1R5G5B5, {kRgb | kAlphaPixels, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000}},
    {D3DFMT_A4R4G4B4, {kRgb | kAlphaPixels, 0, 16, 0xF00, 0xF0, 0xF, 0xF000}},
    {D3DFMT_X4R4G4B4, {kRgb, 0, 16, 0xF00, 0xF0, 0xF, 0}},
    {D3DFMT_A2B10G10R10, {kRgb | kAlphaPixels, 0, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000}},
    {D3DFMT_A2R10G10B10, {kRgb | kAlphaPixels, 0, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}},
    {D3DFMT_G16R16, {kRgb, 0, 32, 0xFFFF, 0xFFFF0000, 0, 0}},
    {D3DFMT_A8, {kAlphaOnly, 0, 8, 0, 0, 0, 0xFF}},
    {D3DFMT_L8, {kLuminance, 0, 8, 0xFF, 0, 0, 0}},
    {D3DFMT_A8L8, {kLuminance | kAlphaPixels, 0, 16, 0xFF, 0, 0, 0xFF00}},
    {D3DFMT_L16, {kLuminance, 0, 16, 0xFFFF, 0, 0, 0}},
    {D3DFMT_V16U16, {kBumpDuDv, 0, 32, 0xFFFF, 0xFFFF0000, 0, 0}},
    {D3DFMT_DXT1, fourCc(D3DFMT_DXT1)},
    {D3DFMT_DXT2, fourCc(D3DFMT_DXT2)},
    {D3DFMT_DXT3, fourCc(D3DFMT_DXT3)},
    {D3DFMT_DXT4, fourCc(D3DFMT_DXT4)},
    {D3DFMT_DXT5, fourCc(D3DFMT_DXT5)},
    {D3DFMT_A16B16G16R16, fourCc(D3DFMT_A16B16G16R16)},
    {D3DFMT_R16F, fourCc(D3DFMT_R16F)},
    {D3DFMT_G16R16F, fourCc(D3DFMT_G16R16F)},
    {D3DFMT_A16B16G16R16F, fourCc(D3DFMT_A16B16G16R16F)},
    {D3DFMT_R32F, fourCc(D3DFMT_R32F)},
    {D3DFMT_G32R32F, fourCc(D3DFMT_G32R32F)},
    {D3DFMT_A32B32G32R32F, fourCc(D3DFMT_A32B32G32R32F)},
};

// Returns false so that callers can report and leave in one statement. error may be null.
bool fail(std::string* error, const char* why) {
  if (error) {
    *error = why;
  }
  return false;
}

// Builds the value byte by byte, lowest first, so neither alignment nor the host's byte order
// matters: 00 04 00 00 gives 1024. There is no bounds check; the caller must know that at + 4
// bytes exist.
DWORD field(const BYTE* data, std::size_t at) {
  return static_cast<DWORD>(data[at]) | (static_cast<DWORD>(data[at + 1]) << 8) |
         (static_cast<DWORD>(data[at + 2]) << 16) | (static_cast<DWORD>(data[at + 3]) << 24);
}

// The inverse of field. out must already reach at + 4, because this overwrites bytes and does not
// grow the vector.
void putField(std::vector<BYTE>& out, std::size_t at, DWORD value) {
  for (int i = 0; i < 4; ++i) {
    out[at + i] = static_cast<BYTE>(value >> (8 * i));
  }
}

// Bit masks only count for the channels the flags announce.
bool samePixelFormat(const PixelFormat& file, const PixelFormat& known) {
  if ((file.flags & kColourKinds) != (known.flags & kColourKinds)) {
    return false;
  }
  // The code settles the match, so bit count and masks that a file carries beside it are ignored.
  if (known.flags & kFourCc) {
    return file.fourCc == known.fourCc;
  }
  // A 32-bit RGB file with alpha mask 0xFF000000 but no alpha flag therefore matches
  // D3DFMT_X8R8G8B8, not D3DFMT_A8R8G8B8.
  const DWORD alpha = (file.flags & (kAlphaPixels | kAlphaOnly)) ? file.a : 0;
  // Used as a factor: 0 blanks the colour masks of an alpha-only file, 1 keeps them.
  const DWORD colour = (file.flags & kAlphaOnly) ? 0 : 1;
  return file.bitCount == known.bitCount && file.r * colour == known.r &&
         file.g * colour == known.g && file.b * colour == known.b && alpha == known.a;
}

// Returns a row of the static table, which stays valid for the whole run, or null when no row
// matches.
const DdsFormat* findFormat(const PixelFormat& pf) {
  const auto* it = std::find_if(std::begin(kFormats), std::end(kFormats),
                                [&pf](const DdsFormat& f) { return samePixelFormat(pf, f.pf); });
  return it == std::end(kFormats) ? nullptr : it;
}

const DdsFormat* findFormat(D3DFORMAT format) {
  const auto* it = std::find_if(std::begin(kFormats), std::end(kFormats),
                                [format](const DdsFormat& f) { return f.format == format; });
  return it == std::end(kFormats) ? nullptr : it;
}

// What the header says, checked against itself and against the size of the
// bytes that follow it.
struct DdsLayout {
  D3DXIMAGE_INFO info;
  // 6 for a cube map, otherwise 1; each face has its own full set of mip levels.
  UINT faces = 1;
};

bool validSide(DWORD side) {
  return side >= 1 && side <= kMaxSide;
}

// The checks build on each other: the length comes first because field does not test bounds, and
// the sides must be in range before mip counts and sizes are derived from them. out is set only
// once everything has passed.
bool parseHeader(const BYTE* data, std::size_t size, DdsLayout& out, std::string* error) {
  if (!data || size < kHeaderBytes) {
    return fail(error, "DDS header is truncated");
  }
  if (field(data, 0) != kMagic) {
    return fail(error, "not a DDS file");
  }
  if (field(data, kSizeAt) != kHeaderSize || field(data, kPfSizeAt) != kPixelFormatSize) {
    return fail(error, "DDS header has a wrong size");
  }
  const PixelFormat pf = {field(data, kPfFlagsAt), field(data, kFourCcAt), field(data, kBitCountAt),
                          field(data, kRMaskAt),   field(data, kGMaskAt),  field(data, kBMaskAt),
                          field(data, kAMaskAt)};
  const DdsFormat* format = findFormat(pf);
  if (!format) {
    return fail(error, "DDS pixel format is not supported");
  }

  const DWORD flags = field(data, kFlagsAt), caps = field(data, kCapsAt);
  const DWORD caps2 = field(data, kCaps2At);
  const bool cube = (caps2 & kCaps2Cube) != 0, volume = (caps2 & kCaps2Volume) != 0;
  D3DXIMAGE_INFO info;
  info.Width = field(data, kWidthAt);
  info.Height = field(data, kHeightAt);
  // The depth field counts only for volumes; otherwise 1 is used, so a stray value cannot affect
  // the size sums.
  info.Depth = volume ? field(data, kDepthAt) : 1;
  info.Format = format->format;
  info.ImageFileFormat = D3DXIFF_DDS;
  // A header that claims both cube and volume gets the cube type here but is refused below.
  info.ResourceType = cube     ? D3DRTYPE_CUBETEXTURE
                      : volume ? D3DRTYPE_VOLUMETEXTURE
                               : D3DRTYPE_TEXTURE;
  if (!validSide(info.Width) || !validSide(info.Height) || !validSide(info.Depth)) {
    return fail(error, "DDS image size is out of range");
  }
  // Reading always expects six faces, so a cube map that lists fewer is refused, as is one whose
  // faces are not square.
  if (cube && (volume || (caps2 & kCaps2AllFaces) != kCaps2AllFaces || info.Width != info.Height)) {
    return fail(error, "DDS cube map is incomplete");
  }
  const DWORD mipCount = field(data, kMipCountAt);
  // Either the header flag or the capability bit is enough to make the count valid. A count of 0
  // is taken as one level.
  const bool hasMips = ((flags & kHasMipCount) || (caps & kCapsMipMap)) && mipCount > 0;
  info.MipLevels = hasMips ? mipCount : 1;
  // A 256 by 256 image can have 9 levels, from 256 down to 1. This also bounds the loop below,
  // which would otherwise run as often as the file says.
  if (info.MipLevels > d3d9::fullMipCount(info.Width, info.Height, info.Depth)) {
    return fail(error, "DDS file has more mip levels than its size allows");
  }

  const UINT faces = cube ? 6 : 1;
  // 64 bits hold any sum the checks above let through: 16384 cubed texels of 16 bytes are 2^46
  // bytes.
  std::uint64_t total = 0;
  for (UINT level = 0; level < info.MipLevels; ++level) {
    total += surfaceByteSize(info.Format, d3d9::mipSize(info.Width, level),
                             d3d9::mipSize(info.Height, level), d3d9::mipSize(info.Depth, level));
  }
  // size is at least kHeaderBytes here, so the subtraction cannot wrap. Extra bytes after the last
  // surface are accepted.
  if (total * faces > size - kHeaderBytes) {
    return fail(error, "DDS data is truncated");
  }
  out.info = info;
  out.faces = faces;
  return true;
}

// Makes sure the surfaces agree with the image info, since writeDds fills the header from the info
// but copies the pixels from the surfaces.
bool checkSurfaces(const DecodedImage& image, std::string* error) {
  const D3DXIMAGE_INFO& info = image.info;
  // Zero levels need their own test: an empty surface list would satisfy the count, and writeDds
  // then takes the first surface.
  if (info.MipLevels == 0 ||
      image.surfaces.size() != std::size_t{image.faceCount()} * info.MipLevels) {
    return fail(error, "image has the wrong number of surfaces");
  }
  const UINT depth = info.ResourceType == D3DRTYPE_VOLUMETEXTURE ? info.Depth : 1;
  for (UINT face = 0; face < image.faceCount(); ++face) {
    for (UINT level = 0; level < info.MipLevels; ++level) {
      ImageSurface expected;
      const ImageSurface& s = image.surface(face, level);
      // Builds an empty surface of the right size for each level just to compare dimensions and
      // byte count; a size makeSurface refuses is an error too.
      if (!makeSurface(info.Format, d3d9::mipSize(info.Width, level),
                       d3d9::mipSize(info.Height, level), d3d9::mipSize(depth, level), expected) ||
          s.width != expected.width || s.height != expected.height || s.depth != expected.depth ||
          s.bytes.size() != expected.bytes.size()) {
        return fail(error, "image surface does not match its level's size");
      }
    }
  }
  return true;
}

}  // namespace

bool isDdsFile(const BYTE* data, std::size_t size) {
  // The size test must come before field, which reads four bytes.
  return data && size >= 4 && field(data, 0) == kMagic;
}

// Needs the complete file, not just the first 128 bytes, because parseHeader also checks that the
// pixel data is all there.
bool readDdsInfo(const BYTE* data, std::size_t size, D3DXIMAGE_INFO& info, std::string* error) {
  DdsLayout layout;
  if (!parseHeader(data, size, layout, error)) {
    return false;
  }
  info = layout.info;
  return true;
}

bool readDds(const BYTE* data, std::size_t size, DecodedImage& image, std::string* error) {
  DdsLayout layout;
  if (!parseHeader(data, size, layout, error)) {
    return false;
  }
  DecodedImage result;
  result.info = layout.info;
  const D3DXIMAGE_INFO& info = layout.info;
  std::size_t offset = kHeaderBytes;
  // The file stores all levels of one face, largest first, before the next face begins; the
  // running offset relies on this order.
  for (UINT face = 0; face < layout.faces; ++face) {
    for (UINT level = 0; level < info.MipLevels; ++level) {
      ImageSurface surface;
      if (!makeSurface(info.Format, d3d9::mipSize(info.Width, level),
                       d3d9::mipSize(info.Height, level), d3d9::mipSize(info.Depth, level),
                       surface)) {
        return fail(error, "DDS image is too large");
      }
      // parseHeader made sure that every level lies inside the bytes.
      std::memcpy(surface.bytes.data(), data + offset, surface.bytes.size());
      offset += surface.bytes.size();
      result.surfaces.push_back(std::move(surface));
    }
  }
  // The image is replaced only after every surface has been read, so a failure halfway leaves the
  // caller's old one intact.
  image = std::move(result);
  return true;
}

bool writeDds(const DecodedImage& image, std::vector<BYTE>& out, std::string* error) {
  const D3DXIMAGE_INFO& info = image.info;
  const DdsFormat* format = findFormat(info.Format);
  if (!format) {
    return fail(error, "format cannot be written to a DDS file");
  }
  if (!checkSurfaces(image, error)) {
    return false;
  }

  const bool cube = info.ResourceType == D3DRTYPE_CUBETEXTURE;
  const bool volume = info.ResourceType == D3DRTYPE_VOLUMETEXTURE;
  const bool blocks = isDxtFormat(info.Format);
  const bool mips = info.MipLevels > 1;
  // Comes after checkSurfaces, which guarantees that at least one surface exists.
  const ImageSurface& top = image.surface(0, 0);

  // Starts with zeros, so the header bytes not set below stay 0.
  std::vector<BYTE> bytes(kHeaderBytes, 0);
  putField(bytes, 0, kMagic);
  putField(bytes, kSizeAt, kHeaderSize);
  // The pitch flag and the linear size flag exclude each other, and tell a reader how to take the
  // value at kPitchAt.
  putField(bytes, kFlagsAt,
           kHasCaps | kHasHeight | kHasWidth | kHasPixelFormat | (mips ? kHasMipCount : 0) |
               (blocks ? kHasLinearSize : kHasPitch) | (volume ? kHasDepth : 0));
  putField(bytes, kHeightAt, info.Height);
  putField(bytes, kWidthAt, info.Width);
  putField(bytes, kPitchAt, blocks ? top.slicePitch : top.rowPitch);
  putField(bytes, kDepthAt, volume ? info.Depth : 0);
  // A single level is written as 1 without the mip flag; parseHeader arrives at one level either
  // way.
  putField(bytes, kMipCountAt, info.MipLevels);
  putField(bytes, kPfSizeAt, kPixelFormatSize);
  putField(bytes, kPfFlagsAt, format->pf.flags);
  putField(bytes, kFourCcAt, format->pf.fourCc);
  putField(bytes, kBitCountAt, format->pf.bitCount);
  putField(bytes, kRMaskAt, format->pf.r);
  putField(bytes, kGMaskAt, format->pf.g);
  putField(bytes, kBMaskAt, format->pf.b);
  putField(bytes, kAMaskAt, format->pf.a);
  // The complex bit marks a file with more than one surface or a volume; a plain texture with one
  // level carries only the texture bit.
  putField(
      bytes, kCapsAt,
      kCapsTexture | (mips ? kCapsComplex | kCapsMipMap : 0) | (cube || volume ? kCapsComplex : 0));
  putField(bytes, kCaps2At, cube ? kCaps2Cube | kCaps2AllFaces : volume ? kCaps2Volume : 0);
  // Pixels go out in list order, so the list must run face by face with the levels of each from
  // largest to smallest, as readDds fills it.
  for (const ImageSurface& surface : image.surfaces) {
    bytes.insert(bytes.end(), surface.bytes.begin(), surface.bytes.end());
  }
  out = std::move(bytes);
  return true;
}

}  // namespace platform::d3dx9
