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

}  // namespace

XMLString::XMLString(XMLString&& other) noexcept
    : seen_(std::exchange(other.seen_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      own_(std::move(other.own_)) {}

XMLString& XMLString::operator=(const XMLString& other) {
  return *this = other.view();
}

XMLString& XMLString::operator=(XMLString&& other) noexcept {
  if (this != &other) {
    seen_ = std::exchange(other.seen_, nullptr);
    size_ = std::exchange(other.size_, 0);
    own_ = std::move(other.own_);
  }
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
  own_.reset();
  seen_ = text.data();
  size_ = text.size();
}

const std::wstring& XMLString::str() const {
  if (!own_) {
    own(std::wstring(view()));
  }
  return *own_;
}

void XMLString::clear() {
  own_.reset();
  seen_ = nullptr;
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
