/*
 * Keeps the mouse swap setting as -1, 0 or 1, where -1 defers to the system's own setting, asked
 * afresh each time.
 */
#include "input/InputState.h"

#include <platform/win32/SystemMetrics.h>

namespace Zelvo {

namespace {

bool systemSwapsButtons() {
  return GetSystemMetrics(SM_SWAPBUTTON) != 0;
}

}  // namespace

void InputState::setSwapMouse(const int& value) {
  swapMode = value < 0 ? -1 : (value != 0 ? 1 : 0);
  // Receivers get the resolved state, never the -1.
  const bool swapped = swapMode < 0 ? systemSwapsButtons() : swapMode == 1;
  swapChanged.emit(swapped);
}

bool InputState::isMouseSwapped() const {
  return swapMode < 0 ? systemSwapsButtons() : swapMode != 0;
}

}  // namespace Zelvo
