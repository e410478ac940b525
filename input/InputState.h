#pragma once
// Everything the input interface knows about its devices, handed out as one
// block: the keyboard, the mouse, one record per game controller, and the
// input settings in force with a signal for each as it is applied.
//
// The defaults hold only until the interface applies the start settings.
// A plain value: the game may copy the whole block.

#include <cstdint>
#include <vector>

#include <core/sigslot.h>
#include <input/JoystickState.h>
#include <input/KeyState.h>
#include <input/MouseState.h>

namespace Zelvo {

class InputState {
 public:
  // Negative: follow the system's swapped-buttons setting (mode -1); else
  // 1 for non-zero, 0 for zero. Emits swapChanged with the swap state.
  void setSwapMouse(const int& value);
  // Whether buttons 0 and 1 are exchanged; mode -1 asks the system at each
  // call.
  bool isMouseSwapped() const;

  KeyState keyboard;
  MouseState mouse;
  // One per controller found at start-up, in enumeration order.
  std::vector<JoystickState> controllers;

  sigslot::signal1<const float&> sensitivityChanged;
  sigslot::signal1<const bool&> swapChanged;
  sigslot::signal1<const std::uint32_t&> mousePollRateChanged;
  sigslot::signal1<const std::uint32_t&> keyboardPollRateChanged;
  sigslot::signal2<const std::uint32_t&, const std::uint32_t&> keyRepeatChanged;

  // -1 follow the system, 0 never swap, 1 swap buttons 0 and 1.
  std::int32_t swapMode = 0;
  // configuredSensitivity times sensitivityFactor; DirectInput mouse
  // movement is multiplied by it.
  float sensitivity = 1.0f;
  float configuredSensitivity = 1.0f;
  float sensitivityFactor = 1.0f;
  // Milliseconds.
  std::uint32_t mousePollInterval = 10;
  std::uint32_t keyboardPollInterval = 10;
  std::uint32_t repeatDelay = 500;
  std::uint32_t repeatInterval = 100;
};

}  // namespace Zelvo
