#include <platform/win32/Clock.h>

#include <thread>

namespace platform {

namespace {

class SystemClock final : public Clock {
 public:
  std::chrono::nanoseconds now() override {
    return std::chrono::steady_clock::now().time_since_epoch();
  }
  void sleep(std::chrono::milliseconds duration) override {
    if (duration.count() == 0) {
      std::this_thread::yield();
    } else {
      std::this_thread::sleep_for(duration);
    }
  }
};

std::atomic<Clock*> installed{nullptr};

}  // namespace

void ManualClock::sleep(std::chrono::milliseconds duration) {
  advance(duration);
  ++sleepCount_;
  lastSleep_ = duration.count();
}

Clock& clock() {
  // Never destroyed: static objects may still read the time at exit.
  static auto* system = new SystemClock;
  Clock* current = installed.load();
  return current ? *current : *system;
}

Clock* setClock(Clock* clock) {
  return installed.exchange(clock);
}

}  // namespace platform

BOOL QueryPerformanceCounter(LARGE_INTEGER* counter) {
  if (!counter)
    return FALSE;
  counter->QuadPart = platform::clock().now().count();
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency)
    return FALSE;
  frequency->QuadPart = 1'000'000'000;  // the counter counts nanoseconds
  return TRUE;
}

DWORD GetTickCount() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(platform::clock().now());
  return static_cast<DWORD>(static_cast<std::uint64_t>(ms.count()));
}

void Sleep(DWORD milliseconds) {
  platform::clock().sleep(std::chrono::milliseconds{milliseconds});
}
