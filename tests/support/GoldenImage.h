#pragma once
// Compares a picture of 32-bit 0xAARRGGBB pixels with a PNG kept under a
// test's data folder.
//
// A mismatch (or a missing golden) writes the actual picture as
// "<golden name>.actual.png" into the test's working folder and says so in
// the failure. With ZELVO_UPDATE_GOLDENS=1 in the environment the golden
// is written from the picture instead and the comparison passes: look at
// the new PNG before keeping it. With ZELVO_PICTURES=<folder> every picture
// compared is also written into that folder under its golden's file name,
// so that the pictures of a run can be shown (`make pipeline-pictures`).

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testing_support {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // row by row, 0xAARRGGBB

  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// The pixels where two pictures of one size differ.
inline int differingPixels(const Picture& a, const Picture& b) {
  int differing = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    differing += a.pixels[i] != b.pixels[i];
  }
  return differing;
}

// `tolerance`: how far each channel may be off. `compareAlpha`: false for
// pictures whose alpha means nothing (X8R8G8B8 targets); the PNG then
// stores them opaque.
::testing::AssertionResult matchesGolden(const Picture& actual, const std::string& goldenPath,
                                         int tolerance, bool compareAlpha = true);

// Reads a PNG into a picture; false when it cannot be read.
bool readPng(const std::string& path, Picture& out);

}  // namespace testing_support
