#pragma once
// The bitmap font back end, embedded in the font manager: glyph sets
// (BitmapFontData) and the bitmap fonts that use them (BitmapFont). A text
// is laid out (BitmapFontText) and each glyph drawn as a textured
// rectangle stretched over its quad, through the device interface's
// sprite, in every pass of the style.
//
// Of the DrawText flags it honours DT_CENTER, DT_RIGHT, DT_VCENTER,
// DT_BOTTOM and DT_WORDBREAK, and DT_CALCRECT: then nothing is drawn and
// the rectangle becomes the text's extent (BitmapFontText::getExtent), as
// with system fonts. Glyphs are never clipped.

#include <string>
#include <vector>

#include <graphics/FontDrawInterface.h>

namespace Zelvo {

class BitmapFontData;

class BitmapFontInterface : public FontDrawInterface {
 public:
  explicit BitmapFontInterface(const FontContext& context);
  ~BitmapFontInterface() override;

  // The fonts, then the glyph sets.
  void clearFonts() override;
  // "BITMAPFONT_DATA" entries, then "BITMAPFONT" entries.
  void loadFonts(XMLNode& fileRoot) override;
  // Draws a laid-out BitmapFontText; anything else draws nothing.
  void drawFontText(FontText& text) override;
  void drawByFont(Font* font, const std::wstring& text, RECT& rect, DWORD format,
                  const FontStyle& style) override;
  // Only a BitmapFont.
  bool acceptsFont(Font* font) override;
  bool acceptsText(FontText* text) override;

  // The rule of addFont.
  bool addFontData(BitmapFontData* data);
  BitmapFontData* findFontData(const std::wstring& name) const;

 private:
  // Starts the manager's back ends afresh (D3DXFontInterface::clearAll).
  friend class D3DXFontInterface;

  std::vector<Retained<BitmapFontData>> fontData_;
};

}  // namespace Zelvo
