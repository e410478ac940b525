/*
 * Checks reading numbers from wide text and writing them back as text. The reading tests compare
 * the value and how many characters were used, where 0 means that no number was found. The writing
 * tests compare the exact text.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include <platform/crt/NumberText.h>

namespace {

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::uint32_t kUIntMax = std::numeric_limits<std::uint32_t>::max();

// The 64-bit expected value lets signed and unsigned 32-bit tables share this type without a
// change of value.
struct IntCase {
  const wchar_t* text;
  int base;
  std::int64_t expected;
  std::size_t consumed;
};

// Leading white space counts as consumed once a number follows: three blanks and "-42" make 6.
// Out-of-range numbers stop at the nearest limit but still consume all their digits, as the 23
// nines show. A base such as 37 reads nothing.
TEST(NumberText, SignedIntegersReadLikeThirtyTwoBitWcstol) {
  const IntCase cases[] = {
      {L"12", 10, 12, 2},
      {L" \t\n-42xyz", 10, -42, 6},
      {L"+7", 10, 7, 2},
      {L"12abc", 10, 12, 2},
      {L"1,5", 10, 1, 1},
      {L"", 10, 0, 0},
      {L"   ", 10, 0, 0},
      {L"abc", 10, 0, 0},
      {L"-", 10, 0, 0},
      {L"- 5", 10, 0, 0},
      {L"2147483647", 10, kIntMax, 10},
      {L"2147483648", 10, kIntMax, 10},
      {L"-2147483648", 10, kIntMin, 11},
      {L"-2147483649", 10, kIntMin, 11},
      {L"99999999999999999999999", 10, kIntMax, 23},
      {L"-7fffffff", 16, -kIntMax, 9},
      {L"0x10", 0, 16, 4},
      {L"12", 37, 0, 0},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\" base " << c.base);
    // No row expects 99, so a parser that leaves the count unwritten fails.
    std::size_t consumed = 99;
    EXPECT_EQ(platform::crt::parseInt32(c.text, c.base, &consumed), c.expected);
    EXPECT_EQ(consumed, c.consumed);
  }
}

// A minus sign wraps the value: -4294967295 becomes 4294967296 - 4294967295 = 1. If the digits
// alone are too large, the result is the maximum, sign or not. Base 0 goes by the prefix, so "08"
// is octal and stops before the 8. "Z1" in base 36 is 35 * 36 + 1 = 1261.
TEST(NumberText, UnsignedIntegersWrapNegativesAndSaturateAtThirtyTwoBits) {
  const IntCase cases[] = {
      {L"-1", 10, kUIntMax, 2},
      {L"-4294967295", 10, 1, 11},
      {L"4294967295", 10, kUIntMax, 10},
      {L"4294967296", 10, kUIntMax, 10},
      {L"-4294967296", 10, kUIntMax, 11},
      {L"ff", 16, 255, 2},
      {L"FF", 16, 255, 2},
      {L"0xff", 16, 255, 4},
      {L" 0XfF!", 16, 255, 5},
      {L"0x", 16, 0, 1},
      {L"0xg", 16, 0, 1},
      {L"ff", 10, 0, 0},
      {L"0x1A", 0, 26, 4},
      {L"017", 0, 15, 3},
      {L"08", 0, 0, 1},
      {L"19", 0, 19, 2},
      {L"101", 2, 5, 3},
      {L"Z1", 36, 1261, 2},
      {L"12", 1, 0, 0},
      {L"12", -2, 0, 0},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\" base " << c.base);
    std::size_t consumed = 99;
    EXPECT_EQ(platform::crt::parseUInt32(c.text, c.base, &consumed), c.expected);
    EXPECT_EQ(consumed, c.consumed);
  }
}

// An exponent without digits is not part of the number, so "1e+" consumes only the "1". Too large
// a value gives infinity and too small a one gives zero, with the whole text consumed; an exponent
// of twenty digits must not overflow while it is read.
TEST(NumberText, DoublesReadInTheCLocaleAndStopAtTheFirstOtherCharacter) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const wchar_t* text;
    double expected;
    std::size_t consumed;
  } const cases[] = {
      {L"1,5", 1.0, 1},
      {L"0.5", 0.5, 3},
      {L"  -2.5e3;", -2500.0, 8},
      {L"1E-2x", 0.01, 4},
      {L"1e", 1.0, 1},
      {L"1e+", 1.0, 1},
      {L".5", 0.5, 2},
      {L"+3.", 3.0, 3},
      {L".", 0.0, 0},
      {L"", 0.0, 0},
      {L"abc", 0.0, 0},
      {L"inf", 0.0, 0},
      {L"nan", 0.0, 0},
      {L"0x10", 0.0, 1},
      {L"1e400", inf, 5},
      {L"-1e400", -inf, 6},
      {L"1e-400", 0.0, 6},
      {L"4.9e-324", 4.9e-324, 8},
      {L"0.0001e99999999999999999999", inf, 27},
      {L"123456789012345678901234567890", 1.2345678901234568e29, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\"");
    std::size_t consumed = 99;
    EXPECT_EQ(platform::crt::parseDouble(c.text, &consumed), c.expected);
    EXPECT_EQ(consumed, c.consumed);
  }
}

// Exponents have at least two digits here, whereas %g in the printf-style formatter writes three.
// Six digits also hide the error of 0.1f widened to double.
TEST(NumberText, DoublesWriteWithSixSignificantDigits) {
  const struct {
    double value;
    const wchar_t* expected;
  } cases[] = {
      {0.5, L"0.5"},      {100.0, L"100"},          {0.0, L"0"},
      {-1.5, L"-1.5"},    {123456.0, L"123456"},    {1234567.0, L"1.23457e+06"},
      {1e6, L"1e+06"},    {0.0001, L"0.0001"},      {0.00001, L"1e-05"},
      {1e100, L"1e+100"}, {1.0 / 3.0, L"0.333333"}, {static_cast<double>(0.1f), L"0.1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::crt::formatDouble(c.value), c.expected) << c.value;
  }
}

TEST(NumberText, IntegersWriteWithoutPrefixOrPadding) {
  EXPECT_EQ(platform::crt::formatInt(-42), L"-42");
  EXPECT_EQ(platform::crt::formatInt(kIntMin), L"-2147483648");
  EXPECT_EQ(platform::crt::formatUInt(kUIntMax), L"4294967295");
  EXPECT_EQ(platform::crt::formatHex(kUIntMax), L"ffffffff");
  EXPECT_EQ(platform::crt::formatHex(0), L"0");
  EXPECT_EQ(platform::crt::formatHex(0xABC), L"abc");
}

}  // namespace
