/*
 * Converts between wide text and UTF-8 or Windows-1252 by the calling rules of Win32. Both
 * functions go the same way: input settles which characters are meant, the other arguments are
 * checked, the whole text is converted into a string of its own, and deliver measures or copies
 * it. As the conversion is finished before the caller's buffer is touched, a size query and the
 * real call count alike. Whatever is refused or does not fit answers 0.
 */
#include "platform/win32/CodePage.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include <platform/win32/Utf8.h>

namespace platform::win32 {
namespace {

constexpr UINT kWindows1252 = 1252;

// Bytes 0x80-0x9F of Windows-1252; every other byte is the character of the
// same value.
constexpr wchar_t kBytes80To9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

// CP_ACP means Windows-1252 here, whatever the machine is set to.
bool isAnsi(UINT codePage) {
  return codePage == CP_ACP || codePage == kWindows1252;
}

wchar_t ansiCharacter(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? kBytes80To9F[byte - 0x80] : static_cast<wchar_t>(byte);
}

// The reverse of ansiCharacter: 0x2122 stands at index 25 of the table and gives byte 0x99. Bytes
// without a character of their own, such as 0x81, stand in the table as themselves and so survive
// both ways; 0x0080 is not in it and has no byte.
std::optional<char> ansiByte(wchar_t unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
    return static_cast<char>(unit);
  }
  const auto* found = std::find(std::begin(kBytes80To9F), std::end(kBytes80To9F), unit);
  if (found == std::end(kBytes80To9F)) {
    return std::nullopt;
  }
  return static_cast<char>(0x80 + (found - std::begin(kBytes80To9F)));
}

bool isHighSurrogate(wchar_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(wchar_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The input as Win32 gives it: a length, or -1 for "through the zero".
template <class CharT>
std::optional<std::basic_string_view<CharT>> input(const CharT* text, int length) {
  if (text == nullptr || length == 0 || length < -1) {
    return std::nullopt;
  }
  if (length == -1) {
    // The zero counts as part of the text: "ab" with -1 gives three characters and a terminated
    // result. With an explicit length of 2 no zero is added.
    return std::basic_string_view<CharT>(text, std::char_traits<CharT>::length(text) + 1);
  }
  return std::basic_string_view<CharT>(text, static_cast<std::size_t>(length));
}

// A null buffer is accepted only together with size 0, the size query.
template <class CharT>
bool validOutput(const CharT* out, int size) {
  return size >= 0 && (size == 0 || out != nullptr);
}

// Hands the converted text to the caller: its size for a size query, the
// text when it fits, 0 (and no byte past the buffer) when it does not.
template <class CharT>
int deliver(std::basic_string_view<CharT> converted, CharT* out, int size) {
  // The result is an int, so a longer text has no size that could be reported.
  if (converted.size() > static_cast<std::size_t>(INT_MAX)) {
    return 0;
  }
  const int needed = static_cast<int>(converted.size());
  if (size == 0) {
    return needed;
  }
  // A text of 5 characters and a buffer of 3 writes the first 3 and still answers 0, so the buffer
  // may have changed after a failure.
  std::copy_n(converted.data(), std::min(needed, size), out);
  return needed <= size ? needed : 0;
}

// Sets usedDefault but does not clear it, so the caller starts it at false. The pair 0xD83D 0xDE00
// becomes one default character; a surrogate without its partner becomes one as well.
std::string wideToWindows1252(std::wstring_view wide, char defaultChar, bool& usedDefault) {
  std::string out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    if (const std::optional<char> byte = ansiByte(wide[i])) {
      out += *byte;
      continue;
    }
    // One character that the code page lacks, even when it takes two units.
    if (isHighSurrogate(wide[i]) && i + 1 < wide.size() && isLowSurrogate(wide[i + 1])) {
      ++i;
    }
    out += defaultChar;
    usedDefault = true;
  }
  return out;
}

std::wstring windows1252ToWide(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  for (const char byte : bytes) {
    out += ansiCharacter(static_cast<unsigned char>(byte));
  }
  return out;
}

}  // namespace
}  // namespace platform::win32

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR multiByte,
                        int multiByteSize, LPCSTR defaultChar, BOOL* usedDefaultChar) {
  const auto text = platform::win32::input(wide, wideLength);
  if (!text || flags != 0 || !platform::win32::validOutput(multiByte, multiByteSize)) {
    return 0;
  }
  if (codePage == CP_UTF8) {
    // Win32 wants both of these null for CP_UTF8 and fails the call otherwise.
    if (defaultChar != nullptr || usedDefaultChar != nullptr) {
      return 0;
    }
    const std::string converted = platform::win32::toUtf8(*text);
    return platform::win32::deliver(std::string_view(converted), multiByte, multiByteSize);
  }
  if (!platform::win32::isAnsi(codePage)) {
    return 0;
  }
  bool usedDefault = false;
  // Only the first byte of defaultChar is used.
  const std::string converted = platform::win32::wideToWindows1252(
      *text, defaultChar != nullptr ? defaultChar[0] : '?', usedDefault);
  // Reported for a size query too, and when the buffer turns out too small.
  if (usedDefaultChar != nullptr) {
    *usedDefaultChar = usedDefault ? TRUE : FALSE;
  }
  return platform::win32::deliver(std::string_view(converted), multiByte, multiByteSize);
}

// wideSize and the result count wchar_t units, not bytes: the Windows-1252 byte 0x80 with its zero
// needs a wideSize of 2.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength,
                        LPWSTR wide, int wideSize) {
  const auto text = platform::win32::input(multiByte, multiByteLength);
  if (!text || flags != 0 || !platform::win32::validOutput(wide, wideSize)) {
    return 0;
  }
  std::wstring converted;
  if (codePage == CP_UTF8) {
    converted = platform::win32::fromUtf8(*text);
  } else if (platform::win32::isAnsi(codePage)) {
    converted = platform::win32::windows1252ToWide(*text);
  } else {
    // Any other code page is refused rather than converted by a wrong table.
    return 0;
  }
  return platform::win32::deliver(std::wstring_view(converted), wide, wideSize);
}
