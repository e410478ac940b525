#pragma once
// The one place where a Windows path becomes a Linux path.
//
// Inside the program paths keep the Windows form ("Data\\Menu\\rects.tex");
// '\\' and '/' both separate components, a leading separator starts at the
// root, anything else is relative to the working directory. For reading,
// every component is matched against the disk without regard to the case of
// A-Z (other letters must match exactly): an exact match wins, otherwise the
// matching names are tried in byte order, and a folder that does not lead to
// the rest of the path is passed over for the next one. Directories are never
// files.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace platform::win32 {

// An existing regular file (symbolic links followed).
std::optional<std::filesystem::path> resolveFile(std::wstring_view path);
// An existing directory.
std::optional<std::filesystem::path> resolveDirectory(std::wstring_view path);
// Where a file of that name is written: in its existing folder (resolved as
// above), under the name of an existing file that matches it, else under the
// name as given. Nothing when the folder does not exist.
std::optional<std::filesystem::path> resolveForWriting(std::wstring_view path);

// The whole file; false (and `bytes` empty) when it cannot be read.
bool readFile(std::wstring_view path, std::vector<std::uint8_t>& bytes);
// Replaces the file as a whole: the bytes go to a temporary file beside it,
// which is then renamed over it, so a crash leaves the old file or the new
// one and never a part. The folder must exist. Main thread only.
bool writeFile(std::wstring_view path, const void* data, std::size_t size);
// For a signal handler about to end the program at once: removes the
// temporary file of a write under way, so that the old file stays as it
// was and nothing is left beside it. Async-signal-safe.
void abandonWriteInProgress();
// Removes the temporary files beside `path` that writes cut off by a crash
// or a kill left ("<name>.tmp<process id>" of a process no longer running);
// how many went.
std::size_t removeStaleTemporaries(std::wstring_view path);
// One level; false when the parent is missing or the name exists already.
bool createDirectory(std::wstring_view path);
// With every missing parent; true when the directory exists afterwards.
bool createDirectories(std::wstring_view path);
// A regular file only; false for directories and missing files.
bool deleteFile(std::wstring_view path);

// A Linux path in the program's form: '/' becomes '\\'.
std::wstring toWindowsPath(const std::filesystem::path& path);

}  // namespace platform::win32
