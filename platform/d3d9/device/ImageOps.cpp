#include "platform/d3d9/device/ImageOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <platform/d3d9/rasterizer/ParallelFor.h>

namespace platform::d3d9 {
namespace {

// A fill waits on memory more than on the processor, yet a target the
// worker pool has just drawn lies in the threads' caches, from where one
// thread alone fetches it slowly (a 1024 x 768 target and its depth
// buffer took it 1.3 to 2 ms after a frame drawn on eight threads). Fills
// are shared among one thread per kImageOpsBytesPerThread bytes they
// write (all images together): such a target and its depth buffer are
// cleared by six, each in a band of rows of its own.
constexpr std::size_t kImageOpsBytesPerThread = 1024 * 1024;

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

namespace {

// Every texel of row `y` of the box keeps its bits in `kept` and takes
// those of `written`, each texel read and written as one T: the loop then
// runs on whole words, as wide as the processor's vectors (a stencil clear
// of the whole screen comes many times a frame).
template <typename T>
void maskRow(Image& image, const D3DBOX& box, UINT y, UINT z, std::uint64_t kept,
             std::uint64_t written) {
  const auto keep = static_cast<T>(kept);
  const auto set = static_cast<T>(written);
  const UINT width = box.Right - box.Left;
  std::uint8_t* row = image.at(box.Left, y, z);
  for (UINT x = 0; x < width; ++x) {
    T value;
    std::memcpy(&value, row + x * sizeof(T), sizeof(T));
    value = static_cast<T>((value & keep) | set);
    std::memcpy(row + x * sizeof(T), &value, sizeof(T));
  }
}

void maskRowBytes(Image& image, const D3DBOX& box, UINT y, UINT z, std::uint64_t kept,
                  std::uint64_t written) {
  const UINT bytes = image.info().bytes;
  std::uint8_t* texel = image.at(box.Left, y, z);
  for (UINT x = box.Left; x < box.Right; ++x, texel += bytes) {
    std::uint64_t value = 0;
    std::memcpy(&value, texel, bytes);
    value = (value & kept) | written;
    std::memcpy(texel, &value, bytes);
  }
}

}  // namespace

void ImageFills::fill(Image& image, const D3DBOX& box, const std::uint8_t* texel) {
  const UINT bytes = image.info().bytes;
  const UINT width = box.Right - box.Left;
  // One row built here, copied down when run.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * bytes);
  for (UINT x = 0; x < width; ++x) {
    std::memcpy(row.data() + static_cast<std::size_t>(x) * bytes, texel, bytes);
  }
  fills_.push_back({&image, box, std::move(row), 0, 0});
}

void ImageFills::fillDepthStencil(Image& image, const D3DBOX& box, const float* depth,
                                  const std::uint32_t* stencil) {
  const FormatInfo& info = image.info();
  if (depth && (stencil || !info.hasStencil())) {
    // Every bit of the texel is written: one texel, copied everywhere.
    std::uint8_t texel[8] = {};
    writeDepthStencil(info, texel, depth, stencil);
    fill(image, box, texel);
    return;
  }
  // Only some bits are written: the write of one texel over all-zero and
  // over all-one bits tells which bits it sets and to what; every texel
  // keeps its other bits.
  std::uint64_t written = 0, unwritten = ~std::uint64_t{0};
  writeDepthStencil(info, reinterpret_cast<std::uint8_t*>(&written), depth, stencil);
  writeDepthStencil(info, reinterpret_cast<std::uint8_t*>(&unwritten), depth, stencil);
  fills_.push_back({&image, box, {}, written ^ unwritten, written});
}

void ImageFills::Fill::rows(UINT top, UINT bottom) const {
  top = std::max(top, box.Top);
  bottom = std::min(bottom, box.Bottom);
  for (UINT z = box.Front; z < box.Back; ++z) {
    for (UINT y = top; y < bottom; ++y) {
      if (!row.empty()) {
        std::memcpy(image->at(box.Left, y, z), row.data(), row.size());
        continue;
      }
      switch (image->info().bytes) {
        case 2:
          maskRow<std::uint16_t>(*image, box, y, z, kept, written);
          break;
        case 4:
          maskRow<std::uint32_t>(*image, box, y, z, kept, written);
          break;
        case 8:
          maskRow<std::uint64_t>(*image, box, y, z, kept, written);
          break;
        default:
          maskRowBytes(*image, box, y, z, kept, written);
      }
    }
  }
}

void ImageFills::run() {
  // Bands of the rows any fill reaches; each band's rows of every image
  // are written by one thread only, so the images end the same for any
  // number of threads.
  UINT top = std::numeric_limits<UINT>::max();
  UINT bottom = 0;
  std::size_t bytes = 0;
  for (const Fill& fill : fills_) {
    const D3DBOX& box = fill.box;
    top = std::min(top, box.Top);
    bottom = std::max(bottom, box.Bottom);
    bytes += std::size_t{box.Right - box.Left} * (box.Bottom - box.Top) * (box.Back - box.Front) *
             fill.image->info().bytes;
  }
  if (top < bottom) {
    // One band of rows for each thread the fills pay for.
    const UINT rows = bottom - top;
    const auto threads =
        static_cast<UINT>(std::clamp<std::size_t>(bytes / kImageOpsBytesPerThread, 1, rows));
    const UINT bandRows = (rows + threads - 1) / threads;
    const int bands = static_cast<int>((rows + bandRows - 1) / bandRows);
    parallelFor(bands, bands > 1, [&](int band) {
      const UINT first = top + static_cast<UINT>(band) * bandRows;
      for (const Fill& fill : fills_) {
        fill.rows(first, first + bandRows);
      }
    });
  }
  for (Fill& fill : fills_) {
    fill.image->touch();
  }
  fills_.clear();
}

void fillBox(Image& image, const D3DBOX& box, const std::uint8_t* texel) {
  ImageFills fills;
  fills.fill(image, box, texel);
  fills.run();
}

void fillDepthStencil(Image& image, const D3DBOX& box, const float* depth,
                      const std::uint32_t* stencil) {
  ImageFills fills;
  fills.fillDepthStencil(image, box, depth, stencil);
  fills.run();
}

}  // namespace platform::d3d9
