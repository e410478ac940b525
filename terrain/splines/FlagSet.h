#pragma once
// Thirty-two independent flag bits, copied by value. Spline control points
// read theirs from a "FLAG" node; the grid terrain keeps its dirty bits in
// one. Every bit number is taken modulo 32 (two's complement: -1 is bit 31).

#include <cstdint>

namespace Zelvo {

class XMLNode;

class FlagSet {
 public:
  FlagSet& clear();
  FlagSet& assign(std::uint32_t word);
  bool test(int bit) const;
  FlagSet& setBit(unsigned int bit, bool on);
  // With `on` the mask's bits are added; without it only the mask's bits are
  // kept (an AND, not a removal of the mask's bits).
  void merge(std::uint32_t mask, bool on);
  // Sets the bits listed as free texts of the node's "SET" child, then
  // clears those of its "UNSET" child; other bits stay as they were.
  FlagSet& load(const XMLNode& node);

  std::uint32_t getWord() const { return word_; }

 private:
  static std::uint32_t maskOf(unsigned int bit) { return 1u << (bit & 31u); }

  std::uint32_t word_ = 0;
};

}  // namespace Zelvo
