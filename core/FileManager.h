#pragma once
// Path helpers for the program's own path form: backslashes separate the
// components, and nothing here touches the disk or logs anything.

#include <string>

namespace Zelvo::FileManager {

// Every run of consecutive backslashes becomes one backslash.
std::wstring collapseBackslashes(const std::wstring& path);

// The folder part: the text before the last backslash. A path without any
// '.' is taken to be a folder already and comes back whole; a file name
// without a folder ("x.fx") lies in the working directory, which is the
// empty directory.
std::wstring getDirectory(const std::wstring& path);

// The part after the last backslash, with `withoutExtension` only the part
// of it before its last '.'. Empty for a path without any '.'; a path
// without a backslash comes back whole, flag or not.
std::wstring getFileName(const std::wstring& path, bool withoutExtension);

// `relative` resolved against the folder `base`: each leading component
// that starts with '.' (".." or ".") steps up one folder. The result's runs
// of backslashes are collapsed. With nothing left of the base the result is
// the relative part alone, never a path from the root.
std::wstring joinPath(const std::wstring& base, const std::wstring& relative);

}  // namespace Zelvo::FileManager
