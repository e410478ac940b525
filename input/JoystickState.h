#pragma once
// One game controller's state and signals, filled by the input interface's
// controller poll. A controller that is not present (not created, or not
// attached at start-up) fires nothing and answers every query with 0 or
// false.
//
// A plain value: a copy takes the state and its own clones of the signals'
// connections.

#include <string>

#include <core/sigslot.h>
#include <input/ZelvoAchse.h>
#include <platform/dinput8/DInputTypes.h>

namespace Zelvo {

class JoystickState {
 public:
  // X, Y, Z and the three rotations (axes 0 to 17) divided by 1000.
  float getAxis(const ZelvoAchse& axis) const;
  // Bit 7 of the button's byte (buttons 0 to 127).
  bool isButtonDown(const unsigned int& button) const;

  // Axes in -1000 ... 1000 by the range set at start-up.
  DIJOYSTATE2 state{};
  bool present = false;
  std::wstring name;

  // Every poll, for every axis that is not 0.
  sigslot::signal2<JoystickState&, const ZelvoAchse&> axisMoved;
  // Every poll, for every button that is down.
  sigslot::signal2<JoystickState&, const int&> buttonHeld;
  sigslot::signal2<JoystickState&, const int&> buttonReleased;
  sigslot::signal2<JoystickState&, const int&> buttonPressed;
};

// The six axes of a controller state in axis order: X, Y, Z, X, Y and Z
// rotation.
inline LONG joystickAxis(const DIJOYSTATE2& state, int physical) {
  const LONG values[] = {state.lX, state.lY, state.lZ, state.lRx, state.lRy, state.lRz};
  return values[physical];
}

}  // namespace Zelvo
