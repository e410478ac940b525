/*
 * Stores a text in one of several forms, told by the low bits of `own_`: bytes held inside the
 * object, bytes or wide characters in a region, or a string of its own. Assignment tries
 * `keepShort` first and falls back to `own`, while a move may take over the string or just point
 * at the same characters through `refer`. Const reads can change the form: `view` goes through
 * `widen` and `str` through `own`, so `own_`, `seen_` and `size_` must stay consistent after every
 * step.
 */
#include "core/XMLString.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <ostream>
#include <type_traits>
#include <utility>

#include <core/XMLRegion.h>
#include <core/XMLUnits.h>
#include <platform/win32/Utf8.h>

namespace Zelvo {

namespace {

std::wstring joinXMLTexts(std::wstring_view a, std::wstring_view b) {
  std::wstring joined;
  joined.reserve(a.size() + b.size());
  joined.append(a).append(b);
  return joined;
}

}  // namespace

// A short text's bytes lie right after the lowest byte of `own_`, which
// holds its kind, through the bytes of `seen_`.
static_assert(std::endian::native == std::endian::little);
static_assert(std::is_standard_layout_v<XMLString>);
static_assert(sizeof(XMLString) == 3 * sizeof(std::uintptr_t));
// With 8-byte pointers this is 15 + 1 = 16: the kind byte and 15 text bytes fill `own_` and
// `seen_` exactly, leaving `size_` untouched.
static_assert(XMLString::kShortBytes + 1 == 2 * sizeof(std::uintptr_t));

XMLString::XMLString(XMLString&& other) noexcept {
  if ((other.own_ & kKindBits) == kShort) {
    keepShort(std::string_view(other.bytes(), other.size_));
    other.clear();
    return;
  }
  // Taking the pointer leaves the string object where it is on the heap, so `seen_.wide` stays
  // right even for characters stored inside that object.
  if ((other.own_ & kKindBits) == kDeleted) {
    seen_.wide = std::exchange(other.seen_.wide, nullptr);
    size_ = std::exchange(other.size_, 0);
    own_ = std::exchange(other.own_, kDeleted);
    return;
  }
  // A text in a region stays there: a string of its own kept by the region
  // is copied, so that this text owns what the other owned.
  if (other.ownsText()) {
    own(std::wstring(other.view()));
  } else {
    refer(other.view());
  }
  other.clear();
}

XMLString::~XMLString() {
  // A string of kind kKept belongs to the region, so deleting it here would free it twice.
  if ((own_ & kKindBits) == kDeleted) {
    delete ownString();
  }
}

XMLString& XMLString::operator=(const XMLString& other) {
  if (this != &other) {
    assign(other);
  }
  return *this;
}

void XMLString::assign(const XMLString& other) {
  const bool kept = (other.own_ & kBytesBit) != 0
                        ? keepShort(std::string_view(other.bytes(), other.size_))
                        : keepShort(std::wstring_view(other.seen_.wide, other.size_));
  if (!kept) {
    own(other.copy());
  }
}

bool XMLString::keepShort(std::wstring_view text) {
  const auto isByte = [](wchar_t c) { return static_cast<std::uint32_t>(c) <= 0xFF; };
  if (text.size() > kShortBytes || !std::all_of(text.begin(), text.end(), isByte)) {
    return false;
  }
  char* place = shortPlace(text.size());
  if (place) {
    std::transform(text.begin(), text.end(), place, [](wchar_t c) { return static_cast<char>(c); });
  }
  return place != nullptr;
}

bool XMLString::keepShort(std::string_view bytes) {
  char* place = shortPlace(bytes.size());
  if (place) {
    std::memcpy(place, bytes.data(), bytes.size());
  }
  return place != nullptr;
}

char* XMLString::shortPlace(std::size_t size) {
  if (size > kShortBytes || !ownsNothing()) {
    return nullptr;
  }
  // This overwrites the whole word, clearing the first seven text bytes on a 64-bit build, so the
  // caller copies its bytes in afterwards.
  own_ = kShort;
  size_ = size;
  return reinterpret_cast<char*>(this) + 1;
}

// A string handed out by str() stays valid across every assignment, as a
// std::wstring member would: once made, the own string is reused.
XMLString& XMLString::operator=(XMLString&& other) noexcept {
  if (this == &other) {
    return *this;
  }
  if ((other.own_ & kKindBits) == kShort) {
    assign(other);
  } else if (!other.ownsText()) {
    refer(other.view());
  } else if (ownsNothing() && (other.own_ & kKindBits) == kDeleted) {
    // Takes over the string object itself, which needs this text to have none that would leak and
    // the other's not to be kept by a region.
    own_ = std::exchange(other.own_, kDeleted);
    seen_.wide = ownString()->data();
    size_ = ownString()->size();
  } else {
    own(std::move(*other.ownString()));
  }
  other.clear();
  return *this;
}

XMLString& XMLString::operator=(const std::wstring& text) {
  return *this = std::wstring_view(text);
}

XMLString& XMLString::operator=(std::wstring&& text) {
  if (!keepShort(text)) {
    own(std::move(text));
  }
  return *this;
}

XMLString& XMLString::operator=(const wchar_t* text) {
  return *this = std::wstring_view(text ? text : L"");
}

XMLString& XMLString::operator=(std::wstring_view text) {
  // `text` may be this text itself, which is then no short text (view()).
  if (!keepShort(text)) {
    // The copy is complete before `own` replaces the old string, so `text` may be a part of that
    // string.
    own(std::wstring(text));
  }
  return *this;
}

// A text can have a string and yet see other characters, after `refer`; comparing address and size
// tells the two apart.
bool XMLString::ownsText() const {
  const std::wstring* string = ownString();
  return string && seen_.wide == string->data() && size_ == string->size();
}

void XMLString::own(std::wstring&& text) const {
  if (std::wstring* string = ownString()) {
    *string = std::move(text);
  } else if (inRegion()) {
    // The string's address replaces the region's, so later assignments find the string and reuse
    // it.
    own_ = reinterpret_cast<std::uintptr_t>(&region().keep(std::move(text))) | kKept;
  } else {
    own_ = reinterpret_cast<std::uintptr_t>(new std::wstring(std::move(text)));
  }
  // Read again after the move, since a short std::wstring holds its characters inside itself and
  // they change address when moved.
  seen_.wide = ownString()->data();
  size_ = ownString()->size();
}

void XMLString::refer(std::wstring_view text) {
  if ((own_ & kKindBits) == kBytes) {
    // The region's address is kept, so that a string made later still goes to the region.
    own_ = (own_ & ~kKindBits) | kRegion;
  } else if ((own_ & kKindBits) == kShort) {
    own_ = kDeleted;
  }
  seen_.wide = text.data();
  size_ = text.size();
}

void XMLString::widen() const {
  if (inRegion()) {
    seen_.wide = region().widen(std::string_view(seen_.bytes, size_)).data();
    // One byte becomes one wide character, so `size_` stands; the new kind keeps later views from
    // widening again.
    own_ = (own_ & ~kKindBits) | kRegion;
  } else {
    // `copy` must finish first: `own` overwrites the very bytes it reads.
    own(copy());
  }
}

std::wstring XMLString::copy() const {
  if ((own_ & kBytesBit) != 0) {
    return widenXMLText(std::string_view(bytes(), size_));
  }
  return std::wstring(seen_.wide, size_);
}

const std::wstring& XMLString::str() const {
  if (!ownsText()) {
    own(copy());
  }
  return *ownString();
}

void XMLString::clear() {
  if (std::wstring* string = ownString()) {
    string->clear();
    // Keeps the emptied string as the text, so `ownsText` holds and `str` returns the same object.
    seen_.wide = string->data();
  } else {
    refer({});
  }
  size_ = 0;
}

bool operator==(const XMLString& a, const XMLString& b) {
  const bool aBytes = (a.own_ & XMLString::kBytesBit) != 0;
  const bool bBytes = (b.own_ & XMLString::kBytesBit) != 0;
  if (aBytes && bBytes) {
    return std::string_view(a.bytes(), a.size_) == std::string_view(b.bytes(), b.size_);
  }
  // At most one of them is bytes.
  return aBytes ? a.equals(b.view()) : b.equals(a.view());
}

std::wstring operator+(const XMLString& a, std::wstring_view b) {
  return joinXMLTexts(a.view(), b);
}
std::wstring operator+(std::wstring_view a, const XMLString& b) {
  return joinXMLTexts(a, b.view());
}
std::wstring operator+(const XMLString& a, const XMLString& b) {
  return joinXMLTexts(a.view(), b.view());
}
// Exact overloads are needed because an XMLString converts both to a view and to a string, which
// would leave mixed operands ambiguous.
std::wstring operator+(const XMLString& a, const std::wstring& b) {
  return joinXMLTexts(a.view(), b);
}
std::wstring operator+(const std::wstring& a, const XMLString& b) {
  return joinXMLTexts(a, b.view());
}
std::wstring operator+(const XMLString& a, const wchar_t* b) {
  return joinXMLTexts(a.view(), b);
}
std::wstring operator+(const wchar_t* a, const XMLString& b) {
  return joinXMLTexts(a, b.view());
}
std::wstring operator+(const XMLString& a, wchar_t b) {
  return joinXMLTexts(a.view(), std::wstring_view(&b, 1));
}

std::ostream& operator<<(std::ostream& out, const XMLString& text) {
  return out << platform::win32::toUtf8(text.view());
}

}  // namespace Zelvo
