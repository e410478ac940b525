#pragma once
// A text of a node tree: a node's or an attribute's name, a value. A tree
// read from a file sees its texts where the reader placed them (in the
// region of the node it was read into, XMLRegion.h), so reading allocates
// no string; a text set or changed afterwards is a string of its own.
//
// It reads as a std::wstring: comparisons, concatenation and view() work on
// the text where it is; the first use as a `const std::wstring&` (str(), the
// conversion) copies a text in a region into a string of its own, once.
// Copies are always strings of their own, so a copy may outlive the region.
// A text placed in a region keeps the string of its own it may get there as
// well, so that it goes with the region and the text needs no destruction.
// A text's first use as a string changes it, so a tree read from a file is
// read from one thread at a time.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace Zelvo {

class XMLRegion;

class XMLString {
 public:
  XMLString() = default;
  XMLString(const std::wstring& text) { *this = std::wstring_view(text); }
  XMLString(std::wstring&& text) { *this = std::move(text); }
  XMLString(const wchar_t* text) { *this = text; }
  explicit XMLString(std::wstring_view text) { *this = text; }
  XMLString(const XMLString& other) { *this = other.view(); }
  // A text that is seen elsewhere goes on being seen there.
  XMLString(XMLString&& other) noexcept;
  XMLString& operator=(const XMLString& other);
  XMLString& operator=(XMLString&& other) noexcept;
  XMLString& operator=(const std::wstring& text);
  XMLString& operator=(std::wstring&& text);
  XMLString& operator=(const wchar_t* text);
  XMLString& operator=(std::wstring_view text);
  ~XMLString();

  // Sees `text` where it is: the caller keeps it unchanged for as long as
  // this text (or the tree holding it) lives.
  void refer(std::wstring_view text);
  // Sees `text`, for a string that lies in `region` and has no string of its
  // own: one made later is kept in the region (XMLRegion::keep).
  void referInRegion(std::wstring_view text, XMLRegion& region);

  std::wstring_view view() const { return {seen_, size_}; }
  const std::wstring& str() const;
  operator std::wstring_view() const { return view(); }
  operator const std::wstring&() const { return str(); }

  bool empty() const { return view().empty(); }
  std::size_t size() const { return view().size(); }
  wchar_t operator[](std::size_t index) const { return view()[index]; }
  const wchar_t* c_str() const { return str().c_str(); }
  void clear();

  friend bool operator==(const XMLString& a, const XMLString& b) { return a.view() == b.view(); }
  friend bool operator==(const XMLString& a, std::wstring_view b) { return a.view() == b; }
  friend bool operator==(const XMLString& a, const std::wstring& b) { return a.view() == b; }
  friend bool operator==(const XMLString& a, const wchar_t* b) { return a.view() == b; }

  friend std::wstring operator+(const XMLString& a, std::wstring_view b);
  friend std::wstring operator+(std::wstring_view a, const XMLString& b);
  friend std::wstring operator+(const XMLString& a, const XMLString& b);
  friend std::wstring operator+(const XMLString& a, const std::wstring& b);
  friend std::wstring operator+(const std::wstring& a, const XMLString& b);
  friend std::wstring operator+(const XMLString& a, const wchar_t* b);
  friend std::wstring operator+(const wchar_t* a, const XMLString& b);
  friend std::wstring operator+(const XMLString& a, wchar_t b);

  // As UTF-8, the way test messages show a std::wstring.
  friend std::ostream& operator<<(std::ostream& out, const XMLString& text);

 private:
  // What `own_` holds, told by its lowest bits: a string of its own that
  // this text deletes (or none), the region this text lies in while it has
  // no string of its own, or a string of its own the region keeps.
  enum OwnKind : std::uintptr_t { kDeleted = 0, kRegion = 1, kKept = 2, kKindBits = 3 };

  // The string of its own, null when there is none.
  std::wstring* ownString() const {
    return (own_ & kKindBits) == kRegion ? nullptr
                                         : reinterpret_cast<std::wstring*>(own_ & ~kKindBits);
  }
  // Whether the text is its own string: made, and not since pointed elsewhere.
  bool ownsText() const;
  // Makes the string of its own the text, and the text seen.
  void own(std::wstring&& text) const;

  // The text: its own string's characters when it has one, otherwise
  // characters kept elsewhere (or none).
  mutable const wchar_t* seen_ = nullptr;
  mutable std::size_t size_ = 0;
  mutable std::uintptr_t own_ = kDeleted;
};

}  // namespace Zelvo
