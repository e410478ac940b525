#pragma once
// What the font tests share: the program's device started on a small back
// buffer inside an open scene (SpriteTestSupport.h), a working folder for
// font files, a manual clock (font resources pause text), the program's
// font manager emptied before and after each test, a tiny bitmap font made
// on the spot, and the ink a draw left in the back buffer.
//
// The glyph image is 32 x 16 texels: opaque white from x 0 to 28, clear
// after. Glyphs, all 16 high:
//   '?' x 0..4 (the first glyph: drawn for characters the set lacks)
//   'A' x 4..12, 'B' x 12..18 with ABC "1 6 -2", 'W' x 18..28,
//   blank x 28..32 (clear: a space takes room and shows nothing).

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <graphics/D3DXFontInterface.h>
#include <platform/d3dx9/D3DXFont.h>
#include <platform/d3dx9/ImageFile.h>
#include <platform/win32/Clock.h>
#include <tests/graphics/SpriteTestSupport.h>
#include <tests/support/Ink.h>
#include <tests/support/WorkFolder.h>

namespace font_test {

inline const char kGlyphSet[] = R"(
  <BITMAPFONT_DATA NAME="Glyphs" TEXTUR="GlyphImage" ZERO_SIZE="16">
    <TEXTUREN><TEXTUR2D NAME="GlyphImage"><FILE FILENAME="data\fonts\glyphs.png"/></TEXTUR2D></TEXTUREN>
    <LETTER TYPE="?" L="0" R="4" T="0" B="16"/>
    <LETTER TYPE="A" L="4" W="8" T="0" H="16"/>
    <LETTER TYPE="B" L="12" W="6" T="0" H="16" ABC="1 6 -2"/>
    <LETTER TYPE="W" L="18" W="10" T="0" H="16"/>
    <LETTER L="28" W="4" T="0" H="16"><TYPE> "| |" </TYPE></LETTER>
  </BITMAPFONT_DATA>)";

using testing_support::Ink;

class FontTest : public sprite_test::SpriteDeviceTest {
 protected:
  void SetUp() override {
    SpriteDeviceTest::SetUp();
    platform::win32::setClock(&clock);
    fonts().clearAll();
    writeGlyphImage();
  }

  void TearDown() override {
    fonts().clearAll();
    SpriteDeviceTest::TearDown();
    platform::win32::setClock(nullptr);
  }

  static Zelvo::D3DXFontInterface& fonts() { return *Zelvo::D3DXFontInterface::getInstance(); }

  // Loads a font file made of `entries` through the manager.
  void loadFontFile(const std::string& entries) {
    folder.write("data/font.fnt", "<FONTS>" + entries + "</FONTS>");
    Zelvo::XMLNode root;
    ASSERT_TRUE(root.load(L"data\\font.fnt", 0));
    fonts().load(root);
  }

  void writeGlyphImage() {
    platform::d3dx9::DecodedImage image;
    image.info = {32, 16, 1, 1, D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_PNG};
    platform::d3dx9::ImageSurface surface;
    ASSERT_TRUE(platform::d3dx9::makeSurface(D3DFMT_A8R8G8B8, 32, 16, 1, surface));
    for (std::size_t i = 0; i < surface.bytes.size(); i += 4) {
      const bool opaque = (i / 4) % 32 < 28;
      std::fill_n(surface.bytes.begin() + static_cast<std::ptrdiff_t>(i), 4,
                  opaque ? BYTE{0xFF} : BYTE{0});
    }
    image.surfaces.push_back(surface);
    std::vector<BYTE> png;
    ASSERT_TRUE(platform::d3dx9::encodeImage(D3DXIFF_PNG, image, png));
    folder.write("data/fonts/glyphs.png", png);
  }

  // The ink of everything drawn so far (in `only` colour when given).
  static Ink ink(std::uint32_t only = 0) {
    return testing_support::inkOf(backBuffer(), kBackground, only);
  }

  testing_support::WorkFolder folder;
  platform::win32::ManualClock clock;
};

inline std::string rectText(const RECT& r) {
  return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + "}";
}

}  // namespace font_test
