#pragma once
// Archives for tests, built in memory by the archive writer.

#include <string>
#include <utility>
#include <vector>

#include <core/GOBWriter.h>

namespace testing_support {

// Entries of name and contents, in this order.
inline std::vector<std::uint8_t> archiveOf(
    const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<Zelvo::GOBWriterEntry> entries;
  for (const auto& [name, contents] : files) {
    entries.push_back({name, std::vector<std::uint8_t>(contents.begin(), contents.end())});
  }
  std::vector<std::uint8_t> archive;
  Zelvo::writeGOB(entries, archive);
  return archive;
}

}  // namespace testing_support
