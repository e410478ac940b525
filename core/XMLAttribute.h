#pragma once
// A named value of a node, written as name="value".

#include <string>

#include <core/XMLProperty.h>

namespace Zelvo {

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

  // Takes name and value from an attribute token: the name is the text
  // before the first '=' without surrounding blanks, the value the text
  // after it without one enclosing pair of double quotes.
  bool read(const XMLTokenList& tokens, std::size_t& index) override;
  bool write(std::wostream& out) const override;
  bool writeUTF16(std::ostream& out) const override;
  std::wstring toString() const override;

  std::wstring name;
};

}  // namespace Zelvo
