/*
 * Splits text into measured lines and places them in a box, following the DT_ format flags. Text
 * is first turned into code points, then cut into paragraphs at line breaks, which are wrapped at
 * blanks if asked for. Widths come from the caller's `advance` function, one call per code point,
 * so no font is touched here. Vertical and horizontal placement are separate steps that need only
 * the line count, line height and line width. Sums are made in 64 bits and clamped to int, so
 * extreme sizes saturate instead of overflowing.
 */
#include "platform/d3dx9/TextLayout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <platform/d3dx9/D3DXFont.h>

namespace platform::d3dx9 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isLineBreak(char32_t c) {
  return c == U'\n' || c == U'\r';
}

bool isBlank(char32_t c) {
  return c == U' ' || c == U'\t';
}

int clampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

// Halves rounding down, also for negative values (a text larger than its box).
std::int64_t half(std::int64_t value) {
  // Plain division rounds towards zero, so -3 would give -1; this gives -(4 / 2) = -2.
  return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

void append(TextLine& line, const std::u32string& text, int width) {
  line.text += text;
  line.width = clampToInt(static_cast<std::int64_t>(line.width) + width);
}

int widthOf(const std::u32string& text, const std::function<int(char32_t)>& advance) {
  std::int64_t width = 0;
  for (char32_t c : text) {
    width += advance(c);
  }
  return clampToInt(width);
}

// Line breaks are dropped without a blank in their place, so "a", a line feed and "b" become "ab".
TextLine wholeLine(const std::u32string& text, const std::function<int(char32_t)>& advance) {
  TextLine line;
  for (char32_t c : text) {
    if (!isLineBreak(c)) {
      line.text.push_back(c);
    }
  }
  line.width = widthOf(line.text, advance);
  return line;
}

// The paragraph's words in lines no wider than the box where possible.
void wrapParagraph(const std::u32string& paragraph, int boxWidth,
                   const std::function<int(char32_t)>& advance, std::vector<TextLine>& lines) {
  TextLine line;
  bool lineHasWord = false;
  // Blanks wait here until the next word shows whether they stay on the line. They vanish at a
  // wrap and at the paragraph's end, but leading blanks are kept before the first word.
  std::u32string blanks;
  std::size_t i = 0;
  while (i < paragraph.size()) {
    const bool blankRun = isBlank(paragraph[i]);
    std::size_t end = i;
    while (end < paragraph.size() && isBlank(paragraph[end]) == blankRun) {
      ++end;
    }
    const std::u32string run = paragraph.substr(i, end - i);
    i = end;
    if (blankRun) {
      blanks += run;
      continue;
    }
    const int wordWidth = widthOf(run, advance);
    const int blanksWidth = widthOf(blanks, advance);
    // With a box of 10 and advances of 1, words of 4 and 5 fit with one blank (10), and words of 4
    // and 6 do not (11). A word wider than the box still goes on a line, because a line without a
    // word is not broken.
    if (lineHasWord && static_cast<std::int64_t>(line.width) + blanksWidth + wordWidth > boxWidth) {
      lines.push_back(line);
      line = TextLine{};
    } else {
      append(line, blanks, blanksWidth);
    }
    blanks.clear();
    append(line, run, wordWidth);
    lineHasWord = true;
  }
  // Also reached by an empty or all-blank paragraph, which yields one empty line and so keeps its
  // height.
  lines.push_back(line);
}

}  // namespace

std::u32string codePointsOf(const wchar_t* text, std::size_t length) {
  std::u32string points;
  points.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    const auto unit = static_cast<std::uint32_t>(text[i]);
    // Joins a surrogate pair where wchar_t holds UTF-16: 0xD83D 0xDE00 gives 0x10000 + 0xF400 +
    // 0x200 = 0x1F600. A half without its partner falls through to the replacement character.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length) {
      const auto next = static_cast<std::uint32_t>(text[i + 1]);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        points.push_back(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
    points.push_back(surrogate || unit > 0x10FFFF ? kReplacement : static_cast<char32_t>(unit));
  }
  return points;
}

std::vector<TextLine> layoutLines(const std::u32string& text, DWORD format, int boxWidth,
                                  const std::function<int(char32_t)>& advance) {
  std::vector<TextLine> lines;
  if (text.empty()) {
    return lines;
  }
  if (format & DT_SINGLELINE) {
    lines.push_back(wholeLine(text, advance));
    return lines;
  }
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && !isLineBreak(text[end])) {
      ++end;
    }
    const std::u32string paragraph = text.substr(start, end - start);
    if (format & DT_WORDBREAK) {
      wrapParagraph(paragraph, boxWidth, advance, lines);
    } else {
      lines.push_back(TextLine{paragraph, widthOf(paragraph, advance)});
    }
    // A carriage return with its line feed is one break.
    if (end < text.size() && text[end] == U'\r' && end + 1 < text.size() &&
        text[end + 1] == U'\n') {
      ++end;
    }
    // Steps over the break. A break at the very end moves the start to the text's size and adds no
    // further line, while two breaks in a row give an empty line between them.
    start = end + 1;
  }
  return lines;
}

// Bottom wins over centre when both flags are set. Three lines of 20 in a box from 0 to 100 start
// at 40 for the bottom and at 20 for the centre; text taller than the box starts above its top.
int blockTop(const RECT& box, DWORD format, int lineCount, int lineHeight) {
  const std::int64_t total = static_cast<std::int64_t>(lineCount) * lineHeight;
  if (format & DT_BOTTOM) {
    return clampToInt(box.bottom - total);
  }
  if (format & DT_VCENTER) {
    return clampToInt(box.top + half(static_cast<std::int64_t>(box.bottom) - box.top - total));
  }
  return box.top;
}

int lineLeft(const RECT& box, DWORD format, int width) {
  if (format & DT_RIGHT) {
    return clampToInt(static_cast<std::int64_t>(box.right) - width);
  }
  if (format & DT_CENTER) {
    return clampToInt(box.left + half(static_cast<std::int64_t>(box.right) - box.left - width));
  }
  return box.left;
}

}  // namespace platform::d3dx9
