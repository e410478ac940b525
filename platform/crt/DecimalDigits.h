#pragma once
// A double as the printf family of the runtime we match sees it before it
// lays out %e, %f and %g: a sign, at most 17 significant decimal digits and
// the position of the decimal point. Every later rounding works on these
// digits, half up, which is why 2.5 prints as "3" with "%.0f" and why digits
// beyond the 17th print as zeros.
//
// Infinities and NaNs become the digit texts "1#INF", "1#QNAN", "1#SNAN" and
// "1#IND" (the processor's default NaN) and go through the same layout and
// rounding, giving that runtime's "1.#INF00", "-1.#IND00" and friends.

#include <string>

namespace platform::crt {

struct DecimalDigits {
  bool negative = false;
  // Significant digits without leading zeros (all '0' for a zero value);
  // digits past the end count as '0'.
  std::string digits;
  // The value is 0.d1d2d3... x 10^decimalPoint.
  int decimalPoint = 0;

  // The digit at `index` (may be negative or past the end: '0').
  char at(int index) const;
  int size() const { return static_cast<int>(digits.size()); }

  // Keeps the first `count` digits and rounds half up on the next one; a
  // carry out of the first digit moves the decimal point. A count of zero or
  // less can round up to a single "1".
  void roundTo(int count);
};

DecimalDigits toDecimalDigits(double value);

}  // namespace platform::crt
