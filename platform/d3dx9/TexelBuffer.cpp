/*
 * Converts surfaces to float RGBA texels and back, and clears texels that match a colour key.
 * Plain colour formats go texel by texel through the device's format table. DXT formats take a
 * detour through a temporary A8R8G8B8 surface, for which the same function calls itself once.
 * Reading checks the surface's pitches and byte count before the buffer is resized, and writing
 * builds a separate surface that replaces the caller's only when complete.
 */
#include "platform/d3dx9/TexelBuffer.h"

#include <cstdint>

#include <platform/d3d9/formats/FormatInfo.h>
#include <platform/d3dx9/DxtDecoder.h>
#include <platform/d3dx9/DxtEncoder.h>

namespace platform::d3dx9 {

namespace {

using d3d9::FormatInfo;
using d3d9::FormatKind;

// The device's description of a colour format texels can be read from and
// written to; null for block, depth and byte-for-byte formats.
const FormatInfo* colourFormat(D3DFORMAT format) {
  const FormatInfo* info = d3d9::formatInfo(format);
  return info && info->kind == FormatKind::Color ? info : nullptr;
}

// Larger pitches are fine, since the offsets follow the pitches. The products are formed in
// size_t, not in 32-bit UINT.
bool holdsSize(const ImageSurface& s, std::size_t texelBytes) {
  return s.rowPitch >= std::size_t{s.width} * texelBytes &&
         s.slicePitch >= std::size_t{s.rowPitch} * s.height &&
         s.bytes.size() >= std::size_t{s.slicePitch} * s.depth;
}

std::size_t texelOffset(const ImageSurface& s, std::size_t bytes, UINT x, UINT y, UINT z) {
  return std::size_t{z} * s.slicePitch + std::size_t{y} * s.rowPitch + x * bytes;
}

// NaN (possible in a float image) reads as 0, like a negative value.
DWORD toByte(float value) {
  // Written as a negated comparison because every comparison with NaN is false; `value <= 0.0f`
  // would let NaN through to the integer cast.
  const float clamped = !(value > 0.0f) ? 0.0f : value > 1.0f ? 1.0f : value;
  // Rounds to the nearest byte: 0.5 becomes 127.5 + 0.5, so 128.
  return static_cast<DWORD>(clamped * 255.0f + 0.5f);
}

}  // namespace

bool TexelBuffer::allocate(UINT width, UINT height, UINT depth) {
  // Multiplied in 64 bits: 65536 x 65536 x 1 gives 2^32 and is refused, where 32 bits would wrap
  // to 0. A refusal leaves the old size and texels in place.
  const std::uint64_t count = std::uint64_t{width} * height * depth;
  if (count == 0 || count > kMaxTexels) {
    return false;
  }
  width_ = width;
  height_ = height;
  depth_ = depth;
  texels_.assign(static_cast<std::size_t>(count) * 4, 0.0f);
  return true;
}

bool canConvertFormat(D3DFORMAT format) {
  return colourFormat(format) || isDxtFormat(format);
}

bool readTexels(D3DFORMAT format, const ImageSurface& surface, TexelBuffer& texels) {
  if (isDxtFormat(format)) {
    ImageSurface argb;
    return decodeDxtSurface(format, surface, argb) && readTexels(D3DFMT_A8R8G8B8, argb, texels);
  }
  const FormatInfo* info = colourFormat(format);
  if (!info || !holdsSize(surface, info->bytes) ||
      !texels.allocate(surface.width, surface.height, surface.depth)) {
    return false;
  }
  for (UINT z = 0; z < surface.depth; ++z) {
    for (UINT y = 0; y < surface.height; ++y) {
      for (UINT x = 0; x < surface.width; ++x) {
        d3d9::decodeTexel(*info, surface.bytes.data() + texelOffset(surface, info->bytes, x, y, z),
                          texels.at(x, y, z));
      }
    }
  }
  return true;
}

bool writeTexels(const TexelBuffer& texels, D3DFORMAT format, ImageSurface& surface) {
  if (isDxtFormat(format)) {
    ImageSurface argb;
    return writeTexels(texels, D3DFMT_A8R8G8B8, argb) && encodeDxtSurface(format, argb, surface);
  }
  const FormatInfo* info = colourFormat(format);
  ImageSurface out;
  if (!info || !makeSurface(format, texels.width(), texels.height(), texels.depth(), out)) {
    return false;
  }
  for (UINT z = 0; z < out.depth; ++z) {
    for (UINT y = 0; y < out.height; ++y) {
      for (UINT x = 0; x < out.width; ++x) {
        float rgba[4];
        const float* from = texels.at(x, y, z);
        for (int c = 0; c < 4; ++c) {
          rgba[c] = from[c];
        }
        if (info->luminance) {
          // The luminance replaces red only in the local copy. The weights add up to 1, so a grey
          // of 0.5 in all three channels stays 0.5.
          rgba[0] = 0.2125f * from[0] + 0.7154f * from[1] + 0.0721f * from[2];
        }
        d3d9::encodeTexel(*info, rgba, out.bytes.data() + texelOffset(out, info->bytes, x, y, z));
      }
    }
  }
  surface = std::move(out);
  return true;
}

void applyColorKey(TexelBuffer& texels, D3DCOLOR key) {
  for (UINT z = 0; z < texels.depth(); ++z) {
    for (UINT y = 0; y < texels.height(); ++y) {
      for (UINT x = 0; x < texels.width(); ++x) {
        float* t = texels.at(x, y, z);
        const DWORD argb =
            (toByte(t[3]) << 24) | (toByte(t[0]) << 16) | (toByte(t[1]) << 8) | toByte(t[2]);
        // Alpha takes part in the match: the key 0xFF000000 clears opaque black but leaves black
        // with alpha 0x80 alone.
        if (argb == key) {
          t[0] = t[1] = t[2] = t[3] = 0.0f;
        }
      }
    }
  }
}

}  // namespace platform::d3dx9
