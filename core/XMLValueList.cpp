#include "core/XMLValueList.h"

#include <utility>

namespace Zelvo {

XMLValueList::XMLValueList(XMLString* source, wchar_t separator)
    : separator_(separator), source_(source) {}

XMLValueList::XMLValueList(XMLValueList&& other) noexcept
    : items_(std::move(other.items_)),
      separator_(other.separator_),
      source_(std::exchange(other.source_, nullptr)) {}

XMLValueList::~XMLValueList() {
  if (!source_) {
    return;
  }
  std::wstring joined;
  for (const auto& item : items_) {
    if (&item != &items_.front()) {
      joined += separator_;
    }
    joined += item->valueView();
  }
  *source_ = std::move(joined);
}

unsigned int XMLValueList::size() const {
  return static_cast<unsigned int>(items_.size());
}

XMLProperty* XMLValueList::get(const unsigned int& index) const {
  return index < items_.size() ? items_[index].get() : nullptr;
}

void XMLValueList::insert(XMLProperty* item, unsigned int index) {
  if (!item) {
    return;
  }
  const auto position = index < items_.size() ? items_.begin() + index : items_.end();
  items_.emplace(position, item);
}

}  // namespace Zelvo
