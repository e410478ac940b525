/*
 * Works out where a frame lies in an area, leads positions back to frame pixels and averages the
 * frame's edges into a colour for the bars. fitFrame makes the box that the other two read, so
 * toFrame expects positions in the pixels of the area the box was fitted to.
 */
#include "platform/backend/Letterbox.h"

#include <algorithm>
#include <cstdint>

namespace platform::backend {

namespace {

int letterboxToAxis(int position, int start, int length, int frameLength) {
  if (length <= 0 || frameLength <= 0) {
    return position;
  }
  // Widened before multiplying, so that the product cannot overflow an int. With a 640 wide frame
  // shown 960 wide from 160 on, position 640 gives 480 * 640 / 960 = 320.
  const std::int64_t scaled = static_cast<std::int64_t>(position - start) * frameLength / length;
  return static_cast<int>(std::clamp<std::int64_t>(scaled, 0, frameLength - 1));
}

}  // namespace

void Letterbox::toFrame(int& x, int& y) const {
  x = letterboxToAxis(x, picture.x, picture.width, frameWidth);
  y = letterboxToAxis(y, picture.y, picture.height, frameHeight);
}

std::uint32_t barColour(const Letterbox& box, const std::uint32_t* pixels, int pitch) {
  // fitFrame shrinks one axis at most, so there is one pair of bars. Without bars the top and
  // bottom rows are averaged.
  const bool sideBars = box.picture.x > 0;
  const int count = sideBars ? box.frameHeight : box.frameWidth;
  if (!pixels || count <= 0) {
    return 0xFF000000u;
  }
  const auto at = [&](int x, int y) {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch / 4) +
                  static_cast<std::size_t>(x)];
  };
  std::uint64_t sums[3] = {0, 0, 0};
  for (int i = 0; i < count; ++i) {
    for (const std::uint32_t pixel :
         {sideBars ? at(0, i) : at(i, 0),
          sideBars ? at(box.frameWidth - 1, i) : at(i, box.frameHeight - 1)}) {
      sums[0] += (pixel >> 16) & 0xFF;
      sums[1] += (pixel >> 8) & 0xFF;
      sums[2] += pixel & 0xFF;
    }
  }
  // Each step above added two pixels, one from either edge.
  const std::uint64_t n = 2u * static_cast<std::uint64_t>(count);
  return 0xFF000000u | static_cast<std::uint32_t>(sums[0] / n) << 16 |
         static_cast<std::uint32_t>(sums[1] / n) << 8 | static_cast<std::uint32_t>(sums[2] / n);
}

Letterbox fitFrame(int frameWidth, int frameHeight, int areaWidth, int areaHeight) {
  Letterbox box{frameWidth, frameHeight, {0, 0, areaWidth, areaHeight}};
  if (frameWidth <= 0 || frameHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) {
    return box;
  }
  // Compared as products, so that equal shapes fill the area exactly.
  const std::int64_t frameShape = static_cast<std::int64_t>(frameWidth) * areaHeight;
  const std::int64_t areaShape = static_cast<std::int64_t>(areaWidth) * frameHeight;
  // A 640x480 frame in 1920x1080 compares 691200 with 921600: the width becomes 691200 / 480 =
  // 1440 and x (1920 - 1440) / 2 = 240.
  if (frameShape < areaShape) {
    box.picture.width = static_cast<int>(frameShape / frameHeight);
    box.picture.x = (areaWidth - box.picture.width) / 2;
  } else if (frameShape > areaShape) {
    box.picture.height = static_cast<int>(areaShape / frameWidth);
    box.picture.y = (areaHeight - box.picture.height) / 2;
  }
  return box;
}

}  // namespace platform::backend
