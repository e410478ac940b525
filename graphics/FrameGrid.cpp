/*
 * Reads the description of a frame grid and cuts a texture into animation frames by it. read
 * brings the count and the column number into a usable range, and cut relies on that when it
 * divides by the columns and multiplies cell sizes.
 */
#include "graphics/FrameGrid.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include <core/LogModule.h>
#include <core/XMLNodeReading.h>

namespace Zelvo {
namespace {

// Cell corners are worked out in 64 bits and kept inside what a RECT holds,
// so that a large grid or start from data cannot overflow.
LONG toLong(std::int64_t value) {
  return static_cast<LONG>(std::clamp<std::int64_t>(value, std::numeric_limits<LONG>::min(),
                                                    std::numeric_limits<LONG>::max()));
}

void readStart(XMLAttribute& attribute, RECT& start) {
  const XMLValueList values = attribute.getValueList(L' ');
  LONG* const fields[] = {&start.left, &start.top, &start.right, &start.bottom};
  // Stops at the shorter of the list and the four edges; further values are ignored, and edges
  // without a value keep what `start` held.
  for (unsigned int i = 0; i < values.size() && i < 4; ++i) {
    *fields[i] = values.get(i)->getInt();
  }
}

}  // namespace

FrameGrid FrameGrid::read(const XMLNode* params, const RECT& defaultStart) {
  FrameGrid grid;
  grid.start = defaultStart;
  if (!params) {
    return grid;
  }
  readAttribute(*params, L"ANZ_FRAMES", grid.count);
  if (grid.count > kMostFrames) {
    globalLog().write(LogLevel::Important, LogType::Warning,
                      L"FRAME_PARAMS: ANZ_FRAMES=\"" + std::to_wstring(grid.count) +
                          L"\" is more than " + std::to_wstring(kMostFrames) +
                          L"; only so many frames are cut\n");
    grid.count = kMostFrames;
  }
  if (const XMLAttribute* columns = params->getAttribute(L"SPALTEN")) {
    // cut divides by this, so code that sets the field directly must keep it at 1 or more as well.
    grid.columns = std::max(columns->getInt(), 1);
  }
  readAttribute(*params, L"REVERSE", grid.reverse);
  if (XMLAttribute* start = params->getAttribute(L"RECT_START")) {
    readStart(*start, grid.start);
    grid.startGiven = true;
  }
  return grid;
}

void FrameGrid::cut(Texture2D* texture, std::vector<AnimationFrame>& out) const {
  // Widened before subtracting, because the difference of two LONG values may not fit in a LONG.
  const std::int64_t width = std::int64_t{start.right} - start.left;
  const std::int64_t height = std::int64_t{start.bottom} - start.top;
  for (int k = 0; k < count; ++k) {
    // Only the order changes, not the set of cells: with 5 frames reversed, k = 0 takes cell 4.
    // With 2 columns that is column 0, row 2, even though the last row is not full.
    const int cell = reverse ? count - 1 - k : k;
    const std::int64_t column = cell % columns;
    const std::int64_t row = cell / columns;
    const RECT rect{toLong(start.left + column * width), toLong(start.top + row * height),
                    toLong(start.left + (column + 1) * width),
                    toLong(start.top + (row + 1) * height)};
    out.emplace_back(texture, rect);
  }
}

}  // namespace Zelvo
