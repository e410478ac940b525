#pragma once
// The layout of a GOB archive, shared by its reader and its writer. Every
// number is a little-endian uint32.
//
//   offset 0   "GOB" and a zero byte
//   offset 4   number of directory entries
//   offset 8   the directory: one 268-byte entry per file
//              { uint32 offset, uint32 size, 260-byte zero-terminated name }
//   after it   the files' bytes, uncompressed, where the entries say
//
// Names are relative paths in the ANSI code page with backslashes between
// the components; offsets count from the start of the archive.

#include <cstddef>
#include <cstdint>

namespace Zelvo::GOBFormat {

inline constexpr unsigned char kMagic[4] = {'G', 'O', 'B', 0};
inline constexpr std::size_t kHeaderSize = 8;
inline constexpr std::size_t kNameSize = 260;
inline constexpr std::size_t kEntrySize = 8 + kNameSize;

inline std::uint32_t readUInt32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

inline void writeUInt32(unsigned char* bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  }
}

}  // namespace Zelvo::GOBFormat
