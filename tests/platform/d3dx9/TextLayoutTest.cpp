// How DrawText breaks a text into lines and places them, with a font whose
// characters are all 10 pixels wide (so widths can be read off the text).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/d3dx9/D3DXFont.h>
#include <platform/d3dx9/TextLayout.h>
#include <platform/win32/Utf8.h>

namespace {

// Ignores its argument, so a line's width depends only on how many characters it has.
int tenPixels(char32_t) {
  return 10;
}

// Runs the same two steps for each case: UTF-16 text to code points, then code points to lines.
std::vector<std::string> linesOf(const std::wstring& text, DWORD format, int boxWidth) {
  std::vector<std::string> out;
  for (const platform::d3dx9::TextLine& line : platform::d3dx9::layoutLines(
           platform::d3dx9::codePointsOf(text.data(), text.size()), format, boxWidth, tenPixels)) {
    // Blanks dropped at a break must not be counted: "aa" cut from "aa   bb" is 20 wide, not 50.
    EXPECT_EQ(line.width, 10 * static_cast<int>(line.text.size()));
    // Narrows each code point to a char, so the texts of the cases must stay within ASCII.
    out.push_back(std::string(line.text.begin(), line.text.end()));
  }
  return out;
}

struct LayoutCase {
  const char* name;
  std::wstring text;
  DWORD format;
  int boxWidth;
  std::vector<std::string> lines;
};

TEST(TextLayout, BreaksLinesAsDrawTextDoes) {
  // At 10 pixels a character, "aa bb" is 50 wide and just fits a box of 50, while "aaaa bb" needs
  // 70 and breaks in a box of 60. Without DT_WORDBREAK the box width has no effect: "ab cd" stays
  // whole in a box of 10.
  const LayoutCase cases[] = {
      {"no text, no line", L"", 0, 100, {}},
      {"one line", L"ab cd", 0, 10, {"ab cd"}},
      {"line feed, return, and both as one break", L"a\nb\rc\r\nd", 0, 100, {"a", "b", "c", "d"}},
      {"a break at the end adds no line", L"a\n", 0, 100, {"a"}},
      {"empty lines between others stay", L"a\n\nb", 0, 100, {"a", "", "b"}},
      {"a lone break is one empty line", L"\n", 0, 100, {""}},
      {"single line draws no breaks", L"a\r\nb\nc", DT_SINGLELINE, 100, {"abc"}},
      {"single line ignores the word break",
       L"aaaa bbbb",
       DT_SINGLELINE | DT_WORDBREAK,
       50,
       {"aaaa bbbb"}},
      {"words that fit stay together", L"aa bb", DT_WORDBREAK, 50, {"aa bb"}},
      {"break before the word that would reach past the edge",
       L"aaaa bb",
       DT_WORDBREAK,
       60,
       {"aaaa", "bb"}},
      {"blanks at a break are dropped", L"aa   bb  cc", DT_WORDBREAK, 40, {"aa", "bb", "cc"}},
      {"a word wider than the box stays whole",
       L"a bbbbbbbb c",
       DT_WORDBREAK,
       30,
       {"a", "bbbbbbbb", "c"}},
      {"leading blanks of a paragraph stay", L"  aa", DT_WORDBREAK, 100, {"  aa"}},
      {"tabs break words like blanks", L"aa\tbb", DT_WORDBREAK, 30, {"aa", "bb"}},
      {"each paragraph wraps on its own", L"aa bb\ncc", DT_WORDBREAK, 30, {"aa", "bb", "cc"}},
  };
  for (const LayoutCase& c : cases) {
    EXPECT_EQ(linesOf(c.text, c.format, c.boxWidth), c.lines) << c.name;
  }
}

TEST(TextLayout, SurrogatePairsAreOneCharacter) {
  // Spelled unit by unit because half a pair cannot be written as a character. 0xD83D and 0xDE00
  // combine to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The low half after them and the high half
  // at the end have no partner, so each becomes 0xFFFD.
  const std::wstring text = {L'a',
                             static_cast<wchar_t>(0xD83D),
                             static_cast<wchar_t>(0xDE00),
                             static_cast<wchar_t>(0xDC00),
                             L'b',
                             static_cast<wchar_t>(0xD800)};
  EXPECT_EQ(platform::d3dx9::codePointsOf(text.data(), text.size()),
            (std::u32string{U'a', 0x1F600, 0xFFFD, U'b', 0xFFFD}));
}

struct PlaceCase {
  const char* name;
  DWORD format;
  int lines;  // of height 20, each 50 wide
  int top;
  int left;
};

TEST(TextLayout, PlacesLinesAndTheBlockInTheBox) {
  // The box is 200 wide and 100 high, with its top at 100 so that an ignored offset shows up.
  const RECT box{0, 100, 200, 200};
  // Two lines make a block 40 high: centred, it starts at 100 + (100 - 40) / 2 = 130, and at the
  // bottom at 200 - 40 = 160. Seven lines are 140 high and start above the box, at 100 + (100 -
  // 140) / 2 = 80.
  const PlaceCase cases[] = {
      {"top left", 0, 2, 100, 0},
      {"centred both ways, also with several lines", DT_CENTER | DT_VCENTER, 2, 130, 75},
      {"right and bottom", DT_RIGHT | DT_BOTTOM, 2, 160, 150},
      {"right wins over centre, bottom over vcentre", DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM,
       2, 160, 150},
      {"a block taller than the box is centred over it", DT_VCENTER, 7, 80, 0},
  };
  for (const PlaceCase& c : cases) {
    EXPECT_EQ(platform::d3dx9::blockTop(box, c.format, c.lines, 20), c.top) << c.name;
    EXPECT_EQ(platform::d3dx9::lineLeft(box, c.format, 50), c.left) << c.name;
  }
}

}  // namespace
