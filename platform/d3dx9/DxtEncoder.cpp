/*
 * Packs A8R8G8B8 texels into DXT blocks, one 4 x 4 block at a time. Each block is gathered from
 * the surface and goes to the colour encoder; for DXT2 to DXT5 one of two alpha encoders first
 * fills the 8 bytes that precede the colours. Colours and interpolated alphas are matched against
 * the palette a decoder derives from the stored end points, so the rounding here has to stay in
 * step with the decoder. The blocks collect in a local surface that replaces the caller's once all
 * are done.
 */
#include "platform/d3dx9/DxtEncoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include <platform/d3d9/formats/FormatInfo.h>

namespace platform::d3dx9 {

namespace dxt_encoding {
namespace {

using Texels = std::array<DWORD, 16>;  // a 4 x 4 block, row by row, as 0xAARRGGBB

struct Rgb {
  int r, g, b;
};

DWORD channel(DWORD argb, int shift) {
  return (argb >> shift) & 0xFF;
}

Rgb rgbOf(DWORD argb) {
  return {static_cast<int>(channel(argb, 16)), static_cast<int>(channel(argb, 8)),
          static_cast<int>(channel(argb, 0))};
}

// Squared distance, at most 3 * 255 * 255 = 195075, so it fits an int and needs no root for
// comparing.
int distance(const Rgb& p, const Rgb& q) {
  return (p.r - q.r) * (p.r - q.r) + (p.g - q.g) * (p.g - q.g) + (p.b - q.b) * (p.b - q.b);
}

// Rounded to the nearest of `levels` steps and back, as the decoder
// expands 5 and 6 bits.
DWORD quantize(DWORD value, DWORD maximum) {
  // Adding 127, half of 255, rounds to nearest: 200 in 5 bits is (200 * 31 + 127) / 255 = 24.
  return (value * maximum + 127) / 255;
}

DWORD to565(const Rgb& c) {
  return (quantize(c.r, 31) << 11) | (quantize(c.g, 63) << 5) | quantize(c.b, 31);
}

Rgb expand565(DWORD c) {
  const int r = (c >> 11) & 0x1F, g = (c >> 5) & 0x3F, b = c & 0x1F;
  // The top bits are repeated below so that the full range is reached: 31 becomes 248 | 7 = 255,
  // and 24 becomes 192 | 6 = 198.
  return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// (wa * a + wb * b) / (wa + wb), rounded to nearest, as the decoder does.
int blend(int a, int b, int wa, int wb) {
  const int total = wa + wb;
  return (wa * a + wb * b + total / 2) / total;
}

Rgb mix(const Rgb& p, const Rgb& q, int wp, int wq) {
  return {blend(p.r, q.r, wp, wq), blend(p.g, q.g, wp, wq), blend(p.b, q.b, wp, wq)};
}

void putLe(BYTE* p, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    p[i] = static_cast<BYTE>(value >> (8 * i));
  }
}

// The 8-byte colour block. With `transparent` set (DXT1 only) texels below
// alpha 128 take the three-colour mode's transparent entry.
void encodeColours(const Texels& texels, bool transparent, BYTE* block) {
  bool hasHole = false;
  Rgb ends[2] = {{0, 0, 0}, {0, 0, 0}};
  int farthest = -1;
  for (int i = 0; i < 16; ++i) {
    const bool hole = transparent && channel(texels[i], 24) < 128;
    hasHole = hasHole || hole;
    // Starting at i pairs a texel with itself at distance 0, which beats the initial -1, so a
    // one-colour block or a lone visible texel still sets both ends. If every texel is a hole, the
    // ends stay black.
    for (int j = i; j < 16 && !hole; ++j) {
      if (transparent && channel(texels[j], 24) < 128) {
        continue;
      }
      const int d = distance(rgbOf(texels[i]), rgbOf(texels[j]));
      if (d > farthest) {
        farthest = d;
        ends[0] = rgbOf(texels[i]);
        ends[1] = rgbOf(texels[j]);
      }
    }
  }
  DWORD c0 = to565(ends[0]), c1 = to565(ends[1]);
  // The decoder tells the modes apart by the order of the end points: four
  // colours when the first is above the second.
  if (hasHole ? c0 > c1 : c0 < c1) {
    std::swap(c0, c1);
  }
  const Rgb p0 = expand565(c0), p1 = expand565(c1);
  // Equal end points in DXT1 mean three-colour mode even without holes. The colour blocks of the
  // other formats are read as four colours whatever the order.
  const bool fourColours = c0 > c1 || !transparent;
  Rgb palette[4] = {p0, p1, mix(p0, p1, 2, 1), mix(p0, p1, 1, 2)};
  if (!fourColours) {
    palette[2] = mix(p0, p1, 1, 1);
  }
  // In three-colour mode entry 3 is transparent black, so visible texels may not choose it.
  const int choices = fourColours ? 4 : 3;

  DWORD indices = 0;
  for (int i = 0; i < 16; ++i) {
    DWORD best = 3;
    if (!(transparent && channel(texels[i], 24) < 128)) {
      int bestDistance = std::numeric_limits<int>::max();
      for (int k = 0; k < choices; ++k) {
        const int d = distance(rgbOf(texels[i]), palette[k]);
        if (d < bestDistance) {
          bestDistance = d;
          best = static_cast<DWORD>(k);
        }
      }
    }
    indices |= best << (2 * i);
  }
  putLe(block, c0, 2);
  putLe(block + 2, c1, 2);
  putLe(block + 4, indices, 4);
}

// DXT2/3: sixteen explicit 4-bit alphas.
void encodeExplicitAlpha(const Texels& texels, BYTE* block) {
  std::uint64_t nibbles = 0;
  for (int i = 0; i < 16; ++i) {
    nibbles |= std::uint64_t{quantize(channel(texels[i], 24), 15)} << (4 * i);
  }
  putLe(block, nibbles, 8);
}

// DXT4/5: the block's highest and lowest alpha as end points, eight
// interpolated alphas between them.
void encodeInterpolatedAlpha(const Texels& texels, BYTE* block) {
  // The range starts inside out, so the first texel sets both ends.
  int a0 = 0, a1 = 255;
  for (DWORD t : texels) {
    a0 = std::max(a0, static_cast<int>(channel(t, 24)));
    a1 = std::min(a1, static_cast<int>(channel(t, 24)));
  }
  int alphas[8] = {a0, a1};
  for (int k = 1; k < 7; ++k) {
    // Entries 2 to 7 step from a0 down to a1: for 255 and 0, entry 2 is (6 * 255 + 3) / 7 = 219
    // and entry 7 is (255 + 3) / 7 = 36.
    alphas[k + 1] = blend(a0, a1, 7 - k, k);
  }
  std::uint64_t indices = 0;
  // Equal ends select the decoder's other alpha mode, but index 0 still reads a0 there, so all
  // indices stay zero.
  for (int i = 0; i < 16 && a0 > a1; ++i) {
    const int a = static_cast<int>(channel(texels[i], 24));
    int best = 0;
    for (int k = 1; k < 8; ++k) {
      if (std::abs(alphas[k] - a) < std::abs(alphas[best] - a)) {
        best = k;
      }
    }
    indices |= std::uint64_t(best) << (3 * i);
  }
  block[0] = static_cast<BYTE>(a0);
  block[1] = static_cast<BYTE>(a1);
  putLe(block + 2, indices, 6);
}

void encodeBlock(D3DFORMAT format, const Texels& texels, BYTE* block) {
  switch (format) {
    case D3DFMT_DXT1:
      encodeColours(texels, true, block);
      break;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
      encodeExplicitAlpha(texels, block);
      encodeColours(texels, false, block + 8);
      break;
    default:  // DXT4, DXT5
      encodeInterpolatedAlpha(texels, block);
      encodeColours(texels, false, block + 8);
      break;
  }
}

DWORD readTexel(const ImageSurface& s, UINT x, UINT y, UINT z) {
  const BYTE* p = s.bytes.data() + std::size_t{z} * s.slicePitch + std::size_t{y} * s.rowPitch +
                  std::size_t{x} * 4;
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
         (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}

}  // namespace
}  // namespace dxt_encoding

bool encodeDxtSurface(D3DFORMAT format, const ImageSurface& argb, ImageSurface& blocks) {
  ImageSurface out;
  // Unlike the decoder, this honours the source's own pitches, so padded rows are fine as long as
  // the bytes cover them. makeSurface refuses empty sizes, which keeps width - 1 and height - 1
  // below from wrapping.
  if (!isDxtFormat(format) || argb.rowPitch < std::size_t{argb.width} * 4 ||
      argb.slicePitch < std::size_t{argb.rowPitch} * argb.height ||
      argb.bytes.size() < std::size_t{argb.slicePitch} * argb.depth ||
      !makeSurface(format, argb.width, argb.height, argb.depth, out)) {
    return false;
  }
  const std::size_t blockBytes = d3d9::formatInfo(format)->bytes;
  dxt_encoding::Texels texels;
  for (UINT z = 0; z < argb.depth; ++z) {
    for (UINT by = 0; by * 4 < argb.height; ++by) {
      for (UINT bx = 0; bx * 4 < argb.width; ++bx) {
        // Blocks that stick out of the surface repeat its last row and
        // column; the decoder drops those texels again.
        for (UINT ty = 0; ty < 4; ++ty) {
          for (UINT tx = 0; tx < 4; ++tx) {
            // At width 5 the second block reads column 4 four times.
            texels[ty * 4 + tx] =
                dxt_encoding::readTexel(argb, std::min(bx * 4 + tx, argb.width - 1),
                                        std::min(by * 4 + ty, argb.height - 1), z);
          }
        }
        dxt_encoding::encodeBlock(format, texels,
                                  out.bytes.data() + std::size_t{z} * out.slicePitch +
                                      std::size_t{by} * out.rowPitch + bx * blockBytes);
      }
    }
  }
  blocks = std::move(out);
  return true;
}

}  // namespace platform::d3dx9
