#pragma once
// A text of a node tree: a node's or an attribute's name, a value. A tree
// read from a file sees its texts where the reader placed them (in the
// region of the node it was read into, XMLRegion.h), so reading allocates
// no string; a text set or changed afterwards is a string of its own.
//
// A text read from a file of bytes stays as those bytes in the region until
// it is first seen as wide characters (view()), when it is widened there,
// once; comparisons and size() work on the bytes as they are.
//
// It reads as a std::wstring: comparisons, concatenation and view() work on
// the text where it is; the first use as a `const std::wstring&` (str(), the
// conversion) copies a text in a region into a string of its own, once.
// Copies are always strings of their own, so a copy may outlive the region.
// A text placed in a region keeps the string of its own it may get there as
// well, so that it goes with the region and the text needs no destruction.
// A text's first use as wide characters or as a string changes it, so a
// tree read from a file is read from one thread at a time.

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
  XMLString(const XMLString& other) { own(other.copy()); }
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
  void referInRegion(std::wstring_view text, XMLRegion& region) {
    seen_.wide = text.data();
    size_ = text.size();
    own_ = reinterpret_cast<std::uintptr_t>(&region) | kRegion;
  }
  // The same for bytes in `region`, each a character with the byte's value
  // as its code: they are widened in the region when first seen as such.
  void referBytesInRegion(std::string_view bytes, XMLRegion& region) {
    seen_.bytes = bytes.data();
    size_ = bytes.size();
    own_ = reinterpret_cast<std::uintptr_t>(&region) | kBytes;
  }

  std::wstring_view view() const {
    if ((own_ & kKindBits) == kBytes) {
      widenInRegion();
    }
    return {seen_.wide, size_};
  }
  const std::wstring& str() const;
  // Calls `use` with the text as it is kept, without widening it: its bytes
  // (a std::string_view) while they are not yet widened, otherwise its wide
  // characters (a std::wstring_view).
  template <class Use>
  [[gnu::always_inline]] void visitUnits(Use&& use) const {
    if ((own_ & kKindBits) == kBytes) {
      use(std::string_view(seen_.bytes, size_));
    } else {
      use(std::wstring_view(seen_.wide, size_));
    }
  }
  operator std::wstring_view() const { return view(); }
  operator const std::wstring&() const { return str(); }

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  wchar_t operator[](std::size_t index) const { return view()[index]; }
  const wchar_t* c_str() const { return str().c_str(); }
  void clear();

  friend bool operator==(const XMLString& a, const XMLString& b);
  friend bool operator==(const XMLString& a, std::wstring_view b) { return a.equals(b); }
  friend bool operator==(const XMLString& a, const std::wstring& b) { return a.equals(b); }
  friend bool operator==(const XMLString& a, const wchar_t* b) {
    return a.equals(std::wstring_view(b));
  }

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
  // no string of its own (its characters wide, or still bytes), or a string
  // of its own the region keeps. The region kinds have the lowest bit set.
  enum OwnKind : std::uintptr_t {
    kDeleted = 0,
    kRegion = 1,
    kKept = 2,
    kBytes = 3,
    kKindBits = 3,
  };

  bool inRegion() const { return (own_ & kRegion) != 0; }
  XMLRegion& region() const { return *reinterpret_cast<XMLRegion*>(own_ & ~kKindBits); }
  // The string of its own, null when there is none.
  std::wstring* ownString() const {
    return inRegion() ? nullptr : reinterpret_cast<std::wstring*>(own_ & ~kKindBits);
  }
  // Whether the text is `text`, without widening bytes.
  bool equals(std::wstring_view text) const {
    if (text.size() != size_) {
      return false;
    }
    if ((own_ & kKindBits) != kBytes) {
      return std::wstring_view(seen_.wide, size_) == text;
    }
    // Names are short: a loop costs less than a call to compare them.
    for (std::size_t i = 0; i < size_; ++i) {
      if (static_cast<unsigned char>(seen_.bytes[i]) != static_cast<std::uint32_t>(text[i])) {
        return false;
      }
    }
    return true;
  }
  // Replaces the bytes by their wide characters in the region.
  void widenInRegion() const;
  // The text as a new string, bytes widened straight into it.
  std::wstring copy() const;
  // Whether the text is its own string: made, and not since pointed elsewhere.
  bool ownsText() const;
  // Makes the string of its own the text, and the text seen.
  void own(std::wstring&& text) const;

  // The text: its own string's characters when it has one, otherwise
  // characters kept elsewhere (or none), or the bytes of kind kBytes.
  mutable union {
    const wchar_t* wide;
    const char* bytes;
  } seen_ = {nullptr};
  mutable std::size_t size_ = 0;
  mutable std::uintptr_t own_ = kDeleted;
};

}  // namespace Zelvo
