#include "core/XMLAttribute.h"

#include <ostream>

namespace Zelvo {
namespace {

std::wstring trimBlanks(const std::wstring& text) {
  const std::size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) {
    return std::wstring();
  }
  return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

}  // namespace

XMLAttribute::XMLAttribute(const std::wstring& name) : name(name) {}
XMLAttribute::XMLAttribute(const std::wstring& name, const std::wstring& value)
    : XMLProperty(value), name(name) {}
XMLAttribute::XMLAttribute(const std::wstring& name, const wchar_t* value)
    : XMLProperty(value), name(name) {}
XMLAttribute::XMLAttribute(const std::wstring& name, int value) : XMLProperty(value), name(name) {}
XMLAttribute::XMLAttribute(const std::wstring& name, bool value) : XMLProperty(value), name(name) {}
XMLAttribute::XMLAttribute(const std::wstring& name, double value)
    : XMLProperty(value), name(name) {}
XMLAttribute::XMLAttribute(const std::wstring& name, float value)
    : XMLProperty(value), name(name) {}
XMLAttribute::XMLAttribute(const std::wstring& name, unsigned int value)
    : XMLProperty(value), name(name) {}

bool XMLAttribute::read(const XMLTokenList& tokens, std::size_t& index) {
  if (index >= tokens.size() || tokens[index].type != XMLToken::kAttribute) {
    return false;
  }
  const std::wstring& text = tokens[index].text;
  const std::size_t equals = text.find(L'=');
  name = trimBlanks(text.substr(0, equals));
  std::wstring quoted = equals == std::wstring::npos ? std::wstring() : text.substr(equals + 1);
  if (!quoted.empty() && quoted.front() == L'"') {
    quoted.erase(0, 1);
  }
  if (!quoted.empty() && quoted.back() == L'"') {
    quoted.pop_back();
  }
  value_ = quoted;
  return true;
}

bool XMLAttribute::write(std::wostream& out) const {
  out << toString();
  return true;
}

bool XMLAttribute::writeUTF16(std::ostream& out) const {
  writeUTF16LE(out, toString());
  return true;
}

std::wstring XMLAttribute::toString() const {
  return name + L"=\"" + value_ + L"\"";
}

}  // namespace Zelvo
