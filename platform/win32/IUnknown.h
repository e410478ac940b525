#pragma once
// The reference-counting root of every COM object: Direct3D, Direct3DX and
// DirectShow objects alike. Interface ids other than IUnknown's are our own
// values; they only have to tell our interfaces apart.

#include <platform/win32/WinTypes.h>

class IUnknown {
 public:
  // Answers this object as the interface `riid` (one reference added), or
  // E_NOINTERFACE with *ppvObject null.
  virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG AddRef() = 0;
  // Drops one reference; the object goes away when none are left. Answers
  // the references left.
  virtual ULONG Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};

constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
