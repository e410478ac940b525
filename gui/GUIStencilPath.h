#pragma once
// The chain of "DRAW_IN_CLIENT_ONLY" flags from a root window down to one
// window, one entry (0 or 1) per window. The stencil buffer holds the mask
// of one such chain; a window about to draw compares its own chain with it
// and rebuilds the mask only when they differ, so siblings under one
// clipping parent share it.

#include <array>
#include <cstddef>
#include <cstdint>

namespace Zelvo {

class GUIStencilPath {
 public:
  static constexpr std::size_t kCapacity = 64;

  // Appending to a full path does nothing: chains deeper than the capacity
  // compare by their first entries.
  void append(bool clips);
  void clear();
  std::size_t length() const { return length_; }
  bool operator==(const GUIStencilPath& other) const = default;

 private:
  std::array<std::uint8_t, kCapacity> entries_{};  // beyond the length: 0
  std::size_t length_ = 0;
};

}  // namespace Zelvo
