#pragma once
// Reading a node file's values into a loader's fields: one attribute into one
// field, and the children of one name in order. Every loader uses these rather
// than its own copy of the lookup, so a missing key behaves the same
// everywhere: the field keeps the value it had.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include <core/XMLNode.h>
#include <platform/win32/WinTypes.h>

namespace Zelvo {

// Each overload sets `field` from the first attribute `key` and answers true;
// without that attribute it leaves `field` as it is and answers false. Values
// are read as XMLProperty reads them: numbers as the C runtime parses them (a
// text that is no number reads as 0), bools as numbers ("1", "-1" and "2" are
// true; "true" and "" are false), unsigned values with their 32-bit wrap ("-1"
// gives 4294967295), texts as they stand.
bool readAttribute(const XMLNode& node, const std::wstring& key, bool& field);
bool readAttribute(const XMLNode& node, const std::wstring& key, int& field);
bool readAttribute(const XMLNode& node, const std::wstring& key, unsigned int& field);
bool readAttribute(const XMLNode& node, const std::wstring& key, float& field);
bool readAttribute(const XMLNode& node, const std::wstring& key, double& field);
bool readAttribute(const XMLNode& node, const std::wstring& key, std::wstring& field);
// A Win32 BOOL is an int here, so it cannot be an overload of its own: read as
// a bool, stored as TRUE or FALSE.
bool readBOOLAttribute(const XMLNode& node, const std::wstring& key, BOOL& field);
// An unsigned field written as a signed number: read as an int, stored as its
// 32-bit pattern ("-1" gives 0xFFFFFFFF; beyond the int range the text stops
// at its ends, so "4294967295" gives 0x7FFFFFFF).
bool readSignedAttribute(const XMLNode& node, const std::wstring& key, std::uint32_t& field);
// Items 0 and 1 of the blank-separated list in the first attribute `key`
// ("0.5 2"), each set only where the list has it, so "0.5" leaves field[1]
// as it is; false, and nothing set, without that attribute. The node is not
// changed.
bool readAttributePair(const XMLNode& node, const std::wstring& key, float (&field)[2]);
bool readAttributePair(const XMLNode& node, const std::wstring& key, std::int32_t (&field)[2]);

// The children of one name, in order, walked once: the range behind
//   for (XMLNode& item : childrenNamed(node, L"ITEM")) ...
// An empty name takes every child, as XMLNode::countChildren does. The node
// must outlive the range and keep its children while the loop runs.
class XMLChildRange {
  using Children = XMLItemList<XMLNode>;
  using Position = XMLNode* const*;

 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = XMLNode;
    using difference_type = std::ptrdiff_t;
    using pointer = XMLNode*;
    using reference = XMLNode&;

    iterator() = default;
    XMLNode& operator*() const { return **position_; }
    XMLNode* operator->() const { return *position_; }
    iterator& operator++();
    iterator operator++(int);
    bool operator==(const iterator& other) const { return position_ == other.position_; }

   private:
    friend class XMLChildRange;
    iterator(Position position, Position end, const std::wstring* name);
    // Moves on to the next child of the wanted name (or the end).
    void skipOthers();

    Position position_ = nullptr;
    Position end_ = nullptr;
    const std::wstring* name_ = nullptr;
  };

  XMLChildRange(const XMLNode& node, std::wstring name);
  // The iterators point into the range (the name), so it stays where it is.
  XMLChildRange(const XMLChildRange&) = delete;
  XMLChildRange& operator=(const XMLChildRange&) = delete;

  iterator begin() const;
  iterator end() const;
  bool empty() const { return begin() == end(); }

 private:
  const Children& children_;
  std::wstring name_;
};

XMLChildRange childrenNamed(const XMLNode& node, std::wstring name);

}  // namespace Zelvo
