#pragma once
// One opened GOB archive (layout in GOBFormat.h): its directory, read once
// when it opens, and the stream that the files found in it read from.
//
// The archive is checked as it opens, so that no later read can leave it:
// the count is capped by what the file can hold, and an entry whose name
// is not zero-terminated or whose bytes lie past the archive's end is left
// out of the directory with a log line ("ZelvoGOBFile.log").

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <core/NamedObject.h>

namespace Zelvo {

struct GOBEntry {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
  std::string name;  // ANSI code page, A-Z in lower case
};

class GOBFile : public NamedObject {
 public:
  // Opens the archive at once; when that fails it stays empty.
  GOBFile(const std::wstring& name, const std::wstring& path, std::uint32_t priority);
  GOBFile(const GOBFile&) = delete;
  GOBFile& operator=(const GOBFile&) = delete;
  ~GOBFile() override;

  // Closes what was open and reads the archive's directory. False when the
  // file is missing, is no archive or holds no usable entry.
  bool loadFile(const std::wstring& path);

  // Looks `path` up ('/' counts as '\', runs of '\' as one, A-Z in either
  // case) and hands out the archive's stream positioned at the file's first
  // byte, with the file's range [start, end) within it. The first entry of
  // that name wins.
  bool getStreamPtr(const std::wstring& path, std::istream*& stream, std::int64_t& start,
                    std::int64_t& end);
  // The same lookup without positioning anything.
  bool FileExists(const std::wstring& path);

  std::uint32_t getPriority() const { return priority_; }
  // The path of the last successful load.
  const std::wstring& getPath() const { return path_; }
  const std::vector<GOBEntry>& getDirectory() const { return directory_; }

 private:
  const GOBEntry* find(const std::wstring& methodName, const std::wstring& path) const;
  void close();
  bool readDirectory(const std::wstring& path);

  std::ifstream stream_;
  std::wstring path_;
  std::uint32_t priority_;
  std::vector<GOBEntry> directory_;
};

}  // namespace Zelvo
