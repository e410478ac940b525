/*
 * Exercises cube textures on a live device: edge rounding, a round trip through a DDS file,
 * recovery from a device loss, and refusal of a flat image. The round trip depends on its order,
 * because the file must be saved before the definition that names it is parsed into a texture.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TextureTestSupport.h"
#include <graphics/TextureCube.h>
#include <platform/d3dx9/D3DXTextureFile.h>

namespace {

using texture_test::parse;
using Zelvo::TextureCube;

class TextureCubeTest : public texture_test::DeviceFixture {};

TEST_F(TextureCubeTest, AutomaticMipLevelsRoundTheEdgeOfTheDirect3DTexture) {
  TextureCube cube(textureContext());
  ASSERT_TRUE(cube.create(100, 1, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
  // The texture reports the rounded edge, while the file info keeps the 100 that was asked for.
  EXPECT_EQ(cube.getSize(), 128u);
  EXPECT_EQ(cube.getFileInfo().size, 100u);
  EXPECT_EQ(cube.getFormat(), D3DFMT_A8R8G8B8);
}

// A cube map file written by the program itself, loaded by definition into
// the default pool, and loaded again after a reset.
TEST_F(TextureCubeTest, DefinitionLoadsACubeMapAndComesBackAfterAReset) {
  TextureCube made(textureContext());
  ASSERT_TRUE(made.create(8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
  // The target folder exists because the fixture installs grid.png into it.
  ASSERT_EQ(D3DXSaveTextureToFileW(L"data\\textures\\sky.dds", D3DXIFF_DDS,
                                   made.getD3DBaseTexture(), nullptr),
            D3D_OK);
  TextureCube sky(textureContext());
  // The definition gives neither size nor format, so the 8 and A8R8G8B8 checked below come from
  // the file.
  ASSERT_TRUE(sky.createFromNode(
      parse(L"<TEXTURCUBE NAME=\"Sky\"><FILE FILENAME=\"data\\textures\\sky.dds\"/>"
            L"<FILE_INFO Pool=\"DEFAULT\"/></TEXTURCUBE>")));
  EXPECT_EQ(sky.getSize(), 8u);
  EXPECT_EQ(sky.getFormat(), D3DFMT_A8R8G8B8);
  texture_test::TextureSignalRecorder signals;
  signals.listenTo(sky);

  EXPECT_TRUE(loseAndResetDevice());

  EXPECT_EQ(signals.events, (std::vector<std::string>{"released", "restored"}));
  EXPECT_NE(sky.getD3DCubeTexture(), nullptr);
}

TEST_F(TextureCubeTest, PlainImageIsNoCubeMap) {
  TextureCube cube(textureContext());
  EXPECT_FALSE(cube.createFromNode(
      parse(L"<TEXTURCUBE NAME=\"Flat\"><FILE FILENAME=\"data\\textures\\grid.png\"/>"
            L"</TEXTURCUBE>")));
  // The log line ends with the name from the definition.
  EXPECT_TRUE(logHas("ZelvoTextureCube.log",
                     "ERROR Zelvo::TextureCube::createFromNode couldn't create Texture: Flat!"));
}

}  // namespace
