#pragma once
// A text laid out for a bitmap font: lines of glyph quads placed in the
// text's rectangle. Lives for one draw.
//
// Layout (layout()):
// - The text is read into input lines of words: blank, tab, line feed and
//   carriage return end a word; line feed and carriage return also start a
//   new input line (so CR LF starts two). Input lines without words are
//   dropped at the start and the end; inside they stay as empty lines.
// - The em scale E is the font's height times the set's zero scale, and
//   the line height is the font's height, both times screen height / 768
//   for a font that scales with the screen. A glyph's quad is a, b, c = A,
//   B, C times E; a character without a glyph takes an empty em.
// - Words are joined by one space quad (the blank's glyph); with
//   DT_WORDBREAK a word that would make the line wider than the rectangle
//   starts a new line, unless the line is empty (words are never split).
// - Widths count a + b + C' per glyph, C' being c when positive, else 0,
//   but a space's full a + b + c. DT_CENTER and DT_RIGHT place each line,
//   DT_VCENTER and DT_BOTTOM the block of lines (DT_RIGHT and DT_BOTTOM
//   win); other flags change nothing, and nothing is clipped. A quad spans
//   pen + a to pen + a + b + C' and the whole line height; the pen then
//   moves on by a + b + c.
//
// getExtent is what a measure (DT_CALCRECT) answers: the rectangle's left
// and top, right at left plus the widest line, bottom at top plus the
// lines' height.

#include <vector>

#include <graphics/FontText.h>

namespace Zelvo {

struct BitmapGlyph;

struct BitmapQuad {
  const BitmapGlyph* glyph = nullptr;  // null: nothing to draw
  RECT rect{0, 0, 0, 0};               // on screen
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
};

struct BitmapLine {
  float width = 0.0f;
  std::vector<BitmapQuad> quads;
};

class BitmapFontText : public FontText {
 public:
  BitmapFontText(Font* textFont, const FontStyle* textStyle) : FontText(textFont, textStyle) {}

  // Fills the lines from the text, font, flags and rectangle; no lines
  // unless the font is a bitmap font with a glyph set.
  void layout();
  const std::vector<BitmapLine>& getLines() const { return lines_; }
  RECT getExtent() const;

 private:
  struct Scale;
  void placeLines(double lineHeight);

  std::vector<BitmapLine> lines_;
  double lineHeight_ = 0.0;
};

}  // namespace Zelvo
