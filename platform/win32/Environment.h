#pragma once
// Environment variables in %NAME% form.
//
// Linux has none of the Windows folder variables, so three are mapped onto
// their Linux counterparts unless the environment really sets them:
//   %APPDATA%         $XDG_DATA_HOME (when absolute), else $HOME/.local/share
//   %USERPROFILE%     $HOME
//   %ALLUSERSPROFILE% the first entry of $XDG_DATA_DIRS, else /usr/local/share
// These come back in the program's path form (backslashes), and the folder is
// created with its missing parents, so one more level can be created below it
// on a fresh machine. Any other set variable is taken as it is; an unset one
// stays as written, "%NAME%" included, as on Windows.

#include <string>
#include <string_view>

#include <platform/win32/WinTypes.h>

// The size needed including the terminating zero; the text is written only
// when it fits into `size` characters. 0 for a null source.
DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size);

namespace platform::win32 {

std::wstring expandEnvironment(std::wstring_view text);

}  // namespace platform::win32
