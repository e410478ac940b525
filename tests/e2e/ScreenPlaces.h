#pragma once
// Looking at the program's captured frames: the colour a few places show,
// and the frame as a picture for a golden comparison.

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include <gtest/gtest.h>

#include <tests/e2e/GameRun.h>
#include <tests/support/GoldenImage.h>

namespace e2e_test {

// The mean colour of a 5 x 5 patch around (x, y), as 0xRRGGBB.
inline std::uint32_t patchColour(const Image& image, int x, int y) {
  std::uint32_t sums[3] = {0, 0, 0};
  int count = 0;
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      const std::uint32_t pixel =
          image.pixels[static_cast<std::size_t>(y + dy) * image.width + (x + dx)];
      sums[0] += (pixel >> 16) & 0xFF;
      sums[1] += (pixel >> 8) & 0xFF;
      sums[2] += pixel & 0xFF;
      ++count;
    }
  }
  return (sums[0] / count) << 16 | (sums[1] / count) << 8 | sums[2] / count;
}

struct Place {
  const char* what;
  int x, y;
  std::uint32_t colour;  // 0xRRGGBB as the art paints it
};

// Each place shows its colour, up to 24 in each channel (scaling, blending).
inline void expectPlaces(const Image& image, std::initializer_list<Place> places) {
  for (const Place& place : places) {
    const std::uint32_t seen = patchColour(image, place.x, place.y);
    for (const int shift : {16, 8, 0}) {
      const int difference = static_cast<int>((seen >> shift) & 0xFF) -
                             static_cast<int>((place.colour >> shift) & 0xFF);
      EXPECT_LE(std::abs(difference), 24) << place.what << ": seen " << std::hex << seen;
    }
  }
}

// The frame, opaque, for a golden comparison.
inline testing_support::Picture picture(const Image& image) {
  testing_support::Picture result{image.width, image.height, {}};
  for (const std::uint32_t pixel : image.pixels) {
    result.pixels.push_back(0xFF000000u | pixel);
  }
  return result;
}

}  // namespace e2e_test
