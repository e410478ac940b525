/*
 * Converts wide characters to UTF-8 and writes them to a C file. Single characters arrive through
 * overflow() and runs through xsputn(); both pass them to put(), which carries a trailing high
 * surrogate over to the next call. close() writes one still waiting, and open() and the destructor
 * both go through it.
 */
#include "core/Utf8FileBuf.h"

#include <string>
#include <string_view>

#include <platform/win32/Utf8.h>

namespace Zelvo {
namespace {

bool isHighSurrogate(wchar_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

}  // namespace

Utf8FileBuf::~Utf8FileBuf() {
  close();
}

bool Utf8FileBuf::open(const std::string& path) {
  close();
  file_ = std::fopen(path.c_str(), "wb");
  return file_ != nullptr;
}

void Utf8FileBuf::close() {
  if (!file_) {
    return;
  }
  if (pendingHighSurrogate_) {
    const std::string lone = platform::win32::toUtf8(std::wstring_view(&pendingHighSurrogate_, 1));
    std::fwrite(lone.data(), 1, lone.size(), file_);
    pendingHighSurrogate_ = 0;
  }
  std::fclose(file_);
  file_ = nullptr;
}

void Utf8FileBuf::put(const wchar_t* text, std::size_t count) {
  std::wstring_view units(text, count);
  std::wstring joined;
  // With D83D in one call and DE00 in the next, the first writes no bytes and the second converts
  // the joined pair. The string joined must outlive units, which views it.
  if (pendingHighSurrogate_) {
    joined += pendingHighSurrogate_;
    joined += units;
    units = joined;
  }
  pendingHighSurrogate_ = 0;
  // Hold back a high surrogate at the end: its partner may come next.
  if (!units.empty() && isHighSurrogate(units.back())) {
    pendingHighSurrogate_ = units.back();
    units.remove_suffix(1);
  }
  const std::string bytes = platform::win32::toUtf8(units);
  std::fwrite(bytes.data(), 1, bytes.size(), file_);
}

Utf8FileBuf::int_type Utf8FileBuf::overflow(int_type ch) {
  // An eof argument carries no character, so success is reported with a value other than eof.
  if (traits_type::eq_int_type(ch, traits_type::eof())) {
    return traits_type::not_eof(ch);
  }
  if (!file_) {
    return traits_type::eof();
  }
  const wchar_t c = traits_type::to_char_type(ch);
  put(&c, 1);
  return ch;
}

std::streamsize Utf8FileBuf::xsputn(const wchar_t* text, std::streamsize count) {
  if (!file_ || count <= 0) {
    return 0;
  }
  put(text, static_cast<std::size_t>(count));
  return count;
}

int Utf8FileBuf::sync() {
  if (!file_) {
    return 0;
  }
  // A held-back surrogate stays pending here, since writing it now would split its pair.
  return std::fflush(file_) == 0 ? 0 : -1;
}

}  // namespace Zelvo
