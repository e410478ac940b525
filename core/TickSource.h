#pragma once
// The counter behind the game clock and the stopwatches: the performance
// counter when it is asked for and available, else the millisecond tick
// count.

#include <cstdint>

namespace Zelvo {

class TickSource {
 public:
  explicit TickSource(bool highResolution);

  bool hasPerformanceCounter() const { return hasPerformanceCounter_; }
  double secondsPerTick() const { return secondsPerTick_; }

  // The counter now; the tick count is widened from its 32 bits.
  std::int64_t now() const;
  // Seconds from `earlier` to `later`, both read by now(). The tick count
  // wraps after 49.7 days, so its difference is taken in 32 bits; otherwise
  // the step across the wrap would be minus 49.7 days.
  double secondsBetween(std::int64_t earlier, std::int64_t later) const;

 private:
  bool hasPerformanceCounter_ = false;
  double secondsPerTick_ = 0.001;
};

}  // namespace Zelvo
