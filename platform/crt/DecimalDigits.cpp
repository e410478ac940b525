/*
 * Turns a double into decimal digits and rounds that text on request. toDecimalDigits prints the
 * magnitude once with 17 digits and splits it into digits and exponent; roundTo then shortens the
 * digits in place, so a second rounding would work on already rounded text. Values that are not
 * finite come out as marker texts in the same form.
 */
#include "platform/crt/DecimalDigits.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace platform::crt {

namespace {

constexpr int kSignificantDigits = 17;

// The digit text of a value that is not finite. The processor's default NaN
// (sign set, only the quiet bit in the payload) is the "indefinite" one.
std::string nonFiniteDigits(double value) {
  if (std::isinf(value)) {
    return "1#INF";
  }
  const auto bits = std::bit_cast<std::uint64_t>(value);
  constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 51;
  constexpr std::uint64_t kPayload = kQuietBit - 1;
  if ((bits & kQuietBit) == 0) {
    return "1#SNAN";
  }
  if (std::signbit(value) && (bits & kPayload) == 0) {
    return "1#IND";
  }
  return "1#QNAN";
}

}  // namespace

char DecimalDigits::at(int index) const {
  return index >= 0 && index < size() ? digits[static_cast<std::size_t>(index)] : '0';
}

void DecimalDigits::roundTo(int count) {
  if (count >= size()) {
    return;
  }
  // 0.5 under "%.0f" arrives with count 0: the '5' read here leaves a lone "1" and moves the point
  // from 0 to 1. A negative count reads '0' and leaves no digits.
  const char next = count >= 0 ? digits[static_cast<std::size_t>(count)] : '0';
  digits.resize(static_cast<std::size_t>(count > 0 ? count : 0));
  if (next < '5') {
    return;
  }
  int i = size() - 1;
  while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
    digits[static_cast<std::size_t>(i)] = '0';
    --i;
  }
  if (i >= 0) {
    // Marker letters compare above '5' too: infinity cut to three characters, "1#I", becomes
    // "1#J".
    ++digits[static_cast<std::size_t>(i)];
  } else {
    digits.insert(digits.begin(), '1');
    ++decimalPoint;
  }
}

DecimalDigits toDecimalDigits(double value) {
  DecimalDigits result;
  result.negative = std::signbit(value);
  if (!std::isfinite(value)) {
    result.digits = nonFiniteDigits(value);
    result.decimalPoint = 1;
    return result;
  }
  // "d.dddddddddddddddde+X": correctly rounded, independent of the locale.
  char text[40];
  const auto written = std::to_chars(text, text + sizeof text, std::fabs(value),
                                     std::chars_format::scientific, kSignificantDigits - 1);
  const char* end = written.ptr;
  const char* exponent = text;
  while (exponent < end && *exponent != 'e') {
    ++exponent;
  }
  result.digits.reserve(kSignificantDigits);
  for (const char* p = text; p < exponent; ++p) {
    if (*p != '.') {
      result.digits += *p;
    }
  }
  int power = 0;
  if (exponent < end) {
    // from_chars takes a '-' but rejects a '+', so the plus is skipped.
    std::from_chars(exponent + (exponent[1] == '+' ? 2 : 1), end, power);
  }
  result.decimalPoint = power + 1;
  return result;
}

}  // namespace platform::crt
