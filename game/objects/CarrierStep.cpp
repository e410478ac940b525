/*
 * Moves a point along a straight line by a growing fraction, with both speed units reduced to
 * fraction per second when the step begins.
 */
#include "game/objects/CarrierStep.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TimeManagement {

void CarrierStep::begin(const D3DXVECTOR2& start, const D3DXVECTOR2& target, float speedValue,
                        bool pixelSpeed) {
  from = start;
  to = target;
  fraction = 0.0f;
  const D3DXVECTOR2 gap = target - start;
  const float length = std::sqrt(gap.x * gap.x + gap.y * gap.y);
  constexpr float kAtOnce = std::numeric_limits<float>::infinity();
  // Written as a negation so that a speed that is no number also counts as at once.
  if (!(speedValue > 0.0f)) {
    speed = kAtOnce;
  } else if (pixelSpeed) {
    // 50 pixels per second over 100 pixels gives 0.5, a step of two seconds.
    speed = length > 0.0f ? speedValue / length : kAtOnce;
  } else {
    speed = speedValue;
  }
}

void CarrierStep::reverse(const D3DXVECTOR2& start) {
  // Must come first, before from is overwritten.
  to = from;
  from = start;
  fraction = 0.0f;
}

D3DXVECTOR2 CarrierStep::advance(double dt) {
  if (std::isinf(speed)) {
    fraction = 1.0f;
  } else {
    fraction = std::min(1.0f, fraction + static_cast<float>(speed * dt));
  }
  return from + (to - from) * fraction;
}

}  // namespace TimeManagement
