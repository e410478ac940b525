/*
 * Implements a few Win32 file calls on top of the path layer in FileSystem.h and std::filesystem,
 * taking and returning paths in Windows form. A search handle is just a number kept in a
 * mutex-guarded set: FindFirstFileW adds it and FindClose removes it, so an open search holds no
 * directory stream or descriptor.
 */
#include "platform/win32/FileApi.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>

#include <platform/win32/FileSystem.h>

namespace platform::win32 {
namespace {

// Search handles are tokens; FindClose accepts each once.
std::mutex searchMutex;
std::set<std::uintptr_t> openSearches;
std::uintptr_t nextSearch = 0x1000;

// Copies `text` with its terminating zero when it fits.
DWORD copyOut(const std::wstring& text, DWORD size, LPWSTR buffer) {
  const auto length = static_cast<DWORD>(text.size());
  // The result counts the terminating zero only when nothing was copied. For a five-character
  // path, size 6 copies it and returns 5, while size 5 leaves the buffer alone and returns 6.
  if (!buffer || size <= length) {
    return length + 1;
  }
  std::copy(text.begin(), text.end(), buffer);
  buffer[length] = L'\0';
  return length;
}

}  // namespace
}  // namespace platform::win32

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES /*attributes*/) {
  return path && platform::win32::createDirectory(path) ? TRUE : FALSE;
}

BOOL DeleteFileW(LPCWSTR path) {
  return path && platform::win32::deleteFile(path) ? TRUE : FALSE;
}

HANDLE FindFirstFileW(LPCWSTR fileName, WIN32_FIND_DATAW* data) {
  if (!fileName || !data) {
    return INVALID_HANDLE_VALUE;
  }
  const auto file = platform::win32::resolveFile(fileName);
  if (!file) {
    return INVALID_HANDLE_VALUE;
  }
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(*file, error);
  *data = WIN32_FIND_DATAW{};
  data->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
  // When the size cannot be read, the search still succeeds and both size halves keep the zeros
  // from the reset above.
  if (!error) {
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  }
  const std::wstring name = platform::win32::toWindowsPath(file->filename());
  // A longer name is cut to leave room for the terminating zero, which the cleared structure
  // already supplies.
  const std::size_t length = std::min<std::size_t>(name.size(), MAX_PATH - 1);
  std::copy_n(name.begin(), length, data->cFileName);
  std::lock_guard<std::mutex> lock(platform::win32::searchMutex);
  const std::uintptr_t handle = platform::win32::nextSearch++;
  platform::win32::openSearches.insert(handle);
  return reinterpret_cast<HANDLE>(handle);
}

BOOL FindClose(HANDLE search) {
  std::lock_guard<std::mutex> lock(platform::win32::searchMutex);
  return platform::win32::openSearches.erase(reinterpret_cast<std::uintptr_t>(search)) ? TRUE
                                                                                       : FALSE;
}

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  if (error) {
    return 0;
  }
  return platform::win32::copyOut(platform::win32::toWindowsPath(current), size, buffer);
}
