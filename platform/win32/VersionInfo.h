#pragma once
// The executable's version block, built into the program at compile time.
//
// The block holds the product version and a table of strings for one
// language (German, Unicode: "\\StringFileInfo\\040704b0\\<key>"). It belongs
// to the program's own executable (the path GetModuleFileNameW gives); any
// other file has none. Tests replace the block to see how callers cope with a
// missing block or missing strings.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <platform/win32/WinTypes.h>

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;  // 0xFEEF04BD
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;  // major << 16 | minor
  DWORD dwProductVersionLS;  // third << 16 | fourth
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};

// 0 when the file has no version block.
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, DWORD* handle);
BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD size, LPVOID data);
// "\\" gives the VS_FIXEDFILEINFO, "\\VarFileInfo\\Translation" the list of
// language and code-page pairs (one DWORD each, language in the low word),
// "\\StringFileInfo\\llllcccc\\<key>" a string (its length in characters,
// with the terminating zero). The result points into `block`.
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length);

namespace platform::win32 {

struct VersionBlock {
  WORD productVersion[4] = {0, 0, 0, 0};
  std::vector<std::pair<std::wstring, std::wstring>> strings;  // key, value
};

// The block this program was built with.
VersionBlock builtInVersionBlock();
// For tests: the block to report from now on; nothing simulates an executable
// without one. restoreVersionBlock() brings the built-in one back.
void setVersionBlock(std::optional<VersionBlock> block);
void restoreVersionBlock();

}  // namespace platform::win32
