// What the sampler reads: every texture format the system stores, the mip
// level chosen by the footprint, automatic mip levels, and textures that
// change after they were first drawn.

#include <cstdint>
#include <vector>

#include <tests/platform/d3d9/RasterFixture.h>

namespace d3d9_test {
namespace {

// Draws small textured quads and reads the target back pixel by pixel, so that what the sampler
// fetched can be compared with a known colour. SetUp makes a 16 by 16 target and has stage 0 pass
// the texel through, so the quad's own colour plays no part until a test changes the stage. The
// tests bind a texture to stage 0, call drawQuad and check picture(). Quads start at -0.5 because
// Direct3D 9 puts pixel centres at whole coordinates: -0.5 to 3.5 covers pixels 0 to 3 exactly,
// and the ratio of texels to pixels decides the mip level.
class RasterTextures : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    makeTarget(16, 16);
    // The texel itself, colour and alpha, unblended.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  }

  // One filter serves for shrinking and enlarging alike, so it does not matter on which side scale
  // 1 is counted. Point filtering, the default, keeps neighbouring texels out of the result;
  // D3DTEXF_LINEAR as the mip filter still blends two levels.
  void mipFilter(DWORD mip, DWORD filter = D3DTEXF_POINT) {
    device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, mip);
  }
};

TEST_F(RasterTextures, EveryStoredFormatReadsAsItsColour) {
  struct Case {
    D3DFORMAT format;
    // The length of bytes: two texels in the plain formats, one block of 4 by 4 texels in the DXT
    // ones.
    int rowBytes;
    std::vector<std::uint8_t> bytes;  // the first row (or row of blocks)
    // Written as A8R8G8B8 whatever the format. Channels a format lacks have fixed values: a
    // missing alpha reads as FF, the colour of D3DFMT_A8 as black, and green and blue of
    // D3DFMT_R32F as FF.
    std::uint32_t first, second;      // texels (0, 0) and (1, 0)
  };
  // Texels are little-endian and short channels widen by repeating their top bits. In the R5G6B5
  // row 0x08, 0x84 is 0x8408: red 16, green 32 and blue 8 become 0x84, 0x82 and 0x42. Block
  // indices start at the lowest bits: 0x0B in the second DXT1 row gives index 3, then index 2. In
  // the DXT5 row 0x88 holds three-bit indices 0 and 1, which pick the end points FF and 00 as
  // alpha.
  const Case cases[] = {
      {D3DFMT_A8R8G8B8,
       8,
       {0x20, 0x40, 0xC0, 0x80, 0x44, 0x33, 0x22, 0x11},
       0x80C04020,
       0x11223344},
      {D3DFMT_X8R8G8B8,
       8,
       {0x20, 0x40, 0xC0, 0x00, 0x44, 0x33, 0x22, 0x11},
       0xFFC04020,
       0xFF223344},
      {D3DFMT_A4R4G4B4, 4, {0x42, 0x8C, 0x0F, 0xF0}, 0x88CC4422, 0xFF0000FF},
      {D3DFMT_R5G6B5, 4, {0x08, 0x84, 0x1F, 0xF8}, 0xFF848242, 0xFFFF00FF},
      {D3DFMT_A1R5G5B5, 4, {0x10, 0xFC, 0x10, 0x7C}, 0xFFFF0084, 0x00FF0084},
      {D3DFMT_X1R5G5B5, 4, {0x10, 0x7C, 0xE0, 0x03}, 0xFFFF0084, 0xFF00FF00},
      {D3DFMT_A8, 2, {0x7F, 0xFF}, 0x7F000000, 0xFF000000},
      {D3DFMT_L8, 2, {0x40, 0xFF}, 0xFF404040, 0xFFFFFFFF},
      {D3DFMT_A8L8, 4, {0x40, 0x80, 0xFF, 0x00}, 0x80404040, 0x00FFFFFF},
      {D3DFMT_A16B16G16R16F,
       16,
       {0x00, 0x3C, 0x00, 0x38, 0x00, 0x34, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x3C},
       0x00FF8040,
       0xFF000000},
      {D3DFMT_R32F, 8, {0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0x3F}, 0xFF80FFFF, 0xFFFFFFFF},
      // Red and blue end points, indices 0, 1, 2, 3 along the first row.
      {D3DFMT_DXT1, 8, {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0}, 0xFFFF0000, 0xFF0000FF},
      // End points in the other order: three colours and transparent black.
      {D3DFMT_DXT1, 8, {0x1F, 0x00, 0x00, 0xF8, 0x0B, 0, 0, 0}, 0x00000000, 0xFF800080},
      {D3DFMT_DXT3,
       16,
       {0xF8, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0},
       0x88FF0000,
       0xFF0000FF},
      {D3DFMT_DXT5,
       16,
       {0xFF, 0x00, 0x88, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0},
       0xFFFF0000,
       0x000000FF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << c.format);
    IDirect3DTexture9* texture = makeRawTexture(4, 4, c.format, c.bytes, c.rowBytes);
    ASSERT_NE(texture, nullptr);
    device->SetTexture(0, texture);
    // Wipes the picture of the format before, which a draw that did nothing would otherwise leave
    // to be read again.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    drawQuad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF);
    const auto p = picture();
    EXPECT_EQ(p.at(0, 0), c.first);
    EXPECT_EQ(p.at(1, 0), c.second);
  }
}

// DXT1's three-colour midpoint is the mean of its end points rounded half
// up, in every channel whose two ends sum to an odd number.
TEST_F(RasterTextures, Dxt1ThreeColourMidpointRoundsHalvesUp) {
  struct Case {
    const char* what;
    std::uint16_t first, second;  // 5:6:5; first <= second: three colours
    std::uint32_t midpoint;
  };
  // The ends are widened to eight bits before they are averaged. Red 4 of 31 becomes 33, and (0 +
  // 33) / 2 = 16.5 gives 17, or 0x11; green 16 of 63 becomes 65, and 32.5 gives 33, or 0x21; blue
  // 1 and 4 become 8 and 33, and 20.5 gives 21, or 0x15. Rounding down would fail these rows but
  // not the even one.
  const Case cases[] = {
      {"black and white", 0x0000, 0xFFFF, 0xFF808080},
      {"red 0 and 33", 0x0000, 0x2000, 0xFF110000},
      {"green 0 and 65", 0x0000, 0x0200, 0xFF002100},
      {"blue 8 and 33", 0x0001, 0x0004, 0xFF000015},
      {"an even sum is exact", 0x0800, 0x1800, 0xFF100000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The end points are stored low byte first, ahead of the four index bytes, one for each row of
    // texels.
    const std::vector<std::uint8_t> block = {static_cast<std::uint8_t>(c.first),
                                             static_cast<std::uint8_t>(c.first >> 8),
                                             static_cast<std::uint8_t>(c.second),
                                             static_cast<std::uint8_t>(c.second >> 8),
                                             0xAA,
                                             0xAA,
                                             0xAA,
                                             0xAA};  // every texel index 2
    device->SetTexture(0, makeRawTexture(4, 4, D3DFMT_DXT1, block, 8));
    drawQuad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF);
    EXPECT_EQ(picture().at(0, 0), c.midpoint);
  }
}

TEST_F(RasterTextures, TheFootprintChoosesTheMipLevel) {
  // Level l is grey 0x10 + 0x30 * l throughout.
  IDirect3DTexture9* texture = makeTexture(
      16, 16,
      [](int x, int) {
        // The level is taken from the thousands of x, so the callback relies on makeTexture adding
        // 1000 for each level; within a level x stays below 16 and the division drops it.
        return 0xFF000000u | (0x10u + 0x30u * static_cast<std::uint32_t>(x / 1000)) * 0x010101u;
      },
      D3DFMT_A8R8G8B8, 0, 0);
  device->SetTexture(0, texture);
  const auto level = [](std::uint32_t l) { return 0xFF000000u | (0x10u + 0x30u * l) * 0x010101u; };
  struct Case {
    const char* what;
    DWORD mip, maxMipLevel;
    float size;  // on screen, for 16 texels
    std::uint32_t expected;
  };
  // The level is the base 2 logarithm of texels per pixel: 16 texels over 4 pixels is 4, so level
  // 2. The last row has 1.414 texels per pixel, which is level 0.5, halfway between 0x10 and 0x40:
  // 0x28.
  const Case cases[] = {
      {"scale 1: level 0", D3DTEXF_POINT, 0, 16, level(0)},
      {"half: level 1", D3DTEXF_POINT, 0, 8, level(1)},
      {"quarter: level 2", D3DTEXF_POINT, 0, 4, level(2)},
      {"no mip filter: level 0", D3DTEXF_NONE, 0, 4, level(0)},
      {"most detailed level 1", D3DTEXF_POINT, 1, 16, level(1)},
      {"between 0 and 1, blended", D3DTEXF_LINEAR, 0, 16 / 1.41421356f, 0xFF282828},
  };
  for (const Case& c : cases) {
    mipFilter(c.mip);
    device->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, c.maxMipLevel);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    drawQuad(-0.5f, -0.5f, c.size - 0.5f, c.size - 0.5f, 0xFFFFFFFF);
    // Pixel (1, 1) lies inside even the smallest quad, 4 pixels wide. The greys have equal
    // channels, so the low byte stands for all three, and the tolerance of 1 allows for rounding
    // in the blend.
    const std::uint32_t got = picture().at(1, 1);
    EXPECT_NEAR(static_cast<int>(got & 0xFF), static_cast<int>(c.expected & 0xFF), 1) << c.what;
  }
}

TEST_F(RasterTextures, AutomaticMipLevelsFollowLevelZero) {
  // On a checkerboard every 2 by 2 block holds two black and two white texels, so level 1 is 127.5
  // throughout, rounded to 0x80. Drawing 8 texels over 4 pixels selects that level.
  IDirect3DTexture9* texture = makeTexture(
      8, 8, [](int x, int y) { return (x + y) & 1 ? 0xFFFFFFFFu : 0xFF000000u; }, D3DFMT_A8R8G8B8,
      D3DUSAGE_AUTOGENMIPMAP, 0);
  device->SetTexture(0, texture);
  mipFilter(D3DTEXF_POINT);
  drawQuad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF);
  EXPECT_EQ(picture().at(1, 1), 0xFF808080u) << "level 1 averages black and white";

  // The texture stays bound, so the change must be noticed without another SetTexture.
  fillLevel(texture, 0, [](int, int) { return 0xFFFF0000u; });
  drawQuad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF);
  EXPECT_EQ(picture().at(1, 1), 0xFFFF0000u) << "rebuilt after level 0 changed";
}

TEST_F(RasterTextures, ConvertedTexturesFollowTheirChanges) {
  // R5G6B5 is converted for sampling; a new lock must be seen.
  IDirect3DTexture9* texture = makeRawTexture(2, 1, D3DFMT_R5G6B5, {0x1F, 0xF8, 0x1F, 0xF8}, 4);
  device->SetTexture(0, texture);
  drawQuad(-0.5f, -0.5f, 1.5f, 0.5f, 0xFFFFFFFF);
  EXPECT_EQ(picture().at(0, 0), 0xFFFF00FFu);
  D3DLOCKED_RECT locked{};
  // The lock takes the whole level, and nothing is bound anew afterwards: the second draw has to
  // find out by itself that its converted copy is stale.
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  const std::uint8_t green[4] = {0xE0, 0x07, 0xE0, 0x07};
  std::memcpy(locked.pBits, green, sizeof green);
  texture->UnlockRect(0);
  drawQuad(-0.5f, -0.5f, 1.5f, 0.5f, 0xFFFFFFFF);
  EXPECT_EQ(picture().at(0, 0), 0xFF00FF00u);
}

// A texture made again and again (as default-pool textures are on every
// device reset) leaves nothing converted behind when it goes; a texture
// still alive keeps its copy.
TEST_F(RasterTextures, ConvertedCopiesGoWithTheirTexture) {
  IDirect3DTexture9* kept = makeRawTexture(2, 1, D3DFMT_R5G6B5, {0x1F, 0xF8, 0x1F, 0xF8}, 4);
  device->SetTexture(0, kept);
  drawQuad(-0.5f, -0.5f, 1.5f, 0.5f, 0xFFFFFFFF);
  // Measured after a draw, since that is when the texture has been sampled and its copy exists.
  // This is the level the count must return to in each round.
  const std::size_t keptWords = platform::d3d9::cachedTexelWords(device);
  ASSERT_GT(keptWords, 0u);
  for (int round = 0; round < 20; ++round) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(
        device->CreateTexture(64, 64, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &texture, nullptr),
        D3D_OK);
    device->SetTexture(0, texture);
    drawQuad(-0.5f, -0.5f, 15.5f, 15.5f, 0xFFFFFFFF);
    EXPECT_GE(platform::d3d9::cachedTexelWords(device), keptWords + 64 * 64);
    // The binding keeps a texture alive as well, so it has to go before Release can end the
    // texture and its copy.
    device->SetTexture(0, nullptr);
    texture->Release();
    // An exact match catches both a copy left behind and the loss of the copy that belongs to
    // kept.
    EXPECT_EQ(platform::d3d9::cachedTexelWords(device), keptWords) << "round " << round;
  }
  device->SetTexture(0, kept);
  drawQuad(-0.5f, -0.5f, 1.5f, 0.5f, 0xFFFFFFFF);
  EXPECT_EQ(picture().at(0, 0), 0xFFFF00FFu);
}

TEST_F(RasterTextures, ARenderTargetTextureShowsItsLatestPicture) {
  IDirect3DSurface9* main = target;
  IDirect3DTexture9* canvas = makeTexture(
      8, 8, [](int, int) { return 0u; }, D3DFMT_X8R8G8B8,
      D3DUSAGE_RENDERTARGET | D3DUSAGE_AUTOGENMIPMAP, 0);
  IDirect3DSurface9* surface = nullptr;
  ASSERT_EQ(canvas->GetSurfaceLevel(0, &surface), D3D_OK);
  own(surface);
  mipFilter(D3DTEXF_POINT);
  // Painted once by a draw, once by a clear.
  const D3DCOLOR colours[] = {0xFF3060C0, 0xFFC06030};
  for (const D3DCOLOR colour : colours) {
    device->SetRenderTarget(0, surface);
    if (colour == colours[0]) {
      device->SetTexture(0, nullptr);
      // The canvas cannot supply its own colour while it is being painted, so the quad's diffuse
      // colour is used for this one draw and the texture argument is put back after it.
      device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
      drawQuad(-0.5f, -0.5f, 7.5f, 7.5f, colour);
      device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    } else {
      device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
    }
    // Painting must be over before the canvas is sampled. Setting the target also resets the
    // viewport to the full size of the main one.
    device->SetRenderTarget(0, main);
    device->SetTexture(0, canvas);
    drawQuad(-0.5f, -0.5f, 1.5f, 1.5f, 0xFFFFFFFF);  // a quarter: level 2
    // Level 2 matches only if the smaller levels were rebuilt from the new picture; the second
    // colour shows that a clear counts as a change just as a draw does.
    EXPECT_EQ(picture().at(0, 0), colour);
  }
}

}  // namespace
}  // namespace d3d9_test
