#pragma once
// The lookup behind the find-by-name of the named registries: a linear scan,
// as registries are short.

#include <ranges>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <core/NamedObject.h>
#include <core/Retained.h>

namespace Zelvo {

// The first element, in list order, whose name equals `name` exactly (same
// length, same characters, case-sensitive); null when there is none. Works on
// any list of pointers to named objects, raw or held (Retained), and answers
// with the raw pointer. Null entries are passed over.
template <std::ranges::input_range List>
  requires std::is_convertible_v<
      decltype(rawPointerOf(std::declval<std::ranges::range_reference_t<const List&>>())),
      const NamedObject*>
auto findByName(const List& list, const std::wstring& name)
    -> decltype(rawPointerOf(std::declval<std::ranges::range_reference_t<const List&>>())) {
  for (const auto& element : list) {
    if (element && element->getName() == name) {
      return rawPointerOf(element);
    }
  }
  return nullptr;
}

// What a registry does before it appends a new element: every element named
// `name` leaves the list, in list order, and the list's reference on each is
// released, after the list no longer shows it.
template <class T>
  requires std::is_convertible_v<T*, NamedObject*>
void removeByName(std::vector<T*>& list, const std::wstring& name) {
  std::vector<T*> removed;
  std::erase_if(list, [&](T* element) {
    if (!element || element->getName() != name) {
      return false;
    }
    removed.push_back(element);
    return true;
  });
  releaseAll(removed);
}

}  // namespace Zelvo
