#pragma once
// Reading a node file's values into a loader's fields: one attribute into one
// field, lists of numbers, vectors, colours, counts with a limit, and the
// children of one name in order. Every loader uses these rather than its own
// copy of the lookup, so a missing key behaves the same everywhere: the field
// keeps the value it had. What happens to the values a present key lacks (a
// list too short, a vector without its "Z") each format says once, by naming
// its rule (IfMissing).

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include <core/XMLNode.h>
#include <platform/d3dx9/D3DXColor.h>
#include <platform/d3dx9/D3DXQuaternion.h>
#include <platform/d3dx9/D3DXVector.h>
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

// What a reader of several values does with those a present key lacks: the
// numbers a list does not reach, the components a vector's node does not
// name. A key that is missing altogether sets nothing, whatever the rule.
enum class IfMissing {
  Keep,          // each value the key lacks keeps the field's
  Zero,          // each value the key lacks becomes 0
  AllOrNothing,  // unless the key gives every value, none is set
  RepeatLast,    // each value the key lacks repeats the last one it gives
                 // before it ("2" read into three values is "2 2 2"); one
                 // it gives none before keeps the field's
};

// The numbers of the blank-separated list in the first attribute `key`
// ("1 0 0 1"), in order; empty without it. An item that is no number reads
// as 0 ("x" and "1x" are numbers 0 and 1). The node is not changed.
std::vector<float> readNumberList(const XMLNode& node, const std::wstring& key);
// The first out.size() numbers of that list into `out`, the values the list
// lacks treated by `rule`; items past them are ignored. True when values were
// set: false without the attribute, for AllOrNothing with too few, and for
// RepeatLast with none.
bool readNumbers(const XMLNode& node, const std::wstring& key, std::span<float> out,
                 IfMissing rule);
// The same for two fields apart ("x y" into `first` and `second`).
bool readNumbers(const XMLNode& node, const std::wstring& key, float& first, float& second,
                 IfMissing rule);

// A vector written as the attributes "X", "Y", "Z", "W" of one node, the
// first out.size() of them (at most four), each read as readAttribute reads
// a float, the components the node lacks treated by `rule`. True when values
// were set (always, but for AllOrNothing with one missing and for
// RepeatLast with none given).
bool readAxes(const XMLNode& node, std::span<float> out, IfMissing rule);
// The same from the first child `child` of `parent`; false, nothing set,
// without that child.
bool readChildAxes(const XMLNode& parent, const std::wstring& child, std::span<float> out,
                   IfMissing rule);
// The components of the usual vectors, for the two readers above.
inline std::span<float> axesOf(D3DXVECTOR2& v) {
  return {&v.x, 2};
}
inline std::span<float> axesOf(D3DXVECTOR3& v) {
  return {&v.x, 3};
}
inline std::span<float> axesOf(D3DXVECTOR4& v) {
  return {&v.x, 4};
}
inline std::span<float> axesOf(D3DXQUATERNION& q) {
  return {&q.x, 4};
}

// A colour written in hexadecimal as AARRGGBB in the first attribute `key`,
// each channel divided by 255 (a text that is no number is transparent
// black); false, the field as it is, without that attribute.
bool readHexColor(const XMLNode& node, const std::wstring& key, D3DXCOLOR& field);
// The same as red, green, blue, alpha.
bool readHexColor(const XMLNode& node, const std::wstring& key, float (&rgba)[4]);

// `value`, or `limit` when it is larger, with the warning "<where> <what>
// <value> is cut to <limit>" in the program-wide log. `where` names the
// object read ("ClipmapObjekt Coast:"), `what` the value ("BLENDSIZE"), so
// the line says which file's number was too large. For counts and sizes that
// a slip or a crafted file must not turn into gigabytes.
std::int64_t cutToLimit(std::int64_t value, std::int64_t limit, const std::wstring& where,
                        const std::wstring& what);
// readAttribute, then the value cut to `limit` as cutToLimit cuts it (with
// the attribute's key as `what`).
bool readAttributeAtMost(const XMLNode& node, const std::wstring& key, int& field, int limit,
                         const std::wstring& where);
bool readAttributeAtMost(const XMLNode& node, const std::wstring& key, unsigned int& field,
                         unsigned int limit, const std::wstring& where);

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
