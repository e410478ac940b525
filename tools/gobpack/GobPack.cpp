/*
 * Turns a folder into one archive file in stages, each of which can stop the pack. collectFolder
 * walks the tree and builds named entries, converting node text on the way; Zelvo::writeGOB lays
 * them out in memory; packFolder writes those bytes beside the target and renames the result into
 * place. Problems are gathered as text in the caller's PackReport, and collectFolder's result
 * depends on that list being empty, so each pack needs a fresh report.
 */
#include "tools/gobpack/GobPack.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include <core/AnsiConversion.h>
#include <platform/crt/LetterCase.h>
#include <platform/win32/Utf8.h>

namespace gobpack {

namespace fs = std::filesystem;

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
std::optional<std::u16string> decodeUtf8(std::span<const std::uint8_t> bytes) {
  std::u16string units;
  units.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t lead = bytes[i];
    std::size_t length = 1;
    std::uint32_t code = lead;
    // C0 and C1 could only start overlong forms, so they fall through to the rejection below, as
    // do stray continuation bytes and leads above F4. Starting at C2 also means that two-byte
    // codes need no range check later: the smallest, C2 80, is already 0x80.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
    } else if (lead >= 0x80) {
      return std::nullopt;
    }
    // A sequence cut off by the end of the input fails here, before the loop below would read past
    // the span.
    if (bytes.size() - i < length) {
      return std::nullopt;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) {
        return std::nullopt;
      }
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
      // sign.
      code = code << 6 | (bytes[i + k] & 0x3F);
    }
    // The lead byte alone does not rule out every bad code: E0 80 80 would decode to 0, ED A0 80
    // to the surrogate D800, and F4 90 80 80 to 0x110000.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      return std::nullopt;
    }
    if (code >= 0x10000) {
      units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(code);
    }
    i += length;
  }
  return units;
}

// The entry name of `file`, or an error text.
bool entryName(const fs::path& relative, std::string& name, std::string& error) {
  std::wstring wide;
  for (const fs::path& component : relative) {
    wide += wide.empty() ? L"" : L"\\";
    wide += platform::win32::fromUtf8(component.string());
  }
  name = Zelvo::wideToAnsi(wide);
  // Converting back and comparing finds characters that the code page lacks, since a replaced or
  // dropped character does not return as itself.
  if (Zelvo::ansiToWide(name) != wide) {
    error = relative.string() + ": name has characters outside the ANSI code page";
    return false;
  }
  if (name.size() >= 260) {
    error = relative.string() + ": name longer than 259 bytes";
    return false;
  }
  return true;
}

bool readWhole(const fs::path& file, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Compares the files themselves and not the spelling of their paths, so a relative and an absolute
// path to one file match. An empty `b` matches nothing, and an archive that does not exist yet
// gives false instead of an exception.
bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return !b.empty() && fs::equivalent(a, b, error);
}

}  // namespace

bool isNodeFileName(const fs::path& file) {
  const std::string extension = platform::crt::lowerCaseAtoZ(file.extension().string());
  return std::any_of(std::begin(kNodeFileExtensions), std::end(kNodeFileExtensions),
                     [&extension](const char* known) { return extension == known; });
}

// An empty result tells the caller to keep the original bytes; it is not an error. Empty input
// does convert, to the two bytes of the mark.
std::optional<std::vector<std::uint8_t>> utf8ToNodeFile(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    return std::nullopt;
  }
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    bytes = bytes.subspan(3);
  }
  const std::optional<std::u16string> units = decodeUtf8(bytes);
  if (!units) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> result{0xFF, 0xFE};
  result.reserve(2 + 2 * units->size());
  for (const char16_t unit : *units) {
    result.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    result.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return result;
}

// A bad name or unreadable file is noted and the walk goes on, so one run lists as many problems
// as it can. `entries` is appended to and not cleared, and the sort, the duplicate check and the
// file count cover all of it, so callers should pass an empty vector.
bool collectFolder(const fs::path& folder, bool convertNodeFiles, const fs::path& skip,
                   std::vector<Zelvo::GOBWriterEntry>& entries, PackReport& report) {
  std::error_code error;
  fs::recursive_directory_iterator it(folder, error);
  if (error) {
    report.errors.push_back(folder.string() + ": " + error.message());
    return false;
  }
  for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
    if (error) {
      break;
    }
    if (!it->is_regular_file(error) || sameFile(it->path(), skip)) {
      continue;
    }
    Zelvo::GOBWriterEntry entry;
    std::string problem;
    if (!entryName(it->path().lexically_relative(folder), entry.name, problem)) {
      report.errors.push_back(problem);
      continue;
    }
    if (!readWhole(it->path(), entry.data)) {
      report.errors.push_back(it->path().string() + ": cannot be read");
      continue;
    }
    if (convertNodeFiles && isNodeFileName(it->path())) {
      if (auto converted = utf8ToNodeFile(entry.data)) {
        entry.data = std::move(*converted);
        ++report.converted;
      }
    }
    entries.push_back(std::move(entry));
  }
  // A failed increment turns the iterator into the end iterator, so the loop can finish without
  // its body seeing the error. Without this check a partly walked folder would count as complete.
  if (error) {
    report.errors.push_back(folder.string() + ": " + error.message());
  }

  // The order of a directory walk is unspecified; sorting makes the archive independent of it.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  std::set<std::string> folded;
  for (const Zelvo::GOBWriterEntry& entry : entries) {
    // With "Data\A.cfg" and "data\a.cfg" both fold to the same text, and the message names the
    // second in sort order, "data\a.cfg".
    if (!folded.insert(platform::crt::lowerCaseAtoZ(entry.name)).second) {
      report.errors.push_back(entry.name + ": another file differs from it only in letter case");
    }
  }
  report.files = entries.size();
  return report.errors.empty();
}

bool packFolder(const fs::path& folder, const fs::path& archive, bool convertNodeFiles,
                PackReport& report) {
  std::vector<Zelvo::GOBWriterEntry> entries;
  // Passing the archive as the file to skip keeps the result of an earlier pack out of the new one
  // when it lies inside the folder.
  if (!collectFolder(folder, convertNodeFiles, archive, entries, report)) {
    return false;
  }
  std::vector<std::uint8_t> bytes;
  if (!Zelvo::writeGOB(entries, bytes)) {
    report.errors.push_back(entries.empty() ? "no files to pack" : "archive larger than 4 GiB");
    return false;
  }
  // The temporary file is in the archive's own folder, so the rename stays on one file system.
  // Until then an existing archive is untouched.
  fs::path temporary = archive;
  temporary += ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Flushing brings out write errors still hidden by buffering, and a failed open shows up here
    // too. The block then closes the stream before the rename, which Windows can refuse for an
    // open file.
    if (!out.flush()) {
      report.errors.push_back(archive.string() + ": cannot be written");
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  fs::rename(temporary, archive, error);
  if (error) {
    report.errors.push_back(archive.string() + ": " + error.message());
    fs::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace gobpack
