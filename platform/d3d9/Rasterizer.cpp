#include <platform/d3d9/Rasterizer.h>

namespace platform::d3d9 {

void Rasterizer::draw(const DrawCall& call) {
  // Pixels come in the next step; until then a draw is counted.
  ++stats_.draws;
  stats_.primitives += call.primitiveCount;
}

}  // namespace platform::d3d9
