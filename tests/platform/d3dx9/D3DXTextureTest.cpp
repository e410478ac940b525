/*
 * Checks the D3DX calls that create empty textures: what they make of unusual sizes, level counts,
 * usages and formats, and how they fail. The tests create a texture on the fixture's device, read
 * its description and level count back and release it. Two hooks steer the device underneath: one
 * makes the next creation fail, the other lowers the largest side it takes. No texels are written,
 * so the results are compared by shape, format, usage and pool.
 */
#include "TextureTestSupport.h"
#include <platform/d3d9/DeviceTestHooks.h>

using texture_test::levelDesc;
using texture_test::TextureTest;

TEST_F(TextureTest, EmptyTexturesGetTheirSizeLevelsUsageAndFormatFittedToTheDevice) {
  constexpr DWORD kAuto = D3DUSAGE_AUTOGENMIPMAP;
  const struct {
    const char* name;
    // A full chain halves the larger side, rounding down, until it is 1: 100, 50, 25, 12, 6, 3, 1
    // makes 7 levels, and 16 makes 5. The request for 9 levels at 16 x 8 is therefore cut to 5.
    UINT width, height, mips;
    DWORD usage;
    D3DFORMAT format;
    D3DPOOL pool;
    UINT madeWidth, madeHeight, madeLevels;
    // The automatic level flag is dropped where it can't be used, in system memory or for DXT1,
    // and the texture gets real levels instead: 7 for a side of 64. Where the flag stays,
    // GetLevelCount gives 1.
    DWORD madeUsage;
    D3DFORMAT madeFormat;
  } cases[] = {
      {"odd sizes stay", 100, 60, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 100, 60, 1, 0,
       D3DFMT_A8R8G8B8},
      {"0 levels: full chain", 100, 60, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 100, 60, 7, 0,
       D3DFMT_A8R8G8B8},
      {"default levels: full chain", 16, 8, D3DX_DEFAULT, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, 16, 8,
       5, 0, D3DFMT_R5G6B5},
      {"too many levels are cut", 16, 8, 9, 0, D3DFMT_L8, D3DPOOL_MANAGED, 16, 8, 5, 0, D3DFMT_L8},
      {"sides of 0 become 1", 0, 0, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 1, 1, 1, 0,
       D3DFMT_A8R8G8B8},
      {"default sides become 256", D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8,
       D3DPOOL_MANAGED, 256, 256, 1, 0, D3DFMT_A8R8G8B8},
      {"unknown format: A8R8G8B8", 4, 4, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 4, 4, 1, 0,
       D3DFMT_A8R8G8B8},
      {"automatic levels show one", 64, 64, 0, kAuto, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, 64, 64, 1,
       kAuto, D3DFMT_X8R8G8B8},
      {"no automatic levels in system memory", 64, 64, 0, kAuto, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM,
       64, 64, 7, 0, D3DFMT_X8R8G8B8},
      {"no automatic levels for blocks", 64, 64, 0, kAuto, D3DFMT_DXT1, D3DPOOL_MANAGED, 64, 64, 7,
       0, D3DFMT_DXT1},
      {"dynamic float texture", 8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A32B32G32R32F, D3DPOOL_DEFAULT, 8,
       8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A32B32G32R32F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(
        D3DXCreateTexture(device, c.width, c.height, c.mips, c.usage, c.format, c.pool, &texture),
        D3D_OK);
    const D3DSURFACE_DESC desc = levelDesc(texture);
    EXPECT_EQ(desc.Width, c.madeWidth);
    EXPECT_EQ(desc.Height, c.madeHeight);
    EXPECT_EQ(texture->GetLevelCount(), c.madeLevels);
    EXPECT_EQ(desc.Usage, c.madeUsage);
    EXPECT_EQ(desc.Format, c.madeFormat);
    EXPECT_EQ(desc.Pool, c.pool);
    texture->Release();
  }
}

// Texture definitions may name any of these; the texture must hold exactly
// the named format, never a stand-in.
TEST_F(TextureTest, EmptyTexturesKeepEveryNamedColourFormat) {
  // With 0 levels a 16 x 16 texture goes down to 2 x 2 and 1 x 1, so the DXT formats must also
  // cope with levels smaller than a block.
  for (D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8,
                           D3DFMT_A8, D3DFMT_L8, D3DFMT_A16B16G16R16, D3DFMT_A8L8, D3DFMT_DXT1,
                           D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5, D3DFMT_L16,
                           D3DFMT_R16F, D3DFMT_A16B16G16R16F, D3DFMT_R32F, D3DFMT_A32B32G32R32F}) {
    SCOPED_TRACE(format);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTexture(device, 16, 16, 0, 0, format, D3DPOOL_MANAGED, &texture), D3D_OK);
    EXPECT_EQ(levelDesc(texture).Format, format);
    texture->Release();
  }
}

TEST_F(TextureTest, EmptyTextureFailuresLeaveNothing) {
  // A non-null value that is never dereferenced. It lets the check after the first call show that
  // a failed creation sets the output to null, not merely that it leaves it alone.
  IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(&texture);
  // Depth and index formats are no colour textures.
  EXPECT_EQ(D3DXCreateTexture(device, 16, 16, 1, 0, D3DFMT_D24S8, D3DPOOL_MANAGED, &texture),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(texture, nullptr);
  EXPECT_EQ(D3DXCreateTexture(device, 16, 16, 1, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &texture),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXCreateTexture(nullptr, 16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXCreateTexture(device, 16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, nullptr),
            D3DERR_INVALIDCALL);
  // The device's own failure comes back as it is.
  ASSERT_TRUE(platform::d3d9::failNextCreation(device, D3DERR_OUTOFVIDEOMEMORY));
  EXPECT_EQ(D3DXCreateTexture(device, 16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
            D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(texture, nullptr);
}

TEST_F(TextureTest, EmptyTexturesAreCutToTheLargestSideTheDeviceTakes) {
  // Each side is cut by itself, so 100 x 300 becomes 64 x 64 and the proportions are not kept. The
  // chain is counted from the cut size: 64 gives 7 levels, where 300 would have given 9.
  platform::d3d9::capTextureSize(64);
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(D3DXCreateTexture(device, 100, 300, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
            D3D_OK);
  EXPECT_EQ(levelDesc(texture).Width, 64u);
  EXPECT_EQ(levelDesc(texture).Height, 64u);
  EXPECT_EQ(texture->GetLevelCount(), 7u);
  texture->Release();
}

TEST_F(TextureTest, EmptyVolumeAndCubeTextures) {
  IDirect3DVolumeTexture9* volume = nullptr;
  // The level count follows the largest of the three sides: 8, 4, 2, 1 makes 4 levels, with height
  // and depth staying at 1 once they reach it. The unknown format becomes A8R8G8B8, as for flat
  // textures.
  ASSERT_EQ(
      D3DXCreateVolumeTexture(device, 8, 4, 2, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, &volume),
      D3D_OK);
  D3DVOLUME_DESC volumeDesc{};
  ASSERT_EQ(volume->GetLevelDesc(0, &volumeDesc), D3D_OK);
  EXPECT_EQ(volumeDesc.Width, 8u);
  EXPECT_EQ(volumeDesc.Height, 4u);
  EXPECT_EQ(volumeDesc.Depth, 2u);
  EXPECT_EQ(volumeDesc.Format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(volume->GetLevelCount(), 4u);
  volume->Release();

  IDirect3DCubeTexture9* cube = nullptr;
  // The one size is the edge of the square faces; 0 levels at 16 gives 16, 8, 4, 2, 1.
  ASSERT_EQ(D3DXCreateCubeTexture(device, 16, 0, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &cube), D3D_OK);
  D3DSURFACE_DESC cubeDesc{};
  ASSERT_EQ(cube->GetLevelDesc(0, &cubeDesc), D3D_OK);
  EXPECT_EQ(cubeDesc.Width, 16u);
  EXPECT_EQ(cubeDesc.Format, D3DFMT_R5G6B5);
  EXPECT_EQ(cube->GetLevelCount(), 5u);
  cube->Release();
}
