/*
 * Compares printf-style formatting of wide text with the results of the Windows C runtime. Rows of
 * format, typed arguments and expected text go through formatList, which returns the text and
 * fills a report on arguments and conversions that did not match. Rows that should format cleanly
 * share expectCases; the mismatch test has its own loop because it expects exact report counts.
 * The last test covers the length limit and embedded zeros.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/crt/Format.h>

namespace {

using platform::crt::FormatArg;

struct Case {
  std::wstring_view format;
  std::vector<FormatArg> args;
  std::wstring_view expected;
};

// Checks the text and also that the report stays clean, so a row whose text happens to be right
// still fails if an argument was missing, left over or of the wrong type.
void expectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    platform::crt::FormatReport report;
    EXPECT_EQ(
        platform::crt::formatList(c.format, c.args, platform::crt::kDefaultFormatLimit, &report),
        c.expected)
        << "format: " << std::wstring(c.format);
    EXPECT_TRUE(report.wellFormed()) << "format: " << std::wstring(c.format);
  }
}

TEST(Format, VariadicFrontBuildsTheTypedList) {
  EXPECT_EQ(platform::crt::format(L"%d of %s", 3, L"x"), L"3 of x");
  // In a wide format %s takes wide text and %S narrow text. 0.25 lies exactly between 0.2 and 0.3
  // and goes up.
  EXPECT_EQ(
      platform::crt::format(L"%s|%S|%u|%.1f", std::wstring(L"w"), std::string("n"), 7u, 0.25f),
      L"w|n|7|0.3");
  EXPECT_EQ(platform::crt::format(L"100%%"), L"100%");
}

// Values are cut to the size the length prefix names: 70000 as %hd is 70000 - 65536 = 4464, 200 as
// %hhd is 200 - 256 = -56, and 5000000000 as %ld is 5000000000 - 4294967296 = 705032704. A
// precision switches off zero padding, precision 0 writes nothing for the value 0, and a negative
// width from an argument means left alignment.
TEST(Format, IntegersFollowFlagsWidthPrecisionAndLength) {
  const std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();
  expectCases({
      {L"%d|%i|%d", {42, -3, INT32_MIN}, L"42|-3|-2147483648"},
      {L"%5d|%-5d|%05d|%-05d", {42, 42, -42, 42}, L"   42|42   |-0042|42   "},
      {L"%+d|% d|%+ d|% u", {5, 5, 5, 5}, L"+5| 5|+5|5"},
      {L"%.3d|%08.3d|%.0d|%.0d", {7, 7, 0, 1}, L"007|     007||1"},
      {L"%u|%x|%X|%o", {-1, 255, 255, 8}, L"4294967295|ff|FF|10"},
      // The runtime writes the "0x" even for zero.
      {L"%#x|%#X|%#o|%#o|%#x", {255, 255, 8, 0, 0}, L"0xff|0XFF|010|0|0x0"},
      {L"%hd|%hu|%hhd|%hhu", {70000, -1, 200, 300}, L"4464|65535|-56|44"},
      // `long` is 32 bits in the conversions, as on Windows.
      {L"%ld|%I32d|%d", {5000000000LL, 5000000000LL, 4294967295u}, L"705032704|705032704|-1"},
      {L"%lld|%I64d|%I64u|%llx",
       {int64Min, -1, UINT64_MAX, -1},
       L"-9223372036854775808|-1|18446744073709551615|ffffffffffffffff"},
      {L"%*d|%-*d|%*d|%.*d", {4, 7, 4, 7, -4, 7, 3, 7}, L"   7|7   |7   |007"},
  });
}

TEST(Format, CharactersAndStringsTakeTheWideOrNarrowForm) {
  // The explicit length keeps the zero and the "cd" after it in the string; the output must still
  // end at "ab".
  const std::wstring embeddedZero(L"ab\0cd", 5);
  // A typed pointer makes the null a string argument. It prints as "(null)", which a precision
  // shortens like other text.
  const wchar_t* nullWide = nullptr;
  expectCases({
      {L"%c%c|%C|%hc|%lc", {L'A', 0x20AC, 'a', '\xE4', L'z'}, L"A\x20AC|a|\xE4|z"},
      {L"%s|%S|%hs|%ls|%ws", {L"wide", "narrow", "h", L"l", L"w"}, L"wide|narrow|h|l|w"},
      {L"%5s|%-5s|%.2s|%*.*s", {L"ab", L"ab", L"abc", 6, 2, L"abcdef"}, L"   ab|ab   |ab|    ab"},
      // The '0' flag pads strings with zeros too.
      {L"%05s|%03c", {L"ab", L'x'}, L"000ab|00x"},
      {L"%s|%.3s", {nullWide, nullWide}, L"(null)|(nu"},
      {L"[%s]", {embeddedZero}, L"[ab]"},
      {L"%S", {"\xE4\x80"}, L"\xE4\x80"},  // a narrow byte is the character of its value
  });
}

// Exact ties such as 0.125, 0.5 and 2.5 go up, not to the even digit. Rounding can also move the
// exponent: 9.999 with %.2e becomes 1.00e+001, and 99950 with %.3g becomes 1e+005, since exponent
// 5 is no longer below the precision 3. A negative precision counts as none given, so six digits
// follow.
TEST(Format, DoublesRoundHalfUpOnSeventeenSignificantDigits) {
  expectCases({
      {L"%f|%.2f|%.0f|%.0f|%.2f", {3.14159, 2.5, 2.5, 0.5, 0.125}, L"3.141590|2.50|3|1|0.13"},
      {L"%8.3f|%-8.3f|%08.3f|%+.1f|% .1f",
       {3.14159, 3.14159, -3.14159, 2.0, 2.0},
       L"   3.142|3.142   |-003.142|+2.0| 2.0"},
      {L"%#.0f|%.0e|%#.0e|%lf|%Lf",
       {3.0, 12345.0, 12345.0, 1.5, 1.5},
       L"3.|1e+004|1.e+004|1.500000|1.500000"},
      {L"%e|%E|%e|%.2e",
       {1234.5, 0.00012, 0.0, 9.999},
       L"1.234500e+003|1.200000E-004|0.000000e+000|1.00e+001"},
      {L"%g|%g|%g|%g|%g|%G",
       {0.0001, 0.00001, 100000.0, 1e6, 0.0, 1e-10},
       L"0.0001|1e-005|100000|1e+006|0|1E-010"},
      {L"%g|%#g|%.3g|%.0g|%g",
       {1.5, 1.5, 99950.0, 0.75, 123456789.0},
       L"1.5|1.50000|1e+005|0.8|1.23457e+008"},
      // Digits past the 17th are zeros.
      {L"%.0f|%f",
       {std::ldexp(1.0, 70), 1e20},
       L"1180591620717411300000|100000000000000000000.000000"},
      {L"%.3f|%.1f|%f", {0.0005, 0.05, 1e-7}, L"0.001|0.1|0.000000"},
      {L"%.*f|%.*f", {2, 3.14159, -1, 3.14159}, L"3.14|3.141590"},
  });
}

TEST(Format, InfinitiesAndNaNsPrintAsTheWindowsRuntimeDoes) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  expectCases({
      {L"%f|%f|%e|%g", {inf, -inf, inf, inf}, L"1.#INF00|-1.#INF00|1.#INF00e+000|1.#INF"},
      {L"%f|%f", {nan, -nan}, L"1.#QNAN0|-1.#IND00"},
      // The rounding acts on the digit text "1#INF".
      {L"%.0f|%.1f|%.2f|%10.3f", {inf, inf, inf, -inf}, L"1|1.$|1.#J|    -1.#IO"},
  });
}

// A conversion that cannot be done is copied to the output as text and counted once, even if both
// its width and its value are at fault. A mismatched argument is still used up, so in "%d %s" the
// second argument reaches %s. Integers are not turned into doubles, nor doubles into integers.
TEST(Format, ConversionsThatDoNotFitTheirArgumentsStayAsWritten) {
  struct Mismatch {
    std::wstring_view format;
    std::vector<FormatArg> args;
    std::wstring_view expected;
    // The rows fill the counters in this order, so {0, 0, 0, 2} means two unused arguments.
    platform::crt::FormatReport report;  // missing, mismatched, invalid, unused
  };
  const std::vector<Mismatch> cases = {
      {L"%d of %d", {3}, L"3 of %d", {1, 0, 0, 0}},
      {L"%s%d", {}, L"%s%d", {2, 0, 0, 0}},
      {L"%*d", {5}, L"%*d", {1, 0, 0, 0}},
      {L"[%s]", {3}, L"[%s]", {0, 1, 0, 0}},
      {L"%d %s", {L"x", L"y"}, L"%d y", {0, 1, 0, 0}},  // later ones keep their places
      {L"%s|%S|%c", {"narrow", L"wide", L"c"}, L"%s|%S|%c", {0, 3, 0, 0}},
      {L"%f|%5.1d", {3, 2.5}, L"%f|%5.1d", {0, 2, 0, 0}},
      {L"%*d|%.*f", {L"w", 5, 1.5, 2.0}, L"%*d|%.*f", {0, 2, 0, 0}},
      {L"50% mehr", {}, L"50% mehr", {0, 0, 1, 0}},
      {L"100% sicher", {}, L"100% sicher", {1, 0, 0, 0}},  // "% s" is a conversion
      {L"%y|%hf|%I16d|%p|%n|%", {}, L"%y|%hf|%I16d|%p|%n|%", {0, 0, 6, 0}},
      {L"%d", {1, 2, 3}, L"1", {0, 0, 0, 2}},
  };
  for (const Mismatch& c : cases) {
    platform::crt::FormatReport report;
    EXPECT_EQ(
        platform::crt::formatList(c.format, c.args, platform::crt::kDefaultFormatLimit, &report),
        c.expected)
        << "format: " << std::wstring(c.format);
    EXPECT_EQ(report.missingArguments, c.report.missingArguments) << std::wstring(c.format);
    EXPECT_EQ(report.mismatchedArguments, c.report.mismatchedArguments) << std::wstring(c.format);
    EXPECT_EQ(report.invalidConversions, c.report.invalidConversions) << std::wstring(c.format);
    EXPECT_EQ(report.unusedArguments, c.report.unusedArguments) << std::wstring(c.format);
  }
}

TEST(Format, OutputIsCutAtTheLimitAndAtTheFirstZero) {
  const std::wstring longText(500, L'x');
  platform::crt::FormatReport report;
  // "Name: " takes 6 of the 127 characters, which leaves 121 for the argument. Being cut is no
  // fault in the report.
  const std::wstring cut = platform::crt::formatList(
      L"Name: %s!", platform::crt::makeFormatArgs(longText), 127, &report);
  EXPECT_EQ(cut, L"Name: " + std::wstring(121, L'x'));
  EXPECT_TRUE(report.wellFormed());

  // The number would stand after nine spaces, so the first five characters are all padding.
  EXPECT_EQ(platform::crt::formatList(L"%10d", platform::crt::makeFormatArgs(1), 5), L"     ");
  EXPECT_EQ(platform::crt::formatList(L"ab", {}, 0), L"");
  // Widths and precisions from data cost nothing past the limit.
  EXPECT_EQ(platform::crt::formatList(L"%999999999999d|%.2147483647f",
                                      platform::crt::makeFormatArgs(1, 1.0), 4),
            L"    ");
  // INT32_MIN has no positive counterpart in 32 bits, yet it must work as a very wide left-aligned
  // field.
  EXPECT_EQ(platform::crt::formatList(L"%-*s|", platform::crt::makeFormatArgs(INT32_MIN, L"a"), 3),
            L"a  ");
  EXPECT_EQ(platform::crt::formatList(L"%.2147483647f", platform::crt::makeFormatArgs(1.0), 6),
            L"1.0000");

  // A zero written by %c ends the result, so the "b" after it is lost.
  EXPECT_EQ(platform::crt::format(L"a%cb", 0), L"a");
  // Here the zero is in the format itself, and the view's length of 4 carries it past the end a
  // plain literal would have.
  EXPECT_EQ(platform::crt::format(std::wstring_view(L"a\0%d", 4), 5), L"a");
}

}  // namespace
