#pragma once
// The program's own module: its handle and the path of its executable.

#include <platform/win32/WinTypes.h>

// Null name: this program. Any other module is unknown (null).
HMODULE GetModuleHandleW(LPCWSTR moduleName);
// The executable's full path in the program's form (backslashes, so the file
// name is what follows the last "\\"). A path longer than `size` is cut to
// size - 1 characters and `size` is returned; otherwise its length.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
