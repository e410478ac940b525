/*
 * Turns one attribute token into a name and a value, and the pair back into text. read() lets
 * splitAttributeToken cut the token and stores the parts in `name` and the inherited value_.
 * write() and writeUTF16() both send what toString() builds, so the two forms cannot drift apart.
 */
#include "core/XMLAttribute.h"

#include <ostream>
#include <string_view>

namespace Zelvo {
namespace {

std::wstring_view trimAttributeBlanks(std::wstring_view text) {
  const std::size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring_view::npos) {
    return {};
  }
  // Only L' ' counts as a blank. For " id " the first is at 1 and the last at 2, so 2 - 1 + 1 = 2
  // characters remain: "id".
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

XMLAttributeParts splitAttributeToken(std::wstring_view token) {
  const std::size_t equals = token.find(L'=');
  // Without '=' the value stays empty, and substr(0, npos) below makes the whole token the name.
  std::wstring_view quoted =
      equals == std::wstring_view::npos ? std::wstring_view() : token.substr(equals + 1);
  if (quoted.starts_with(L'"')) {
    quoted.remove_prefix(1);
  }
  // Tested apart from the opening quote: a lone '"' is already gone by now, so the empty view
  // passes through.
  if (quoted.ends_with(L'"')) {
    quoted.remove_suffix(1);
  }
  return {trimAttributeBlanks(token.substr(0, equals)), quoted};
}

// On a wrong token or an index past the end nothing changes. `index` stays put on success too;
// stepping on is up to the caller.
bool XMLAttribute::read(const XMLTokenList& tokens, std::size_t& index) {
  if (index >= tokens.size() || tokens[index].type != XMLToken::kAttribute) {
    return false;
  }
  const XMLAttributeParts parts = splitAttributeToken(tokens[index].text);
  name = parts.name;
  value_ = parts.value;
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
  std::wstring text(name.view());
  text.append(L"=\"").append(value_.view()).append(L"\"");
  return text;
}

}  // namespace Zelvo
