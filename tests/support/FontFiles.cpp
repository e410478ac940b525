/*
 * Builds font data in memory for tests from plain byte strings. One entry point reads an installed
 * font whole and swaps its family name, in both encodings, for another of the same length; an
 * unusable font adds a test failure and gives an empty string. The other packs several fonts into
 * one collection, putting the tables behind all the directories and rewriting their offsets to
 * match.
 */
#include "tests/support/FontFiles.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace testing_support {
namespace {

constexpr char kInstalledFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Both names have the same length, so no offset in the file moves.
constexpr char kInstalledFamily[] = "DejaVu Sans";

// The name table holds names as bytes and as big-endian UTF-16.
std::string utf16BigEndian(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out.push_back('\0');
    out.push_back(c);
  }
  return out;
}

// The cast keeps bytes from 0x80 up from sign-extending over the higher bits, and at() throws when
// a font is cut short. The bytes 00 13 give 19.
std::uint32_t readBigEndian(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = 0; i < size; ++i) {
    value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  }
  return value;
}

void appendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<char>(value >> shift));
  }
}

void writeBigEndian(std::string& bytes, std::size_t at, std::uint32_t value) {
  std::string word;
  appendBigEndian(word, value);
  bytes.replace(at, 4, word);
}

// The search resumes at the replacement's first byte, so `to` must not contain `from`.
int replaceAll(std::string& bytes, const std::string& from, const std::string& to) {
  int count = 0;
  for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at)) {
    bytes.replace(at, from.size(), to);
    ++count;
  }
  return count;
}

}  // namespace

std::string probeFontFile(const std::string& family) {
  std::ifstream in(kInstalledFile, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) {
    ADD_FAILURE() << kInstalledFile << " is missing (package fonts-dejavu-core)";
    return bytes;
  }
  const int plain = replaceAll(bytes, kInstalledFamily, family);
  const int wide = replaceAll(bytes, utf16BigEndian(kInstalledFamily), utf16BigEndian(family));
  if (plain == 0 || wide == 0) {
    ADD_FAILURE() << kInstalledFile << " does not name its family as expected";
    return {};
  }
  return bytes;
}

// A collection: its header with the fonts' offsets, each font's directory
// (offsets now from the collection's start), then every font's tables.
std::string fontCollection(const std::vector<std::string>& fonts) {
  constexpr std::size_t kDirectoryHeader = 12, kTableRecord = 16;
  std::string head = "ttcf";
  appendBigEndian(head, 0x00010000);
  appendBigEndian(head, static_cast<std::uint32_t>(fonts.size()));
  // Tables start behind the last directory, so the size of all directories must be known before
  // the first offset is written. A font with 19 tables adds 12 + 16 * 19 = 316 bytes.
  std::size_t directoriesSize = 0;
  for (const std::string& font : fonts) {
    directoriesSize += kDirectoryHeader + kTableRecord * readBigEndian(font, 4, 2);
  }
  const std::size_t directoriesAt = head.size() + 4 * fonts.size();
  std::string directories, tables;
  for (const std::string& font : fonts) {
    appendBigEndian(head, static_cast<std::uint32_t>(directoriesAt + directories.size()));
    const std::uint32_t count = readBigEndian(font, 4, 2);
    directories += font.substr(0, kDirectoryHeader + kTableRecord * count);
    for (std::uint32_t i = 0; i < count; ++i) {
      // Counted back from the end of the directory just appended: with 3 tables the first record
      // starts 48 bytes before it.
      const std::size_t record = directories.size() - kTableRecord * (count - i);
      // Still relative to the single font, so it is read before the record is overwritten below.
      const std::uint32_t offset = readBigEndian(directories, record + 8, 4);
      const std::uint32_t length = readBigEndian(directories, record + 12, 4);
      writeBigEndian(directories, record + 8,
                     static_cast<std::uint32_t>(directoriesAt + directoriesSize + tables.size()));
      tables += font.substr(offset, length);
      // Pads to a multiple of four, say 5 bytes to 8, so that the next table starts aligned; the
      // record keeps the unpadded length.
      tables.resize((tables.size() + 3) / 4 * 4, '\0');
    }
  }
  return head + directories + tables;
}

}  // namespace testing_support
