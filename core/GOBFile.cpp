/*
 * Reads a GOB archive's directory into memory and answers lookups by name from it, while the
 * files' bytes stay on disk behind one open stream. Loading drops the previous archive first, then
 * checks the header, the entry count and each entry. Lookups bring the asked path into the stored
 * names' form and scan the directory. Callers share the one stream and its position, so finish
 * reading one file before fetching the next.
 */
#include "core/GOBFile.h"

#include <algorithm>

#include <core/AnsiConversion.h>
#include <core/FileManager.h>
#include <core/GOBFormat.h>
#include <core/LogLine.h>
#include <core/LogScope.h>
#include <platform/crt/LetterCase.h>
#include <platform/crt/NumberText.h>
#include <platform/win32/FileSystem.h>

namespace Zelvo {

namespace {

constexpr wchar_t kGobLoadFile[] = L"Zelvo::GOBFile::loadFile";
constexpr wchar_t kGetStreamPtr[] = L"Zelvo::GOBFile::getStreamPtr";
constexpr wchar_t kFileExists[] = L"Zelvo::GOBFile::FileExists";

ModuleLogger& gobLog() {
  return moduleLog(LogModule::GOBFile);
}

// The form in which names are compared: '/' as '\', runs of '\' as one,
// the ANSI code page, A-Z in lower case (only those change, whatever the code
// page: names are compared byte by byte).
std::string lookupName(const std::wstring& path) {
  std::wstring normal = path;
  // Slashes are turned before runs are collapsed, so mixed runs shrink too: "Data/\Gfx//A.BMP"
  // becomes "data\gfx\a.bmp".
  std::replace(normal.begin(), normal.end(), L'/', L'\\');
  std::string name =
      platform::crt::lowerCaseAtoZ(wideToAnsi(FileManager::collapseBackslashes(normal)));
  return name;
}

bool readExactly(std::istream& in, char* buffer, std::size_t size) {
  in.read(buffer, static_cast<std::streamsize>(size));
  // A size of 0 succeeds, so an archive without readable entries gets as far as the
  // empty-directory check.
  return in.gcount() == static_cast<std::streamsize>(size);
}

}  // namespace

GOBFile::GOBFile(const std::wstring& name, const std::wstring& path, std::uint32_t priority)
    : NamedObject(name), priority_(priority) {
  loadFile(path);
}

GOBFile::~GOBFile() = default;

void GOBFile::close() {
  if (stream_.is_open()) {
    stream_.close();
  }
  // Closing does not reset the error flags that an earlier read may have left.
  stream_.clear();
  directory_.clear();
}

bool GOBFile::loadFile(const std::wstring& path) {
  LogScope<ModuleLogger> scope(gobLog(), std::wstring(kGobLoadFile) + L" load File " + path);
  // Comes first, so a failed load leaves an empty archive instead of the previous one.
  close();
  const auto file = platform::win32::resolveFile(path);
  if (file) {
    stream_.open(*file, std::ios::binary);
  }
  if (!stream_.is_open()) {
    logLine(gobLog(), LogLevel::Normal, LogType::Error, {kGobLoadFile, L" ", path, L" not found!"});
    return false;
  }
  if (!readDirectory(path)) {
    close();
    return false;
  }
  path_ = path;
  logLine(gobLog(), LogLevel::Detail, LogType::Information,
          {kGobLoadFile, L" ", path, L" found Entries: ",
           platform::crt::formatUInt(directory_.size())});
  return true;
}

bool GOBFile::readDirectory(const std::wstring& path) {
  stream_.seekg(0, std::ios::end);
  const std::streamoff length = stream_.tellg();
  stream_.seekg(0);
  unsigned char header[GOBFormat::kHeaderSize];
  // A failed seek gives length -1. Once the 8 header bytes are read the archive holds at least
  // that many, so the subtraction for `room` below cannot wrap.
  if (length < 0 || !readExactly(stream_, reinterpret_cast<char*>(header), sizeof header) ||
      !std::equal(std::begin(GOBFormat::kMagic), std::end(GOBFormat::kMagic), header)) {
    logLine(gobLog(), LogLevel::Normal, LogType::Error,
            {kGobLoadFile, L" ", path, L" is no GOB archive"});
    return false;
  }
  const auto archiveSize = static_cast<std::uint64_t>(length);
  const std::uint32_t count = GOBFormat::readUInt32(header + 4);
  // A count beyond what the file can hold comes from a damaged or cut
  // archive; only the entries that are really there are read.
  const std::uint64_t room = (archiveSize - GOBFormat::kHeaderSize) / GOBFormat::kEntrySize;
  // With 5 entries announced in a 1000-byte archive, room is (1000 - 8) / 268 = 3, so 3 are read.
  // The cap also keeps the allocation below within the file's size.
  const auto readable = static_cast<std::size_t>(std::min<std::uint64_t>(count, room));
  if (readable < count) {
    logLine(gobLog(), LogLevel::Normal, LogType::Error,
            {kGobLoadFile, L" ", path, L" directory cut: ", platform::crt::formatUInt(count),
             L" entries announced, room for ", platform::crt::formatUInt(readable)});
  }
  std::vector<unsigned char> entries(readable * GOBFormat::kEntrySize);
  if (!readExactly(stream_, reinterpret_cast<char*>(entries.data()), entries.size())) {
    logLine(gobLog(), LogLevel::Normal, LogType::Error,
            {kGobLoadFile, L" ", path, L" directory unreadable"});
    return false;
  }
  for (std::size_t i = 0; i < readable; ++i) {
    const unsigned char* raw = &entries[i * GOBFormat::kEntrySize];
    const auto* nameBytes = reinterpret_cast<const char*>(raw + 8);
    const char* nameEnd = std::find(nameBytes, nameBytes + GOBFormat::kNameSize, '\0');
    GOBEntry entry{GOBFormat::readUInt32(raw), GOBFormat::readUInt32(raw + 4),
                   std::string(nameBytes, nameEnd)};
    if (nameEnd == nameBytes + GOBFormat::kNameSize) {
      logLine(gobLog(), LogLevel::Normal, LogType::Error,
              {kGobLoadFile, L" ", path, L" entry ", platform::crt::formatUInt(i),
               L": name not terminated"});
      continue;
    }
    // Added in 64 bits, since a 32-bit sum could wrap: offset 0xFFFFFFF0 plus size 0x20 would give
    // 0x10 and pass. An entry ending exactly at the archive's end is kept.
    if (std::uint64_t{entry.offset} + entry.size > archiveSize) {
      logLine(gobLog(), LogLevel::Normal, LogType::Error,
              {kGobLoadFile, L" ", path, L" entry ", ansiToWide(entry.name),
               L" lies past the archive's end"});
      continue;
    }
    // Lowered only now, so the log line above shows the name as stored.
    entry.name = platform::crt::lowerCaseAtoZ(entry.name);
    directory_.push_back(std::move(entry));
  }
  if (directory_.empty()) {
    logLine(gobLog(), LogLevel::Normal, LogType::Error,
            {kGobLoadFile, L" ", path, L" holds no entries"});
    return false;
  }
  return true;
}

// The returned pointer goes into the directory and is invalid after the next load. A miss is
// logged as an error under the caller's method name, even when FileExists merely asks.
const GOBEntry* GOBFile::find(const std::wstring& methodName, const std::wstring& path) const {
  const std::string name = lookupName(path);
  const auto found = std::find_if(directory_.begin(), directory_.end(),
                                  [&name](const GOBEntry& entry) { return entry.name == name; });
  if (found == directory_.end()) {
    logLine(gobLog(), LogLevel::Normal, LogType::Error, {methodName, L" ", path, L" not found!"});
    return nullptr;
  }
  return &*found;
}

bool GOBFile::getStreamPtr(const std::wstring& path, std::istream*& stream, std::int64_t& start,
                           std::int64_t& end) {
  LogScope<ModuleLogger> scope(gobLog(), std::wstring(kGetStreamPtr) + L" " + path);
  const GOBEntry* entry = find(kGetStreamPtr, path);
  if (!entry) {
    return false;
  }
  // A reader that ran past the end leaves failbit set, and seekg does nothing while it is; hence
  // the clear before the seek.
  stream_.clear();
  stream_.seekg(entry->offset);
  stream = &stream_;
  start = entry->offset;
  // Offset 276 and size 100 give the range [276, 376).
  end = std::int64_t{entry->offset} + entry->size;
  return true;
}

bool GOBFile::FileExists(const std::wstring& path) {
  LogScope<ModuleLogger> scope(gobLog(), std::wstring(kFileExists) + L" " + path);
  return find(kFileExists, path) != nullptr;
}

}  // namespace Zelvo
