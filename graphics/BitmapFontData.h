#pragma once
// A glyph set of a bitmap font: for each character a rectangle of a
// texture and its spacing. From a "BITMAPFONT_DATA" node:
//   <BITMAPFONT_DATA NAME="Zahlen" TEXTUR="ZahlenBild" ZERO_SIZE="32">
//     <TEXTUREN> <TEXTUR2D NAME="ZahlenBild"> ... </TEXTUR2D> </TEXTUREN>
//     <LETTER TYPE="0" L="0" T="0" W="20" H="32" ABC="1 18 1"/>
//     <LETTER T="0" B="32" L="20" R="40"> <TYPE> "| |" </TYPE> </LETTER>
//   </BITMAPFONT_DATA>
// "TEXTUREN" holds texture definitions for the set's own texture manager;
// "TEXTUR" names the texture of letters that name none; "ZERO_SIZE" is the
// glyph height, in texture pixels, that stands for the font's height. A
// letter's character is the first of its "TYPE" attribute or, where an
// attribute cannot hold it, of the free text of a "TYPE" child; its
// rectangle is "L", "T" and "R" (or "W") and "B" (or "H"); "ABC" gives the
// space before the glyph, its width and the space after it (0, R - L, 0
// by default).
//
// Every character the set does not define, U+FFFF included, is drawn with
// the set's first glyph; a letter for U+FFFF is skipped. When two letters
// give the same character, the later one counts.

#include <cstdint>
#include <vector>

#include <core/NamedObject.h>
#include <graphics/TextureManager.h>
#include <platform/win32/WinTypes.h>

namespace Zelvo {

class Texture2D;
class XMLNode;

struct BitmapGlyph {
  Texture2D* texture = nullptr;  // owned by the set's texture manager; may be null
  RECT rect{0, 0, 0, 0};         // in the texture, pixels
  float a = 0.0f;                // space before, texture pixels
  float b = 0.0f;                // the glyph's own width
  float c = 0.0f;                // space after
};

class BitmapFontData : public NamedObject {
 public:
  // One entry per UTF-16 code unit below U+FFFF.
  static constexpr std::size_t kTableSize = 65535;

  // The set's textures are made with `textureContext`.
  BitmapFontData(const TextureContext& textureContext, const XMLNode* node);
  BitmapFontData(const BitmapFontData&) = delete;
  BitmapFontData& operator=(const BitmapFontData&) = delete;
  ~BitmapFontData() override = default;

  // The glyph a code unit is drawn with; null only in a set without letters.
  const BitmapGlyph* getGlyph(wchar_t unit) const;
  const std::vector<BitmapGlyph>& getGlyphs() const { return glyphs_; }
  // 1 / "ZERO_SIZE": texture pixels to em.
  float getZeroScale() const { return zeroScale_; }
  TextureManager& getTextureManager() { return textures_; }

 private:
  void addLetter(const XMLNode& letter, Texture2D* defaultTexture);

  // Declared first so that the glyphs go before their textures.
  TextureManager textures_;
  std::vector<BitmapGlyph> glyphs_;
  std::vector<std::int16_t> table_;
  float zeroScale_ = 1.0f;
};

}  // namespace Zelvo
