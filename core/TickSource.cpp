/*
 * Reads one of two counters, chosen once in the constructor, and turns differences into seconds.
 * Both methods branch on the same flag, so readings must come from a source of the same kind.
 */
#include "core/TickSource.h"

#include <platform/win32/Clock.h>

namespace Zelvo {

TickSource::TickSource(bool highResolution) {
  LARGE_INTEGER frequency{};
  if (highResolution && QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0) {
    hasPerformanceCounter_ = true;
    secondsPerTick_ = 1.0 / static_cast<double>(frequency.QuadPart);
  }
}

std::int64_t TickSource::now() const {
  if (hasPerformanceCounter_) {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
  }
  return static_cast<std::int64_t>(GetTickCount());
}

double TickSource::secondsBetween(std::int64_t earlier, std::int64_t later) const {
  if (hasPerformanceCounter_) {
    return static_cast<double>(later - earlier) * secondsPerTick_;
  }
  // Unsigned subtraction survives the wrap: from 0xFFFFFFF0 to 0x10 gives 32 ticks, 0.032 seconds.
  const std::uint32_t ticks =
      static_cast<std::uint32_t>(later) - static_cast<std::uint32_t>(earlier);
  return static_cast<double>(ticks) * secondsPerTick_;
}

}  // namespace Zelvo
