#pragma once
// What our device can do, reported the same way by the factory and by every
// device.

#include <cstddef>

#include <platform/d3d9/D3D9Caps.h>

namespace platform::d3d9 {

D3DCAPS9 softwareCaps();

// The video memory cap (DeviceTestHooks.h); 0 for none.
std::size_t videoMemoryCap();

}  // namespace platform::d3d9
