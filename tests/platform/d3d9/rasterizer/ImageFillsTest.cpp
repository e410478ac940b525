// Fills of several images run together, as a clear of targets and their
// depth buffer does.

#include <cstring>
#include <omp.h>

#include <gtest/gtest.h>

#include <platform/d3d9/rasterizer/ImageFills.h>

namespace d3d9_test {
namespace {

using platform::d3d9::FormatInfo;
using platform::d3d9::Image;
using platform::d3d9::ImageFills;

struct Fill {
  D3DFORMAT format;
  UINT width;
  UINT height;
  D3DBOX box;
};

bool inside(const D3DBOX& box, UINT x, UINT y) {
  return x >= box.Left && x < box.Right && y >= box.Top && y < box.Bottom;
}

// Images of different sizes and texel widths, large enough together to
// be shared among threads, boxes that start and end in different bands of
// rows, two overlapping boxes of one image and a fill that writes only
// the depth bits of a depth and stencil buffer: every texel inside a box
// takes the fill, every other keeps its bits, for any number of threads.
TEST(ImageFills, FillsOfSeveralImagesRunTogetherForAnyNumberOfThreads) {
  const Fill fills[] = {
      {D3DFMT_A8R8G8B8, 2048, 1536, {5, 3, 2043, 1531, 0, 1}},
      {D3DFMT_A8R8G8B8, 2048, 1536, {100, 600, 300, 1535, 0, 1}},
      {D3DFMT_A16B16G16R16F, 1024, 601, {0, 37, 1024, 601, 0, 1}},
      {D3DFMT_D24S8, 2050, 1600, {2, 517, 2050, 1333, 0, 1}},
  };
  const std::uint8_t texel[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  const std::uint8_t before = 0xA5;
  const float depth = 0.5f;
  for (const int threads : {1, 3, 4}) {
    SCOPED_TRACE(threads);
    omp_set_num_threads(threads);
    Image colour, wide, depthStencil;
    Image* const images[] = {&colour, &colour, &wide, &depthStencil};
    ImageFills together;
    for (std::size_t i = 0; i < std::size(fills); ++i) {
      const Fill& fill = fills[i];
      Image& image = *images[i];
      if (!image.bits()) {
        ASSERT_TRUE(
            image.allocate(*platform::d3d9::formatInfo(fill.format), fill.width, fill.height));
        std::memset(image.bits(), before, image.byteSize());
      }
      if (fill.format == D3DFMT_D24S8) {
        together.fillDepthStencil(image, fill.box, &depth, nullptr);
      } else {
        together.fill(image, fill.box, texel);
      }
    }
    together.run();

    // The depth fill's texel over the bits it found: its stencil kept.
    std::uint8_t depthTexel[4];
    std::memset(depthTexel, before, sizeof(depthTexel));
    platform::d3d9::writeDepthStencil(depthStencil.info(), depthTexel, &depth, nullptr);
    int wrong = 0;
    for (std::size_t i = 1; i < std::size(fills); ++i) {
      const Image& image = *images[i];
      const UINT bytes = image.info().bytes;
      const std::uint8_t* filled = &image == &depthStencil ? depthTexel : texel;
      for (UINT y = 0; y < image.height(); ++y) {
        for (UINT x = 0; x < image.width(); ++x) {
          bool in = inside(fills[i].box, x, y);
          if (&image == &colour) {
            in = in || inside(fills[0].box, x, y);
          }
          const std::uint8_t* at = image.at(x, y);
          for (UINT b = 0; b < bytes; ++b) {
            wrong += at[b] != (in ? filled[b] : before);
          }
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
  omp_set_num_threads(omp_get_num_procs());
}

}  // namespace
}  // namespace d3d9_test
