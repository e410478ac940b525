/*
 * Keeps one value as text and converts on demand: the typed setters format a number into value_
 * and the getters parse that text again at each call, so the text is the only copy of the value.
 * toString builds the written form for both writers, and getValueList splits the text into
 * separate properties whose list stays tied to it.
 */
#include "core/XMLProperty.h"

#include <cstdint>
#include <ostream>

#include <core/XMLValueList.h>
#include <core/XMLValueText.h>
#include <platform/crt/NumberText.h>

namespace Zelvo {

XMLProperty::XMLProperty(const std::wstring& value) : value_(value) {}
XMLProperty::XMLProperty(const wchar_t* value) : value_(value ? value : L"") {}
XMLProperty::XMLProperty(int value) {
  setInt(value);
}
XMLProperty::XMLProperty(bool value) {
  setBool(value);
}
XMLProperty::XMLProperty(double value) {
  setDouble(value);
}
XMLProperty::XMLProperty(float value) {
  setFloat(value);
}
XMLProperty::XMLProperty(unsigned int value) {
  setUInt(value);
}

// Leaves home_ alone: it says where this object itself lies, and taking the other's would have it
// destroyed as part of a region it is not in.
XMLProperty& XMLProperty::operator=(const XMLProperty& other) {
  value_ = other.value_;
  return *this;
}

bool XMLProperty::read(const XMLTokenList& tokens, std::size_t& index) {
  // The bound is tested first because the same condition reads the token; on false the old text
  // stays.
  if (index >= tokens.size() || tokens[index].type != XMLToken::kFreeText) {
    return false;
  }
  value_ = tokens[index].text;
  return true;
}

bool XMLProperty::write(std::wostream& out) const {
  // toString is virtual, so a derived class that overrides it changes this form and the UTF-16 one
  // together.
  out << toString();
  return true;
}

bool XMLProperty::writeUTF16(std::ostream& out) const {
  writeUTF16LE(out, toString());
  return true;
}

std::wstring XMLProperty::toString() const {
  return L"\"|" + value_ + L"|\"";
}

int XMLProperty::getInt() const {
  return platform::crt::parseInt32(value_.view());
}
unsigned int XMLProperty::getUInt() const {
  return platform::crt::parseUInt32(value_.view());
}
unsigned int XMLProperty::getUIntInBase(const int& base) const {
  return platform::crt::parseUInt32(value_.view(), base);
}
unsigned int XMLProperty::getHex() const {
  return platform::crt::parseUInt32(value_.view(), 16);
}
bool XMLProperty::getBool() const {
  return valueTextBool(value_.view());
}
double XMLProperty::getDouble() const {
  return platform::crt::parseDouble(value_.view());
}

float XMLProperty::getFloat() const {
  return valueTextFloat(value_.view());
}

void XMLProperty::setInt(int number) {
  value_ = platform::crt::formatInt(number);
}
void XMLProperty::setUInt(unsigned int number) {
  value_ = platform::crt::formatUInt(number);
}
void XMLProperty::setBool(bool flag) {
  value_ = flag ? L"1" : L"0";
}
void XMLProperty::setFloat(float number) {
  value_ = platform::crt::formatDouble(number);
}
void XMLProperty::setDouble(double number) {
  value_ = platform::crt::formatDouble(number);
}
void XMLProperty::setHex(int number) {
  value_ = platform::crt::formatHex(static_cast<std::uint32_t>(number));
}

XMLValueList XMLProperty::getValueList(const wchar_t& separator) {
  XMLValueList list(&value_, separator);
  forEachValueItem(value_.view(), separator, [&list](std::wstring_view value) {
    // Straight from the text: a short item is kept inside its own value.
    auto* item = new XMLProperty();
    item->value_ = value;
    list.insert(item, list.size());
  });
  return list;
}

void writeUTF16LE(std::ostream& out, std::wstring_view text) {
  auto unit = [&out](std::uint32_t code) {
    const char bytes[2] = {static_cast<char>(code & 0xFF), static_cast<char>((code >> 8) & 0xFF)};
    out.write(bytes, 2);
  };
  for (const wchar_t c : text) {
    const auto code = static_cast<std::uint32_t>(c);
    if (code > 0xFFFF && code <= 0x10FFFF) {
      // U+1F600 less 0x10000 is 0xF600: the upper bits 0x3D give 0xD83D, the lower ten 0x200 give
      // 0xDE00, written as 3D D8 00 DE.
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      // Codes beyond U+10FFFF have no surrogate pair and become U+FFFD; surrogates already in the
      // text pass through as they are.
      unit(code > 0xFFFF ? 0xFFFD : code);
    }
  }
}

}  // namespace Zelvo
