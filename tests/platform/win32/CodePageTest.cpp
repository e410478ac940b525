/*
 * Pins down the two conversions between UTF-16 text and bytes, WideCharToMultiByte and
 * MultiByteToWideChar, for the ANSI code page and for UTF-8. The two helpers convert whole
 * strings, first asking for the size and then filling a buffer of just that size, and the mapping
 * tests are built on them. The tests about lengths, short buffers and invalid arguments call the
 * functions directly, because there the returned count and the untouched memory matter. A return
 * of 0 means failure throughout.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/win32/CodePage.h>

namespace {

// Converts the whole text (explicit length) through a size query and a call.
std::string toMultiByte(UINT codePage, std::wstring_view text, LPCSTR defaultChar = nullptr,
                        BOOL* usedDefault = nullptr) {
  const int length = static_cast<int>(text.size());
  // With an explicit length no terminating zero is counted, so the size is that of the text alone.
  // Both calls get the same default character and flag, since a replacement can change the number
  // of bytes. An empty text passes length 0, which is refused with 0, and so gives an empty
  // string.
  const int needed =
      WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, defaultChar, usedDefault);
  std::string out(static_cast<std::size_t>(needed), '\0');
  const int written = WideCharToMultiByte(codePage, 0, text.data(), length, out.data(), needed,
                                          defaultChar, usedDefault);
  EXPECT_EQ(written, needed);
  return out;
}

std::wstring toWide(UINT codePage, std::string_view bytes) {
  const int length = static_cast<int>(bytes.size());
  const int needed = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(needed), L'\0');
  EXPECT_EQ(MultiByteToWideChar(codePage, 0, bytes.data(), length, out.data(), needed), needed);
  return out;
}

TEST(CodePage, AnsiIsWindows1252ForEveryByte) {
  struct Pair {
    unsigned char byte;
    wchar_t character;
  };
  // 0x80 to 0x9F is where the code page departs from Latin-1: 0x80 is the euro sign U+20AC. The
  // unassigned 0x81 and 0x9D become the control characters of the same number, which lets them
  // survive the way back. From 0xA0 on, byte and character number are equal again.
  const Pair pairs[] = {
      {0x41, L'A'},   {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x92, 0x2019},
      {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE4, 0x00E4}, {0xFF, 0x00FF},
  };
  for (const Pair& p : pairs) {
    const std::string byte(1, static_cast<char>(p.byte));
    EXPECT_EQ(toWide(CP_ACP, byte), std::wstring(1, p.character)) << int{p.byte};
    EXPECT_EQ(toMultiByte(CP_ACP, std::wstring(1, p.character)), byte) << int{p.byte};
  }
  // Every byte comes back unchanged, without the default character.
  std::string all;
  for (int b = 0; b < 256; ++b) {
    all += static_cast<char>(b);
  }
  const std::wstring wide = toWide(CP_ACP, all);
  EXPECT_EQ(toWide(1252, all), wide);
  // Starts as TRUE so that the check below proves the call wrote FALSE.
  BOOL usedDefault = TRUE;
  EXPECT_EQ(toMultiByte(CP_ACP, wide, " ", &usedDefault), all);
  EXPECT_EQ(usedDefault, FALSE);
}

TEST(CodePage, CharactersWithoutAByteBecomeTheDefaultCharacter) {
  struct Case {
    std::wstring text;
    LPCSTR defaultChar;
    std::string expected;
  };
  // Each row holds at least one character without a byte, so the flag must come back TRUE in all
  // of them. U+0080 is among them because byte 0x80 already stands for the euro sign. The last
  // surrogate row has the low half first, so the two do not pair up and give two replacements, not
  // one.
  const Case cases[] = {
      {{L'a', 0x4E00, L'b'}, " ", "a b"},
      {{0x0080, 0x0100, 0x2212}, " ", "   "},  // C1 control, no best fit to 'A' or '-'
      {{0xD83D, 0xDE00, L'x'}, " ", " x"},     // a surrogate pair is one character
      {{0xDC00, 0xD800}, " ", "  "},           // lone surrogates
      {{0x4E00}, nullptr, "?"},                // the code page's own default
  };
  for (const Case& c : cases) {
    BOOL usedDefault = FALSE;
    EXPECT_EQ(toMultiByte(CP_ACP, c.text, c.defaultChar, &usedDefault), c.expected);
    EXPECT_EQ(usedDefault, TRUE);
  }
}

TEST(CodePage, LengthMinusOneIncludesTheZeroAndExplicitLengthsKeepEmbeddedZeros) {
  char bytes[8] = {};
  // The euro sign, the 1 and the zero make 3. The literal is in two pieces because a hex escape
  // takes in every hex digit that follows, and the 1 would become part of it.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0,
                                L"\x20AC"
                                L"1",
                                -1, nullptr, 0, nullptr, nullptr),
            3);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0,
                                L"\x20AC"
                                L"1",
                                -1, bytes, 8, nullptr, nullptr),
            3);
  EXPECT_EQ(std::string(bytes, 3), std::string("\x80"
                                               "1\0",
                                               3));

  const wchar_t embedded[] = {L'a', 0, L'b'};
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, embedded, 3, bytes, 8, nullptr, nullptr), 3);
  EXPECT_EQ(std::string(bytes, 3), std::string("a\0b", 3));

  wchar_t wide[8] = {};
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "x\x80", -1, nullptr, 0), 3);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a\0b", 3, wide, 8), 3);
  EXPECT_EQ(std::wstring(wide, 3), std::wstring(L"a\0b", 3));
}

TEST(CodePage, OutputThatDoesNotFitFailsWithoutWritingPastTheBuffer) {
  // The # characters show how far a call wrote. "abcd" with its zero needs 5 bytes and only 4 are
  // offered, so ansi[4] must keep its mark.
  char ansi[6] = {'#', '#', '#', '#', '#', '#'};
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"abcd", -1, ansi, 4, nullptr, nullptr), 0);
  EXPECT_EQ(ansi[4], '#');
  char utf8[6] = {'#', '#', '#', '#', '#', '#'};
  // The euro sign takes 3 bytes in UTF-8, one more than offered.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\x20AC", 1, utf8, 2, nullptr, nullptr), 0);
  EXPECT_EQ(utf8[2], '#');

  wchar_t wide[4] = {L'#', L'#', L'#', L'#'};
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 3), 0);
  EXPECT_EQ(wide[3], L'#');
}

TEST(CodePage, InvalidCallsFail) {
  char bytes[8];
  wchar_t wide[8];
  BOOL used = FALSE;
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, nullptr, -1, bytes, 8, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"a", 0, bytes, 8, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"a", -2, bytes, 8, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"a", 1, bytes, -1, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"a", 1, nullptr, 8, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0x400, L"a", 1, bytes, 8, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(437, 0, L"a", 1, bytes, 8, nullptr, nullptr), 0);
  // UTF-8 can encode every character, so a default character or a flag for its use is refused, not
  // ignored.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"a", 1, bytes, 8, " ", nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"a", 1, bytes, 8, nullptr, &used), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, -1, wide, 8), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a", 0, wide, 8), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 8, "a", 1, wide, 8), 0);
  EXPECT_EQ(MultiByteToWideChar(1, 0, "a", 1, wide, 8), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a", 1, nullptr, 8), 0);
}

TEST(CodePage, Utf8RoundTripsThroughTheSameCalls) {
  // The characters take 1, 2, 3 and 4 bytes, 10 in all, against 5 wide units, as the last one is a
  // surrogate pair.
  const std::wstring text = {L'a', 0x00E4, 0x20AC, 0xD83D, 0xDE00};
  const std::string utf8 = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80";
  EXPECT_EQ(toMultiByte(CP_UTF8, text), utf8);
  EXPECT_EQ(toWide(CP_UTF8, utf8), text);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xE2\x82\xAC", -1, nullptr, 0), 2);
}

}  // namespace
