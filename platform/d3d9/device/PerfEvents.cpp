#include <atomic>
#include <mutex>

#include <platform/d3d9/D3D9.h>
#include <platform/d3d9/DeviceTestHooks.h>

namespace platform::d3d9 {
namespace {

// Nesting level of this thread's open markers; there is no frame debugger
// to tell. Each thread nests its own, so a marker around every draw costs
// no locked instruction.
thread_local int gEventLevel = 0;

// What tests asked to see. `on` is read without the lock first: a marker
// around every draw costs no lock while nobody records.
struct Recorder {
  std::mutex mutex;
  std::atomic<bool> on{false};
  std::vector<PerfEvent> events;

  void add(PerfEvent::Kind kind, D3DCOLOR color, LPCWSTR name) {
    if (!on.load(std::memory_order_relaxed)) {
      return;
    }
    std::lock_guard lock(mutex);
    if (on.load(std::memory_order_relaxed)) {
      events.push_back({kind, color, name ? std::wstring(name) : std::wstring()});
    }
  }
};

Recorder& recorder() {
  static Recorder instance;
  return instance;
}

}  // namespace
}  // namespace platform::d3d9

namespace platform::d3d9 {

void recordPerfEvents(bool on) {
  Recorder& r = recorder();
  std::lock_guard lock(r.mutex);
  if (on) {
    r.events.clear();
  }
  r.on.store(on, std::memory_order_relaxed);
}

std::vector<PerfEvent> recordedPerfEvents() {
  Recorder& r = recorder();
  std::lock_guard lock(r.mutex);
  return r.events;
}

}  // namespace platform::d3d9

int D3DPERF_BeginEvent(D3DCOLOR col, LPCWSTR wszName) {
  platform::d3d9::recorder().add(platform::d3d9::PerfEvent::Kind::Begin, col, wszName);
  return platform::d3d9::gEventLevel++;
}

int D3DPERF_EndEvent() {
  platform::d3d9::recorder().add(platform::d3d9::PerfEvent::Kind::End, 0, nullptr);
  int& level = platform::d3d9::gEventLevel;
  // An end without a begin keeps the level at 0 and answers -1.
  if (level == 0) {
    return -1;
  }
  return --level;
}

void D3DPERF_SetMarker(D3DCOLOR col, LPCWSTR wszName) {
  platform::d3d9::recorder().add(platform::d3d9::PerfEvent::Kind::Marker, col, wszName);
}
