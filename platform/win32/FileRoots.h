#pragma once
// The folders the program's files may lie in: data files are read from the
// run folder (with its archive and data) and the save folder, and written
// only into those two (the run folder takes the screenshots). A name that
// leads elsewhere ("..", a path from the root, a drive letter) is refused.
//
// Nothing is enforced until the roots are set: tools and tests that work in
// scratch folders of their own run unrestricted, and the program sets its
// roots once it knows its save folder. FileSystem.cpp asks these questions
// of every path it reads, writes, creates or deletes.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform::win32 {

class FileRoots {
 public:
  // Folders in the program's path form. Writable folders may be read too.
  // One that cannot be found is logged and left out: what lies in it stays
  // refused.
  static void set(const std::vector<std::wstring>& readable,
                  const std::vector<std::wstring>& writable);
  // Back to unrestricted.
  static void clear();

  // `path` is the name as the program gave it, for the log line and for its
  // drive letter: a name of another drive ("C:\\...") never means a folder
  // of the program's. Symbolic links count where they lead.
  //
  // True when the roots are not set or `linuxPath` (an existing file or
  // folder) lies inside one of the readable folders.
  static bool mayRead(std::wstring_view path, const std::filesystem::path& linuxPath);
  // True when the roots are not set or `linuxPath` (which need not exist;
  // its folder must) lies inside one of the writable folders.
  static bool mayWrite(std::wstring_view path, const std::filesystem::path& linuxPath);
};

}  // namespace platform::win32
