#pragma once
// The lookup behind the find-by-name of the named registries: a linear scan,
// as registries are short.

#include <core/NamedObject.h>

#include <ranges>
#include <string>
#include <type_traits>

namespace Zelvo {

// The first element, in list order, whose name equals `name` exactly (same
// length, same characters, case-sensitive); null when there is none. Works on
// any list of pointers to named objects and answers with the element type.
// Null entries are passed over.
template <std::ranges::input_range List>
requires std::is_convertible_v < std::ranges::range_value_t<List>,
const NamedObject* >
    std::ranges::range_value_t<List> findByName(const List& list, const std::wstring& name) {
  for (const auto& element : list) {
    if (element && element->getName() == name) {
      return element;
    }
  }
  return nullptr;
}

}  // namespace Zelvo
