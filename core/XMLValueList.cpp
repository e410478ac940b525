#include "core/XMLValueList.h"

#include <string_view>
#include <utility>

namespace Zelvo {

namespace {

void appendUnits(std::wstring& text, std::wstring_view units) {
  text += units;
}

// Each byte is the character of its value.
void appendUnits(std::wstring& text, std::string_view units) {
  for (const char unit : units) {
    text += static_cast<wchar_t>(static_cast<unsigned char>(unit));
  }
}

}  // namespace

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
  joined.reserve(source_->size());
  for (const auto& item : items_) {
    if (&item != &items_.front()) {
      joined += separator_;
    }
    // As the item keeps it: a short item is not made a string of its own.
    item->valueText().visitUnits([&joined](auto units) { appendUnits(joined, units); });
  }
  // A value that is tidy already stays where it lies.
  if (!(*source_ == joined)) {
    *source_ = std::move(joined);
  }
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
