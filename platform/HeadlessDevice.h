#pragma once
// The software device as the benchmarks and fuzz targets draw with it: on
// the null backend, windowed, in a window that leaves every message to the
// default, with an X8R8G8B8 back buffer of `width` x `height` (they draw
// into targets of their own). Null when it cannot be made.

#include <platform/d3d9/D3D9.h>

namespace platform {

IDirect3DDevice9* createHeadlessDevice(UINT width, UINT height);

}  // namespace platform
