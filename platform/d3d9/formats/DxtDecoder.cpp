#include "platform/d3d9/formats/DxtDecoder.h"

#include <cstring>

namespace platform::d3d9 {
namespace {

std::uint16_t read16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t read32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Red, green, blue of a 5:6:5 colour widened to 8 bits each.
void expand565(std::uint16_t c, int rgb[3]) {
  const int r = (c >> 11) & 31;
  const int g = (c >> 5) & 63;
  const int b = c & 31;
  rgb[0] = (r << 3) | (r >> 2);
  rgb[1] = (g << 2) | (g >> 4);
  rgb[2] = (b << 3) | (b >> 2);
}

std::uint32_t rgb(const int c[3]) {
  return (static_cast<std::uint32_t>(c[0]) << 16) | (static_cast<std::uint32_t>(c[1]) << 8) |
         static_cast<std::uint32_t>(c[2]);
}

// The colour part shared by all five formats: two end points and 2-bit
// indices. Only DXT1 has the three-colour mode with transparent black;
// the others always interpolate four colours. Alpha is left at 0xFF.
void decodeColors(const std::uint8_t* block, bool dxt1, std::uint32_t out[16]) {
  const std::uint16_t c0 = read16(block);
  const std::uint16_t c1 = read16(block + 2);
  int e0[3], e1[3];
  expand565(c0, e0);
  expand565(c1, e1);
  std::uint32_t palette[4];
  palette[0] = 0xFF000000u | rgb(e0);
  palette[1] = 0xFF000000u | rgb(e1);
  int mid[3];
  if (!dxt1 || c0 > c1) {
    for (int i = 0; i < 3; ++i) {
      mid[i] = (2 * e0[i] + e1[i] + 1) / 3;
    }
    palette[2] = 0xFF000000u | rgb(mid);
    for (int i = 0; i < 3; ++i) {
      mid[i] = (e0[i] + 2 * e1[i] + 1) / 3;
    }
    palette[3] = 0xFF000000u | rgb(mid);
  } else {
    // The midpoint rounds halves up, as the thirds above round to nearest:
    // end points 0 and 255 meet at 128.
    for (int i = 0; i < 3; ++i) {
      mid[i] = (e0[i] + e1[i] + 1) / 2;
    }
    palette[2] = 0xFF000000u | rgb(mid);
    palette[3] = 0;  // transparent black
  }
  const std::uint32_t indices = read32(block + 4);
  for (int i = 0; i < 16; ++i) {
    out[i] = palette[(indices >> (2 * i)) & 3];
  }
}

void setAlpha(std::uint32_t& texel, std::uint32_t alpha) {
  texel = (texel & 0x00FFFFFFu) | (alpha << 24);
}

// Explicit 4-bit alpha per texel.
void decodeExplicitAlpha(const std::uint8_t* block, std::uint32_t out[16]) {
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t nibble = (block[i / 2] >> (4 * (i & 1))) & 0xF;
    setAlpha(out[i], nibble * 17);
  }
}

// Two 8-bit end points and 3-bit indices into six or eight alphas.
void decodeInterpolatedAlpha(const std::uint8_t* block, std::uint32_t out[16]) {
  const int a0 = block[0];
  const int a1 = block[1];
  int palette[8] = {a0, a1};
  if (a0 > a1) {
    for (int i = 1; i < 7; ++i) {
      palette[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
    }
  } else {
    for (int i = 1; i < 5; ++i) {
      palette[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
    }
    palette[6] = 0;
    palette[7] = 255;
  }
  std::uint64_t bits = 0;
  for (int i = 0; i < 6; ++i) {
    bits |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
  }
  for (int i = 0; i < 16; ++i) {
    setAlpha(out[i], static_cast<std::uint32_t>(palette[(bits >> (3 * i)) & 7]));
  }
}

}  // namespace

void decodeDxtBlock(D3DFORMAT format, const std::uint8_t* block, std::uint32_t out[16]) {
  switch (format) {
    case D3DFMT_DXT1:
      decodeColors(block, true, out);
      return;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
      decodeColors(block + 8, false, out);
      decodeExplicitAlpha(block, out);
      return;
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
      decodeColors(block + 8, false, out);
      decodeInterpolatedAlpha(block, out);
      return;
    default:
      std::memset(out, 0, 16 * sizeof(std::uint32_t));
      return;
  }
}

}  // namespace platform::d3d9
