/*
 * Runs a remainder down by rate times game-time step: 3.0 at rate 2.0 expires after 1.5 seconds.
 */
#include "core/CountDown.h"

namespace Zelvo {

CountDown::CountDown(const double& remaining, const double& rate)
    : rate_(rate), remaining_(remaining) {}

bool CountDown::advance(const double& gameDelta) {
  if (stopped_) {
    return false;
  }
  remaining_ -= rate_ * gameDelta;
  return remaining_ <= 0.0;
}

}  // namespace Zelvo
