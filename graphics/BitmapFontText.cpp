/*
 * Splits a text into words, measures each word as a row of glyph quads and sets the finished lines
 * into the text's rectangle. layout() works in two passes: it first collects quads and widths in
 * lines_, then placeLines() turns them into screen rectangles, because centring and bottom
 * alignment need the final widths and line count. getExtent() only reads what these passes left
 * behind, so layout() has to run before it.
 */
#include "graphics/BitmapFontText.h"

#include <algorithm>
#include <string>

#include <graphics/BitmapFont.h>
#include <graphics/BitmapFontData.h>
#include <graphics/D3DInterface.h>
#include <graphics/FontPixels.h>
#include <platform/d3dx9/D3DXFont.h>

namespace Zelvo {
namespace {

constexpr double kDesignScreenHeight = 768.0;

using Words = std::vector<std::wstring>;

bool endsWord(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r';
}

std::vector<Words> inputLines(const std::wstring& text) {
  std::vector<Words> lines(1);
  std::wstring word;
  for (wchar_t c : text) {
    if (!endsWord(c)) {
      word.push_back(c);
      continue;
    }
    // A run of separators yields no empty words, so several blanks in a row count as one.
    if (!word.empty()) {
      lines.back().push_back(word);
    }
    word.clear();
    if (c == L'\n' || c == L'\r') {
      lines.emplace_back();
    }
  }
  if (!word.empty()) {
    lines.back().push_back(word);
  }
  const auto hasWords = [](const Words& words) { return !words.empty(); };
  const auto first = std::find_if(lines.begin(), lines.end(), hasWords);
  const auto last = std::find_if(lines.rbegin(), lines.rend(), hasWords).base();
  return first < last ? std::vector<Words>(first, last) : std::vector<Words>();
}

float positive(float c) {
  return c > 0.0f ? c : 0.0f;
}

}  // namespace

// How glyphs are sized: the em scale and the glyph set.
struct BitmapFontText::Scale {
  const BitmapFontData& data;
  double em;

  BitmapQuad quad(wchar_t c) const {
    BitmapQuad q;
    q.glyph = data.getGlyph(c);
    if (!q.glyph) {
      // a and c stay 0, so the pen moves on by one em with nothing drawn.
      q.b = asFloat(em);
      return q;
    }
    q.a = asFloat(q.glyph->a * em);
    q.b = asFloat(q.glyph->b * em);
    q.c = asFloat(q.glyph->c * em);
    return q;
  }
};

void BitmapFontText::layout() {
  lines_.clear();
  auto* bitmapFont = dynamic_cast<BitmapFont*>(font);
  const BitmapFontData* data = bitmapFont ? bitmapFont->getFontData() : nullptr;
  if (!data) {
    return;
  }
  // Heights are taken as unsigned numbers, as the font file's fields are.
  double screen = 1.0;
  if (bitmapFont->getScaleWithScreen()) {
    screen = bitmapFont->getDevice().getScreenHeight() / kDesignScreenHeight;
  }
  const double height = static_cast<unsigned int>(bitmapFont->getHeight());
  // With height 32, zero scale 0.5 and a screen height of 1536, screen is 2, the em is 32 and the
  // line height is 64.
  const Scale scale{*data, height * data->getZeroScale() * screen};
  const double available = static_cast<double>(rect.right) - rect.left;

  for (const Words& words : inputLines(text)) {
    BitmapLine line;
    for (const std::wstring& word : words) {
      std::vector<BitmapQuad> quads;
      float wordWidth = 0.0f;
      for (wchar_t c : word) {
        quads.push_back(scale.quad(c));
        wordWidth += quads.back().a + quads.back().b + positive(quads.back().c);
      }
      if ((format & DT_WORDBREAK) && !line.quads.empty() && line.width + wordWidth > available) {
        lines_.push_back(std::move(line));
        line = BitmapLine{};
      }
      // Tested after the break above, so a wrapped line does not begin with a space.
      if (!line.quads.empty()) {
        const BitmapQuad space = scale.quad(L' ');
        line.quads.push_back(space);
        line.width += space.a + space.b + space.c;
      }
      line.width += wordWidth;
      line.quads.insert(line.quads.end(), quads.begin(), quads.end());
    }
    lines_.push_back(std::move(line));
  }
  placeLines(height * screen);
}

void BitmapFontText::placeLines(double lineHeight) {
  lineHeight_ = lineHeight;
  const double count = static_cast<double>(lines_.size());
  for (std::size_t k = 0; k < lines_.size(); ++k) {
    BitmapLine& line = lines_[k];
    double top = rect.top + k * lineHeight;
    if (format & DT_BOTTOM) {
      // With bottom 100 and two lines of height 20 the tops are 60 and 80.
      top = rect.bottom - count * lineHeight + k * lineHeight;
    } else if (format & DT_VCENTER) {
      top = ((static_cast<double>(rect.bottom) + rect.top) - count * lineHeight) * 0.5 +
            k * lineHeight;
    }
    double pen = rect.left;
    if (format & DT_RIGHT) {
      pen = rect.right - static_cast<double>(line.width);
    } else if (format & DT_CENTER) {
      pen = ((static_cast<double>(rect.right) + rect.left) - line.width) * 0.5;
    }
    for (BitmapQuad& quad : line.quads) {
      quad.rect = RECT{toPixels(pen + quad.a), toPixels(top),
                       toPixels(static_cast<double>(pen) + quad.a + quad.b + positive(quad.c)),
                       toPixels(top + lineHeight)};
      // The pen stays fractional and only the rectangles are converted to pixels, so conversion
      // errors do not add up along the line. A negative c pulls the next glyph back over this one.
      pen += static_cast<double>(quad.a) + quad.b + quad.c;
    }
  }
}

RECT BitmapFontText::getExtent() const {
  float widest = 0.0f;
  for (const BitmapLine& line : lines_) {
    widest = std::max(widest, line.width);
  }
  return RECT{rect.left, rect.top, toPixels(static_cast<long double>(rect.left) + widest),
              toPixels(rect.top + lines_.size() * lineHeight_)};
}

}  // namespace Zelvo
