#pragma once
// Writes UTF-16LE code units to a stream through a buffer of its own, so
// that the stream is called once per few thousand characters.
//
// Pieces are appended a few at a time, with one check of the buffer's room
// for all of them: the node writer's syntax (a unit, or an ASCII literal),
// runs of tabs, and texts kept as wide characters or as bytes (a character
// per byte, XMLString.h), which are copied eight or sixteen characters a
// step. A wide character above U+FFFF (possible in a 32-bit wchar_t) becomes
// its surrogate pair, one beyond Unicode U+FFFD.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <iosfwd>
#include <string_view>

#include <core/XMLString.h>

namespace Zelvo {

class XMLUnitBuffer {
 public:
  // A run of tabs, one per depth.
  struct Tabs {
    unsigned int count;
  };

  explicit XMLUnitBuffer(std::ostream& out) : out_(out) {}
  XMLUnitBuffer(const XMLUnitBuffer&) = delete;
  XMLUnitBuffer& operator=(const XMLUnitBuffer&) = delete;
  ~XMLUnitBuffer() { flush(); }

  // Each piece is a char16_t, a char16_t literal (written without its
  // terminating zero), Tabs, an XMLString, a std::wstring_view or a
  // std::string_view of bytes.
  template <class... Pieces>
  [[gnu::always_inline]] void append(const Pieces&... pieces) {
    const std::size_t most = (mostUnits(pieces) + ...);
    if (most > static_cast<std::size_t>(end_ - at_)) {
      flush();
      if (most > kUnits) {
        (appendInParts(pieces), ...);
        return;
      }
    }
    char16_t* to = at_;
    ((to = put(to, pieces)), ...);
    at_ = to;
  }

  void flush();

 private:
  static constexpr std::size_t kUnits = 16384;
  // Tabs are stored eight at a time: the last store may reach this far
  // past the room that was checked.
  static constexpr std::size_t kSpare = 8;
  // Characters of a text too long for the buffer, appended at a time.
  static constexpr std::size_t kPart = kUnits / 2;

  // The most units a piece can take: a wide character may take two.
  static std::size_t mostUnits(char16_t) { return 1; }
  template <std::size_t N>
  static std::size_t mostUnits(const char16_t (&)[N]) {
    return N - 1;
  }
  static std::size_t mostUnits(Tabs tabs) { return tabs.count; }
  static std::size_t mostUnits(const XMLString& text) { return 2 * text.size(); }
  static std::size_t mostUnits(std::wstring_view text) { return 2 * text.size(); }
  static std::size_t mostUnits(std::string_view bytes) { return bytes.size(); }

  // Writes a piece at `to`, where there is room for mostUnits of it, and
  // returns where it ends.
  static char16_t* put(char16_t* to, char16_t unit) {
    *to = unit;
    return to + 1;
  }
  template <std::size_t N>
  static char16_t* put(char16_t* to, const char16_t (&units)[N]) {
    for (std::size_t i = 0; i < N - 1; ++i) {
      to[i] = units[i];
    }
    return to + N - 1;
  }
  static char16_t* put(char16_t* to, Tabs tabs);
  static char16_t* put(char16_t* to, const XMLString& text) {
    text.visitUnits([&to](auto units) { to = put(to, units); });
    return to;
  }
  static char16_t* put(char16_t* to, std::wstring_view text);
  static char16_t* put(char16_t* to, std::string_view bytes);

  // A piece more than the buffer holds with everything else, in parts of
  // at most kPart characters.
  template <class Piece>
  void appendInParts(const Piece& piece) {
    append(piece);
  }
  void appendInParts(const XMLString& text) {
    text.visitUnits([this](auto units) { appendInParts(units); });
  }
  template <class Unit>
  void appendInParts(std::basic_string_view<Unit> text) {
    for (std::size_t at = 0; at < text.size(); at += kPart) {
      append(text.substr(at, kPart));
    }
  }
  void appendInParts(Tabs tabs) {
    for (unsigned int at = 0; at < tabs.count; at += kPart) {
      append(Tabs{std::min<unsigned int>(tabs.count - at, kPart)});
    }
  }

  // The text again, a character at a time, when it holds a character above
  // U+FFFF.
  static char16_t* putCharacters(char16_t* to, std::wstring_view text);

  std::ostream& out_;
  std::array<char16_t, kUnits + kSpare> units_;
  char16_t* at_ = units_.data();
  char16_t* const end_ = units_.data() + kUnits;
};

// Each step stores whole vectors: eight units for four or eight wide
// characters, eight or sixteen units for bytes. A text is read only where it
// lies: its last step ends at its end, overlapping the step before.
[[gnu::always_inline]] inline char16_t* XMLUnitBuffer::put(char16_t* to, std::wstring_view text) {
  static_assert(sizeof(wchar_t) == 4);
  const std::size_t size = text.size();
  const wchar_t* from = text.data();
  const auto load = [from](std::size_t at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
  };
  // The low halves of the characters, sign-extended so that the pack keeps
  // them as they are.
  const auto low = [](__m128i characters) {
    return _mm_srai_epi32(_mm_slli_epi32(characters, 16), 16);
  };
  __m128i all = _mm_setzero_si128();
  if (size >= 8) {
    const auto step = [&](std::size_t at) {
      const __m128i a = load(at);
      const __m128i b = load(at + 4);
      all = _mm_or_si128(all, _mm_or_si128(a, b));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), _mm_packs_epi32(low(a), low(b)));
    };
    for (std::size_t at = 0; at + 8 < size; at += 8) {
      step(at);
    }
    step(size - 8);
  } else if (size >= 4) {
    const __m128i a = load(0);
    const __m128i b = load(size - 4);
    all = _mm_or_si128(a, b);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_packs_epi32(low(a), low(a)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + size - 4), _mm_packs_epi32(low(b), low(b)));
  } else {
    std::uint32_t any = 0;
    for (std::size_t i = 0; i < size; ++i) {
      any |= static_cast<std::uint32_t>(from[i]);
      to[i] = static_cast<char16_t>(from[i]);
    }
    all = _mm_cvtsi32_si128(static_cast<int>(any));
  }
  const __m128i above = _mm_srli_epi32(all, 16);
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(above, _mm_setzero_si128())) != 0xFFFF) {
    return putCharacters(to, text);
  }
  return to + size;
}

[[gnu::always_inline]] inline char16_t* XMLUnitBuffer::put(char16_t* to, std::string_view bytes) {
  const std::size_t size = bytes.size();
  const char* from = bytes.data();
  const __m128i zero = _mm_setzero_si128();
  const auto store = [to](std::size_t at, __m128i units) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), units);
  };
  if (size >= 16) {
    const auto step = [&](std::size_t at) {
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
      store(at, _mm_unpacklo_epi8(units, zero));
      store(at + 8, _mm_unpackhi_epi8(units, zero));
    };
    for (std::size_t at = 0; at + 16 < size; at += 16) {
      step(at);
    }
    step(size - 16);
  } else if (size >= 8) {
    const auto half = [&](std::size_t at) {
      store(at,
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + at)), zero));
    };
    half(0);
    half(size - 8);
  } else if (size >= 4) {
    const auto quarter = [&](std::size_t at) {
      std::int32_t four;
      std::memcpy(&four, from + at, 4);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(to + at),
                       _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero));
    };
    quarter(0);
    quarter(size - 4);
  } else {
    for (std::size_t i = 0; i < size; ++i) {
      to[i] = static_cast<unsigned char>(from[i]);
    }
  }
  return to + size;
}

[[gnu::always_inline]] inline char16_t* XMLUnitBuffer::put(char16_t* to, Tabs tabs) {
  const __m128i eight = _mm_set1_epi16(u'\t');
  for (unsigned int at = 0; at < tabs.count; at += 8) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), eight);
  }
  return to + tabs.count;
}

}  // namespace Zelvo
