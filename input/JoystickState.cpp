/*
 * Turns a controller's raw axis and button data into bounded answers.
 */
#include "input/JoystickState.h"

namespace Zelvo {

float JoystickState::getAxis(const ZelvoAchse& axis) const {
  if (!present || axis < ACHSE_X_NEG || axis > ACHSE_Z2) {
    return 0.0f;
  }
  // Axis 10 gives 10 / 3 = 3, the X rotation; a raw 500 becomes 0.5.
  return achsePart(static_cast<float>(joystickAxis(state, axis / 3)) / 1000.0f, axis);
}

bool JoystickState::isButtonDown(const unsigned int& button) const {
  return present && button < sizeof(state.rgbButtons) && (state.rgbButtons[button] & 0x80) != 0;
}

}  // namespace Zelvo
