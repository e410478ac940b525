#pragma once
// Numbers as text, the same on every machine: no locale, and the C runtime's
// 32-bit rules made explicit because `long` is 64 bits here.
//
// The parsers read like wcstol/wcstoul/wcstod in the "C" locale: leading
// white space (blank, tab, line feed, vertical tab, form feed, carriage
// return), an optional sign, then digits up to the first character that does
// not fit. Text without digits gives 0. `consumed`, when given, receives the
// number of characters that belong to the number (0 when there is none).
// Nothing is thrown and no input is read past its end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::crt {

// Signed integer in `base` (2..36, or 0: "0x"/"0X" means 16, a leading "0"
// means 8, anything else 10). Out of range gives 2147483647 or -2147483648.
// An unsupported base gives 0 and consumes nothing.
std::int32_t parseInt32(std::wstring_view text, int base = 10, std::size_t* consumed = nullptr);

// Unsigned integer in `base` (as above; base 16 also takes a "0x"/"0X"
// prefix). A minus sign negates in 32 bits ("-1" gives 4294967295); a
// magnitude above 4294967295 gives 4294967295 whatever the sign.
std::uint32_t parseUInt32(std::wstring_view text, int base = 10, std::size_t* consumed = nullptr);

// Decimal floating point: digits with an optional '.' fraction and an
// optional exponent ('e' or 'E', optional sign, digits). A ',' ends the
// number like any other character ("1,5" gives 1). Magnitudes beyond double
// give an infinity of the sign, tiny ones 0. Words ("inf", "nan") and
// hexadecimal forms are not numbers here.
double parseDouble(std::wstring_view text, std::size_t* consumed = nullptr);

// Decimal, '-' for negative values, no '+', no leading zeros.
std::wstring formatInt(std::int64_t value);
std::wstring formatUInt(std::uint64_t value);

// Lower-case hexadecimal without prefix or leading zeros ("ffffffff").
std::wstring formatHex(std::uint32_t value);

// As a default wide string stream writes a double: general notation with 6
// significant digits ("0.5", "100", "1e+06", "1.23457e-07").
std::wstring formatDouble(double value);

}  // namespace platform::crt
