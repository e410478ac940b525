#pragma once
// A value's text read the way XMLProperty reads its value, for a text that
// is no property of its own: the items of a value list read where they lie,
// without building the list (which also tidies the value it came from).

#include <algorithm>
#include <string_view>

namespace Zelvo {

// Numbers only: "1", "2" and "-1" are true; "true" and "" are false.
bool valueTextBool(std::wstring_view text);
// As the C runtime parses it (a text that is no number reads as 0); beyond
// the float range the infinity of its sign.
float valueTextFloat(std::wstring_view text);

// Calls `use` with each non-empty item of `value` split at `separator`, in
// order: runs of separators count as one, separators at the ends as none.
template <class Use>
void forEachValueItem(std::wstring_view value, wchar_t separator, Use&& use) {
  std::size_t start = 0;
  while (start <= value.size()) {
    const std::size_t end = std::min(value.find(separator, start), value.size());
    if (end > start) {
      use(value.substr(start, end - start));
    }
    start = end + 1;
  }
}

}  // namespace Zelvo
