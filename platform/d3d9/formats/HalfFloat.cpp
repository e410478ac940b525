/*
 * Converts between 16-bit halves and single-precision floats by moving bit fields. Both narrowing
 * functions set the sign aside and compare the remaining magnitude bits as an integer, which
 * orders them like the values they encode, to separate NaN, too large, subnormal and normal
 * inputs. They differ in where infinity begins and in what becomes of the bits that do not fit.
 */
#include "platform/d3d9/formats/HalfFloat.h"

#include <bit>
#include <cmath>

namespace platform::d3d9 {

float halfToFloat(std::uint16_t half) {
  const std::uint32_t sign = static_cast<std::uint32_t>(half & 0x8000u) << 16;
  const std::uint32_t exponent = (half >> 10) & 0x1Fu;
  const std::uint32_t fraction = half & 0x3FFu;
  if (exponent == 0) {
    // Zero and subnormals: fraction * 2^-24, exact in single precision.
    const float magnitude = std::ldexp(static_cast<float>(fraction), -24);
    return sign ? -magnitude : magnitude;
  }
  if (exponent == 0x1F) {
    return std::bit_cast<float>(sign | 0x7F800000u | (fraction << 13));
  }
  // The exponent bias goes from 15 to 127, hence 112: 0x3C00 has exponent 15, which becomes 127
  // and gives 1.0.
  return std::bit_cast<float>(sign | ((exponent + 112u) << 23) | (fraction << 13));
}

std::uint16_t floatToHalf(float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const std::uint16_t sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
  const std::uint32_t magnitude = bits & 0x7FFFFFFFu;
  if (magnitude > 0x7F800000u) {
    return static_cast<std::uint16_t>(sign | 0x7E00u);  // NaN stays NaN
  }
  // This is 65520, halfway between 65504 and 65536, and the tie goes up.
  if (magnitude >= 0x477FF000u) {
    return static_cast<std::uint16_t>(sign | 0x7C00u);  // rounds past 65504: infinity
  }
  if (magnitude < 0x38800000u) {
    // Below the smallest normal half: a subnormal in units of 2^-24.
    const float scaled = std::ldexp(std::bit_cast<float>(magnitude), 24);
    // Rounding up to 1024 gives 0x400, the smallest normal half, so that carry needs no special
    // case.
    return static_cast<std::uint16_t>(sign | static_cast<std::uint16_t>(std::nearbyint(scaled)));
  }
  // Rebase the exponent and round the 23-bit fraction to 10 bits, ties to even.
  std::uint32_t rebased = magnitude - (112u << 23);
  const std::uint32_t dropped = rebased & 0x1FFFu;
  rebased >>= 13;
  if (dropped > 0x1000u || (dropped == 0x1000u && (rebased & 1u))) {
    // A carry out of the fraction moves into the exponent as it should: 0x3FFFF000, just under 2,
    // goes from 0x3FFF to 0x4000, which is 2.0.
    ++rebased;
  }
  return static_cast<std::uint16_t>(sign | rebased);
}

std::uint16_t floatToHalfTowardZero(float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const std::uint16_t sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
  const std::uint32_t magnitude = bits & 0x7FFFFFFFu;
  if (magnitude > 0x7F800000u) {
    const std::uint32_t fraction = (magnitude >> 13) & 0x3FFu;
    // A zero fraction here would encode infinity, so one bit is forced on.
    return static_cast<std::uint16_t>(sign | 0x7C00u | (fraction != 0 ? fraction : 1u));
  }
  if (magnitude > 0x477FE000u) {
    return static_cast<std::uint16_t>(sign | 0x7C00u);  // above 65504, or infinity
  }
  if (magnitude < 0x38800000u) {
    const float scaled = std::ldexp(std::bit_cast<float>(magnitude), 24);
    return static_cast<std::uint16_t>(sign | static_cast<std::uint16_t>(scaled));
  }
  // The shift discards the low 13 bits, which is the rounding toward zero; 65504 gives 0x7BFF, the
  // largest finite half.
  return static_cast<std::uint16_t>(sign | ((magnitude - (112u << 23)) >> 13));
}

}  // namespace platform::d3d9
