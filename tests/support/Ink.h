#pragma once
// Where a picture differs from its background: the box around those pixels
// and how many they are. Text tests measure what a draw left with it rather
// than compare whole pictures.

#include <algorithm>
#include <cstdint>

#include <tests/support/GoldenImage.h>

namespace testing_support {

struct Ink {
  int left = 1 << 30;
  int top = 1 << 30;
  int right = -1;  // exclusive
  int bottom = -1;
  int pixels = 0;

  bool any() const { return pixels > 0; }
  // No ink at all lies inside any rectangle.
  template <class Rect>
  bool inside(const Rect& r) const {
    return !any() || (left >= r.left && top >= r.top && right <= r.right && bottom <= r.bottom);
  }
};

// Colours compare without alpha; with `only` given, pixels of other colours
// are not ink either.
inline Ink inkOf(const Picture& p, std::uint32_t background, std::uint32_t only = 0) {
  Ink ink;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const std::uint32_t pixel = p.at(x, y) & 0xFFFFFF;
      if (pixel == (background & 0xFFFFFF) || (only && pixel != only)) {
        continue;
      }
      ink.left = std::min(ink.left, x);
      ink.top = std::min(ink.top, y);
      ink.right = std::max(ink.right, x + 1);
      ink.bottom = std::max(ink.bottom, y + 1);
      ++ink.pixels;
    }
  }
  return ink;
}

}  // namespace testing_support
