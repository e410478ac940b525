// The controller poll: every controller found at start-up, every update
// step. Buttons report their edges and, while down, held; axes report on
// every poll while they are not at rest.

#include <core/ScopedMeasure.h>
#include <input/DirectInputInterface.h>

namespace Zelvo {

namespace {

constexpr wchar_t kJoysticksMeasure[] = L"UpdateLoop.DirectInputInterface.updateJoysticks";
constexpr int kButtons = 128;
constexpr int kAxes = 6;

}  // namespace

void DirectInputInterface::updateJoysticks() {
  const ScopedMeasure measure(kJoysticksMeasure);
  for (std::size_t i = 0; i < controllers_.size() && i < state_.controllers.size(); ++i) {
    pollJoystick(i);
  }
}

// A controller is read even while not present; one that cannot be read
// keeps its previous state.
void DirectInputInterface::pollJoystick(std::size_t index) {
  JoystickState& joystick = state_.controllers[index];
  const DIJOYSTATE2 before = joystick.state;
  if (IDirectInputDevice8W* device = controllers_[index].device.get()) {
    DIJOYSTATE2 read = before;
    if (FAILED(device->GetDeviceState(sizeof(DIJOYSTATE2), &read))) {
      reacquire(device);
      read = before;
      if (FAILED(device->GetDeviceState(sizeof(DIJOYSTATE2), &read))) {
        read = before;
      }
    }
    joystick.state = read;
  }
  if (!joystick.present) {
    return;
  }
  for (int button = 0; button < kButtons; ++button) {
    const bool wasDown = (before.rgbButtons[button] & 0x80) != 0;
    const bool isDown = (joystick.state.rgbButtons[button] & 0x80) != 0;
    if (wasDown && !isDown) {
      joystick.buttonReleased.emit(joystick, button);
    }
    if (!wasDown && isDown) {
      joystick.buttonPressed.emit(joystick, button);
    }
    if (isDown) {
      joystick.buttonHeld.emit(joystick, button);
    }
  }
  for (int physical = 0; physical < kAxes; ++physical) {
    const LONG value = joystickAxis(joystick.state, physical);
    if (value < 0) {
      joystick.axisMoved.emit(joystick, negativeAchse(physical));
    }
    if (value > 0) {
      joystick.axisMoved.emit(joystick, positiveAchse(physical));
    }
    if (value != 0) {
      joystick.axisMoved.emit(joystick, signedAchse(physical));
    }
  }
}

}  // namespace Zelvo
