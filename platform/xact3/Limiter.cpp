#include "platform/xact3/Limiter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <platform/xact3/Voice.h>

namespace platform::xact3 {

namespace {

// Each frame the gain's cut shrinks by this factor: back to 1 with a time
// constant of 80 ms.
const float kLimiterRelease = std::exp(-1.0f / (0.08f * static_cast<float>(kMixRate)));
// A cut below this is none (-120 dB), so that a quiet mix after a loud one
// passes unchanged.
constexpr float kLimiterRest = 1e-6f;

}  // namespace

void Limiter::apply(float* stereo, int frames) {
  for (int i = 0; i < frames; ++i) {
    float* frame = stereo + static_cast<std::ptrdiff_t>(i) * kMixChannels;
    const float peak = std::max(std::fabs(frame[0]), std::fabs(frame[1]));
    if (peak * (1.0f - cut_) > kCeiling) {
      cut_ = 1.0f - kCeiling / peak;
    }
    if (cut_ > 0.0f) {
      const float gain = 1.0f - cut_;
      frame[0] *= gain;
      frame[1] *= gain;
      cut_ = cut_ * kLimiterRelease < kLimiterRest ? 0.0f : cut_ * kLimiterRelease;
    }
  }
}

}  // namespace platform::xact3
