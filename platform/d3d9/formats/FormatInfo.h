#pragma once
// What the device knows about each format it stores: the size of a texel
// (or of a 4x4 block), where each channel sits, and what the format may be
// used for. One table in FormatInfo.cpp describes them all.

#include <cstdint>

#include <platform/d3d9/D3D9Formats.h>

namespace platform::d3d9 {

enum class FormatKind : std::uint8_t {
  Color,       // channels we can read and write
  Stored,      // kept byte for byte, never converted by the device (bump-map luminance)
  Compressed,  // 4x4 blocks
  Depth,
};

enum class Encoding : std::uint8_t {
  UNorm,    // unsigned integers scaled to 0..1
  SNorm,    // signed integers scaled to -1..1
  Float16,  // IEEE binary16 per channel
  Float32,
};

// A channel's place inside the texel: bit offset and width; width 0 means
// the format has no such channel.
struct Channel {
  std::uint8_t shift = 0;
  std::uint8_t bits = 0;
};

struct FormatInfo {
  D3DFORMAT format;
  FormatKind kind;
  std::uint8_t bytes;  // per texel, or per block for compressed formats
  Encoding encoding;
  Channel red, green, blue, alpha;  // colour; luminance sits in red
  bool luminance;                   // red is luminance, read into red, green and blue
  bool alphaOnly;                   // red, green and blue read as 0 rather than 1
  bool display;                     // may be a back buffer
  bool lockableDepth;               // a depth format the program may lock
  Channel depth, stencil;           // depth formats; a float depth has depth.bits 32 and Float32

  bool isBlock() const { return kind == FormatKind::Compressed; }
  unsigned blockSize() const { return isBlock() ? 4u : 1u; }
  bool hasStencil() const { return stencil.bits != 0; }
  // Colour formats the device can draw into and fill.
  bool renderable() const { return kind == FormatKind::Color && encoding != Encoding::SNorm; }
};

// The format's description, or null for a format the device does not store.
const FormatInfo* formatInfo(D3DFORMAT format);

// One texel of a Color format to and from red, green, blue, alpha. Channels
// the format lacks read as 1 (red, green and blue of alpha-only formats as
// 0); writing ignores them. Writing clamps to the format's range and rounds.
void decodeTexel(const FormatInfo& info, const std::uint8_t* texel, float rgba[4]);
void encodeTexel(const FormatInfo& info, const float rgba[4], std::uint8_t* texel);

// Writes depth (0..1) and/or stencil into one texel of a Depth format,
// keeping the part that is not written.
void writeDepthStencil(const FormatInfo& info, std::uint8_t* texel, const float* depth,
                       const std::uint32_t* stencil);

// `count` texels of a Color format as opaque 0xFFRRGGBB pixels, the form a
// frame reaches the screen in.
void toOpaqueArgb(const FormatInfo& info, const std::uint8_t* texels, int count,
                  std::uint32_t* pixels);

// The colour 0xAARRGGBB as red, green, blue, alpha in 0..1.
void colorToRgba(std::uint32_t argb, float rgba[4]);

}  // namespace platform::d3d9
