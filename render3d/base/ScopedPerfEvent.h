#pragma once
// A Direct3D performance event around a scope: begun at construction,
// ended however the scope is left. Tools that record the device's markers
// see the pipeline's steps nested as they ran.

#include <platform/d3d9/D3D9.h>

namespace Zelvo {

class ScopedPerfEvent {
 public:
  ScopedPerfEvent(D3DCOLOR color, const wchar_t* name) { D3DPERF_BeginEvent(color, name); }
  ~ScopedPerfEvent() { D3DPERF_EndEvent(); }
  ScopedPerfEvent(const ScopedPerfEvent&) = delete;
  ScopedPerfEvent& operator=(const ScopedPerfEvent&) = delete;
};

}  // namespace Zelvo
