#pragma once
// What the font file's fuzz target does with one input; the unit tests run
// the kept inputs through the same function.
//
// The input is read as the font file into the program's font manager (on
// the device the caller started, FuzzDevice.h); the fonts are made, and a
// text of several lines, a wide character and one the sets lack is drawn
// and measured with every font the file names, in each of its styles and
// alignments; then the manager starts afresh, as at exit. Font resources
// are left out: they register files from disk, not the input's bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <fuzz/NodeFileFuzz.h>
#include <graphics/D3DXFontInterface.h>
#include <graphics/FontStyle.h>
#include <platform/d3dx9/D3DXFont.h>

namespace fuzz {

inline void drawWithFont(Zelvo::D3DXFontInterface& fonts, const std::wstring& fontName,
                         const std::vector<std::wstring>& styles) {
  static const std::wstring text = L"Ab 09 |W|\n\u00e9\u20ac\uffff long words wrapped here";
  static const DWORD formats[] = {DT_WORDBREAK | DT_CALCRECT | DT_NOCLIP,
                                  DT_CENTER | DT_VCENTER | DT_WORDBREAK, DT_RIGHT | DT_BOTTOM, 0};
  Zelvo::Font* font = fonts.getFont(fontName);
  for (const std::wstring& styleName : styles) {
    const Zelvo::FontStyle* style = fonts.getFontStyle(styleName);
    for (DWORD format : formats) {
      RECT rect{10, 10, 200, 120};
      fonts.drawTextWithFontName(fontName, text, rect, format, styleName);
      if (font && style) {
        RECT objectRect{-5, 300, 60, 280};  // reversed
        fonts.drawText(font, text, objectRect, format, *style);
      }
    }
  }
}

inline void fontFile(const std::uint8_t* data, std::size_t size) {
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  skipIncludes(root, L"FONT_RESOURCE");
  Zelvo::D3DXFontInterface& fonts = *Zelvo::D3DXFontInterface::getInstance();
  fonts.load(root);
  fonts.createFonts();
  std::vector<std::wstring> styles = namesOf(root, L"FONTSTYLE", 4);
  styles.push_back(L"");  // no such style
  for (const wchar_t* kind : {L"D3DXFONT", L"BITMAPFONT"}) {
    for (const std::wstring& font : namesOf(root, kind, 6)) {
      drawWithFont(fonts, font, styles);
    }
  }
  fonts.clearAll();
}

}  // namespace fuzz
