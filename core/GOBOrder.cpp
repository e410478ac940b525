/*
 * Answers whether a file can be found through a list of archives and the disk.
 */
#include "core/GOBOrder.h"

#include <algorithm>

#include <core/GOBFile.h>
#include <platform/win32/FileApi.h>

namespace Zelvo {

namespace {

bool existsOnDisk(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return false;
  }
  FindClose(search);
  return true;
}

}  // namespace

GOBOrder::GOBOrder() : NamedObject(L"DEFAULT"), slots_{nullptr} {}

GOBOrder::~GOBOrder() = default;

bool GOBOrder::fileExists(const std::wstring& path) const {
  // Stops at the first slot that has the file; archives asked before it each log their miss.
  return std::any_of(slots_.begin(), slots_.end(), [&path](GOBFile* archive) {
    return archive ? archive->FileExists(path) : existsOnDisk(path);
  });
}

}  // namespace Zelvo
