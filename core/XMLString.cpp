#include "core/XMLString.h"

#include <ostream>
#include <utility>

#include <platform/win32/Utf8.h>

namespace Zelvo {

namespace {

std::wstring joinXMLTexts(std::wstring_view a, std::wstring_view b) {
  std::wstring joined;
  joined.reserve(a.size() + b.size());
  joined.append(a).append(b);
  return joined;
}

// Whether a text is its own string: made, and not since pointed elsewhere.
bool ownsXMLText(const std::unique_ptr<std::wstring>& own, const wchar_t* seen, std::size_t size) {
  return own && seen == own->data() && size == own->size();
}

}  // namespace

XMLString::XMLString(XMLString&& other) noexcept
    : seen_(std::exchange(other.seen_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      own_(std::move(other.own_)) {}

XMLString& XMLString::operator=(const XMLString& other) {
  return *this = other.view();
}

// A string handed out by str() stays valid across every assignment, as a
// std::wstring member would: once made, the own string is reused.
XMLString& XMLString::operator=(XMLString&& other) noexcept {
  if (this == &other) {
    return *this;
  }
  if (!ownsXMLText(other.own_, other.seen_, other.size_)) {
    refer(other.view());
  } else if (own_) {
    *own_ = std::move(*other.own_);
    seen_ = own_->data();
    size_ = own_->size();
  } else {
    own_ = std::move(other.own_);
    seen_ = own_->data();
    size_ = own_->size();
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

void XMLString::own(std::wstring&& text) const {
  if (own_) {
    *own_ = std::move(text);
  } else {
    own_ = std::make_unique<std::wstring>(std::move(text));
  }
  seen_ = own_->data();
  size_ = own_->size();
}

void XMLString::refer(std::wstring_view text) {
  seen_ = text.data();
  size_ = text.size();
}

const std::wstring& XMLString::str() const {
  if (!ownsXMLText(own_, seen_, size_)) {
    own(std::wstring(view()));
  }
  return *own_;
}

void XMLString::clear() {
  if (own_) {
    own_->clear();
    seen_ = own_->data();
  } else {
    seen_ = nullptr;
  }
  size_ = 0;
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
