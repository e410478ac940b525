#pragma once
// printf-style formatting of texts that come from data (translations, file
// name patterns). Such a format may not match what the caller passes, so it
// never reaches vswprintf: the arguments arrive as a typed list and each
// conversion checks the one it takes.
//
// Conversions have the meaning of the Windows runtime's wide printf family:
//   %d %i %u %o %x %X   integers; length h (16 bits), hh (8), none, l, I32
//                       (32 bits: `long` is 32 bits there), ll, I64 (64)
//   %c %C               a wide / narrow character (h: narrow, l or w: wide)
//   %s %S               a wide / narrow string   (h: narrow, l or w: wide)
//   %e %E %f %F %g %G   doubles (l and L accepted); exponents have at least
//                       three digits, infinities print as "1.#INF00"
//   %%                  a percent sign
// with the flags - + blank # 0, a width and a precision (digits or '*', which
// takes an integer argument before the value). Nothing depends on the locale:
// the decimal point is always '.', and a narrow byte becomes the character of
// the same value.
//
// A format that does not fit its arguments never reads anything it was not
// given. Such a conversion is left in the result exactly as written:
//   - a conversion after the last argument ("%d of %d" with one number);
//   - a conversion whose argument is of another kind (a string for %d, a
//     number for %s, a narrow string for %s); its arguments are still taken,
//     so the later conversions keep the places they have on Windows;
//   - a '%' that starts no conversion ("50% mehr" stays as it is).
// Integers of any size and signedness suit every integer conversion (the
// conversion's length decides the width, as on Windows); integers never
// suit %e/%f/%g, and doubles suit only those.
//
// The format and every string argument end at their first zero character,
// and so does the result (a %c of 0 ends it). The result holds at most
// `maxLength` characters; the rest is cut, as a fixed buffer of
// maxLength + 1 characters would cut it.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace platform::crt {

// The limit of crt::format: far above any text the system shows, low enough
// that a width like "%999999999d" in data costs little.
inline constexpr std::size_t kDefaultFormatLimit = 65535;

// One argument of a format: an integer (signed or unsigned, up to 64 bits), a
// double, a wide string or a narrow string. A null C string formats as
// "(null)". Strings are viewed, not copied: the argument must outlive the
// call, as it does when the list is built inside the call's expression.
// The constructors are implicit so that a list reads like the call it
// stands for.
class FormatArg {
 public:
  template <std::integral T>
  FormatArg(T value) {
    if constexpr (std::is_signed_v<T>) {
      value_ = static_cast<std::int64_t>(value);
    } else {
      value_ = static_cast<std::uint64_t>(value);
    }
  }
  template <std::floating_point T>
  FormatArg(T value) : value_(static_cast<double>(value)) {}
  FormatArg(const wchar_t* text);
  FormatArg(const std::wstring& text) : value_(std::wstring_view(text)) {}
  FormatArg(std::wstring_view text) : value_(text) {}
  FormatArg(const char* text);
  FormatArg(const std::string& text) : value_(std::string_view(text)) {}
  FormatArg(std::string_view text) : value_(text) {}

  using Value =
      std::variant<std::int64_t, std::uint64_t, double, std::wstring_view, std::string_view>;
  const Value& value() const { return value_; }

 private:
  Value value_;
};

// What a format made of its arguments, for a log line about a faulty text.
struct FormatReport {
  int missingArguments = 0;     // conversions after the last argument
  int mismatchedArguments = 0;  // conversions given an argument of another kind
  int invalidConversions = 0;   // '%' sequences that are no conversion
  int unusedArguments = 0;      // arguments that no conversion took

  // Every conversion was complete and got what it asked for (extra
  // arguments are allowed, as they are in printf).
  bool wellFormed() const {
    return missingArguments == 0 && mismatchedArguments == 0 && invalidConversions == 0;
  }
};

// Formats `format` with `args`; at most `maxLength` characters.
std::wstring formatList(std::wstring_view format, std::span<const FormatArg> args,
                        std::size_t maxLength = kDefaultFormatLimit,
                        FormatReport* report = nullptr);

// The typed list of a call's arguments, for formatList:
//   crt::formatList(text, crt::makeFormatArgs(count, name), 127, &report)
template <class... Args>
std::array<FormatArg, sizeof...(Args)> makeFormatArgs(const Args&... args) {
  return {FormatArg(args)...};
}

// crt::format(L"%d of %s", 3, L"x") gives L"3 of x".
template <class... Args>
std::wstring format(std::wstring_view format, const Args&... args) {
  return formatList(format, makeFormatArgs(args...));
}

}  // namespace platform::crt
