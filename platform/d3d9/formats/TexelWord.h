#pragma once
// A texel of an integer format, or an entry of a depth-stencil buffer, is
// at most eight bytes: it is read and written as one little-endian number.

#include <bit>
#include <cstdint>
#include <cstring>

namespace platform::d3d9 {

static_assert(std::endian::native == std::endian::little, "texels are copied as host numbers");

// The lowest `bits` bits set.
inline std::uint64_t bitMask(int bits) {
  return bits >= 64 ? ~0ull : ((1ull << bits) - 1);
}

// Four-byte texels (A8R8G8B8, D24S8, D32) take a copy of constant size
// into a word of their own, which becomes one load into a register: no
// call per pixel, and no wider read of a word half written on the stack.
inline std::uint64_t readTexelWord(const std::uint8_t* texel, int bytes) {
  if (bytes == 4) {
    std::uint32_t word = 0;
    std::memcpy(&word, texel, 4);
    return word;
  }
  std::uint64_t word = 0;
  std::memcpy(&word, texel, static_cast<std::size_t>(bytes));
  return word;
}

inline void writeTexelWord(std::uint8_t* texel, int bytes, std::uint64_t word) {
  if (bytes == 4) {
    std::memcpy(texel, &word, 4);
  } else {
    std::memcpy(texel, &word, static_cast<std::size_t>(bytes));
  }
}

}  // namespace platform::d3d9
