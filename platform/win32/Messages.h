#pragma once
// The thread message queue and window messages.
//
// The queue belongs to the thread that runs the windows (the main thread).
// Before it answers, PeekMessageW and GetMessageW collect what the backend
// reports (keys, mouse, focus, close requests, display changes) and queue it
// as window messages. WM_QUIT is a pending flag, reported once no other
// matching message waits; unlike classic Win32 a call filtered to one window
// reports it too, so a pump that watches only its own window still learns
// that the program should end.

#include <platform/win32/WinTypes.h>

// Messages (documented values).
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_INPUTLANGCHANGE = 0x0051;
constexpr UINT WM_DISPLAYCHANGE = 0x007E;
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_DEVICECHANGE = 0x0219;
constexpr UINT WM_USER = 0x0400;

// WM_ACTIVATE: LOWORD(wParam).
constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;

// Mouse messages: the buttons and keys held, in wParam.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// One notch of the mouse wheel, in HIWORD(wParam) of WM_MOUSEWHEEL.
constexpr int WHEEL_DELTA = 120;
constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM w) {
  return static_cast<short>(HIWORD(w));
}
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) {
  return MAKELONG(lo, hi);
}

// WM_NCMOUSEMOVE: where on the frame the pointer is (wParam).
constexpr WPARAM HTNOWHERE = 0;

// PeekMessageW flags.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;      // GetTickCount when the message was queued
  POINT pt;        // pointer position on the desktop
  DWORD lPrivate;  // the queue's own bookkeeping
};
using LPMSG = MSG*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// A filter of 0, 0 takes every message; hwnd null takes every window's and the
// thread's own.
BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
// 0 for WM_QUIT (msg->wParam is the exit code), -1 when no message can ever
// arrive (a headless run with nothing queued: Windows would block forever),
// else nonzero. Never blocks when a matching message is already queued.
BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
// For a WM_KEYDOWN just taken from the queue, queues the WM_CHAR messages of
// the text that key typed, to be taken next.
BOOL TranslateMessage(const MSG* msg);
// Calls the window procedure of msg->hwnd; 0 when there is no such window.
LRESULT DispatchMessageW(const MSG* msg);
void PostQuitMessage(int exitCode);
// hwnd null posts a message for the thread.
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window procedure at once; 0 for an unknown window.
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// WM_CLOSE destroys the window; every other message is answered with 0.
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
