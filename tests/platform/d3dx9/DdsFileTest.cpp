/*
 * Checks the DDS reader and writer and the DXT decoder. Patterned images are written to bytes and
 * read back, and good files are damaged field by field to see that the reader refuses them. The
 * decoder tests build single blocks by hand and compare the decoded texels with palettes worked
 * out from the block layout. The last decoder test joins the parts, sending a compressed image
 * through the PNG writer and back.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include <platform/d3dx9/DdsFile.h>
#include <platform/d3dx9/DxtDecoder.h>
#include <platform/d3dx9/ImageFile.h>

using namespace image_test;
using platform::d3dx9::DecodedImage;
using platform::d3dx9::ImageSurface;

namespace {

void expectSameImage(const DecodedImage& a, const DecodedImage& b) {
  EXPECT_EQ(a.info.Width, b.info.Width);
  EXPECT_EQ(a.info.Height, b.info.Height);
  EXPECT_EQ(a.info.Depth, b.info.Depth);
  EXPECT_EQ(a.info.MipLevels, b.info.MipLevels);
  EXPECT_EQ(a.info.Format, b.info.Format);
  EXPECT_EQ(a.info.ResourceType, b.info.ResourceType);
  EXPECT_EQ(a.info.ImageFileFormat, b.info.ImageFileFormat);
  // The loop below indexes both lists by the size of the first, so differing counts must stop
  // here. The ASSERT leaves just this function; the calling test runs on.
  ASSERT_EQ(a.surfaces.size(), b.surfaces.size());
  for (std::size_t i = 0; i < a.surfaces.size(); ++i) {
    EXPECT_EQ(a.surfaces[i].width, b.surfaces[i].width) << "surface " << i;
    EXPECT_EQ(a.surfaces[i].height, b.surfaces[i].height) << "surface " << i;
    EXPECT_EQ(a.surfaces[i].depth, b.surfaces[i].depth) << "surface " << i;
    EXPECT_EQ(a.surfaces[i].bytes, b.surfaces[i].bytes) << "surface " << i;
  }
}

std::vector<BYTE> ddsOf(const DecodedImage& image) {
  std::vector<BYTE> bytes;
  std::string error;
  EXPECT_TRUE(platform::d3dx9::writeDds(image, bytes, &error)) << error;
  return bytes;
}

// Overwrites four bytes, lowest first, as DDS fields are stored. The offset counts from the start
// of the file with its 4-byte magic, so the height is at 12 and the width at 16. Nothing is
// checked here: at + 4 must not go past the end.
void putField(std::vector<BYTE>& bytes, std::size_t at, DWORD value) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + i] = static_cast<BYTE>(value >> (8 * i));
  }
}

// One DXT1 block: two 5:6:5 colours and sixteen 2-bit indices, row by row.
std::vector<BYTE> dxt1Block(WORD c0, WORD c1, DWORD indices) {
  // Both colours and the indices are stored low byte first. Each row of four texels takes one
  // index byte, the leftmost texel in its lowest two bits, so shifting a row's indices by 24 moves
  // them to row 3.
  return {static_cast<BYTE>(c0),
          static_cast<BYTE>(c0 >> 8),
          static_cast<BYTE>(c1),
          static_cast<BYTE>(c1 >> 8),
          static_cast<BYTE>(indices),
          static_cast<BYTE>(indices >> 8),
          static_cast<BYTE>(indices >> 16),
          static_cast<BYTE>(indices >> 24)};
}

ImageSurface blockSurface(UINT width, UINT height, const std::vector<BYTE>& bytes) {
  ImageSurface s;
  s.width = width;
  s.height = height;
  s.bytes = bytes;
  return s;
}

// Decodes one 4 x 4 block and returns a row of it, left to right, as 0xAARRGGBB. The block is 8
// bytes for DXT1 and 16 for DXT3 and DXT5, whose alpha half comes first.
std::vector<DWORD> decodedRow(D3DFORMAT format, const std::vector<BYTE>& block, UINT row) {
  ImageSurface argb;
  EXPECT_TRUE(platform::d3dx9::decodeDxtSurface(format, blockSurface(4, 4, block), argb));
  std::vector<DWORD> texels;
  for (UINT x = 0; x < 4; ++x) {
    texels.push_back(argbAt(argb, x, row));
  }
  return texels;
}

// As numbers red is larger than blue, so the order in which a test passes them picks the DXT1
// mode.
constexpr WORD kRed = 0xF800, kBlue = 0x001F;

}  // namespace

// Plain, mip-mapped, cube and volume images in a range of formats come back
// byte for byte, with the same info.
TEST(DdsFile, RoundTripKeepsEveryFaceLevelAndSlice) {
  const struct {
    D3DFORMAT format;
    D3DRESOURCETYPE type;
    // Sides halve rounding down and stop at 1: 5 x 3 is followed by 2 x 1 and 1 x 1, and the
    // volume's depth goes from 3 to 1. The DXT5 cube's 2 x 2 and 1 x 1 levels still take a whole
    // block.
    UINT width, height, depth, levels;
  } cases[] = {
      {D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE, 5, 3, 1, 3},
      {D3DFMT_R5G6B5, D3DRTYPE_CUBETEXTURE, 4, 4, 1, 2},
      {D3DFMT_L8, D3DRTYPE_VOLUMETEXTURE, 4, 2, 3, 2},
      {D3DFMT_DXT1, D3DRTYPE_TEXTURE, 8, 8, 1, 4},
      {D3DFMT_DXT5, D3DRTYPE_CUBETEXTURE, 4, 4, 1, 3},
      {D3DFMT_A16B16G16R16F, D3DRTYPE_TEXTURE, 2, 2, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << " type " << c.type);
    const DecodedImage image = patterned(c.format, c.type, c.width, c.height, c.depth, c.levels);
    const std::vector<BYTE> bytes = ddsOf(image);
    DecodedImage back;
    std::string error;
    // decodeImage isn't told the file type, so it has to recognise a DDS file from its bytes.
    ASSERT_TRUE(platform::d3dx9::decodeImage(bytes.data(), bytes.size(), back, &error)) << error;
    expectSameImage(back, image);
    D3DXIMAGE_INFO info;
    ASSERT_TRUE(platform::d3dx9::readImageInfo(bytes.data(), bytes.size(), info));
    EXPECT_EQ(info.MipLevels, c.levels);
    EXPECT_EQ(info.ResourceType, c.type);
  }
}

// Each format is told apart from all others by its bit masks or code.
TEST(DdsFile, EveryFormatItWritesReadsBackAsItself) {
  for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8,    D3DFMT_A8B8G8R8,
                           D3DFMT_X8B8G8R8, D3DFMT_R8G8B8,      D3DFMT_R5G6B5,
                           D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,    D3DFMT_A4R4G4B4,
                           D3DFMT_X4R4G4B4, D3DFMT_A2B10G10R10, D3DFMT_A2R10G10B10,
                           D3DFMT_G16R16,   D3DFMT_A8,          D3DFMT_L8,
                           D3DFMT_A8L8,     D3DFMT_L16,         D3DFMT_V16U16,
                           D3DFMT_DXT1,     D3DFMT_DXT2,        D3DFMT_DXT3,
                           D3DFMT_DXT4,     D3DFMT_DXT5,        D3DFMT_A16B16G16R16,
                           D3DFMT_R16F,     D3DFMT_G16R16F,     D3DFMT_A16B16G16R16F,
                           D3DFMT_R32F,     D3DFMT_G32R32F,     D3DFMT_A32B32G32R32F}) {
    SCOPED_TRACE(format);
    const DecodedImage image = patterned(format, D3DRTYPE_TEXTURE, 4, 4, 1, 1);
    const std::vector<BYTE> bytes = ddsOf(image);
    DecodedImage back;
    ASSERT_TRUE(platform::d3dx9::readDds(bytes.data(), bytes.size(), back));
    expectSameImage(back, image);
  }
  std::vector<BYTE> bytes;
  // A format the writer has no description for is refused.
  EXPECT_FALSE(
      platform::d3dx9::writeDds(patterned(D3DFMT_Q8W8V8U8, D3DRTYPE_TEXTURE, 4, 4, 1, 1), bytes));
  DecodedImage wrongLevels = patterned(D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE, 4, 4, 1, 2);
  // The info still promises two levels but one surface is left, so the writer must compare the two
  // instead of trusting the info.
  wrongLevels.surfaces.pop_back();
  EXPECT_FALSE(platform::d3dx9::writeDds(wrongLevels, bytes));
}

// Each damage to a good file (4 x 4 A8R8G8B8 with three levels) is refused
// without touching the output.
TEST(DdsFile, RefusesDamagedFiles) {
  // The file has 128 bytes of magic and header and 64 + 16 + 4 = 84 bytes of texels, 212 in all.
  const std::vector<BYTE> good = ddsOf(patterned(D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE, 4, 4, 1, 3));
  // Works on a copy, so each case has its own damage and nothing carries over.
  const auto damaged = [&good](std::function<void(std::vector<BYTE>&)> damage) {
    std::vector<BYTE> bytes = good;
    damage(bytes);
    return bytes;
  };
  // Several cases leave the header readable but make it ask for more than the 84 bytes of texels
  // present: six faces would need 6 * 84 = 504. The level case fails because 4 x 4 has just three
  // levels, 4, 2 and 1.
  const struct {
    const char* name;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"header cut", damaged([](auto& b) { b.resize(127); })},
      {"last byte missing", damaged([](auto& b) { b.pop_back(); })},
      {"magic", damaged([](auto& b) { b[3] = 'X'; })},
      {"header size", damaged([](auto& b) { putField(b, 4, 100); })},
      {"pixel format size", damaged([](auto& b) { putField(b, 76, 0); })},
      {"unknown four-character code", damaged([](auto& b) {
         // This flag makes the reader go by the four-character code in the next field instead of
         // the bit masks, so both fields have to change.
         putField(b, 80, 0x4);
         putField(b, 84, MAKEFOURCC('A', 'T', 'I', '2'));
       })},
      {"extended header", damaged([](auto& b) {
         putField(b, 80, 0x4);
         putField(b, 84, MAKEFOURCC('D', 'X', '1', '0'));
       })},
      {"unknown bit masks", damaged([](auto& b) { putField(b, 92, 0x00FF00FF); })},
      {"zero width", damaged([](auto& b) { putField(b, 16, 0); })},
      {"absurd height", damaged([](auto& b) { putField(b, 12, 0x7FFFFFFF); })},
      {"more levels than the size has", damaged([](auto& b) { putField(b, 28, 4); })},
      {"cube without all faces", damaged([](auto& b) { putField(b, 112, 0x200 | 0x400); })},
      {"cube with all faces but no data", damaged([](auto& b) { putField(b, 112, 0xFE00); })},
      {"volume of depth 0", damaged([](auto& b) { putField(b, 112, 0x200000); })},
      {"volume deeper than the data", damaged([](auto& b) {
         // With depth 2 the first level alone needs 4 * 4 * 2 * 4 = 128 bytes, more than the 84
         // there are.
         putField(b, 112, 0x200000);
         putField(b, 24, 2);
       })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedImage image;
    // A marker that a refused read must leave in place. The same image goes through readDds and
    // decodeImage, so the check at the end covers both.
    image.info.Width = 77;
    D3DXIMAGE_INFO info;
    info.Width = 77;
    std::string error;
    EXPECT_FALSE(platform::d3dx9::readDds(c.bytes.data(), c.bytes.size(), image, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(platform::d3dx9::readDdsInfo(c.bytes.data(), c.bytes.size(), info));
    EXPECT_FALSE(platform::d3dx9::decodeImage(c.bytes.data(), c.bytes.size(), image));
    EXPECT_EQ(image.info.Width, 77u);
    EXPECT_EQ(info.Width, 77u);
  }
}

// Red and blue end points: four-colour mode when the first is the larger
// number, three colours and transparent black otherwise.
TEST(DxtDecoder, Dxt1BlockGivesItsPaletteColours) {
  // Indices 0, 1, 2, 3 from left to right, which shows the whole palette in one row.
  const DWORD rowIndices = 0 | (1 << 2) | (2 << 4) | (3 << 6);
  const std::vector<BYTE> fourColours = dxt1Block(kRed, kBlue, rowIndices);
  // Indices 2 and 3 lie a third and two thirds of the way from red to blue: 255 * 2 / 3 = 170 =
  // 0xAA and 255 / 3 = 85 = 0x55.
  EXPECT_EQ(decodedRow(D3DFMT_DXT1, fourColours, 0),
            (std::vector<DWORD>{0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA}));
  EXPECT_EQ(decodedRow(D3DFMT_DXT1, fourColours, 1),
            (std::vector<DWORD>(4, 0xFFFF0000)));  // indices 0
  // Blue is the smaller number and comes first, so index 2 is the midpoint, 127.5 rounded up to
  // 0x80, and index 3 is transparent.
  const std::vector<BYTE> threeColours = dxt1Block(kBlue, kRed, rowIndices << 24);
  EXPECT_EQ(decodedRow(D3DFMT_DXT1, threeColours, 3),
            (std::vector<DWORD>{0xFF0000FF, 0xFFFF0000, 0xFF800080, 0x00000000}));
}

TEST(DxtDecoder, AlphaBlocksOfDxt3AndDxt5) {
  const std::vector<BYTE> colour = dxt1Block(kBlue, kRed, 0);  // all blue, four-colour mode
  std::vector<BYTE> dxt3 = {0x10, 0xF2, 0, 0, 0, 0, 0, 0};     // nibbles 0, 1, 2, 15
  // The alpha half precedes the colour half. The low nibble of a byte is the left texel, and a
  // nibble widens by repeating: 1 becomes 0x11.
  dxt3.insert(dxt3.end(), colour.begin(), colour.end());
  EXPECT_EQ(decodedRow(D3DFMT_DXT3, dxt3, 0),
            (std::vector<DWORD>{0x000000FF, 0x110000FF, 0x220000FF, 0xFF0000FF}));

  // Indices 0..7 over the first two rows, three bits each.
  std::vector<BYTE> dxt5 = {255, 0, 0x88, 0xC6, 0xFA};
  // Fills the alpha half up to 8 bytes; the last two rows get index 0.
  dxt5.insert(dxt5.end(), {0, 0, 0});
  dxt5.insert(dxt5.end(), colour.begin(), colour.end());
  std::vector<DWORD> alphas;
  for (UINT row : {0u, 1u}) {
    for (DWORD t : decodedRow(D3DFMT_DXT5, dxt5, row)) {
      alphas.push_back(t >> 24);
    }
  }
  // The first alpha is larger, so indices 2 to 7 step down in sevenths with rounding: 255 * 6 / 7
  // = 218.6 gives 219, and 255 / 7 = 36.4 gives 36.
  EXPECT_EQ(alphas, (std::vector<DWORD>{255, 0, 219, 182, 146, 109, 73, 36}));
  dxt5[0] = 0;
  dxt5[1] = 255;  // six interpolated alphas plus 0 and 255
  alphas.clear();
  for (UINT row : {0u, 1u}) {
    for (DWORD t : decodedRow(D3DFMT_DXT5, dxt5, row)) {
      alphas.push_back(t >> 24);
    }
  }
  // With the first alpha the smaller one, indices 2 to 5 step in fifths, 255 / 5 = 51 apart, and
  // indices 6 and 7 are fixed at 0 and 255.
  EXPECT_EQ(alphas, (std::vector<DWORD>{0, 255, 51, 102, 153, 204, 0, 255}));
}

// Sizes that are not multiples of 4 use part of their edge blocks; short
// data is refused.
TEST(DxtDecoder, PartialBlocksAndShortData) {
  // 5 x 3 texels need two blocks side by side, 16 bytes. Equal end points select three-colour
  // mode, but index 0 is still the plain first colour.
  std::vector<BYTE> blocks = dxt1Block(kRed, kRed, 0);
  const std::vector<BYTE> blue = dxt1Block(kBlue, kBlue, 0);
  blocks.insert(blocks.end(), blue.begin(), blue.end());
  ImageSurface argb;
  ASSERT_TRUE(platform::d3dx9::decodeDxtSurface(D3DFMT_DXT1, blockSurface(5, 3, blocks), argb));
  EXPECT_EQ(argb.width, 5u);
  EXPECT_EQ(argb.height, 3u);
  EXPECT_EQ(argb.bytes.size(), 5u * 3 * 4);
  // Column 3 is the last of the red block and column 4 the first of the blue one.
  EXPECT_EQ(argbAt(argb, 3, 2), 0xFFFF0000u);
  EXPECT_EQ(argbAt(argb, 4, 2), 0xFF0000FFu);

  // 15 bytes no longer hold the second block, though the texels in use might seem covered.
  blocks.pop_back();
  EXPECT_FALSE(platform::d3dx9::decodeDxtSurface(D3DFMT_DXT1, blockSurface(5, 3, blocks), argb));
  EXPECT_FALSE(platform::d3dx9::decodeDxtSurface(D3DFMT_A8R8G8B8, blockSurface(4, 4, blue), argb));
}

// A whole compressed image (here a cube with mip levels) becomes readable
// texels, and a PNG of it is written from those.
TEST(DxtDecoder, DecompressesWholeImagesAndFeedsThePngWriter) {
  const DecodedImage cube = patterned(D3DFMT_DXT3, D3DRTYPE_CUBETEXTURE, 8, 8, 1, 2);
  DecodedImage argb;
  ASSERT_TRUE(platform::d3dx9::decompressDxtImage(cube, argb));
  EXPECT_EQ(argb.info.Format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(argb.info.ResourceType, D3DRTYPE_CUBETEXTURE);
  // 6 faces with 2 levels each.
  ASSERT_EQ(argb.surfaces.size(), 12u);
  EXPECT_EQ(argb.surface(5, 1).width, 4u);
  EXPECT_EQ(argb.surface(5, 1).bytes.size(), 4u * 4 * 4);

  const DecodedImage dxt1 = patterned(D3DFMT_DXT1, D3DRTYPE_TEXTURE, 4, 4, 1, 1);
  std::vector<BYTE> png;
  // The compressed image goes in as it is, so the encoder has to decompress it. PNG is lossless,
  // so the texels must equal those decompressDxtImage gives.
  ASSERT_TRUE(platform::d3dx9::encodeImage(D3DXIFF_PNG, dxt1, png));
  DecodedImage fromPng, expected;
  ASSERT_TRUE(platform::d3dx9::decodeImage(png.data(), png.size(), fromPng));
  ASSERT_TRUE(platform::d3dx9::decompressDxtImage(dxt1, expected));
  EXPECT_EQ(fromPng.surfaces[0].bytes, expected.surfaces[0].bytes);
}

// As for the other image files: no cut or damaged byte leads to a read
// outside the bytes or to surfaces that disagree with the info.
TEST(DdsFile, AnyCutOrDamagedByteIsHandledSafely) {
  // One file each with mip levels, with compressed cube faces and with volume slices, so the
  // damage reaches the different size calculations.
  const std::vector<std::vector<BYTE>> files = {
      ddsOf(patterned(D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE, 4, 2, 1, 3)),
      ddsOf(patterned(D3DFMT_DXT1, D3DRTYPE_CUBETEXTURE, 4, 4, 1, 2)),
      ddsOf(patterned(D3DFMT_L16, D3DRTYPE_VOLUMETEXTURE, 2, 2, 2, 2)),
  };
  const auto check = [](const std::vector<BYTE>& bytes) {
    DecodedImage image;
    // Refusing a damaged copy is a valid outcome. Some damage, such as a changed texel byte,
    // leaves a readable file, and that must pass the checks below.
    if (!platform::d3dx9::readDds(bytes.data(), bytes.size(), image)) {
      return;
    }
    ASSERT_EQ(image.surfaces.size(), std::size_t{image.faceCount()} * image.info.MipLevels);
    std::vector<BYTE> again;
    // The writer refuses images whose surfaces don't fit their info, so it serves as a second
    // check on what the reader returned.
    EXPECT_TRUE(platform::d3dx9::writeDds(image, again));
  };
  forEachDamagedCopy(files, check);
}
