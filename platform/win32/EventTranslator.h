#pragma once
// Turns what the backend reports into window messages (internal to win32).
//
// Focus changes become WM_ACTIVATE, close requests WM_CLOSE, display changes
// WM_DISPLAYCHANGE and a switched keyboard layout WM_INPUTLANGCHANGE (with
// the new layout) for every window, keys WM_KEYDOWN/WM_KEYUP (their text is
// kept for TranslateMessage), the pointer WM_MOUSEMOVE and the button and
// wheel messages with client coordinates, and leaving the client area
// WM_NCMOUSEMOVE. The translator also keeps the input state that
// GetAsyncKeyState, ShowCursor and the message's time and point read.

#include <array>

#include <platform/backend/Backend.h>
#include <platform/win32/EventListeners.h>
#include <platform/win32/Messages.h>

namespace platform::win32 {

struct InputState {
  std::array<bool, 256> keys{};      // by scan code
  std::array<wchar_t, 256> typed{};  // by scan code: what its last press typed, 0 for nothing
  int lastKeyDown = 0;               // the scan code text events belong to
  WPARAM buttons = 0;                // MK_LBUTTON | MK_RBUTTON | MK_MBUTTON held
  POINT cursor{};                    // pointer on the desktop
  POINT client{};                    // pointer in the client area it was last seen in
  int cursorCount = 0;               // ShowCursor's display counter
  struct Click {
    HWND hwnd = nullptr;
    int button = -1;
    DWORD time = 0;
    POINT at{};
  } lastClick;  // a press that a second one may make a double click
};

InputState& inputState();
void resetInputState();

// A message stamped with the current time and pointer position.
MSG makeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::win32
