/*
 * Converts single texels between stored bytes and a D3DXCOLOR. The public functions look the
 * format up in one table, whose row gives the size, the reader and the writer; a format without a
 * row is refused. Readers and writers share helpers for byte order and channel scaling, so a new
 * format needs a pair of functions and a row. Colour channels that a format has no room for are
 * dropped on writing and read back as a constant or as a copy of a stored channel.
 */
#include "graphics/TexelFormats.h"

#include <array>
#include <cstring>

#include <platform/d3d9/formats/HalfFloat.h>

namespace Zelvo {
namespace {

using platform::d3d9::floatToHalfTowardZero;
using platform::d3d9::halfToFloat;

// Little-endian words, read and written byte by byte: locked rows carry no
// alignment promise.
std::uint32_t load16(const std::uint8_t* p) {
  // Bytes 34 12 (hex) give 0x1234. Widening before the shift keeps the arithmetic unsigned.
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}
std::uint32_t load32(const std::uint8_t* p) {
  return load16(p) | load16(p + 2) << 16;
}
void store16(std::uint8_t* p, std::uint32_t value) {
  // The casts keep 8 bits each, so anything above bit 15 of value is dropped.
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
}
void store32(std::uint8_t* p, std::uint32_t value) {
  store16(p, value & 0xFFFF);
  store16(p + 2, value >> 16);
}
float loadFloat(const std::uint8_t* p) {
  float value;
  // The bits are copied with memcpy because reading an integer through a float pointer would break
  // the aliasing rules.
  const std::uint32_t bits = load32(p);
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
void storeFloat(std::uint8_t* p, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  store32(p, bits);
}

float unorm(std::uint32_t value, double maximum) {
  // The maximum itself reads as exactly 1, and the quotient is rounded to float only once.
  return static_cast<float>(static_cast<double>(value) / maximum);
}

// Limited to 0..1: first to at most 1 (which a NaN fails, so it becomes 1),
// then to at least 0; times the maximum, truncated.
std::uint32_t toUnorm(float channel, std::uint32_t maximum) {
  if (!(channel <= 1.0f)) {
    channel = 1.0f;
  }
  if (channel < 0.0f) {
    channel = 0.0f;
  }
  // Truncation lowers values between steps: 0.5 becomes 127 of 255 and 15 of 31. The limits above
  // keep the result within the maximum, so callers can shift it into a bit field without spilling
  // into the next one.
  return static_cast<std::uint32_t>(channel * static_cast<float>(maximum));
}

// (channel − 0.5) × 65535 truncated, of which the low 16 bits are stored.
// Values beyond any integer, and NaN, have no truncation; they keep to the
// ends of the 64-bit range (NaN to 0) instead of being undefined.
std::uint32_t toSigned16(float channel) {
  // 1.0 gives 32767.5, stored as 0x7FFF; 0.0 gives -32767.5, cut toward zero to -32767 and stored
  // as 0x8001. Out-of-range colours wrap: 2.0 gives 98302, whose low 16 bits are 0x7FFE.
  const float scaled = (channel - 0.5f) * 65535.0f;
  std::int64_t value = 0;
  // The bound lies just under 2 to the 63rd, so whatever reaches the cast below fits 64 bits.
  if (scaled >= 9.2e18f) {
    value = INT64_MAX;
  } else if (scaled <= -9.2e18f) {
    value = INT64_MIN;
  } else if (scaled == scaled) {
    value = static_cast<std::int64_t>(scaled);
  }
  return static_cast<std::uint32_t>(value) & 0xFFFF;
}

float fromSigned16(std::uint32_t word) {
  // The narrowing to a signed type restores the sign: 0x8001 is -32767 and reads as about
  // 0.000008, while 0 reads as 0.5.
  const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(word));
  return static_cast<float>(static_cast<double>(value) / 65535.0 + 0.5);
}

D3DXCOLOR grey(float value, float alpha) {
  return D3DXCOLOR(value, value, value, alpha);
}

// --- one reader and one writer per format ----------------------------------

D3DXCOLOR readR8G8B8(const std::uint8_t* p) {
  // The bytes lie blue, green, red in memory. No alpha is stored, so it reads as opaque.
  return D3DXCOLOR(unorm(p[2], 255.0), unorm(p[1], 255.0), unorm(p[0], 255.0), 1.0f);
}
void writeR8G8B8(const D3DXCOLOR& c, std::uint8_t* p) {
  p[2] = static_cast<std::uint8_t>(toUnorm(c.r, 255));
  p[1] = static_cast<std::uint8_t>(toUnorm(c.g, 255));
  p[0] = static_cast<std::uint8_t>(toUnorm(c.b, 255));
}

D3DXCOLOR readA8R8G8B8(const std::uint8_t* p) {
  // D3DXCOLOR's own conversion does the scaling here and in the writer, not unorm and toUnorm, so
  // a change to those helpers does not reach this format.
  return D3DXCOLOR(static_cast<DWORD>(load32(p)));
}
D3DXCOLOR readX8R8G8B8(const std::uint8_t* p) {
  D3DXCOLOR c = readA8R8G8B8(p);
  c.a = 1.0f;
  return c;
}
// X8R8G8B8 too: its top byte receives the alpha.
void writeA8R8G8B8(const D3DXCOLOR& c, std::uint8_t* p) {
  store32(p, static_cast<DWORD>(c));
}

D3DXCOLOR readR5G6B5(const std::uint8_t* p) {
  const std::uint32_t v = load16(p);
  // Red needs no mask because load16 leaves nothing above bit 15. Green has six bits and therefore
  // its own maximum of 63.
  return D3DXCOLOR(unorm(v >> 11, 31.0), unorm((v >> 5) & 0x3F, 63.0), unorm(v & 0x1F, 31.0), 1.0f);
}
void writeR5G6B5(const D3DXCOLOR& c, std::uint8_t* p) {
  // A grey of 0.5 gives 15, 31 and 15, packed as 0x7BEF.
  store16(p, toUnorm(c.r, 31) << 11 | toUnorm(c.g, 63) << 5 | toUnorm(c.b, 31));
}

D3DXCOLOR readX1R5G5B5(const std::uint8_t* p) {
  // The mask on red shuts out the unused top bit, which may hold anything; the writer leaves it 0.
  const std::uint32_t v = load16(p);
  return D3DXCOLOR(unorm((v >> 10) & 0x1F, 31.0), unorm((v >> 5) & 0x1F, 31.0),
                   unorm(v & 0x1F, 31.0), 1.0f);
}
void writeX1R5G5B5(const D3DXCOLOR& c, std::uint8_t* p) {
  store16(p, toUnorm(c.r, 31) << 10 | toUnorm(c.g, 31) << 5 | toUnorm(c.b, 31));
}

D3DXCOLOR readA4R4G4B4(const std::uint8_t* p) {
  // Byte 0 holds green above blue and byte 1 alpha above red, so opaque red is stored as 00 FF.
  return D3DXCOLOR(unorm(p[1] & 0xF, 15.0), unorm(p[0] >> 4, 15.0), unorm(p[0] & 0xF, 15.0),
                   unorm(p[1] >> 4, 15.0));
}
D3DXCOLOR readX4R4G4B4(const std::uint8_t* p) {
  D3DXCOLOR c = readA4R4G4B4(p);
  c.a = 1.0f;
  return c;
}
// X4R4G4B4 too: the high half of byte 1 receives the alpha.
void writeA4R4G4B4(const D3DXCOLOR& c, std::uint8_t* p) {
  p[0] = static_cast<std::uint8_t>(toUnorm(c.g, 15) << 4 | toUnorm(c.b, 15));
  p[1] = static_cast<std::uint8_t>(toUnorm(c.a, 15) << 4 | toUnorm(c.r, 15));
}

D3DXCOLOR readG16R16(const std::uint8_t* p) {
  // Red is the first word in memory. Blue reads as 0 and alpha as 1, whatever was written.
  return D3DXCOLOR(unorm(load16(p), 65535.0), unorm(load16(p + 2), 65535.0), 0.0f, 1.0f);
}
void writeG16R16(const D3DXCOLOR& c, std::uint8_t* p) {
  store16(p, toUnorm(c.r, 65535));
  store16(p + 2, toUnorm(c.g, 65535));
}

D3DXCOLOR readA16B16G16R16(const std::uint8_t* p) {
  return D3DXCOLOR(unorm(load16(p), 65535.0), unorm(load16(p + 2), 65535.0),
                   unorm(load16(p + 4), 65535.0), unorm(load16(p + 6), 65535.0));
}
void writeA16B16G16R16(const D3DXCOLOR& c, std::uint8_t* p) {
  store16(p, toUnorm(c.r, 65535));
  store16(p + 2, toUnorm(c.g, 65535));
  store16(p + 4, toUnorm(c.b, 65535));
  store16(p + 6, toUnorm(c.a, 65535));
}

D3DXCOLOR readA8L8(const std::uint8_t* p) {
  return grey(unorm(p[0], 255.0), unorm(p[1], 255.0));
}
void writeA8L8(const D3DXCOLOR& c, std::uint8_t* p) {
  // Brightness is taken from red alone, with no weighting of green and blue; a colour must be made
  // grey beforehand if they are to count.
  p[0] = static_cast<std::uint8_t>(toUnorm(c.r, 255));
  p[1] = static_cast<std::uint8_t>(toUnorm(c.a, 255));
}

D3DXCOLOR readV16U16(const std::uint8_t* p) {
  // The missing blue reads as 0, not as the 0.5 that a stored zero word gives.
  return D3DXCOLOR(fromSigned16(load16(p)), fromSigned16(load16(p + 2)), 0.0f, 1.0f);
}
void writeV16U16(const D3DXCOLOR& c, std::uint8_t* p) {
  store16(p, toSigned16(c.r));
  store16(p + 2, toSigned16(c.g));
}

D3DXCOLOR readL16(const std::uint8_t* p) {
  // The value goes into alpha as well, unlike in A8L8, where alpha has its own byte.
  const float value = unorm(load16(p), 65535.0);
  return grey(value, value);
}
void writeL16(const D3DXCOLOR& c, std::uint8_t* p) {
  store16(p, toUnorm(c.r, 65535));
}

D3DXCOLOR readR16F(const std::uint8_t* p) {
  const float value = halfToFloat(static_cast<std::uint16_t>(load16(p)));
  return grey(value, value);
}
void writeR16F(const D3DXCOLOR& c, std::uint8_t* p) {
  // Red goes in without the 0 to 1 limit, so heights or depths beyond 1 are not cut to 1.
  store16(p, floatToHalfTowardZero(c.r));
}

D3DXCOLOR readG16R16F(const std::uint8_t* p) {
  return D3DXCOLOR(halfToFloat(static_cast<std::uint16_t>(load16(p))),
                   halfToFloat(static_cast<std::uint16_t>(load16(p + 2))), 0.0f, 1.0f);
}
void writeG16R16F(const D3DXCOLOR& c, std::uint8_t* p) {
  store16(p, floatToHalfTowardZero(c.r));
  store16(p + 2, floatToHalfTowardZero(c.g));
}

D3DXCOLOR readA16B16G16R16F(const std::uint8_t* p) {
  float channels[4];
  for (int i = 0; i < 4; ++i) {
    channels[i] = halfToFloat(static_cast<std::uint16_t>(load16(p + 2 * i)));
  }
  return D3DXCOLOR(channels);
}
void writeA16B16G16R16F(const D3DXCOLOR& c, std::uint8_t* p) {
  // D3DXCOLOR hands out its floats in the order red, green, blue, alpha, which is also the order
  // of the stored words.
  const float* channels = c;
  for (int i = 0; i < 4; ++i) {
    store16(p + 2 * i, floatToHalfTowardZero(channels[i]));
  }
}

D3DXCOLOR readR32F(const std::uint8_t* p) {
  const float value = loadFloat(p);
  return grey(value, value);
}
void writeR32F(const D3DXCOLOR& c, std::uint8_t* p) {
  // The float's bits are stored as they are, so no precision is lost.
  storeFloat(p, c.r);
}

D3DXCOLOR readA32B32G32R32F(const std::uint8_t* p) {
  float channels[4];
  for (int i = 0; i < 4; ++i) {
    channels[i] = loadFloat(p + 4 * i);
  }
  return D3DXCOLOR(channels);
}
void writeA32B32G32R32F(const D3DXCOLOR& c, std::uint8_t* p) {
  const float* channels = c;
  for (int i = 0; i < 4; ++i) {
    storeFloat(p + 4 * i, channels[i]);
  }
}

// Both functions must stay within `bytes` bytes from the pointer they get, because callers size
// their texels by that number.
struct TexelFormat {
  D3DFORMAT format;
  unsigned int bytes;
  D3DXCOLOR (*read)(const std::uint8_t*);
  void (*write)(const D3DXCOLOR&, std::uint8_t*);
};

// The count must match the rows. Too many rows do not compile, but too few leave a zeroed entry
// that find would return for D3DFMT_UNKNOWN, with null functions to call.
constexpr std::array<TexelFormat, 17> kTexelFormats{{
    {D3DFMT_R8G8B8, 3, &readR8G8B8, &writeR8G8B8},
    {D3DFMT_A8R8G8B8, 4, &readA8R8G8B8, &writeA8R8G8B8},
    {D3DFMT_X8R8G8B8, 4, &readX8R8G8B8, &writeA8R8G8B8},
    {D3DFMT_R5G6B5, 2, &readR5G6B5, &writeR5G6B5},
    {D3DFMT_X1R5G5B5, 2, &readX1R5G5B5, &writeX1R5G5B5},
    {D3DFMT_A4R4G4B4, 2, &readA4R4G4B4, &writeA4R4G4B4},
    {D3DFMT_X4R4G4B4, 2, &readX4R4G4B4, &writeA4R4G4B4},
    {D3DFMT_G16R16, 4, &readG16R16, &writeG16R16},
    {D3DFMT_A16B16G16R16, 8, &readA16B16G16R16, &writeA16B16G16R16},
    {D3DFMT_A8L8, 2, &readA8L8, &writeA8L8},
    {D3DFMT_V16U16, 4, &readV16U16, &writeV16U16},
    {D3DFMT_L16, 2, &readL16, &writeL16},
    {D3DFMT_R16F, 2, &readR16F, &writeR16F},
    {D3DFMT_G16R16F, 4, &readG16R16F, &writeG16R16F},
    {D3DFMT_A16B16G16R16F, 8, &readA16B16G16R16F, &writeA16B16G16R16F},
    {D3DFMT_R32F, 4, &readR32F, &writeR32F},
    {D3DFMT_A32B32G32R32F, 16, &readA32B32G32R32F, &writeA32B32G32R32F},
}};

const TexelFormat* find(D3DFORMAT format) {
  // A linear search, run again for each texel read or written. The pointer it returns stays valid,
  // as the table is static.
  for (const TexelFormat& entry : kTexelFormats) {
    if (entry.format == format) {
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace

unsigned int texelSize(D3DFORMAT format) {
  const TexelFormat* entry = find(format);
  return entry ? entry->bytes : 0;
}

bool readTexel(D3DFORMAT format, const std::uint8_t* texel, D3DXCOLOR& out) {
  const TexelFormat* entry = find(format);
  if (!entry) {
    return false;
  }
  out = entry->read(texel);
  return true;
}

bool writeTexel(D3DFORMAT format, const D3DXCOLOR& colour, std::uint8_t* texel) {
  const TexelFormat* entry = find(format);
  if (!entry) {
    return false;
  }
  entry->write(colour, texel);
  return true;
}

}  // namespace Zelvo
