// Textures of a manager that decodes on first use: the image is decoded when
// the texture is first needed; a failure then is one log line and a texture
// that draws as nothing; a device loss passes an undecoded texture by.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TextureTestSupport.h"
#include <graphics/BaseSprite.h>
#include <graphics/D3DXSprite.h>
#include <graphics/FloatRect.h>
#include <graphics/Texture2D.h>
#include <graphics/TextureManager.h>

namespace {

using Zelvo::Texture2D;

// The default pool makes the page subject to a device loss. It has no TEX_PART, since a part would
// force decoding during the load.
const wchar_t kPageDefinition[] =
    L"<TEXTURES><TEXTUR2D NAME=\"Page\"><FILE FILENAME=\"data\\textures\\page.png\"/>"
    L"<FILE_INFO Pool=\"DEFAULT\"/></TEXTUR2D></TEXTURES>";

// grid.png: texel (x, y) has red 4x, green 4y, blue 0x80.
D3DXCOLOR gridTexel(unsigned int x, unsigned int y) {
  // Texel (9, 5) has red 36, green 20 and blue 128. Sides of 64 keep the largest value at 4 * 63 =
  // 252, which still fits a byte.
  return D3DXCOLOR(D3DCOLOR(0xFF000080u | (4 * x) << 16 | (4 * y) << 8));
}

// Works on page.png, a separate copy of grid.png that a test can delete or cut short.
class TextureFirstUseTest : public texture_test::DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    install("grid.png", "data/textures/page.png");
  }
  // The manager keeps the reference, so callers do not release the pointer and must not use it
  // after releaseAll.
  Texture2D* loadPage() {
    manager.load(texture_test::parse(kPageDefinition), Zelvo::kNoTextureSizeLimits);
    return manager.getTexture2D(L"Page");
  }
  std::filesystem::path pageFile() const { return folder.path() / "data/textures/page.png"; }
  // Counts occurrences of the text rather than lines; the two agree as long as a message holds the
  // text once.
  int linesWith(const std::string& logName, const std::string& text) const {
    const std::string log = folder.log(logName);
    int count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
      ++count;
    }
    return count;
  }

  // Constructed with the fixture, before SetUp starts the device, and destroyed before the base
  // destructor detaches it.
  Zelvo::TextureManager manager{textureContext(), Zelvo::TextureDecoding::OnFirstUse};
};

TEST_F(TextureFirstUseTest, TheSizeIsKnownAtOnceAndEveryFirstUseDecodes) {
  struct FirstUse {
    const char* name;
    std::function<void(Texture2D&, Zelvo::TextureManager&)> use;
  };
  // Each entry reaches the image by a different route, and each must decode it without a separate
  // request.
  const std::vector<FirstUse> uses = {
      {"drawn", [](Texture2D& t, Zelvo::TextureManager&) { t.getD3DTexture(); }},
      {"set on the device", [](Texture2D& t, Zelvo::TextureManager&) { t.getD3DBaseTexture(); }},
      {"a texel read",
       [](Texture2D& t, Zelvo::TextureManager&) {
         D3DXCOLOR texel;
         EXPECT_TRUE(t.readPixel(texel, 9, 5));
         EXPECT_EQ(texel, gridTexel(9, 5));
       }},
      {"locked",
       [](Texture2D& t, Zelvo::TextureManager&) {
         D3DLOCKED_RECT locked{};
         ASSERT_TRUE(t.lockRect(0, locked, t.getRect(), D3DLOCK_READONLY));
         t.unlockRect(0);
       }},
      {"a part shared",
       [](Texture2D& t, Zelvo::TextureManager& m) {
         // Parts and clones are reference counted, so they are given up with release and not with
         // delete. Both share the Direct3D object of their source.
         auto* part = new Texture2D(m.getContext());
         EXPECT_TRUE(part->createPartFromTexture(
             texture_test::parse(L"<TEX_PART NAME=\"P\"><TEX_RECT L=\"2\" W=\"4\" H=\"4\"/>"
                                 L"</TEX_PART>"),
             t));
         EXPECT_EQ(part->getD3DTexture(), t.getD3DTexture());
         part->release();
       }},
      {"cloned",
       [](Texture2D& t, Zelvo::TextureManager&) {
         Texture2D* copy = t.clone(nullptr);
         EXPECT_EQ(copy->getD3DTexture(), t.getD3DTexture());
         copy->release();
       }},
  };
  for (const FirstUse& first : uses) {
    SCOPED_TRACE(first.name);
    // Without this the name would still be taken and the new definition skipped, leaving the page
    // that the previous entry had already decoded.
    manager.releaseAll();
    Texture2D* page = loadPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isCreated());
    // A pending texture already counts as created and knows its size.
    EXPECT_TRUE(page->isDecodePending());
    EXPECT_EQ(page->getWidth(), 64u);
    EXPECT_EQ(page->getHeight(), 64u);
    first.use(*page, manager);
    // Has to come before the next check, because getD3DTexture is itself a first use and would
    // decode a page that was still pending.
    EXPECT_FALSE(page->isDecodePending());
    EXPECT_NE(page->getD3DTexture(), nullptr);
  }
}

// The part shares its parent's Direct3D object, so that object must exist while the definition is
// being loaded, even with a manager that decodes on first use.
TEST_F(TextureFirstUseTest, ADefinitionWithPartsIsDecodedByTheLoad) {
  manager.load(texture_test::parse(L"<TEXTURES><TEXTUR2D NAME=\"Page\">"
                                   L"<FILE FILENAME=\"data\\textures\\page.png\"/>"
                                   L"<TEX_PART NAME=\"Corner\"><TEX_RECT L=\"0\" W=\"8\" H=\"8\"/>"
                                   L"</TEX_PART></TEXTUR2D></TEXTURES>"),
               Zelvo::kNoTextureSizeLimits);
  Texture2D* page = manager.getTexture2D(L"Page");
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->isDecodePending());
  EXPECT_EQ(manager.getTexture2D(L"Corner")->getD3DTexture(), page->getD3DTexture());
}

// The file is spoilt between the load and the first use: gone, or cut off
// after its header.
TEST_F(TextureFirstUseTest, AFileThatFailsAtFirstUseIsOneLineAndATextureThatDrawsNothing) {
  struct Spoiling {
    const char* name;
    std::function<void(const std::filesystem::path&)> spoil;
    const char* line;
  };
  // The two cases fail at different steps and log different lines: a missing file cannot be
  // loaded, while a shortened one is found but yields no texture.
  const std::vector<Spoiling> spoilings = {
      {"missing", [](const std::filesystem::path& file) { std::filesystem::remove(file); },
       "Zelvo::Texture2D::decodeOnFirstUse Textur2D Page File not loaded"},
      {"cut off",
       [](const std::filesystem::path& file) { std::filesystem::resize_file(file, 200); },
       "Zelvo::Texture2D::decodeOnFirstUse couldn't create Texture: Page!"},
  };
  for (const Spoiling& spoiling : spoilings) {
    SCOPED_TRACE(spoiling.name);
    manager.releaseAll();
    // The previous round removed or shortened the file, and the load needs a whole one to learn
    // the size.
    install("grid.png", "data/textures/page.png");
    Texture2D* page = loadPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isDecodePending());
    spoiling.spoil(pageFile());
    // Taken before the first use, so that the check below measures growth by exactly one line
    // however often the texture is asked for.
    const int before = linesWith("ZelvoTexture2D.log", spoiling.line);

    EXPECT_EQ(page->getD3DTexture(), nullptr);
    EXPECT_EQ(page->getD3DTexture(), nullptr);  // tried once, logged once
    // The failure turns the created state from true, as it was while pending, to false.
    EXPECT_FALSE(page->isCreated());
    D3DXCOLOR texel;
    EXPECT_FALSE(page->readPixel(texel, 0, 0));
    Zelvo::BaseSprite& sprite = *d3d().getSprite();
    // Drawing the failed texture must return false and leave the sprite usable, so that Begin is
    // still paired with End.
    ASSERT_TRUE(sprite.Begin(0, nullptr));
    EXPECT_FALSE(sprite.drawInRect(page, nullptr, Zelvo::FloatRect(0, 0, 64, 64), Zelvo::SDP_SCALE,
                                   Zelvo::SDP_SCALE, 0xFFFFFFFF));
    sprite.End();
    EXPECT_EQ(linesWith("ZelvoTexture2D.log", spoiling.line), before + 1);
    // A device loss finds nothing to make again.
    ASSERT_TRUE(loseAndResetDevice());
    EXPECT_EQ(page->getD3DTexture(), nullptr);
  }
}

TEST_F(TextureFirstUseTest, ADeviceLossPassesAnUndecodedTextureByAndRestoresADecodedOne) {
  Texture2D* page = loadPage();
  ASSERT_NE(page, nullptr);
  texture_test::TextureSignalRecorder signals;
  signals.listenTo(*page);

  ASSERT_TRUE(loseAndResetDevice());
  // An undecoded page has no Direct3D object to give up, so neither signal is sent and it stays
  // pending.
  EXPECT_TRUE(signals.events.empty());
  EXPECT_TRUE(page->isDecodePending());

  // This call decodes the page, which gives the second loss something to release and restore.
  ASSERT_NE(page->getD3DTexture(), nullptr);
  ASSERT_TRUE(loseAndResetDevice());
  EXPECT_EQ(signals.events, (std::vector<std::string>{"released", "restored"}));
  EXPECT_FALSE(page->isDecodePending());
  D3DXCOLOR texel;
  // Reading a texel shows that the image itself was loaded again, beyond a new object being made.
  ASSERT_TRUE(page->readPixel(texel, 9, 5));
  EXPECT_EQ(texel, gridTexel(9, 5));
}

}  // namespace
