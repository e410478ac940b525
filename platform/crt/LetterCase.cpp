/*
 * Folds and compares whole strings by running the per-character lowerCaseAtoZ over each unit. Two
 * templates hold the loops, and the public overloads only choose between char and wchar_t.
 */
#include "platform/crt/LetterCase.h"

#include <algorithm>

namespace platform::crt {
namespace letter_case {
namespace {

template <class CharT>
std::basic_string<CharT> lowered(std::basic_string_view<CharT> text) {
  std::basic_string<CharT> lower(text);
  for (CharT& unit : lower) {
    unit = lowerCaseAtoZ(unit);
  }
  return lower;
}

template <class CharT>
bool equalFolded(std::basic_string_view<CharT> a, std::basic_string_view<CharT> b) {
  // The sizes are compared first because std::equal takes its length from `a` alone and would read
  // past the end of a shorter `b`.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](CharT x, CharT y) {
           return lowerCaseAtoZ(x) == lowerCaseAtoZ(y);
         });
}

}  // namespace
}  // namespace letter_case

std::string lowerCaseAtoZ(std::string_view text) {
  return letter_case::lowered(text);
}

std::wstring lowerCaseAtoZ(std::wstring_view text) {
  return letter_case::lowered(text);
}

bool equalIgnoringAtoZ(std::string_view a, std::string_view b) {
  return letter_case::equalFolded(a, b);
}

bool equalIgnoringAtoZ(std::wstring_view a, std::wstring_view b) {
  return letter_case::equalFolded(a, b);
}

}  // namespace platform::crt
