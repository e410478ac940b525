/*
 * Records a message box, hands its caption and text to the backend as UTF-8, and answers IDOK
 * without looking at what the backend did.
 */
#include "platform/win32/MessageBox.h"

#include <platform/backend/Backend.h>
#include <platform/win32/Utf8.h>

namespace platform::win32 {

namespace {

std::vector<MessageBoxRecord>& records() {
  static auto* boxes = new std::vector<MessageBoxRecord>;
  return *boxes;
}

}  // namespace

const std::vector<MessageBoxRecord>& lastMessageBoxes() {
  return records();
}

void clearMessageBoxes() {
  records().clear();
}

}  // namespace platform::win32

int MessageBoxW(HWND /*owner*/, LPCWSTR text, LPCWSTR caption, UINT type) {
  // Windows titles a box without caption "Error".
  platform::win32::MessageBoxRecord box{caption ? caption : L"Error", text ? text : L"", type};
  auto& boxes = platform::win32::records();
  constexpr std::size_t kKept = 16;
  // Makes room before adding, so at most 16 boxes stay: the 17th call drops the first box and the
  // list then starts with the second.
  if (boxes.size() == kKept) {
    boxes.erase(boxes.begin());
  }
  boxes.push_back(box);
  platform::backend::current().messageBox(platform::win32::toUtf8(box.caption),
                                          platform::win32::toUtf8(box.text));
  return IDOK;
}
