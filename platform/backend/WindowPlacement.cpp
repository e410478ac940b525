/*
 * Fits a client rectangle and its frame into the usable area one axis at a time. The length is cut
 * before the start is moved, because the highest allowed start depends on the final length.
 */
#include "platform/backend/WindowPlacement.h"

#include <algorithm>

namespace platform::backend {

namespace {

// One axis: the client's start and length with the frame's two sides in
// [areaStart, areaStart + areaLength).
void windowPlacementAxis(int& start, int& length, int before, int after, int areaStart,
                         int areaLength) {
  length = std::max(1, std::min(length, areaLength - before - after));
  const int lowest = areaStart + before;
  // When the frame leaves no room, this keeps the range valid for std::clamp and the start lands
  // on lowest.
  const int highest = std::max(lowest, areaStart + areaLength - after - length);
  start = std::clamp(start, lowest, highest);
}

}  // namespace

DisplayRect placeInside(const DisplayRect& client, const FrameBorders& frame,
                        const DisplayRect& usable) {
  if (usable.width <= 0 || usable.height <= 0) {
    return client;
  }
  DisplayRect placed = client;
  windowPlacementAxis(placed.x, placed.width, frame.left, frame.right, usable.x, usable.width);
  windowPlacementAxis(placed.y, placed.height, frame.top, frame.bottom, usable.y, usable.height);
  return placed;
}

}  // namespace platform::backend
