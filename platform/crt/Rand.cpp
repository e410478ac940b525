#include "platform/crt/Rand.h"

namespace platform::crt {

namespace {

thread_local std::uint32_t state = 1;

}  // namespace

int rand() {
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFFu);
}

void srand(std::uint32_t seed) {
  state = seed;
}

namespace detail {

std::size_t randomIndex(std::size_t bound) {
  if (bound <= 1) {
    return 0;
  }
  std::uint64_t value = static_cast<std::uint64_t>(rand());
  std::uint64_t range = std::uint64_t{kRandMax} + 1;
  // Widen 15 bits at a time until the draw covers the bound; the shift stops
  // short of overflowing 64 bits.
  while (range < bound && range <= (UINT64_MAX >> 15)) {
    value = (value << 15) | static_cast<std::uint64_t>(rand());
    range <<= 15;
  }
  return static_cast<std::size_t>(value % bound);
}

}  // namespace detail

}  // namespace platform::crt
