/*
 * Ties a resource's place in the device's list to its lifetime and holds the priority that only
 * managed resources can change.
 */
#include "platform/d3d9/state/Resource.h"

namespace platform::d3d9 {

ResourceCore::ResourceCore(ParentDevice& device, Holder holder, D3DRESOURCETYPE type, D3DPOOL pool,
                           DWORD usage)
    : DeviceChild(device, holder),
      type_(type),
      pool_(pool),
      usage_(usage),
      implicit_(holder == Holder::Device) {
  // The derived object is not built yet, so the device must not call the pure virtual
  // memoryBytes() from here.
  device.registerResource(*this);
}

ResourceCore::~ResourceCore() {
  device().unregisterResource(*this);
}

DWORD ResourceCore::setPriority(DWORD priority) {
  const DWORD old = priority_;
  // Only managed resources have a priority; the others keep 0.
  if (pool_ == D3DPOOL_MANAGED) {
    priority_ = priority;
  }
  return old;
}

}  // namespace platform::d3d9
