#pragma once
// The Win32 file and folder calls, on top of FileSystem.h (the same
// case-insensitive resolution of Windows paths).

#include <platform/win32/WinTypes.h>

constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};

// One level; FALSE when the parent is missing or the folder exists.
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES attributes);
BOOL DeleteFileW(LPCWSTR path);
// Finds one regular file by its name: '*' and '?' are ordinary characters,
// not patterns. INVALID_HANDLE_VALUE when there is none; fills the file's
// name as stored on disk and its size.
HANDLE FindFirstFileW(LPCWSTR fileName, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE search);
// The working directory in the program's form (backslashes). The length
// without the terminating zero; when `size` is too small, the size needed
// including it, and nothing is written.
DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
