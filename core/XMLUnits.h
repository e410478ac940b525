#pragma once
// The code units the node-file reader reads, each one character of the
// tree's texts: wide characters (a text handed to XMLNode::load), UTF-16LE
// code units (a file after its FF FE mark, read where it lies) or bytes
// (any other file, a character per byte with the byte's value as its code).
// The syntax is ASCII, so it is compared in any of them as plain chars.
//
// Searching goes sixteen units at a time, narrowed to bytes, a window marks
// the syntax characters of thirty-two bytes, and widening goes sixteen bytes
// of units at a time; they read and write nothing outside the texts they are
// given.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <emmintrin.h>
#include <string>
#include <string_view>
#include <type_traits>

namespace Zelvo {

inline wchar_t widenXMLUnit(char unit) {
  return static_cast<wchar_t>(static_cast<unsigned char>(unit));
}
inline wchar_t widenXMLUnit(char16_t unit) {
  return static_cast<wchar_t>(unit);
}
inline wchar_t widenXMLUnit(wchar_t unit) {
  return unit;
}

namespace xml_units {

template <class Unit>
constexpr std::size_t kLanes = sizeof(__m128i) / sizeof(Unit);

template <class Unit>
__m128i load(const Unit* units) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
}

// Sixteen units narrowed to bytes: a unit below 128 keeps its value, any
// other becomes 127 or a byte of 128 and more, none of them a printable
// ASCII character.
template <class Unit>
__m128i narrow(const Unit* units) {
  if constexpr (sizeof(Unit) == 1) {
    return load(units);
  } else if constexpr (sizeof(Unit) == 2) {
    return _mm_packs_epi16(load(units), load(units + 8));
  } else {
    return _mm_packs_epi16(_mm_packs_epi32(load(units), load(units + 4)),
                           _mm_packs_epi32(load(units + 8), load(units + 12)));
  }
}

}  // namespace xml_units

// Where the first of the printable ASCII characters `a` and `b` appears in
// `text` within [from, end); npos when neither does. Give `a` twice for one
// character. Sixteen units are compared at a time, narrowed to bytes, as
// long as they lie in `text`, even past `end`: a short range near its end
// costs one step rather than a loop over its units.
template <class Unit>
[[gnu::always_inline]] inline std::size_t findXMLUnit(std::basic_string_view<Unit> text, char a,
                                                      char b, std::size_t from, std::size_t end) {
  using namespace xml_units;
  constexpr std::size_t kStep = 16;
  const __m128i wantedA = _mm_set1_epi8(a);
  const __m128i wantedB = _mm_set1_epi8(b);
  std::size_t i = from;
  for (; i + kStep <= text.size(); i += kStep) {
    const __m128i units = narrow(text.data() + i);
    const unsigned int hits = static_cast<unsigned int>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(units, wantedA), _mm_cmpeq_epi8(units, wantedB))));
    if (hits != 0) {
      const std::size_t at = i + static_cast<unsigned int>(std::countr_zero(hits));
      return at < end ? at : std::basic_string_view<Unit>::npos;
    }
    if (i + kStep >= end) {
      return std::basic_string_view<Unit>::npos;
    }
  }
  for (; i < end; ++i) {
    if (text[i] == a || text[i] == b) {
      return i;
    }
  }
  return std::basic_string_view<Unit>::npos;
}

// The same in all of `text` from `from` on.
template <class Unit>
[[gnu::always_inline]] inline std::size_t findXMLUnit(std::basic_string_view<Unit> text, char a,
                                                      char b, std::size_t from) {
  return findXMLUnit(text, a, b, from, text.size());
}

template <class Unit>
[[gnu::always_inline]] inline std::size_t findXMLUnit(std::basic_string_view<Unit> text, char c,
                                                      std::size_t from) {
  return findXMLUnit(text, c, c, from, text.size());
}

// Thirty-two bytes of a text read at once, in which the places of each
// syntax character are then found without reading the bytes again. A short
// piece of syntax (an attribute, a tag's name) is taken apart from one read
// this way, where a search for each of its characters would wait for the
// search before it. Wider units would first have to be narrowed, which
// costs more than the searches it saves: they are searched.
class XMLByteWindow {
 public:
  static constexpr std::size_t kBytes = 32;

  // The window of the kBytes bytes from `bytes` on, which all lie in the
  // text.
  explicit XMLByteWindow(const char* bytes)
      : low_(xml_units::load(bytes)), high_(xml_units::load(bytes + kBytes / 2)) {}

  // Bit i is set where byte i of the window is `c`.
  [[gnu::always_inline]] std::uint32_t marks(char c) const {
    const __m128i wanted = _mm_set1_epi8(c);
    const auto half = [wanted](__m128i bytes) {
      return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
    };
    return half(low_) | half(high_) << kBytes / 2;
  }

 private:
  __m128i low_;
  __m128i high_;
};

// Writes the characters of `text` to `to`, which has room for them.
template <class Unit>
void widenXMLUnits(std::basic_string_view<Unit> text, wchar_t* to) {
  using namespace xml_units;
  static_assert(sizeof(wchar_t) == 4);
  std::size_t i = 0;
  if constexpr (sizeof(Unit) < sizeof(wchar_t)) {
    const __m128i zero = _mm_setzero_si128();
    for (; i + kLanes<Unit> <= text.size(); i += kLanes<Unit>) {
      const __m128i units = load(text.data() + i);
      __m128i* out = reinterpret_cast<__m128i*>(to + i);
      if constexpr (sizeof(Unit) == 1) {
        const __m128i low = _mm_unpacklo_epi8(units, zero);
        const __m128i high = _mm_unpackhi_epi8(units, zero);
        _mm_storeu_si128(out, _mm_unpacklo_epi16(low, zero));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(low, zero));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(high, zero));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(high, zero));
      } else {
        _mm_storeu_si128(out, _mm_unpacklo_epi16(units, zero));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(units, zero));
      }
    }
  }
  for (; i < text.size(); ++i) {
    to[i] = widenXMLUnit(text[i]);
  }
}

template <class Unit>
std::wstring widenXMLText(std::basic_string_view<Unit> text) {
  std::wstring wide(text.size(), L'\0');
  widenXMLUnits(text, wide.data());
  return wide;
}

}  // namespace Zelvo
