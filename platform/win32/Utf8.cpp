/*
 * Converts between UTF-8 and UTF-16 whose units sit one each in a 32-bit wchar_t. Towards UTF-8,
 * toUtf8 alternates between copying an ASCII run in bulk and encoding the one character that ended
 * it; the other way, fromUtf8 decodes and re-encodes one character at a time. Malformed input
 * stops neither direction: it becomes U+FFFD and the conversion goes on behind it.
 */
#include "platform/win32/Utf8.h"

#include <cstdint>
#include <emmintrin.h>

namespace platform::win32 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char32_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

// U+20AC takes the three-byte form: 0xE0 | 0x02, 0x80 | 0x02, 0x80 | 0x2C, which is E2 82 AC.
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
    // U+1F600 leaves 0xF600: its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give
    // 0xDE00.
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
    // The offending byte is not consumed, so it starts the next character: E2 41 decodes to U+FFFD
    // and then A.
    if (i >= in.size() || (static_cast<std::uint8_t>(in[i]) & 0xC0) != 0x80) {
      return kReplacement;
    }
    c = (c << 6) | (static_cast<std::uint8_t>(in[i++]) & 0x3F);
  }
  // Refuses forms longer than needed: C0 80 yields 0, below its minimum of 0x80.
  if (c < minimum || c > 0x10FFFF || isHighSurrogate(c) || isLowSurrogate(c)) {
    return kReplacement;
  }
  return c;
}

// Appends the run of ASCII characters that starts at `i` in `utf16`, the
// bulk of most texts (and of every log), sixteen at a time; returns where
// the run ends.
std::size_t appendAscii(std::string& out, std::wstring_view utf16, std::size_t i) {
  static_assert(sizeof(wchar_t) == sizeof(std::int32_t));
  // Tests bits 7 to 15 only; the upper half of each wchar_t is ignored, as toUtf8 does with its
  // 0xFFFF mask.
  const __m128i beyondAscii = _mm_set1_epi32(0xFF80);
  const __m128i asciiBits = _mm_set1_epi32(0x7F);
  for (; i + 16 <= utf16.size(); i += 16) {
    const auto* units = reinterpret_cast<const __m128i*>(utf16.data() + i);
    const __m128i a = _mm_loadu_si128(units);
    const __m128i b = _mm_loadu_si128(units + 1);
    const __m128i c = _mm_loadu_si128(units + 2);
    const __m128i d = _mm_loadu_si128(units + 3);
    // One test covers sixteen units, because a bit set in one of them survives the OR.
    const __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(any, beyondAscii), _mm_setzero_si128())) !=
        0xFFFF) {
      break;
    }
    // The values are at most 0x7F here, so the saturating packs narrow them unchanged and in
    // order.
    const __m128i bytes =
        _mm_packus_epi16(_mm_packs_epi32(_mm_and_si128(a, asciiBits), _mm_and_si128(b, asciiBits)),
                         _mm_packs_epi32(_mm_and_si128(c, asciiBits), _mm_and_si128(d, asciiBits)));
    char sixteen[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sixteen), bytes);
    out.append(sixteen, sizeof sixteen);
  }
  // Also copies the ASCII units ahead of the one that stopped the block loop.
  for (; i < utf16.size() && (static_cast<char32_t>(utf16[i]) & 0xFFFF) < 0x80; ++i) {
    out += static_cast<char>(utf16[i] & 0x7F);
  }
  return i;
}

}  // namespace

std::string toUtf8(std::wstring_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  std::size_t i = 0;
  while (i < utf16.size()) {
    i = appendAscii(out, utf16, i);
    if (i == utf16.size()) {
      break;
    }
    char32_t c = static_cast<char32_t>(utf16[i]) & 0xFFFF;
    if (isHighSurrogate(c) && i + 1 < utf16.size() &&
        isLowSurrogate(static_cast<char32_t>(utf16[i + 1]) & 0xFFFF)) {
      const char32_t low = static_cast<char32_t>(utf16[++i]) & 0xFFFF;
      // For 0xD83D, 0xDE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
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
  // decodeUtf8 consumes at least one byte per call, so the loop ends on malformed input too.
  for (std::size_t i = 0; i < utf8.size();) {
    appendUtf16(out, decodeUtf8(utf8, i));
  }
  return out;
}

}  // namespace platform::win32
