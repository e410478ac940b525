/*
 * Moves texels between images in memory. copyBox moves whole rows of bytes; stretchBox walks the
 * destination and looks up the source position of each texel, going through float RGBA when it
 * filters or changes format. Both take boxes already checked and not empty, and both call touch on
 * the destination after writing.
 */
#include "platform/d3d9/device/ImageOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::d3d9 {
namespace {

// Reads texel (x, y) of `image` as red, green, blue, alpha.
void readTexel(const Image& image, UINT x, UINT y, float rgba[4]) {
  // The offset counts `bytes` per texel, which suits only formats that store texels singly, not in
  // blocks.
  decodeTexel(image.info(), image.at(0, y) + static_cast<std::size_t>(x) * image.info().bytes,
              rgba);
}

// The source position of a destination texel's centre.
float sourcePosition(UINT destination, UINT destinationSize, UINT sourceSize) {
  // Positions are relative to the source box. Stretching 2 texels to 4, destination texel 0 reads
  // at 0.25 and texel 3 at 1.75.
  return (static_cast<float>(destination) + 0.5f) * static_cast<float>(sourceSize) /
         static_cast<float>(destinationSize);
}

void sampleLinear(const Image& from, const D3DBOX& box, float sx, float sy, float rgba[4]) {
  // Texel centres sit at half-integers; neighbours are clamped to the box.
  const float fx = std::max(0.0f, sx - 0.5f);
  const float fy = std::max(0.0f, sy - 0.5f);
  const UINT width = box.Right - box.Left;
  const UINT height = box.Bottom - box.Top;
  // With a width of 2, sx = 0.75 gives fx = 0.25: three quarters of texel 0 and one quarter of
  // texel 1. At sx = 1.75 both x0 and x1 are 1, so the edge texel is blended with itself. An empty
  // box would make width - 1 wrap round.
  const UINT x0 = std::min(static_cast<UINT>(fx), width - 1);
  const UINT y0 = std::min(static_cast<UINT>(fy), height - 1);
  const UINT x1 = std::min(x0 + 1, width - 1);
  const UINT y1 = std::min(y0 + 1, height - 1);
  const float ax = fx - static_cast<float>(x0);
  const float ay = fy - static_cast<float>(y0);
  float c00[4], c10[4], c01[4], c11[4];
  readTexel(from, box.Left + x0, box.Top + y0, c00);
  readTexel(from, box.Left + x1, box.Top + y0, c10);
  readTexel(from, box.Left + x0, box.Top + y1, c01);
  readTexel(from, box.Left + x1, box.Top + y1, c11);
  for (int i = 0; i < 4; ++i) {
    const float top = c00[i] + (c10[i] - c00[i]) * ax;
    const float bottom = c01[i] + (c11[i] - c01[i]) * ax;
    rgba[i] = top + (bottom - top) * ay;
  }
}

}  // namespace

void copyBox(const Image& from, const D3DBOX& box, Image& to, UINT x, UINT y) {
  const FormatInfo& info = from.info();
  const UINT block = info.blockSize();
  // Rounds up to whole blocks: 10 texels in blocks of 4 make 3 blocks. For uncompressed formats
  // the block is 1 and `bytes` is the size of a texel.
  const UINT blocksWide = (box.Right - box.Left + block - 1) / block;
  const std::size_t rowBytes = static_cast<std::size_t>(blocksWide) * info.bytes;
  for (UINT row = box.Top; row < box.Bottom; row += block) {
    std::memmove(to.at(x, y + (row - box.Top)), from.at(box.Left, row), rowBytes);
  }
  to.touch();
}

void stretchBox(const Image& from, const D3DBOX& fromBox, Image& to, const D3DBOX& toBox,
                bool linear) {
  const UINT fromWidth = fromBox.Right - fromBox.Left;
  const UINT fromHeight = fromBox.Bottom - fromBox.Top;
  const UINT toWidth = toBox.Right - toBox.Left;
  const UINT toHeight = toBox.Bottom - toBox.Top;
  const bool sameFormat = from.format() == to.format();
  const UINT bytes = to.info().bytes;
  for (UINT y = 0; y < toHeight; ++y) {
    const float sy = sourcePosition(y, toHeight, fromHeight);
    std::uint8_t* out = to.at(toBox.Left, toBox.Top + y);
    for (UINT x = 0; x < toWidth; ++x, out += bytes) {
      const float sx = sourcePosition(x, toWidth, fromWidth);
      // Rounding in the float division may reach the box's far edge; the limit keeps the read
      // inside.
      const UINT nx = std::min(static_cast<UINT>(sx), fromWidth - 1);
      const UINT ny = std::min(static_cast<UINT>(sy), fromHeight - 1);
      // Copying the bytes keeps the texel exact and saves decoding and encoding it.
      if (!linear && sameFormat) {
        std::memcpy(
            out, from.at(0, fromBox.Top + ny) + static_cast<std::size_t>(fromBox.Left + nx) * bytes,
            bytes);
        continue;
      }
      float rgba[4];
      if (linear) {
        sampleLinear(from, fromBox, sx, sy, rgba);
      } else {
        readTexel(from, fromBox.Left + nx, fromBox.Top + ny, rgba);
      }
      encodeTexel(to.info(), rgba, out);
    }
  }
  to.touch();
}

}  // namespace platform::d3d9
