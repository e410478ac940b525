#pragma once
// Image files of known texels for the tests of image leaves and the
// terrains that read them.

#include <cstdint>
#include <string>
#include <vector>

namespace terrain_test {

// An uncompressed 32-bit TGA, rows from the top, of 0xAARRGGBB texels.
inline std::string tga(std::uint16_t width, std::uint16_t height,
                       const std::vector<std::uint32_t>& texels) {
  std::string bytes(18, '\0');
  bytes[2] = 2;  // true colour
  bytes[12] = static_cast<char>(width & 0xFF);
  bytes[13] = static_cast<char>(width >> 8);
  bytes[14] = static_cast<char>(height & 0xFF);
  bytes[15] = static_cast<char>(height >> 8);
  bytes[16] = 32;
  bytes[17] = 0x28;  // eight alpha bits, top row first
  for (const std::uint32_t texel : texels) {
    for (const int shift : {0, 8, 16, 24}) {  // B, G, R, A
      bytes.push_back(static_cast<char>((texel >> shift) & 0xFF));
    }
  }
  return bytes;
}

}  // namespace terrain_test
