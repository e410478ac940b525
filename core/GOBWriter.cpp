/*
 * Checks all names and the total size first, then lays out header, directory and data in one
 * buffer, so a refused input leaves the archive empty.
 */
#include "core/GOBWriter.h"

#include <algorithm>
#include <limits>

#include <core/GOBFormat.h>

namespace Zelvo {

namespace {

bool validName(const std::string& name) {
  // Strictly less than 260, which leaves room for the terminating zero.
  return !name.empty() && name.size() < GOBFormat::kNameSize &&
         name.find('\0') == std::string::npos;
}

}  // namespace

bool writeGOB(const std::vector<GOBWriterEntry>& entries, std::vector<std::uint8_t>& archive) {
  archive.clear();
  if (entries.empty() || !std::all_of(entries.begin(), entries.end(),
                                      [](const GOBWriterEntry& e) { return validName(e.name); })) {
    return false;
  }
  std::uint64_t total = GOBFormat::kHeaderSize + GOBFormat::kEntrySize * entries.size();
  for (const GOBWriterEntry& entry : entries) {
    total += entry.data.size();
  }
  // This limit also makes the casts to 32 bits below lossless.
  if (total > std::numeric_limits<std::uint32_t>::max()) {
    return false;
  }

  // The zero fill supplies each name's terminator and padding.
  archive.assign(GOBFormat::kHeaderSize + GOBFormat::kEntrySize * entries.size(), 0);
  archive.reserve(static_cast<std::size_t>(total));
  std::copy(std::begin(GOBFormat::kMagic), std::end(GOBFormat::kMagic), archive.begin());
  GOBFormat::writeUInt32(&archive[4], static_cast<std::uint32_t>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    unsigned char* entry = &archive[GOBFormat::kHeaderSize + GOBFormat::kEntrySize * i];
    // The current size is where this file's data will start, so the insert must come last. Two
    // files of 10 and 5 bytes get offsets 544 and 554.
    GOBFormat::writeUInt32(entry, static_cast<std::uint32_t>(archive.size()));
    GOBFormat::writeUInt32(entry + 4, static_cast<std::uint32_t>(entries[i].data.size()));
    std::copy(entries[i].name.begin(), entries[i].name.end(), entry + 8);
    archive.insert(archive.end(), entries[i].data.begin(), entries[i].data.end());
  }
  return true;
}

}  // namespace Zelvo
