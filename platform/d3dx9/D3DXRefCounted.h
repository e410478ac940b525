#pragma once
// The reference counting of the effect layer's objects (buffers, effects,
// pools, compilers): IUnknown and one interface, whose id the interface
// class names as kIid. Objects are made with new and go with the last
// Release.

#include <platform/d3d9/DeviceChild.h>

namespace platform {

template <class Interface>
class D3DXRefCounted : public Interface {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object)
      return E_POINTER;
    if (d3d9::sameIid(riid, IID_IUnknown) || d3d9::sameIid(riid, Interface::kIid)) {
      AddRef();
      *object = static_cast<Interface*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0)
      delete this;
    return left;
  }

 private:
  ULONG refs_ = 1;
};

}  // namespace platform
