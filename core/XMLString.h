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
// A short text set outside a region, whose characters all fit in a byte
// (up to kShortBytes of them), is kept inside the text itself as those
// bytes, so that a tree built with `new` needs no string per name and
// value. It is seen as bytes the same way; its first use as wide
// characters or as a string makes it a string of its own.
//
// It reads as a std::wstring: comparisons, concatenation and view() work on
// the text where it is; the first use as a `const std::wstring&` (str(), the
// conversion) copies a text in a region into a string of its own, once.
// Copies never depend on the original, so a copy may outlive the region.
// A text placed in a region keeps the string of its own it may get there as
// well, so that it goes with the region and the text needs no destruction.
// A text's first use as wide characters or as a string changes it, so a
// tree is read from one thread at a time.
//
// What a text hands out stays valid while the text is neither changed nor
// destroyed: view() and c_str() (and str(), which once made is reused by
// every later assignment, as a std::wstring member would be). A text kept
// short is never handed out where it lies: view() moves it into a string of
// its own first.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace Zelvo {

class XMLRegion;

class XMLString {
 public:
  // The most characters a text keeps inside itself: the bytes of `own_`
  // above the one that holds its kind, and those of `seen_`.
  static constexpr std::size_t kShortBytes = 2 * sizeof(std::uintptr_t) - 1;

  XMLString() = default;
  XMLString(const std::wstring& text) { *this = std::wstring_view(text); }
  XMLString(std::wstring&& text) { *this = std::move(text); }
  XMLString(const wchar_t* text) { *this = text; }
  explicit XMLString(std::wstring_view text) { *this = text; }
  XMLString(const XMLString& other) { assign(other); }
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
    own_ = reinterpret_cast<std::uintptr_t>(&region) | kRegion;
    seen_.wide = text.data();
    size_ = text.size();
  }
  // The same for bytes in `region`, each a character with the byte's value
  // as its code: they are widened in the region when first seen as such.
  void referBytesInRegion(std::string_view bytes, XMLRegion& region) {
    own_ = reinterpret_cast<std::uintptr_t>(&region) | kBytes;
    seen_.bytes = bytes.data();
    size_ = bytes.size();
  }

  std::wstring_view view() const {
    if ((own_ & kBytesBit) != 0) {
      widen();
    }
    return {seen_.wide, size_};
  }
  const std::wstring& str() const;
  // Calls `use` with the text as it is kept, without widening it: its bytes
  // (a std::string_view) while they are not yet widened, otherwise its wide
  // characters (a std::wstring_view).
  template <class Use>
  [[gnu::always_inline]] void visitUnits(Use&& use) const {
    if ((own_ & kBytesBit) != 0) {
      use(std::string_view(bytes(), size_));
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
  // this text deletes (or none), a string of its own the region keeps, the
  // region this text lies in while it has no string of its own (its
  // characters wide, or still bytes), or a short text kept here as bytes.
  // The region kinds have kRegionBit set, the kinds seen as bytes kBytesBit.
  enum OwnKind : std::uintptr_t {
    kDeleted = 0,
    kRegion = 1,
    kShort = 2,
    kBytes = 3,
    kKept = 4,
    kRegionBit = 1,
    kBytesBit = 2,
    kKindBits = 7,
  };

  bool inRegion() const { return (own_ & kRegionBit) != 0; }
  XMLRegion& region() const { return *reinterpret_cast<XMLRegion*>(own_ & ~kKindBits); }
  // The string of its own, null when there is none.
  std::wstring* ownString() const {
    return (own_ & (kRegionBit | kBytesBit)) != 0
               ? nullptr
               : reinterpret_cast<std::wstring*>(own_ & ~kKindBits);
  }
  // The bytes of a text seen as bytes: in the region, or kept here, right
  // after the byte of `own_` that holds the kind (the class is laid out
  // with `own_` first, lowest byte first: see XMLString.cpp).
  const char* bytes() const {
    return (own_ & kRegionBit) != 0 ? seen_.bytes : reinterpret_cast<const char*>(this) + 1;
  }
  // Whether the text is `text`, without widening bytes.
  bool equals(std::wstring_view text) const {
    if (text.size() != size_) {
      return false;
    }
    if ((own_ & kBytesBit) == 0) {
      return std::wstring_view(seen_.wide, size_) == text;
    }
    // Names are short: a loop costs less than a call to compare them.
    const char* units = bytes();
    for (std::size_t i = 0; i < size_; ++i) {
      if (static_cast<unsigned char>(units[i]) != static_cast<std::uint32_t>(text[i])) {
        return false;
      }
    }
    return true;
  }
  // Makes a text seen as bytes wide characters: in the region, or a string
  // of its own for a short text.
  void widen() const;
  // The text as a new string, bytes widened straight into it.
  std::wstring copy() const;
  // Whether the text is its own string: made, and not since pointed elsewhere.
  bool ownsText() const;
  // Makes the string of its own the text, and the text seen.
  void own(std::wstring&& text) const;
  // Whether the text has no string of its own (to reuse for a new value)
  // and lies in no region: a new value may then be kept short.
  bool ownsNothing() const { return own_ == kDeleted || (own_ & kKindBits) == kShort; }
  // Keeps `text` here as bytes when it may and can; false otherwise. The
  // text does not lie in this text.
  bool keepShort(std::wstring_view text);
  bool keepShort(std::string_view bytes);
  // Makes this a short text of `size` bytes, when it may and they fit, and
  // returns where the bytes go; null otherwise.
  char* shortPlace(std::size_t size);
  // Takes the value of `other`, which is not this text.
  void assign(const XMLString& other);

  // Declared first: a short text's bytes follow the kind in its lowest byte.
  mutable std::uintptr_t own_ = kDeleted;
  // The text: its own string's characters when it has one, otherwise
  // characters kept elsewhere (or none), or the bytes of kind kBytes. A
  // short text's bytes take its place.
  mutable union {
    const wchar_t* wide;
    const char* bytes;
  } seen_ = {nullptr};
  mutable std::size_t size_ = 0;
};

}  // namespace Zelvo
