#pragma once
// A timer that runs on game time: it stands still while the game clock is
// paused and follows the user time factor. The game clock that owns it runs
// it down at every advance and deletes it right after it expired.

#include <core/sigslot.h>

namespace Zelvo {

class CountDown {
 public:
  // `remaining` units of time that run down at `rate` units per second of
  // game time.
  CountDown(const double& remaining, const double& rate);
  CountDown(const CountDown&) = delete;
  CountDown& operator=(const CountDown&) = delete;

  // Emitted once, when the remaining time reaches 0; the count-down is
  // deleted when the receivers return.
  sigslot::signal1<CountDown&> expired;

  // A stopped count-down keeps its remaining time.
  bool isStopped() const { return stopped_; }
  void setStopped(const bool& stopped) { stopped_ = stopped; }
  double getRate() const { return rate_; }
  double getRemaining() const { return remaining_; }

  // Runs down by one game-time step; true when nothing remains.
  bool advance(const double& gameDelta);

 private:
  bool stopped_ = false;
  double rate_;
  double remaining_;
};

}  // namespace Zelvo
