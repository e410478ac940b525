#pragma once
// Basic Win32 types, handles and result codes with their documented sizes
// and values. DWORD and LONG are 32 bits here even though `long` is 64 bits
// on Linux; pointer-sized message parameters stay pointer-sized.

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using INT = std::int32_t;
using BOOL = std::int32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using FLOAT = float;
using HRESULT = std::int32_t;
using WCHAR = wchar_t;
using LPCWSTR = const wchar_t*;
using LPWSTR = wchar_t*;
using LPCSTR = const char*;
using LPSTR = char*;
using LPVOID = void*;
using LPCVOID = const void*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using ATOM = std::uint16_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Handles are opaque pointers; null means none.
struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HMENU__;
using HMENU = HMENU__*;
struct HMONITOR__;
using HMONITOR = HMONITOR__*;
using HANDLE = void*;

struct RECT {
  LONG left;
  LONG top;
  LONG right;   // exclusive
  LONG bottom;  // exclusive
};
using LPRECT = RECT*;

struct POINT {
  LONG x;
  LONG y;
};

struct SIZE {
  LONG cx;
  LONG cy;
};

union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
};

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

constexpr WORD LOWORD(std::uintptr_t v) {
  return static_cast<WORD>(v & 0xFFFF);
}
constexpr WORD HIWORD(std::uintptr_t v) {
  return static_cast<WORD>((v >> 16) & 0xFFFF);
}
constexpr DWORD MAKELONG(WORD lo, WORD hi) {
  return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
}
constexpr short GET_X_LPARAM(LPARAM lp) {
  return static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lp)));
}
constexpr short GET_Y_LPARAM(LPARAM lp) {
  return static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lp)));
}
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
  return static_cast<LPARAM>(MAKELONG(lo, hi));
}

namespace platform::win32 {

constexpr HRESULT makeHResult(std::uint32_t v) {
  return static_cast<HRESULT>(v);
}

}  // namespace platform::win32

// Result codes. A negative HRESULT is a failure.
constexpr bool SUCCEEDED(HRESULT hr) {
  return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
  return hr < 0;
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = platform::win32::makeHResult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = platform::win32::makeHResult(0x80004002u);
constexpr HRESULT E_POINTER = platform::win32::makeHResult(0x80004003u);
constexpr HRESULT E_ABORT = platform::win32::makeHResult(0x80004004u);
constexpr HRESULT E_FAIL = platform::win32::makeHResult(0x80004005u);
constexpr HRESULT E_UNEXPECTED = platform::win32::makeHResult(0x8000FFFFu);
constexpr HRESULT E_OUTOFMEMORY = platform::win32::makeHResult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = platform::win32::makeHResult(0x80070057u);

// System error codes, and the HRESULT that carries one.
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr HRESULT HRESULT_FROM_WIN32(DWORD error) {
  return error == 0 ? S_OK : platform::win32::makeHResult((error & 0xFFFFu) | 0x80070000u);
}

// Calling conventions mean nothing on this platform; the names let callbacks
// be declared the usual way.
#define CALLBACK
#define WINAPI

// A resource named by number instead of by text.
inline LPWSTR MAKEINTRESOURCEW(WORD id) {
  return reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(id));
}

constexpr DWORD MAX_PATH = 260;

// The failure value of functions that return a search or file handle.
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

// 100-nanosecond intervals since 1601-01-01.
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
