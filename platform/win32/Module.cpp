/*
 * Gives the program a fixed token as its module handle and finds its executable through the
 * /proc/self/exe link, returning 0 when that cannot be read.
 */
#include "platform/win32/Module.h"

#include <algorithm>
#include <filesystem>

#include <platform/win32/FileSystem.h>

namespace platform::win32 {
namespace {

// A token, never dereferenced.
HMODULE programModule() {
  return reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x400000));
}

}  // namespace
}  // namespace platform::win32

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
  return moduleName ? nullptr : platform::win32::programModule();
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
  if ((module && module != platform::win32::programModule()) || !buffer || size == 0) {
    return 0;
  }
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return 0;
  }
  const std::wstring path = platform::win32::toWindowsPath(executable);
  const auto length = static_cast<DWORD>(std::min<std::size_t>(path.size(), size - 1));
  std::copy_n(path.begin(), length, buffer);
  buffer[length] = L'\0';
  // A path exactly as long as the buffer counts as cut, as the terminator needs a place: 8
  // characters with size 8 copy 7 and return 8.
  return path.size() < size ? length : size;
}
