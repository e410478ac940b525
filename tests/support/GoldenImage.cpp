/*
 * Checks a rendered picture against a stored PNG and converts between packed pixels and the RGBA
 * bytes that stb reads and writes. A check first exports the picture if a folder is set for that,
 * then either rewrites the golden and passes, or loads it and compares sizes and then pixels. The
 * environment is read again at each check. The failure paths of the comparison meet at one place
 * that saves the actual picture beside the message.
 */
#include "tests/support/GoldenImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace testing_support {
namespace {

// The shifts put the bytes in the order R, G, B, A whatever the machine's byte order: 0x80FF4020
// becomes FF 40 20 80. Without keepAlpha the last byte is 255. `pixels` must not hold more than
// width * height entries, as the buffer is sized from the dimensions.
bool writePng(const std::string& path, const Picture& picture, bool keepAlpha) {
  std::vector<unsigned char> rgba(static_cast<std::size_t>(picture.width) * picture.height * 4);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const std::uint32_t p = picture.pixels[i];
    rgba[4 * i + 0] = static_cast<unsigned char>(p >> 16);
    rgba[4 * i + 1] = static_cast<unsigned char>(p >> 8);
    rgba[4 * i + 2] = static_cast<unsigned char>(p);
    rgba[4 * i + 3] = keepAlpha ? static_cast<unsigned char>(p >> 24) : 255;
  }
  return stbi_write_png(path.c_str(), picture.width, picture.height, 4, rgba.data(),
                        picture.width * 4) != 0;
}

// Only the exact value "1" turns updating on; "0", "true" or an unset variable leave the
// comparison in force.
bool updating() {
  const char* value = std::getenv("ZELVO_UPDATE_GOLDENS");
  return value && std::strcmp(value, "1") == 0;
}

// Into the folder ZELVO_PICTURES names, when it names one.
void showPicture(const Picture& picture, const std::string& goldenPath, bool keepAlpha) {
  const char* folder = std::getenv("ZELVO_PICTURES");
  if (!folder || !*folder) {
    return;
  }
  // Only the file name is kept, so goldens of the same name from different folders share one
  // picture here, and the last one written stays.
  const std::filesystem::path shown =
      std::filesystem::path(folder) / std::filesystem::path(goldenPath).filename();
  EXPECT_TRUE(writePng(shown.string(), picture, keepAlpha)) << "cannot write " << shown;
}

// The largest difference of a single channel, not their sum. 0xFF102030 against 0x00122530 gives 5
// without alpha (green 0x20 to 0x25) and 255 with it.
int channelDifference(std::uint32_t a, std::uint32_t b, bool compareAlpha) {
  int worst = 0;
  for (int shift = 0; shift < (compareAlpha ? 32 : 24); shift += 8) {
    const int x = static_cast<int>((a >> shift) & 0xFF);
    const int y = static_cast<int>((b >> shift) & 0xFF);
    worst = std::max(worst, std::abs(x - y));
  }
  return worst;
}

}  // namespace

bool readPng(const std::string& path, Picture& out) {
  int width = 0;
  int height = 0;
  int channels = 0;
  // The 4 makes stb deliver RGBA whatever channels the file has; a file without alpha reads as
  // opaque. On failure `out` is left as it was.
  unsigned char* rgba = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!rgba) {
    return false;
  }
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < out.pixels.size(); ++i) {
    out.pixels[i] = (static_cast<std::uint32_t>(rgba[4 * i + 3]) << 24) |
                    (static_cast<std::uint32_t>(rgba[4 * i + 0]) << 16) |
                    (static_cast<std::uint32_t>(rgba[4 * i + 1]) << 8) | rgba[4 * i + 2];
  }
  stbi_image_free(rgba);
  return true;
}

::testing::AssertionResult matchesGolden(const Picture& actual, const std::string& goldenPath,
                                         int tolerance, bool compareAlpha) {
  showPicture(actual, goldenPath, compareAlpha);
  // Returns before the golden is read, so that a golden that does not exist yet can be created.
  if (updating()) {
    if (!writePng(goldenPath, actual, compareAlpha)) {
      return ::testing::AssertionFailure() << "cannot write golden " << goldenPath;
    }
    return ::testing::AssertionSuccess() << "golden rewritten: " << goldenPath;
  }
  std::ostringstream problem;
  Picture golden;
  if (!readPng(goldenPath, golden)) {
    problem << "no readable golden " << goldenPath;
  } else if (golden.width != actual.width || golden.height != actual.height) {
    problem << "size " << actual.width << "x" << actual.height << " differs from the golden's "
            << golden.width << "x" << golden.height;
  } else {
    int worst = 0;
    int count = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < actual.height; ++y) {
      for (int x = 0; x < actual.width; ++x) {
        const int d = channelDifference(actual.at(x, y), golden.at(x, y), compareAlpha);
        // A difference equal to the tolerance still passes: with a tolerance of 2, a pixel off by
        // 2 is fine and one off by 3 counts.
        if (d > tolerance) {
          if (count++ == 0) {
            firstX = x;
            firstY = y;
          }
        }
        worst = std::max(worst, d);
      }
    }
    if (count == 0) {
      return ::testing::AssertionSuccess();
    }
    problem << count << " pixels differ by more than " << tolerance << " (worst " << worst
            << "), first at (" << firstX << ", " << firstY << "): 0x" << std::hex
            << actual.at(firstX, firstY) << " instead of 0x" << golden.at(firstX, firstY)
            << std::dec;
  }
  // The stem drops folder and extension, so "data/menu.png" gives "menu.actual.png"; absolute()
  // resolves it against the current working folder, which lets the message name the full path.
  const std::filesystem::path written =
      std::filesystem::absolute(std::filesystem::path(goldenPath).stem().string() + ".actual.png");
  writePng(written.string(), actual, compareAlpha);
  return ::testing::AssertionFailure()
         << problem.str() << "; actual picture written to " << written.string();
}

}  // namespace testing_support
