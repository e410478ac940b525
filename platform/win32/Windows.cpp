/*
 * Implements the window functions of the Win32 API on top of the window registry and the backend.
 * The record in the registry is the source of truth: setters change it first and, where the change
 * should show, send the backend a complete configuration derived from it, while getters read the
 * record alone. Creation and destruction also call the window procedure, which may destroy windows
 * or reset the registry, so a record pointer must not be used after such a call without a new
 * lookup. An unknown handle makes a function return its failure value.
 */
#include "platform/win32/Windows.h"

#include <algorithm>

#include <platform/backend/PlatformLog.h>
#include <platform/win32/EventTranslator.h>
#include <platform/win32/MessageQueue.h>
#include <platform/win32/WindowRegistry.h>

namespace platform::win32 {
namespace {

WindowRecord* findWindow(HWND hwnd) {
  return platform::win32::windowRegistry().find(hwnd);
}

// Sends the full state instead of a difference, so several changes to a record can be shown with
// one call.
void showInBackend(const WindowRecord& window) {
  platform::backend::current().configureWindow(window.backendId,
                                               platform::win32::backendConfigFor(window));
}

RECT desktopRect() {
  const platform::backend::DisplayMode desktop = platform::backend::current().desktopMode();
  return {0, 0, desktop.width, desktop.height};
}

// GetWindowRect and GetClientRect: the window's rectangle as `measure` takes
// it from the record; the desktop's is the whole desktop for both.
template <class Measure>
BOOL windowRect(HWND hwnd, LPRECT rect, Measure measure) {
  // `rect` is written only on success, and the desktop is handled separately because it has no
  // record in the registry.
  if (!rect) {
    return FALSE;
  }
  if (hwnd == platform::win32::desktopHandle()) {
    *rect = desktopRect();
    return TRUE;
  }
  const WindowRecord* window = findWindow(hwnd);
  if (!window) {
    return FALSE;
  }
  *rect = measure(*window);
  return TRUE;
}

// Windows picks a place and size for CW_USEDEFAULT; these are ours.
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

}  // namespace
}  // namespace platform::win32

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass) {
  static ATOM nextAtom = 0xC000;
  if (!windowClass || !windowClass->lpfnWndProc || !windowClass->lpszClassName) {
    return 0;
  }
  const platform::win32::WindowClass entry{windowClass->lpszClassName, windowClass->style,
                                           windowClass->lpfnWndProc};
  if (!platform::win32::windowRegistry().addClass(entry)) {
    return 0;
  }
  // Advances only after a successful registration; 0 is kept for failure.
  return nextAtom++;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  if (style & WS_CHILD) {
    platform::backend::logLine("CreateWindowExW: child windows are not supported");
    return nullptr;
  }
  const platform::win32::WindowClass* windowClass =
      className ? platform::win32::windowRegistry().findClass(className) : nullptr;
  if (!windowClass) {
    platform::backend::logLine("CreateWindowExW: the window class is not registered");
    return nullptr;
  }
  // The default in `x` decides for both coordinates, and likewise `width` for both sizes: a
  // default width with a height of 100 still gives 640 x 480.
  if (x == CW_USEDEFAULT) {
    x = y = 0;
  }
  if (width == CW_USEDEFAULT) {
    width = platform::win32::kDefaultWidth;
    height = platform::win32::kDefaultHeight;
  }
  platform::win32::WindowRecord record;
  // The class data is copied into the record, so the class pointer is not needed once the
  // procedure runs and may register further classes.
  record.classStyle = windowClass->style;
  record.procedure = windowClass->procedure;
  record.style = record.frameStyle = style;
  record.exStyle = exStyle;
  record.title = windowName ? windowName : L"";
  // Right and bottom are exclusive: 640 x 480 at 100,50 becomes 100, 50, 740, 530. Negative sizes
  // count as 0.
  record.outer = {x, y, x + std::max(0, width), y + std::max(0, height)};
  // The backend window comes first, so a failure here leaves no record behind. The configuration
  // is read from the record, whose style, title and rectangle must be set by now.
  record.backendId =
      platform::backend::current().createWindow(platform::win32::backendConfigFor(record));
  if (record.backendId == 0) {
    return nullptr;
  }
  // Registered before WM_CREATE, so that calls the procedure makes with this handle find the
  // record. `record` is moved from and must not be read below.
  const HWND hwnd = platform::win32::windowRegistry().add(std::move(record));

  // Lives only for the duration of the message, so a procedure must copy what it wants to keep.
  // Position and size are those after the defaults were filled in.
  CREATESTRUCTW create{.lpCreateParams = param,
                       .hInstance = instance,
                       .hMenu = menu,
                       .hwndParent = parent,
                       .cy = height,
                       .cx = width,
                       .y = y,
                       .x = x,
                       .style = static_cast<LONG>(style),
                       .lpszName = windowName,
                       .lpszClass = className,
                       .dwExStyle = exStyle};
  // A result of -1 refuses the window. It is then destroyed the normal way, so the procedure also
  // receives WM_DESTROY.
  if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  platform::win32::WindowRecord* window = platform::win32::findWindow(hwnd);
  // The flag stops recursion: a procedure that calls DestroyWindow again during WM_DESTROY gets
  // FALSE.
  if (!window || window->destroying) {
    return FALSE;
  }
  window->destroying = true;
  SendMessageW(hwnd, WM_DESTROY, 0, 0);
  window = platform::win32::findWindow(hwnd);  // the procedure may have reset everything
  if (!window) {
    return TRUE;
  }
  // Copied out because remove() erases the record `window` points to.
  const platform::backend::WindowId backendId = window->backendId;
  platform::win32::windowRegistry().remove(hwnd);
  platform::win32::messageQueue().removeWindow(hwnd);
  // Keeps the input state from referring to a window that is gone.
  if (platform::win32::inputState().lastClick.hwnd == hwnd) {
    platform::win32::inputState().lastClick = {};
  }
  // Comes last, when the registry no longer finds this backend id.
  platform::backend::current().destroyWindow(backendId);
  return TRUE;
}

BOOL ShowWindow(HWND hwnd, int command) {
  platform::win32::WindowRecord* window = platform::win32::findWindow(hwnd);
  if (!window) {
    return FALSE;
  }
  const bool wasVisible = (window->style & WS_VISIBLE) != 0;
  // Every command except SW_HIDE just makes the window visible; no minimised or maximised state is
  // kept.
  if (command == SW_HIDE) {
    window->style &= ~WS_VISIBLE;
  } else {
    window->style |= WS_VISIBLE;
  }
  platform::win32::showInBackend(*window);
  // Reports the earlier visibility, not success: showing a hidden window returns FALSE, as does an
  // unknown handle.
  return wasVisible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
  // Sends no paint message; the result only tells whether the window exists.
  return platform::win32::findWindow(hwnd) ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND hwnd, HWND /*insertAfter*/, int x, int y, int width, int height,
                  UINT flags) {
  platform::win32::WindowRecord* window = platform::win32::findWindow(hwnd);
  if (!window) {
    return FALSE;
  }
  RECT& outer = window->outer;
  if (!(flags & SWP_NOMOVE)) {
    // The right side is built completely from the old rectangle before it is assigned, so the size
    // survives the move: 10, 20, 110, 70 moved to 0,0 becomes 0, 0, 100, 50.
    outer = {x, y, x + (outer.right - outer.left), y + (outer.bottom - outer.top)};
  }
  if (!(flags & SWP_NOSIZE)) {
    // Runs after the move, so the new size is measured from the new corner.
    outer.right = outer.left + std::max(0, width);
    outer.bottom = outer.top + std::max(0, height);
  }
  // A style set through SetWindowLongW reaches the frame only here; until then the client area is
  // computed with the old frame.
  if (flags & SWP_FRAMECHANGED) {
    window->frameStyle = window->style;
  }
  if (flags & SWP_SHOWWINDOW) {
    window->style |= WS_VISIBLE;
  }
  // Checked after SWP_SHOWWINDOW, so hiding wins when both flags are given.
  if (flags & SWP_HIDEWINDOW) {
    window->style &= ~WS_VISIBLE;
  }
  platform::win32::showInBackend(*window);
  return TRUE;
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  platform::win32::WindowRecord* window = platform::win32::findWindow(hwnd);
  if (!window) {
    return 0;
  }
  DWORD* field = index == GWL_STYLE     ? &window->style
                 : index == GWL_EXSTYLE ? &window->exStyle
                                        : nullptr;
  if (!field) {
    return 0;
  }
  // Only the record changes. A new WS_VISIBLE bit reaches the backend with the next call that
  // shows the record, a new frame after SWP_FRAMECHANGED. A result of 0 can mean failure or a
  // previous value of 0.
  const LONG previous = static_cast<LONG>(*field);
  *field = static_cast<DWORD>(value);
  return previous;
}

LONG GetWindowLongW(HWND hwnd, int index) {
  const platform::win32::WindowRecord* window = platform::win32::findWindow(hwnd);
  if (!window) {
    return 0;
  }
  if (index == GWL_STYLE) {
    return static_cast<LONG>(window->style);
  }
  if (index == GWL_EXSTYLE) {
    return static_cast<LONG>(window->exStyle);
  }
  return 0;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  platform::win32::WindowRecord* window = platform::win32::findWindow(hwnd);
  if (!window) {
    return FALSE;
  }
  window->title = text ? text : L"";
  platform::win32::showInBackend(*window);
  return TRUE;
}

// Windows made here never have a menu bar, so `hasMenu` adds nothing: the
// rectangle stays consistent with the windows it is used to size.
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL /*hasMenu*/) {
  if (!rect) {
    return FALSE;
  }
  // The reverse of clientRectOnDesktop(): with a frame of 4, 24, 4, 4 a client area of 0, 0, 640,
  // 480 grows to -4, -24, 644, 484. The left and top may thus become negative; what counts for
  // sizing is the difference, 648 x 508.
  const RECT frame = platform::win32::frameFor(style);
  rect->left -= frame.left;
  rect->top -= frame.top;
  rect->right += frame.right;
  rect->bottom += frame.bottom;
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  return platform::win32::windowRect(
      hwnd, rect, [](const platform::win32::WindowRecord& window) { return window.outer; });
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  return platform::win32::windowRect(hwnd, rect, [](const platform::win32::WindowRecord& window) {
    const RECT client = platform::win32::clientRectOnDesktop(window);
    // Moved to the origin, so right and bottom are the client width and height.
    return RECT{0, 0, client.right - client.left, client.bottom - client.top};
  });
}

HWND GetDesktopWindow() {
  return platform::win32::desktopHandle();
}

BOOL SetForegroundWindow(HWND hwnd) {
  const platform::win32::WindowRecord* window = platform::win32::findWindow(hwnd);
  if (!window) {
    return FALSE;
  }
  // Asks the backend to raise the window; the registry's focus is not changed here.
  platform::backend::current().raiseWindow(window->backendId);
  return TRUE;
}

HWND SetFocus(HWND hwnd) {
  // Null is accepted and clears the focus. A null result can mean an unknown handle or that no
  // window had the focus before.
  if (hwnd && !platform::win32::findWindow(hwnd)) {
    return nullptr;
  }
  const HWND previous = platform::win32::windowRegistry().focus;
  platform::win32::windowRegistry().focus = hwnd;
  return previous;
}

HWND GetFocus() {
  return platform::win32::windowRegistry().focus;
}

HICON LoadIconW(HINSTANCE /*instance*/, LPCWSTR /*name*/) {
  // Icons are not loaded; callers get null whatever they ask for.
  return nullptr;
}

BOOL KillTimer(HWND /*hwnd*/, std::uintptr_t /*id*/) {
  // No timer is looked up or stopped, so the answer is the failure value.
  return FALSE;
}

BOOL ValidateRect(HWND hwnd, const RECT* /*rect*/) {
  // No update region is kept, so there is nothing to mark as valid; only the handle is checked.
  return platform::win32::findWindow(hwnd) ? TRUE : FALSE;
}

namespace platform::win32 {

backend::WindowId windowIdOf(HWND hwnd) {
  const WindowRecord* window = findWindow(hwnd);
  // 0 stands for no window, the value findByBackendId() refuses to match.
  return window ? window->backendId : 0;
}

void resetWindowsForTest() {
  // Drops the records without sending WM_DESTROY and without telling the backend to destroy its
  // windows.
  resetWindowRegistry();
  resetMessageQueue();
  resetInputState();
}

}  // namespace platform::win32
