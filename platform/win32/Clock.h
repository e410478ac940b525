#pragma once
// Time: one clock behind QueryPerformanceCounter, GetTickCount and Sleep.
//
// The clock is monotonic. GetTickCount gives its milliseconds cut to 32 bits,
// so it wraps after about 49.7 days and differences must be taken in uint32.
// Tests install a ManualClock: time then stands still until the test moves
// it, and Sleep moves it instead of waiting.

#include <atomic>
#include <chrono>
#include <cstdint>

#include <platform/win32/WinTypes.h>

BOOL QueryPerformanceCounter(LARGE_INTEGER* counter);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);  // counts per second
DWORD GetTickCount();
void Sleep(DWORD milliseconds);

namespace platform::win32 {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::nanoseconds now() = 0;  // monotonic
  virtual void sleep(std::chrono::milliseconds duration) = 0;
};

// Time that moves only when told to. Safe to read from any thread.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::chrono::nanoseconds start = std::chrono::nanoseconds{0})
      : now_(start.count()) {}

  std::chrono::nanoseconds now() override { return std::chrono::nanoseconds{now_.load()}; }
  void sleep(std::chrono::milliseconds duration) override;

  void advance(std::chrono::nanoseconds duration) { now_ += duration.count(); }
  void set(std::chrono::nanoseconds time) { now_ = time.count(); }

  // What Sleep asked for, so tests can check that a loop waited or did not.
  int sleepCount() const { return sleepCount_; }
  std::chrono::milliseconds lastSleep() const { return std::chrono::milliseconds{lastSleep_}; }

 private:
  std::atomic<std::int64_t> now_;
  std::atomic<int> sleepCount_{0};
  std::atomic<std::int64_t> lastSleep_{0};
};

// The clock in use: the installed one, else the system's steady clock.
Clock& clock();
// Installs `clock` (null: back to the system clock); returns the one it
// replaces. The caller keeps `clock` alive while it is installed.
Clock* setClock(Clock* clock);

// Work that goes on while its thread sleeps: a playing video decodes and
// shows its frames while the program waits in Sleep. A sleep runs only the
// work its own thread registered, so work that drives the window system stays
// on the thread that runs the windows. The system clock wakes at the times
// the work asks for and runs it once more when the sleep is over; a manual
// clock moves to the end of the sleep and runs the work there once, so one
// Sleep stays one sleep and tests stay deterministic.
class SleepWork {
 public:
  virtual ~SleepWork() = default;
  // Does what is due at `now`; answers when there is something to do next.
  virtual std::chrono::nanoseconds runDue(std::chrono::nanoseconds now) = 0;
};

// Registers `work` for the calling thread. Removal works from any thread;
// work that is not registered is ignored.
void addSleepWork(SleepWork* work);
void removeSleepWork(SleepWork* work);

}  // namespace platform::win32
