#pragma once
// Message boxes. A box is logged to stderr and kept for tests; the backend
// shows a real dialog only when it has a display, so a headless run never
// waits for a click.

#include <string>
#include <vector>

#include <platform/win32/WinTypes.h>

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr int IDOK = 1;

// Answers IDOK: the only button shown is OK.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

namespace platform::win32 {

struct MessageBoxRecord {
  std::wstring caption;
  std::wstring text;
  UINT type = 0;
};

// The latest boxes, oldest first (a bounded number).
const std::vector<MessageBoxRecord>& lastMessageBoxes();
void clearMessageBoxes();

}  // namespace platform::win32
