#include <gtest/gtest.h>

#include <platform/win32/Utf8.h>

namespace {

TEST(Utf8, RoundTripsUmlautsAndCharactersBeyondTheBasicPlane) {
  const std::wstring text = {L'A', 0x00E4, 0x20AC, 0xD83D, 0xDE00};  // A, ä, €, U+1F600
  const std::string utf8 = platform::win32::toUtf8(text);
  EXPECT_EQ(utf8, "A\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(platform::win32::fromUtf8(utf8), text);
}

// Long texts go over sixteen characters at a time while they are ASCII: a
// character of any other kind at any place of a step, or in the tail after
// the last whole step, must come out as its own sequence.
TEST(Utf8, ConvertsEveryPlaceOfALongText) {
  struct Other {
    wchar_t character;
    const char* utf8;
  };
  const Other others[] = {{0x00E4, "\xC3\xA4"},
                          {0x0080, "\xC2\x80"},
                          {0x0100, "\xC4\x80"},
                          {0x20AC, "\xE2\x82\xAC"},
                          {0xD800, "\xEF\xBF\xBD"}};
  for (const Other& other : others) {
    for (std::size_t at = 0; at < 40; ++at) {
      std::wstring text;
      std::string expected;
      for (std::size_t i = 0; i < 40; ++i) {
        const char ascii = static_cast<char>('!' + i);
        text += i == at ? other.character : static_cast<wchar_t>(ascii);
        expected += i == at ? std::string(other.utf8) : std::string(1, ascii);
      }
      EXPECT_EQ(platform::win32::toUtf8(text), expected) << "at " << at;
    }
  }
  EXPECT_EQ(platform::win32::toUtf8(std::wstring(33, L'\x7F')), std::string(33, '\x7F'));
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
