#pragma once
// A carrier's step off its path and back: a straight move from one point to
// another, measured as a fraction 0..1 that grows by `speed` per second.

#include <platform/d3dx9/D3DXVector.h>

namespace TimeManagement {

struct CarrierStep {
  // Starts at `start` towards `target`. With pixelSpeed the speed is in
  // pixels per second, else in steps per second; a speed of 0 or less, or a
  // step of no length at pixel speed, takes no time.
  void begin(const D3DXVECTOR2& start, const D3DXVECTOR2& target, float speedValue,
             bool pixelSpeed);
  // Back from `start` to where the step began, at the same speed.
  void reverse(const D3DXVECTOR2& start);
  // Grows the fraction (to 1 at most); the point reached.
  D3DXVECTOR2 advance(double dt);
  bool isDone() const { return fraction >= 1.0f; }

  D3DXVECTOR2 from{0.0f, 0.0f};
  D3DXVECTOR2 to{0.0f, 0.0f};
  float fraction = 0.0f;
  float speed = 1.0f;  // fraction per second; infinite: at once
};

}  // namespace TimeManagement
