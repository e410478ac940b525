/*
 * Checks D3DXSaveTextureToFileW by filling small textures with known bytes, saving them and
 * decoding the file again. The expected texels are either fixed colours or the output of
 * savedTexturePattern, which is kept per level or face and compared byte for byte. fill copies the
 * bytes into a locked level, and readBack turns the saved file into a DecodedImage. The fixture
 * moves the process into a scratch folder, so the relative file names in the tests rely on that
 * working folder.
 */
#include <filesystem>

#include "TextureTestSupport.h"
#include <platform/win32/FileSystem.h>
#include <tests/support/ScratchDir.h>

using namespace texture_test;
using image_test::argbAt;
using platform::d3dx9::DecodedImage;

namespace {

// Writes `texels` (as the format packs them, row after row) into a level.
void fill(IDirect3DTexture9* texture, UINT level, const std::vector<BYTE>& texels) {
  const D3DSURFACE_DESC desc = levelDesc(texture, level);
  const platform::d3d9::FormatInfo* info = platform::d3d9::formatInfo(desc.Format);
  // Rows are counted in blocks and rounded up, so a level narrower than a block still has one. A
  // DXT1 level 8 texels wide, with side 4, gives (8 + 3) / 4 = 2 blocks a row; one 1 texel wide
  // gives (1 + 3) / 4 = 1.
  const UINT side = info->blockSize();
  const std::size_t rowBytes = std::size_t{(desc.Width + side - 1) / side} * info->bytes;
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
  // The row count comes from the data, so texels must hold whole rows; a partial last row would
  // make memcpy read past its end. Locked rows lie Pitch bytes apart, which may be more than
  // rowBytes.
  for (std::size_t row = 0; row * rowBytes < texels.size(); ++row) {
    std::memcpy(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch,
                texels.data() + row * rowBytes, rowBytes);
  }
  texture->UnlockRect(level);
}

// The seed is a BYTE and wraps at 256; as 41 is odd, the bytes run through all 256 values before
// repeating. Seed 0 starts 41, 82, 123 and seed 1 starts 42, 83, 124, so swapped levels show up.
std::vector<BYTE> savedTexturePattern(std::size_t size, BYTE seed) {
  std::vector<BYTE> bytes(size);
  for (BYTE& b : bytes) {
    b = seed += 41;
  }
  return bytes;
}

// Returns a value, so it can't use the ASSERT macros, which need a void function. After a failed
// read the test goes on with whatever image this returns.
DecodedImage readBack(const wchar_t* path) {
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(platform::win32::readFile(path, bytes));
  DecodedImage image;
  EXPECT_TRUE(platform::d3dx9::decodeImage(bytes.data(), bytes.size(), image));
  return image;
}

}  // namespace

// Each test saves into a folder of its own, its working folder while it
// runs.
class TextureSaveTest : public TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    std::filesystem::current_path(scratch_.path());
  }
  void TearDown() override {
    // Members are destroyed after TearDown, so the process has left the folder before scratch_
    // goes.
    std::filesystem::current_path(previous_);
    TextureTest::TearDown();
  }

 private:
  testing_support::ScratchDir scratch_;
  // Taken when the fixture is constructed, before SetUp changes the working folder.
  std::filesystem::path previous_ = std::filesystem::current_path();
};

// The screenshot's way: a system-memory copy of the back buffer saved as a
// PNG; other formats are widened to 8 bits per channel.
TEST_F(TextureSaveTest, SavesPngFilesThatReadBackEqual) {
  const struct {
    const char* name;
    D3DFORMAT format;
    std::vector<BYTE> texels;  // 2 x 1, as the format packs them
    D3DFORMAT fileFormat;
    // Both texels as 0xAARRGGBB. The packed bytes are little endian: 0x80, 0x8F is the A4R4G4B4
    // value 0x8F80, whose digits are doubled to 0x88FF8800. Sources without alpha read back
    // opaque, so the spare 0x04 of the X8R8G8B8 case becomes 0xFF.
    DWORD first, second;
  } cases[] = {
      {"with alpha",
       D3DFMT_A8R8G8B8,
       {0x30, 0x20, 0x10, 0x80, 0x01, 0x02, 0x03, 0x04},
       D3DFMT_A8R8G8B8,
       0x80102030,
       0x04030201},
      {"back buffer",
       D3DFMT_X8R8G8B8,
       {0x30, 0x20, 0x10, 0x00, 0x01, 0x02, 0x03, 0x04},
       D3DFMT_X8R8G8B8,
       0xFF102030,
       0xFF030201},
      {"16-bit back buffer",
       D3DFMT_R5G6B5,
       {0x00, 0xF8, 0x1F, 0x00},
       D3DFMT_X8R8G8B8,
       0xFFFF0000,
       0xFF0000FF},
      {"16-bit with alpha",
       D3DFMT_A4R4G4B4,
       {0x80, 0x8F, 0x0F, 0xF0},
       D3DFMT_A8R8G8B8,
       0x88FF8800,
       0xFF0000FF},
  };
  // Made as "shots", saved to as "Shots\" and read as "shots/", so the save has to find the folder
  // whatever the case and separator.
  std::filesystem::create_directory("shots");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTexture(device, 2, 1, 1, 0, c.format, D3DPOOL_SYSTEMMEM, &texture), D3D_OK);
    fill(texture, 0, c.texels);
    // A Windows path; an earlier file of the name is replaced.
    ASSERT_EQ(D3DXSaveTextureToFileW(L"Shots\\Screenshot_0.png", D3DXIFF_PNG, texture, nullptr),
              D3D_OK);
    texture->Release();
    const DecodedImage back = readBack(L"shots/Screenshot_0.png");
    EXPECT_EQ(back.info.ImageFileFormat, D3DXIFF_PNG);
    EXPECT_EQ(back.info.Format, c.fileFormat);
    // Ends the test on a wrong width, before surfaces[0] is indexed.
    ASSERT_EQ(back.info.Width, 2u);
    EXPECT_EQ(argbAt(back.surfaces[0], 0, 0), c.first);
    EXPECT_EQ(argbAt(back.surfaces[0], 1, 0), c.second);
  }
}

// Every level (and face) in the texture's own format, or a wider one that
// DDS files have.
TEST_F(TextureSaveTest, SavesDdsFilesThatReadBackEqual) {
  for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_DXT1, D3DFMT_A16B16G16R16F, D3DFMT_R32F}) {
    SCOPED_TRACE(format);
    IDirect3DTexture9* texture = nullptr;
    // 0 levels asks for the full chain: 8 x 4, 4 x 2, 2 x 1 and 1 x 1. The DXT1 texture thus has
    // levels smaller than its 4 x 4 block.
    ASSERT_EQ(D3DXCreateTexture(device, 8, 4, 0, 0, format, D3DPOOL_MANAGED, &texture), D3D_OK);
    std::vector<std::vector<BYTE>> levels;
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
      levels.push_back(
          savedTexturePattern(levelBytes(texture, level).size(), static_cast<BYTE>(level)));
      fill(texture, level, levels.back());
    }
    ASSERT_EQ(D3DXSaveTextureToFileW(L"dump.dds", D3DXIFF_DDS, texture, nullptr), D3D_OK);
    texture->Release();
    const DecodedImage back = readBack(L"dump.dds");
    EXPECT_EQ(back.info.Format, format);
    EXPECT_EQ(back.info.Width, 8u);
    EXPECT_EQ(back.info.Height, 4u);
    // Has to hold before the loop, which looks up a surface for each level that was filled.
    ASSERT_EQ(back.info.MipLevels, levels.size());
    for (UINT level = 0; level < levels.size(); ++level) {
      EXPECT_EQ(back.surface(0, level).bytes, levels[level]) << level;
    }
  }

  IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(D3DXCreateCubeTexture(device, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube),
            D3D_OK);
  std::vector<std::vector<BYTE>> faces;
  for (UINT face = 0; face < 6; ++face) {
    // 64 bytes are 4 x 4 texels of 4 bytes. The seeds 0, 3, 6 and so on give each face other
    // bytes, so faces saved in the wrong order fail.
    faces.push_back(savedTexturePattern(64, static_cast<BYTE>(face * 3)));
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0), D3D_OK);
    for (UINT row = 0; row < 4; ++row) {
      std::memcpy(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch, &faces[face][row * 16],
                  16);
    }
    cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
  }
  ASSERT_EQ(D3DXSaveTextureToFileW(L"cube.dds", D3DXIFF_DDS, cube, nullptr), D3D_OK);
  cube->Release();
  const DecodedImage back = readBack(L"cube.dds");
  EXPECT_EQ(back.info.ResourceType, D3DRTYPE_CUBETEXTURE);
  for (UINT face = 0; face < 6; ++face) {
    EXPECT_EQ(back.surface(face, 0).bytes, faces[face]) << face;
  }
}

TEST_F(TextureSaveTest, DdsFilesWidenFormatsTheyHaveNoPlaceFor) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(D3DXCreateTexture(device, 2, 1, 1, 0, D3DFMT_A4L4, D3DPOOL_MANAGED, &texture), D3D_OK);
  // Alpha is the high nibble and luminance the low one. 0x5A has alpha 5 and luminance 10, which
  // widen to 0x55 and to 0xAA in red, green and blue.
  fill(texture, 0, {0xF0, 0x5A});
  ASSERT_EQ(D3DXSaveTextureToFileW(L"small.dds", D3DXIFF_DDS, texture, nullptr), D3D_OK);
  texture->Release();
  const DecodedImage back = readBack(L"small.dds");
  EXPECT_EQ(back.info.Format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(argbAt(back.surfaces[0], 0, 0), 0xFF000000u);
  EXPECT_EQ(argbAt(back.surfaces[0], 1, 0), 0x55AAAAAAu);
}

TEST_F(TextureSaveTest, SaveFailuresWriteNothing) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(D3DXCreateTexture(device, 2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
            D3D_OK);
  EXPECT_EQ(D3DXSaveTextureToFileW(L"a.bmp", D3DXIFF_BMP, texture, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXSaveTextureToFileW(L"a.jpg", D3DXIFF_JPG, texture, nullptr), D3DERR_INVALIDCALL);
  // The arguments are valid here but the folder doesn't exist, hence E_FAIL rather than
  // D3DERR_INVALIDCALL.
  EXPECT_EQ(D3DXSaveTextureToFileW(L"missing\\a.png", D3DXIFF_PNG, texture, nullptr), E_FAIL);
  EXPECT_EQ(D3DXSaveTextureToFileW(L"a.png", D3DXIFF_PNG, nullptr, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXSaveTextureToFileW(nullptr, D3DXIFF_PNG, texture, nullptr), D3DERR_INVALIDCALL);
  texture->Release();
  EXPECT_FALSE(std::filesystem::exists("a.bmp"));
  EXPECT_FALSE(std::filesystem::exists("a.jpg"));
  EXPECT_FALSE(std::filesystem::exists("a.png"));
}
