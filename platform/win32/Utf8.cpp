#include "platform/win32/Utf8.h"

#include <cstdint>

namespace platform::win32 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char32_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void appendUtf16(std::wstring& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<wchar_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (c >> 10));
    out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
  }
}

// Decodes one UTF-8 sequence starting at `i`; advances `i` past it.
char32_t decodeUtf8(std::string_view in, std::size_t& i) {
  const auto lead = static_cast<std::uint8_t>(in[i++]);
  if (lead < 0x80) {
    return lead;
  }
  int extra;
  char32_t c;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07, minimum = 0x10000;
  } else {
    return kReplacement;
  }
  for (int k = 0; k < extra; ++k) {
    if (i >= in.size() || (static_cast<std::uint8_t>(in[i]) & 0xC0) != 0x80) {
      return kReplacement;
    }
    c = (c << 6) | (static_cast<std::uint8_t>(in[i++]) & 0x3F);
  }
  if (c < minimum || c > 0x10FFFF || isHighSurrogate(c) || isLowSurrogate(c)) {
    return kReplacement;
  }
  return c;
}

}  // namespace

std::string toUtf8(std::wstring_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  std::size_t i = 0;
  while (i < utf16.size()) {
    // A run of ASCII, the bulk of most texts (and of every log), goes over
    // in one piece.
    const std::size_t ascii = i;
    while (i < utf16.size() && (static_cast<char32_t>(utf16[i]) & 0xFFFF) < 0x80) {
      ++i;
    }
    const std::size_t at = out.size();
    out.resize(at + (i - ascii));
    for (std::size_t k = ascii; k < i; ++k) {
      out[at + (k - ascii)] = static_cast<char>(utf16[k] & 0x7F);
    }
    if (i == utf16.size()) {
      break;
    }
    char32_t c = static_cast<char32_t>(utf16[i]) & 0xFFFF;
    if (isHighSurrogate(c) && i + 1 < utf16.size() &&
        isLowSurrogate(static_cast<char32_t>(utf16[i + 1]) & 0xFFFF)) {
      const char32_t low = static_cast<char32_t>(utf16[++i]) & 0xFFFF;
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
      c = kReplacement;
    }
    appendUtf8(out, c);
    ++i;
  }
  return out;
}

std::wstring fromUtf8(std::string_view utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    appendUtf16(out, decodeUtf8(utf8, i));
  }
  return out;
}

}  // namespace platform::win32
