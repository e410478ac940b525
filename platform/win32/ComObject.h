#pragma once
// The IUnknown part of a COM object that answers as one interface: the
// reference count and QueryInterface for IUnknown and the interface, whose
// id the interface class names as kIid. Objects are made with new, hold one
// reference when made and go with the last Release.
//
//   class Buffer final : public platform::win32::ComObject<ID3DXBuffer> {
//     ...  // the rest of ID3DXBuffer
//    private:
//     ~Buffer() override;  // only Release destroys it
//   };

#include <atomic>

#include <platform/win32/Com.h>
#include <platform/win32/IUnknown.h>

namespace platform::win32 {

template <class Interface>
class ComObject : public Interface {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) {
      return E_POINTER;
    }
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, Interface::kIid)) {
      AddRef();
      *object = static_cast<Interface*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      delete this;
    }
    return left;
  }

 private:
  std::atomic<ULONG> references_{1};
};

}  // namespace platform::win32
