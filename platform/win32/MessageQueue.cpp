/*
 * Holds queued messages in one deque and hands out the first that fits a window and a message
 * range. A key press carries its typed text beside the message; removing it moves that text and
 * its serial into the taken-key fields, where takeTextOf collects it. The text must therefore be
 * asked for before the next WM_KEYDOWN is removed, which overwrites both. Quit is a flag outside
 * the deque, looked at after the scan finds nothing.
 */
#include "platform/win32/MessageQueue.h"

#include <platform/win32/Clock.h>

namespace platform::win32 {

namespace {

bool inRange(UINT message, UINT min, UINT max) {
  return (min == 0 && max == 0) || (message >= min && message <= max);
}

bool isKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP;
}

}  // namespace

void MessageQueue::post(MSG msg, std::wstring text) {
  msg.lPrivate = nextSerial_++;
  entries_.push_back({msg, std::move(text)});
}

bool MessageQueue::addTextToLastKeyDown(HWND hwnd, const std::wstring& text) {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (it->msg.hwnd != hwnd || !isKeyMessage(it->msg.message)) {
      continue;
    }
    if (it->msg.message != WM_KEYDOWN) {
      return false;
    }
    it->text += text;
    return true;
  }
  return false;
}

void MessageQueue::postQuit(int exitCode) {
  quitPending_ = true;
  quitCode_ = exitCode;
}

bool MessageQueue::take(MSG& out, HWND hwnd, UINT min, UINT max, bool remove) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if ((hwnd && it->msg.hwnd != hwnd) || !inRange(it->msg.message, min, max)) {
      continue;
    }
    out = it->msg;
    // A look without removal leaves the text in its entry and the taken key as it was.
    if (remove) {
      if (out.message == WM_KEYDOWN) {
        takenKeySerial_ = out.lPrivate;
        takenKeyText_ = std::move(it->text);
      }
      entries_.erase(it);
    }
    return true;
  }
  // The quit flag ignores hwnd but not the range: a filter of 0x0100 to 0x0109 leaves it pending.
  if (!quitPending_ || !inRange(WM_QUIT, min, max)) {
    return false;
  }
  out = MSG{};
  out.message = WM_QUIT;
  out.wParam = static_cast<WPARAM>(static_cast<std::intptr_t>(quitCode_));
  out.time = GetTickCount();
  if (remove) {
    quitPending_ = false;
  }
  return true;
}

std::optional<std::wstring> MessageQueue::takeTextOf(const MSG& keyDown) {
  if (keyDown.message != WM_KEYDOWN || keyDown.lPrivate != takenKeySerial_) {
    return std::nullopt;
  }
  takenKeySerial_ = 0;
  return std::move(takenKeyText_);
}

void MessageQueue::postFront(const std::deque<MSG>& messages) {
  // Pushes from the last to the first, so that a, b is also taken as a, b.
  for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
    Entry entry{*it, {}};
    entry.msg.lPrivate = nextSerial_++;
    entries_.push_front(entry);
  }
}

void MessageQueue::removeWindow(HWND hwnd) {
  std::erase_if(entries_, [hwnd](const Entry& entry) { return entry.msg.hwnd == hwnd; });
}

// Never destroyed, like the window records it refers to.
MessageQueue& messageQueue() {
  static auto* queue = new MessageQueue;
  return *queue;
}

void resetMessageQueue() {
  messageQueue() = MessageQueue{};
}

}  // namespace platform::win32
