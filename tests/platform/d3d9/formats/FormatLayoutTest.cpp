// Memory layouts of locked levels: what the program reads and writes
// through LockRect must be Direct3D's byte order for each format.

#include <cstring>
#include <vector>

#include <platform/d3d9/formats/Image.h>
#include <platform/d3d9/rasterizer/ImageFills.h>
#include <tests/platform/d3d9/D3D9Fixture.h>

namespace d3d9_test {
namespace {

// Checks memory layouts by writing through one path and comparing raw bytes or pointer distances.
// The device tests fill render targets with a colour and compare the first texel, or lock managed
// textures and compare pitches and the addresses that partial locks return. They need the device
// made in the fixture's set-up, after the base class's own. The depth-stencil test works on images
// in memory and uses no device.
class FormatLayout : public D3D9Test {
 protected:
  void SetUp() override {
    D3D9Test::SetUp();
    makeDevice();
  }
};

struct FillCase {
  D3DFORMAT format;
  D3DCOLOR color;
  // The length matters too: only this many bytes of the read-back are compared.
  std::vector<std::uint8_t> bytes;  // the first texel in memory
};

TEST_F(FormatLayout, FilledTargetsHoldTheFormatsByteOrder) {
  // Bytes are listed lowest address first. For R5G6B5, full red is 31 << 11 = 0xF800, so memory
  // holds 00 then F8. For A2R10G10B10, alpha 3 << 30 and red 0x3FF << 20 make 0xFFF00000, hence 00
  // 00 F0 FF.
  const FillCase cases[] = {
      {D3DFMT_A8R8G8B8, 0x80402010, {0x10, 0x20, 0x40, 0x80}},
      {D3DFMT_X8R8G8B8, 0x80402010, {0x10, 0x20, 0x40, 0x00}},
      {D3DFMT_R8G8B8, 0x80402010, {0x10, 0x20, 0x40}},
      {D3DFMT_R5G6B5, 0xFFFF0000, {0x00, 0xF8}},
      {D3DFMT_X1R5G5B5, 0xFFFF0000, {0x00, 0x7C}},
      {D3DFMT_A1R5G5B5, 0xFFFF0000, {0x00, 0xFC}},
      {D3DFMT_A4R4G4B4, 0x80FF0000, {0x00, 0x8F}},  // byte 1: alpha high, red low
      {D3DFMT_A8, 0x80FFFFFF, {0x80}},
      {D3DFMT_A2R10G10B10, 0xFFFF0000, {0x00, 0x00, 0xF0, 0xFF}},
      {D3DFMT_G16R16, 0xFFFF0000, {0xFF, 0xFF, 0x00, 0x00}},
      {D3DFMT_A16B16G16R16, 0xFFFF0000, {0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF}},
      {D3DFMT_L16, 0xFFFF0000, {0xFF, 0xFF}},
      {D3DFMT_R16F, 0xFFFF0000, {0x00, 0x3C}},
      {D3DFMT_A16B16G16R16F, 0xFFFF0000, {0x00, 0x3C, 0, 0, 0, 0, 0x00, 0x3C}},
      {D3DFMT_R32F, 0xFFFF0000, {0x00, 0x00, 0x80, 0x3F}},
      {D3DFMT_A32B32G32R32F,
       0xFFFF0000,
       {0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F}},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.format);
    IDirect3DTexture9* texture = nullptr;
    // Direct3D allows render targets only in the default pool, where a texture of this usage
    // cannot be locked, so the bytes are fetched with readTarget below.
    ASSERT_EQ(device->CreateTexture(4, 2, 1, D3DUSAGE_RENDERTARGET, c.format, D3DPOOL_DEFAULT,
                                    &texture, nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
    D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    EXPECT_EQ(desc.Format, c.format) << "a texture keeps the format it was made with";
    ASSERT_EQ(device->ColorFill(surface, nullptr, c.color), D3D_OK);
    const std::vector<std::uint8_t> bytes = readTarget(surface);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + c.bytes.size()), c.bytes);
    // GetSurfaceLevel added a reference, so the surface is released as well as the texture.
    surface->Release();
    texture->Release();
  }
}

TEST_F(FormatLayout, RowsArePitchApartAndStartOnFourBytes) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(3, 2, 1, 0, D3DFMT_R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
            D3D_OK);
  D3DLOCKED_RECT whole{};
  ASSERT_EQ(texture->LockRect(0, &whole, nullptr, 0), D3D_OK);
  EXPECT_EQ(whole.Pitch, 12) << "3 texels of 3 bytes, padded to 12";
  ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
  const RECT oneTexel{2, 1, 3, 2};
  D3DLOCKED_RECT part{};
  ASSERT_EQ(texture->LockRect(0, &part, &oneTexel, 0), D3D_OK);
  // The texel at column 2 of row 1 lies one pitch plus two texels on, 18 bytes. The two pointers
  // come from separate locks, so this also needs the level to stay at one address between them.
  EXPECT_EQ(static_cast<std::uint8_t*>(part.pBits) - static_cast<std::uint8_t*>(whole.pBits),
            12 + 2 * 3);
  texture->UnlockRect(0);
  texture->Release();
}

TEST_F(FormatLayout, CompressedLevelsAreRowsOfBlocks) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(8, 8, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture, nullptr),
            D3D_OK);
  // Asking for 0 levels makes the full chain: 8, 4, 2 and 1 texels wide.
  EXPECT_EQ(texture->GetLevelCount(), 4u);
  D3DLOCKED_RECT whole{};
  ASSERT_EQ(texture->LockRect(0, &whole, nullptr, 0), D3D_OK);
  EXPECT_EQ(whole.Pitch, 16) << "two 8-byte blocks per row of blocks";
  texture->UnlockRect(0);

  const RECT lowerRightBlock{4, 4, 8, 8};
  D3DLOCKED_RECT block{};
  ASSERT_EQ(texture->LockRect(0, &block, &lowerRightBlock, 0), D3D_OK);
  // Offsets count in blocks: texel (4, 4) is block (1, 1), one 16-byte row of blocks and one
  // 8-byte block in.
  EXPECT_EQ(static_cast<std::uint8_t*>(block.pBits) - static_cast<std::uint8_t*>(whole.pBits),
            16 + 8);
  texture->UnlockRect(0);

  // Left 2 and right 6 are not multiples of four, so the lock must be refused, and no unlock
  // follows it.
  const RECT splitsBlocks{2, 0, 6, 4};
  EXPECT_EQ(texture->LockRect(0, &block, &splitsBlocks, 0), D3DERR_INVALIDCALL);
  // A level smaller than a block is one whole block.
  D3DLOCKED_RECT small{};
  EXPECT_EQ(texture->LockRect(3, &small, nullptr, 0), D3D_OK);
  EXPECT_EQ(small.Pitch, 8);
  texture->UnlockRect(3);
  texture->Release();
}

// A clear of only the depth or only the stencil leaves the other part of
// every texel as it was, whichever bits the format gives each part.
TEST(DepthStencilFill, APartialFillKeepsTheOtherPart) {
  using platform::d3d9::formatInfo;
  const D3DFORMAT formats[] = {D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D15S1};
  const float depth = 0.75f, firstDepth = 0.25f;
  // The two stencil values differ in every one of their eight bits, so a changed stencil shows
  // even where the format keeps only four bits or one.
  const std::uint32_t stencil = 0xA5, firstStencil = 0x5A;
  for (const D3DFORMAT format : formats) {
    SCOPED_TRACE(format);
    const platform::d3d9::FormatInfo* info = formatInfo(format);
    ASSERT_NE(info, nullptr);
    // Right and bottom are exclusive: columns 1 and 2 of both rows are filled, leaving columns 0
    // and 3 to show any spill.
    const D3DBOX box{1, 0, 3, 2, 0, 1};
    for (const bool depthOnly : {true, false}) {
      // A new image for each pass keeps the depth-only fill from affecting the stencil-only one.
      platform::d3d9::Image image;
      ASSERT_TRUE(image.allocate(*info, 4, 2));
      platform::d3d9::fillDepthStencil(image, {0, 0, 4, 2, 0, 1}, &firstDepth, &firstStencil);
      std::uint8_t expected[8] = {};
      std::memcpy(expected, image.at(0, 0), info->bytes);
      // The expected texel is a copy of the first fill with one part rewritten by the single-texel
      // writer; a null pointer leaves that part alone.
      platform::d3d9::writeDepthStencil(*info, expected, depthOnly ? &depth : nullptr,
                                        depthOnly ? nullptr : &stencil);
      std::uint8_t untouched[8] = {};
      // Copied before the partial fill, since a copy taken afterwards would hide a fill that
      // spread over the whole image.
      std::memcpy(untouched, image.at(0, 0), info->bytes);
      platform::d3d9::fillDepthStencil(image, box, depthOnly ? &depth : nullptr,
                                       depthOnly ? nullptr : &stencil);
      for (UINT y = 0; y < 2; ++y) {
        for (UINT x = 0; x < 4; ++x) {
          const bool inside = x >= 1 && x < 3;
          EXPECT_EQ(std::memcmp(image.at(x, y), inside ? expected : untouched, info->bytes), 0)
              << (depthOnly ? "depth " : "stencil ") << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace d3d9_test
