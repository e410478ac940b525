#pragma once
// Where a frame lands when it is shown in a larger or differently shaped
// area: scaled by one factor both ways and centred, so that nothing is drawn
// out of shape. The area left over on two opposite sides is the bars.

#include <cstdint>

#include <platform/backend/Backend.h>

namespace platform::backend {

struct Letterbox {
  int frameWidth = 0;
  int frameHeight = 0;
  DisplayRect picture;  // in the area's pixels

  // The frame pixel under an area position; positions on the bars go to
  // the nearest edge of the frame.
  void toFrame(int& x, int& y) const;

  bool operator==(const Letterbox&) const = default;
};

// The largest picture of the frame's shape in an area of the given size; an
// empty frame or area gives the whole area.
Letterbox fitFrame(int frameWidth, int frameHeight, int areaWidth, int areaHeight);

// The colour of the bars: the mean of the frame's pixels along the edges the
// bars lie beside (left and right columns, or top and bottom rows), opaque,
// 0xFFRRGGBB. `pixels` holds the box's frame, rows `pitch` bytes apart.
std::uint32_t barColour(const Letterbox& box, const std::uint32_t* pixels, int pitch);

}  // namespace platform::backend
