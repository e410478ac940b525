/*
 * Holds the device's draws from construction to destruction, skipping both calls when Device::from
 * returns null.
 */
#include "platform/d3d9/DrawBatch.h"

#include <platform/d3d9/Device.h>

namespace platform::d3d9 {

DrawBatch::DrawBatch(IDirect3DDevice9* device) : device_(Device::from(device)) {
  if (device_) {
    device_->holdDraws();
  }
}

DrawBatch::~DrawBatch() {
  if (device_) {
    device_->drawHeld();
  }
}

}  // namespace platform::d3d9
