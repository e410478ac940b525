#pragma once
// The system mouse (internal to dinput8): relative counts since the last
// state read, the wheel in steps of 120, eight buttons; buffered events by
// DIMOFS_* offset. Counts come from the pointer's client positions, so they
// stop where the pointer meets the window's edge.

#include <array>

#include <platform/dinput8/InputDevice.h>

namespace platform::dinput8 {

class MouseDevice final : public InputDevice {
 public:
  MouseDevice();

 private:
  HRESULT readState(void* data) override;
  void handleEvent(const backend::BackendEvent& event) override;
  void releaseHeld() override;
  void onAcquired() override;
  void move(DWORD offset, LONG delta, LONG& sum);
  void setButton(int button, BYTE state);

  DIMOUSESTATE2 state_{};  // counts summed since the last read while acquired
  bool pointerKnown_ = false;
  int lastX_ = 0;
  int lastY_ = 0;
};

}  // namespace platform::dinput8
