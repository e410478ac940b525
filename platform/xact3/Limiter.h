#pragma once
// The last stage of the mix: a peak limiter that keeps the sum of many
// voices below full scale instead of clipping it. A frame whose louder
// channel would pass the ceiling turns the gain down at once, just so far
// that the frame stands at the ceiling; the gain then comes back up to 1
// smoothly, within a few tenths of a second. Both channels share the gain,
// so a sound keeps its place between them; a mix that stays below the
// ceiling passes unchanged.

namespace platform::xact3 {

class Limiter {
 public:
  // The loudest a sample leaves the mix: -1 dBFS.
  static constexpr float kCeiling = 0.891f;

  // Limits `frames` interleaved stereo frames in place.
  void apply(float* stereo, int frames);

 private:
  float cut_ = 0.0f;  // how far the gain stands below 1
};

}  // namespace platform::xact3
