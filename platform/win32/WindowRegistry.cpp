/*
 * Keeps window classes and window records, and works out from a record the frame, the client area
 * and the configuration for the backend. Handles are numbers used as map keys and are never
 * dereferenced, so a stale one simply fails the lookup. The geometry builds up in steps:
 * frameFor() gives the border, clientRectOnDesktop() takes it off the outer rectangle, and
 * backendConfigFor() passes the result on.
 */
#include "platform/win32/WindowRegistry.h"

#include <algorithm>

#include <platform/crt/LetterCase.h>
#include <platform/win32/SystemMetrics.h>
#include <platform/win32/Utf8.h>

namespace platform::win32 {

namespace {

HWND toHandle(std::uintptr_t value) {
  return reinterpret_cast<HWND>(value);
}
std::uintptr_t toValue(HWND hwnd) {
  return reinterpret_cast<std::uintptr_t>(hwnd);
}

}  // namespace

bool WindowRegistry::addClass(const WindowClass& windowClass) {
  if (findClass(windowClass.name)) {
    return false;
  }
  classes_.push_back(windowClass);
  return true;
}

const WindowClass* WindowRegistry::findClass(const std::wstring& name) const {
  for (const WindowClass& windowClass : classes_) {
    // Class names compare like Windows compares them: A-Z without case.
    if (crt::equalIgnoringAtoZ(windowClass.name, name)) {
      // Points into the vector, so a later addClass() may invalidate it.
      return &windowClass;
    }
  }
  return nullptr;
}

HWND WindowRegistry::add(WindowRecord record) {
  // Values run 0x100, 0x102 and so on, above the 0x10 of desktopHandle(), so a window is never
  // mistaken for the desktop.
  const std::uintptr_t value = nextHandle_;
  nextHandle_ += 2;
  record.hwnd = toHandle(value);
  windows_[value] = std::move(record);
  return toHandle(value);
}

void WindowRegistry::remove(HWND hwnd) {
  windows_.erase(toValue(hwnd));
  // Cleared here so that GetFocus() does not return a removed window.
  if (focus == hwnd) {
    focus = nullptr;
  }
}

WindowRecord* WindowRegistry::find(HWND hwnd) {
  auto it = windows_.find(toValue(hwnd));
  // Other windows coming and going leave this pointer valid, as std::map nodes do not move; it
  // dies with its own record.
  return it == windows_.end() ? nullptr : &it->second;
}

WindowRecord* WindowRegistry::findByBackendId(backend::WindowId id) {
  // 0 is the default of a record without a backend window and must not match one.
  if (id == 0) {
    return nullptr;
  }
  for (auto& entry : windows_) {
    if (entry.second.backendId == id) {
      return &entry.second;
    }
  }
  return nullptr;
}

// A snapshot in creation order, because handle values rise. A caller may destroy windows while
// looping, but must then look each handle up again.
std::vector<HWND> WindowRegistry::handles() const {
  std::vector<HWND> result;
  for (const auto& entry : windows_) {
    result.push_back(entry.second.hwnd);
  }
  return result;
}

// Never destroyed: windows owned by static objects are destroyed at exit and
// must still find their records.
WindowRegistry& windowRegistry() {
  static auto* registry = new WindowRegistry;
  return *registry;
}

void resetWindowRegistry() {
  // Assigns in place, so references to the registry stay valid while records and classes go.
  // Numbering restarts at 0x100, so handles must not be kept across a reset.
  windowRegistry() = WindowRegistry{};
}

HWND desktopHandle() {
  return toHandle(0x10);
}

RECT frameFor(DWORD style) {
  int side = 0;
  if (style & WS_THICKFRAME) {
    side = GetSystemMetrics(SM_CXFRAME);
  } else if (style & WS_DLGFRAME) {
    side = GetSystemMetrics(SM_CXFIXEDFRAME);
  } else if (style & WS_BORDER) {
    side = GetSystemMetrics(SM_CXBORDER);
  }
  // WS_CAPTION consists of more than one bit, so the whole mask is compared; WS_BORDER alone gives
  // no caption. With a side of 4 and a caption of 20 the result is 4, 24, 4, 4.
  const int caption = (style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
  return {side, side + caption, side, side};
}

RECT clientRectOnDesktop(const WindowRecord& window) {
  const RECT frame = frameFor(window.frameStyle);
  RECT client{window.outer.left + frame.left, window.outer.top + frame.top,
              window.outer.right - frame.right, window.outer.bottom - frame.bottom};
  // A window smaller than its frame gets an empty client area, not a negative one: outer 0 to 0
  // with sides of 4 gives 4 to -4, corrected to 4 to 4.
  client.right = std::max(client.right, client.left);
  client.bottom = std::max(client.bottom, client.top);
  return client;
}

backend::WindowConfig backendConfigFor(const WindowRecord& window) {
  const RECT client = clientRectOnDesktop(window);
  backend::WindowConfig config;
  config.title = toUtf8(window.title);
  config.x = client.left;
  config.y = client.top;
  config.width = client.right - client.left;
  config.height = client.bottom - client.top;
  // Visibility follows `style` at once, while decoration follows `frameStyle`, which changes only
  // when the frame is laid out again.
  config.visible = (window.style & WS_VISIBLE) != 0;
  config.decorated = (window.frameStyle & WS_CAPTION) == WS_CAPTION;
  // An undecorated window over the whole desktop is how a Windows program
  // asks for full screen; the window system gets a real full-screen window.
  const backend::DisplayMode desktop = backend::current().desktopMode();
  // Tests the client area, so on a 1920 x 1080 desktop a frameless window from 0,0 to 1920,1080
  // qualifies, but one with a sizing frame must be larger by that frame.
  config.fullscreen = !config.decorated && client.left <= 0 && client.top <= 0 &&
                      client.right >= desktop.width && client.bottom >= desktop.height;
  return config;
}

}  // namespace platform::win32
