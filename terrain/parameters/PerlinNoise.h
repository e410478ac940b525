#pragma once
// The value noise shared by the noise leaf of weight trees and the terrain's
// own noise: a hash of the lattice point gives 0 or 1, smoothed over its
// neighbours, interpolated with a cosine between lattice points and summed
// over octaves. All integer arithmetic wraps in 32 bits.

#include <cstdint>

namespace Zelvo {

// 0 or 1 for the lattice index n.
int perlinLatticeValue(std::int32_t n);
// The weighted mean of the lattice point (x, y) and its eight neighbours.
double perlinLatticeNoise(std::int32_t x, std::int32_t y, std::int32_t seed);
double perlinInterpolatedNoise(double x, double y, std::int32_t seed);
// The mean of `octaves` octaves (frequency 2^i, weight persistence^i), in
// [0, 1]; 0 for fewer than one octave. More than kMaxOctaves count as that
// many: the finer ones lie beyond the lattice's int range.
double perlinNoise2D(double x, double y, double persistence, std::int32_t octaves,
                     std::int32_t seed);

inline constexpr std::int32_t kMaxPerlinOctaves = 30;

}  // namespace Zelvo
