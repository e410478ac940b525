/*
 * Counts program and device references apart and deletes the object when both reach zero; the
 * program's first reference takes one on the device, and its last gives it back.
 */
#include "platform/d3d9/state/DeviceChild.h"

#include <cstring>

namespace platform::d3d9 {

DeviceChild::DeviceChild(ParentDevice& device, Holder holder)
    : device_(device),
      programRefs_(holder == Holder::Program ? 1 : 0),
      deviceRefs_(holder == Holder::Device ? 1 : 0) {
  if (holder == Holder::Program) {
    device_.AddRef();
  }
}

DeviceChild::~DeviceChild() = default;

ULONG DeviceChild::addRef() {
  if (programRefs_.fetch_add(1) == 0) {
    device_.AddRef();
  }
  return programRefs_.load();
}

ULONG DeviceChild::release() {
  ULONG current = programRefs_.load();
  if (current == 0) {
    return 0;  // a release too many must not tear anything down twice
  }
  const ULONG left = programRefs_.fetch_sub(1) - 1;
  if (left == 0) {
    // The member goes away with the object, so the device is kept in a local for the Release
    // below.
    ParentDevice& device = device_;
    if (deviceRefs_ == 0) {
      delete this;
    }
    device.Release();
  }
  return left;
}

void DeviceChild::bind() {
  ++deviceRefs_;
}

void DeviceChild::unbind() {
  // No device Release here: the program's last release already gave that reference back.
  if (deviceRefs_ > 0 && --deviceRefs_ == 0 && programRefs_.load() == 0) {
    delete this;
  }
}

HRESULT DeviceChild::getDevice(IDirect3DDevice9** device) const {
  if (!device) {
    return D3DERR_INVALIDCALL;
  }
  device_.AddRef();
  *device = &device_;
  return D3D_OK;
}

bool sameIid(REFIID a, REFIID b) {
  return std::memcmp(&a, &b, sizeof(IID)) == 0;
}

}  // namespace platform::d3d9
