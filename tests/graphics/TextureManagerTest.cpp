/*
 * Exercises the texture manager: loading a definition file from disk and from an archive, lookup
 * by name, logging of misses, reference counting and recovery from a device loss. The load tests
 * share one menu definition and one set of expectations, so both sources must give the same
 * textures. Lookups return pointers that the manager still owns. Several checks read the log
 * files, which makes the wording of those messages part of what is tested.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TextureTestSupport.h"
#include <core/GOBFile.h>
#include <core/GOBManager.h>
#include <graphics/Texture2D.h>
#include <graphics/Texture3D.h>
#include <graphics/TextureCube.h>
#include <graphics/TextureManager.h>
#include <tests/core/Archive.h>

namespace {

using Zelvo::Texture2D;
using Zelvo::TextureManager;
using Zelvo::XMLNode;

class TextureManagerTest : public texture_test::DeviceFixture {
 protected:
  // Returns void because the ASSERT macros need it. A failed one leaves only this helper, and the
  // calling test goes on.
  void load(const wchar_t* path) {
    XMLNode definitions;
    ASSERT_TRUE(definitions.load(path, 0));
    manager.load(definitions, Zelvo::kNoTextureSizeLimits);
  }
  // The definition file: "Grid" with its parts "GridShared" and "GridCut",
  // a second "Grid", two definitions that fail, and "Volume".
  void expectMenuLoaded() {
    Texture2D* grid = manager.getTexture2D(L"Grid");
    Texture2D* shared = manager.getTexture2D(L"GridShared");
    Texture2D* cut = manager.getTexture2D(L"GridCut");
    ASSERT_TRUE(grid && shared && cut);
    EXPECT_EQ(grid->getWidth(), 64u);
    EXPECT_FALSE(grid->getFilterDefault());
    EXPECT_EQ(grid->getApplyFilterNames(), (std::vector<std::wstring>{L"Blur", L"Glow"}));
    // The shared part hands out its parent's Direct3D object, while the cut part has one of its
    // own, 20 texels wide.
    EXPECT_EQ(shared->getD3DTexture(), grid->getD3DTexture());
    EXPECT_NE(cut->getD3DTexture(), grid->getD3DTexture());
    EXPECT_EQ(cut->getWidth(), 20u);
    // Definitions that failed must leave no entry behind, not even an empty texture under their
    // name.
    for (const wchar_t* absent : {L"Broken", L"Missing", L"NoRect"}) {
      EXPECT_EQ(manager.getBaseTexture(absent), nullptr) << absent;
    }
    Zelvo::Texture3D* volume = nullptr;
    ASSERT_TRUE(manager.findTexture3D(L"Volume", volume));
    EXPECT_EQ(volume->getWidth(), 64u);
    EXPECT_EQ(volume->getDepth(), 1u);
  }

  // Constructed before SetUp starts the device and destroyed before the base destructor detaches
  // it.
  TextureManager manager{textureContext()};
};

TEST_F(TextureManagerTest, LoadsADefinitionFileWithParts) {
  load(L"data\\menu\\menu.tex");
  expectMenuLoaded();
  // The second "Grid" was skipped whole: its file was never looked for.
  EXPECT_FALSE(logHas("ZelvoFile.log", "duplicate.png"));
  EXPECT_TRUE(
      logHas("ZelvoTexture2D.log", "Zelvo::Texture2D::createPartFromTexture no TEX_RECT Node"));
  EXPECT_TRUE(logHas("ZelvoTextureManager.log", "Zelvo::TextureManager::load Start!"));
  EXPECT_TRUE(logHas("ZelvoTextureManager.log", "Zelvo::TextureManager::load End!"));
}

TEST_F(TextureManagerTest, LoadsADefinitionFileFromAnArchive) {
  // The entry names use the same backslash paths as the definitions that refer to them.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"data\\menu\\packed.tex", testData("menu.tex")},
      {"data\\textures\\grid.png", testData("grid.png")},
      {"data\\textures\\bad.png", testData("bad.png")},
  };
  std::filesystem::remove_all(folder.path() / "data");  // no loose file may serve
  folder.write("test.gob", testing_support::archiveOf(files));
  Zelvo::GOBManager& archives = Zelvo::GOBManager::getInstance();
  archives.addGOB(new Zelvo::GOBFile(L"BASEGOB", L"test.gob", 0));
  archives.createDefaultOrder(0);
  load(L"data\\menu\\packed.tex");
  // The archive manager is a singleton that outlives this test, so the archive must not stay
  // registered for later ones.
  archives.releaseArchives();
  expectMenuLoaded();
  EXPECT_TRUE(logHas("ZelvoFile.log", " File found in Gob: BASEGOB"));
}

TEST_F(TextureManagerTest, MissesAreLoggedExceptDuringALoad) {
  // A load checks whether a name is taken before it adds it, so a miss is the normal case there
  // and is kept out of the log.
  load(L"data\\menu\\menu.tex");
  // The load looked up every new name without a line.
  EXPECT_FALSE(logHas("ZelvoTextureManager.log", "nicht gefunden"));
  Texture2D* out2D = nullptr;
  Zelvo::Texture3D* out3D = nullptr;
  Zelvo::TextureCube* outCube = nullptr;
  // A different letter per call lets each log line be traced to one lookup. The find and get forms
  // log the same text for the same kind of texture.
  EXPECT_EQ(manager.getBaseTexture(L"A"), nullptr);
  EXPECT_FALSE(manager.findTexture2D(L"B", out2D));
  EXPECT_EQ(manager.getTexture2D(L"C"), nullptr);
  EXPECT_FALSE(manager.findTexture3D(L"D", out3D));
  EXPECT_FALSE(manager.findTextureCube(L"E", outCube));
  EXPECT_EQ(manager.getTextureCube(L"F"), nullptr);
  EXPECT_EQ(out2D, nullptr);
  for (const char* line :
       {"ERROR  BaseTexture \"A\" nicht gefunden", "ERROR  2DTexture \"B\" nicht gefunden",
        "ERROR  2DTexture \"C\" nicht gefunden", "ERROR  3DTexture \"D\" nicht gefunden",
        "ERROR  CubeTexture \"E\" nicht gefunden", "ERROR  CubeTexture \"F\" nicht gefunden"}) {
    EXPECT_TRUE(logHas("ZelvoTextureManager.log", line)) << line;
  }
}

// A new texture starts with one reference. Passing true hands that one over, so the cube stays at
// 1; passing false makes the manager take its own, so plain rises to 2.
TEST_F(TextureManagerTest, HoldsOneReferencePerEntryAndFindsTheFirstMatch) {
  auto* plain = new Texture2D(textureContext());
  plain->rename(L"Same");
  auto* cube = new Zelvo::TextureCube(textureContext());
  cube->rename(L"Same");
  ASSERT_TRUE(cube->create(8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
  auto* second = new Texture2D(textureContext());
  second->rename(L"Same");

  EXPECT_FALSE(manager.add(nullptr, false));
  EXPECT_TRUE(manager.add(cube, true));  // the manager takes over this reference
  EXPECT_TRUE(manager.add(plain, false));
  EXPECT_TRUE(manager.add(second, false));
  EXPECT_EQ(cube->getRefCount(), 1);
  EXPECT_EQ(plain->getRefCount(), 2);
  EXPECT_EQ(manager.getBaseTexture(L"Same"), plain);  // 2D before cube, first before second
  EXPECT_EQ(manager.getTextureCube(L"Same"), cube);

  // Drops the manager's references. The cube had no other, so it must not be touched from here on,
  // while plain and second still belong to the test.
  manager.releaseAll();
  EXPECT_EQ(plain->getRefCount(), 1);
  EXPECT_EQ(manager.getBaseTexture(L"Same"), nullptr);
  plain->release();
  second->release();
}

// Parts of a default-pool texture come back after a reset, the shared one
// sharing the parent's new object.
TEST_F(TextureManagerTest, DefaultPoolDefinitionsComeBackAfterAReset) {
  load(L"data\\menu\\menu.tex");
  Texture2D* grid = manager.getTexture2D(L"Grid");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->getFileInfo().pool, D3DPOOL_DEFAULT);
  texture_test::TextureSignalRecorder gridSignals;
  gridSignals.listenTo(*grid);

  ASSERT_TRUE(loseAndResetDevice());

  EXPECT_EQ(gridSignals.events, (std::vector<std::string>{"released", "restored"}));
  // The parts are looked up after the reset, while grid is the pointer from before it: the texture
  // object survives and only its Direct3D object is replaced.
  Texture2D* shared = manager.getTexture2D(L"GridShared");
  Texture2D* cut = manager.getTexture2D(L"GridCut");
  ASSERT_NE(grid->getD3DTexture(), nullptr);
  EXPECT_EQ(shared->getD3DTexture(), grid->getD3DTexture());
  D3DXCOLOR texel;
  ASSERT_TRUE(cut->readPixel(texel, 1, 1));
  // In grid.png texel (x, y) has red 4x and green 4y, so this is texel (9, 5) of the parent.
  // Position (1, 1) of the part therefore means that its rectangle begins at (8, 4).
  EXPECT_EQ(texel, D3DXCOLOR(D3DCOLOR(0xFF000080u | (4 * 9) << 16 | (4 * 5) << 8)));
}

}  // namespace
