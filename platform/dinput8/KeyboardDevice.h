#pragma once
// The system keyboard (internal to dinput8): the 256 key states by scan
// code, bit 7 set while down, and one buffered event per change. A key
// reported down again while down (a repeat of the OS) is no change.

#include <array>

#include <platform/dinput8/InputDevice.h>

namespace platform::dinput8 {

class KeyboardDevice final : public InputDevice {
 public:
  KeyboardDevice();

 private:
  HRESULT readState(void* data) override;
  void handleEvent(const backend::BackendEvent& event) override;
  void releaseHeld() override;
  void setKey(int key, BYTE state);

  std::array<BYTE, 256> keys_{};
};

}  // namespace platform::dinput8
