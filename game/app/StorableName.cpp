/*
 * Swaps characters one for one, so the length stays: a>b becomes a_b.
 */
#include "game/app/StorableName.h"

#include <algorithm>

namespace TimeManagement {

std::wstring storableName(std::wstring name) {
  std::replace_if(
      name.begin(), name.end(), [](wchar_t c) { return c == L'"' || c == L'>'; }, L'_');
  return name;
}

}  // namespace TimeManagement
