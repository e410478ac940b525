#pragma once
// A text made ready for one font back end: what to draw, with which font
// and style, in which rectangle, with which DrawText flags. Only the bitmap
// back end makes them (BitmapFontText); font and style are not owned.

#include <string>

#include <platform/win32/WinTypes.h>

namespace Zelvo {

class Font;
class FontStyle;

class FontText {
 public:
  FontText(Font* textFont, const FontStyle* textStyle) : font(textFont), style(textStyle) {}
  virtual ~FontText() = default;

  std::wstring text;
  Font* font;
  const FontStyle* style;
  DWORD format = 0;
  RECT rect{0, 0, 0, 0};
};

}  // namespace Zelvo
