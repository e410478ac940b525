/*
 * Decides whether a path may be read or written by comparing its canonical Linux form with two
 * lists of canonical folders held in one static object. set fills the lists and turns enforcement
 * on, clear turns it off, and mayRead and mayWrite consult them for each question. The lookup
 * inside set goes through resolveDirectory, which itself asks mayRead, so the two files call each
 * other. The state has no lock.
 */
#include "platform/win32/FileRoots.h"

#include <algorithm>
#include <string>

#include <platform/backend/PlatformLog.h>
#include <platform/win32/FileSystem.h>
#include <platform/win32/Utf8.h>

namespace platform::win32 {

namespace fs = std::filesystem;

namespace {

// Set once at the start, before any other thread reads files.
struct FileRootsFolders {
  bool enforced = false;
  std::vector<fs::path> readable;
  std::vector<fs::path> writable;
};

FileRootsFolders& fileRootsFolders() {
  static FileRootsFolders folders;
  return folders;
}

bool fileRootsNamesDrive(std::wstring_view path) {
  return path.size() >= 2 && path[1] == L':' &&
         ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

// The folders in the program's form as canonical Linux paths. One that is
// not an existing folder is left out, so what it would have allowed stays
// refused.
std::vector<fs::path> fileRootsCanonical(const std::vector<std::wstring>& folders) {
  std::vector<fs::path> result;
  for (const std::wstring& folder : folders) {
    const auto found = resolveDirectory(folder);
    std::error_code error;
    // canonical follows symbolic links and removes ".." so that later comparisons can go component
    // by component.
    const fs::path canonical = found ? fs::canonical(*found, error) : fs::path();
    if (!found || error) {
      backend::logLine("the folder " + toUtf8(folder) +
                       " cannot be found; nothing in it can be read or written");
      continue;
    }
    result.push_back(canonical);
  }
  return result;
}

// Compares whole path components, not characters: with the root /home/a/save, the path
// /home/a/save/x is inside, but /home/a/save2 differs at its last component and is not. An empty
// path lies in no root, which is how the callers turn a failed lookup into a refusal.
bool fileRootsInside(const fs::path& canonical, const std::vector<fs::path>& roots) {
  return std::any_of(roots.begin(), roots.end(), [&](const fs::path& root) {
    return std::mismatch(root.begin(), root.end(), canonical.begin(), canonical.end()).first ==
           root.end();
  });
}

bool fileRootsAllow(std::wstring_view path, const fs::path& canonical,
                    const std::vector<fs::path>& roots, const char* what) {
  if (!fileRootsNamesDrive(path) && fileRootsInside(canonical, roots)) {
    return true;
  }
  backend::logLine(std::string("refused to ") + what + " " + toUtf8(path) +
                   ": it lies outside the program's folders");
  return false;
}

}  // namespace

void FileRoots::set(const std::vector<std::wstring>& readable,
                    const std::vector<std::wstring>& writable) {
  // The folders themselves are looked up without the old roots.
  clear();
  FileRootsFolders folders;
  folders.writable = fileRootsCanonical(writable);
  folders.readable = fileRootsCanonical(readable);
  // mayRead looks at this one list, so the writable folders must be in it too.
  folders.readable.insert(folders.readable.end(), folders.writable.begin(), folders.writable.end());
  folders.enforced = true;
  fileRootsFolders() = std::move(folders);
}

void FileRoots::clear() {
  fileRootsFolders() = FileRootsFolders{};
}

bool FileRoots::mayRead(std::wstring_view path, const fs::path& linuxPath) {
  const FileRootsFolders& folders = fileRootsFolders();
  if (!folders.enforced) {
    return true;
  }
  std::error_code error;
  const fs::path canonical = fs::canonical(linuxPath, error);
  return fileRootsAllow(path, error ? fs::path() : canonical, folders.readable, "read");
}

bool FileRoots::mayWrite(std::wstring_view path, const fs::path& linuxPath) {
  const FileRootsFolders& folders = fileRootsFolders();
  if (!folders.enforced) {
    return true;
  }
  std::error_code error;
  // canonical fails on a path that does not exist, and the file may be new, so the folder alone is
  // resolved and the name put back behind it. A bare name such as "a.txt" has an empty parent, for
  // which "." stands in.
  const fs::path folder = fs::canonical(
      linuxPath.parent_path().empty() ? fs::path(".") : linuxPath.parent_path(), error);
  return fileRootsAllow(path, error ? fs::path() : folder / linuxPath.filename(), folders.writable,
                        "write");
}

}  // namespace platform::win32
