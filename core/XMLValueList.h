#pragma once
// A value seen as a list of items, such as "10 20 30". Made by
// XMLProperty::getValueList; on destruction it joins its items with the
// separator and writes them back into the value it came from, so reading a
// list also tidies the value (runs of separators become one, none at the ends).

#include <memory>
#include <string>
#include <vector>

#include <core/XMLProperty.h>
#include <core/XMLString.h>

namespace Zelvo {

class XMLValueList {
 public:
  XMLValueList(XMLValueList&& other) noexcept;
  XMLValueList(const XMLValueList&) = delete;
  XMLValueList& operator=(const XMLValueList&) = delete;
  XMLValueList& operator=(XMLValueList&&) = delete;
  ~XMLValueList();

  unsigned int size() const;
  // The item at `index`, null past the end. Its value may be changed.
  XMLProperty* get(const unsigned int& index) const;
  // Inserts before `index`; at or past the end appends. The list takes
  // ownership; a null item is ignored.
  void insert(XMLProperty* item, unsigned int index);

 private:
  friend class XMLProperty;
  XMLValueList(XMLString* source, wchar_t separator);

  std::vector<std::unique_ptr<XMLProperty>> items_;
  wchar_t separator_;
  XMLString* source_;  // not owned; null once moved from
};

}  // namespace Zelvo
