#include "core/AnsiConversion.h"

#include <algorithm>
#include <climits>

#include <platform/win32/CodePage.h>

namespace Zelvo {

namespace {

// Room for the text, its terminating zero and more, which a single-byte code
// page never needs. The conversion writes nothing past it whatever the code
// page; a text that does not fit ends at the buffer's end. Texts too long for
// the Win32 lengths convert to nothing.
constexpr std::size_t kSpare = 64;

bool fitsWin32Lengths(std::size_t length) {
  return length <= static_cast<std::size_t>(INT_MAX) - kSpare;
}

}  // namespace

std::string wideToAnsi(const std::wstring& text) {
  if (!fitsWin32Lengths(text.size())) {
    return {};
  }
  std::string buffer(text.size() + kSpare, '\0');
  // The whole text, including its terminating zero.
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size() + 1), buffer.data(),
                      static_cast<int>(buffer.size()), " ", nullptr);
  buffer.resize(std::min(buffer.size(), buffer.find('\0')));
  return buffer;
}

std::wstring ansiToWide(const std::string& text) {
  if (!fitsWin32Lengths(text.size())) {
    return {};
  }
  std::wstring buffer(text.size() + kSpare, L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size() + 1), buffer.data(),
                      static_cast<int>(buffer.size()));
  buffer.resize(std::min(buffer.size(), buffer.find(L'\0')));
  return buffer;
}

}  // namespace Zelvo
