/*
 * Exercises the image file code of platform::d3dx9 in both directions: detecting a format, reading
 * the header, decoding into an image or into caller-supplied rows, and encoding. Inputs are built
 * in memory, mostly by stb_image_write from one small picture, and by handMadePng for PNG layouts
 * that need finer control. Decoded texels are compared as 0xAARRGGBB values with the source
 * picture or with a second decoding path. The later tests feed in damaged files and check that a
 * failure gives a reason and leaves the output as it was.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include "ImageTestSupport.h"
#include <platform/d3dx9/ImageFile.h>

using namespace image_test;
using platform::d3dx9::DecodedImage;

namespace {

// A 3 x 2 RGBA picture with distinct colours and alphas.
const std::vector<BYTE> kRgba = {
    255, 0,  0,  255, 0,   255, 0,  128, 0, 0, 255, 0,    //
    10,  20, 30, 40,  200, 100, 50, 255, 1, 2, 3,   254,  //
};

// Keeps the first `channels` bytes of every four-byte texel, so 3 drops the alpha: 10, 20, 30, 40
// becomes 10, 20, 30. The input length must be a multiple of four.
std::vector<BYTE> channelsOf(const std::vector<BYTE>& rgba, int channels) {
  std::vector<BYTE> out;
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    out.insert(out.end(), rgba.begin() + i, rgba.begin() + i + channels);
  }
  return out;
}

// Callback for the stb writers, which may deliver a file in several pieces. The context is the
// output vector, and each piece goes at its end.
void append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<BYTE>*>(context);
  out->insert(out->end(), static_cast<BYTE*>(data), static_cast<BYTE*>(data) + size);
}

using StbWriter = std::function<int(std::vector<BYTE>*, int w, int h, int comp, const void*)>;

// Runs one writer and returns the finished file. A failure is reported with EXPECT, since ASSERT
// cannot be used in a function that returns a value; the caller then goes on with whatever bytes
// were written.
std::vector<BYTE> written(const StbWriter& write, int w, int h, int channels,
                          const std::vector<BYTE>& pixels) {
  std::vector<BYTE> bytes;
  EXPECT_TRUE(write(&bytes, w, h, channels, pixels.data()));
  return bytes;
}

// The last argument is the row stride. The pixels are tightly packed, so it is w * comp, 12 bytes
// for three RGBA texels.
const StbWriter kPng = [](std::vector<BYTE>* out, int w, int h, int comp, const void* data) {
  return stbi_write_png_to_func(append, out, w, h, comp, data, w * comp);
};
const StbWriter kBmp = [](std::vector<BYTE>* out, int w, int h, int comp, const void* data) {
  return stbi_write_bmp_to_func(append, out, w, h, comp, data);
};
const StbWriter kTga = [](std::vector<BYTE>* out, int w, int h, int comp, const void* data) {
  // The switch is a global of the stb library. Both TGA writers set it before each call, or the
  // kind of file would depend on which of them ran last.
  stbi_write_tga_with_rle = 0;
  return stbi_write_tga_to_func(append, out, w, h, comp, data);
};
const StbWriter kTgaRle = [](std::vector<BYTE>* out, int w, int h, int comp, const void* data) {
  stbi_write_tga_with_rle = 1;
  return stbi_write_tga_to_func(append, out, w, h, comp, data);
};
// Quality 95 still loses some colour, so tests of JPEG files compare with a tolerance or look only
// at the alpha.
const StbWriter kJpg = [](std::vector<BYTE>* out, int w, int h, int comp, const void* data) {
  return stbi_write_jpg_to_func(append, out, w, h, comp, data, 95);
};

// Texel i of an RGBA byte list in the form argbAt returns. For i = 3 the bytes 10, 20, 30, 40 give
// 0x280A141E with alpha and 0xFF0A141E without.
DWORD expectedTexel(const std::vector<BYTE>& rgba, int i, bool alpha) {
  const BYTE* p = rgba.data() + 4 * i;
  return (static_cast<DWORD>(alpha ? p[3] : 0xFF) << 24) | (static_cast<DWORD>(p[0]) << 16) |
         (static_cast<DWORD>(p[1]) << 8) | p[2];
}

bool sameInfo(const D3DXIMAGE_INFO& a, const D3DXIMAGE_INFO& b) {
  return a.Width == b.Width && a.Height == b.Height && a.Depth == b.Depth &&
         a.MipLevels == b.MipLevels && a.Format == b.Format && a.ResourceType == b.ResourceType &&
         a.ImageFileFormat == b.ImageFileFormat;
}

// Two rows of `rowBytes` sample bytes each, every row after its filter byte 0.
std::vector<BYTE> pngRowsOf(std::size_t rowBytes) {
  std::vector<BYTE> rows;
  for (int y = 0; y < 2; ++y) {
    rows.push_back(0);
    for (std::size_t i = 0; i < rowBytes; ++i) {
      // Neighbouring bytes and the two rows differ, so swapped samples show. Row 0 begins 5, 42,
      // 79 and row 1 begins 106, 143, 180; larger values wrap at 256.
      rows.push_back(static_cast<BYTE>(37 * i + 101 * y + 5));
    }
  }
  return rows;
}

}  // namespace

TEST(ImageFile, PngRoundTripKeepsEveryTexel) {
  for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8}) {
    SCOPED_TRACE(format);
    // patterned() labels its image as DDS, so the PNG format expected after the round trip can
    // only come from the encoded file.
    DecodedImage image = patterned(format, D3DRTYPE_TEXTURE, 3, 2, 1, 1);
    std::vector<BYTE> png;
    ASSERT_TRUE(platform::d3dx9::encodeImage(D3DXIFF_PNG, image, png));
    DecodedImage back;
    ASSERT_TRUE(platform::d3dx9::decodeImage(png.data(), png.size(), back));
    EXPECT_EQ(back.info.Format, format);
    EXPECT_EQ(back.info.ImageFileFormat, D3DXIFF_PNG);
    EXPECT_EQ(back.info.Width, 3u);
    EXPECT_EQ(back.info.Height, 2u);
    ASSERT_EQ(back.surfaces.size(), 1u);
    for (UINT y = 0; y < 2; ++y) {
      for (UINT x = 0; x < 3; ++x) {
        // In the X8R8G8B8 case the pattern also fills the unused fourth byte, which is why the
        // original cannot be compared as it stands.
        const DWORD original = argbAt(image.surfaces[0], x, y);
        // An opaque image carries no alpha: its unused byte reads 0xFF.
        const DWORD expected = format == D3DFMT_A8R8G8B8 ? original : original | 0xFF000000u;
        EXPECT_EQ(argbAt(back.surfaces[0], x, y), expected) << x << "," << y;
      }
    }
  }
}

// Every kind the game's data may use, decoded into the format it naturally
// maps to; the info read from the header alone says the same.
TEST(ImageFile, DecodesEveryKindIntoItsNaturalFormat) {
  // `exact` marks the lossless kinds, whose texels must all match. Files written from three
  // channels are expected as X8R8G8B8, those from four as A8R8G8B8.
  const struct {
    const char* name;
    std::vector<BYTE> bytes;
    D3DXIMAGE_FILEFORMAT fileFormat;
    D3DFORMAT format;
    bool exact;
  } cases[] = {
      {"PNG RGBA", written(kPng, 3, 2, 4, kRgba), D3DXIFF_PNG, D3DFMT_A8R8G8B8, true},
      {"PNG RGB", written(kPng, 3, 2, 3, channelsOf(kRgba, 3)), D3DXIFF_PNG, D3DFMT_X8R8G8B8, true},
      {"BMP RGB", written(kBmp, 3, 2, 3, channelsOf(kRgba, 3)), D3DXIFF_BMP, D3DFMT_X8R8G8B8, true},
      {"TGA RGBA", written(kTga, 3, 2, 4, kRgba), D3DXIFF_TGA, D3DFMT_A8R8G8B8, true},
      {"TGA RGB", written(kTga, 3, 2, 3, channelsOf(kRgba, 3)), D3DXIFF_TGA, D3DFMT_X8R8G8B8, true},
      {"TGA run-length RGBA", written(kTgaRle, 3, 2, 4, kRgba), D3DXIFF_TGA, D3DFMT_A8R8G8B8, true},
      {"JPEG RGB", written(kJpg, 3, 2, 3, channelsOf(kRgba, 3)), D3DXIFF_JPG, D3DFMT_X8R8G8B8,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    D3DXIMAGE_FILEFORMAT detected;
    ASSERT_TRUE(platform::d3dx9::detectImageFileFormat(c.bytes.data(), c.bytes.size(), detected));
    EXPECT_EQ(detected, c.fileFormat);
    DecodedImage image;
    std::string error;
    ASSERT_TRUE(platform::d3dx9::decodeImage(c.bytes.data(), c.bytes.size(), image, &error))
        << error;
    EXPECT_EQ(image.info.Width, 3u);
    EXPECT_EQ(image.info.Height, 2u);
    EXPECT_EQ(image.info.Depth, 1u);
    EXPECT_EQ(image.info.MipLevels, 1u);
    EXPECT_EQ(image.info.Format, c.format);
    EXPECT_EQ(image.info.ResourceType, D3DRTYPE_TEXTURE);
    EXPECT_EQ(image.info.ImageFileFormat, c.fileFormat);
    // Read by a separate call, so a header reader that disagrees with the full decoder on any
    // field is noticed.
    D3DXIMAGE_INFO info;
    ASSERT_TRUE(platform::d3dx9::readImageInfo(c.bytes.data(), c.bytes.size(), info));
    EXPECT_TRUE(sameInfo(info, image.info));
    const bool alpha = c.format == D3DFMT_A8R8G8B8;
    if (c.exact) {
      for (int i = 0; i < 6; ++i) {
        // Index i runs along the rows of the 3 x 2 picture: i = 4 is the texel (1, 1).
        EXPECT_EQ(argbAt(image.surfaces[0], i % 3, i / 3), expectedTexel(kRgba, i, alpha)) << i;
      }
    } else {
      // The codec may shift the colours, so only the alpha is certain: an image without an alpha
      // channel must read as opaque.
      EXPECT_EQ(argbAt(image.surfaces[0], 0, 0) >> 24, 0xFFu);
    }
  }
}

// Decoding straight into rows gives the texels decodeImage gives, each in
// the corner the rows have room for; texels beyond them stay untouched.
// PNG files of every sample layout are among them.
TEST(ImageFile, DecodesIntoRowsAsIntoAnImage) {
  // The hand-made files cover 16-bit RGBA and RGB, 8-bit grey with alpha, 8-bit grey with a
  // transparent key, and 2-bit grey. The row length is three texels times the sample bytes; at 2
  // bits per texel, three texels fit into one byte. The key {0, 42} is a 16-bit value equal to the
  // second sample of row 0, so exactly the texel (1, 0) becomes transparent.
  const std::vector<BYTE> files[] = {
      written(kPng, 3, 2, 4, kRgba),
      written(kPng, 3, 2, 3, channelsOf(kRgba, 3)),
      handMadePng(3, 2, 16, 6, pngRowsOf(3 * 8)),
      handMadePng(3, 2, 16, 2, pngRowsOf(3 * 6)),
      handMadePng(3, 2, 8, 4, pngRowsOf(3 * 2)),
      handMadePng(3, 2, 8, 0, pngRowsOf(3), {0, 42}),
      handMadePng(3, 2, 2, 0, pngRowsOf(1)),
      written(kTgaRle, 3, 2, 4, kRgba),
      written(kJpg, 3, 2, 3, channelsOf(kRgba, 3)),
  };
  constexpr BYTE kUntouched = 0xAB;
  for (const std::vector<BYTE>& file : files) {
    // The range loop binds to the array elements themselves, so the pointer difference is the
    // index of the file in the table.
    SCOPED_TRACE(&file - files);
    DecodedImage image;
    ASSERT_TRUE(platform::d3dx9::decodeImage(file.data(), file.size(), image));
    const bool opaque = image.info.Format == D3DFMT_X8R8G8B8;
    // The image is 3 x 2, so these sizes make the target smaller, equal and larger in each
    // direction independently.
    for (const UINT width : {2u, 3u, 5u}) {
      for (const UINT height : {1u, 2u, 3u}) {
        // The buffer holds 6 x 4 texels, more than the largest target of 5 x 3. A write past the
        // right edge or below the last row therefore lands inside the buffer, where the comparison
        // finds it.
        constexpr std::size_t kPitch = 4 * 6;
        std::vector<BYTE> rows(kPitch * 4, kUntouched);
        // The last argument is the alpha given to texels of an image that has none. 0x5C differs
        // from both the usual 0xFF and the untouched marker, so each source of a byte can be told
        // apart.
        ASSERT_TRUE(platform::d3dx9::decodeImageInto(file.data(), file.size(),
                                                     {rows.data(), kPitch, width, height}, 0x5C));
        for (UINT y = 0; y < 4; ++y) {
          for (UINT x = 0; x < 6; ++x) {
            DWORD made;
            std::memcpy(&made, rows.data() + y * kPitch + 4 * x, 4);
            // Four untouched bytes read as one texel; this stays the expectation wherever the
            // image or the target has no texel.
            DWORD expected = 0xABABABABu;
            if (x < std::min(width, 3u) && y < std::min(height, 2u)) {
              expected = argbAt(image.surfaces[0], x, y);
              // decodeImage reports alpha 0xFF for opaque images, so only the colour is taken from
              // it: 0xFF0A141E is expected as 0x5C0A141E. Images with alpha must keep their own.
              expected = opaque ? (expected & 0x00FFFFFFu) | 0x5C000000u : expected;
            }
            EXPECT_EQ(made, expected) << width << "x" << height << " at " << x << "," << y;
          }
        }
      }
    }
  }
}

// Files without four-byte texels, and damaged ones, are refused.
TEST(ImageFile, DecodesIntoRowsOnlyFourByteTexels) {
  // This DDS holds A8R8G8B8 texels, so its refusal below comes from the kind of file and not from
  // the size of its texels.
  std::vector<BYTE> dds;
  ASSERT_TRUE(platform::d3dx9::encodeImage(
      D3DXIFF_DDS, patterned(D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE, 2, 2, 1, 1), dds));
  const std::vector<BYTE> rgba = written(kPng, 3, 2, 4, kRgba);
  // The grey file would need two-byte L16 texels, and the palette file has colour type 3 but no
  // PLTE chunk. Cutting 20 bytes removes the 12-byte IEND chunk and the last 8 bytes of IDAT: its
  // CRC and the final four bytes of its data.
  const struct {
    const char* name;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"16-bit grey", handMadePng(3, 1, 16, 0, {0, 1, 2, 3, 4, 5, 6})},
      {"DDS", dds},
      {"palette missing", handMadePng(2, 1, 8, 3, {0, 0, 1})},
      {"cut", std::vector<BYTE>(rgba.begin(), rgba.end() - 20)},
  };
  // Four rows of 16 bytes, a 4 x 4 target with room for every case, so a refusal cannot be due to
  // lack of space.
  std::vector<BYTE> rows(64);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(platform::d3dx9::decodeImageInto(c.bytes.data(), c.bytes.size(),
                                                  {rows.data(), 16, 4, 4}, 0xFF, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(ImageFile, JpegColoursSurviveWithinTheCodecsLoss) {
  // One colour throughout leaves no edges for the codec to blur, so the loss stays small enough
  // for a tolerance of 4 per channel.
  std::vector<BYTE> flat;
  for (int i = 0; i < 16 * 16; ++i) {
    flat.insert(flat.end(), {200, 100, 50});
  }
  const std::vector<BYTE> jpeg = written(kJpg, 16, 16, 3, flat);
  DecodedImage image;
  ASSERT_TRUE(platform::d3dx9::decodeImage(jpeg.data(), jpeg.size(), image));
  const DWORD texel = argbAt(image.surfaces[0], 7, 9);
  EXPECT_NEAR(static_cast<int>((texel >> 16) & 0xFF), 200, 4);
  EXPECT_NEAR(static_cast<int>((texel >> 8) & 0xFF), 100, 4);
  EXPECT_NEAR(static_cast<int>(texel & 0xFF), 50, 4);
}

// Height maps are 16-bit grey images; they keep all 16 bits.
TEST(ImageFile, SixteenBitGreyPngKeepsItsPrecision) {
  // Filter byte 0, then the samples 0x0102, 0xFFFE and 0x8000 with the high byte first, as PNG
  // stores them. L16 keeps the low byte first, so each pair is swapped in the expected bytes. A
  // decoder that reduced the samples to 8 bits would lose the low bytes.
  const std::vector<BYTE> rows = {0, 0x01, 0x02, 0xFF, 0xFE, 0x80, 0x00};
  const std::vector<BYTE> png = handMadePng(3, 1, 16, 0, rows);
  DecodedImage image;
  std::string error;
  ASSERT_TRUE(platform::d3dx9::decodeImage(png.data(), png.size(), image, &error)) << error;
  EXPECT_EQ(image.info.Format, D3DFMT_L16);
  const std::vector<BYTE> littleEndian = {0x02, 0x01, 0xFE, 0xFF, 0x00, 0x80};
  EXPECT_EQ(image.surfaces[0].bytes, littleEndian);
  D3DXIMAGE_INFO info;
  ASSERT_TRUE(platform::d3dx9::readImageInfo(png.data(), png.size(), info));
  EXPECT_EQ(info.Format, D3DFMT_L16);
}

// A PNG without an alpha channel can still make one colour transparent;
// hit tests read that alpha, so the image must keep it.
TEST(ImageFile, PngTransparencyChunkGivesAnAlphaChannel) {
  const std::vector<BYTE> rows = {0, 255, 0, 255, 1, 2, 3};  // magenta, then a dark grey
  const std::vector<BYTE> key = {0, 255, 0, 0, 0, 255};      // magenta, 16 bits per sample
  const std::vector<BYTE> png = handMadePng(2, 1, 8, 2, rows, key);
  DecodedImage image;
  ASSERT_TRUE(platform::d3dx9::decodeImage(png.data(), png.size(), image));
  EXPECT_EQ(image.info.Format, D3DFMT_A8R8G8B8);
  // The keyed texel is judged by its alpha alone. The other one must come out fully opaque with
  // its colour 1, 2, 3 intact, which shows that the key did not affect it.
  EXPECT_EQ(argbAt(image.surfaces[0], 0, 0) >> 24, 0u);
  EXPECT_EQ(argbAt(image.surfaces[0], 1, 0), 0xFF010203u);
  D3DXIMAGE_INFO info;
  ASSERT_TRUE(platform::d3dx9::readImageInfo(png.data(), png.size(), info));
  EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8);
}

// Whatever the damage: false, a reason, and nothing written to the output.
// The info needs only the header, so a file cut in its pixel data may still
// report its size where the pixel bytes cannot be measured in advance.
TEST(ImageFile, RefusesDamagedAndUnknownFiles) {
  const std::vector<BYTE> png = written(kPng, 3, 2, 4, kRgba);
  const std::vector<BYTE> bmp = written(kBmp, 3, 2, 3, channelsOf(kRgba, 3));
  const std::vector<BYTE> tga = written(kTga, 3, 2, 4, kRgba);
  // A larger picture of one repeated value, so that the run-length file really consists of runs.
  std::vector<BYTE> flat(8 * 8 * 4, 9);
  const std::vector<BYTE> tgaRle = written(kTgaRle, 8, 8, 4, flat);
  const std::vector<BYTE> jpg = written(kJpg, 3, 2, 3, channelsOf(kRgba, 3));
  // Returns the first `keep` bytes; `keep` must not exceed the size of the file.
  const auto cut = [](const std::vector<BYTE>& bytes, std::size_t keep) {
    return std::vector<BYTE>(bytes.begin(), bytes.begin() + keep);
  };
  std::vector<BYTE> noise;
  for (int i = 0; i < 256; ++i) {
    // A fixed sequence, so a failure can be repeated. Because 97 is odd, the 256 steps produce
    // each byte value exactly once, beginning 13, 110, 207.
    noise.push_back(static_cast<BYTE>(i * 97 + 13));
  }
  std::vector<BYTE> bmpHuge = bmp;
  // The width is a little-endian number at offset 18, after the 14-byte file header and the 4-byte
  // size of the next header. Its top byte stays 0, so the width becomes 0x007F7F7F, or 8,355,711
  // texels.
  bmpHuge[18] = bmpHuge[19] = bmpHuge[20] = 0x7F;  // a width far beyond any texture
  std::vector<BYTE> pngHugeChunk = png;
  const BYTE claimed[] = {0x5B, 0x00, 0x00, 0x2E};  // 1.5 GB of image data
  // Offset 33 is the 8-byte signature plus the 25 bytes of IHDR: 4 for the length, 4 for the type,
  // 13 of data and 4 of CRC. The length of the IDAT chunk starts there, high byte first.
  std::copy(std::begin(claimed), std::end(claimed), pngHugeChunk.begin() + 33);  // after IHDR

  // headerReadable is true just for the three PNG files whose IHDR is complete. For the cut BMP
  // and TGA files even the info must be refused. The amounts cut off fit the formats: 12 bytes are
  // the IEND chunk, 18 bytes are a TGA header, and 4 bytes are one RGBA texel.
  const struct {
    const char* name;
    std::vector<BYTE> bytes;
    bool headerReadable;
  } cases[] = {
      {"empty", {}, false},
      {"noise", noise, false},
      {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, false},
      {"PNG signature only", cut(png, 8), false},
      {"PNG cut in its image data", cut(png, png.size() / 2), true},
      {"PNG whose image data claims more than the file holds", pngHugeChunk, true},
      {"PNG without its end", cut(png, png.size() - 12), true},
      {"BMP header only", cut(bmp, 30), false},
      {"BMP without its last row", cut(bmp, bmp.size() - 4), false},
      {"BMP of absurd width", bmpHuge, false},
      {"TGA header only", cut(tga, 18), false},
      {"TGA without its last texel", cut(tga, tga.size() - 4), false},
      {"run-length TGA without its last packet", cut(tgaRle, tgaRle.size() - 2), false},
      {"JPEG start only", cut(jpg, 40), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedImage image;
    // A marker no test file has as its width; finding it again proves that the failed call left
    // the info alone.
    image.info.Width = 77;
    std::string error;
    EXPECT_FALSE(platform::d3dx9::decodeImage(c.bytes.data(), c.bytes.size(), image, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(image.info.Width, 77u);
    EXPECT_TRUE(image.surfaces.empty());
    D3DXIMAGE_INFO info;
    info.Width = 77;
    EXPECT_EQ(platform::d3dx9::readImageInfo(c.bytes.data(), c.bytes.size(), info),
              c.headerReadable);
    // Where the header could be read, the width has been replaced by the real one, so the marker
    // is expected only after a refusal.
    if (!c.headerReadable) {
      EXPECT_EQ(info.Width, 77u);
    }
  }
  // A null pointer with a nonzero size must be refused too, here without an error string to
  // receive the reason.
  DecodedImage image;
  EXPECT_FALSE(platform::d3dx9::decodeImage(nullptr, 10, image));
}

// The refusals have different causes: a file format that is not written, a texel format that PNG
// output does not accept, and an image without any surface. All calls share `out`, so a single
// byte written by one of them would show at the end.
TEST(ImageFile, WritesOnlyWhatItCanEncode) {
  std::vector<BYTE> out;
  std::string error;
  EXPECT_FALSE(platform::d3dx9::encodeImage(
      D3DXIFF_BMP, patterned(D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE, 2, 2, 1, 1), out, &error));
  EXPECT_FALSE(platform::d3dx9::encodeImage(
      D3DXIFF_PNG, patterned(D3DFMT_R5G6B5, D3DRTYPE_TEXTURE, 2, 2, 1, 1), out, &error));
  EXPECT_FALSE(platform::d3dx9::encodeImage(D3DXIFF_PNG, DecodedImage(), out, &error));
  EXPECT_TRUE(out.empty());
}

// Every prefix of a good file and every single-byte corruption of it is
// either refused or decoded into an image whose surfaces match its info;
// run under the address sanitizer this also shows that nothing is read
// outside the bytes.
TEST(ImageFile, AnyCutOrDamagedByteIsHandledSafely) {
  // Sixteen equal texels give the run-length writer something to compress, so damage also hits its
  // run packets.
  std::vector<BYTE> flat(4 * 4 * 4, 200);
  const std::vector<std::vector<BYTE>> files = {
      written(kPng, 3, 2, 4, kRgba),
      written(kBmp, 3, 2, 3, channelsOf(kRgba, 3)),
      written(kTga, 3, 2, 4, kRgba),
      written(kTgaRle, 4, 4, 4, flat),
      written(kJpg, 3, 2, 3, channelsOf(kRgba, 3)),
      handMadePng(3, 1, 16, 0, {0, 1, 2, 3, 4, 5, 6}),
  };
  // Takes one damaged file through the header reader and both decoders. ASSERT is allowed because
  // the lambda returns nothing; a failure ends only this call, and the remaining copies are still
  // tried.
  const auto check = [](const std::vector<BYTE>& bytes) {
    DecodedImage image;
    D3DXIMAGE_INFO info;
    if (platform::d3dx9::readImageInfo(bytes.data(), bytes.size(), info)) {
      // Sized exactly for the reported width and height, so even one byte written too far leaves
      // the allocation, where the address sanitizer sees it. Starting with std::size_t makes the
      // product use that type and not the 32-bit UINT.
      std::vector<BYTE> rows(std::size_t{4} * info.Width * info.Height);
      // The result is ignored on purpose: a readable header does not promise readable pixels, and
      // a refusal is as good as a success here.
      platform::d3dx9::decodeImageInto(
          bytes.data(), bytes.size(),
          {rows.data(), 4 * std::size_t{info.Width}, info.Width, info.Height}, 0xFF);
    }
    if (!platform::d3dx9::decodeImage(bytes.data(), bytes.size(), image)) {
      return;
    }
    ASSERT_EQ(image.surfaces.size(), 1u);
    // makeSurface computes the storage for the reported format and size. Equal byte counts show
    // that a damaged header did not leave the info and the pixels disagreeing.
    platform::d3dx9::ImageSurface expected;
    ASSERT_TRUE(platform::d3dx9::makeSurface(image.info.Format, image.info.Width, image.info.Height,
                                             1, expected));
    EXPECT_EQ(image.surfaces[0].bytes.size(), expected.bytes.size());
  };
  // A file of n bytes gives n shorter prefixes and 3n copies with one changed byte, so the check
  // runs 4n times for it. Keep the files small for that reason.
  forEachDamagedCopy(files, check);
}
