#pragma once
// A font drawn from glyph images: a Font that names a glyph set
// ("BITMAPFONT_DATA") and gives it a height. Of the font's fields only the
// height and scale-with-screen matter. From a "BITMAPFONT" node:
//   <BITMAPFONT NAME="ZahlenFont" BITMAPFONT_DATA="Zahlen" HEIGHT="24" SCALE_WITH_SCREEN="0"/>
// The glyph set is looked up among those the font manager has loaded so
// far; without one the font lays texts out to nothing and draws nothing.
// It needs no device objects: create only marks it created.

#include <graphics/Font.h>

namespace Zelvo {

class BitmapFontData;

class BitmapFont : public Font {
 public:
  // The glyph set comes from the context's font manager.
  BitmapFont(const FontContext& context, const XMLNode* node);
  ~BitmapFont() override;

  void create() override { created_ = true; }

  // Null when the node named no loaded glyph set.
  BitmapFontData* getFontData() const { return data_.get(); }

 private:
  Retained<BitmapFontData> data_;
};

}  // namespace Zelvo
