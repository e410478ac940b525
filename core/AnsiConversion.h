#pragma once
// Wide text to and from the system's ANSI code page (Windows-1252), for the
// interfaces that want narrow text: archive names, effect sources and macros.

#include <string>

namespace Zelvo {

// A character the code page lacks becomes a blank. The result ends at the
// first zero character of the input.
std::string wideToAnsi(const std::wstring& text);

// The result ends at the first zero byte of the input.
std::wstring ansiToWide(const std::string& text);

}  // namespace Zelvo
