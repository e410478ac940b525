#pragma once
// A named stopwatch: start it, then take laps; each lap gives the seconds
// since the previous lap (or the start) and restarts the count.
//
//   Zelvo::MeasureTime watch;  // starts at once
//   double dt = watch.lap();

#include <cstdint>
#include <string>

#include <core/NamedObject.h>
#include <core/TickSource.h>

namespace Zelvo {

class MeasureTime : public NamedObject {
 public:
  MeasureTime();
  explicit MeasureTime(const std::wstring& name);

  // Uses the performance counter when there is one, else the tick count.
  void start();
  // Seconds since the previous lap or the start; restarts the count.
  double lap();
  // What the last lap gave, 0 after a start.
  double getLastLap() const { return lastLap_; }

 private:
  TickSource ticks_{true};
  std::int64_t startCounter_ = 0;
  double lastLap_ = 0.0;
};

}  // namespace Zelvo
