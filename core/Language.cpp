#include "core/Language.h"

#include <core/Text.h>

namespace Zelvo {

Language::Language(const std::wstring& name) : NamedObject(name) {}

Language::~Language() {
  for (const auto& entry : texts_) {
    entry.second->release();
  }
}

bool Language::add(Text* text) {
  if (!text || !texts_.try_emplace(text->getName(), text).second) {
    return false;
  }
  text->retain();
  return true;
}

Text* Language::find(const std::wstring& id) const {
  const auto found = texts_.find(id);
  return found != texts_.end() ? found->second : nullptr;
}

}  // namespace Zelvo
