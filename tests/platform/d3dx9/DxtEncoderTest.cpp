#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include <platform/d3dx9/DxtDecoder.h>
#include <platform/d3dx9/DxtEncoder.h>

using image_test::argbAt;
using platform::d3dx9::ImageSurface;

namespace {

ImageSurface argbSurface(UINT width, UINT height, const std::vector<DWORD>& texels) {
  ImageSurface s;
  platform::d3dx9::makeSurface(D3DFMT_A8R8G8B8, width, height, 1, s);
  std::memcpy(s.bytes.data(), texels.data(), s.bytes.size());
  return s;
}

}  // namespace

// Colours and alphas a block can hold exactly come back exactly.
TEST(DxtEncoder, BlocksDecodeBackToTheirTexels) {
  constexpr DWORD red = 0xFFFF0000, blue = 0xFF0000FF;
  // A third of the way from red to blue, as the four-colour palette has it.
  constexpr DWORD between = 0xFFAA0055;
  const struct {
    const char* name;
    D3DFORMAT format;
    // A 2 x 2 tile repeated over 6 x 5 texels, so that every block, the
    // partial ones at the right and bottom too, holds the first two.
    DWORD tile[4];
  } cases[] = {
      {"two colours", D3DFMT_DXT1, {red, blue, between, red}},
      {"transparent holes", D3DFMT_DXT1, {red, blue, 0, 0}},
      {"explicit alpha", D3DFMT_DXT3, {0x11FF0000, 0xEE0000FF, 0x00AA0055, 0xFF0000FF}},
      {"interpolated alpha", D3DFMT_DXT5, {0x20FF0000, 0xC00000FF, 0x20AA0055, 0xC0FF0000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<DWORD> texels(30);
    for (UINT i = 0; i < texels.size(); ++i) {
      texels[i] = c.tile[(i / 6 % 2) * 2 + i % 6 % 2];
    }
    ImageSurface blocks, back;
    ASSERT_TRUE(platform::d3dx9::encodeDxtSurface(c.format, argbSurface(6, 5, texels), blocks));
    EXPECT_EQ(blocks.width, 6u);
    EXPECT_EQ(blocks.bytes.size(), (c.format == D3DFMT_DXT1 ? 8u : 16u) * 4);
    ASSERT_TRUE(platform::d3dx9::decodeDxtSurface(c.format, blocks, back));
    for (UINT i = 0; i < 30; ++i) {
      EXPECT_EQ(argbAt(back, i % 6, i / 6), texels[i]) << i;
    }
  }
}

TEST(DxtEncoder, RefusesWhatItCannotEncode) {
  ImageSurface blocks;
  EXPECT_FALSE(platform::d3dx9::encodeDxtSurface(
      D3DFMT_A8R8G8B8, argbSurface(4, 4, std::vector<DWORD>(16)), blocks));
  ImageSurface cut = argbSurface(4, 4, std::vector<DWORD>(16));
  cut.bytes.resize(10);
  EXPECT_FALSE(platform::d3dx9::encodeDxtSurface(D3DFMT_DXT1, cut, blocks));
}
