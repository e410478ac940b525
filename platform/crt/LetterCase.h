#pragma once
// Case folding as the C runtime does it in its "C" locale: only the letters
// A to Z become a to z. Every other unit (umlauts, other scripts, bytes of a
// code page above 0x7F) stays as it is, whatever the process locale says.
// File names, command names, window classes and archive entries all compare
// with this one rule.

#include <string>
#include <string_view>

namespace platform::crt {

constexpr char lowerCaseAtoZ(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr wchar_t lowerCaseAtoZ(wchar_t c) {
  return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

std::string lowerCaseAtoZ(std::string_view text);
std::wstring lowerCaseAtoZ(std::wstring_view text);

// Whether `a` and `b` are the same text once A to Z are folded.
bool equalIgnoringAtoZ(std::string_view a, std::string_view b);
bool equalIgnoringAtoZ(std::wstring_view a, std::wstring_view b);

}  // namespace platform::crt
