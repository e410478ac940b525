#pragma once
// Small images built in memory for the image file tests.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <platform/d3dx9/DecodedImage.h>

namespace image_test {

// The texel (x, y) of an A8R8G8B8 or X8R8G8B8 surface as 0xAARRGGBB.
inline DWORD argbAt(const platform::d3dx9::ImageSurface& s, UINT x, UINT y) {
  const BYTE* p = s.bytes.data() + std::size_t{y} * s.rowPitch + std::size_t{x} * 4;
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
         (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}

// A one-face image with a full or partial mip chain whose bytes all differ
// from their neighbours, so that a misplaced byte shows.
inline platform::d3dx9::DecodedImage patterned(D3DFORMAT format, D3DRESOURCETYPE type, UINT width,
                                               UINT height, UINT depth, UINT levels) {
  platform::d3dx9::DecodedImage image;
  image.info.Width = width;
  image.info.Height = height;
  image.info.Depth = depth;
  image.info.MipLevels = levels;
  image.info.Format = format;
  image.info.ResourceType = type;
  image.info.ImageFileFormat = D3DXIFF_DDS;
  BYTE next = 1;
  for (UINT face = 0; face < image.faceCount(); ++face) {
    for (UINT level = 0; level < levels; ++level) {
      platform::d3dx9::ImageSurface s;
      const auto side = [level](UINT v) { return v >> level ? v >> level : 1u; };
      platform::d3dx9::makeSurface(format, side(width), side(height), side(depth), s);
      for (BYTE& b : s.bytes) {
        b = next += 37;
      }
      image.surfaces.push_back(std::move(s));
    }
  }
  return image;
}

inline void putBigEndian(std::vector<BYTE>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<BYTE>(v >> shift));
  }
}

inline std::uint32_t crc32(const BYTE* p, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) {
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
  }
  return ~crc;
}

inline void pngChunk(std::vector<BYTE>& out, const char* type, const std::vector<BYTE>& data) {
  putBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  putBigEndian(out, crc32(out.data() + start, out.size() - start));
}

// A PNG the encoder under test cannot make (16-bit samples, a tRNS chunk):
// the rows (each starting with its filter byte 0) go into one stored deflate
// block.
inline std::vector<BYTE> handMadePng(std::uint32_t width, std::uint32_t height, BYTE bitDepth,
                                     BYTE colourType, const std::vector<BYTE>& rows,
                                     const std::vector<BYTE>& transparency = {}) {
  std::vector<BYTE> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<BYTE> header;
  putBigEndian(header, width);
  putBigEndian(header, height);
  header.insert(header.end(), {bitDepth, colourType, 0, 0, 0});
  pngChunk(png, "IHDR", header);
  if (!transparency.empty()) {
    pngChunk(png, "tRNS", transparency);
  }
  const auto length = static_cast<std::uint16_t>(rows.size());
  std::vector<BYTE> zlib = {0x78,
                            0x01,
                            0x01,
                            static_cast<BYTE>(length),
                            static_cast<BYTE>(length >> 8),
                            static_cast<BYTE>(~length),
                            static_cast<BYTE>(~length >> 8)};
  zlib.insert(zlib.end(), rows.begin(), rows.end());
  std::uint32_t a = 1, b = 0;
  for (BYTE byte : rows) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  putBigEndian(zlib, (b << 16) | a);
  pngChunk(png, "IDAT", zlib);
  pngChunk(png, "IEND", {});
  return png;
}

// Hands `check` what a broken file may look like: every shorter prefix of
// each file, and each file with one byte flipped in a few ways.
template <class Check>
void forEachDamagedCopy(const std::vector<std::vector<BYTE>>& files, Check check) {
  for (const std::vector<BYTE>& file : files) {
    for (std::size_t keep = 0; keep < file.size(); ++keep) {
      check(std::vector<BYTE>(file.begin(), file.begin() + keep));
    }
    for (std::size_t at = 0; at < file.size(); ++at) {
      for (BYTE flip : {0x01, 0x80, 0xFF}) {
        std::vector<BYTE> bytes = file;
        bytes[at] ^= flip;
        check(bytes);
      }
    }
  }
}

}  // namespace image_test
