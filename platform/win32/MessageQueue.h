#pragma once
// The thread message queue behind PeekMessageW and GetMessageW (internal to
// win32): posted and input messages in arrival order, and WM_QUIT as a
// pending flag that is reported once no other matching message waits.

#include <deque>
#include <optional>
#include <string>

#include <platform/win32/Messages.h>

namespace platform::win32 {

class MessageQueue {
 public:
  // `text` is what a WM_KEYDOWN typed; TranslateMessage turns it into WM_CHAR.
  void post(MSG msg, std::wstring text = {});
  // Adds typed text to the newest key message of `hwnd` when that is a
  // still-queued WM_KEYDOWN; false when there is none to add it to.
  bool addTextToLastKeyDown(HWND hwnd, const std::wstring& text);
  void postQuit(int exitCode);

  // The first message for `hwnd` (null: any) in [min, max] (0, 0: all), or
  // the pending WM_QUIT. With `remove` the message leaves the queue.
  bool take(MSG& out, HWND hwnd, UINT min, UINT max, bool remove);

  // The text typed by the WM_KEYDOWN taken last, handed out once; nothing for
  // any other message, so a key is never translated twice.
  std::optional<std::wstring> takeTextOf(const MSG& keyDown);
  // Queues messages to be taken before everything else (WM_CHAR).
  void postFront(const std::deque<MSG>& messages);

  void removeWindow(HWND hwnd);

 private:
  struct Entry {
    MSG msg;
    std::wstring text;
  };
  std::deque<Entry> entries_;
  bool quitPending_ = false;
  int quitCode_ = 0;
  DWORD nextSerial_ = 1;
  DWORD takenKeySerial_ = 0;  // the WM_KEYDOWN taken last
  std::wstring takenKeyText_;
};

MessageQueue& messageQueue();
void resetMessageQueue();

}  // namespace platform::win32
