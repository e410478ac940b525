#include "platform/d3dx9/DxtDecoder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include <platform/d3d9/FormatInfo.h>

namespace platform::d3dx9 {

namespace dxt_decoding {
namespace {

using Texels = std::array<DWORD, 16>;  // a 4 x 4 block, row by row, as 0xAARRGGBB

DWORD readLe(const BYTE* p, int bytes) {
  DWORD v = 0;
  for (int i = bytes - 1; i >= 0; --i) {
    v = (v << 8) | p[i];
  }
  return v;
}

struct Rgb {
  DWORD r, g, b;
};

Rgb expand565(DWORD c) {
  const DWORD r = (c >> 11) & 0x1F, g = (c >> 5) & 0x3F, b = c & 0x1F;
  return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// (wa * a + wb * b) / (wa + wb), rounded to nearest.
DWORD blend(DWORD a, DWORD b, DWORD wa, DWORD wb) {
  const DWORD total = wa + wb;
  return (wa * a + wb * b + total / 2) / total;
}

DWORD argb(DWORD a, const Rgb& c) {
  return (a << 24) | (c.r << 16) | (c.g << 8) | c.b;
}

Rgb mix(const Rgb& p, const Rgb& q, DWORD wp, DWORD wq) {
  return {blend(p.r, q.r, wp, wq), blend(p.g, q.g, wp, wq), blend(p.b, q.b, wp, wq)};
}

// The 8-byte colour block. DXT1 blocks whose first colour is not above the
// second have three colours and transparent black; the other formats always
// use four colours.
void decodeColours(const BYTE* block, bool allowTransparent, Texels& out) {
  const DWORD c0 = readLe(block, 2), c1 = readLe(block + 2, 2);
  const Rgb p0 = expand565(c0), p1 = expand565(c1);
  DWORD palette[4] = {argb(0xFF, p0), argb(0xFF, p1), 0, 0};
  if (c0 > c1 || !allowTransparent) {
    palette[2] = argb(0xFF, mix(p0, p1, 2, 1));
    palette[3] = argb(0xFF, mix(p0, p1, 1, 2));
  } else {
    palette[2] = argb(0xFF, mix(p0, p1, 1, 1));
    palette[3] = 0;
  }
  const DWORD indices = readLe(block + 4, 4);
  for (int i = 0; i < 16; ++i) {
    out[i] = palette[(indices >> (2 * i)) & 3];
  }
}

void setAlpha(Texels& texels, int i, DWORD alpha) {
  texels[i] = (texels[i] & 0x00FFFFFF) | (alpha << 24);
}

// DXT2/3: sixteen explicit 4-bit alphas.
void decodeExplicitAlpha(const BYTE* block, Texels& texels) {
  for (int i = 0; i < 16; ++i) {
    const DWORD nibble = (block[i / 2] >> (4 * (i % 2))) & 0xF;
    setAlpha(texels, i, nibble * 17);
  }
}

// DXT4/5: two end points and 3-bit indices into eight interpolated alphas
// (or six, plus 0 and 255, when the first end point is not above the second).
void decodeInterpolatedAlpha(const BYTE* block, Texels& texels) {
  const DWORD a0 = block[0], a1 = block[1];
  DWORD alphas[8] = {a0, a1};
  if (a0 > a1) {
    for (DWORD k = 1; k < 7; ++k) {
      alphas[k + 1] = blend(a0, a1, 7 - k, k);
    }
  } else {
    for (DWORD k = 1; k < 5; ++k) {
      alphas[k + 1] = blend(a0, a1, 5 - k, k);
    }
    alphas[6] = 0;
    alphas[7] = 255;
  }
  std::uint64_t indices = 0;
  for (int i = 5; i >= 0; --i) {
    indices = (indices << 8) | block[2 + i];
  }
  for (int i = 0; i < 16; ++i) {
    setAlpha(texels, i, alphas[(indices >> (3 * i)) & 7]);
  }
}

void decodeBlock(D3DFORMAT format, const BYTE* block, Texels& texels) {
  switch (format) {
    case D3DFMT_DXT1:
      decodeColours(block, true, texels);
      break;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
      decodeColours(block + 8, false, texels);
      decodeExplicitAlpha(block, texels);
      break;
    default:  // DXT4, DXT5
      decodeColours(block + 8, false, texels);
      decodeInterpolatedAlpha(block, texels);
      break;
  }
}

void writeTexel(BYTE* p, DWORD value) {
  for (int i = 0; i < 4; ++i) {
    p[i] = static_cast<BYTE>(value >> (8 * i));
  }
}

}  // namespace
}  // namespace dxt_decoding

bool decodeDxtSurface(D3DFORMAT format, const ImageSurface& blocks, ImageSurface& argb) {
  if (!isDxtFormat(format)) {
    return false;
  }
  const std::size_t blockBytes = d3d9::formatInfo(format)->bytes;
  const std::size_t rowPitch = (std::size_t{blocks.width} + 3) / 4 * blockBytes;
  const std::size_t slicePitch = rowPitch * ((std::size_t{blocks.height} + 3) / 4);
  ImageSurface out;
  if (!makeSurface(D3DFMT_A8R8G8B8, blocks.width, blocks.height, blocks.depth, out) ||
      blocks.bytes.size() < slicePitch * blocks.depth) {
    return false;
  }
  dxt_decoding::Texels texels;
  for (UINT z = 0; z < blocks.depth; ++z) {
    for (UINT by = 0; by * 4 < blocks.height; ++by) {
      for (UINT bx = 0; bx * 4 < blocks.width; ++bx) {
        dxt_decoding::decodeBlock(
            format, blocks.bytes.data() + z * slicePitch + by * rowPitch + bx * blockBytes, texels);
        // Blocks stick out of sizes that are not multiples of 4; the
        // texels outside the surface are dropped.
        for (UINT ty = 0; ty < 4 && by * 4 + ty < blocks.height; ++ty) {
          for (UINT tx = 0; tx < 4 && bx * 4 + tx < blocks.width; ++tx) {
            const std::size_t at = std::size_t{z} * out.slicePitch +
                                   std::size_t{by * 4 + ty} * out.rowPitch +
                                   std::size_t{bx * 4 + tx} * 4;
            dxt_decoding::writeTexel(out.bytes.data() + at, texels[ty * 4 + tx]);
          }
        }
      }
    }
  }
  argb = std::move(out);
  return true;
}

bool decompressDxtImage(const DecodedImage& in, DecodedImage& out, std::string* error) {
  DecodedImage result;
  result.info = in.info;
  result.info.Format = D3DFMT_A8R8G8B8;
  result.surfaces.resize(in.surfaces.size());
  for (std::size_t i = 0; i < in.surfaces.size(); ++i) {
    if (!decodeDxtSurface(in.info.Format, in.surfaces[i], result.surfaces[i])) {
      if (error) {
        *error = "not a complete DXT image";
      }
      return false;
    }
  }
  out = std::move(result);
  return true;
}

}  // namespace platform::d3dx9
