#pragma once
// The constants angles are turned with, one set for the whole program.
// They are floats, the precision the program computes angles in: a caller
// in double precision widens them, which keeps their value.

#include <numbers>

namespace Zelvo {

inline constexpr float kPi = std::numbers::pi_v<float>;
// Degrees, in which files and commands give angles, to radians and back.
inline constexpr float kRadiansPerDegree = 0.017453292f;
inline constexpr float kDegreesPerRadian = 57.295776f;

}  // namespace Zelvo
