/*
 * Maps ids to shared texts; add fills the map that find searches.
 */
#include "core/Language.h"

#include <core/Text.h>

namespace Zelvo {

Language::Language(const std::wstring& name) : NamedObject(name) {}

Language::~Language() = default;

bool Language::add(Text* text) {
  // try_emplace leaves an existing entry untouched and reports false.
  return text && texts_.try_emplace(text->getName(), text).second;
}

Text* Language::find(const std::wstring& id) const {
  const auto found = texts_.find(id);
  return found != texts_.end() ? found->second.get() : nullptr;
}

}  // namespace Zelvo
