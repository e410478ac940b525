#pragma once
// What our device can do, reported the same way by the factory and by every
// device.

#include <platform/d3d9/D3D9Caps.h>

namespace platform::d3d9 {

D3DCAPS9 softwareCaps();

}  // namespace platform::d3d9
