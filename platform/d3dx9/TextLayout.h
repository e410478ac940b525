#pragma once
// Lines of a text as DrawText lays them out, and where they go in the
// rectangle. The font supplies the advance of each character.
//
// Lines end at a line feed, a carriage return, or a carriage return with
// its line feed; a break at the very end adds no empty line. With
// DT_SINGLELINE the text is one line and line breaks are not drawn. With
// DT_WORDBREAK a line is broken between words (at blanks and tabs) before
// the word that would reach past the rectangle's right edge; blanks at such
// a break are dropped, and a word wider than the rectangle stays whole on a
// line of its own.
//
// Alignment: DT_CENTER and DT_RIGHT place each line (DT_RIGHT winning);
// DT_VCENTER and DT_BOTTOM place the whole block of lines (DT_BOTTOM
// winning), whatever its number of lines: a caption centred in the screen
// is centred even without DT_SINGLELINE.

#include <functional>
#include <string>
#include <vector>

#include <platform/win32/WinTypes.h>

namespace platform::d3dx9 {

struct TextLine {
  std::u32string text;  // what is drawn, left to right
  int width = 0;        // the sum of its advances
};

// UTF-16 code units to code points; a lone surrogate becomes U+FFFD.
std::u32string codePointsOf(const wchar_t* text, std::size_t length);

std::vector<TextLine> layoutLines(const std::u32string& text, DWORD format, int boxWidth,
                                  const std::function<int(char32_t)>& advance);

// The top of the block of `lineCount` lines of `lineHeight` in `box`.
int blockTop(const RECT& box, DWORD format, int lineCount, int lineHeight);
// The left edge of a line `width` wide in `box`.
int lineLeft(const RECT& box, DWORD format, int width);

}  // namespace platform::d3dx9
