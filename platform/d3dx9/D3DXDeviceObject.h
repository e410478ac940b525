#pragma once
// What every Direct3DX object made on a device shares: one count of the
// program's references (the object goes with the last Release), a query
// that answers IUnknown and the object's own interface, and a reference on
// the device for the object's whole life, handed out by GetDevice.
//
// The device's own objects (platform/d3d9/DeviceChild.h) are also held by
// the device and keep it only while the program holds them; these objects
// are never held by the device, so one count is all they need.
//
//   class Sprite final : public D3DXDeviceObject<ID3DXSprite> {
//    public:
//     explicit Sprite(IDirect3DDevice9* device)
//         : D3DXDeviceObject(device, IID_ID3DXSprite) {}
//     ...  // the rest of ID3DXSprite
//    private:
//     ~Sprite();  // only Release destroys it
//   };

#include <platform/d3d9/DeviceChild.h>

namespace platform {

template <class Interface>
class D3DXDeviceObject : public Interface {
 public:
  D3DXDeviceObject(const D3DXDeviceObject&) = delete;
  D3DXDeviceObject& operator=(const D3DXDeviceObject&) = delete;

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) {
      return E_POINTER;
    }
    if (d3d9::sameIid(riid, iid_) || d3d9::sameIid(riid, IID_IUnknown)) {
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
    if (left == 0) {
      delete this;
    }
    return left;
  }

  HRESULT GetDevice(IDirect3DDevice9** device) override {
    if (!device) {
      return D3DERR_INVALIDCALL;
    }
    device_->AddRef();
    *device = device_;
    return D3D_OK;
  }

 protected:
  // One reference, held by the creator; `iid` is the interface's own id.
  D3DXDeviceObject(IDirect3DDevice9* device, REFIID iid) : device_(device), iid_(iid) {
    device_->AddRef();
  }
  // After the derived object's own clean-up, which may still use the device.
  ~D3DXDeviceObject() override { device_->Release(); }

  IDirect3DDevice9* const device_;

 private:
  const IID& iid_;
  ULONG refs_ = 1;
};

}  // namespace platform
