#pragma once
// What loading one objects file may cost: the copies its placements make,
// the vertices of its grid terrains, the noise of their heights and the
// work of smoothing them. Every node has limits of its own (a placement's
// 100,000 copies, a grid of 2049 vertices on a side, 30 octaves of noise,
// 16 smoothing runs of radius 32), but a file that repeats such a node
// multiplies them, and one node with all of them at their limits took a
// minute; the budget bounds the whole file.
// The load hands one budget to every object and placement it makes, and
// each takes what it is about to spend. What no longer fits is made
// smaller or left out, the first shortfall of each cost says so in the
// log, and the rest of the file loads as far as the budget allows.
//
// The archive's worlds stay far below it: the valley "Tal" places 84
// copies on a grid of 257 x 257 vertices and smooths nothing; the coast's
// 513 x 513 heights, made as a grid terrain, are the largest grid.

#include <array>
#include <cstdint>
#include <string_view>

namespace Zelvo {

class LoadBudget {
 public:
  enum class Cost { Copies, GridVertices, NoiseSamples, SmoothingSteps };

  struct Limits {
    std::uint64_t copies;
    std::uint64_t gridVertices;
    // One octave of noise at one vertex.
    std::uint64_t noiseSamples;
    // One height read by the smoothing kernel or one weight asked of its
    // tree, on one vertex in one direction.
    std::uint64_t smoothingSteps;
  };

  // An objects file's budget: as many copies as one series of the object
  // editor makes (over a hundred times the valley's), the grid of 1025
  // vertices on a side (four times the coast's vertices, under two seconds
  // to build), eight octaves of noise on it (a second) and its smoothing by
  // radius 8 in four runs (151 million steps, a second).
  static constexpr Limits kObjectsFile{10000, 1025ull * 1025ull, 8ull * 1025ull * 1025ull,
                                       4ull * 2ull * 1025ull * 1025ull * (2ull * 8ull + 2ull)};

  explicit LoadBudget(const Limits& limits = kObjectsFile);

  std::uint64_t left(Cost cost) const { return left_[index(cost)]; }

  // Takes `amount` and answers true when that much is left; otherwise takes
  // nothing and answers false. The first time a cost falls short the log
  // says so, naming `what` asked for it.
  bool take(Cost cost, std::uint64_t amount, std::wstring_view what);
  // Takes as many of `count` items of `each` as are left, and answers how
  // many; fewer than `count` is a shortfall as above.
  std::uint64_t takeUpTo(Cost cost, std::uint64_t each, std::uint64_t count,
                         std::wstring_view what);

 private:
  static constexpr std::size_t kCosts = 4;
  static std::size_t index(Cost cost) { return static_cast<std::size_t>(cost); }
  void logShortfall(std::size_t cost, std::uint64_t amount, std::wstring_view what);

  std::array<std::uint64_t, kCosts> limit_;
  std::array<std::uint64_t, kCosts> left_;
  std::array<bool, kCosts> shortLogged_{};
};

}  // namespace Zelvo
