#pragma once
// A font back end: the fonts of one kind, and how texts are drawn with
// them. The font manager (D3DXFontInterface) is the back end of system
// fonts; the bitmap back end (BitmapFontInterface) is embedded in it.
//
// The back end holds one reference on each of its fonts, in the order they
// were added. Once createOwnFonts has run, every font added is made at once.
// Draw operations take the DrawText flags as they are (DT_CALCRECT makes
// them measure instead of draw) and the rectangle by reference, so that a
// measure can answer in it.

#include <string>
#include <vector>

#include <core/Retained.h>
#include <core/sigslot.h>
#include <graphics/FontContext.h>
#include <platform/win32/WinTypes.h>

namespace Zelvo {

class Font;
class FontStyle;
class FontText;
class XMLNode;

class FontDrawInterface : public sigslot::has_slots<sigslot::single_threaded> {
 public:
  // Follows the context's device's loss and reset (onLostDevice,
  // onResetDevice); styles come from the context's manager.
  explicit FontDrawInterface(const FontContext& context);
  FontDrawInterface(const FontDrawInterface&) = delete;
  FontDrawInterface& operator=(const FontDrawInterface&) = delete;
  ~FontDrawInterface() override;

  // Releases every font.
  virtual void clearFonts();
  // Reads this back end's entries of the font file.
  virtual void loadFonts(XMLNode& fileRoot) = 0;
  // Makes every font, in order, and from then on each font as it comes.
  void createOwnFonts();
  // drawByFont with the text's font, text, rectangle, flags and style.
  virtual void drawFontText(FontText& text);
  virtual void drawByFont(Font* font, const std::wstring& text, RECT& rect, DWORD format,
                          const FontStyle& style) = 0;
  // drawByFont with this back end's font of that name.
  void drawByFontName(const std::wstring& fontName, const std::wstring& text, RECT& rect,
                      DWORD format, const FontStyle& style);
  // drawByFontName with the manager's style of that name; draws nothing
  // when the manager has none.
  void drawByNames(const std::wstring& fontName, const std::wstring& text, RECT& rect, DWORD format,
                   const std::wstring& styleName);
  // Whether the font, or the text's font, is of this back end's kind.
  virtual bool acceptsFont(Font* font) = 0;
  virtual bool acceptsText(FontText* text) = 0;
  virtual bool hasFont(const std::wstring& name);
  virtual void onLostDevice() {}
  virtual void onResetDevice() {}
  // Refuses null, a font of another back end's kind, a font already held,
  // and a font whose name is taken (the earlier one stays); otherwise keeps
  // it (one reference), makes it once createOwnFonts has run, and says true.
  bool addFont(Font* font);
  // Releases every entry of that font; true when there was one.
  virtual bool removeFont(Font* font);

  // The first font of exactly that name; null when none.
  Font* findFont(const std::wstring& name) const;
  bool getFontsCreated() const { return fontsCreated_; }
  // What this back end hands to the fonts it makes.
  const FontContext& getContext() const { return context_; }

 protected:
  const FontContext context_;
  std::vector<Retained<Font>> fonts_;
  bool fontsCreated_ = false;
};

}  // namespace Zelvo
