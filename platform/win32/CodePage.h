#pragma once
// The two Win32 conversions between UTF-16 and narrow text, for the code
// pages the system uses:
//   CP_ACP   the "ANSI" code page, fixed to Windows-1252 (the German Windows
//            the data was made on); 1252 itself names the same table.
//   CP_UTF8  through platform/win32/Utf8.h.
// Windows-1252 is Latin-1 except for 0x80-0x9F, which hold the euro sign,
// typographic quotes and a few letters. Its five unassigned bytes (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) pair with the control characters of the same
// value. A character without a byte becomes the default character; there is
// no "best fit" to a similar letter.
//
// As on Windows: an input length of -1 means "up to and including the
// terminating zero"; an output size of 0 asks for the size needed; the
// result is the number of units written (or needed), or 0 on failure:
// bad parameters, a code page or flags we do not support, or an output
// buffer that is too small (its contents are then unspecified, but nothing is
// written past it). Only the flags value 0 is supported. A surrogate pair
// counts as one character for the default character. There is no
// GetLastError here.

#include <platform/win32/WinTypes.h>

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_UTF8 = 65001;

// `defaultChar` (its first byte) replaces characters the code page lacks;
// null means '?'. `usedDefaultChar`, when given, is set to whether that
// happened. For CP_UTF8 both must be null.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR multiByte,
                        int multiByteSize, LPCSTR defaultChar, BOOL* usedDefaultChar);

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength,
                        LPWSTR wide, int wideSize);
