/*
 * Turns Windows paths into Linux paths and does the file work on the result. A path is split into
 * components, which are then searched for on disk one level at a time, trying the exact name
 * before other spellings. What is found is put to FileRoots before it is opened, created, replaced
 * or deleted. Writing goes through a temporary file whose name is also kept in static storage,
 * where a signal handler can reach it. Failures come back as false or an empty optional.
 */
#include "platform/win32/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <span>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <platform/backend/PlatformLog.h>
#include <platform/crt/LetterCase.h>
#include <platform/win32/FileRoots.h>
#include <platform/win32/Utf8.h>

namespace platform::win32 {

namespace fs = std::filesystem;

namespace {

enum class Want { File, Directory, Anything };

struct SplitPath {
  bool absolute = false;
  std::vector<std::string> components;  // UTF-8, no empty ones
};

// Runs of separators count as one and a trailing one is dropped: "\\Data//a.tex" gives absolute
// with "Data" and "a.tex". A drive such as "C:" gets no special treatment here and becomes an
// ordinary component.
SplitPath split(std::wstring_view path) {
  SplitPath result;
  result.absolute = !path.empty() && (path.front() == L'\\' || path.front() == L'/');
  std::wstring component;
  auto flush = [&] {
    if (!component.empty()) {
      result.components.push_back(toUtf8(component));
    }
    component.clear();
  };
  for (wchar_t c : path) {
    if (c == L'\\' || c == L'/') {
      flush();
    } else {
      component += c;
    }
  }
  flush();
  return result;
}

// The search starts relative paths from an empty path, which the file system calls do not take as
// a folder. The "." is used for asking the disk, while resolved paths stay free of a leading "./".
fs::path listable(const fs::path& folder) {
  return folder.empty() ? fs::path(".") : folder;
}

// The overloads with an error code do not throw; a path that cannot be examined counts as not
// being of the wanted kind.
bool isKind(const fs::path& path, Want want) {
  std::error_code error;
  switch (want) {
    case Want::File:
      return fs::is_regular_file(path, error);
    case Want::Directory:
      return fs::is_directory(path, error);
    case Want::Anything:
      return fs::exists(path, error);
  }
  return false;
}

// Other names in `folder` that match `name` without regard to A-Z case, in
// byte order. Listing a folder costs, so this runs only when the name as
// written does not lead anywhere.
std::vector<std::string> foldedMatches(const fs::path& folder, const std::string& name) {
  std::vector<std::string> matches;
  std::error_code error;
  for (fs::directory_iterator it(listable(folder), error), end; !error && it != end;
       it.increment(error)) {
    const std::string entry = it->path().filename().string();
    // The exact name is left out because both callers try it themselves first.
    if (entry != name && crt::equalIgnoringAtoZ(entry, name)) {
      matches.push_back(entry);
    }
  }
  std::sort(matches.begin(), matches.end());
  return matches;
}

// Names in `folder` that match `name`: the exact one first, then the others.
std::vector<std::string> candidates(const fs::path& folder, const std::string& name) {
  std::vector<std::string> result;
  if (isKind(folder / name, Want::Anything)) {
    result.push_back(name);
  }
  for (std::string& match : foldedMatches(folder, name)) {
    result.push_back(std::move(match));
  }
  return result;
}

std::optional<fs::path> resolveFrom(const fs::path& base, std::span<const std::string> rest,
                                    Want want);

// With components still to come, `next` has to be a folder. Checking that here ends a dead branch
// before anything below it is listed.
std::optional<fs::path> resolveBelow(const fs::path& next, std::span<const std::string> rest,
                                     Want want) {
  if (!rest.empty() && !isKind(next, Want::Directory)) {
    return std::nullopt;
  }
  return resolveFrom(next, rest, want);
}

// A depth-first search that backs out of dead ends. For "data/a.tex" with folders "data" (without
// the file) and "DATA" (with it), the first branch returns nothing, the folded names of "data" are
// then tried, and the answer is "DATA/a.tex". `base` already uses the spelling on disk, and `rest`
// shrinks by one component per level.
std::optional<fs::path> resolveFrom(const fs::path& base, std::span<const std::string> rest,
                                    Want want) {
  if (rest.empty()) {
    if (!isKind(listable(base), want)) {
      return std::nullopt;
    }
    return base;
  }
  const std::string& name = rest.front();
  // These two are taken as they stand, with no search for other spellings. Where ".." may lead is
  // decided afterwards, by FileRoots on the finished path.
  if (name == "." || name == "..") {
    return resolveFrom(base / name, rest.subspan(1), want);
  }
  if (auto found = resolveBelow(base / name, rest.subspan(1), want)) {
    return found;
  }
  for (const std::string& match : foldedMatches(base, name)) {
    if (auto found = resolveBelow(base / match, rest.subspan(1), want)) {
      return found;
    }
  }
  return std::nullopt;
}

std::optional<fs::path> resolve(std::wstring_view path, Want want) {
  const SplitPath parts = split(path);
  // An empty path names nothing, but a lone separator is the root folder and goes on.
  if (parts.components.empty() && !parts.absolute) {
    return std::nullopt;
  }
  auto found = resolveFrom(parts.absolute ? fs::path("/") : fs::path(), parts.components, want);
  // The check follows the search because mayRead needs an existing path to canonicalise. The path
  // as given goes along for the drive letter test and the log.
  if (found && !FileRoots::mayRead(path, *found)) {
    return std::nullopt;
  }
  return found;
}

// The folder part of a path and its last component.
struct Parent {
  std::optional<fs::path> folder;
  std::string name;
};

// Looks up the folder and leaves the last component unexamined, as it may not exist yet. A path
// without components leaves `folder` unset, so callers refuse it in the same way as a missing
// folder.
Parent resolveParent(std::wstring_view path) {
  SplitPath parts = split(path);
  if (parts.components.empty()) {
    return {};
  }
  Parent parent;
  parent.name = parts.components.back();
  parts.components.pop_back();
  parent.folder =
      resolveFrom(parts.absolute ? fs::path("/") : fs::path(), parts.components, Want::Directory);
  return parent;
}

// Beside the file being written: "<name>.tmp<process id>".
constexpr const char* kFileSystemTemporaryMark = ".tmp";

// The temporary file of the write under way, for abandonWriteInProgress:
// set before the file is made, cleared once it is renamed or removed.
char fileSystemWritingPath[4096];
volatile std::sig_atomic_t fileSystemWriting = 0;

// Names the temporary file as the one being written while it lives.
class FileSystemWriteInProgress {
 public:
  explicit FileSystemWriteInProgress(const fs::path& temporary) {
    const std::string& name = temporary.native();
    // The buffer must also hold the terminating zero, so names of up to 4095 bytes fit. A longer
    // one is not recorded, and abandonWriteInProgress then does nothing for that write.
    if (name.size() < sizeof fileSystemWritingPath) {
      std::memcpy(fileSystemWritingPath, name.c_str(), name.size() + 1);
      fileSystemWriting = 1;
    }
  }
  ~FileSystemWriteInProgress() { fileSystemWriting = 0; }
  FileSystemWriteInProgress(const FileSystemWriteInProgress&) = delete;
  FileSystemWriteInProgress& operator=(const FileSystemWriteInProgress&) = delete;
};

// write may take fewer bytes than offered: of 10 bytes it may store 4, and the loop then offers
// the other 6. An interrupted call is repeated. A result of 0 counts as failure, since repeating
// it could loop without end.
bool writeAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

std::optional<fs::path> resolveFile(std::wstring_view path) {
  return resolve(path, Want::File);
}

std::optional<fs::path> resolveDirectory(std::wstring_view path) {
  return resolve(path, Want::Directory);
}

std::optional<fs::path> resolveForWriting(std::wstring_view path) {
  const Parent parent = resolveParent(path);
  if (!parent.folder || parent.name == "." || parent.name == "..") {
    return std::nullopt;
  }
  fs::path target = *parent.folder / parent.name;
  // An existing file keeps its spelling: writing "Save.dat" where "save.dat" exists replaces
  // "save.dat" and makes no second file. Folders of a matching name are passed over, so the target
  // can still be a name that a folder holds, and the rename in writeFile then fails.
  for (const std::string& candidate : candidates(*parent.folder, parent.name)) {
    if (isKind(*parent.folder / candidate, Want::File)) {
      target = *parent.folder / candidate;
      break;
    }
  }
  if (!FileRoots::mayWrite(path, target)) {
    return std::nullopt;
  }
  return target;
}

bool readFile(std::wstring_view path, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  const auto file = resolveFile(path);
  if (!file) {
    return false;
  }
  const int fd = ::open(file->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  std::uint8_t buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    // A read error after some blocks have arrived still fails the whole call; the part already
    // collected is dropped below, so callers do not see half a file.
    if (got < 0) {
      ok = false;
    }
    if (got <= 0) {
      break;
    }
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  ::close(fd);
  if (!ok) {
    bytes.clear();
  }
  return ok;
}

bool writeFile(std::wstring_view path, const void* data, std::size_t size) {
  const auto target = resolveForWriting(path);
  // Null data is accepted with size 0, which writes an empty file.
  if (!target || (size > 0 && !data)) {
    return false;
  }
  fs::path temporary = *target;
  // The temporary file sits in the target's folder because rename replaces a file in one step only
  // within a file system. For process 1234, "save.dat" gets "save.dat.tmp1234", the form
  // removeStaleTemporaries looks for.
  temporary += kFileSystemTemporaryMark + std::to_string(::getpid());
  const FileSystemWriteInProgress inProgress(temporary);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    backend::logLine("cannot write " + target->string() + ": " + std::strerror(errno));
    return false;
  }
  // The order matters: fsync must succeed before the rename, or a power cut could leave the new
  // name on data that had not reached the disk.
  bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
  // close stands first in the expression so that it runs even when writing has failed. Its own
  // error counts too, as it can report a failed write.
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temporary.c_str(), target->c_str()) == 0;
  if (!ok) {
    backend::logLine("cannot write " + target->string() + ": " + std::strerror(errno));
    ::unlink(temporary.c_str());
  }
  return ok;
}

void abandonWriteInProgress() {
  if (fileSystemWriting) {
    ::unlink(fileSystemWritingPath);
  }
}

std::size_t removeStaleTemporaries(std::wstring_view path) {
  const auto target = resolveForWriting(path);
  if (!target) {
    return 0;
  }
  const std::string prefix = target->filename().string() + kFileSystemTemporaryMark;
  std::size_t removed = 0;
  std::error_code error;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(listable(target->parent_path()), error)) {
    const std::string name = entry.path().filename().string();
    const std::string digits = name.starts_with(prefix) ? name.substr(prefix.size()) : "";
    // At most nine digits keeps the number within 999999999, so the conversion to pid_t below
    // cannot overflow. Names with anything but digits after the mark are left alone.
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    // A process of that number still running may be writing it now.
    const auto pid = static_cast<pid_t>(std::stol(digits));
    // Signal 0 delivers nothing and just tests whether the process exists. Only ESRCH proves that
    // it is gone; with any other error, such as EPERM for another user's process, the file stays.
    if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) {
      continue;
    }
    if (::unlink(entry.path().c_str()) == 0) {
      backend::logLine("removed " + entry.path().string() + ", left by a write that was cut off");
      ++removed;
    }
  }
  return removed;
}

bool createDirectory(std::wstring_view path) {
  const Parent parent = resolveParent(path);
  if (!parent.folder || parent.name == "." || parent.name == "..") {
    return false;
  }
  // Any entry that matches without regard to case blocks the new folder, be it a file or a folder:
  // "Save" is refused where "save" exists, as on Windows.
  if (!candidates(*parent.folder, parent.name).empty() ||
      !FileRoots::mayWrite(path, *parent.folder / parent.name)) {
    return false;
  }
  return ::mkdir((*parent.folder / parent.name).c_str(), 0777) == 0;
}

bool createDirectories(std::wstring_view path) {
  const SplitPath parts = split(path);
  fs::path folder = parts.absolute ? fs::path("/") : fs::path();
  for (const std::string& name : parts.components) {
    // One component at a time, so `folder` takes on the disk's spelling of each level found.
    // Unlike the full search, this does not go back to try another matching folder when a later
    // level is missing.
    const auto found = resolveFrom(folder, std::span<const std::string>(&name, 1), Want::Directory);
    if (found) {
      folder = *found;
      continue;
    }
    folder /= name;
    // Permission is asked just for levels about to be made; existing ones above the writable
    // folders are walked through freely.
    if (!FileRoots::mayWrite(path, folder)) {
      return false;
    }
    // Something else may have made the name in the meantime, so EEXIST is no failure yet. The
    // check at the end tells whether it is a folder.
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
      return false;
    }
  }
  return isKind(listable(folder), Want::Directory);
}

bool deleteFile(std::wstring_view path) {
  const auto file = resolveFile(path);
  // Two permissions are needed: resolveFile asks for reading and this line for writing, so a file
  // in a folder that is just readable is kept.
  return file && FileRoots::mayWrite(path, *file) && ::unlink(file->c_str()) == 0;
}

std::wstring toWindowsPath(const fs::path& path) {
  std::wstring result = fromUtf8(path.string());
  std::replace(result.begin(), result.end(), L'/', L'\\');
  return result;
}

}  // namespace platform::win32
