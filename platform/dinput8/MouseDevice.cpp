/*
 * Turns backend mouse events into a state block that readState copies out and into buffered
 * events. Pointer positions arrive as absolute values, so handleEvent subtracts the last one it
 * stored, and pointerKnown_ tells whether there is one to subtract from. Movement and the wheel go
 * through move, buttons through setButton; both skip input that changes nothing, then update
 * state_ before buffering.
 */
#include "platform/dinput8/MouseDevice.h"

#include <cstring>

namespace platform::dinput8 {

namespace {

constexpr BYTE kButtonDown = 0x80;
constexpr LONG kWheelStep = 120;
constexpr int kButtons = 8;

}  // namespace

MouseDevice::MouseDevice() : InputDevice(kMouseDevType, sizeof(DIMOUSESTATE2)) {
  addObject(GUID_XAxis, DIMOFS_X, DIDFT_RELAXIS, 0, L"X-axis");
  addObject(GUID_YAxis, DIMOFS_Y, DIDFT_RELAXIS, 1, L"Y-axis");
  addObject(GUID_ZAxis, DIMOFS_Z, DIDFT_RELAXIS, 2, L"Wheel");
  for (int i = 0; i < kButtons; ++i) {
    addObject(GUID_Button, DIMOFS_BUTTON0 + i, DIDFT_PSHBUTTON, i, L"Button " + std::to_wstring(i));
  }
}

HRESULT MouseDevice::readState(void* data) {
  std::memcpy(data, &state_, sizeof(state_));
  // Reading uses up the counts: moves of 3 and 4 read as 7, then as 0. Buttons keep their state.
  state_.lX = state_.lY = state_.lZ = 0;
  return DI_OK;
}

void MouseDevice::handleEvent(const backend::BackendEvent& event) {
  using Kind = backend::BackendEvent::Kind;
  switch (event.kind) {
    case Kind::MouseMove:
      if (pointerKnown_) {
        move(DIMOFS_X, event.x - lastX_, state_.lX);
        move(DIMOFS_Y, event.y - lastY_, state_.lY);
      }
      // Stored even when move drops the delta, so the next difference starts from the latest
      // position.
      pointerKnown_ = true;
      lastX_ = event.x;
      lastY_ = event.y;
      break;
    case Kind::MouseWheel:
      move(DIMOFS_Z, event.wheel * kWheelStep, state_.lZ);
      break;
    case Kind::MouseButtonDown:
    case Kind::MouseButtonUp:
      setButton(event.button, event.kind == Kind::MouseButtonDown ? kButtonDown : 0);
      break;
    case Kind::MouseLeft:
    case Kind::FocusLost:
      // Where the pointer comes back is no motion of the mouse.
      pointerKnown_ = false;
      break;
    default:
      break;
  }
}

void MouseDevice::move(DWORD offset, LONG delta, LONG& sum) {
  if (delta == 0 || !isAcquired()) {
    return;
  }
  sum += delta;
  // A negative delta wraps: -120 is buffered as 0xFFFFFF88 and gives -120 again as a LONG.
  bufferEvent(offset, static_cast<DWORD>(delta));
}

void MouseDevice::setButton(int button, BYTE state) {
  if (button < 0 || button >= kButtons || state_.rgbButtons[button] == state) {
    return;
  }
  state_.rgbButtons[button] = state;
  bufferEvent(DIMOFS_BUTTON0 + static_cast<DWORD>(button), state);
}

void MouseDevice::releaseHeld() {
  for (int button = 0; button < kButtons; ++button) {
    // Going through setButton buffers a release for a held button and skips one already up.
    setButton(button, 0);
  }
  pointerKnown_ = false;
}

// Motion while the device was not acquired is no motion of the reader.
void MouseDevice::onAcquired() {
  state_.lX = state_.lY = state_.lZ = 0;
}

}  // namespace platform::dinput8
