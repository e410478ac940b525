#include "terrain/parameters/PerlinNoise.h"

#include <algorithm>
#include <cmath>

namespace Zelvo {

namespace perlin_noise {
namespace {

constexpr double kPi = 3.141592653589793;

// Lattice coordinates stay inside the int range; beyond it the noise holds
// the value of the edge.
std::int32_t latticeOf(double x) {
  const double limit = 2147483520.0;
  if (std::isnan(x)) {
    return 0;
  }
  return static_cast<std::int32_t>(std::max(std::min(x, limit), -limit));
}

// The cosine weight of the fraction x - ix; 0 beyond the lattice's range,
// where the fraction is no longer below 1 (or not a number).
double smoothedFraction(double x, std::int32_t ix) {
  const double fraction = x - ix;
  if (!(std::fabs(fraction) < 1.0)) {
    return 0.0;
  }
  return (1.0 - std::cos(fraction * kPi)) / 2.0;
}

std::int32_t wrapped(std::uint32_t bits) {
  return static_cast<std::int32_t>(bits);
}

}  // namespace
}  // namespace perlin_noise

int perlinLatticeValue(std::int32_t n) {
  const auto u = static_cast<std::uint32_t>(n);
  const std::uint32_t m = (u << 13) ^ u;
  const std::uint32_t h = m * (m * m * 15731u + 789221u) - 771171059u;
  return (h & 0x40000000u) == 0 ? 1 : 0;
}

double perlinLatticeNoise(std::int32_t x, std::int32_t y, std::int32_t seed) {
  const auto base = static_cast<std::uint32_t>(x) + 57u * static_cast<std::uint32_t>(y) +
                    static_cast<std::uint32_t>(seed);
  const auto at = [base](std::int32_t offset) {
    return static_cast<double>(
        perlinLatticeValue(perlin_noise::wrapped(base + static_cast<std::uint32_t>(offset))));
  };
  return at(0) / 4.0 + (at(-1) + at(1) + at(-57) + at(57)) / 8.0 +
         (at(-58) + at(-56) + at(56) + at(58)) / 16.0;
}

double perlinInterpolatedNoise(double x, double y, std::int32_t seed) {
  const std::int32_t ix = perlin_noise::latticeOf(x);
  const std::int32_t iy = perlin_noise::latticeOf(y);
  const double fx = perlin_noise::smoothedFraction(x, ix);
  const double fy = perlin_noise::smoothedFraction(y, iy);
  const double a = perlinLatticeNoise(ix, iy, seed);
  const double b = perlinLatticeNoise(ix + 1, iy, seed);
  const double c = perlinLatticeNoise(ix, iy + 1, seed);
  const double d = perlinLatticeNoise(ix + 1, iy + 1, seed);
  return fy * (fx * d + (1.0 - fx) * c) + (1.0 - fy) * (fx * b + (1.0 - fx) * a);
}

double perlinNoise2D(double x, double y, double persistence, std::int32_t octaves,
                     std::int32_t seed) {
  // Without an octave there is nothing to take the mean of.
  if (octaves < 1) {
    return 0.0;
  }
  double sum = 0.0;
  double total = 0.0;
  for (std::int32_t i = 0; i < std::min(octaves, kMaxPerlinOctaves); ++i) {
    const double frequency = std::pow(2.0, i);
    const double amplitude = std::pow(persistence, i);
    sum += perlinInterpolatedNoise(x * frequency, y * frequency, seed) * amplitude;
    total += amplitude;
  }
  return total == 0.0 ? 0.0 : sum / total;
}

}  // namespace Zelvo
