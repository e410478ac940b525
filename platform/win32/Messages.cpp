/*
 * Runs the steps of a message loop on the shared queue: backend events are pumped in before a
 * message is looked for, a taken key press is turned into characters, and a message is handed to
 * its window's procedure. TranslateMessage works on the press removed last, so it belongs between
 * taking that message and taking the next press. Posted messages go through the queue; sent ones
 * call the procedure directly and return its result.
 */
#include "platform/win32/Messages.h"

#include <platform/backend/Backend.h>
#include <platform/backend/PlatformLog.h>
#include <platform/win32/EventTranslator.h>
#include <platform/win32/Keyboard.h>
#include <platform/win32/MessageQueue.h>
#include <platform/win32/WindowRegistry.h>
#include <platform/win32/Windows.h>

namespace platform::win32 {
namespace {

// What TranslateMessage types for keys that produce no text of their own.
wchar_t controlCharacter(WPARAM virtualKey) {
  switch (virtualKey) {
    case VK_BACK:
      return L'\b';
    case VK_TAB:
      return L'\t';
    case VK_RETURN:
      return L'\r';
    case VK_ESCAPE:
      return 0x1B;
    default:
      return 0;
  }
}

WNDPROC procedureOf(HWND hwnd) {
  const WindowRecord* window = windowRegistry().find(hwnd);
  return window ? window->procedure : nullptr;
}

}  // namespace
}  // namespace platform::win32

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg) {
    return FALSE;
  }
  platform::win32::pumpBackendEvents();
  const bool remove = (removeFlags & PM_REMOVE) != 0;
  return platform::win32::messageQueue().take(*msg, hwnd, filterMin, filterMax, remove) ? TRUE
                                                                                        : FALSE;
}

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) {
    return -1;
  }
  for (;;) {
    platform::win32::pumpBackendEvents();
    if (platform::win32::messageQueue().take(*msg, hwnd, filterMin, filterMax, true)) {
      return msg->message == WM_QUIT ? 0 : 1;
    }
    // Reached only when nothing matches. While the backend can still wait for events the loop
    // pumps again; otherwise msg is cleared and -1 returned, which is nonzero, so a caller's loop
    // that tests only for nonzero would carry on.
    if (!platform::backend::current().waitEvents(100)) {
      platform::backend::logLine("GetMessageW: the queue is empty and no event can arrive");
      *msg = MSG{};
      return -1;
    }
  }
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) {
    return FALSE;
  }
  std::optional<std::wstring> text = platform::win32::messageQueue().takeTextOf(*msg);
  if (!text) {
    return FALSE;
  }
  // A press without text may still type a control character: VK_RETURN gives a carriage return,
  // while an arrow key gives 0 and queues nothing.
  if (text->empty()) {
    const wchar_t control = platform::win32::controlCharacter(msg->wParam);
    if (control == 0) {
      return FALSE;
    }
    *text = control;
  }
  std::deque<MSG> characters;
  for (wchar_t unit : *text) {
    characters.push_back(
        platform::win32::makeMessage(msg->hwnd, WM_CHAR, static_cast<WPARAM>(unit), msg->lParam));
  }
  // Goes ahead of what is already queued, so the characters come before a key-up that is waiting.
  platform::win32::messageQueue().postFront(characters);
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) {
    return 0;
  }
  const WNDPROC procedure = platform::win32::procedureOf(msg->hwnd);
  return procedure ? procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

void PostQuitMessage(int exitCode) {
  platform::win32::messageQueue().postQuit(exitCode);
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null skips the lookup, since a message for the thread needs no window.
  if (hwnd && !platform::win32::windowRegistry().find(hwnd)) {
    return FALSE;
  }
  platform::win32::messageQueue().post(platform::win32::makeMessage(hwnd, message, wParam, lParam));
  return TRUE;
}

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const WNDPROC procedure = platform::win32::procedureOf(hwnd);
  return procedure ? procedure(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
  if (message == WM_CLOSE) {
    DestroyWindow(hwnd);
  }
  return 0;
}
