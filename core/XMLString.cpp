#include "core/XMLString.h"

#include <ostream>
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

XMLString::XMLString(XMLString&& other) noexcept {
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
  if ((own_ & kKindBits) == kDeleted) {
    delete ownString();
  }
}

XMLString& XMLString::operator=(const XMLString& other) {
  own(other.copy());
  return *this;
}

// A string handed out by str() stays valid across every assignment, as a
// std::wstring member would: once made, the own string is reused.
XMLString& XMLString::operator=(XMLString&& other) noexcept {
  if (this == &other) {
    return *this;
  }
  if (!other.ownsText()) {
    refer(other.view());
  } else if (own_ == kDeleted && (other.own_ & kKindBits) == kDeleted) {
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
  own(std::move(text));
  return *this;
}

XMLString& XMLString::operator=(const wchar_t* text) {
  return *this = std::wstring_view(text ? text : L"");
}

XMLString& XMLString::operator=(std::wstring_view text) {
  // `text` may be this text itself.
  own(std::wstring(text));
  return *this;
}

bool XMLString::ownsText() const {
  const std::wstring* string = ownString();
  return string && seen_.wide == string->data() && size_ == string->size();
}

void XMLString::own(std::wstring&& text) const {
  if (std::wstring* string = ownString()) {
    *string = std::move(text);
  } else if (inRegion()) {
    own_ = reinterpret_cast<std::uintptr_t>(&region().keep(std::move(text))) | kKept;
  } else {
    own_ = reinterpret_cast<std::uintptr_t>(new std::wstring(std::move(text)));
  }
  seen_.wide = ownString()->data();
  size_ = ownString()->size();
}

void XMLString::refer(std::wstring_view text) {
  seen_.wide = text.data();
  size_ = text.size();
  if ((own_ & kKindBits) == kBytes) {
    own_ = (own_ & ~kKindBits) | kRegion;
  }
}

void XMLString::widenInRegion() const {
  seen_.wide = region().widen(std::string_view(seen_.bytes, size_)).data();
  own_ = (own_ & ~kKindBits) | kRegion;
}

std::wstring XMLString::copy() const {
  if ((own_ & kKindBits) == kBytes) {
    return widenXMLText(std::string_view(seen_.bytes, size_));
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
    seen_.wide = string->data();
  } else {
    refer({});
  }
  size_ = 0;
}

bool operator==(const XMLString& a, const XMLString& b) {
  if ((a.own_ & XMLString::kKindBits) == XMLString::kBytes &&
      (b.own_ & XMLString::kKindBits) == XMLString::kBytes) {
    return std::string_view(a.seen_.bytes, a.size_) == std::string_view(b.seen_.bytes, b.size_);
  }
  // At most one of them is bytes.
  return (a.own_ & XMLString::kKindBits) == XMLString::kBytes ? a.equals(b.view())
                                                              : b.equals(a.view());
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
