#pragma once
// A frame drawn into a target is finished once a pixel of it is read back:
// the target copied into a surface in system memory and its first texel
// read through the processor.

#include <cstdint>

#include <benchmark/benchmark.h>

#include <platform/d3d9/D3D9.h>

namespace benchmark_support {

inline void readBackPixel(IDirect3DDevice9* device, IDirect3DSurface9* target,
                          IDirect3DSurface9* copy) {
  D3DLOCKED_RECT locked{};
  if (SUCCEEDED(device->GetRenderTargetData(target, copy)) &&
      SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
    benchmark::DoNotOptimize(*static_cast<volatile std::uint32_t*>(locked.pBits));
    copy->UnlockRect();
  }
}

}  // namespace benchmark_support
