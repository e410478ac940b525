#include "platform/d3d9/device/ImageOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <platform/d3d9/rasterizer/ParallelFor.h>

namespace platform::d3d9 {
namespace {

// Fills of at least this many bytes are shared among the worker pool's
// threads, in bands of kImageOpsBandRows rows; smaller ones are not worth
// waking it.
constexpr std::size_t kImageOpsParallelBytes = 256 * 1024;
constexpr UINT kImageOpsBandRows = 16;

// Runs rows(top, bottom) over bands of the box's rows (of `rowBytes` each).
// Every row is written by one thread only, so the image ends the same for
// any number of threads.
template <class Rows>
void forEachRowBand(const D3DBOX& box, std::size_t rowBytes, Rows&& rows) {
  const UINT height = box.Bottom - box.Top;
  const int bands = static_cast<int>((height + kImageOpsBandRows - 1) / kImageOpsBandRows);
  const bool parallel = rowBytes * height >= kImageOpsParallelBytes;
  parallelFor(bands, parallel, [&](int band) {
    const UINT top = box.Top + static_cast<UINT>(band) * kImageOpsBandRows;
    rows(top, std::min(top + kImageOpsBandRows, box.Bottom));
  });
}

// Reads texel (x, y) of `image` as red, green, blue, alpha.
void readTexel(const Image& image, UINT x, UINT y, float rgba[4]) {
  decodeTexel(image.info(), image.at(0, y) + static_cast<std::size_t>(x) * image.info().bytes,
              rgba);
}

// The source position of a destination texel's centre.
float sourcePosition(UINT destination, UINT destinationSize, UINT sourceSize) {
  return (static_cast<float>(destination) + 0.5f) * static_cast<float>(sourceSize) /
         static_cast<float>(destinationSize);
}

void sampleLinear(const Image& from, const D3DBOX& box, float sx, float sy, float rgba[4]) {
  // Texel centres sit at half-integers; neighbours are clamped to the box.
  const float fx = std::max(0.0f, sx - 0.5f);
  const float fy = std::max(0.0f, sy - 0.5f);
  const UINT width = box.Right - box.Left;
  const UINT height = box.Bottom - box.Top;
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
      const UINT nx = std::min(static_cast<UINT>(sx), fromWidth - 1);
      const UINT ny = std::min(static_cast<UINT>(sy), fromHeight - 1);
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

void fillBox(Image& image, const D3DBOX& box, const std::uint8_t* texel) {
  const UINT bytes = image.info().bytes;
  const UINT width = box.Right - box.Left;
  // Build one row, then copy it down.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * bytes);
  for (UINT x = 0; x < width; ++x) {
    std::memcpy(row.data() + static_cast<std::size_t>(x) * bytes, texel, bytes);
  }
  for (UINT z = box.Front; z < box.Back; ++z) {
    forEachRowBand(box, row.size(), [&](UINT top, UINT bottom) {
      for (UINT y = top; y < bottom; ++y) {
        std::memcpy(image.at(box.Left, y, z), row.data(), row.size());
      }
    });
  }
  image.touch();
}

namespace {

// Every texel of the box keeps its bits in `kept` and takes those of
// `written`, each texel read and written as one T: the loop then runs on
// whole words, as wide as the processor's vectors (a stencil clear of the
// whole screen comes many times a frame).
template <typename T>
void maskImageTexels(Image& image, const D3DBOX& box, std::uint64_t kept, std::uint64_t written) {
  const auto keep = static_cast<T>(kept);
  const auto set = static_cast<T>(written);
  const UINT width = box.Right - box.Left;
  forEachRowBand(box, width * sizeof(T), [&](UINT top, UINT bottom) {
    for (UINT y = top; y < bottom; ++y) {
      std::uint8_t* row = image.at(box.Left, y);
      for (UINT x = 0; x < width; ++x) {
        T value;
        std::memcpy(&value, row + x * sizeof(T), sizeof(T));
        value = static_cast<T>((value & keep) | set);
        std::memcpy(row + x * sizeof(T), &value, sizeof(T));
      }
    }
  });
}

}  // namespace

void fillDepthStencil(Image& image, const D3DBOX& box, const float* depth,
                      const std::uint32_t* stencil) {
  const FormatInfo& info = image.info();
  const bool whole = depth && (stencil || !info.hasStencil());
  if (whole) {
    // Every bit of the texel is written: one texel, copied everywhere.
    std::uint8_t texel[8] = {};
    writeDepthStencil(info, texel, depth, stencil);
    fillBox(image, box, texel);
    return;
  }
  // Only some bits are written: the write of one texel over all-zero and
  // over all-one bits tells which bits it sets and to what; every texel
  // keeps its other bits.
  std::uint64_t written = 0, unwritten = ~std::uint64_t{0};
  writeDepthStencil(info, reinterpret_cast<std::uint8_t*>(&written), depth, stencil);
  writeDepthStencil(info, reinterpret_cast<std::uint8_t*>(&unwritten), depth, stencil);
  const std::uint64_t kept = written ^ unwritten;
  switch (info.bytes) {
    case 2:
      maskImageTexels<std::uint16_t>(image, box, kept, written);
      break;
    case 4:
      maskImageTexels<std::uint32_t>(image, box, kept, written);
      break;
    case 8:
      maskImageTexels<std::uint64_t>(image, box, kept, written);
      break;
    default:
      for (UINT y = box.Top; y < box.Bottom; ++y) {
        std::uint8_t* texel = image.at(box.Left, y);
        for (UINT x = box.Left; x < box.Right; ++x, texel += info.bytes) {
          std::uint64_t value = 0;
          std::memcpy(&value, texel, info.bytes);
          value = (value & kept) | written;
          std::memcpy(texel, &value, info.bytes);
        }
      }
  }
  image.touch();
}

}  // namespace platform::d3d9
