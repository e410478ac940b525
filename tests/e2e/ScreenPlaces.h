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

// A colour as the veil of a dialog over its screen shows it: the veil is
// ink (0x2A2633) at 168 of 255.
inline std::uint32_t veiled(std::uint32_t colour) {
  constexpr std::uint32_t kInk = 0x2A2633;
  constexpr std::uint32_t kVeil = 168;
  std::uint32_t result = 0;
  for (const int shift : {16, 8, 0}) {
    const std::uint32_t under = (colour >> shift) & 0xFF;
    const std::uint32_t ink = (kInk >> shift) & 0xFF;
    result |= ((ink * kVeil + under * (255 - kVeil) + 127) / 255) << shift;
  }
  return result;
}

struct Spot {
  const char* what;
  int x, y;
};

// Each spot of `dialog` shows what `screen` showed there, under the veil, up
// to 8 in each channel: the dialog stands over that screen.
inline void expectVeiled(const Image& screen, const Image& dialog,
                         std::initializer_list<Spot> spots) {
  for (const Spot& spot : spots) {
    const std::uint32_t expected = veiled(patchColour(screen, spot.x, spot.y));
    const std::uint32_t seen = patchColour(dialog, spot.x, spot.y);
    for (const int shift : {16, 8, 0}) {
      const int difference =
          static_cast<int>((seen >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF);
      EXPECT_LE(std::abs(difference), 8) << spot.what << ": seen " << std::hex << seen
                                         << ", the screen under the veil " << expected;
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
