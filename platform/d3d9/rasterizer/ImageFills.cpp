#include "platform/d3d9/rasterizer/ImageFills.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <platform/d3d9/rasterizer/ParallelFor.h>

namespace platform::d3d9 {
namespace {

// A fill waits on memory more than on the processor, yet a target the
// worker pool has just drawn lies in the threads' caches, from where one
// thread alone fetches it slowly (a 1024 x 768 target and its depth
// buffer took it 1.3 to 2 ms after a frame drawn on eight threads). Fills
// are shared among one thread per kFillBytesPerThread bytes they
// write (all images together): such a target and its depth buffer are
// cleared by six, each in a band of rows of its own.
constexpr std::size_t kFillBytesPerThread = 1024 * 1024;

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

UINT ImageFills::top() const {
  UINT top = std::numeric_limits<UINT>::max();
  for (const Fill& fill : fills_) {
    top = std::min(top, fill.box.Top);
  }
  return top;
}

UINT ImageFills::bottom() const {
  UINT bottom = 0;
  for (const Fill& fill : fills_) {
    bottom = std::max(bottom, fill.box.Bottom);
  }
  return bottom;
}

std::size_t ImageFills::bytes() const {
  std::size_t bytes = 0;
  for (const Fill& fill : fills_) {
    const D3DBOX& box = fill.box;
    bytes += std::size_t{box.Right - box.Left} * (box.Bottom - box.Top) * (box.Back - box.Front) *
             fill.image->info().bytes;
  }
  return bytes;
}

void ImageFills::rows(UINT top, UINT bottom) const {
  for (const Fill& fill : fills_) {
    fill.rows(top, bottom);
  }
}

void ImageFills::done() {
  for (Fill& fill : fills_) {
    fill.image->touch();
  }
  fills_.clear();
}

void ImageFills::run() {
  // Bands of the rows any fill reaches; each band's rows of every image
  // are written by one thread only, so the images end the same for any
  // number of threads.
  const UINT top = this->top();
  const UINT bottom = this->bottom();
  if (top < bottom) {
    // One band of rows for each thread the fills pay for.
    const UINT rows = bottom - top;
    const auto threads =
        static_cast<UINT>(std::clamp<std::size_t>(bytes() / kFillBytesPerThread, 1, rows));
    const UINT bandRows = (rows + threads - 1) / threads;
    const int bands = static_cast<int>((rows + bandRows - 1) / bandRows);
    parallelFor(bands, bands > 1, [&](int band) {
      const UINT first = top + static_cast<UINT>(band) * bandRows;
      this->rows(first, first + bandRows);
    });
  }
  done();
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
