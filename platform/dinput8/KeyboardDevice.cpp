#include "platform/dinput8/KeyboardDevice.h"

#include <cstring>

namespace platform::dinput8 {

namespace {

constexpr BYTE kKeyDown = 0x80;

}  // namespace

KeyboardDevice::KeyboardDevice() : InputDevice(kKeyboardDevType, sizeof(keys_)) {}

HRESULT KeyboardDevice::readState(void* data) {
  std::memcpy(data, keys_.data(), keys_.size());
  return DI_OK;
}

void KeyboardDevice::handleEvent(const backend::BackendEvent& event) {
  if (event.kind == backend::BackendEvent::Kind::KeyDown) {
    setKey(event.key, kKeyDown);
  } else if (event.kind == backend::BackendEvent::Kind::KeyUp) {
    setKey(event.key, 0);
  }
}

void KeyboardDevice::setKey(int key, BYTE state) {
  if (key <= 0 || key >= static_cast<int>(keys_.size()) || keys_[key] == state) {
    return;
  }
  keys_[key] = state;
  bufferEvent(static_cast<DWORD>(key), state);
}

// Keys released in another window never reach us, so the keys held are let
// go when the focus goes; the reader sees their releases after re-acquiring.
void KeyboardDevice::releaseHeld() {
  for (int key = 0; key < static_cast<int>(keys_.size()); ++key) {
    setKey(key, 0);
  }
}

}  // namespace platform::dinput8
