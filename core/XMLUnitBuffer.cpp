/*
 * Empties the buffer into the stream as little-endian bytes, and encodes a wide text afresh when
 * the vector copy met a character above U+FFFF.
 */
#include "core/XMLUnitBuffer.h"

#include <bit>
#include <ostream>

namespace Zelvo {

void XMLUnitBuffer::flush() {
  const std::size_t used = static_cast<std::size_t>(at_ - units_.data());
  // The units can be swapped in place because they are discarded once written.
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t i = 0; i < used; ++i) {
      units_[i] = static_cast<char16_t>(units_[i] << 8 | units_[i] >> 8);
    }
  }
  out_.write(reinterpret_cast<const char*>(units_.data()), static_cast<std::streamsize>(2 * used));
  at_ = units_.data();
}

char16_t* XMLUnitBuffer::putCharacters(char16_t* to, std::wstring_view text) {
  for (const wchar_t character : text) {
    // Unsigned, so a negative wchar_t lands beyond 0x10FFFF and becomes U+FFFD.
    const auto code = static_cast<std::uint32_t>(character);
    // U+1F600 less 0x10000 is 0xF600, giving 0xD83D, 0xDE00; mostUnits allowed for both.
    if (code > 0xFFFF && code <= 0x10FFFF) {
      *to++ = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      *to++ = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      *to++ = static_cast<char16_t>(code > 0xFFFF ? 0xFFFD : code);
    }
  }
  return to;
}

}  // namespace Zelvo
