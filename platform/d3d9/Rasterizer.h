#pragma once
// Turns draws into pixels. The device validates every draw and hands it
// over fully described (DrawCall.h); the rasterizer owns nothing of the
// device and calls nothing back. It is a plain class on purpose: the inner
// loops it runs work on 32-bit pixels and must not pay a virtual call per
// pixel.

#include <cstdint>

#include <platform/d3d9/DrawCall.h>

namespace platform::d3d9 {

class Rasterizer {
 public:
  struct Stats {
    std::uint64_t draws = 0;
    std::uint64_t primitives = 0;
  };

  // Draws `call` into its targets. The device guarantees: every index lies
  // inside `call.vertices`; target 0 exists, the other targets have its
  // size, the depth buffer (when bound) is at least as large; the viewport
  // lies inside target 0.
  void draw(const DrawCall& call);

  const Stats& stats() const { return stats_; }

 private:
  Stats stats_;
};

}  // namespace platform::d3d9
