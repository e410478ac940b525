// The font manager: reading the font file (styles, private font files,
// system and bitmap fonts), making fonts, drawing and measuring system
// text by names and by objects, and fonts across device resets.

#include <chrono>

#include "FontTestSupport.h"
#include <graphics/BitmapFont.h>
#include <graphics/D3DXFont.h>
#include <graphics/FontResourceHandle.h>
#include <graphics/FontStyle.h>
#include <tests/support/FontFiles.h>

namespace {

using font_test::FontTest;
using Zelvo::D3DXFont;

// Scaled fonts are given for a 1024 x 768 screen; these do not scale.
const char kFontFile[] = R"(
  <FONTSTYLE NAME="Weiss" COLOR_VG="FFFFFFFF"/>
  <FONTSTYLE NAME="Weiss" COLOR_VG="FF00FF00"/>
  <FONTSTYLE NAME="Schatten" COLOR_VG="FFFFFFFF" COLOR_HG="FF0000FF" DRAW_HG="1" SHADOW="2"/>
  <FONT_RESOURCE NAME="Zelvo Probe" FILENAME="data\fonts\probe.ttf"/>
  <FONT_RESOURCE NAME="Fehlt" FILENAME="data\fonts\fehlt.ttf"/>
  <D3DXFONT NAME="Text" HEIGHT="16" SCALE_WITH_SCREEN="0"/>
  <D3DXFONT NAME="Text" HEIGHT="40" SCALE_WITH_SCREEN="0"/>
  <D3DXFONT NAME="Probe" FONT_NAME="Zelvo Probe" HEIGHT="20" SIZE="700" SCALE_WITH_SCREEN="0"/>
  <D3DXFONT NAME="Ersatz" FONT_NAME="Keine Schrift" HEIGHT="18" ITALIC="1" SCALE_WITH_SCREEN="0"
            USE_FONT_RESOURCE="Fehlt"/>
  <D3DXFONT NAME="Gleich" SCALE_WITH_SCREEN="0"/>
  <BITMAPFONT NAME="Gleich" BITMAPFONT_DATA="Glyphs" HEIGHT="16" SCALE_WITH_SCREEN="0"/>)";

D3DXFONT_DESCW descOf(Zelvo::Font* font) {
  D3DXFONT_DESCW desc{};
  auto* systemFont = dynamic_cast<D3DXFont*>(font);
  if (systemFont && systemFont->getD3DXFont()) {
    systemFont->getD3DXFont()->GetDescW(&desc);
  }
  return desc;
}

// Counts a font's changedSignal.
struct ChangeCounter : sigslot::has_slots<> {
  void onChanged(Zelvo::Font&) { ++count; }
  int count = 0;
};

class FontInterfaceTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    folder.write("data/fonts/probe.ttf", testing_support::probeFontFile());
    loadFontFile(std::string(font_test::kGlyphSet) + kFontFile);
  }

  static Zelvo::Font* font(const std::wstring& name) { return fonts().getFont(name); }
  static const Zelvo::FontStyle& style(const std::wstring& name) {
    return *fonts().getFontStyle(name);
  }
  RECT measure(const std::wstring& text, RECT box, DWORD format = 0) {
    fonts().drawText(font(L"Text"), text, box, format | DT_CALCRECT | DT_NOCLIP,
                     style(L"Schatten"));
    return box;
  }
};

TEST_F(FontInterfaceTest, ReadsTheFontFileAndMakesFontsOnce) {
  // Styles and fonts: the first of a name stays, the later one is gone.
  ASSERT_NE(fonts().getFontStyle(L"Weiss"), nullptr);
  EXPECT_EQ(Zelvo::FontStyle::toColour(style(L"Weiss").colorVG), 0xFFFFFFFFu);
  EXPECT_EQ(fonts().getFontStyle(L"Weiss")->getRefCount(), 1);
  EXPECT_EQ(font(L"Text")->getHeight(), 16);

  // The private file is registered, and its pause has begun without
  // holding the reading up; the missing one is not registered and needs no
  // pause, yet both resources exist and fonts hold them.
  Zelvo::FontResourceHandle* probe = fonts().findFontResource(L"Zelvo Probe");
  Zelvo::FontResourceHandle* missing = fonts().findFontResource(L"Fehlt");
  ASSERT_TRUE(probe && missing);
  EXPECT_NE(probe->getHandle(), nullptr);
  EXPECT_EQ(probe->getFontCount(), 1u);
  EXPECT_EQ(missing->getHandle(), nullptr);
  EXPECT_EQ(clock.sleepCount(), 0);
  EXPECT_FALSE(probe->isSettled());
  EXPECT_TRUE(missing->isSettled());
  EXPECT_FALSE(fonts().fontFilesSettled());
  EXPECT_EQ(font(L"Probe")->getFontResource(), probe);
  EXPECT_EQ(font(L"Ersatz")->getFontResource(), missing);
  EXPECT_EQ(font(L"Text")->getFontResource(), nullptr);

  // A name both kinds use finds the bitmap font.
  EXPECT_NE(dynamic_cast<Zelvo::BitmapFont*>(font(L"Gleich")), nullptr);

  // Nothing is made before the engine asks; then everything, once.
  EXPECT_FALSE(font(L"Text")->isCreated());
  EXPECT_EQ(dynamic_cast<D3DXFont*>(font(L"Text"))->getD3DXFont(), nullptr);
  ChangeCounter changes;
  font(L"Text")->changedSignal.connect(&changes, &ChangeCounter::onChanged);
  fonts().createFonts();
  fonts().createFonts();
  EXPECT_EQ(changes.count, 1);
  EXPECT_TRUE(font(L"Gleich")->isCreated());
  EXPECT_EQ(std::wstring(descOf(font(L"Text")).FaceName), L"Arial");
  EXPECT_EQ(descOf(font(L"Text")).Height, 16);
  EXPECT_EQ(std::wstring(descOf(font(L"Probe")).FaceName), testing_support::kProbeFamily);
  EXPECT_EQ(descOf(font(L"Probe")).Weight, 700u);
  // A face nobody has is made as "Arial", with the font's other values.
  EXPECT_EQ(std::wstring(descOf(font(L"Ersatz")).FaceName), L"Arial");
  EXPECT_EQ(descOf(font(L"Ersatz")).Italic, TRUE);
  EXPECT_EQ(font(L"Ersatz")->getFaceName(), L"Keine Schrift");

  // Fonts that come later are made at once.
  Zelvo::XMLNode node(L"D3DXFONT");
  node.addAttribute(new Zelvo::XMLAttribute(L"NAME", L"Spaet"));
  auto* late = new D3DXFont(fonts().getContext(), &node);
  EXPECT_TRUE(fonts().addFont(late));
  late->release();
  EXPECT_NE(late->getD3DXFont(), nullptr);
  // The manager's own list takes system fonts only.
  EXPECT_FALSE(fonts().addFont(font(L"Gleich")));
  EXPECT_FALSE(fonts().addFont(nullptr));

  // Removing gives the list's reference back.
  Zelvo::Font* text = font(L"Text");
  text->retain();
  EXPECT_TRUE(fonts().removeFont(text));
  EXPECT_FALSE(fonts().removeFont(text));
  EXPECT_EQ(font(L"Text"), nullptr);
  EXPECT_EQ(text->getRefCount(), 1);
  text->release();
}

TEST_F(FontInterfaceTest, DrawsByNamesInTheStylesPasses) {
  const RECT screen{0, 0, kWidth, kHeight};
  RECT box = screen;
  // Not made yet: nothing to draw with.
  fonts().drawTextWithFontName(L"Text", L"PAUSE", box, DT_CENTER | DT_VCENTER, L"Schatten");
  EXPECT_FALSE(ink().any());

  fonts().createFonts();
  fonts().drawTextWithFontName(L"Text", L"PAUSE", box, DT_CENTER | DT_VCENTER, L"Schatten");
  EXPECT_FALSE(sprite().isDrawing()) << "a batch of its own";
  const font_test::Ink all = ink();
  const font_test::Ink white = ink(0xFFFFFF);
  const font_test::Ink blue = ink(0x0000FF);
  ASSERT_TRUE(white.any() && blue.any());
  EXPECT_NEAR((all.left + all.right) / 2.0, kWidth / 2.0, 3.0);
  EXPECT_NEAR((all.top + all.bottom) / 2.0, kHeight / 2.0, 5.0);
  EXPECT_GT(blue.right, white.right) << "the shadow lies two pixels right";
  EXPECT_GT(blue.bottom, white.bottom) << "and two down";

  // No style of that name, no font of that name: nothing.
  clear();
  fonts().drawTextWithFontName(L"Text", L"PAUSE", box, 0, L"Fehlt");
  fonts().drawTextWithFontName(L"Fehlt", L"PAUSE", box, 0, L"Weiss");
  EXPECT_FALSE(ink().any());
}

// The first text drawn or measured waits out what is left of the pause
// after a font file's registration; time spent reading meanwhile counts.
TEST_F(FontInterfaceTest, TheFirstTextWaitsForWhatIsLeftOfTheFontFilesPause) {
  fonts().createFonts();
  clock.advance(std::chrono::milliseconds(200));
  EXPECT_FALSE(fonts().fontFilesSettled());
  measure(L"Text", RECT{0, 0, kWidth, kHeight});
  EXPECT_EQ(clock.sleepCount(), 1);
  EXPECT_EQ(clock.lastSleep(), std::chrono::milliseconds(300));
  EXPECT_TRUE(fonts().fontFilesSettled());

  measure(L"Text", RECT{0, 0, kWidth, kHeight});
  EXPECT_EQ(clock.sleepCount(), 1) << "waited once";
}

TEST_F(FontInterfaceTest, DrawsIntoTheCallersBatchWithoutItsTransform) {
  fonts().createFonts();
  ID3DXSprite* d3dxSprite = sprite().getD3DXSprite();
  D3DXMATRIX moved;
  D3DXMatrixTranslation(&moved, 40.0f, 30.0f, 0.0f);
  ASSERT_TRUE(sprite().Begin(D3DXSPRITE_ALPHABLEND, nullptr));
  d3dxSprite->SetTransform(&moved);
  RECT box{0, 0, kWidth, kHeight};
  fonts().drawText(font(L"Text"), L"Hallo", box, 0, style(L"Weiss"));
  EXPECT_TRUE(sprite().isDrawing());
  D3DXMATRIX after;
  d3dxSprite->GetTransform(&after);
  EXPECT_EQ(after, moved);
  ASSERT_TRUE(sprite().End());
  const font_test::Ink drawn = ink();
  EXPECT_LT(drawn.left, 4);
  EXPECT_LT(drawn.top, 8);
}

TEST_F(FontInterfaceTest, MeasuresWithoutHaloOrDrawing) {
  fonts().createFonts();
  const RECT one = measure(L"Hallo Welt", RECT{5, 6, 7, 8});
  EXPECT_EQ(one.left, 5);
  EXPECT_EQ(one.top, 6);
  EXPECT_GT(one.right, 5 + 30);
  EXPECT_EQ(one.bottom, 6 + 16);
  const RECT broken = measure(L"Hallo Welt", RECT{5, 6, one.right - 1, 8}, DT_WORDBREAK);
  EXPECT_LT(broken.right, one.right);
  EXPECT_EQ(broken.bottom, 6 + 2 * 16);
  EXPECT_FALSE(ink().any());
}

TEST_F(FontInterfaceTest, ScaledFontsFollowTheScreenThroughResets) {
  auto& backend = dynamic_cast<platform::backend::NullBackend&>(platform::backend::current());
  backend.setDisplayModes({{800, 600, 60, 32}, {1024, 768, 60, 32}});
  device()->EndScene();
  ASSERT_TRUE(graphics_test::ProgramDevice::start(window));
  ASSERT_EQ(d3d().getScreenHeight(), 600u);
  fonts().createFonts();

  Zelvo::XMLNode node(L"D3DXFONT");
  node.addAttribute(new Zelvo::XMLAttribute(L"NAME", L"Skaliert"));
  auto* scaled = new D3DXFont(fonts().getContext(), &node);
  ASSERT_TRUE(fonts().addFont(scaled));
  scaled->release();
  // 600 / 768 * 15 = 11.7: 11 pixels.
  EXPECT_EQ(descOf(scaled).Height, 11);
  ChangeCounter changes;
  scaled->changedSignal.connect(&changes, &ChangeCounter::onChanged);
  ID3DXFont* fixed = dynamic_cast<D3DXFont*>(font(L"Text"))->getD3DXFont();

  ASSERT_TRUE(d3d().setDisplayMode({1024, 768, 60, D3DFMT_X8R8G8B8}, -1, false));
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(descOf(scaled).Height, 15);
  EXPECT_EQ(dynamic_cast<D3DXFont*>(font(L"Text"))->getD3DXFont(), fixed) << "not scaled";

  // A new height makes the font again at once.
  scaled->setHeight(30);
  EXPECT_EQ(changes.count, 2);
  EXPECT_EQ(descOf(scaled).Height, 30);

  // A lost device comes back through a reset, and fonts draw as before.
  ASSERT_TRUE(loseAndResetDevice());
  EXPECT_EQ(changes.count, 3);
  ASSERT_EQ(device()->BeginScene(), D3D_OK);
  RECT box{0, 0, 200, 100};
  fonts().drawTextWithFontName(L"Skaliert", L"Hallo", box, 0, L"Weiss");
  fonts().drawTextWithFontName(L"Text", L"Hallo", box, DT_BOTTOM, L"Weiss");
  const font_test::Ink drawn = ink();
  EXPECT_LT(drawn.top, 8);
  EXPECT_GT(drawn.bottom, 100 - 8);
}

}  // namespace
