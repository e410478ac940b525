#pragma once
// What the node-file reader fuzz target does with one input; the unit tests
// run the kept crash inputs through the same function.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <sstream>
#include <string>

#include <core/File.h>
#include <core/XMLNode.h>

namespace fuzz {

inline void xmlReader(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  // The bytes as a file would be decoded: UTF-16LE after FF FE, else one
  // character per byte.
  Zelvo::XMLNode fromFile;
  const bool loaded = fromFile.load(Zelvo::decodeFileText(bytes), 1);
  std::ostringstream written;
  const bool wrote = fromFile.writeUTF16(written, 0);

  // Read in the file's own units, the bytes must give the same tree.
  Zelvo::XMLNode fromBytes;
  std::ostringstream writtenFromBytes;
  if (fromBytes.loadFileBytes(bytes) != loaded ||
      fromBytes.writeUTF16(writtenFromBytes, 0) != wrote ||
      writtenFromBytes.str() != written.str()) {
    std::abort();
  }

  // The same bytes as UTF-16 code units, so that every code unit, not just
  // those below 256, reaches the reader.
  std::wstring units(size / 2, L'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<wchar_t>(data[2 * i] | data[2 * i + 1] << 8);
  }
  Zelvo::XMLNode fromUnits;
  fromUnits.load(units, 1);
}

}  // namespace fuzz
