#pragma once
// The integer arithmetic every pixel path shares. Colours travel through
// the rasterizer as 32-bit 0xAARRGGBB words with 8 bits per channel, the
// precision of the fixed-function pipeline; the general and the fast paths
// use exactly these roundings so that they agree bit for bit.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <xmmintrin.h>

namespace platform::d3d9 {

// round(x / 255) for 0 <= x <= 65280 (a product of two 8-bit values and
// more): the same as ((x + 128) * 257) >> 16, which SIMD code uses.
constexpr std::uint32_t div255(std::uint32_t x) {
  return (x + 128 + ((x + 128) >> 8)) >> 8;
}

// a * b / 255, rounded: modulating one channel by another.
constexpr std::uint32_t mul255(std::uint32_t a, std::uint32_t b) {
  return div255(a * b);
}

// p + (q - p) * f / 256 with f in 0..255, rounded: one step of bilinear
// filtering. f == 0 gives p exactly.
constexpr std::uint32_t lerp8(std::uint32_t p, std::uint32_t q, std::uint32_t f) {
  return (p * (256 - f) + q * f + 128) >> 8;
}

constexpr std::uint32_t channel(std::uint32_t argb, int shift) {
  return (argb >> shift) & 0xFF;
}

constexpr std::uint32_t alphaOf(std::uint32_t argb) {
  return argb >> 24;
}

constexpr std::uint32_t packArgb(std::uint32_t a, std::uint32_t r, std::uint32_t g,
                                 std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Applies `op` to each of the four channels of two colours.
template <class Op>
constexpr std::uint32_t perChannel(std::uint32_t x, std::uint32_t y, Op op) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    out |= (op(channel(x, shift), channel(y, shift)) & 0xFF) << shift;
  }
  return out;
}

// Channel-wise bilinear step between two colours.
constexpr std::uint32_t lerpArgb(std::uint32_t p, std::uint32_t q, std::uint32_t f) {
  return perChannel(p, q, [f](std::uint32_t a, std::uint32_t b) { return lerp8(a, b, f); });
}

// Channel-wise modulation of two colours.
constexpr std::uint32_t modulateArgb(std::uint32_t x, std::uint32_t y) {
  return perChannel(x, y, [](std::uint32_t a, std::uint32_t b) { return mul255(a, b); });
}

// A colour channel in 0..1 (anything outside clamps) as a byte.
inline std::uint32_t unitToByte(float v) {
  // NaN compares false both ways and lands on 0.
  const float c = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
  return static_cast<std::uint32_t>(c * 255.0f + 0.5f);
}

inline std::uint32_t rgbaToArgb(const float rgba[4]) {
  return packArgb(unitToByte(rgba[3]), unitToByte(rgba[0]), unitToByte(rgba[1]),
                  unitToByte(rgba[2]));
}

// A float rounded to the nearest integer, ties to even (the processor's
// rounding, as the SIMD conversions do), for values known to fit.
inline std::int32_t roundToInt(float v) {
  return _mm_cvtss_si32(_mm_set_ss(v));
}

// A float as a signed fixed-point number with `bits` fraction bits,
// rounded to nearest and saturated so that any input, NaN included, gives
// a defined value far outside every texture.
inline std::int32_t toFixed(float v, int bits) {
  constexpr float kLimit = 1073741824.0f;  // 2^30
  float scaled = v * static_cast<float>(1 << bits);
  scaled = scaled > -kLimit ? scaled : -kLimit;  // NaN lands here
  scaled = scaled < kLimit ? scaled : kLimit;
  return roundToInt(scaled);
}

}  // namespace platform::d3d9
