/*
 * Exercises volume textures on a live device: the sides reported after creation, loading from an
 * image file, and recreation after a device loss. The volumes are built from the fixture's texture
 * context, so its device must already run. Results are read back through getters, the log and
 * recorded device signals.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TextureTestSupport.h"
#include <graphics/Texture3D.h>

namespace {

using texture_test::parse;
using texture_test::TextureSignalRecorder;
using Zelvo::Texture3D;
using Events = std::vector<std::string>;

class Texture3DTest : public texture_test::DeviceFixture {};

// Unlike a plain texture, a volume counts the rounded sides.
TEST_F(Texture3DTest, AutomaticMipLevelsRoundAllThreeSides) {
  Texture3D volume(textureContext());
  ASSERT_TRUE(
      volume.create(100, 60, 3, 1, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
  // With automatic mip levels the sides go up to the next power of two: 100 to 128, 60 to 64, 3 to
  // 4.
  EXPECT_EQ(volume.getWidth(), 128u);
  EXPECT_EQ(volume.getHeight(), 64u);
  EXPECT_EQ(volume.getDepth(), 4u);
  EXPECT_EQ(volume.getFileInfo().imageInfo.Depth, 4u);
  EXPECT_EQ(volume.getFileInfo().imageInfo.ResourceType, D3DRTYPE_VOLUMETEXTURE);
}

TEST_F(Texture3DTest, FileVolumeIsManagedAndNamedAfterItsPath) {
  Texture3D volume(textureContext());
  ASSERT_TRUE(volume.createFromFileName(L"data\\textures\\grid.png"));
  EXPECT_EQ(volume.getName(), L"data\\textures\\grid.png");
  EXPECT_EQ(volume.getWidth(), 64u);
  // A flat image becomes a volume one slice deep.
  EXPECT_EQ(volume.getDepth(), 1u);
  EXPECT_EQ(volume.getFileInfo().pool, D3DPOOL_MANAGED);
  EXPECT_EQ(volume.getCreationKind(), Zelvo::BaseTexture::kNotRestored);

  Texture3D missing(textureContext());
  EXPECT_FALSE(missing.createFromFileName(L"data\\textures\\none.png"));
  EXPECT_TRUE(
      logHas("ZelvoTexture3D.log", "ERROR Zelvo::Texture3D::createFromFileName File not loaded"));
}

TEST_F(Texture3DTest, DefaultPoolVolumeComesBackAfterAReset) {
  // Two sources to rebuild from: a file named in a definition, and bare creation parameters.
  Texture3D fromNode(textureContext()), fromParameters(textureContext());
  ASSERT_TRUE(fromNode.createFromNode(
      parse(L"<TEXTUR3D NAME=\"Fog\"><FILE FILENAME=\"data\\textures\\grid.png\"/>"
            L"<FILE_INFO Pool=\"DEFAULT\" Format=\"A8R8G8B8\"/></TEXTUR3D>")));
  ASSERT_TRUE(fromParameters.create(4, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT));
  // Connected after creation, so the lists hold only what the reset causes. Declared after the
  // volumes, the recorders are destroyed, and thereby disconnected, before them.
  TextureSignalRecorder nodeSignals, parameterSignals;
  nodeSignals.listenTo(fromNode);
  parameterSignals.listenTo(fromParameters);

  EXPECT_TRUE(loseAndResetDevice());

  EXPECT_EQ(nodeSignals.events, (Events{"released", "restored"}));
  EXPECT_EQ(parameterSignals.events, (Events{"released", "restored"}));
  EXPECT_EQ(fromNode.getName(), L"Fog");
  EXPECT_NE(fromNode.getD3DVolumeTexture(), nullptr);
  EXPECT_EQ(fromParameters.getDepth(), 4u);
}

}  // namespace
