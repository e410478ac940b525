/*
 * Finds a file in the slots of a search order and reads its bytes whole, from an archive's stream
 * or from a loose file on disk. loadFile only records where the bytes lie, as a stream and the
 * range from start_ to end_; the getters do the reading. They check the range with readableSize
 * and then let readInto seek back to start_, so they can be called repeatedly and in any order.
 * Each loadFile drops the previous file first, even when the new search fails.
 */
#include "core/File.h"

#include <climits>

#include <core/GOBFile.h>
#include <core/GOBManager.h>
#include <core/GOBOrder.h>
#include <core/LogLine.h>
#include <core/LogScope.h>
#include <core/XMLNode.h>
#include <platform/win32/FileSystem.h>

namespace Zelvo {

namespace {

constexpr wchar_t kLoadFile[] = L"Zelvo::File::loadFile";
constexpr wchar_t kGetFileData[] = L"Zelvo::File::getFILE_DATA";

ModuleLogger& fileLog() {
  return moduleLog(LogModule::File);
}

}  // namespace

bool hasUTF16Mark(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
}

std::wstring decodeFileText(std::span<const std::uint8_t> bytes) {
  if (!hasUTF16Mark(bytes)) {
    return std::wstring(bytes.begin(), bytes.end());
  }
  // Seven bytes, the mark and five more, give (7 - 2) / 2 = 2 characters; the division drops the
  // odd last byte.
  std::wstring text((bytes.size() - 2) / 2, L'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The low byte comes first, so 41 00 becomes 0x0041. Units are copied one by one: a surrogate
    // pair stays two characters.
    text[i] = static_cast<wchar_t>(bytes[2 + 2 * i] | bytes[3 + 2 * i] << 8);
  }
  return text;
}

File::File(const std::wstring& name) : NamedObject(name) {}

File::File(const XMLNode* node) : NamedObject(node) {
  const XMLAttribute* fileName = node ? node->getAttribute(L"FILENAME") : nullptr;
  if (!fileName) {
    return;
  }
  const XMLAttribute* orderName = node->getAttribute(L"GOBORDER");
  GOBManager& manager = GOBManager::getInstance();
  // The result is dropped here; whoever uses this constructor learns from isLoaded whether the
  // file was found.
  loadFile(fileName->getValue(), manager.getOrder(orderName ? orderName->getValue() : L"DEFAULT"));
}

File::~File() {
  close();
}

void File::close() {
  // stream_ only borrows from ownStream_ or archive_, so it is cleared before either owner lets
  // go. path_ stays, for later log lines and getFilePath.
  stream_ = nullptr;
  ownStream_.reset();
  diskPath_.clear();
  archive_.reset();
  start_ = end_ = -1;
}

bool File::loadFile(const std::wstring& path) {
  return loadFile(path, GOBManager::getInstance().getOrder(L"DEFAULT"));
}

bool File::loadFile(const std::wstring& path, const GOBOrder* order) {
  close();
  path_ = path;
  LogScope<ModuleLogger> scope(fileLog(), std::wstring(kLoadFile) + L" load File " + path);
  // The first slot that has the file wins. A null slot stands for the disk, so its place in the
  // order decides whether a loose file takes precedence over an archive entry.
  for (GOBFile* archive : order ? order->getSlots() : std::vector<GOBFile*>()) {
    if (archive) {
      if (!archive->getStreamPtr(path, stream_, start_, end_)) {
        continue;
      }
      // stream_ now points into the archive, which must therefore live until close.
      archive_.reset(archive);
      logLine(fileLog(), LogLevel::Detail, LogType::Information,
              {L" File found in Gob: ", archive->getName()});
      return true;
    }
    const auto file = platform::win32::resolveFile(path);
    if (!file) {
      continue;
    }
    // Opening at the end lets tellg give the length without a separate query. A file that cannot
    // be opened yields -1 and the search moves on to the next slot.
    auto own = std::make_unique<std::ifstream>(*file, std::ios::binary | std::ios::ate);
    const std::streamoff length = own->is_open() ? std::streamoff(own->tellg()) : -1;
    if (length < 0) {
      continue;
    }
    ownStream_ = std::move(own);
    stream_ = ownStream_.get();
    diskPath_ = *file;
    start_ = 0;
    end_ = length;
    logLine(fileLog(), LogLevel::Detail, LogType::Information, {L" File found direkt"});
    return true;
  }
  logLine(fileLog(), LogLevel::Normal, LogType::Error, {L" File not found ", path});
  return false;
}

std::int64_t File::readableSize(const wchar_t* methodName) {
  if (!isLoaded()) {
    logLine(fileLog(), LogLevel::Detail, LogType::Error, {path_, L" File not loaded"});
    return -1;
  }
  const std::int64_t size = end_ - start_;
  // The limit comes from getFILE_DATA, which reports the size as an int. Zero passes: an empty
  // file is readable.
  if (size < 0 || size > INT_MAX) {
    logLine(fileLog(), LogLevel::Normal, LogType::Error,
            {methodName, L" ", path_, L" File too large"});
    return -1;
  }
  return size;
}

bool File::readInto(const wchar_t* methodName, std::uint8_t* destination, std::int64_t size) {
  // A failed earlier read leaves error flags that would make the seek fail, and the position may
  // be anywhere after other reads, so both are set anew each time.
  stream_->clear();
  stream_->seekg(start_);
  stream_->read(reinterpret_cast<char*>(destination), static_cast<std::streamsize>(size));
  if (stream_->gcount() != static_cast<std::streamsize>(size)) {
    logLine(fileLog(), LogLevel::Normal, LogType::Error,
            {methodName, L" ", path_, L" File not read whole"});
    return false;
  }
  return true;
}

std::wstring File::getFILE_DATA() {
  const FileBytes bytes = getTextBytes();
  // After a failure the span is empty and decodes to an empty text, the same result as for an
  // empty file.
  return decodeFileText(std::span(bytes.data(), bytes.size()));
}

FileBytes File::getTextBytes() {
  LogScope<ModuleLogger> scope(fileLog(), std::wstring(kGetFileData) + L" " + path_);
  const std::int64_t size = readableSize(kGetFileData);
  if (size < 0) {
    return FileBytes();
  }
  // The array starts uninitialised, so it must not be handed out unless readInto has filled all of
  // it.
  auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(size));
  if (!readInto(kGetFileData, bytes.get(), size)) {
    return FileBytes();
  }
  const std::span<const std::uint8_t> read(bytes.get(), static_cast<std::size_t>(size));
  logLine(fileLog(), LogLevel::Detail, LogType::Information,
          {hasUTF16Mark(read) ? L"is Unicode File " : L"is Multibyte File "});
  return FileBytes::owned(std::move(bytes), read.size());
}

// Read straight into the caller's array: a large file is touched once.
bool File::getFILE_DATA(std::uint8_t*& data, int& size) {
  LogScope<ModuleLogger> scope(fileLog(), std::wstring(kGetFileData) + L" " + path_);
  const std::int64_t readable = readableSize(kGetFileData);
  if (readable < 0) {
    return false;
  }
  auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(readable));
  if (!readInto(kGetFileData, bytes.get(), readable)) {
    return false;
  }
  // Both outputs are written only after a complete read; on failure the caller's variables keep
  // their values.
  data = bytes.release();  // the caller's now: not a reference count
  size = static_cast<int>(readable);
  return true;
}

FileBytes File::getBytes() {
  // Only a loose file has a disk path; an archive entry is just a range of a larger file and is
  // read instead. A size of 0 cannot be mapped and also takes the reading path below, as does a
  // failed mapping.
  if (!diskPath_.empty() && readableSize(kGetFileData) > 0) {
    FileBytes mapped = FileBytes::mapped(diskPath_, static_cast<std::size_t>(end_ - start_));
    if (!mapped.empty()) {
      return mapped;
    }
  }
  std::uint8_t* data = nullptr;
  int size = 0;
  if (!getFILE_DATA(data, size)) {
    return FileBytes();
  }
  // Takes back the raw array at once, so it is freed with the returned object.
  return FileBytes::owned(std::unique_ptr<std::uint8_t[]>(data), static_cast<std::size_t>(size));
}

}  // namespace Zelvo
