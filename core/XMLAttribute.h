#pragma once
// A named value of a node, written as name="value".

#include <string>
#include <string_view>

#include <core/XMLProperty.h>
#include <core/XMLString.h>

namespace Zelvo {

// An attribute token taken apart: the name is the text before the first '='
// without surrounding blanks, the value the text after it without one
// enclosing pair of double quotes.
struct XMLAttributeParts {
  std::wstring_view name;
  std::wstring_view value;
};
XMLAttributeParts splitAttributeToken(std::wstring_view token);

class XMLAttribute : public XMLProperty {
 public:
  explicit XMLAttribute(const std::wstring& name);
  XMLAttribute(const std::wstring& name, const std::wstring& value);
  // Keeps a text literal from being taken for a bool.
  XMLAttribute(const std::wstring& name, const wchar_t* value);
  XMLAttribute(const std::wstring& name, int value);
  XMLAttribute(const std::wstring& name, bool value);
  XMLAttribute(const std::wstring& name, double value);
  XMLAttribute(const std::wstring& name, float value);
  XMLAttribute(const std::wstring& name, unsigned int value);
  XMLAttribute(const XMLAttribute&) = default;
  XMLAttribute& operator=(const XMLAttribute&) = default;
  ~XMLAttribute() override = default;

  // Takes name and value from an attribute token (splitAttributeToken).
  bool read(const XMLTokenList& tokens, std::size_t& index) override;
  bool write(std::wostream& out) const override;
  bool writeUTF16(std::ostream& out) const override;
  std::wstring toString() const override;

  XMLString name;

 private:
  // The reader places its attributes in a region.
  template <class Unit>
  friend class XMLTreeBuilder;
  XMLAttribute() = default;
};

}  // namespace Zelvo
