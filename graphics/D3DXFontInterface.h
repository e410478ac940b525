#pragma once
// The font manager: every text on screen is drawn through it. It keeps the
// named text styles, the private font files, and two font back ends:
// itself, for system fonts (D3DXFont), and an embedded bitmap back end
// (BitmapFontInterface), asked first.
//
//   D3DXFontInterface* fonts = D3DXFontInterface::getInstance();
//   XMLNode file;
//   if (file.load(L"data\\font.fnt", 0)) fonts->load(file);
//   // by names (the game's overlays):
//   RECT screen = D3DInterface::getInstance()->getScreenRect();
//   fonts->drawTextWithFontName(L"PauseFont", L"PAUSE", screen, DT_CENTER | DT_VCENTER,
//                               L"PauseText");
//   // by objects (GUI labels, which blend styles with FontStyle::interpolate):
//   Font* font = fonts->getFont(L"LabelFont");
//   FontStyle style = *fonts->getFontStyle(L"LabelNormal");
//   fonts->drawText(font, text, rect, DT_WORDBREAK, style);
//   RECT extent = rect;                       // measuring: no halo, nothing drawn
//   style.drawHG = false;
//   fonts->drawText(font, text, extent, DT_WORDBREAK | DT_CALCRECT | DT_NOCLIP, style);
//
// A draw goes into the running batch of the device interface's sprite, or
// into a batch of its own (alpha-blended) when none runs. DT_CALCRECT sets
// the rectangle to the text's extent: left and top kept, right at left
// plus the widest line, bottom at top plus the lines' height. Several
// lines are centred (DT_VCENTER) or bottom-aligned as a block even without
// DT_SINGLELINE.
//
// The font file's entries: "FONTSTYLE" (FontStyle.h), "FONT_RESOURCE"
// (FontResourceHandle.h), "D3DXFONT" (Font.h), "BITMAPFONT_DATA" and
// "BITMAPFONT" (BitmapFontInterface.h). Names are unique per kind: a later
// entry of a taken name is dropped. Nothing here writes to a log: a name
// that is not found draws nothing. Reading goes on during the pause after a
// private font file's registration; the first system font text drawn or
// measured waits for what is left of it.

#include <string>
#include <vector>

#include <graphics/BitmapFontInterface.h>
#include <graphics/FontDrawInterface.h>

namespace Zelvo {

class D3DInterface;
class FontResourceHandle;
class FontStyle;

class D3DXFontInterface : public FontDrawInterface {
 public:
  // Built on first use, destroyed at program exit.
  static D3DXFontInterface* getInstance();
  ~D3DXFontInterface() override;

  // Reads the font file: styles, then font resources, then system fonts,
  // then glyph sets and bitmap fonts, each in file order.
  void load(XMLNode& fileRoot);
  // Makes the system fonts, then the bitmap fonts; from then on each font
  // is made as it is added. The engine calls it once the device exists.
  void createFonts();

  // Bitmap fonts first. No reference is added.
  Font* getFont(const std::wstring& name);
  FontStyle* getFontStyle(const std::wstring& name);
  FontResourceHandle* findFontResource(const std::wstring& name);
  // The rule of addFont.
  bool addFontStyle(FontStyle* style);
  bool addFontResource(FontResourceHandle* resource);
  // Whether every private font file had its pause after registration; a
  // system font's text waits for them before it is drawn or measured.
  bool fontFilesSettled() const;
  void waitForFontFiles();

  // The back end holding the font draws, bitmap fonts first; nothing
  // happens when none holds it, or (by name) when no style has the name.
  void drawTextWithFontName(const std::wstring& fontName, const std::wstring& text, RECT& rect,
                            DWORD format, const std::wstring& styleName);
  void drawText(Font* font, const std::wstring& text, RECT& rect, DWORD format,
                const FontStyle& style);

  BitmapFontInterface& getBitmapFontInterface() { return bitmapFonts_; }

  // What program exit does (fonts, glyph sets, resources, styles are
  // released), and the manager starts afresh: fonts are made again only
  // after the next createFonts. For tests, which share the one manager.
  void clearAll();

  void loadFonts(XMLNode& fileRoot) override;
  void drawByFont(Font* font, const std::wstring& text, RECT& rect, DWORD format,
                  const FontStyle& style) override;
  // Only a D3DXFont.
  bool acceptsFont(Font* font) override;
  bool acceptsText(FontText* text) override;

 private:
  explicit D3DXFontInterface(D3DInterface& device);
  void releaseEverything();

  BitmapFontInterface bitmapFonts_;
  std::vector<Retained<FontStyle>> styles_;
  std::vector<FontDrawInterface*> backEnds_;  // this, then the bitmap back end
  std::vector<Retained<FontResourceHandle>> resources_;
};

}  // namespace Zelvo
