#pragma once
// A free text of a node, and the base of its attributes: one value as text,
// with typed access that never fails (a value that is not a number reads as 0).

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

#include <core/XMLItemList.h>
#include <core/XMLString.h>
#include <core/XMLToken.h>

namespace Zelvo {

class XMLRegion;
class XMLValueList;

class XMLProperty {
 public:
  XMLProperty() = default;
  explicit XMLProperty(const std::wstring& value);
  // Keeps a text literal from being taken for a bool.
  explicit XMLProperty(const wchar_t* value);
  explicit XMLProperty(int value);
  explicit XMLProperty(bool value);
  explicit XMLProperty(double value);
  explicit XMLProperty(float value);
  explicit XMLProperty(unsigned int value);
  // A copy is an item of its own, with a text of its own.
  XMLProperty(const XMLProperty& other) : value_(other.value_) {}
  XMLProperty& operator=(const XMLProperty& other);
  virtual ~XMLProperty() = default;

  // Takes the value from the token at `index` (a free text); the index does
  // not move. False for another kind of token or an index past the end.
  virtual bool read(const XMLTokenList& tokens, std::size_t& index);
  // The text form, "|value|" in double quotes; nothing is escaped.
  virtual bool write(std::wostream& out) const;
  // The same text form as UTF-16LE code units.
  virtual bool writeUTF16(std::ostream& out) const;
  virtual std::wstring toString() const;

  const std::wstring& getValue() const { return value_.str(); }
  // The value where it is, without making it a string of its own.
  std::wstring_view valueView() const { return value_.view(); }
  // The value as it is kept, for writing it without widening it.
  const XMLString& valueText() const { return value_; }
  std::wstring getValueCopy() const { return std::wstring(value_.view()); }
  void setValue(const std::wstring& text) { value_ = text; }

  int getInt() const;
  unsigned int getUInt() const;
  unsigned int getUIntInBase(const int& base) const;
  unsigned int getHex() const;
  // Numbers only: "1", "2" and "-1" are true; "true" and "" are false.
  bool getBool() const;
  float getFloat() const;
  double getDouble() const;

  void setInt(int number);
  void setUInt(unsigned int number);
  void setBool(bool flag);
  void setFloat(float number);
  void setDouble(double number);
  // Lower-case hexadecimal of the 32-bit pattern: -1 gives "ffffffff".
  void setHex(int number);

  // The value split at `separator` into its non-empty items. The list writes
  // its items back into this value when it is destroyed, so it must not
  // outlive this property, and only one list per value may exist at a time.
  XMLValueList getValueList(const wchar_t& separator);

 protected:
  XMLString value_;

 private:
  // Places the reader's items in a region.
  template <class Unit>
  friend class XMLTreeBuilder;
  template <class Item>
  friend class XMLItemList;

  // The region an item the reader placed lies in: it is destroyed there, not
  // deleted. Null for an item built with `new`; a copy never lies in one.
  XMLRegion* home_ = nullptr;
};

// Writes each UTF-16 code unit of `text` as two bytes, low byte first. A
// character above U+FFFF (possible in a 32-bit wchar_t) becomes its
// surrogate pair.
void writeUTF16LE(std::ostream& out, std::wstring_view text);

}  // namespace Zelvo
