/*
 * Checks textures against a real Direct3D device: creating them empty, from files and from XML
 * definitions, taking parts of them, cloning them and bringing them back after a lost device. Most
 * tests load one grid image whose colours encode the texel coordinates, so a single read tells
 * whether the right piece of the image arrived. The size a texture reports and the size of its
 * Direct3D object can differ, and both are checked where rounding plays a part. Scaling depends on
 * a program-wide quality setting that tests switch on and the fixture puts back afterwards.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TextureTestSupport.h"
#include <graphics/Texture2D.h>
#include <graphics/Texture3D.h>
#include <graphics/TextureSizeLimits.h>

namespace {

using texture_test::parse;
using texture_test::TextureSignalRecorder;
using Zelvo::Texture2D;
using Zelvo::TextureSizeLimits;
using Events = std::vector<std::string>;

class Texture2DTest : public texture_test::DeviceFixture {
 protected:
  // The quality setting is shared by the whole program; a switch left on would scale the textures
  // of later tests.
  void TearDown() override { Zelvo::TextureQuality::global() = Zelvo::TextureQuality(); }

  // Describes the Direct3D object, whose size can exceed what getWidth and getHeight report. The
  // texture has to be created already, since its object is used unchecked.
  static D3DSURFACE_DESC levelDesc(Texture2D& texture) {
    D3DSURFACE_DESC desc{};
    EXPECT_EQ(texture.getD3DTexture()->GetLevelDesc(0, &desc), D3D_OK);
    return desc;
  }
  // The grid image: texel (x, y) is red 4x, green 4y, blue 0x80, opaque.
  static D3DXCOLOR gridTexel(unsigned int x, unsigned int y) {
    // Works for coordinates up to 63, where 4 * 63 = 252 still fits a byte; larger ones would
    // spill into the next channel. Texel (5, 7) becomes 0xFF141C80.
    return D3DXCOLOR(D3DCOLOR(0xFF000080u | (4 * x) << 16 | (4 * y) << 8));
  }
  // The grid image from a definition with `extraKeys`.
  static void loadGrid(Texture2D& texture, const std::wstring& extraKeys) {
    // No limits are passed in, so any size limit in effect comes from the extra keys.
    EXPECT_TRUE(texture.createFromNode(
        parse(L"<TEXTUR2D NAME=\"Grid\"> <FILE FILENAME=\"data\\textures\\grid.png\"/>" +
              extraKeys + L"</TEXTUR2D>"),
        Zelvo::kNoTextureSizeLimits));
  }
};

// RECT is a plain C structure without a comparison operator.
bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(Texture2DTest, AutomaticMipLevelsRoundOnlyTheDirect3DTexture) {
  Texture2D texture(textureContext());
  // With automatic mip levels both sides go up to the next power of two, 100 to 128 and 60 to 64,
  // while the texture goes on reporting the size asked for.
  ASSERT_TRUE(texture.create(100, 60, 1, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
  const D3DSURFACE_DESC desc = levelDesc(texture);
  EXPECT_EQ(desc.Width, 128u);
  EXPECT_EQ(desc.Height, 64u);
  EXPECT_EQ(texture.getWidth(), 100u);
  EXPECT_EQ(texture.getHeight(), 60u);
  EXPECT_TRUE(sameRect(texture.getRect(), RECT{0, 0, 100, 60}));
}

TEST_F(Texture2DTest, OnlyDefaultPoolTexturesFollowTheDevice) {
  Texture2D managed(textureContext());
  ASSERT_TRUE(managed.create(16, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
  Texture2D target(textureContext());
  // Created twice: still one connection to each device signal.
  ASSERT_TRUE(target.create(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT));
  ASSERT_TRUE(target.create(16, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT));
  // The recorders start after both create calls, so the events below come from the device loss
  // alone. A doubled connection would show as repeated events.
  TextureSignalRecorder managedSignals, targetSignals;
  managedSignals.listenTo(managed);
  targetSignals.listenTo(target);
  IDirect3DTexture9* const managedObject = managed.getD3DTexture();

  EXPECT_TRUE(loseAndResetDevice());

  EXPECT_EQ(managedSignals.events, Events{});
  EXPECT_EQ(managed.getD3DTexture(), managedObject);
  EXPECT_EQ(managed.getCreationKind(), Zelvo::BaseTexture::kNotRestored);
  EXPECT_EQ(targetSignals.events, (Events{"released", "restored"}));
  // Direct3D 9 cannot reset a device while default pool objects exist, so the object must be gone
  // by the time "released" is sent.
  EXPECT_EQ(targetSignals.objectWhenReleased, nullptr);
  EXPECT_EQ(target.getCreationKind(), Zelvo::BaseTexture::kFromParameters);
  ASSERT_NE(target.getD3DTexture(), nullptr);
  // The width is 16 and not 8: the restore repeats the parameters of the latest create call.
  EXPECT_EQ(levelDesc(target).Width, 16u);
  EXPECT_EQ(levelDesc(target).Usage & D3DUSAGE_RENDERTARGET, D3DUSAGE_RENDERTARGET);
}

TEST_F(Texture2DTest, ResetWithoutLossDoesNothing) {
  Texture2D target(textureContext());
  ASSERT_TRUE(target.create(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT));
  TextureSignalRecorder signals;
  signals.listenTo(target);
  IDirect3DTexture9* const object = target.getD3DTexture();
  // Called directly with no loss before it. The texture still has its object and must neither
  // replace it nor announce a restore.
  target.onResetDevice();
  EXPECT_EQ(signals.events, Events{});
  EXPECT_EQ(target.getD3DTexture(), object);
}

// The first load asked for the default pool; the restore loads with the
// default parameters, which are managed.
TEST_F(Texture2DTest, FileTextureIsNamedAfterItsPathAndRestoredWithDefaultParameters) {
  Zelvo::TextureFileInfo info;
  // A managed texture would ignore the device loss; the default pool is what makes this one be
  // released and loaded again.
  info.pool = D3DPOOL_DEFAULT;
  Texture2D texture(textureContext());
  ASSERT_TRUE(
      texture.createFromFileName(L"data\\textures\\grid.png", Zelvo::kNoTextureSizeLimits, info));
  EXPECT_EQ(texture.getName(), L"data\\textures\\grid.png");
  EXPECT_EQ(texture.getFileName(), L"data\\textures\\grid.png");
  EXPECT_EQ(texture.getWidth(), 64u);
  EXPECT_EQ(texture.getFileInfo().format, D3DFMT_A8R8G8B8);
  EXPECT_TRUE(logHas("ZelvoTexture2D.log", " data\\textures\\grid.png is OK"));
  TextureSignalRecorder signals;
  signals.listenTo(texture);

  EXPECT_TRUE(loseAndResetDevice());

  EXPECT_EQ(signals.events, (Events{"released", "restored"}));
  EXPECT_EQ(texture.getFileInfo().pool, D3DPOOL_MANAGED);
  EXPECT_EQ(texture.getCreationKind(), Zelvo::BaseTexture::kFromFile);
  D3DXCOLOR texel;
  // Reading a texel proves that the image itself came back and not just an object of the right
  // size. Texel (5, 7) has red 20 and green 28.
  ASSERT_TRUE(texture.readPixel(texel, 5, 7));
  EXPECT_EQ(texel, gridTexel(5, 7));
}

TEST_F(Texture2DTest, DefinitionNamesTheTextureAndKeepsItsFilterSettings) {
  Texture2D named(textureContext());
  // The names are stored without their quotes and bars. FILTER_DEFAULT is absent here, and the
  // filter default is then true.
  loadGrid(named,
           L"<APPLY_FILTER>\"|Blur|\" \"|Glow|\"</APPLY_FILTER><DONT_APPLY_FILTER>\"|Bloom|\""
           L"</DONT_APPLY_FILTER>");
  EXPECT_EQ(named.getName(), L"Grid");
  EXPECT_TRUE(named.getFilterDefault());
  EXPECT_EQ(named.getApplyFilterNames(), (std::vector<std::wstring>{L"Blur", L"Glow"}));
  EXPECT_EQ(named.getDontApplyFilterNames(), std::vector<std::wstring>{L"Bloom"});
  EXPECT_EQ(named.getFileName(), L"data\\textures\\grid.png");

  Texture2D unnamed(textureContext());
  // Without a NAME the texture keeps the name it had after construction, so that one is noted
  // first.
  const std::wstring before = unnamed.getName();
  ASSERT_TRUE(unnamed.createFromNode(
      parse(L"<TEXTUR2D FILTER_DEFAULT=\"0\"><FILE FILENAME=\"data\\textures\\grid.png\"/>"
            L"</TEXTUR2D>"),
      Zelvo::kNoTextureSizeLimits));
  EXPECT_EQ(unnamed.getName(), before);
  EXPECT_FALSE(unnamed.getFilterDefault());
}

TEST_F(Texture2DTest, BrokenDefinitionsFailWithTheirLogLines) {
  struct Case {
    const wchar_t* definition;
    const char* line;  // "" for none
  };
  // A file that is there but unreadable as an image and a file that is absent fail with different
  // lines, while a definition without a FILE node fails silently.
  const std::vector<Case> cases = {
      {L"<TEXTUR2D NAME=\"Broken\"><FILE FILENAME=\"data\\textures\\bad.png\"/></TEXTUR2D>",
       "ERROR Zelvo::Texture2D::createFromNode couldn't create Texture: Broken!"},
      {L"<TEXTUR2D NAME=\"Missing\"><FILE FILENAME=\"data\\textures\\none.png\"/></TEXTUR2D>",
       "ERROR Zelvo::Texture2D::createFromNode Textur2D Missing File not loaded"},
      {L"<TEXTUR2D NAME=\"NoFile\"></TEXTUR2D>", ""},
  };
  for (const Case& c : cases) {
    Texture2D texture(textureContext());
    EXPECT_FALSE(texture.createFromNode(parse(c.definition), Zelvo::kNoTextureSizeLimits))
        << c.line;
    EXPECT_FALSE(texture.isCreated());
    EXPECT_EQ(texture.getD3DTexture(), nullptr);
    // An empty line text marks the silent case, which the search for its name after the loop
    // covers.
    if (*c.line) {
      EXPECT_TRUE(logHas("ZelvoTexture2D.log", c.line)) << c.line;
    }
  }
  EXPECT_EQ(folder.log("ZelvoTexture2D.log").find("NoFile"), std::string::npos);
}

TEST_F(Texture2DTest, PartRectangleFollowsTheKeysAndTheSourceScale) {
  struct Case {
    const wchar_t* rect;
    bool halfSizeSource;
    RECT expected;
  };
  // R and B win over W and H when both are given: R=40 beats W=5 and B=9 beats H=1. Missing L and
  // T count as 0. At half size each edge is scaled and truncated, so top 5 becomes 2 and bottom 13
  // becomes 6, giving a height of 4.
  const std::vector<Case> cases = {
      {L"L=\"10\" W=\"20\" T=\"5\" H=\"8\"", false, {10, 5, 30, 13}},
      {L"L=\"10\" R=\"40\" W=\"5\" T=\"5\" B=\"9\" H=\"1\"", false, {10, 5, 40, 9}},
      {L"W=\"3\" H=\"4\"", false, {0, 0, 3, 4}},
      {L"L=\"10\" W=\"20\" T=\"5\" H=\"8\"", true, {5, 2, 15, 6}},
  };
  for (const Case& c : cases) {
    // The definition below carries the limit of 32 in all cases; this switch decides whether it
    // halves the 64 texel image.
    Zelvo::TextureQuality::global().useMax = c.halfSizeSource;
    Texture2D source(textureContext());
    loadGrid(source, L"<QUALTIY MAX_SIZE=\"32\"/>");
    ASSERT_EQ(source.getScaleX(), c.halfSizeSource ? 0.5f : 1.0f);
    Texture2D part(textureContext());
    ASSERT_TRUE(part.createPartFromTexture(
        parse(std::wstring(L"<TEX_PART NAME=\"P\"><TEX_RECT ") + c.rect + L"/></TEX_PART>"),
        source));
    EXPECT_TRUE(sameRect(part.getRect(), c.expected)) << c.rect;
    // The size follows from the scaled edges, for example 15 - 5 = 10 at half size, and not from W
    // and H.
    EXPECT_EQ(part.getWidth(), static_cast<unsigned>(c.expected.right - c.expected.left));
    EXPECT_EQ(part.getHeight(), static_cast<unsigned>(c.expected.bottom - c.expected.top));
  }
}

TEST_F(Texture2DTest, UncutPartSharesItsSourceObject) {
  Texture2D source(textureContext());
  loadGrid(source, L"");
  Texture2D part(textureContext());
  ASSERT_TRUE(part.createPartFromTexture(
      parse(L"<TEX_PART NAME=\"Shared\"><TEX_RECT L=\"10\" W=\"20\" T=\"5\" H=\"8\"/></TEX_PART>"),
      source));
  EXPECT_EQ(part.getD3DTexture(), source.getD3DTexture());
  EXPECT_EQ(part.getName(), L"Shared");
  // The part must keep the shared Direct3D object alive by itself, so it is still readable after
  // its source has let go.
  source.releaseTexture(false);
  D3DXCOLOR texel;
  ASSERT_TRUE(part.readPixel(texel, 12, 6));  // the shared texture's own coordinates
  EXPECT_EQ(texel, gridTexel(12, 6));
}

TEST_F(Texture2DTest, CutPartCopiesItsTexels) {
  Texture2D source(textureContext());
  loadGrid(source, L"");
  struct Case {
    const wchar_t* pow2;
    UINT d3dWidth;
  };
  // The part is 28 - 8 = 20 wide. By default the new texture is rounded up to 32, and POW2="0"
  // keeps it at 20. The height of 8 is a power of two already and stays in both cases.
  for (const Case& c : {Case{L"", 32}, Case{L"POW2=\"0\"", 20}}) {
    Texture2D part(textureContext());
    ASSERT_TRUE(part.createPartFromTexture(
        parse(std::wstring(L"<TEX_PART NAME=\"Cut\" CUT=\"1\" ") + c.pow2 +
              L"><TEX_RECT L=\"8\" T=\"4\" R=\"28\" B=\"12\"/></TEX_PART>"),
        source));
    EXPECT_NE(part.getD3DTexture(), source.getD3DTexture());
    EXPECT_EQ(levelDesc(part).Width, c.d3dWidth);
    EXPECT_EQ(levelDesc(part).Height, 8u);
    // A cut part starts at its own origin and leaves out the columns added by rounding.
    EXPECT_TRUE(sameRect(part.getRect(), RECT{0, 0, 20, 8}));
    // The two opposite corners and one inner texel would reveal a shifted or short copy. Part
    // texel (19, 7) has to equal grid texel (27, 11).
    for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{19u, 7u}, std::pair{5u, 3u}}) {
      D3DXCOLOR texel;
      ASSERT_TRUE(part.readPixel(texel, x, y));
      EXPECT_EQ(texel, gridTexel(8 + x, 4 + y)) << x << "," << y;
    }
  }
  EXPECT_TRUE(logHas("ZelvoTexture2D.log", "Zelvo::Texture2D::createPartFromTexture Cutting out"));
  // Cutting locks the source to read it, and the lock has to be given back.
  EXPECT_FALSE(source.isLocked());
}

TEST_F(Texture2DTest, PartsThatCannotBeMadeAreRefused) {
  Texture2D source(textureContext());
  loadGrid(source, L"");
  struct Case {
    const wchar_t* part;
    const char* line;
  };
  // The second rectangle has its right edge left of its left edge. The third reaches 60 + 20 = 80
  // on an image 64 wide, which shows up when the source is locked for cutting.
  const std::vector<Case> cases = {
      {L"<TEX_PART NAME=\"P\"/>",
       "ERROR Zelvo::Texture2D::createPartFromTexture no TEX_RECT Node found!"},
      {L"<TEX_PART NAME=\"P\"><TEX_RECT L=\"30\" R=\"10\"/></TEX_PART>",
       "ERROR Zelvo::Texture2D::createPartFromTexture TEX_RECT is inverted or too large!"},
      {L"<TEX_PART NAME=\"P\" CUT=\"1\"><TEX_RECT L=\"60\" W=\"20\" H=\"4\"/></TEX_PART>",
       "ERROR Zelvo::Texture2D::createPartFromTexture src LockRect() failed!"},
  };
  for (const Case& c : cases) {
    Texture2D part(textureContext());
    EXPECT_FALSE(part.createPartFromTexture(parse(c.part), source)) << c.line;
    EXPECT_FALSE(part.isCreated());
    EXPECT_TRUE(logHas("ZelvoTexture2D.log", c.line)) << c.line;
  }
  // A source that was never created has nothing to share, so the part is refused even with a valid
  // rectangle.
  Texture2D empty(textureContext());
  Texture2D part(textureContext());
  EXPECT_FALSE(part.createPartFromTexture(
      parse(L"<TEX_PART><TEX_RECT W=\"4\" H=\"4\"/></TEX_PART>"), empty));
}

TEST_F(Texture2DTest, CloneSharesTheObjectOrTakesAReplacementOfItsKind) {
  Texture2D source(textureContext());
  loadGrid(source, L"");
  Texture2D other(textureContext());
  ASSERT_TRUE(other.create(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
  // A volume texture is a Direct3D texture of another kind; offered as a replacement it is passed
  // over and the clone shares the source's object.
  Zelvo::Texture3D volume(textureContext());
  ASSERT_TRUE(volume.create(4, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));

  Texture2D* shared = source.clone(nullptr);
  Texture2D* replaced = source.clone(other.getD3DTexture());
  Texture2D* wrongKind = source.clone(volume.getD3DVolumeTexture());
  EXPECT_EQ(shared->getD3DTexture(), source.getD3DTexture());
  EXPECT_EQ(replaced->getD3DTexture(), other.getD3DTexture());
  EXPECT_EQ(wrongKind->getD3DTexture(), source.getD3DTexture());
  EXPECT_EQ(shared->getName(), L"Grid");
  EXPECT_EQ(shared->getWidth(), 64u);
  EXPECT_EQ(shared->getRefCount(), 1);
  // The clones come with one reference that belongs to the caller, so each has to be released
  // here.
  for (Texture2D* copy : {shared, replaced, wrongKind}) {
    copy->release();
  }
}

// The definition's limits apply only while the program-wide quality has a
// switch on; by default every texture loads at the size of its file.
TEST_F(Texture2DTest, SizeLimitsApplyOnlyWhileAQualitySwitchIsOn) {
  struct Case {
    bool useScale;
    UINT width;
    float scale;
  };
  // With the switch on, the limit of 16 brings the width of 64 down by 16 / 64 = 0.25.
  for (const Case& c : {Case{false, 64, 1.0f}, Case{true, 16, 0.25f}}) {
    // A scale of 1 changes nothing by itself: the switch alone matters.
    Zelvo::TextureQuality::global().useScale = c.useScale;
    Texture2D texture(textureContext());
    loadGrid(texture, L"<QUALTIY MAX_SIZE=\"16\"/>");
    EXPECT_EQ(texture.getWidth(), c.width);
    EXPECT_EQ(levelDesc(texture).Width, c.width);
    EXPECT_EQ(texture.getScaleX(), c.scale);
    // The whole image, scaled: the last column is still the image's last.
    D3DXCOLOR texel;
    // At 0.99 the read falls in the last column at both sizes: 63 of 64 and 15 of 16. Red there is
    // 252 of 255 unscaled, and even an average of the last four columns, 246 of 255, stays above
    // 0.95. A cropped image would end at column 15 with red 60.
    ASSERT_TRUE(texture.readPixelUV(texel, 0.99f, 0.0f));
    EXPECT_GT(texel.r, 0.95f);
  }
}

}  // namespace
