// ID3DXFont: measuring with DT_CALCRECT, where DrawTextW puts its glyphs,
// clipping, the requests it refuses, and drawing across a device reset.
// Font metrics come from an installed face, or the game's own as the content
// makes it, so the checks measure rather than compare pictures.

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <platform/d3dx9/D3DXErrors.h>
#include <platform/d3dx9/D3DXFont.h>
#include <platform/win32/Gdi.h>
#include <tests/platform/d3dx9/SpriteTestSupport.h>
#include <tests/support/Ink.h>

namespace {

using testing_support::Ink;

// The channels are 0x20 rather than 0, so both brighter and darker pixels differ from the
// background; the colour test also uses 0x20 as the limit for blue.
constexpr D3DCOLOR kBackground = 0xFF202020;
constexpr int kHeight = 16;

Ink inkOf(const testing_support::Picture& p) {
  return testing_support::inkOf(p, kBackground);
}

class D3DXFontTest : public sprite_test::SpriteRasterTest {
 protected:
  void SetUp() override {
    // A fatal failure inside the base SetUp only returns from that function. The wrapper makes
    // this one stop too, before a font is made on a device that may not exist.
    ASSERT_NO_FATAL_FAILURE(SpriteRasterTest::SetUp());
    font = makeFont(L"Arial");
    ASSERT_NE(font, nullptr);
  }

  // The font is passed to own, so the tests do not release it. On failure the result is null after
  // a recorded EXPECT, and callers check for that before drawing.
  ID3DXFont* makeFont(const wchar_t* face, INT height = kHeight, UINT weight = FW_NORMAL) {
    ID3DXFont* made = nullptr;
    EXPECT_EQ(
        D3DXCreateFontW(device, height, 0, weight, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face, &made),
        D3D_OK);
    return made ? own(made) : nullptr;
  }

  // The box is taken by value: DrawTextW writes the measured rectangle into this copy and the
  // caller's stays as it was. With DT_CALCRECT nothing is drawn, so no sprite and no colour are
  // needed.
  RECT measure(const std::wstring& text, RECT box, DWORD format = 0) {
    font->DrawTextW(nullptr, text.c_str(), -1, &box, format | DT_CALCRECT, 0);
    return box;
  }
  int widthOf(const std::wstring& text) {
    const RECT r = measure(text, RECT{0, 0, 0, 0});
    return r.right - r.left;
  }

  // Draws into the target through the sprite and answers the ink.
  Ink draw(const std::wstring& text, RECT box, DWORD format, D3DCOLOR colour = 0xFFFFFFFF) {
    // Clearing first keeps the ink of an earlier draw out of the answer, so a test can call draw
    // repeatedly. The picture is taken only after End, by which time the batch has been drawn.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    EXPECT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
    font->DrawTextW(sprite, text.c_str(), -1, &box, format, colour);
    EXPECT_EQ(sprite->End(), D3D_OK);
    return inkOf(picture());
  }

  ID3DXFont* font = nullptr;
};

// The columns that hold ink, as runs from left to right: [first, last + 1).
std::vector<std::pair<int, int>> inkColumns(const testing_support::Picture& p) {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < p.width; ++x) {
    bool ink = false;
    for (int y = 0; y < p.height && !ink; ++y) {
      // Alpha is masked off on both sides, so a pixel counts as ink only when its colour differs.
      ink = (p.at(x, y) & 0xFFFFFF) != (kBackground & 0xFFFFFF);
    }
    // A run grows only if this column directly follows it; otherwise a new one begins. Ink in
    // columns 3, 4, 5 and 8 gives {3, 6} and {8, 9}.
    if (ink && !runs.empty() && runs.back().second == x) {
      runs.back().second = x + 1;
    } else if (ink) {
      runs.emplace_back(x, x + 1);
    }
  }
  return runs;
}

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string text(const RECT& r) {
  return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + "}";
}

TEST_F(D3DXFontTest, CalcRectKeepsTheCornerAndBoundsTheText) {
  makeTarget(64, 48, D3DFMT_A8R8G8B8, kBackground);
  // The expected rectangles are built from measured widths, as the real numbers depend on the
  // installed face.
  const int hallo = widthOf(L"Hallo");
  const int welt = widthOf(L"Welt");
  const int both = widthOf(L"Hallo Welt");
  ASSERT_GT(hallo, 0);
  ASSERT_GT(both, hallo + welt);  // the blank has a width

  struct Case {
    const char* name;
    std::wstring text;
    RECT box;
    DWORD format;
    RECT expected;
  };
  // Left and top are kept while right and bottom are replaced, even when the given box is smaller
  // than the text. In the word break case the box is one pixel too narrow for both words, so the
  // line breaks at the blank and the width becomes that of the wider word. In the single line case
  // the words join without a blank, giving hallo + welt, which is less than both.
  const Case cases[] = {
      {"one line", L"Hallo Welt", {10, 20, 15, 25}, 0, {10, 20, 10 + both, 20 + kHeight}},
      {"word break at the box's width",
       L"Hallo Welt",
       {10, 20, 10 + both - 1, 25},
       DT_WORDBREAK,
       {10, 20, 10 + std::max(hallo, welt), 20 + 2 * kHeight}},
      {"word break with room to spare",
       L"Hallo Welt",
       {10, 20, 500, 25},
       DT_WORDBREAK,
       {10, 20, 10 + both, 20 + kHeight}},
      {"line breaks", L"Hallo\nWelt", {0, 0, 0, 0}, 0, {0, 0, std::max(hallo, welt), 2 * kHeight}},
      {"single line draws breaks as nothing",
       L"Hallo\nWelt",
       {0, 0, 0, 0},
       DT_SINGLELINE,
       {0, 0, hallo + welt, kHeight}},
      {"alignment does not move the measured corner",
       L"Hallo",
       {5, 6, 60, 40},
       DT_RIGHT | DT_BOTTOM,
       {5, 6, 5 + hallo, 6 + kHeight}},
      {"nor does centring",
       L"Hallo",
       {5, 6, 60, 40},
       DT_CENTER | DT_VCENTER,
       {5, 6, 5 + hallo, 6 + kHeight}},
      {"no text", L"", {5, 6, 60, 40}, 0, {5, 6, 5, 6}},
  };
  for (const Case& c : cases) {
    RECT box = c.box;
    const int height =
        font->DrawTextW(sprite, c.text.c_str(), -1, &box, c.format | DT_CALCRECT, 0xFFFFFFFF);
    EXPECT_TRUE(sameRect(box, c.expected)) << c.name << ": " << text(box);
    // The return value is the height of the text, not the bottom edge: a line measured at top 20
    // answers 16, and empty text answers 0.
    EXPECT_EQ(height, c.expected.bottom - c.expected.top) << c.name;
  }
  // Measuring drew nothing, even into a running batch.
  ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
  RECT box{0, 0, 64, 48};
  font->DrawTextW(sprite, L"Hallo", -1, &box, DT_CALCRECT, 0xFFFFFFFF);
  ASSERT_EQ(sprite->End(), D3D_OK);
  EXPECT_FALSE(inkOf(picture()).any());
}

TEST_F(D3DXFontTest, GlyphsStayInsideTheRectangleUnlessNoClip) {
  makeTarget(64, 48, D3DFMT_A8R8G8B8, kBackground);
  // The box is 22 pixels wide and 12 high, while a line alone is 16 high, so the text overflows it
  // in both directions.
  const RECT box{8, 8, 30, 20};  // narrower and lower than the text
  struct Case {
    const char* name;
    DWORD format;
    bool inkOutside;
  };
  const Case cases[] = {
      {"clipped", 0, false},
      {"clipped, centred", DT_CENTER | DT_VCENTER, false},
      {"not clipped", DT_NOCLIP, true},
  };
  for (const Case& c : cases) {
    const Ink ink = draw(L"HHHHHHHH", box, c.format);
    // Without any ink nothing could lie outside the box, so this check keeps a clipped case from
    // passing on an empty picture.
    EXPECT_TRUE(ink.any()) << c.name;
    EXPECT_EQ(!ink.inside(box), c.inkOutside) << c.name;
  }
}

TEST_F(D3DXFontTest, TextTakesTheColourAndAlignment) {
  makeTarget(64, 48, D3DFMT_A8R8G8B8, kBackground);
  const RECT screen{0, 0, 64, 48};

  const Ink topLeft = draw(L"IH", screen, 0, 0xFFFF0000);
  const testing_support::Picture p = picture();
  bool fullRed = false;
  for (std::uint32_t pixel : p.pixels) {
    // Where a glyph covers a pixel completely, blending replaces the background; at its edges some
    // of the grey remains. Blue can therefore only fall from 0x20 towards 0 under red text.
    fullRed = fullRed || (pixel & 0xFFFFFF) == 0xFF0000;
    EXPECT_LE(pixel & 0xFF, 0x20u) << "only red is added";
  }
  EXPECT_TRUE(fullRed) << "fully covered pixels show the colour itself";
  EXPECT_LT(topLeft.left, 4);
  EXPECT_LT(topLeft.top, kHeight / 2);

  // The margins of 4 pixels and half a line leave room for the space a face keeps around its
  // letters, since ink does not reach the edges of the line.
  const Ink corner = draw(L"IH", screen, DT_RIGHT | DT_BOTTOM);
  EXPECT_GT(corner.right, 64 - 4);
  EXPECT_GT(corner.bottom, 48 - kHeight / 2);

  // Two lines centred as a block, although not single-line.
  const Ink centred = draw(L"H\nH", screen, DT_CENTER | DT_VCENTER);
  EXPECT_NEAR((centred.left + centred.right) / 2.0, 32.0, 2.0);
  EXPECT_NEAR((centred.top + centred.bottom) / 2.0, 24.0, 4.0);
  // Ink taller than one line shows that the break was kept and the two letters did not end up side
  // by side.
  EXPECT_GT(centred.bottom - centred.top, kHeight);
}

TEST_F(D3DXFontTest, DrawsThroughItsOwnSpriteWithoutOne) {
  makeTarget(64, 48, D3DFMT_A8R8G8B8, kBackground);
  RECT box{0, 0, 64, 48};
  // With no sprite given, the font draws on its own, and no Begin or End is needed around the
  // call.
  EXPECT_EQ(font->DrawTextW(nullptr, L"Hallo", -1, &box, 0, 0xFFFFFFFF), kHeight);
  EXPECT_TRUE(inkOf(picture()).inside(RECT{0, 0, 64, kHeight}));
  EXPECT_TRUE(inkOf(picture()).any());
  // Only the given number of characters: "H" is narrower than "Hallo".
  RECT counted{0, 0, 0, 0};
  // A count of -1 means up to the terminator; 1 takes the first character only.
  font->DrawTextW(nullptr, L"Hallo", 1, &counted, DT_CALCRECT, 0);
  EXPECT_EQ(counted.right, widthOf(L"H"));
}

TEST_F(D3DXFontTest, RefusedRequests) {
  struct Case {
    const char* name;
    bool withDevice;
    const wchar_t* face;
    INT height;
    HRESULT expected;
  };
  // A name that leads to no face answers D3DXERR_INVALIDDATA, while a missing argument or a height
  // out of range answers D3DERR_INVALIDCALL. The empty name belongs to the first group, a null
  // name to the second.
  const Case cases[] = {
      {"unknown face", true, L"Zelvo No Such Face", 16, D3DXERR_INVALIDDATA},
      {"empty face", true, L"", 16, D3DXERR_INVALIDDATA},
      {"no face", true, nullptr, 16, D3DERR_INVALIDCALL},
      {"no device", false, L"Arial", 16, D3DERR_INVALIDCALL},
      {"absurd height", true, L"Arial", 100000, D3DERR_INVALIDCALL},
      {"absurd negative height", true, L"Arial", -100000, D3DERR_INVALIDCALL},
  };
  for (const Case& c : cases) {
    ID3DXFont* made = nullptr;
    EXPECT_EQ(
        D3DXCreateFontW(c.withDevice ? device : nullptr, c.height, 0, FW_NORMAL, 1, FALSE,
                        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, c.face, &made),
        c.expected)
        << c.name;
    EXPECT_EQ(made, nullptr) << c.name;
  }
  // Kept out of the table because every row there passes a valid place for the result.
  EXPECT_EQ(D3DXCreateFontW(device, 16, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            DEFAULT_QUALITY, 0, L"Arial", nullptr),
            D3DERR_INVALIDCALL);
}

TEST_F(D3DXFontTest, DescribesTheRequestAndSizesTheCell) {
  D3DXFONT_DESCW desc{};
  ASSERT_EQ(font->GetDescW(&desc), D3D_OK);
  EXPECT_EQ(std::wstring(desc.FaceName), L"Arial");
  EXPECT_EQ(desc.Height, kHeight);
  EXPECT_EQ(desc.Weight, FW_NORMAL);

  // A positive height is the line height; a negative one the em, which
  // is smaller than the cell; a bold face is wider.
  ID3DXFont* em = makeFont(L"Arial", -kHeight);
  ID3DXFont* bold = makeFont(L"Arial", kHeight, FW_BOLD);
  ASSERT_TRUE(em && bold);
  RECT cell{0, 0, 0, 0};
  // The call returns the line height. With the em set to 16 the cell around it must come out
  // larger than 16.
  EXPECT_GT(em->DrawTextW(nullptr, L"H", -1, &cell, DT_CALCRECT, 0), kHeight);
  RECT wide{0, 0, 0, 0};
  bold->DrawTextW(nullptr, L"Hallo Welt", -1, &wide, DT_CALCRECT, 0);
  EXPECT_GT(wide.right, widthOf(L"Hallo Welt"));
}

TEST_F(D3DXFontTest, KeepsDrawingAcrossADeviceReset) {
  // The scene is closed before the device is lost and opened again after the reset, as draw does
  // not open one itself.
  device->EndScene();
  ASSERT_TRUE(platform::d3d9::loseDevice(device));
  ASSERT_TRUE(platform::d3d9::endDeviceLoss(device));
  // Both objects must let go of what they hold before Reset, which Direct3D 9 refuses while
  // resources in the default pool are alive. OnResetDevice may only follow once Reset has
  // succeeded.
  font->OnLostDevice();
  sprite->OnLostDevice();
  // The font holds nothing in the default pool, so the reset succeeds.
  D3DPRESENT_PARAMETERS pp = defaultParameters();
  ASSERT_EQ(device->Reset(&pp), D3D_OK);
  font->OnResetDevice();
  sprite->OnResetDevice();

  ASSERT_EQ(device->BeginScene(), D3D_OK);
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  // The reset replaced the old back buffer, so target is pointed at the new one before draw reads
  // the picture. GetBackBuffer added a reference, which own takes over.
  target = own(back);
  EXPECT_TRUE(draw(L"Hallo", RECT{0, 0, 64, 48}, 0).any());
}

// The game's own face, as the content makes it: the digits of a display
// mode read as one word. Its 4 came with more room than the other digits,
// so that "1440x1080" read "14 40x1080"; now the 4s stand no further apart,
// nor the 4 from the 0, than the 0s from the 8.
TEST_F(D3DXFontTest, TheGamesDigitsStandAsCloseAsEachOther) {
  // Opened as binary so that no byte of the font is changed by line end translation.
  std::ifstream in(std::string(ZELVO_GAME_FONTS) + "/data/fonts/brevlund.ttc", std::ios::binary);
  std::string collection((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(collection.empty());
  DWORD faces = 0;
  HANDLE registered = AddFontMemResourceEx(collection.data(), static_cast<DWORD>(collection.size()),
                                           nullptr, &faces);
  ASSERT_NE(registered, nullptr);
  // Large, so that a few font units are whole pixels.
  font = makeFont(L"Brevlund Sans", 300, FW_BOLD);
  // The face is unregistered as soon as the font is made, and before the null check, so a failure
  // there does not leave it registered. The drawing below thus shows that the font no longer needs
  // the registration.
  EXPECT_TRUE(RemoveFontMemResourceEx(registered));
  ASSERT_NE(font, nullptr);
  makeTarget(2048, 320, D3DFMT_A8R8G8B8, kBackground);
  draw(L"1440x1080", RECT{0, 0, 2048, 320}, DT_NOCLIP);
  const std::vector<std::pair<int, int>> glyphs = inkColumns(picture());
  // Two touching characters would merge into one run and shift every index after them, so the gaps
  // mean something only if all nine are apart.
  ASSERT_EQ(glyphs.size(), 9u) << "every character apart from its neighbours";
  // The number of empty columns between character i and the next. In "1440x1080" the 4s are at 1
  // and 2, the first 0 at 3, and the final "080" at 6 to 8, hence the indices used below.
  auto gapAfter = [&glyphs](std::size_t i) { return glyphs[i + 1].first - glyphs[i].second; };
  const int fourFour = gapAfter(1);
  const int fourZero = gapAfter(2);
  const int zeroEight = gapAfter(6);
  const int eightZero = gapAfter(7);
  // The wider of the two gaps next to a 4 may not exceed the narrower of the two between 0 and 8,
  // so one loose pair is enough to fail.
  EXPECT_LE(std::max(fourFour, fourZero), std::min(zeroEight, eightZero))
      << "4|4 " << fourFour << ", 4|0 " << fourZero << ", 0|8 " << zeroEight << ", 8|0 "
      << eightZero << " pixels";
}

}  // namespace
