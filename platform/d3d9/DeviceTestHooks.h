#pragma once
// Hooks that drive the device into situations real hardware produces
// rarely: a failing factory, a lost device, a failing reset or resource
// creation, a small maximum texture size, little video memory, fewer
// simultaneous render targets. Tests use them; so may a debug command of
// the program. Hooks on a device apply to that device only; the factory,
// texture-size, memory and target-count hooks apply to the whole process.
// The draw recorder lists what a device was asked to draw.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <platform/d3d9/D3D9.h>

namespace platform::d3d9 {

// The next Direct3DCreate9 answers null.
void failNextDirect3DCreate();

// The largest texture side the device reports and accepts; 0 restores the
// default.
void capTextureSize(UINT maxSide);
UINT maxTextureSize();

// The video memory the device has: creating a default-pool resource
// (texture, surface, buffer) that would bring the default-pool resources
// alive beyond `bytes` fails with D3DERR_OUTOFVIDEOMEMORY. 0 restores
// the default, no limit.
void capVideoMemory(std::size_t bytes);

// The render targets a device draws into at once (NumSimultaneousRTs),
// 1 to 4; 0 restores the default, 4. SetRenderTarget refuses indices
// from `count` on.
void limitRenderTargets(UINT count);
UINT simultaneousRenderTargets();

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

// One draw call the program made and the device accepted, with its
// arguments (those a kind of call does not have stay 0) and what it drew
// with.
struct DrawRecord {
  enum class Call : std::uint8_t { Primitive, IndexedPrimitive, PrimitiveUP, IndexedPrimitiveUP };
  Call call = Call::Primitive;
  D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
  INT baseVertexIndex = 0;
  UINT minVertexIndex = 0;
  UINT numVertices = 0;
  UINT start = 0;  // the start vertex, or the start index of indexed calls
  UINT primitiveCount = 0;
  UINT instances = 1;
  // Compared by address only; the recorder holds no reference.
  const IDirect3DVertexDeclaration9* declaration = nullptr;
  DWORD fvf = 0;        // 0 unless the declaration was set as a flexible format
  std::string routine;  // the shading routine that draws; empty for fixed function
};

// What a device was asked since recording began.
struct DrawRecording {
  std::vector<DrawRecord> draws;
  std::uint64_t declarationsSet = 0;  // SetVertexDeclaration and SetFVF calls
};

// Starts recording on a device, empty; stopping keeps what was recorded.
bool recordDraws(IDirect3DDevice9* device, bool on = true);
DrawRecording recordedDraws(IDirect3DDevice9* device);

// The performance markers (D3DPERF_BeginEvent, EndEvent, SetMarker) the
// program set since recording began, in order; they do nothing else.
struct PerfEvent {
  enum class Kind : std::uint8_t { Begin, End, Marker };
  Kind kind = Kind::Begin;
  D3DCOLOR color = 0;
  std::wstring name;  // empty for End
};
void recordPerfEvents(bool on = true);
std::vector<PerfEvent> recordedPerfEvents();

// Resources of the device still alive (textures, surfaces, buffers,
// the back buffer and depth buffer included): what a test of losses and
// resets compares to find leaks.
std::size_t liveResources(IDirect3DDevice9* device);

// The words (32-bit texels, cells, floats) the device's sampler keeps
// converted from textures: what stays after textures go is a leak.
std::size_t cachedTexelWords(IDirect3DDevice9* device);

}  // namespace platform::d3d9
