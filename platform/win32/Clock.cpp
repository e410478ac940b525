/*
 * Puts the Win32 time functions on one replaceable clock and lets registered work run while its
 * thread sleeps. The functions ask clock() at each call, so a clock given to setClock counts from
 * the next call on. Both clocks reach the work through runSleepWork, which reads a registry shared
 * by all threads. Its mutex is not held while work runs, so that work can add or remove entries
 * without a deadlock.
 */
#include "platform/win32/Clock.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform::win32 {

namespace {

constexpr std::chrono::nanoseconds kNothingDue = std::chrono::nanoseconds::max();

// Each work is listed at most once, with the thread whose sleeps run it. The pointers are not
// owned: a work must be removed before it is destroyed.
struct SleepWorks {
  std::mutex mutex;
  std::vector<std::pair<SleepWork*, std::thread::id>> works;
};

SleepWorks& sleepWorks() {
  static auto* works = new SleepWorks;  // never destroyed, like the clock
  return *works;
}

// Gives a copy, so the registry may change while the caller goes through the list.
std::vector<SleepWork*> worksOfThisThread() {
  SleepWorks& registry = sleepWorks();
  std::lock_guard lock(registry.mutex);
  std::vector<SleepWork*> mine;
  for (const auto& [work, thread] : registry.works) {
    if (thread == std::this_thread::get_id()) {
      mine.push_back(work);
    }
  }
  return mine;
}

bool isRegistered(SleepWork* work) {
  SleepWorks& registry = sleepWorks();
  std::lock_guard lock(registry.mutex);
  return std::any_of(registry.works.begin(), registry.works.end(),
                     [work](const auto& entry) { return entry.first == work; });
}

// Runs this thread's work; when any of it is next due. A work may remove
// itself (or another) while it runs, so each is looked up again first.
std::chrono::nanoseconds runSleepWork(std::chrono::nanoseconds now) {
  std::chrono::nanoseconds next = kNothingDue;
  for (SleepWork* work : worksOfThisThread()) {
    if (isRegistered(work)) {
      next = std::min(next, work->runDue(now));
    }
  }
  return next;
}

class SystemClock final : public Clock {
 public:
  std::chrono::nanoseconds now() override {
    return std::chrono::steady_clock::now().time_since_epoch();
  }
  // A sleep of 100 ms with frames due every 40 ms runs the work at 0, 40, 80 and 100 ms. The last
  // pass happens because the end is checked only after the work has run.
  void sleep(std::chrono::milliseconds duration) override {
    if (worksOfThisThread().empty()) {
      plainSleep(duration);
      return;
    }
    const std::chrono::nanoseconds end = now() + duration;
    for (;;) {
      const std::chrono::nanoseconds wake = std::min(end, runSleepWork(now()));
      // Read again because the work itself takes time. If the next due time has already passed,
      // the loop goes round without waiting.
      const std::chrono::nanoseconds current = now();
      if (current >= end) {
        return;
      }
      if (wake > current) {
        std::this_thread::sleep_for(wake - current);
      }
    }
  }

 private:
  static void plainSleep(std::chrono::milliseconds duration) {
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
  runSleepWork(now());
}

void addSleepWork(SleepWork* work) {
  if (!work) {
    return;
  }
  // Registering again moves the work to the calling thread instead of listing it twice. This comes
  // before the lock, since removeSleepWork takes the same mutex and std::mutex cannot be locked
  // twice by one thread.
  removeSleepWork(work);
  SleepWorks& registry = sleepWorks();
  std::lock_guard lock(registry.mutex);
  registry.works.emplace_back(work, std::this_thread::get_id());
}

void removeSleepWork(SleepWork* work) {
  SleepWorks& registry = sleepWorks();
  std::lock_guard lock(registry.mutex);
  std::erase_if(registry.works, [work](const auto& entry) { return entry.first == work; });
}

Clock& clock() {
  // Never destroyed: static objects may still read the time at exit.
  static auto* system = new SystemClock;
  Clock* current = installed.load();
  return current ? *current : *system;
}

// The exchange is atomic, but a thread already inside a call keeps using the old clock until that
// call returns.
Clock* setClock(Clock* clock) {
  return installed.exchange(clock);
}

}  // namespace platform::win32

BOOL QueryPerformanceCounter(LARGE_INTEGER* counter) {
  if (!counter) {
    return FALSE;
  }
  counter->QuadPart = platform::win32::clock().now().count();
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) {
    return FALSE;
  }
  frequency->QuadPart = 1'000'000'000;  // the counter counts nanoseconds
  return TRUE;
}

DWORD GetTickCount() {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(platform::win32::clock().now());
  // The cast keeps the low 32 bits: 4,294,967,301 ms gives 5.
  return static_cast<DWORD>(static_cast<std::uint64_t>(ms.count()));
}

void Sleep(DWORD milliseconds) {
  platform::win32::clock().sleep(std::chrono::milliseconds{milliseconds});
}
