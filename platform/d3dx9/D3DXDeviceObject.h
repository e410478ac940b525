#pragma once
// What every Direct3DX object made on a device shares: the reference
// counting of ComObject (the object goes with the last Release) and a
// reference on the device for the object's whole life, handed out by
// GetDevice.
//
// The device's own objects (platform/d3d9/state/DeviceChild.h) are also held by
// the device and keep it only while the program holds them; these objects
// are never held by the device, so one count is all they need.
//
//   class Sprite final : public D3DXDeviceObject<ID3DXSprite> {
//    public:
//     explicit Sprite(IDirect3DDevice9* device) : D3DXDeviceObject(device) {}
//     ...  // the rest of ID3DXSprite
//    private:
//     ~Sprite();  // only Release destroys it
//   };

#include <platform/d3d9/D3D9.h>
#include <platform/win32/ComObject.h>

namespace platform::d3dx9 {

template <class Interface>
class D3DXDeviceObject : public win32::ComObject<Interface> {
 public:
  D3DXDeviceObject(const D3DXDeviceObject&) = delete;
  D3DXDeviceObject& operator=(const D3DXDeviceObject&) = delete;

  HRESULT GetDevice(IDirect3DDevice9** device) override {
    if (!device) {
      return D3DERR_INVALIDCALL;
    }
    device_->AddRef();
    *device = device_;
    return D3D_OK;
  }

 protected:
  // One reference, held by the creator.
  explicit D3DXDeviceObject(IDirect3DDevice9* device) : device_(device) { device_->AddRef(); }
  // After the derived object's own clean-up, which may still use the device.
  ~D3DXDeviceObject() override { device_->Release(); }

  IDirect3DDevice9* const device_;
};

}  // namespace platform::d3dx9
