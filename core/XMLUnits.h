#pragma once
// The code units the node-file reader reads, each one character of the
// tree's texts: wide characters (a text handed to XMLNode::load), UTF-16LE
// code units (a file after its FF FE mark, read where it lies) or bytes
// (any other file, a character per byte with the byte's value as its code).
// The syntax is ASCII, so it is compared in any of them as plain chars.
//
// Searching and widening go sixteen bytes of units at a time; they read and
// write nothing outside the texts they are given.

#include <bit>
#include <cstddef>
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

// `c` in every lane.
template <class Unit>
__m128i splat(char c) {
  if constexpr (sizeof(Unit) == 1) {
    return _mm_set1_epi8(c);
  } else if constexpr (sizeof(Unit) == 2) {
    return _mm_set1_epi16(c);
  } else {
    return _mm_set1_epi32(c);
  }
}

// All ones in the lanes where `units` holds `wanted`.
template <class Unit>
__m128i equal(__m128i units, __m128i wanted) {
  if constexpr (sizeof(Unit) == 1) {
    return _mm_cmpeq_epi8(units, wanted);
  } else if constexpr (sizeof(Unit) == 2) {
    return _mm_cmpeq_epi16(units, wanted);
  } else {
    return _mm_cmpeq_epi32(units, wanted);
  }
}

}  // namespace xml_units

// Where the first of the characters `a` and `b` appears in `text` at or
// after `from`; npos when neither does. Give `a` twice for one character.
template <class Unit>
[[gnu::always_inline]] inline std::size_t findXMLUnit(std::basic_string_view<Unit> text, char a,
                                                      char b, std::size_t from) {
  using namespace xml_units;
  const __m128i wantedA = splat<Unit>(a);
  const __m128i wantedB = splat<Unit>(b);
  std::size_t i = from;
  for (; i + kLanes<Unit> <= text.size(); i += kLanes<Unit>) {
    const __m128i units = load(text.data() + i);
    const unsigned int hits = static_cast<unsigned int>(
        _mm_movemask_epi8(_mm_or_si128(equal<Unit>(units, wantedA), equal<Unit>(units, wantedB))));
    if (hits != 0) {
      return i + static_cast<std::size_t>(std::countr_zero(hits)) / sizeof(Unit);
    }
  }
  for (; i < text.size(); ++i) {
    if (text[i] == a || text[i] == b) {
      return i;
    }
  }
  return std::basic_string_view<Unit>::npos;
}

template <class Unit>
[[gnu::always_inline]] inline std::size_t findXMLUnit(std::basic_string_view<Unit> text, char c,
                                                      std::size_t from) {
  return findXMLUnit(text, c, c, from);
}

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
