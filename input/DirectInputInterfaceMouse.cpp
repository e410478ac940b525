// The mouse poll: from the queued window messages, or from the DirectInput
// mouse read as buffered events or as immediate state. Every poll that runs
// adds a record of its summed movement to the history.

#include <algorithm>
#include <cstdint>

#include <core/ScopedMeasure.h>
#include <input/DInputInitParams.h>
#include <input/DirectInputInterface.h>
#include <platform/win32/Clock.h>
#include <platform/win32/Messages.h>

namespace Zelvo {

namespace {

constexpr DWORD kMouseEventsPerPoll = 256;
constexpr wchar_t kMouseMeasure[] = L"UpdateLoop.DirectInputInterface.updateMouse";
constexpr int kPhysicalX = 0;
constexpr int kPhysicalY = 1;
constexpr int kPhysicalWheel = 6;

// The signed 16-bit halves of a message parameter.
float lowWord(LPARAM value) {
  return static_cast<float>(static_cast<std::int16_t>(value & 0xFFFF));
}
float highWord(LPARAM value) {
  return static_cast<float>(static_cast<std::int16_t>((value >> 16) & 0xFFFF));
}

void clearMovement(MouseState& mouse) {
  mouse.deltaX = mouse.deltaY = mouse.deltaZ = 0.0f;
  mouse.rawX = mouse.rawY = mouse.rawZ = 0;
}

}  // namespace

void DirectInputInterface::updateMouse() {
  const ScopedMeasure measure(kMouseMeasure);
  const std::uint32_t now = GetTickCount();
  if (settings_ && now - lastMousePoll_ >= state_.mousePollInterval) {
    lastMousePoll_ = now;
    if (settings_->useWindowMessages) {
      processMessages();
    } else if (mouse_ && settings_->bufferedMouse) {
      readBufferedMouse();
    } else if (mouse_) {
      readImmediateMouse();
    }
    state_.mouse.record(GetTickCount());
  }
}

// ---- Window messages -------------------------------------------------------

// The platform delivers logical buttons already: no swapping here.
void DirectInputInterface::processMessages() {
  MouseState& mouse = state_.mouse;
  clearMovement(mouse);
  mouse.sumDeltaX = mouse.sumDeltaY = mouse.sumDeltaZ = 0.0f;
  // Receivers may queue messages while theirs are handled; they wait for the
  // next poll.
  std::vector<QueuedMessage> queued;
  queued.swap(queuedMessages_);
  for (const QueuedMessage& message : queued) {
    processMessage(message);
  }
}

void DirectInputInterface::processMessage(const QueuedMessage& queued) {
  switch (queued.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
      moveMouseTo(lowWord(queued.lParam), highWord(queued.lParam));
      break;
    case WM_MOUSEWHEEL:
      if (const short steps = GET_WHEEL_DELTA_WPARAM(queued.wParam)) {
        turnWheel(steps);
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      messageButton(0, queued.message == WM_LBUTTONDOWN);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      messageButton(1, queued.message == WM_RBUTTONDOWN);
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      messageButton(2, queued.message == WM_MBUTTONDOWN);
      break;
    default:
      break;
  }
}

void DirectInputInterface::messageButton(int index, bool down) {
  state_.mouse.buttons[index] = down ? 0x80 : 0;
  emitMouseButton(index, down, false);
}

// X first, then Y, each only when it changes; window coordinates carry no
// sensitivity.
void DirectInputInterface::moveMouseTo(float x, float y) {
  const MouseState& mouse = state_.mouse;
  if (x != mouse.absX) {
    const float delta = x - mouse.absX;
    moveMouseAxis(kPhysicalX, delta, static_cast<std::int32_t>(delta));
  }
  if (y != mouse.absY) {
    const float delta = y - mouse.absY;
    moveMouseAxis(kPhysicalY, delta, static_cast<std::int32_t>(delta));
  }
}

// ---- DirectInput -----------------------------------------------------------

void DirectInputInterface::readBufferedMouse() {
  MouseState& mouse = state_.mouse;
  clearMovement(mouse);
  mouse.sumDeltaX = mouse.sumDeltaY = mouse.sumDeltaZ = 0.0f;
  std::vector<DIDEVICEOBJECTDATA> events(kMouseEventsPerPoll);
  DWORD count = kMouseEventsPerPoll;
  if (FAILED(mouse_->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events.data(), &count, 0))) {
    reacquire(mouse_.get());
    count = kMouseEventsPerPoll;
    if (FAILED(mouse_->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events.data(), &count, 0))) {
      return;
    }
  }
  count = std::min<DWORD>(count, kMouseEventsPerPoll);
  for (DWORD i = 0; i < count; ++i) {
    mouseEvent(events[i]);
  }
  if (count == 0) {
    return;
  }
  DIMOUSESTATE2 read{};
  if (!readMouseState(read)) {
    return;
  }
  mouse.rawX = read.lX;
  mouse.rawY = read.lY;
  mouse.rawZ = read.lZ;
  for (int i = 0; i < kMouseButtonCount; ++i) {
    mouse.buttons[i] = read.rgbButtons[i];
  }
  mouse.deltaX = state_.sensitivity * static_cast<float>(mouse.rawX);
  mouse.deltaY = state_.sensitivity * static_cast<float>(mouse.rawY);
  mouse.deltaZ = static_cast<float>(mouse.rawZ);
  // The summed movement is made of the events' deltas, which carry the
  // sensitivity already: it is not applied a second time.
}

void DirectInputInterface::mouseEvent(const DIDEVICEOBJECTDATA& event) {
  const std::int32_t data = static_cast<std::int32_t>(event.dwData);
  if (event.dwOfs == DIMOFS_X) {
    moveMouseAxis(kPhysicalX, state_.sensitivity * static_cast<float>(data), data);
  } else if (event.dwOfs == DIMOFS_Y) {
    moveMouseAxis(kPhysicalY, state_.sensitivity * static_cast<float>(data), data);
  } else if (event.dwOfs == DIMOFS_Z) {
    turnWheel(data);
  } else if (event.dwOfs >= DIMOFS_BUTTON0 && event.dwOfs <= DIMOFS_BUTTON7) {
    const int index = static_cast<int>(event.dwOfs - DIMOFS_BUTTON0);
    state_.mouse.buttons[index] = static_cast<unsigned char>(event.dwData & 0xFF);
    emitMouseButton(index, (event.dwData & 0x80) != 0, true);
  }
}

void DirectInputInterface::readImmediateMouse() {
  MouseState& mouse = state_.mouse;
  const std::array<unsigned char, kMouseButtonCount> before = mouse.buttons;
  DIMOUSESTATE2 read{};
  // A mouse that cannot be read changes nothing.
  if (!readMouseState(read)) {
    return;
  }
  mouse.rawX = read.lX;
  mouse.rawY = read.lY;
  mouse.rawZ = read.lZ;
  mouse.deltaX = mouse.sumDeltaX = state_.sensitivity * static_cast<float>(mouse.rawX);
  mouse.deltaY = mouse.sumDeltaY = state_.sensitivity * static_cast<float>(mouse.rawY);
  mouse.deltaZ = mouse.sumDeltaZ = static_cast<float>(mouse.rawZ);
  mouse.moveBy(mouse.deltaX, mouse.deltaY, static_cast<float>(screenWidth_),
               static_cast<float>(screenHeight_));
  const std::int32_t raws[] = {mouse.rawX, mouse.rawY, mouse.rawZ};
  const int physicals[] = {kPhysicalX, kPhysicalY, kPhysicalWheel};
  for (int i = 0; i < 3; ++i) {
    if (raws[i] < 0) {
      mouse.axisMoved.emit(mouse, negativeAchse(physicals[i]));
    }
    if (raws[i] > 0) {
      mouse.axisMoved.emit(mouse, positiveAchse(physicals[i]));
    }
    if (raws[i] != 0) {
      mouse.axisMoved.emit(mouse, signedAchse(physicals[i]));
    }
  }
  const bool swap = state_.isMouseSwapped();
  for (int i = 0; i < kMouseButtonCount; ++i) {
    mouse.buttons[i] = read.rgbButtons[i];
    const bool wasDown = (before[i] & 0x80) != 0;
    const bool isDown = (read.rgbButtons[i] & 0x80) != 0;
    const ZelvoMouseButton button = static_cast<ZelvoMouseButton>(swap && i < 2 ? 1 - i : i);
    if (isDown && !wasDown) {
      mouse.buttonPressed.emit(mouse, button);
    } else if (!isDown && wasDown) {
      mouse.buttonReleased.emit(mouse, button);
    }
  }
}

// The first read of a mouse that was never acquired fails and acquires it.
bool DirectInputInterface::readMouseState(DIMOUSESTATE2& out) {
  if (SUCCEEDED(mouse_->GetDeviceState(sizeof(DIMOUSESTATE2), &out))) {
    return true;
  }
  reacquire(mouse_.get());
  return SUCCEEDED(mouse_->GetDeviceState(sizeof(DIMOUSESTATE2), &out));
}

// ---- Shared steps ----------------------------------------------------------

// One axis moves: the other counts are 0; the position follows (X or Y);
// the direction part is emitted before the signed axis.
void DirectInputInterface::moveMouseAxis(int physical, float delta, std::int32_t raw) {
  MouseState& mouse = state_.mouse;
  const bool isX = physical == kPhysicalX;
  mouse.rawX = isX ? raw : 0;
  mouse.rawY = isX ? 0 : raw;
  mouse.rawZ = 0;
  mouse.deltaX = isX ? delta : 0.0f;
  mouse.deltaY = isX ? 0.0f : delta;
  mouse.deltaZ = 0.0f;
  mouse.sumDeltaX += mouse.deltaX;
  mouse.sumDeltaY += mouse.deltaY;
  mouse.moveBy(mouse.deltaX, mouse.deltaY, static_cast<float>(screenWidth_),
               static_cast<float>(screenHeight_));
  mouse.axisMoved.emit(mouse, delta > 0.0f ? positiveAchse(physical) : negativeAchse(physical));
  mouse.axisMoved.emit(mouse, signedAchse(physical));
}

// The wheel moves no position and carries no sensitivity.
void DirectInputInterface::turnWheel(std::int32_t steps) {
  MouseState& mouse = state_.mouse;
  mouse.rawX = mouse.rawY = 0;
  mouse.rawZ = steps;
  mouse.deltaX = mouse.deltaY = 0.0f;
  mouse.deltaZ = static_cast<float>(steps);
  mouse.sumDeltaZ += mouse.deltaZ;
  mouse.axisMoved.emit(mouse,
                       steps > 0 ? positiveAchse(kPhysicalWheel) : negativeAchse(kPhysicalWheel));
  mouse.axisMoved.emit(mouse, signedAchse(kPhysicalWheel));
}

// The button's byte is set already. `swap`: exchange buttons 0 and 1 in the
// signal while the settings swap them (DirectInput reports the device's
// buttons).
void DirectInputInterface::emitMouseButton(int index, bool down, bool swap) {
  MouseState& mouse = state_.mouse;
  clearMovement(mouse);
  int number = index;
  if (swap && index < 2 && state_.isMouseSwapped()) {
    number = 1 - index;
  }
  const ZelvoMouseButton button = static_cast<ZelvoMouseButton>(number);
  if (down) {
    mouse.buttonPressed.emit(mouse, button);
  } else {
    mouse.buttonReleased.emit(mouse, button);
  }
}

}  // namespace Zelvo
