/*
 * Copies values from a node's attributes into fields the caller owns, answering whether there was
 * something to copy. Single values go through readWith, where the typed overloads differ only in
 * the conversion they pass. Number lists are parsed into a vector and laid over the caller's span
 * by setByRule, while readAxes gathers separate attributes in a local array first, so a refused
 * read leaves the caller's values alone. XMLChildRange filters a node's child pointers by name
 * without copying them, its iterators pointing into both the node's list and the range.
 */
#include "core/XMLNodeReading.h"

#include <algorithm>
#include <utility>

#include <core/LogModule.h>
#include <core/XMLValueList.h>
#include <core/XMLValueText.h>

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
  // Declared after `text` so that it is destroyed first, while the text it writes back into still
  // exists.
  const XMLValueList items = text.getValueList(L' ');
  for (unsigned int i = 0; i < 2; ++i) {
    // "0.5" over {1, 1} gives {0.5, 1}; the answer is true even for an empty list, since it only
    // says that the attribute exists.
    if (const XMLProperty* item = items.get(i)) {
      field[i] = read(*item);
    }
  }
  return true;
}

// The items of the attribute's blank-separated list read where they lie, so
// the node is not changed (a value list would tidy its text).
std::vector<float> numbersOf(const XMLAttribute& attribute) {
  std::vector<float> numbers;
  forEachValueItem(attribute.valueView(), L' ',
                   [&numbers](std::wstring_view item) { numbers.push_back(valueTextFloat(item)); });
  return numbers;
}

const wchar_t* const kAxisKeys[4] = {L"X", L"Y", L"Z", L"W"};

// Sets out[0..given) from `values` and the rest by `rule`: true unless the
// rule is AllOrNothing and `given` falls short, or RepeatLast and nothing is
// given (then nothing is set).
bool setByRule(std::span<const float> values, std::span<float> out, IfMissing rule) {
  const std::size_t given = std::min(values.size(), out.size());
  // Both refusals come before the first write. An empty `out` passes them under every rule and
  // gives true.
  if ((rule == IfMissing::AllOrNothing && given < out.size()) ||
      (rule == IfMissing::RepeatLast && given == 0 && !out.empty())) {
    return false;
  }
  std::copy_n(values.begin(), given, out.begin());
  const auto rest = out.begin() + static_cast<std::ptrdiff_t>(given);
  // "5 7" into four values gives 5 7 0 0 with Zero and 5 7 7 7 with RepeatLast; with Keep the last
  // two stay as they were.
  if (rule == IfMissing::Zero) {
    std::fill(rest, out.end(), 0.0f);
  } else if (rule == IfMissing::RepeatLast && given > 0) {
    std::fill(rest, out.end(), values[given - 1]);
  }
  return true;
}

template <class Count>
bool readAtMostWith(const XMLNode& node, const std::wstring& key, Count& field, Count limit,
                    const std::wstring& where) {
  if (!readAttribute(node, key, field)) {
    return false;
  }
  // Compared in 64 bits, which hold every int and unsigned int, so 4294967295 is not taken for -1;
  // the result is the value or the limit, and both fit Count.
  field = static_cast<Count>(cutToLimit(field, limit, where, key));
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

std::vector<float> readNumberList(const XMLNode& node, const std::wstring& key) {
  const XMLAttribute* attribute = node.getAttribute(key);
  return attribute ? numbersOf(*attribute) : std::vector<float>();
}

bool readNumbers(const XMLNode& node, const std::wstring& key, std::span<float> out,
                 IfMissing rule) {
  const XMLAttribute* attribute = node.getAttribute(key);
  // The parsed vector lives until the whole expression ends, so the span setByRule gets over it
  // stays valid.
  return attribute && setByRule(numbersOf(*attribute), out, rule);
}

bool readNumbers(const XMLNode& node, const std::wstring& key, float& first, float& second,
                 IfMissing rule) {
  // Starts from the fields' own values so that Keep can leave them: "3" over 1 and 2 gives 3 and
  // 2.
  float values[2] = {first, second};
  if (!readNumbers(node, key, values, rule)) {
    return false;
  }
  first = values[0];
  second = values[1];
  return true;
}

bool readAxes(const XMLNode& node, std::span<float> out, IfMissing rule) {
  const std::size_t wanted = std::min<std::size_t>(out.size(), 4);
  // Collected here and copied out once at the end, so that AllOrNothing can stop midway without
  // leaving half a vector in `out`.
  float values[4] = {};
  bool given = false;
  for (std::size_t i = 0; i < wanted; ++i) {
    if (readAttribute(node, kAxisKeys[i], values[i])) {
      given = true;
    } else if (rule == IfMissing::AllOrNothing) {
      return false;
    } else {
      // With only Y="5" over 1 2 3, RepeatLast gives 1 5 5: X has nothing before it and keeps its
      // own, Z repeats slot 1. `given` also ensures that i - 1 is not below 0.
      values[i] = rule == IfMissing::Zero                  ? 0.0f
                  : rule == IfMissing::RepeatLast && given ? values[i - 1]
                                                           : out[i];
    }
  }
  if (rule == IfMissing::RepeatLast && !given && wanted > 0) {
    return false;
  }
  // Under Zero a node with none of the attributes still gets here, so `out` is cleared and the
  // answer is true.
  std::copy_n(values, wanted, out.begin());
  return true;
}

bool readChildAxes(const XMLNode& parent, const std::wstring& child, std::span<float> out,
                   IfMissing rule) {
  const XMLNode* node = parent.getChild(child);
  return node && readAxes(*node, out, rule);
}

// "80FF0000" is split into a 128/255, r 1, g 0 and b 0.
bool readHexColor(const XMLNode& node, const std::wstring& key, D3DXCOLOR& field) {
  return readWith(node, key, field,
                  [](const XMLAttribute& a) { return D3DXCOLOR(static_cast<DWORD>(a.getHex())); });
}

bool readHexColor(const XMLNode& node, const std::wstring& key, float (&rgba)[4]) {
  D3DXCOLOR color;
  if (!readHexColor(node, key, color)) {
    return false;
  }
  rgba[0] = color.r;
  rgba[1] = color.g;
  rgba[2] = color.b;
  rgba[3] = color.a;
  return true;
}

std::int64_t cutToLimit(std::int64_t value, std::int64_t limit, const std::wstring& where,
                        const std::wstring& what) {
  // Only the upper end is cut: with a limit of 100, both 100 and -5 come back unchanged and
  // unlogged.
  if (value <= limit) {
    return value;
  }
  globalLog().write(LogLevel::Important, LogType::Warning,
                    where + L" " + what + L" " + std::to_wstring(value) + L" is cut to " +
                        std::to_wstring(limit) + L"\n");
  return limit;
}

bool readAttributeAtMost(const XMLNode& node, const std::wstring& key, int& field, int limit,
                         const std::wstring& where) {
  return readAtMostWith(node, key, field, limit, where);
}

bool readAttributeAtMost(const XMLNode& node, const std::wstring& key, unsigned int& field,
                         unsigned int limit, const std::wstring& where) {
  return readAtMostWith(node, key, field, limit, where);
}

// Skips at once, so a fresh iterator already stands on a match or at the end before it is first
// compared.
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
  // The end is tested first: end_ lies past the last child pointer and must not be read.
  while (position_ != end_ && (*position_)->name != wanted) {
    ++position_;
  }
}

XMLChildRange::XMLChildRange(const XMLNode& node, std::wstring name)
    : children_(node.children_), name_(std::move(name)) {}

// Searches from the first child at every call, so empty() repeats that search too.
XMLChildRange::iterator XMLChildRange::begin() const {
  return iterator(children_.begin(), children_.end(), &name_);
}

XMLChildRange::iterator XMLChildRange::end() const {
  return iterator(children_.end(), children_.end(), &name_);
}

XMLChildRange childrenNamed(const XMLNode& node, std::wstring name) {
  // Built directly in the caller's object, as a returned temporary is since C++17; the range can
  // be neither copied nor moved.
  return XMLChildRange(node, std::move(name));
}

}  // namespace Zelvo
