#pragma once
// The layer's record of window classes and windows (internal to win32).
//
// Handles are tokens, never addresses: a handle of a destroyed window finds
// nothing instead of freed memory, and handles are not reused. Records may
// vanish during any call into a window procedure, so callers look them up
// again afterwards instead of keeping pointers.

#include <map>
#include <string>
#include <vector>

#include <platform/backend/Backend.h>
#include <platform/win32/Windows.h>

namespace platform::win32 {

struct WindowClass {
  std::wstring name;
  UINT style = 0;
  WNDPROC procedure = nullptr;
};

struct WindowRecord {
  HWND hwnd = nullptr;
  UINT classStyle = 0;
  WNDPROC procedure = nullptr;
  DWORD style = 0;       // GWL_STYLE as last set
  DWORD frameStyle = 0;  // the style the frame was last laid out for
  DWORD exStyle = 0;
  std::wstring title;
  RECT outer{};  // desktop coordinates
  backend::WindowId backendId = 0;
  bool destroying = false;
};

class WindowRegistry {
 public:
  bool addClass(const WindowClass& windowClass);  // false when the name is taken
  const WindowClass* findClass(const std::wstring& name) const;

  HWND add(WindowRecord record);  // assigns record.hwnd
  void remove(HWND hwnd);
  WindowRecord* find(HWND hwnd);
  WindowRecord* findByBackendId(backend::WindowId id);
  std::vector<HWND> handles() const;

  HWND focus = nullptr;  // the window that has the keyboard focus

 private:
  std::vector<WindowClass> classes_;
  std::map<std::uintptr_t, WindowRecord> windows_;
  std::uintptr_t nextHandle_ = 0x100;
};

WindowRegistry& windowRegistry();
void resetWindowRegistry();

// The handle GetDesktopWindow returns.
HWND desktopHandle();

// Frame thickness for a style: left, top, right, bottom.
RECT frameFor(DWORD style);
// The client area of a window in desktop coordinates.
RECT clientRectOnDesktop(const WindowRecord& window);
// What the backend should show for the record.
backend::WindowConfig backendConfigFor(const WindowRecord& window);

}  // namespace platform::win32
