#include "platform/win32/EventTranslator.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <platform/backend/ScanCodes.h>
#include <platform/win32/Clock.h>
#include <platform/win32/Keyboard.h>
#include <platform/win32/MessageQueue.h>
#include <platform/win32/SystemMetrics.h>
#include <platform/win32/Utf8.h>
#include <platform/win32/WindowRegistry.h>

namespace platform::win32 {

namespace {

// Windows' default double-click time.
constexpr DWORD kDoubleClickMs = 500;

struct ButtonMessages {
  UINT down;
  UINT up;
  UINT doubleClick;
  WPARAM flag;
};

// Left, right, middle; other buttons have no messages here.
constexpr ButtonMessages kButtons[] = {
    {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, MK_LBUTTON},
    {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, MK_RBUTTON},
    {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, MK_MBUTTON},
};

LPARAM pointParam(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)),
                    static_cast<WORD>(static_cast<short>(y)));
}

// The buttons and modifier keys held, as mouse messages carry them.
WPARAM mouseKeys() {
  const InputState& input = inputState();
  WPARAM keys = input.buttons;
  if (input.keys[DIK_LSHIFT] || input.keys[DIK_RSHIFT]) {
    keys |= MK_SHIFT;
  }
  if (input.keys[DIK_LCONTROL] || input.keys[DIK_RCONTROL]) {
    keys |= MK_CONTROL;
  }
  return keys;
}

// Repeat count 1, the scan code, the extended-key bit (E0 keys), and for a
// release the previous-state and transition bits.
LPARAM keyParam(int scanCode, bool down) {
  DWORD value = 1 | (static_cast<DWORD>(scanCode & 0x7F) << 16);
  if (scanCode & 0x80) {
    value |= 1u << 24;
  }
  if (!down) {
    value |= (1u << 30) | (1u << 31);
  }
  return static_cast<LPARAM>(static_cast<std::int32_t>(value));
}

// Remembers where the pointer is, in the client area and on the desktop.
void notePointer(const WindowRecord& window, int x, int y) {
  const RECT client = clientRectOnDesktop(window);
  inputState().client = {x, y};
  inputState().cursor = {client.left + x, client.top + y};
}

void post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::wstring text = {}) {
  messageQueue().post(makeMessage(hwnd, message, wParam, lParam), std::move(text));
}

class EventTranslator final : public backend::EventSink {
 public:
  void onBackendEvent(const backend::BackendEvent& event) override;

 private:
  void onKey(const backend::BackendEvent& event, HWND hwnd);
  void onPointer(const backend::BackendEvent& event, WindowRecord& window);
  void onButton(const backend::BackendEvent& event, const WindowRecord& window);
  static void onWindowGeometry(const backend::BackendEvent& event, WindowRecord& window);
};

void EventTranslator::onBackendEvent(const backend::BackendEvent& event) {
  using Kind = backend::BackendEvent::Kind;
  if (event.kind == Kind::DisplayChanged) {
    const backend::DisplayMode mode = backend::current().desktopMode();
    const LPARAM size = pointParam(mode.width, mode.height);
    for (HWND hwnd : windowRegistry().handles()) {
      post(hwnd, WM_DISPLAYCHANGE, static_cast<WPARAM>(mode.bitsPerPixel), size);
    }
    return;
  }
  if (event.kind == Kind::KeymapChanged) {
    const auto layout = reinterpret_cast<LPARAM>(GetKeyboardLayout(0));
    for (HWND hwnd : windowRegistry().handles()) {
      post(hwnd, WM_INPUTLANGCHANGE, 0, layout);
    }
    return;
  }
  WindowRecord* window = windowRegistry().findByBackendId(event.window);
  // Key state follows the keyboard even without a window, so a release that
  // arrives after the window is gone does not leave a key stuck.
  if (event.kind == Kind::KeyDown || event.kind == Kind::KeyUp) {
    onKey(event, window ? window->hwnd : nullptr);
    return;
  }
  if (event.kind == Kind::MouseButtonUp && event.button >= 0 && event.button < 3) {
    inputState().buttons &= ~kButtons[event.button].flag;
  }
  if (!window) {
    return;
  }
  const HWND hwnd = window->hwnd;
  switch (event.kind) {
    case Kind::FocusGained:
      windowRegistry().focus = hwnd;
      post(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
      break;
    case Kind::FocusLost:
      if (windowRegistry().focus == hwnd) {
        windowRegistry().focus = nullptr;
      }
      post(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
      break;
    case Kind::CloseRequested:
      post(hwnd, WM_CLOSE, 0, 0);
      break;
    case Kind::Text: {
      const std::wstring text = fromUtf8(event.text);
      if (text.size() == 1 && inputState().lastKeyDown > 0) {
        inputState().typed[static_cast<std::size_t>(inputState().lastKeyDown)] = text[0];
      }
      if (!messageQueue().addTextToLastKeyDown(hwnd, text)) {
        for (wchar_t unit : text) {
          post(hwnd, WM_CHAR, static_cast<WPARAM>(unit), 1);
        }
      }
      break;
    }
    case Kind::MouseMove:
    case Kind::MouseWheel:
    case Kind::MouseLeft:
      onPointer(event, *window);
      break;
    case Kind::MouseButtonDown:
    case Kind::MouseButtonUp:
      onButton(event, *window);
      break;
    case Kind::WindowMoved:
    case Kind::WindowResized:
      onWindowGeometry(event, *window);
      break;
    default:
      break;
  }
}

void EventTranslator::onKey(const backend::BackendEvent& event, HWND hwnd) {
  if (event.key <= 0 || event.key > 0xFF) {
    return;
  }
  const bool down = event.kind == backend::BackendEvent::Kind::KeyDown;
  inputState().keys[static_cast<std::size_t>(event.key)] = down;
  if (down) {
    inputState().typed[static_cast<std::size_t>(event.key)] = 0;
    inputState().lastKeyDown = event.key;
  }
  const int virtualKey = virtualKeyFromScanCode(event.key);
  if (!hwnd || virtualKey == 0) {
    return;
  }
  post(hwnd, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(virtualKey),
       keyParam(event.key, down));
}

void EventTranslator::onPointer(const backend::BackendEvent& event, WindowRecord& window) {
  InputState& input = inputState();
  using Kind = backend::BackendEvent::Kind;
  if (event.kind == Kind::MouseLeft) {
    // The one reader of this message takes its lParam for a client position,
    // so the last client position goes there rather than a desktop one: the
    // game's pointer then does not jump when the system pointer leaves.
    post(window.hwnd, WM_NCMOUSEMOVE, HTNOWHERE, pointParam(input.client.x, input.client.y));
    return;
  }
  notePointer(window, event.x, event.y);
  if (event.kind == Kind::MouseMove) {
    post(window.hwnd, WM_MOUSEMOVE, mouseKeys(), pointParam(event.x, event.y));
    return;
  }
  // The wheel message carries desktop coordinates, as on Windows.
  const int delta = std::clamp(event.wheel * WHEEL_DELTA, -32768, 32767);
  post(window.hwnd, WM_MOUSEWHEEL,
       MAKEWPARAM(static_cast<WORD>(mouseKeys()), static_cast<WORD>(static_cast<short>(delta))),
       pointParam(input.cursor.x, input.cursor.y));
}

// A press is a double click when the class asks for them and it follows a
// press of the same button in the same window within the double-click time
// and near the same spot. The press after a double click starts afresh.
void EventTranslator::onButton(const backend::BackendEvent& event, const WindowRecord& window) {
  if (event.button < 0 || event.button >= 3) {
    return;
  }
  const ButtonMessages& messages = kButtons[event.button];
  InputState& input = inputState();
  notePointer(window, event.x, event.y);
  if (event.kind == backend::BackendEvent::Kind::MouseButtonUp) {
    post(window.hwnd, messages.up, mouseKeys(), pointParam(event.x, event.y));
    return;
  }
  input.buttons |= messages.flag;
  const DWORD now = GetTickCount();
  InputState::Click& last = input.lastClick;
  const bool doubleClick = (window.classStyle & CS_DBLCLKS) && last.hwnd == window.hwnd &&
                           last.button == event.button && now - last.time < kDoubleClickMs &&
                           std::abs(event.x - last.at.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                           std::abs(event.y - last.at.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  if (doubleClick) {
    last = InputState::Click{};
  } else {
    last = {window.hwnd, event.button, now, {event.x, event.y}};
  }
  post(window.hwnd, doubleClick ? messages.doubleClick : messages.down, mouseKeys(),
       pointParam(event.x, event.y));
}

// The window system moved or resized the window: keep the records in step,
// with the frame around the client area as before.
void EventTranslator::onWindowGeometry(const backend::BackendEvent& event, WindowRecord& window) {
  const RECT frame = frameFor(window.frameStyle);
  RECT client = clientRectOnDesktop(window);
  if (event.kind == backend::BackendEvent::Kind::WindowMoved) {
    client = {event.x, event.y, event.x + (client.right - client.left),
              event.y + (client.bottom - client.top)};
  } else {
    client.right = client.left + std::max(0, event.x);
    client.bottom = client.top + std::max(0, event.y);
  }
  window.outer = {client.left - frame.left, client.top - frame.top, client.right + frame.right,
                  client.bottom + frame.bottom};
}

}  // namespace

// Never destroyed, like the window records.
InputState& inputState() {
  static auto* state = new InputState;
  return *state;
}

void resetInputState() {
  inputState() = InputState{};
}

namespace {

// Never destroyed: devices held by static objects remove themselves at exit.
std::vector<backend::EventSink*>& eventListeners() {
  static auto* listeners = new std::vector<backend::EventSink*>;
  return *listeners;
}

// Window messages first, then the listeners. A listener removed by another
// while an event is handed out is skipped.
class EventDispatch final : public backend::EventSink {
 public:
  void onBackendEvent(const backend::BackendEvent& event) override {
    translator_.onBackendEvent(event);
    const std::vector<backend::EventSink*> listeners = eventListeners();
    for (backend::EventSink* listener : listeners) {
      if (std::find(eventListeners().begin(), eventListeners().end(), listener) !=
          eventListeners().end()) {
        listener->onBackendEvent(event);
      }
    }
  }

 private:
  EventTranslator translator_;
};

}  // namespace

void addEventListener(backend::EventSink* listener) {
  auto& listeners = eventListeners();
  if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
    listeners.push_back(listener);
  }
}

void removeEventListener(backend::EventSink* listener) {
  std::erase(eventListeners(), listener);
}

void pumpBackendEvents() {
  static auto* dispatch = new EventDispatch;
  backend::current().pumpEvents(*dispatch);
}

MSG makeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg{};
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = GetTickCount();
  msg.pt = inputState().cursor;
  return msg;
}

}  // namespace platform::win32
