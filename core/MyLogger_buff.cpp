/*
 * A full put area, a stream flush and destruction all go through flush(), which hands over the
 * pending text and empties the area for reuse.
 */
#include "core/MyLogger_buff.h"

#include <string_view>

namespace Zelvo {

MyLogger_buff::MyLogger_buff(std::size_t size) : putArea_(size) {
  if (size > 0) {
    setp(putArea_.data(), putArea_.data() + size);
  }
}

MyLogger_buff::~MyLogger_buff() {
  flush();
  if (console_) {
    console_->deallocate();
  }
}

void MyLogger_buff::flush() {
  const std::ptrdiff_t pending = pptr() - pbase();
  if (pending <= 0) {
    return;
  }
  if (console_) {
    console_->write(std::wstring_view(pbase(), static_cast<std::size_t>(pending)));
  }
  // Rewinds with or without a console, because overflow stores its character in the room this
  // makes.
  setp(pbase(), epptr());
}

MyLogger_buff::int_type MyLogger_buff::overflow(int_type ch) {
  flush();
  if (traits_type::eq_int_type(ch, traits_type::eof())) {
    return 0;
  }
  const wchar_t c = traits_type::to_char_type(ch);
  // Size 0 leaves nowhere to store c, so it goes out alone.
  if (putArea_.empty()) {
    if (console_) {
      console_->write(std::wstring_view(&c, 1));
    }
  } else {
    *pptr() = c;
    pbump(1);
  }
  // Differs from eof, so the stream counts it as success.
  return 0;
}

int MyLogger_buff::sync() {
  flush();
  return 0;
}

}  // namespace Zelvo
