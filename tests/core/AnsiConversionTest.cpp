/*
 * Checks the conversion between wide strings and Windows-1252 in both directions, with blanks for
 * characters the code page lacks and an end at the first zero.
 */
#include <string>

#include <gtest/gtest.h>

#include <core/AnsiConversion.h>

namespace {

TEST(AnsiConversion, ConvertsWindows1252BothWays) {
  struct Case {
    std::wstring wide;
    std::string ansi;
  };
  const Case cases[] = {
      {L"", ""},
      {L"Gr\x00F6\x00DF"
       L"e \x20AC"
       L"5",
       "Gr\xF6\xDF"
       "e \x80"
       "5"},
      {{0x201E, L'x', 0x201C, 0x0178, 0x0081}, "\x84x\x93\x9F\x81"},
      {std::wstring(5000, 0x00E4), std::string(5000, '\xE4')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Zelvo::wideToAnsi(c.wide), c.ansi);
    EXPECT_EQ(Zelvo::ansiToWide(c.ansi), c.wide);
  }
}

TEST(AnsiConversion, CharactersOutsideTheCodePageBecomeBlanks) {
  EXPECT_EQ(Zelvo::wideToAnsi({L'a', 0x4E00, L'z'}), "a z");
  // Four units give three blanks: the surrogate pair 0xD83D 0xDE00 is one character, the lone
  // 0xDC00 another.
  EXPECT_EQ(Zelvo::wideToAnsi({0x0100, 0xD83D, 0xDE00, 0xDC00}), "   ");
}

TEST(AnsiConversion, BothDirectionsEndAtTheFirstZero) {
  // The explicit length carries the zero into the string; the plain literal would end before it.
  EXPECT_EQ(Zelvo::wideToAnsi(std::wstring(L"ab\0cd", 5)), "ab");
  EXPECT_EQ(Zelvo::ansiToWide(std::string("ab\0cd", 5)), L"ab");
  EXPECT_EQ(Zelvo::wideToAnsi(std::wstring(L"\0x", 2)), "");
}

}  // namespace
