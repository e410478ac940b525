#pragma once
// Text crosses to the operating system as UTF-8 here and nowhere else.
// Inside the program a std::wstring holds UTF-16 code units, one per wchar_t.

#include <string>
#include <string_view>

namespace platform::win32 {

// UTF-16 code units to UTF-8. A lone surrogate becomes U+FFFD.
std::string toUtf8(std::wstring_view utf16);

// UTF-8 to UTF-16 code units; characters beyond the BMP become surrogate
// pairs. Malformed bytes become U+FFFD.
std::wstring fromUtf8(std::string_view utf8);

}  // namespace platform::win32
