/*
 * Builds small image files in memory from known texels, loads them through the D3DX texture
 * functions and compares the texels and level sizes that come out with values worked out by hand.
 * PNG files supply plain images, DDS files supply mip levels, cube maps, volumes, block
 * compression and float texels. Most tests walk a table of cases that differ in one load option,
 * such as size, filter, format or colour key. The calls hand out a texture that the test owns and
 * releases at the end of each case. Later tests cover damaged input, device limits and failed
 * creation.
 */
#include <cstring>
#include <limits>
#include <string>

#include "TextureTestSupport.h"
#include <platform/d3d9/DeviceTestHooks.h>
#include <platform/d3dx9/DxtDecoder.h>

using namespace texture_test;
using image_test::patterned;
using platform::d3dx9::DecodedImage;

namespace {

// Distinct opaque-to-translucent colours, one per texel.
std::vector<DWORD> distinctTexels(UINT count) {
  // Usable for up to 22 texels: from index 22 on, the colour sum passes 24 bits and would run into
  // the alpha byte. Alpha starts at 0x80, so no texel equals the transparent black that marks
  // padding.
  std::vector<DWORD> texels;
  for (UINT i = 0; i < count; ++i) {
    texels.push_back(((0x80 + i) << 24) | (i * 0x0B0D11u + 0x102030u));
  }
  return texels;
}

// The channels are not masked, so each must be at most 255 or it would spill into its neighbour.
DWORD argb(DWORD a, DWORD r, DWORD g, DWORD b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Gives a reference into the image, not a copy, so the image must outlive its use.
const std::vector<BYTE>& bytesOf(const DecodedImage& image, UINT face, UINT level) {
  return image.surface(face, level).bytes;
}

}  // namespace

// The file's size rounded up to powers of two unless a size is given; with
// no filter the image sits unscaled in the top-left corner and the rest is
// transparent black. The info always tells the file's own size.
TEST_F(TextureTest, SizesFromTheFileAndUnscaledPlacement) {
  // Neither 3 nor 5 is a power of two, so rounding shows on both sides: 3 becomes 4 and 5 becomes
  // 8.
  const std::vector<DWORD> texels = distinctTexels(15);
  const std::vector<BYTE> file = png(3, 5, texels);
  // Width and height are settled apart: with only the height given as 5, the width still rounds up
  // to 4 while the 5 stays as it is.
  const struct {
    const char* name;
    UINT width, height, madeWidth, madeHeight;
  } cases[] = {
      {"default: powers of two", D3DX_DEFAULT, D3DX_DEFAULT, 4, 8},
      {"zero: as default", 0, 0, 4, 8},
      {"non-power-of-two default: the file's size", D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 3,
       5},
      {"from the file", D3DX_FROM_FILE, D3DX_FROM_FILE, 3, 5},
      {"given sizes", 6, 10, 6, 10},
      {"one side given", D3DX_DEFAULT, 5, 4, 5},
      {"smaller than the image: cut", 2, 2, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info;
    ASSERT_EQ(load(file, {.width = c.width, .height = c.height}, &texture, &info), D3D_OK);
    EXPECT_EQ(levelDesc(texture).Width, c.madeWidth);
    EXPECT_EQ(levelDesc(texture).Height, c.madeHeight);
    EXPECT_EQ(info.Width, 3u);
    EXPECT_EQ(info.Height, 5u);
    EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8);
    const std::vector<DWORD> made = levelArgb(texture, 0);
    for (UINT y = 0; y < c.madeHeight; ++y) {
      for (UINT x = 0; x < c.madeWidth; ++x) {
        // The file's rows are 3 texels apart and the texture's madeWidth apart. In the 2 x 2 case
        // that leaves texels 0, 1, 3 and 4 of the file.
        const DWORD expected = x < 3 && y < 5 ? texels[y * 3 + x] : 0u;
        EXPECT_EQ(made[y * c.madeWidth + x], expected) << x << "," << y;
      }
    }
    texture->Release();
  }
}

// A format with an unused byte is placed like any other; the unused byte
// comes out zero, whatever the file held in it.
TEST_F(TextureTest, UnscaledPlacementClearsTheUnusedByte) {
  // Each texel has a non-zero top byte, from 0x80 up, so a loader that copied the unused byte
  // along would be caught.
  const std::vector<DWORD> texels = distinctTexels(6);
  const std::vector<BYTE> file = fileOf(D3DXIFF_DDS, argbImage(3, 2, texels, D3DFMT_X8R8G8B8));
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(load(file, {}, &texture), D3D_OK);
  ASSERT_EQ(levelDesc(texture).Format, D3DFMT_X8R8G8B8);
  // The default size turns 3 x 2 into 4 x 2, which forces the placement path and leaves one column
  // of padding.
  ASSERT_EQ(levelDesc(texture).Width, 4u);
  const std::vector<DWORD> made = levelArgb(texture, 0);
  for (UINT y = 0; y < 2; ++y) {
    for (UINT x = 0; x < 4; ++x) {
      const DWORD expected = x < 3 ? texels[y * 3 + x] & 0x00FFFFFFu : 0u;
      EXPECT_EQ(made[y * 4 + x], expected) << x << "," << y;
    }
  }
  texture->Release();
}

// An opaque PNG reads its unused byte as 0xFF; it keeps it at the file's
// size and has it cleared when placed into a texture of another size.
TEST_F(TextureTest, OpaquePngKeepsItsUnusedByteOnlyAtItsOwnSize) {
  // The file is written without alpha, so the 0x80 and up in these texels never reaches it; only
  // their colours are compared.
  const std::vector<DWORD> texels = distinctTexels(6);
  const std::vector<BYTE> file = png(3, 2, texels, false);
  const struct {
    const char* name;
    UINT width, height;
    // What the top byte must hold for texels that come from the image; padding is zero in all its
    // bytes.
    DWORD unused;
  } cases[] = {
      {"own size", D3DX_FROM_FILE, D3DX_FROM_FILE, 0xFF000000u},
      {"placed", D3DX_DEFAULT, D3DX_DEFAULT, 0u},
      {"cut", 2, 1, 0u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(load(file, {.width = c.width, .height = c.height}, &texture), D3D_OK);
    const D3DSURFACE_DESC desc = levelDesc(texture);
    ASSERT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    const std::vector<DWORD> made = levelArgb(texture, 0);
    for (UINT y = 0; y < desc.Height; ++y) {
      for (UINT x = 0; x < desc.Width; ++x) {
        const DWORD expected = x < 3 && y < 2 ? (texels[y * 3 + x] & 0x00FFFFFFu) | c.unused : 0u;
        EXPECT_EQ(made[y * desc.Width + x], expected) << x << "," << y;
      }
    }
    texture->Release();
  }
}

TEST_F(TextureTest, FiltersScaleTheImageToTheTextureSize) {
  // The channels of b divide by 4, so the quarter mixes below are whole numbers and can be
  // compared exactly.
  const DWORD a = argb(255, 0, 0, 0), b = argb(255, 200, 100, 40);
  // Quarters of a and b: what linear filtering gives between them.
  const DWORD a3b1 = argb(255, 50, 25, 10), a1b3 = argb(255, 150, 75, 30);
  // Even steps of 80 in red. Box halving gives (0 + 80) / 2 = 40 and (160 + 240) / 2 = 200.
  const std::vector<DWORD> ramp = {argb(255, 0, 0, 0), argb(255, 80, 0, 0), argb(255, 160, 0, 0),
                                   argb(255, 240, 0, 0)};
  // Going from 2 to 4 texels, the new centres lie at -0.25, 0.25, 0.75 and 1.25 in old texels. The
  // first takes a quarter from the neighbour left of a, which is b when wrapping and a when
  // mirrored. The triangle filter wraps too: its first texel is 240/8 + 0 * 3/8 + 80 * 3/8 + 160/8
  // = 80, its second 80/8 + 160 * 3/8 + 240 * 3/8 + 0/8 = 160.
  const struct {
    const char* name;
    UINT fromWidth, fromHeight;
    std::vector<DWORD> from;
    DWORD filter;
    UINT toWidth, toHeight;
    std::vector<DWORD> expected;
  } cases[] = {
      {"point doubles texels",
       2,
       2,
       {a, b, b, a},
       D3DX_FILTER_POINT,
       4,
       4,
       {a, a, b, b, a, a, b, b, b, b, a, a, b, b, a, a}},
      {"linear wraps around the edges",
       2,
       1,
       {a, b},
       D3DX_FILTER_LINEAR,
       4,
       1,
       {a3b1, a3b1, a1b3, a1b3}},
      {"linear mirrored at the edges",
       2,
       1,
       {a, b},
       D3DX_FILTER_LINEAR | D3DX_FILTER_MIRROR,
       4,
       1,
       {a, a3b1, a1b3, b}},
      {"box averages what a texel covers",
       4,
       1,
       ramp,
       D3DX_FILTER_BOX,
       2,
       1,
       {argb(255, 40, 0, 0), argb(255, 200, 0, 0)}},
      // A tent two old texels wide on each side: 1/8, 3/8, 3/8, 1/8.
      {"triangle",
       4,
       1,
       ramp,
       D3DX_FILTER_TRIANGLE,
       2,
       1,
       {argb(255, 80, 0, 0), argb(255, 160, 0, 0)}},
      {"default is triangle",
       4,
       1,
       ramp,
       D3DX_DEFAULT,
       2,
       1,
       {argb(255, 80, 0, 0), argb(255, 160, 0, 0)}},
      {"dither is ignored",
       4,
       1,
       ramp,
       D3DX_FILTER_BOX | D3DX_FILTER_DITHER,
       2,
       1,
       {argb(255, 40, 0, 0), argb(255, 200, 0, 0)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(load(png(c.fromWidth, c.fromHeight, c.from),
                   {.width = c.toWidth, .height = c.toHeight, .filter = c.filter}, &texture),
              D3D_OK);
    EXPECT_EQ(levelArgb(texture, 0), c.expected);
    texture->Release();
  }
}

// The key is matched against the file's texels before any scaling; an
// opaque image gets an alpha channel so that keyed texels can vanish.
TEST_F(TextureTest, ColourKeyMakesMatchingTexelsTransparentBlack) {
  // The key includes alpha. An opaque file reads as alpha 0xFF, so the key must carry 0xFF to
  // match its texels.
  constexpr DWORD kKey = 0xFFFF00FF;
  const DWORD b = argb(255, 200, 100, 40);
  {
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info;
    const std::vector<BYTE> opaque = png(2, 2, {kKey, 0xFF102030, kKey, 0xFF405060}, false);
    ASSERT_EQ(load(opaque, {.colorKey = kKey}, &texture, &info), D3D_OK);
    // The file alone would report X8R8G8B8, which has nowhere to store transparency; both the info
    // and the texture show the format with alpha.
    EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(levelDesc(texture).Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(levelArgb(texture, 0), (std::vector<DWORD>{0, 0xFF102030, 0, 0xFF405060}));
    texture->Release();
  }
  {
    // Only the whole colour counts: the same colour at another alpha stays.
    IDirect3DTexture9* texture = nullptr;
    // The first texel has the key's colour at half alpha and survives; only the second matches in
    // all four channels.
    ASSERT_EQ(load(png(2, 1, {0x80FF00FF, kKey}), {.colorKey = kKey}, &texture), D3D_OK);
    EXPECT_EQ(levelArgb(texture, 0), (std::vector<DWORD>{0x80FF00FF, 0}));
    texture->Release();
  }
  {
    // Linear scaling blends the already transparent texel: a quarter of b.
    IDirect3DTexture9* texture = nullptr;
    // The keyed texel is zero before the scaling, so b fades towards transparent black: alpha 255
    // / 4 rounds to 64, and 255 * 3 / 4 to 191. If the key were applied after the scaling, its
    // magenta would bleed into the two middle texels.
    ASSERT_EQ(load(png(2, 1, {kKey, b}),
                   {.width = 4,
                    .height = 1,
                    .filter = D3DX_FILTER_LINEAR | D3DX_FILTER_MIRROR,
                    .colorKey = kKey},
                   &texture),
              D3D_OK);
    EXPECT_EQ(levelArgb(texture, 0),
              (std::vector<DWORD>{0, argb(64, 50, 25, 10), argb(191, 150, 75, 30), b}));
    texture->Release();
  }
}

TEST_F(TextureTest, ImageInfoTellsTheFileAndTheFormatStored) {
  // Three levels are the full chain of a 4 x 4 face: 4, 2 and 1.
  const DecodedImage cube = patterned(D3DFMT_A8R8G8B8, D3DRTYPE_CUBETEXTURE, 4, 4, 1, 3);
  const struct {
    const char* name;
    std::vector<BYTE> file;
    // The values follow the member order of D3DXIMAGE_INFO: width, height, depth, levels, format,
    // resource type, file format.
    D3DXIMAGE_INFO expected;
  } cases[] = {
      {"PNG with alpha",
       png(3, 5, distinctTexels(15)),
       {3, 5, 1, 1, D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_PNG}},
      {"opaque PNG",
       png(3, 5, distinctTexels(15), false),
       {3, 5, 1, 1, D3DFMT_X8R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_PNG}},
      {"DDS cube map",
       fileOf(D3DXIFF_DDS, cube),
       {4, 4, 1, 3, D3DFMT_A8R8G8B8, D3DRTYPE_CUBETEXTURE, D3DXIFF_DDS}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    D3DXIMAGE_INFO info;
    ASSERT_EQ(
        D3DXGetImageInfoFromFileInMemory(c.file.data(), static_cast<UINT>(c.file.size()), &info),
        D3D_OK);
    EXPECT_EQ(info.Width, c.expected.Width);
    EXPECT_EQ(info.Height, c.expected.Height);
    EXPECT_EQ(info.Depth, c.expected.Depth);
    EXPECT_EQ(info.MipLevels, c.expected.MipLevels);
    EXPECT_EQ(info.Format, c.expected.Format);
    EXPECT_EQ(info.ResourceType, c.expected.ResourceType);
    EXPECT_EQ(info.ImageFileFormat, c.expected.ImageFileFormat);
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO loaded;
    // A 2D texture takes the cube map's first face.
    ASSERT_EQ(load(c.file, {}, &texture, &loaded), D3D_OK);
    EXPECT_EQ(loaded.Width, c.expected.Width);
    EXPECT_EQ(loaded.Format, c.expected.Format);
    EXPECT_EQ(loaded.ResourceType, c.expected.ResourceType);
    EXPECT_EQ(loaded.MipLevels, c.expected.MipLevels);
    texture->Release();
  }
}

// A named format is made exactly; the texels are converted to it.
TEST_F(TextureTest, ConvertsToTheRequestedFormat) {
  // The expected bytes are in memory order, low byte first. For R5G6B5 the texel 0x80FF8000 has
  // red 31, green 128 * 63 / 255 rounded to 32 and blue 0, which makes 0xFC00, stored as 00 FC. In
  // A4R4G4B4 the 128 rounds to 8, giving 0x8F80. Sixteen-bit channels repeat the byte, so 0x80
  // becomes 0x8080, and 00 00 80 3F is the float 1.0.
  const struct {
    D3DFORMAT format;
    DWORD texel;
    std::vector<BYTE> expected;
  } cases[] = {
      {D3DFMT_R5G6B5, 0x80FF8000, {0x00, 0xFC}},
      {D3DFMT_A4R4G4B4, 0x80FF8000, {0x80, 0x8F}},
      {D3DFMT_A1R5G5B5, 0x80FF8000, {0x00, 0xFE}},
      {D3DFMT_X8R8G8B8, 0x80FF8000, {0x00, 0x80, 0xFF, 0x00}},
      {D3DFMT_A8, 0x80FF8000, {0x80}},
      {D3DFMT_L8, 0xFF808080, {0x80}},
      {D3DFMT_L8, 0xFFFF0000, {0x36}},  // the luminance of red, not its red
      {D3DFMT_A8L8, 0x40808080, {0x80, 0x40}},
      {D3DFMT_A16B16G16R16, 0x80FF8000, {0xFF, 0xFF, 0x80, 0x80, 0x00, 0x00, 0x80, 0x80}},
      {D3DFMT_R32F, 0xFFFF0000, {0x00, 0x00, 0x80, 0x3F}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info;
    ASSERT_EQ(load(png(1, 1, {c.texel}), {.format = c.format}, &texture, &info), D3D_OK);
    // With a named format the info tells the format made, not the one in the file.
    EXPECT_EQ(info.Format, c.format);
    EXPECT_EQ(levelDesc(texture).Format, c.format);
    EXPECT_EQ(levelBytes(texture, 0), c.expected);
    texture->Release();
  }
}

// A float image may hold NaN texels; integer formats have no NaN, so such a
// channel is stored as 0, whichever way the texels reach the format.
TEST_F(TextureTest, NaNTexelsOfFloatImagesBecomeZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  DecodedImage image;
  // The image is put together by hand: two texels in one row, one level, four floats per texel.
  image.info = {2, 1, 1, 1, D3DFMT_A32B32G32R32F, D3DRTYPE_TEXTURE, D3DXIFF_DDS};
  platform::d3dx9::ImageSurface surface;
  ASSERT_TRUE(platform::d3dx9::makeSurface(D3DFMT_A32B32G32R32F, 2, 1, 1, surface));
  // The floats stand in the order red, green, blue, alpha. With NaN as 0 the texels become opaque
  // green, 0xFF00FF00, and red with zero alpha, 0x00FF0000.
  const float texels[2][4] = {{nan, 1.0f, nan, 1.0f}, {1.0f, 0.0f, 0.0f, nan}};
  // Two texels of four 4-byte floats are 32 bytes, exactly what a 2 x 1 surface of this format
  // holds.
  std::memcpy(surface.bytes.data(), texels, sizeof texels);
  image.surfaces.push_back(std::move(surface));
  const std::vector<BYTE> file = fileOf(D3DXIFF_DDS, image);
  // Three ways to the same format: direct conversion, the colour key and scaling. The key matches
  // a texel whose NaN channels count as 0. In the scaled case NaN spreads through the mix before
  // it is stored: the second texel blends 3/4 of the first with 1/4 of the second, so red, blue
  // and alpha turn NaN and end as 0, while green keeps 0.75, or 0xBF.
  const struct {
    const char* name;
    Load load;
    std::vector<DWORD> expected;
  } cases[] = {
      {"named format", {.format = D3DFMT_A8R8G8B8}, {0xFF00FF00, 0x00FF0000}},
      {"colour key", {.format = D3DFMT_A8R8G8B8, .colorKey = 0xFF00FF00}, {0, 0x00FF0000}},
      {"scaled",
       {.width = 4,
        .height = 1,
        .format = D3DFMT_A8R8G8B8,
        .filter = D3DX_FILTER_LINEAR | D3DX_FILTER_MIRROR},
       {0xFF00FF00, 0x0000BF00, 0x00004000, 0x00FF0000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(load(file, c.load, &texture), D3D_OK);
    EXPECT_EQ(levelArgb(texture, 0), c.expected);
    texture->Release();
  }
  // Luminance mixes the three colour channels, so one NaN among them makes the whole value 0,
  // although green is 1.0 in the first texel. In the signed format 1.0 is stored as 0x7F.
  const struct {
    D3DFORMAT format;
    std::vector<BYTE> expected;
  } formats[] = {
      {D3DFMT_L8, {0x00, 0x36}},
      {D3DFMT_Q8W8V8U8, {0x00, 0x7F, 0x00, 0x7F, 0x7F, 0x00, 0x00, 0x00}},
      {D3DFMT_A16B16G16R16, {0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& f : formats) {
    SCOPED_TRACE(f.format);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(load(file, {.format = f.format}, &texture), D3D_OK);
    EXPECT_EQ(levelBytes(texture, 0), f.expected);
    texture->Release();
  }
}

TEST_F(TextureTest, LowerLevelsAreMadeWithTheMipFilter) {
  // Red 16 * (x + 4y): every 2 x 2 average is a whole number.
  std::vector<DWORD> texels;
  for (DWORD i = 0; i < 16; ++i) {
    // Level 1 starts with texels 0, 1, 4 and 5: 16 * (0 + 1 + 4 + 5) / 4 = 40. The four values 40,
    // 72, 168 and 200 then average to 120 for level 2.
    texels.push_back(argb(255, 16 * i, 0, 0));
  }
  const std::vector<BYTE> file = png(4, 4, texels);
  const struct {
    const char* name;
    DWORD mipFilter;
    std::vector<DWORD> level1, level2;
  } cases[] = {
      {"box halves",
       D3DX_FILTER_BOX,
       {argb(255, 40, 0, 0), argb(255, 72, 0, 0), argb(255, 168, 0, 0), argb(255, 200, 0, 0)},
       {argb(255, 120, 0, 0)}},
      {"default is box",
       D3DX_DEFAULT,
       {argb(255, 40, 0, 0), argb(255, 72, 0, 0), argb(255, 168, 0, 0), argb(255, 200, 0, 0)},
       {argb(255, 120, 0, 0)}},
      {"none keeps the top-left corner",
       D3DX_FILTER_NONE,
       {texels[0], texels[1], texels[4], texels[5]},
       {texels[0]}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IDirect3DTexture9* texture = nullptr;
    // Asking for the default number of levels gives the full chain, 4 x 4, 2 x 2 and 1 x 1.
    ASSERT_EQ(load(file, {.mipLevels = D3DX_DEFAULT, .mipFilter = c.mipFilter}, &texture), D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    // The mip filter must not touch the top level, whichever one is chosen.
    EXPECT_EQ(levelArgb(texture, 0), texels);
    EXPECT_EQ(levelArgb(texture, 1), c.level1);
    EXPECT_EQ(levelArgb(texture, 2), c.level2);
    texture->Release();
  }
}

// Levels the file holds are taken as they are; the ones it lacks are made.
TEST_F(TextureTest, LevelsOfTheFileAreKept) {
  // The file has two of the three levels a 4 x 4 texture can hold, so only the 1 x 1 level has to
  // be made.
  const DecodedImage image = patterned(D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE, 4, 4, 1, 2);
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(
      load(fileOf(D3DXIFF_DDS, image), {.mipLevels = 0, .mipFilter = D3DX_FILTER_BOX}, &texture),
      D3D_OK);
  ASSERT_EQ(texture->GetLevelCount(), 3u);
  EXPECT_EQ(levelBytes(texture, 0), bytesOf(image, 0, 0));
  EXPECT_EQ(levelBytes(texture, 1), bytesOf(image, 0, 1));
  const std::vector<BYTE> level1 = bytesOf(image, 0, 1);
  const std::vector<BYTE> level2 = levelBytes(texture, 2);
  for (int c = 0; c < 4; ++c) {
    // Level 1 is 2 x 2 with four bytes a texel, so one channel of its texels lies at offsets c, 4
    // + c, 8 + c and 12 + c.
    const int sum = level1[c] + level1[4 + c] + level1[8 + c] + level1[12 + c];
    // An average may end in a half and be rounded either way; the tolerance is half a step with a
    // little slack for the comparison.
    EXPECT_NEAR(level2[c], sum / 4.0, 0.5001) << c;
  }
  texture->Release();
}

TEST_F(TextureTest, DxtFilesStayInBlocks) {
  const DecodedImage image = patterned(D3DFMT_DXT1, D3DRTYPE_TEXTURE, 8, 8, 1, 2);
  const std::vector<BYTE> file = fileOf(D3DXIFF_DDS, image);
  // As the game loads files: automatic mip levels asked for, which blocks
  // cannot have, so the texture shows the levels asked for.
  for (const UINT mips : {1u, static_cast<UINT>(D3DX_FROM_FILE)}) {
    // A count of 1 takes the top level alone, while the count from the file gives both of its
    // levels.
    SCOPED_TRACE(mips);
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info;
    ASSERT_EQ(load(file, {.mipLevels = mips, .usage = D3DUSAGE_AUTOGENMIPMAP}, &texture, &info),
              D3D_OK);
    EXPECT_EQ(info.Format, D3DFMT_DXT1);
    EXPECT_EQ(levelDesc(texture).Format, D3DFMT_DXT1);
    ASSERT_EQ(texture->GetLevelCount(), mips == 1 ? 1u : 2u);
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
      // The bytes must be identical to the file's: decoding and compressing again would lose
      // detail and change them.
      EXPECT_EQ(levelBytes(texture, level), bytesOf(image, 0, level));
    }
    texture->Release();
  }
  // A size that is not a power of two is padded and compressed again.
  IDirect3DTexture9* texture = nullptr;
  // The 6 x 6 red image becomes 8 x 8, and its edge cuts through the middle of the 4 x 4 blocks.
  // Those blocks hold opaque red next to transparent black.
  ASSERT_EQ(load(png(6, 6, std::vector<DWORD>(36, 0xFFFF0000)), {.format = D3DFMT_DXT1}, &texture),
            D3D_OK);
  ASSERT_EQ(levelDesc(texture).Width, 8u);
  platform::d3dx9::ImageSurface stored, decoded;
  // makeSurface supplies the size and layout of an 8 x 8 DXT1 surface; its bytes are then replaced
  // by the texture's, so the decoder can read them.
  ASSERT_TRUE(platform::d3dx9::makeSurface(D3DFMT_DXT1, 8, 8, 1, stored));
  stored.bytes = levelBytes(texture, 0);
  ASSERT_TRUE(platform::d3dx9::decodeDxtSurface(D3DFMT_DXT1, stored, decoded));
  for (UINT y = 0; y < 8; ++y) {
    for (UINT x = 0; x < 8; ++x) {
      // Red and transparent black must both come back exactly, even within one block.
      EXPECT_EQ(image_test::argbAt(decoded, x, y), x < 6 && y < 6 ? 0xFFFF0000u : 0u) << x << y;
    }
  }
  texture->Release();
}

TEST_F(TextureTest, UnreadableBytesAreRefused) {
  const std::vector<BYTE> good = png(4, 4, distinctTexels(16));
  std::vector<BYTE> dds = fileOf(D3DXIFF_DDS, patterned(D3DFMT_DXT5, D3DRTYPE_TEXTURE, 8, 8, 1, 1));
  // One missing byte at the end leaves the header intact but the last block incomplete.
  dds.resize(dds.size() - 1);
  // The cut PNG keeps its first 40 bytes. The signature takes 8 and the header chunk 25, so the
  // size is still readable while the pixel data is not.
  const struct {
    const char* name;
    std::vector<BYTE> bytes;
    bool headerReadable;  // the info comes from the header alone
  } cases[] = {
      {"not an image", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, false},
      {"cut PNG", std::vector<BYTE>(good.begin(), good.begin() + 40), true},
      {"cut DDS", dds, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The pointer starts as a meaningless non-null value that is never followed, so the null check
    // shows that a failed load clears it.
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(&texture);
    EXPECT_EQ(load(c.bytes, {}, &texture), D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
    D3DXIMAGE_INFO info;
    EXPECT_EQ(
        D3DXGetImageInfoFromFileInMemory(c.bytes.data(), static_cast<UINT>(c.bytes.size()), &info),
        c.headerReadable ? D3D_OK : D3DXERR_INVALIDDATA);
  }
  IDirect3DTexture9* texture = nullptr;
  // Bad arguments give a different error from bad file contents: the file here is good, and only
  // the filter, pointer or size is wrong.
  EXPECT_EQ(load(good, {.filter = 7}, &texture), D3DERR_INVALIDCALL);
  EXPECT_EQ(load(good, {.mipFilter = 0}, &texture), D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXCreateTextureFromFileInMemory(device, nullptr, 10, &texture), D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXCreateTextureFromFileInMemory(device, good.data(), 0, &texture),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(texture, nullptr);
}

// The device's limits and failures: too large a texture is made at the
// largest size and the image scaled (or cut) into it.
TEST_F(TextureTest, LoadsRespectTheDevice) {
  std::vector<DWORD> texels;
  for (DWORD i = 0; i < 64; ++i) {
    // Red rises by 32 per column and green by 32 per row, so a texel's colour tells where it came
    // from.
    texels.push_back(argb(255, (i % 8) * 32, (i / 8) * 32, 0));
  }
  const std::vector<BYTE> file = png(8, 8, texels);
  // From here on the device accepts textures of at most 4 x 4, half the size of the image.
  platform::d3d9::capTextureSize(4);
  IDirect3DTexture9* texture = nullptr;
  D3DXIMAGE_INFO info;
  ASSERT_EQ(load(file, {}, &texture, &info), D3D_OK);
  // The info keeps the file's own size, although the texture is smaller.
  EXPECT_EQ(info.Width, 8u);
  ASSERT_EQ(levelDesc(texture).Width, 4u);
  std::vector<DWORD> corner;
  for (UINT y = 0; y < 4; ++y) {
    // Without a filter the excess is cut, so the first 4 texels of each of the first 4 rows
    // remain.
    corner.insert(corner.end(), texels.begin() + y * 8, texels.begin() + y * 8 + 4);
  }
  EXPECT_EQ(levelArgb(texture, 0), corner);
  texture->Release();

  ASSERT_EQ(load(file, {.filter = D3DX_FILTER_BOX}, &texture), D3D_OK);
  // The box filter averages the first 2 x 2 texels instead: red (0 + 32 + 0 + 32) / 4 = 16, and
  // green likewise.
  EXPECT_EQ(levelArgb(texture, 0)[0], argb(255, 16, 16, 0));
  texture->Release();

  // The next creation fails with this code, which the load must pass on unchanged. The pointer
  // still holds the released texture's address, so the null check shows that it was cleared.
  ASSERT_TRUE(platform::d3d9::failNextCreation(device, D3DERR_OUTOFVIDEOMEMORY));
  EXPECT_EQ(load(file, {}, &texture), D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(texture, nullptr);
}

TEST_F(TextureTest, CubeAndVolumeTexturesFromFiles) {
  const DecodedImage cubeImage = patterned(D3DFMT_A8R8G8B8, D3DRTYPE_CUBETEXTURE, 4, 4, 1, 3);
  const std::vector<BYTE> cubeFile = fileOf(D3DXIFF_DDS, cubeImage);
  IDirect3DCubeTexture9* cube = nullptr;
  D3DXIMAGE_INFO info;
  // The level count is taken from the file, so all three levels of each face can be compared with
  // their source.
  ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemoryEx(
                device, cubeFile.data(), static_cast<UINT>(cubeFile.size()), D3DX_DEFAULT,
                D3DX_FROM_FILE, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                D3DX_FILTER_NONE, 0, &info, nullptr, &cube),
            D3D_OK);
  EXPECT_EQ(info.ResourceType, D3DRTYPE_CUBETEXTURE);
  ASSERT_EQ(cube->GetLevelCount(), 3u);
  for (UINT face = 0; face < 6; ++face) {
    for (UINT level = 0; level < 3; ++level) {
      // Every face and level is compared, so faces stored in the wrong order are noticed too.
      EXPECT_EQ(faceBytes(cube, face, level), bytesOf(cubeImage, face, level)) << face << level;
    }
  }
  cube->Release();

  // A plain image is no cube map.
  const std::vector<DWORD> flatTexels = distinctTexels(16);
  const std::vector<BYTE> flat = png(4, 4, flatTexels);
  // A non-null value that is never followed; the refused load must replace it with null.
  cube = reinterpret_cast<IDirect3DCubeTexture9*>(&cube);
  EXPECT_EQ(
      D3DXCreateCubeTextureFromFileInMemoryEx(
          device, flat.data(), static_cast<UINT>(flat.size()), D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN,
          D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr, nullptr, &cube),
      D3DXERR_INVALIDDATA);
  EXPECT_EQ(cube, nullptr);

  const DecodedImage volumeImage = patterned(D3DFMT_A8R8G8B8, D3DRTYPE_VOLUMETEXTURE, 4, 4, 2, 2);
  const std::vector<BYTE> volumeFile = fileOf(D3DXIFF_DDS, volumeImage);
  // Sixteen texels of four bytes each, in the same memory order as a locked slice.
  std::vector<BYTE> flatBytes(64);
  std::memcpy(flatBytes.data(), flatTexels.data(), flatBytes.size());
  const struct {
    const char* name;
    // Both vectors are held by reference, so the files and images they come from must live until
    // the loop below is done.
    const std::vector<BYTE>& file;
    UINT depth;
    const std::vector<BYTE>& texels;
  } cases[] = {{"volume file", volumeFile, 2, bytesOf(volumeImage, 0, 0)},
               {"a plain image is one slice", flat, 1, flatBytes}};
  for (const auto& [name, bytes, depth, expected] : cases) {
    SCOPED_TRACE(name);
    IDirect3DVolumeTexture9* volume = nullptr;
    ASSERT_EQ(D3DXCreateVolumeTextureFromFileInMemoryEx(
                  device, bytes.data(), static_cast<UINT>(bytes.size()), D3DX_DEFAULT, D3DX_DEFAULT,
                  D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                  D3DX_FILTER_NONE, 0, &info, nullptr, &volume),
              D3D_OK);
    D3DVOLUME_DESC desc{};
    ASSERT_EQ(volume->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Depth, depth);
    // The info and the texture must agree on the depth, also for the plain image, which counts as
    // depth 1.
    EXPECT_EQ(info.Depth, depth);
    D3DLOCKED_BOX box{};
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto* first = static_cast<const BYTE*>(box.pBits);
    std::vector<BYTE> got;
    for (UINT z = 0; z < depth; ++z) {
      for (UINT y = 0; y < 4; ++y) {
        // Slices and rows are placed by the pitches of the lock, which may be larger than the 16
        // bytes of texels in a row. Copying row by row leaves out any padding.
        const BYTE* row = first + z * box.SlicePitch + y * box.RowPitch;
        got.insert(got.end(), row, row + 16);
      }
    }
    EXPECT_EQ(got, expected);
    // The locked pointer is valid only until here, which is why the texels were copied out first.
    volume->UnlockBox(0);
    volume->Release();
  }
}
