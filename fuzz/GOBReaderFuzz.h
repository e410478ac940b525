#pragma once
// What the archive reader fuzz target does with one input; the unit tests
// run the kept crash inputs through the same function.
//
// The input is written to a file and opened as an archive. Every entry of
// its directory is then looked up by its name, as given and in other forms
// a caller may use, and read as text and as bytes; the bytes must be the
// archive's bytes in the range the lookup gave.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include <core/AnsiConversion.h>
#include <core/File.h>
#include <core/GOBFile.h>
#include <core/GOBOrder.h>
#include <platform/win32/FileSystem.h>

namespace fuzz {

inline void readEntry(Zelvo::GOBFile& archive, const Zelvo::GOBOrder& order,
                      const std::wstring& name, const std::uint8_t* data, std::size_t size) {
  std::istream* stream = nullptr;
  std::int64_t start = 0, end = 0;
  const bool found = archive.getStreamPtr(name, stream, start, end);
  Zelvo::File file(L"fuzz");
  if (!file.loadFile(name, &order) || !found) {
    return;
  }
  std::uint8_t* bytes = nullptr;
  int count = 0;
  if (!file.getFILE_DATA(bytes, count)) {
    std::abort();  // the range was checked when the archive opened
  }
  const std::unique_ptr<std::uint8_t[]> owned(bytes);
  if (start < 0 || end < start || static_cast<std::uint64_t>(end) > size || count != end - start ||
      !std::equal(bytes, bytes + count, data + start)) {
    std::abort();
  }
  file.getFILE_DATA();
}

inline void gobReader(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                            ("zelvo-fuzz-" + std::to_string(::getpid()) + ".gob");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  auto* archive = new Zelvo::GOBFile(L"FUZZ", platform::win32::toWindowsPath(path), 0);
  // The archive keeps its file open; nothing is left behind in the folder.
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  Zelvo::GOBOrder order;
  order.setSlots({archive});
  for (const Zelvo::GOBEntry& entry : archive->getDirectory()) {
    std::wstring name = Zelvo::ansiToWide(entry.name);
    readEntry(*archive, order, name, data, size);
    std::replace(name.begin(), name.end(), L'\\', L'/');
    std::transform(name.begin(), name.end(), name.begin(),
                   [](wchar_t c) { return c >= L'a' && c <= L'z' ? wchar_t(c - L'a' + L'A') : c; });
    readEntry(*archive, order, name, data, size);
  }
  archive->release();
}

}  // namespace fuzz
