#pragma once
// Node values that hold word lists ("REPEAT CLAMP", "ALL !POSITION") are read
// as their blank-separated, non-empty items.

#include <string>
#include <vector>

namespace Zelvo {

std::vector<std::wstring> splitWords(const std::wstring& text);

}  // namespace Zelvo
