#pragma once
// Builds a GOB archive in memory: the archive packer's core, also used by
// tests to make archives of their own.

#include <cstdint>
#include <string>
#include <vector>

namespace Zelvo {

struct GOBWriterEntry {
  std::string name;  // ANSI code page, backslashes, at most 259 bytes, no zero byte
  std::vector<std::uint8_t> data;
};

// The archive's bytes: header, directory in the given order, then the data
// in the same order. False (and `archive` empty) when there is no entry, a
// name is empty, too long or holds a zero byte, or the archive would not fit
// the 32-bit offsets.
bool writeGOB(const std::vector<GOBWriterEntry>& entries, std::vector<std::uint8_t>& archive);

}  // namespace Zelvo
