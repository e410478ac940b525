#include "core/XMLNodeReading.h"

#include <utility>

#include <core/XMLValueList.h>

namespace Zelvo {
namespace {

// The one lookup behind every overload: `read` turns the attribute into the
// field's type.
template <class Field, class Read>
bool readWith(const XMLNode& node, const std::wstring& key, Field& field, Read read) {
  const XMLAttribute* attribute = node.getAttribute(key);
  if (!attribute) {
    return false;
  }
  field = read(*attribute);
  return true;
}

// The same for the first two items of the attribute's list.
template <class Number, class Read>
bool readPairWith(const XMLNode& node, const std::wstring& key, Number (&field)[2], Read read) {
  const XMLAttribute* attribute = node.getAttribute(key);
  if (!attribute) {
    return false;
  }
  XMLProperty text(attribute->getValueCopy());  // a copy: the list writes back into its text
  const XMLValueList items = text.getValueList(L' ');
  for (unsigned int i = 0; i < 2; ++i) {
    if (const XMLProperty* item = items.get(i)) {
      field[i] = read(*item);
    }
  }
  return true;
}

}  // namespace

bool readAttribute(const XMLNode& node, const std::wstring& key, bool& field) {
  return readWith(node, key, field, [](const XMLAttribute& a) { return a.getBool(); });
}

bool readAttribute(const XMLNode& node, const std::wstring& key, int& field) {
  return readWith(node, key, field, [](const XMLAttribute& a) { return a.getInt(); });
}

bool readAttribute(const XMLNode& node, const std::wstring& key, unsigned int& field) {
  return readWith(node, key, field, [](const XMLAttribute& a) { return a.getUInt(); });
}

bool readAttribute(const XMLNode& node, const std::wstring& key, float& field) {
  return readWith(node, key, field, [](const XMLAttribute& a) { return a.getFloat(); });
}

bool readAttribute(const XMLNode& node, const std::wstring& key, double& field) {
  return readWith(node, key, field, [](const XMLAttribute& a) { return a.getDouble(); });
}

bool readAttribute(const XMLNode& node, const std::wstring& key, std::wstring& field) {
  return readWith(node, key, field,
                  [](const XMLAttribute& a) { return std::wstring(a.valueView()); });
}

bool readBOOLAttribute(const XMLNode& node, const std::wstring& key, BOOL& field) {
  return readWith(node, key, field,
                  [](const XMLAttribute& a) { return a.getBool() ? TRUE : FALSE; });
}

bool readSignedAttribute(const XMLNode& node, const std::wstring& key, std::uint32_t& field) {
  return readWith(node, key, field,
                  [](const XMLAttribute& a) { return static_cast<std::uint32_t>(a.getInt()); });
}

bool readAttributePair(const XMLNode& node, const std::wstring& key, float (&field)[2]) {
  return readPairWith(node, key, field, [](const XMLProperty& p) { return p.getFloat(); });
}

bool readAttributePair(const XMLNode& node, const std::wstring& key, std::int32_t (&field)[2]) {
  return readPairWith(node, key, field, [](const XMLProperty& p) { return p.getInt(); });
}

XMLChildRange::iterator::iterator(Position position, Position end, const std::wstring* name)
    : position_(position), end_(end), name_(name) {
  skipOthers();
}

XMLChildRange::iterator& XMLChildRange::iterator::operator++() {
  ++position_;
  skipOthers();
  return *this;
}

XMLChildRange::iterator XMLChildRange::iterator::operator++(int) {
  iterator before = *this;
  ++*this;
  return before;
}

void XMLChildRange::iterator::skipOthers() {
  if (name_->empty()) {
    return;
  }
  const std::wstring_view wanted = *name_;
  while (position_ != end_ && (*position_)->name != wanted) {
    ++position_;
  }
}

XMLChildRange::XMLChildRange(const XMLNode& node, std::wstring name)
    : children_(node.children_), name_(std::move(name)) {}

XMLChildRange::iterator XMLChildRange::begin() const {
  return iterator(children_.begin(), children_.end(), &name_);
}

XMLChildRange::iterator XMLChildRange::end() const {
  return iterator(children_.end(), children_.end(), &name_);
}

XMLChildRange childrenNamed(const XMLNode& node, std::wstring name) {
  return XMLChildRange(node, std::move(name));
}

}  // namespace Zelvo
