#pragma once
// Opening a document or address with the desktop's preferred program.
//
// ShellExecuteW with the verb "open" (or none) runs `xdg-open <file>` without
// a shell, so the text cannot smuggle in commands, and watches it for at most
// two seconds: the call fails when xdg-open cannot be started (none
// installed) or ends at once with a failure (it found nothing to open the
// file with). One still running then, a browser in the foreground, counts
// as opened and is left to itself.

#include <functional>
#include <string>
#include <vector>

#include <platform/win32/WinTypes.h>

// A value above 32 on success, as on Windows; 2 (file not found) when
// xdg-open could not be started or failed; SE_ERR_NOASSOC for other verbs.
constexpr int SE_ERR_NOASSOC = 31;
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters,
                        LPCWSTR directory, INT showCommand);

namespace platform::win32 {

// Starts a program with its arguments (argv[0] first) and waits for it to
// end only as long as the watch lasts; false when it could not be started or
// ended within the watch with a failure.
using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

// Tests install a recorder here so that nothing is really started; an empty
// launcher brings back the real one. Returns the one it replaces.
Launcher setLauncher(Launcher launcher);

}  // namespace platform::win32
