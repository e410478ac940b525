#pragma once
// Where the trees of a tree object may stand, in map coordinates (u, v) of
// its terrain: at random, or on a regular grid of k x k places (k the square
// root of the count, the grid starting at 0 and never reaching 1). A weight
// tree, when given, accepts a place only where it is above 0.5.
//
// The random placement with a weight tree gives up after more than
// kPatience rejected draws once it holds fewer than a quarter of the trees
// wanted (at least one): a weight that accepts (almost) nothing ends the
// placement with what was found, never hangs it. It logs that it gave up.

#include <cstdint>
#include <string>
#include <vector>

#include <platform/d3dx9/D3DXMath.h>

namespace Zelvo {

class Parameter;

class BaumPlacement {
 public:
  static constexpr std::uint32_t kPatience = 100000;

  // `parameter` may be null (every place is accepted); `owner` names the
  // tree object in the log.
  BaumPlacement(std::uint32_t count, const Parameter* parameter, std::wstring owner);

  std::vector<D3DXVECTOR2> randomPlaces() const;
  std::vector<D3DXVECTOR2> gridPlaces() const;

 private:
  bool accepts(const D3DXVECTOR2& place) const;

  std::uint32_t count_;
  const Parameter* parameter_;
  std::wstring owner_;
};

}  // namespace Zelvo
