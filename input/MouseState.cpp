#include "input/MouseState.h"

#include <algorithm>

#include <input/DirectInputInterface.h>

namespace Zelvo {

namespace {

// Limits a coordinate to the screen and gives its share of the screen; an
// unknown (zero) screen size keeps the share at 0 rather than dividing by it.
void place(float& absolute, float& relative, float size) {
  absolute = std::clamp(absolute, 0.0f, std::max(size, 0.0f));
  relative = size > 0.0f ? absolute / size : 0.0f;
}

}  // namespace

bool MouseState::isButtonDown(const ZelvoMouseButton& button) const {
  int index = button;
  if (index < 0 || index >= kMouseButtonCount) {
    return false;
  }
  if (index < 2 && DirectInputInterface::getInputState().isMouseSwapped()) {
    index = 1 - index;
  }
  return (buttons[index] & 0x80) != 0;
}

float MouseState::getAxis(const ZelvoAchse& axis) const {
  if (axis < ACHSE_X_NEG || axis > ACHSE_Z) {
    return 0.0f;
  }
  const std::int32_t raw[] = {rawX, rawY, rawZ};
  return achsePart(static_cast<float>(raw[axis / 3]) / 1000.0f, axis);
}

void MouseState::moveBy(float dx, float dy, float screenWidth, float screenHeight) {
  absX += dx;
  absY += dy;
  freeX += dx;
  freeY += dy;
  place(absX, relX, screenWidth);
  place(absY, relY, screenHeight);
}

void MouseState::record(std::uint32_t tick) {
  history.push_back({tick, sumDeltaX, sumDeltaY, sumDeltaZ});
  while (tick - history.front().tick > historyLength) {
    history.pop_front();
  }
}

}  // namespace Zelvo
