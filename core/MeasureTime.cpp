/*
 * Measures the seconds between successive counter readings.
 */
#include "core/MeasureTime.h"

namespace Zelvo {

MeasureTime::MeasureTime() {
  start();
}

MeasureTime::MeasureTime(const std::wstring& name) : NamedObject(name) {
  start();
}

void MeasureTime::start() {
  // Rebuilt before the reading, so that a lap compares counters of the same source.
  ticks_ = TickSource(true);
  startCounter_ = ticks_.now();
  lastLap_ = 0.0;
}

double MeasureTime::lap() {
  const std::int64_t now = ticks_.now();
  lastLap_ = ticks_.secondsBetween(startCounter_, now);
  startCounter_ = now;
  return lastLap_;
}

}  // namespace Zelvo
