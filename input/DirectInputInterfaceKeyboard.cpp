// The keyboard poll: reads the keyboard, buffered or immediately, and emits
// the key signals. Within one poll every event's signals come before any
// held or repeat signal; repeats fall on poll times.

#include <core/ScopedMeasure.h>
#include <input/DInputInitParams.h>
#include <input/DirectInputInterface.h>
#include <platform/win32/Clock.h>

namespace Zelvo {

namespace {

constexpr DWORD kKeyEventsPerPoll = 8;
constexpr wchar_t kKeyboardMeasure[] = L"UpdateLoop.DirectInputInterface.updateKeyBoard";

bool down(unsigned char state) {
  return (state & 0x80) != 0;
}

// The device stamps a press when the poll takes it from the window system,
// which may be a tick after `now`, the moment the poll began. Measured from
// a later stamp, the repeat check would find its delay long past (the
// difference wraps) and type the key twice; such a press counts from `now`.
std::uint32_t pressTime(std::uint32_t stamp, std::uint32_t now) {
  return static_cast<std::int32_t>(now - stamp) < 0 ? now : stamp;
}

}  // namespace

void DirectInputInterface::updateKeyBoard() {
  const ScopedMeasure measure(kKeyboardMeasure);
  const std::uint32_t now = GetTickCount();
  if (keyboard_ && settings_ && now - lastKeyboardPoll_ >= state_.keyboardPollInterval) {
    lastKeyboardPoll_ = now;
    const std::array<unsigned char, 256> before = state_.keyboard.keys;
    if (settings_->bufferedKeyboard) {
      readBufferedKeys(before, now);
    } else {
      readImmediateKeys(before, now);
    }
  }
}

// Events the poll does not take stay in the device for the next one.
void DirectInputInterface::readBufferedKeys(const std::array<unsigned char, 256>& before,
                                            std::uint32_t now) {
  KeyState& keys = state_.keyboard;
  DIDEVICEOBJECTDATA events[kKeyEventsPerPoll];
  DWORD count = kKeyEventsPerPoll;
  if (FAILED(keyboard_->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &count, 0))) {
    reacquire(keyboard_.get());
    count = kKeyEventsPerPoll;
    if (FAILED(keyboard_->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &count, 0))) {
      count = 0;
      releaseAllKeys();
    }
  }
  for (DWORD i = 0; i < count && i < kKeyEventsPerPoll; ++i) {
    const unsigned char key = static_cast<unsigned char>(events[i].dwOfs);
    keys.keys[key] = static_cast<unsigned char>(events[i].dwData & 0xFF);
    if (keys.keys[key] != 0) {
      keyWentDown(key, pressTime(events[i].dwTimeStamp, now));
    } else if (consoleClosed()) {
      keys.keyReleased.emit(keys, key);
    }
  }
  for (int code = 0; code < 256; ++code) {
    const unsigned char key = static_cast<unsigned char>(code);
    keys.pressed[key] = !down(before[key]) && down(keys.keys[key]) ? 1 : 0;
    if (down(keys.keys[key])) {
      keyIsDown(key, now);
    }
  }
}

void DirectInputInterface::readImmediateKeys(const std::array<unsigned char, 256>& before,
                                             std::uint32_t now) {
  KeyState& keys = state_.keyboard;
  std::array<unsigned char, 256> read{};
  if (FAILED(keyboard_->GetDeviceState(sizeof(read), read.data()))) {
    reacquire(keyboard_.get());
    // A keyboard that cannot be read (the window is in the background) has
    // every key up: a key let go meanwhile would otherwise stay down and
    // repeat until it is pressed again.
    if (FAILED(keyboard_->GetDeviceState(sizeof(read), read.data()))) {
      read.fill(0);
    }
  }
  keys.keys = read;
  for (int code = 0; code < 256; ++code) {
    const unsigned char key = static_cast<unsigned char>(code);
    if (down(before[key]) && !down(keys.keys[key]) && consoleClosed()) {
      keys.keyReleased.emit(keys, key);
    }
    keys.pressed[key] = !down(before[key]) && down(keys.keys[key]) ? 1 : 0;
    if (keys.pressed[key]) {
      keyWentDown(key, now);
    }
    if (down(keys.keys[key])) {
      keyIsDown(key, now);
    }
  }
}

// The down edge: typed-always also while the console is open, pressed and
// typed only while it is closed.
void DirectInputInterface::keyWentDown(unsigned char key, std::uint32_t time) {
  KeyState& keys = state_.keyboard;
  keys.repeatTime[key] = time;
  keys.repeating[key] = 0;
  keys.keyTypedAlways.emit(keys, key);
  if (consoleClosed()) {
    keys.pressed[key] = 1;
    keys.keyPressed.emit(keys, key);
    keys.keyTyped.emit(keys, key);
  }
}

// Held, then the repeat check: the delay after the press, then the
// interval after each repeat, both from the start settings.
void DirectInputInterface::keyIsDown(unsigned char key, std::uint32_t now) {
  KeyState& keys = state_.keyboard;
  if (consoleClosed()) {
    keys.keyHeld.emit(keys, key);
  }
  const std::uint32_t threshold =
      keys.repeating[key] ? settings_->keyRepeatInterval : settings_->keyRepeatDelay;
  if (now - keys.repeatTime[key] < threshold) {
    return;
  }
  keys.repeatTime[key] = now;
  keys.repeating[key] = 1;
  keys.keyTypedAlways.emit(keys, key);
  if (consoleClosed()) {
    keys.keyTyped.emit(keys, key);
  }
}

// A keyboard that cannot be read (the window is in the background) has every
// key up: a buffered keyboard never reports a key let go meanwhile, which
// would otherwise stay down and repeat until it is pressed again.
void DirectInputInterface::releaseAllKeys() {
  KeyState& keys = state_.keyboard;
  for (int code = 0; code < 256; ++code) {
    const unsigned char key = static_cast<unsigned char>(code);
    if (!down(keys.keys[key])) {
      continue;
    }
    keys.keys[key] = 0;
    keys.repeating[key] = 0;
    if (consoleClosed()) {
      keys.keyReleased.emit(keys, key);
    }
  }
}

}  // namespace Zelvo
