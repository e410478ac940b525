/*
 * Converts texels between their stored bit layouts and float RGBA, driven by one table of channel
 * positions. The table is turned once into FormatInfo records, which formatInfo searches and the
 * conversion functions take as their argument. Integer texels pass through a 64-bit word that is
 * shifted and masked per channel, while float texels are copied channel by channel at byte
 * offsets. Colour writes build an integer texel anew, whereas depth and stencil are merged into
 * the one already there.
 */
#include "platform/d3d9/formats/FormatInfo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <platform/d3d9/formats/HalfFloat.h>
#include <platform/d3d9/formats/TexelWord.h>

namespace platform::d3d9 {
namespace {

// Zero bits mark a channel the format lacks; decodeTexel and encodeTexel test for that before
// touching it.
constexpr Channel none{};
constexpr Channel ch(int shift, int bits) {
  return {static_cast<std::uint8_t>(shift), static_cast<std::uint8_t>(bits)};
}

// One table row, filled by position. The trailing members have defaults, so a plain colour row can
// stop after alpha, but a depth row must spell out the four flags that stand before its depth
// channel.
struct Entry {
  D3DFORMAT format;
  FormatKind kind;
  // Per texel, except for compressed formats, where it counts a whole 4x4 block: 8 for DXT1, 16
  // for the others.
  int bytes;
  Encoding encoding;
  Channel r, g, b, a;
  bool luminance = false;
  bool alphaOnly = false;
  bool display = false;
  bool lockableDepth = false;
  Channel depth = none;
  Channel stencil = none;
};

constexpr auto C = FormatKind::Color;
constexpr auto U = Encoding::UNorm;
constexpr auto S = Encoding::SNorm;
constexpr auto H = Encoding::Float16;
constexpr auto F = Encoding::Float32;

// Every format the device stores. Channel places are bit offsets inside the
// little-endian texel: A8R8G8B8 is the 32-bit value 0xAARRGGBB, so its bytes
// in memory are blue, green, red, alpha.
const Entry kFormats[] = {
    {D3DFMT_R8G8B8, C, 3, U, ch(16, 8), ch(8, 8), ch(0, 8), none},
    {D3DFMT_A8R8G8B8, C, 4, U, ch(16, 8), ch(8, 8), ch(0, 8), ch(24, 8), false, false, true},
    {D3DFMT_X8R8G8B8, C, 4, U, ch(16, 8), ch(8, 8), ch(0, 8), none, false, false, true},
    {D3DFMT_R5G6B5, C, 2, U, ch(11, 5), ch(5, 6), ch(0, 5), none, false, false, true},
    {D3DFMT_X1R5G5B5, C, 2, U, ch(10, 5), ch(5, 5), ch(0, 5), none, false, false, true},
    {D3DFMT_A1R5G5B5, C, 2, U, ch(10, 5), ch(5, 5), ch(0, 5), ch(15, 1), false, false, true},
    {D3DFMT_A4R4G4B4, C, 2, U, ch(8, 4), ch(4, 4), ch(0, 4), ch(12, 4)},
    {D3DFMT_R3G3B2, C, 1, U, ch(5, 3), ch(2, 3), ch(0, 2), none},
    {D3DFMT_A8, C, 1, U, none, none, none, ch(0, 8), false, true},
    {D3DFMT_A8R3G3B2, C, 2, U, ch(5, 3), ch(2, 3), ch(0, 2), ch(8, 8)},
    {D3DFMT_X4R4G4B4, C, 2, U, ch(8, 4), ch(4, 4), ch(0, 4), none},
    {D3DFMT_A2B10G10R10, C, 4, U, ch(0, 10), ch(10, 10), ch(20, 10), ch(30, 2)},
    {D3DFMT_A8B8G8R8, C, 4, U, ch(0, 8), ch(8, 8), ch(16, 8), ch(24, 8)},
    {D3DFMT_X8B8G8R8, C, 4, U, ch(0, 8), ch(8, 8), ch(16, 8), none},
    {D3DFMT_G16R16, C, 4, U, ch(0, 16), ch(16, 16), none, none},
    {D3DFMT_A2R10G10B10, C, 4, U, ch(20, 10), ch(10, 10), ch(0, 10), ch(30, 2), false, false, true},
    {D3DFMT_A16B16G16R16, C, 8, U, ch(0, 16), ch(16, 16), ch(32, 16), ch(48, 16)},
    {D3DFMT_L8, C, 1, U, ch(0, 8), none, none, none, true},
    {D3DFMT_A8L8, C, 2, U, ch(0, 8), none, none, ch(8, 8), true},
    {D3DFMT_A4L4, C, 1, U, ch(0, 4), none, none, ch(4, 4), true},
    {D3DFMT_L16, C, 2, U, ch(0, 16), none, none, none, true},
    {D3DFMT_V8U8, C, 2, S, ch(0, 8), ch(8, 8), none, none},
    {D3DFMT_Q8W8V8U8, C, 4, S, ch(0, 8), ch(8, 8), ch(16, 8), ch(24, 8)},
    {D3DFMT_V16U16, C, 4, S, ch(0, 16), ch(16, 16), none, none},
    {D3DFMT_Q16W16V16U16, C, 8, S, ch(0, 16), ch(16, 16), ch(32, 16), ch(48, 16)},
    {D3DFMT_R16F, C, 2, H, ch(0, 16), none, none, none},
    {D3DFMT_G16R16F, C, 4, H, ch(0, 16), ch(16, 16), none, none},
    {D3DFMT_A16B16G16R16F, C, 8, H, ch(0, 16), ch(16, 16), ch(32, 16), ch(48, 16)},
    {D3DFMT_R32F, C, 4, F, ch(0, 32), none, none, none},
    {D3DFMT_G32R32F, C, 8, F, ch(0, 32), ch(32, 32), none, none},
    {D3DFMT_A32B32G32R32F, C, 16, F, ch(0, 32), ch(32, 32), ch(64, 32), ch(96, 32)},
    // Bump maps with a luminance part mix signed and unsigned channels; the
    // device keeps their bytes but never converts them.
    {D3DFMT_L6V5U5, FormatKind::Stored, 2, U, none, none, none, none},
    {D3DFMT_X8L8V8U8, FormatKind::Stored, 4, U, none, none, none, none},
    {D3DFMT_A2W10V10U10, FormatKind::Stored, 4, U, none, none, none, none},
    {D3DFMT_DXT1, FormatKind::Compressed, 8, U, none, none, none, none},
    {D3DFMT_DXT2, FormatKind::Compressed, 16, U, none, none, none, none},
    {D3DFMT_DXT3, FormatKind::Compressed, 16, U, none, none, none, none},
    {D3DFMT_DXT4, FormatKind::Compressed, 16, U, none, none, none, none},
    {D3DFMT_DXT5, FormatKind::Compressed, 16, U, none, none, none, none},
    // Depth in the high bits, stencil in the low bits of the texel.
    {D3DFMT_D16_LOCKABLE, FormatKind::Depth, 2, U, none, none, none, none, false, false, false,
     true, ch(0, 16)},
    {D3DFMT_D32, FormatKind::Depth, 4, U, none, none, none, none, false, false, false, false,
     ch(0, 32)},
    {D3DFMT_D15S1, FormatKind::Depth, 2, U, none, none, none, none, false, false, false, false,
     ch(1, 15), ch(0, 1)},
    {D3DFMT_D24S8, FormatKind::Depth, 4, U, none, none, none, none, false, false, false, false,
     ch(8, 24), ch(0, 8)},
    {D3DFMT_D24X8, FormatKind::Depth, 4, U, none, none, none, none, false, false, false, false,
     ch(8, 24)},
    {D3DFMT_D24X4S4, FormatKind::Depth, 4, U, none, none, none, none, false, false, false, false,
     ch(8, 24), ch(0, 4)},
    {D3DFMT_D16, FormatKind::Depth, 2, U, none, none, none, none, false, false, false, false,
     ch(0, 16)},
    {D3DFMT_D32F_LOCKABLE, FormatKind::Depth, 4, F, none, none, none, none, false, false, false,
     true, ch(0, 32)},
};

constexpr std::size_t kFormatCount = sizeof(kFormats) / sizeof(kFormats[0]);

std::array<FormatInfo, kFormatCount> buildInfos() {
  std::array<FormatInfo, kFormatCount> infos{};
  for (std::size_t i = 0; i < kFormatCount; ++i) {
    const Entry& e = kFormats[i];
    // Also filled by position: two flags or two channels swapped here would still compile and give
    // wrong conversions.
    infos[i] = FormatInfo{e.format,    e.kind,    static_cast<std::uint8_t>(e.bytes),
                          e.encoding,  e.r,       e.g,
                          e.b,         e.a,       e.luminance,
                          e.alphaOnly, e.display, e.lockableDepth,
                          e.depth,     e.stencil};
  }
  return infos;
}

const std::array<FormatInfo, kFormatCount>& infos() {
  // Built on the first call and kept for the program's life, so the pointers formatInfo hands out
  // stay valid. C++ runs this initialization once even if several threads arrive together.
  static const std::array<FormatInfo, kFormatCount> table = buildInfos();
  return table;
}

// Integer encodings take their bits from `word`, float ones copy from `texel` and ignore `word`.
// The channel must have bits, which decodeTexel checks, as its width sets the divisor.
float readChannel(const FormatInfo& info, const std::uint8_t* texel, std::uint64_t word,
                  Channel c) {
  switch (info.encoding) {
    case Encoding::UNorm:
      // Dividing by the largest stored value makes all bits set read as exactly 1: in 5 bits, 31
      // gives 1 and 16 about 0.516.
      return static_cast<float>(static_cast<double>((word >> c.shift) & bitMask(c.bits)) /
                                static_cast<double>(bitMask(c.bits)));
    case Encoding::SNorm: {
      const std::uint64_t raw = (word >> c.shift) & bitMask(c.bits);
      const std::int64_t half = std::int64_t{1} << (c.bits - 1);
      // Sign extension by hand: in 8 bits `half` is 128, so 0xFF becomes 255 - 256 = -1 and 0x80
      // becomes -128.
      const std::int64_t value = static_cast<std::int64_t>(raw) - ((raw & half) ? 2 * half : 0);
      // The scale is 127 for 8 bits, so -128 would land just below -1; the clamp makes -128 and
      // -127 both read as -1.
      return std::max(-1.0f, static_cast<float>(static_cast<double>(value) / (half - 1)));
    }
    case Encoding::Float16: {
      std::uint16_t half = 0;
      // Shifts are in bits, hence the division: alpha of A16B16G16R16F, at shift 48, starts at
      // byte 6. Copying the bytes avoids relying on the texel's alignment.
      std::memcpy(&half, texel + c.shift / 8, sizeof half);
      return halfToFloat(half);
    }
    case Encoding::Float32: {
      float value = 0;
      std::memcpy(&value, texel + c.shift / 8, sizeof value);
      return value;
    }
  }
  return 0.0f;
}

// An integer format has no NaN: a NaN texel (a float image may hold any
// bits) is stored as 0 instead of reaching the conversion, which has no
// defined result for it.
double clampedOrZero(float value, double low, double high) {
  // Infinities are ordered, so the clamp takes them to `low` or `high`; only NaN needs its own
  // case.
  return std::isnan(value) ? 0.0 : std::clamp(static_cast<double>(value), low, high);
}

std::uint64_t packUnsigned(float value, int bits) {
  const double clamped = clampedOrZero(value, 0.0, 1.0);
  // Adding a half before the truncating cast rounds to nearest: 0.5 in 8 bits is 127.5 + 0.5 =
  // 128. Double matters for 32-bit depth, where 1.0 gives 4294967295.5 and still truncates to the
  // largest code.
  return static_cast<std::uint64_t>(clamped * static_cast<double>(bitMask(bits)) + 0.5);
}

std::uint64_t packSigned(float value, int bits) {
  // The most negative code is never produced: -1 in 8 bits becomes -127, stored as 0x81, so the
  // range is symmetric around 0.
  const double scale = static_cast<double>((std::int64_t{1} << (bits - 1)) - 1);
  const double clamped = clampedOrZero(value, -1.0, 1.0);
  const auto v = static_cast<std::int64_t>(std::llround(clamped * scale));
  // Without the mask a negative value's upper sign bits would spill into the neighbouring channels
  // when encodeTexel combines them.
  return static_cast<std::uint64_t>(v) & bitMask(bits);
}

// Values go in unclamped, so they may exceed 0 to 1. Anything but Float16 is written as a 32-bit
// float, so callers must check isFloat first.
void writeFloatChannel(const FormatInfo& info, std::uint8_t* texel, Channel c, float value) {
  if (info.encoding == Encoding::Float16) {
    const std::uint16_t half = floatToHalf(value);
    std::memcpy(texel + c.shift / 8, &half, sizeof half);
  } else {
    std::memcpy(texel + c.shift / 8, &value, sizeof value);
  }
}

bool isFloat(const FormatInfo& info) {
  return info.encoding == Encoding::Float16 || info.encoding == Encoding::Float32;
}

}  // namespace

// Returns null for a format that has no row; test for that before passing the result on by
// reference. The record belongs to the table.
const FormatInfo* formatInfo(D3DFORMAT format) {
  for (const FormatInfo& info : infos()) {
    if (info.format == format) {
      return &info;
    }
  }
  return nullptr;
}

void decodeTexel(const FormatInfo& info, const std::uint8_t* texel, float rgba[4]) {
  // The word is skipped for float formats, whose texels take up to 16 bytes, more than 64 bits can
  // hold.
  const std::uint64_t word = isFloat(info) ? 0 : readTexelWord(texel, info.bytes);
  const Channel channels[4] = {info.red, info.green, info.blue, info.alpha};
  // Absent colours read as 1, or as 0 when there is only alpha, and absent alpha as 1: G16R16
  // gives (r, g, 1, 1) and A8 gives (0, 0, 0, a).
  const float missingColor = info.alphaOnly ? 0.0f : 1.0f;
  for (int i = 0; i < 4; ++i) {
    rgba[i] = channels[i].bits ? readChannel(info, texel, word, channels[i])
                               : (i < 3 ? missingColor : 1.0f);
  }
  if (info.luminance) {
    // Luminance sits in the red channel; this must follow the loop, which has filled green and
    // blue with the default.
    rgba[1] = rgba[2] = rgba[0];
  }
}

// Channels the format lacks are dropped. A luminance format therefore stores rgba[0] alone, with
// no weighting of green and blue.
void encodeTexel(const FormatInfo& info, const float rgba[4], std::uint8_t* texel) {
  const Channel channels[4] = {info.red, info.green, info.blue, info.alpha};
  if (isFloat(info)) {
    for (int i = 0; i < 4; ++i) {
      if (channels[i].bits) {
        writeFloatChannel(info, texel, channels[i], rgba[i]);
      }
    }
    return;
  }
  // Bits no channel covers (the X of X8R8G8B8) are written as zero.
  std::uint64_t word = 0;
  for (int i = 0; i < 4; ++i) {
    const Channel c = channels[i];
    if (c.bits) {
      const std::uint64_t v = info.encoding == Encoding::SNorm ? packSigned(rgba[i], c.bits)
                                                               : packUnsigned(rgba[i], c.bits);
      // Channels don't overlap and the word starts at zero, so or-ing is enough: opaque red in
      // A8R8G8B8 gives 0xFFFF0000.
      word |= v << c.shift;
    }
  }
  writeTexelWord(texel, info.bytes, word);
}

// Either pointer may be null, which leaves that part of the texel as it was.
void writeDepthStencil(const FormatInfo& info, std::uint8_t* texel, const float* depth,
                       const std::uint32_t* stencil) {
  // Float depth fills the whole texel, so it is copied unclamped and any stencil value is ignored.
  if (info.encoding == Encoding::Float32) {
    if (depth) {
      std::memcpy(texel, depth, sizeof *depth);
    }
    return;
  }
  // Read first, since the part not being written must survive. For D24S8 the depth mask is
  // 0xFFFFFF00, which keeps the stencil byte.
  std::uint64_t word = readTexelWord(texel, info.bytes);
  if (depth) {
    const std::uint64_t mask = bitMask(info.depth.bits) << info.depth.shift;
    word = (word & ~mask) | (packUnsigned(*depth, info.depth.bits) << info.depth.shift);
  }
  if (stencil && info.hasStencil()) {
    const std::uint64_t mask = bitMask(info.stencil.bits) << info.stencil.shift;
    // A stencil value wider than the field loses its high bits: 0x1F in the 4 bits of D24X4S4 is
    // stored as 0xF.
    word = (word & ~mask) | ((*stencil & bitMask(info.stencil.bits)) << info.stencil.shift);
  }
  writeTexelWord(texel, info.bytes, word);
}

void toOpaqueArgb(const FormatInfo& info, const std::uint8_t* texels, int count,
                  std::uint32_t* pixels) {
  // These two already have the output's layout, so setting the alpha byte is the whole conversion.
  if (info.format == D3DFMT_X8R8G8B8 || info.format == D3DFMT_A8R8G8B8) {
    for (int i = 0; i < count; ++i) {
      std::uint32_t texel;
      std::memcpy(&texel, texels + 4 * i, sizeof texel);
      pixels[i] = texel | 0xFF000000u;
    }
    return;
  }
  for (int i = 0; i < count; ++i) {
    float rgba[4];
    // Widening the index first keeps the byte offset from overflowing int on long runs.
    decodeTexel(info, texels + static_cast<std::size_t>(i) * info.bytes, rgba);
    std::uint32_t argb = 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
      // Red, green and blue go to shifts 16, 8 and 0. packUnsigned also clamps here, so a float
      // texel of 2.0 becomes 255 and NaN becomes 0.
      argb |= static_cast<std::uint32_t>(packUnsigned(rgba[c], 8)) << (16 - 8 * c);
    }
    pixels[i] = argb;
  }
}

// Takes 0xAARRGGBB apart into red, green, blue, alpha order: 0x80FF0000 gives (1, 0, 0, about
// 0.502).
void colorToRgba(std::uint32_t argb, float rgba[4]) {
  rgba[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
  rgba[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
  rgba[2] = static_cast<float>(argb & 0xFF) / 255.0f;
  rgba[3] = static_cast<float>(argb >> 24) / 255.0f;
}

}  // namespace platform::d3d9
