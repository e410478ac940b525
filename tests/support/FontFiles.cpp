#include "tests/support/FontFiles.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace testing_support {
namespace {

constexpr char kInstalledFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Both names have the same length, so no offset in the file moves.
constexpr char kInstalledFamily[] = "DejaVu Sans";
constexpr char kRenamedFamily[] = "Zelvo Probe";

// The name table holds names as bytes and as big-endian UTF-16.
std::string utf16BigEndian(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out.push_back('\0');
    out.push_back(c);
  }
  return out;
}

int replaceAll(std::string& bytes, const std::string& from, const std::string& to) {
  int count = 0;
  for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at)) {
    bytes.replace(at, from.size(), to);
    ++count;
  }
  return count;
}

}  // namespace

std::string probeFontFile() {
  std::ifstream in(kInstalledFile, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) {
    ADD_FAILURE() << kInstalledFile << " is missing (package fonts-dejavu-core)";
    return bytes;
  }
  const int plain = replaceAll(bytes, kInstalledFamily, kRenamedFamily);
  const int wide =
      replaceAll(bytes, utf16BigEndian(kInstalledFamily), utf16BigEndian(kRenamedFamily));
  if (plain == 0 || wide == 0) {
    ADD_FAILURE() << kInstalledFile << " does not name its family as expected";
    return {};
  }
  return bytes;
}

}  // namespace testing_support
