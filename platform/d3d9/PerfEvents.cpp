#include <atomic>

#include <platform/d3d9/D3D9.h>

namespace {

// Nesting level of the open markers; there is no frame debugger to tell.
std::atomic<int> gEventLevel{0};

}  // namespace

int D3DPERF_BeginEvent(D3DCOLOR /*col*/, LPCWSTR /*wszName*/) {
  return gEventLevel++;
}

int D3DPERF_EndEvent() {
  int level = gEventLevel.load();
  // An end without a begin keeps the level at 0 and answers -1.
  while (level > 0 && !gEventLevel.compare_exchange_weak(level, level - 1)) {
  }
  return level > 0 ? level - 1 : -1;
}

void D3DPERF_SetMarker(D3DCOLOR /*col*/, LPCWSTR /*wszName*/) {}
