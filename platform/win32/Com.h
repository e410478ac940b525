#pragma once
// COM: initialisation and the creation of objects by class id.
//
// Initialising only counts: S_OK for a thread's first call, S_FALSE for the
// others. CoCreateInstance makes objects of the classes in this process's
// class table. A module that implements a class puts it there itself (the
// way installing a component registers it on Windows), so this layer never
// needs to know the modules above it. Every class is in-process.

#include <cstddef>

#include <platform/win32/WinTypes.h>

// The reference-counting root of COM objects; defined with the interfaces.
class IUnknown;
using LPUNKNOWN = IUnknown*;

// Class contexts (documented values).
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

constexpr HRESULT CLASS_E_NOAGGREGATION = platform::win32::makeHResult(0x80040110u);
constexpr HRESULT REGDB_E_CLASSNOTREG = platform::win32::makeHResult(0x80040154u);

constexpr bool IsEqualGUID(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) {
    return false;
  }
  for (int i = 0; i < 8; ++i) {
    if (a.Data4[i] != b.Data4[i]) {
      return false;
    }
  }
  return true;
}
constexpr bool IsEqualIID(REFIID a, REFIID b) {
  return IsEqualGUID(a, b);
}
constexpr bool IsEqualCLSID(REFCLSID a, REFCLSID b) {
  return IsEqualGUID(a, b);
}

HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();

// The task allocator: memory one component hands to another, which frees it
// with CoTaskMemFree. Null for a failed allocation; freeing null does nothing.
LPVOID CoTaskMemAlloc(std::size_t size);
void CoTaskMemFree(LPVOID memory);

// A new object of class `clsid`, as the interface `iid`, in *object (null on
// failure): REGDB_E_CLASSNOTREG for a class not in the table or a context
// without CLSCTX_INPROC_SERVER, CLASS_E_NOAGGREGATION with an outer object,
// E_POINTER without `object`, else what the class answers.
HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD clsContext, REFIID iid,
                         LPVOID* object);

namespace platform::win32 {

// Makes a new object and answers it as the interface `iid` (one reference).
using ComClassFactory = HRESULT (*)(REFIID iid, void** object);

// Adds a class to the table; a class id that is there already keeps its
// first factory. False only without a factory.
bool registerComClass(REFCLSID clsid, ComClassFactory factory);

}  // namespace platform::win32
