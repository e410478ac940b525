#pragma once
// Hooks that drive the device into situations real hardware produces
// rarely: a failing factory, a lost device, a failing reset or resource
// creation, a small maximum texture size. Tests use them; so may a debug
// command of the program. Hooks on a device apply to that device only; the
// factory and texture-size hooks apply to the whole process.

#include <cstdint>

#include <platform/d3d9/D3D9.h>

namespace platform::d3d9 {

// The next Direct3DCreate9 answers null.
void failNextDirect3DCreate();

// The largest texture side the device reports and accepts; 0 restores the
// default.
void capTextureSize(UINT maxSide);
UINT maxTextureSize();

// Clears the process-wide hooks above.
void resetTestHooks();

// The device is lost: TestCooperativeLevel and Present answer
// D3DERR_DEVICELOST, Reset cannot succeed, drawing does nothing.
bool loseDevice(IDirect3DDevice9* device);
// The loss is over: TestCooperativeLevel answers D3DERR_DEVICENOTRESET
// until a Reset succeeds.
bool endDeviceLoss(IDirect3DDevice9* device);
// The next Reset fails with `result`; the device then waits for a reset.
bool failNextReset(IDirect3DDevice9* device, HRESULT result = D3DERR_DRIVERINTERNALERROR);
// The next resource creation (textures, surfaces, buffers) fails with `result`.
bool failNextCreation(IDirect3DDevice9* device, HRESULT result = D3DERR_OUTOFVIDEOMEMORY);

// What the rasterizer received so far.
struct DrawStats {
  std::uint64_t draws = 0;
  std::uint64_t primitives = 0;
};
DrawStats drawStats(IDirect3DDevice9* device);

}  // namespace platform::d3d9
