/*
 * Turns wide text into numbers and numbers into wide text without consulting a locale. Both
 * integer parsers share scanInteger, which yields a sign and a magnitude, and differ only in how
 * they fit these into 32 bits. parseDouble first isolates the longest valid number as ASCII, then
 * lets std::from_chars convert it. The formatters write into a stack buffer with std::to_chars and
 * widen the result.
 */
#include "platform/crt/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace platform::crt {
namespace {

// Both limits are 64 bits wide, so that kInt32Max + 1 and the comparisons with a magnitude can't
// wrap.
constexpr std::uint64_t kUInt32Max = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

bool isSpace(wchar_t c) {
  return c == L' ' || (c >= L'\t' && c <= L'\r');
}
bool isDigit(wchar_t c) {
  return c >= L'0' && c <= L'9';
}

// Digit value in bases up to 36; 36 for anything that is no digit at all.
int digitValue(wchar_t c) {
  if (isDigit(c)) {
    return c - L'0';
  }
  if (c >= L'a' && c <= L'z') {
    return c - L'a' + 10;
  }
  if (c >= L'A' && c <= L'Z') {
    return c - L'A' + 10;
  }
  return 36;
}

std::size_t skipSpace(std::wstring_view text, std::size_t i) {
  while (i < text.size() && isSpace(text[i])) {
    ++i;
  }
  return i;
}

// Reads an optional sign at i; returns true for '-'.
bool readSign(std::wstring_view text, std::size_t& i) {
  if (i >= text.size() || (text[i] != L'+' && text[i] != L'-')) {
    return false;
  }
  return text[i++] == L'-';
}

// The result of scanInteger. While tooLarge is set, magnitude is only a partial value and must not
// be used as the number.
struct IntegerText {
  bool negative = false;
  std::uint64_t magnitude = 0;
  bool tooLarge = false;  // above 4294967295
  std::size_t consumed = 0;
};

// Sign, prefix and digits as wcstoul reads them. The magnitude is only
// tracked up to 32 bits; larger values are flagged but still consumed whole.
IntegerText scanInteger(std::wstring_view text, int base) {
  IntegerText result;
  if (base < 0 || base == 1 || base > 36) {
    return result;
  }
  std::size_t i = skipSpace(text, 0);
  result.negative = readSign(text, i);
  // The prefix counts only when a hexadecimal digit follows it. In "0xg" the "0" is therefore the
  // whole number and one character is consumed.
  const bool hexPrefix = i + 2 < text.size() && text[i] == L'0' &&
                         (text[i + 1] == L'x' || text[i + 1] == L'X') &&
                         digitValue(text[i + 2]) < 16;
  if ((base == 0 || base == 16) && hexPrefix) {
    base = 16;
    i += 2;
  } else if (base == 0) {
    // The leading "0" isn't skipped: it counts as an octal digit, so a lone "0" still has a digit,
    // and "08" gives 0 with one character consumed.
    base = (i < text.size() && text[i] == L'0') ? 8 : 10;
  }
  const std::size_t firstDigit = i;
  for (; i < text.size(); ++i) {
    const int digit = digitValue(text[i]);
    if (digit >= base) {
      break;
    }
    // Accumulation stops once the flag is set. Before that the magnitude is at most 4294967295, so
    // one more step, even in base 36, fits in 64 bits.
    if (!result.tooLarge) {
      result.magnitude = result.magnitude * static_cast<std::uint64_t>(base) + digit;
      result.tooLarge = result.magnitude > kUInt32Max;
    }
  }
  // Without digits the sign and the skipped space are dropped too, so "  -" reports 0 consumed.
  if (i == firstDigit) {
    return IntegerText{};
  }
  result.consumed = i;
  return result;
}

void report(std::size_t* consumed, std::size_t count) {
  if (consumed) {
    *consumed = count;
  }
}

std::wstring widen(const char* begin, const char* end) {
  return std::wstring(begin, end);
}

// Power of ten of the leading digit of a decimal mantissa with an exponent,
// saturated; only used to tell overflow from underflow.
long long decimalOrder(std::string_view mantissa, long long exponent) {
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t firstNonZero = mantissa.find_first_not_of("0.");
  if (firstNonZero == std::string_view::npos) {
    return std::numeric_limits<long long>::min();
  }
  // For "123.4" the point is at 3 and the first nonzero digit at 0, which gives order 2. For
  // "0.005" they are at 1 and 4, which gives -3.
  const long long position = static_cast<long long>(point) - static_cast<long long>(firstNonZero);
  return exponent + (firstNonZero < point ? position - 1 : position);
}

}  // namespace

std::int32_t parseInt32(std::wstring_view text, int base, std::size_t* consumed) {
  const IntegerText number = scanInteger(text, base);
  report(consumed, number.consumed);
  if (number.negative) {
    // The negative range reaches one further than the positive one, so a magnitude of 2147483648
    // is still exact here. The negation below runs in 64 bits because that magnitude has no
    // positive int32 form.
    if (number.tooLarge || number.magnitude > kInt32Max + 1) {
      return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(number.magnitude));
  }
  if (number.tooLarge || number.magnitude > kInt32Max) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(number.magnitude);
}

std::uint32_t parseUInt32(std::wstring_view text, int base, std::size_t* consumed) {
  const IntegerText number = scanInteger(text, base);
  report(consumed, number.consumed);
  if (number.tooLarge) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  const auto magnitude = static_cast<std::uint32_t>(number.magnitude);
  return number.negative ? 0u - magnitude : magnitude;
}

double parseDouble(std::wstring_view text, std::size_t* consumed) {
  // Set up front so that the early return for text without digits leaves 0 behind.
  report(consumed, 0);
  std::size_t i = skipSpace(text, 0);
  const bool negative = readSign(text, i);
  const std::size_t mantissaStart = i;
  std::size_t digits = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    ++digits;
  }
  if (i < text.size() && text[i] == L'.') {
    for (++i; i < text.size() && isDigit(text[i]); ++i) {
      ++digits;
    }
  }
  if (digits == 0) {
    return 0.0;
  }
  // The sign is left out and applied at the end, since std::from_chars rejects a leading '+'. Only
  // digits and '.' get here, so narrowing the characters loses nothing.
  std::string ascii(text.begin() + mantissaStart, text.begin() + i);
  const std::size_t mantissaLength = ascii.size();

  // The exponent counts only when digits follow 'e' and its sign.
  long long exponent = 0;
  if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
    std::size_t j = i + 1;
    const bool negativeExponent = readSign(text, j);
    if (j < text.size() && isDigit(text[j])) {
      for (; j < text.size() && isDigit(text[j]); ++j) {
        // Caps the exponent at nine digits so that it can't overflow; further digits are still
        // consumed.
        if (exponent < 100000000) {
          exponent = exponent * 10 + (text[j] - L'0');
        }
      }
      if (negativeExponent) {
        exponent = -exponent;
      }
      // Reached only with a digit after 'e', so "2em" gives 2 and consumes one character.
      ascii += 'e' + std::to_string(exponent);
      i = j;
    }
  }
  report(consumed, i);

  double value = 0.0;
  const auto [end, error] =
      std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::general);
  (void)end;
  // std::from_chars leaves value untouched when the result is out of range and doesn't say in
  // which direction. The order of the leading digit decides: "1e400" has order 400 and becomes
  // infinity, "1e-400" has order -400 and becomes 0.
  if (error == std::errc::result_out_of_range) {
    const bool overflow =
        decimalOrder(std::string_view(ascii).substr(0, mantissaLength), exponent) > 0;
    value = overflow ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

std::wstring formatInt(std::int64_t value) {
  // The longest values, the smallest int64 and the largest uint64, take 20 characters. No
  // terminator is written, so result.ptr marks the end.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return widen(buffer, result.ptr);
}

std::wstring formatUInt(std::uint64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return widen(buffer, result.ptr);
}

std::wstring formatHex(std::uint32_t value) {
  char buffer[12];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
  return widen(buffer, result.ptr);
}

std::wstring formatDouble(double value) {
  // Six significant digits keep even "-1.23457e-308" far below this size.
  char buffer[40];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return widen(buffer, result.ptr);
}

}  // namespace platform::crt
