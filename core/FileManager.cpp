/*
 * Splits and joins backslash-separated paths purely as text. A '.' anywhere in the path is what
 * marks it as naming a file.
 */
#include "core/FileManager.h"

namespace Zelvo::FileManager {

std::wstring collapseBackslashes(const std::wstring& path) {
  std::wstring result;
  result.reserve(path.size());
  for (const wchar_t c : path) {
    // Comparing with the last character kept, not the last one read, shrinks a run of any length
    // to one.
    if (c == L'\\' && !result.empty() && result.back() == L'\\') {
      continue;
    }
    result += c;
  }
  return result;
}

std::wstring getDirectory(const std::wstring& path) {
  if (path.find(L'.') == std::wstring::npos) {
    return path;
  }
  const std::size_t lastBackslash = path.rfind(L'\\');
  if (lastBackslash == std::wstring::npos) {
    return std::wstring();
  }
  return path.substr(0, lastBackslash);
}

std::wstring getFileName(const std::wstring& path, bool withoutExtension) {
  if (path.find(L'.') == std::wstring::npos) {
    return std::wstring();
  }
  const std::size_t lastBackslash = path.rfind(L'\\');
  if (lastBackslash == std::wstring::npos) {
    return path;
  }
  std::wstring name = path.substr(lastBackslash + 1);
  if (withoutExtension) {
    // Only the last extension goes: "a.b.fx" becomes "a.b". A name without a '.' of its own stays
    // whole, as substr accepts npos.
    name = name.substr(0, name.rfind(L'.'));
  }
  return name;
}

std::wstring joinPath(const std::wstring& base, const std::wstring& relative) {
  std::wstring folder = base;
  std::wstring rest = relative;
  // With base "data\maps" and relative "..\fx\a.fx", one pass leaves "data" and "fx\a.fx", joined
  // to "data\fx\a.fx".
  while (!rest.empty() && rest.front() == L'.') {
    const std::size_t separator = rest.find(L'\\');
    // A last component such as ".cfg" is a name, not a step up, and ends the loop.
    if (separator == std::wstring::npos) {
      break;
    }
    rest.erase(0, separator + 1);
    const std::size_t lastBackslash = folder.rfind(L'\\');
    // Further steps up from an empty folder leave it empty.
    folder.resize(lastBackslash == std::wstring::npos ? 0 : lastBackslash);
  }
  // An empty folder is the working directory: a leading backslash would
  // turn the result into a path from the root.
  if (folder.empty()) {
    return collapseBackslashes(rest);
  }
  return collapseBackslashes(folder + L'\\' + rest);
}

}  // namespace Zelvo::FileManager
