#pragma once
// The C runtime's pseudo-random generator, reproduced so that every draw the
// game makes (ranges scaled by 1/32767, picks, shuffles) follows the same
// sequence on every machine. The libc `rand` is never used: its generator and
// range differ.
//
// As in the runtime the game was made for, each thread has its own state,
// starting at seed 1; the game draws on its main thread only.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

namespace platform::crt {

inline constexpr int kRandMax = 32767;

// Next value in 0..32767: state = state * 214013 + 2531011 (32-bit wrap),
// result bits 16..30 of the new state.
int rand();

// Restarts the sequence of the calling thread; srand(1) repeats the start.
void srand(std::uint32_t seed);

namespace detail {
// A value in [0, bound) for bound >= 1, built from as many rand() draws as the
// bound needs (15 bits each), so that every index of a long list is reachable.
std::size_t randomIndex(std::size_t bound);
}  // namespace detail

// The project's one list shuffle (Fisher-Yates): position i, from the second
// element on, swaps with a position drawn from 0..i. Driven by crt::rand, so
// the order depends only on the generator's state.
template <std::random_access_iterator It>
void randomShuffle(It first, It last) {
  const auto count = static_cast<std::size_t>(last - first);
  for (std::size_t i = 1; i < count; ++i) {
    const std::size_t j = detail::randomIndex(i + 1);
    using std::swap;
    swap(first[static_cast<std::ptrdiff_t>(i)], first[static_cast<std::ptrdiff_t>(j)]);
  }
}

}  // namespace platform::crt
