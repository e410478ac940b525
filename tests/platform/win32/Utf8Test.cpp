#include <gtest/gtest.h>

#include <platform/win32/Utf8.h>

namespace {

TEST(Utf8, RoundTripsUmlautsAndCharactersBeyondTheBasicPlane) {
  const std::wstring text = {L'A', 0x00E4, 0x20AC, 0xD83D, 0xDE00};  // A, ä, €, U+1F600
  const std::string utf8 = platform::win32::toUtf8(text);
  EXPECT_EQ(utf8, "A\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(platform::win32::fromUtf8(utf8), text);
}

TEST(Utf8, ReplacesWhatCannotBeConverted) {
  const std::wstring loneSurrogate = {L'x', 0xD800, L'y'};
  EXPECT_EQ(platform::win32::toUtf8(loneSurrogate), "x\xEF\xBF\xBDy");
  struct Case {
    const char* bytes;
    std::wstring expected;
  };
  const Case cases[] = {
      {"a\xC3", {L'a', 0xFFFD}},   // cut sequence
      {"\xC0\xAF", {0xFFFD}},      // overlong form
      {"\xED\xA0\x80", {0xFFFD}},  // encoded surrogate
      {"\xFF"
       "b",
       {0xFFFD, L'b'}},  // invalid lead byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::win32::fromUtf8(c.bytes), c.expected) << c.bytes;
  }
}

}  // namespace
