#pragma once
// Top-level windows: classes, creation and destruction, styles, position and
// size, visibility, title.
//
// Each window is a backend window. Its outer rectangle is the client area
// plus a frame whose size follows the style the way AdjustWindowRect
// computes it (the window system draws the real decorations), so centring
// arithmetic on outer rectangles comes out the same as on Windows. A window
// without a caption whose client area covers the whole desktop is shown as a
// borderless full-screen window.

#include <platform/backend/Backend.h>
#include <platform/win32/Messages.h>
#include <platform/win32/WinTypes.h>

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;  // button presses in quick succession become ..DBLCLK
constexpr UINT CS_OWNDC = 0x0020;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_CAPTION = WS_BORDER | WS_DLGFRAME;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Position or size left to the system.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWDEFAULT = 10;

// SetWindowPos.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-2));

// Get/SetWindowLongW.
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;

struct WNDCLASSEXW {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
  HICON hIconSm;
};

// lParam of WM_CREATE points to one of these.
struct CREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};

// 0 when the name is taken already (compared without regard to A-Z case) or
// the class has no name or procedure.
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
// Sends WM_CREATE; a procedure answering -1 makes creation fail. Null on
// failure (unknown class, no backend window).
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
// Sends WM_DESTROY. FALSE for a window that is gone already or is being
// destroyed, so a second call is harmless.
BOOL DestroyWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int command);  // whether the window was visible before
BOOL UpdateWindow(HWND hwnd);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
// GWL_STYLE and GWL_EXSTYLE; the new frame shows at the next SetWindowPos.
LONG SetWindowLongW(HWND hwnd, int index, LONG value);
LONG GetWindowLongW(HWND hwnd, int index);
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
// Grows a client rectangle to the outer rectangle of a window with `style`.
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL hasMenu);
BOOL GetWindowRect(HWND hwnd, LPRECT rect);  // the desktop window: the desktop
BOOL GetClientRect(HWND hwnd, LPRECT rect);
HWND GetDesktopWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND SetFocus(HWND hwnd);                           // the window that had the focus
HWND GetFocus();                                    // null while none of ours has it
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);  // no icons are shipped: null
// There are no timers and nothing is painted, so these have nothing to do.
BOOL KillTimer(HWND hwnd, std::uintptr_t id);
BOOL ValidateRect(HWND hwnd, const RECT* rect);

namespace platform::win32 {

// The backend window behind a window, for presenting frames; 0 for none.
backend::WindowId windowIdOf(HWND hwnd);

// Forgets every class, window, queued message and input state without
// sending anything, so each test starts from nothing.
void resetWindowsForTest();

}  // namespace platform::win32
