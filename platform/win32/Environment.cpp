/*
 * Expands %NAME% references in wide text by copying the literal stretches and replacing each name
 * that has a value. A name is first compared with the mapped folders, whose result is turned into
 * a Windows path and created on disk, and only then looked up in the process environment as UTF-8.
 * The Win32 entry point wraps this expansion and adds the size and buffer handling.
 */
#include "platform/win32/Environment.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <unistd.h>

#include <platform/win32/FileSystem.h>
#include <platform/win32/Utf8.h>

namespace platform::win32 {

namespace {

std::optional<std::string> variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) {
    return std::nullopt;
  }
  return std::string(value);
}

std::string homeFolder() {
  if (auto home = variable("HOME"); home && !home->empty()) {
    return *home;
  }
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
    return entry->pw_dir;
  }
  return "/";
}

std::string dataHome() {
  // A relative or empty value is passed over, as the XDG base directory rules ask for relative
  // paths.
  if (auto data = variable("XDG_DATA_HOME"); data && !data->empty() && data->front() == '/') {
    return *data;
  }
  return homeFolder() + "/.local/share";
}

std::string sharedData() {
  const auto dirs = variable("XDG_DATA_DIRS");
  if (dirs && !dirs->empty()) {
    // Without a colon, find gives npos and substr takes the whole string. "/a:/b" gives "/a",
    // while a leading colon gives an empty first entry and so the fallback below.
    const std::string first = dirs->substr(0, dirs->find(':'));
    if (!first.empty()) {
      return first;
    }
  }
  return "/usr/local/share";
}

bool sameName(std::string_view a, std::string_view b) {
  // Folds ASCII letters only, so the match does not depend on the locale. Names outside the folder
  // table go to getenv and stay case-sensitive.
  auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return fold(x) == fold(y); });
}

struct FolderVariable {
  const char* name;
  std::string (*linuxFolder)();
};

const FolderVariable kFolders[] = {
    {"APPDATA", dataHome},
    {"USERPROFILE", homeFolder},
    {"ALLUSERSPROFILE", sharedData},
};

std::wstring folderValue(const FolderVariable& folder) {
  const std::string path = variable(folder.name).value_or(folder.linuxFolder());
  const std::wstring windowsPath = toWindowsPath(path);
  createDirectories(windowsPath);
  return windowsPath;
}

// The value of one %NAME%, or nothing when it is not set.
std::optional<std::wstring> valueOf(const std::wstring& name) {
  const std::string narrow = toUtf8(name);
  for (const FolderVariable& folder : kFolders) {
    if (sameName(narrow, folder.name)) {
      return folderValue(folder);
    }
  }
  if (auto value = variable(narrow)) {
    return fromUtf8(*value);
  }
  return std::nullopt;
}

}  // namespace

std::wstring expandEnvironment(std::wstring_view text) {
  std::wstring result;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find(L'%', i);
    // With no opening '%', close becomes npos too, so the one test below ends the loop for both a
    // missing and an unpaired '%'.
    const std::size_t close = open == std::wstring_view::npos ? open : text.find(L'%', open + 1);
    if (close == std::wstring_view::npos) {
      break;
    }
    result.append(text, i, open - i);
    const std::wstring name(text.substr(open + 1, close - open - 1));
    const auto value = name.empty() ? std::nullopt : valueOf(name);
    if (value) {
      result += *value;
      i = close + 1;
    } else {
      // Left as written; its closing '%' may open the next name.
      result += L'%';
      result += name;
      // With A unset and B set to x, "%A%B%" first yields "%A", then resumes at the middle '%' and
      // ends as "%Ax".
      i = close;
    }
  }
  result.append(text.substr(std::min(i, text.size())));
  return result;
}

}  // namespace platform::win32

DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size) {
  if (!source) {
    return 0;
  }
  const std::wstring expanded = platform::win32::expandEnvironment(source);
  const auto needed = static_cast<DWORD>(expanded.size() + 1);
  if (destination && size >= needed) {
    std::copy(expanded.begin(), expanded.end(), destination);
    destination[expanded.size()] = L'\0';
  }
  return needed;
}
