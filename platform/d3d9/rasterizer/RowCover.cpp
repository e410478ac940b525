#include "platform/d3d9/rasterizer/RowCover.h"

namespace platform::d3d9 {
namespace {

// floor(k / d) and what it leaves, for d > 0.
void divideFloor(std::int64_t k, std::int64_t d, std::int64_t& quotient, std::int64_t& remainder) {
  quotient = k / d;
  remainder = k - quotient * d;
  if (remainder < 0) {
    --quotient;
    remainder += d;
  }
}

}  // namespace

RowCover::RowCover(const TriangleItem& item, int y) : left_(item.left), right_(item.right) {
  for (std::size_t i = 0; i < crossings_.size(); ++i) {
    const Edge& e = item.edges[i];
    Crossing& c = crossings_[i];
    const std::int64_t k = e.rowStep * y + e.constant;
    if (e.dy == 0) {
      c.quotient = k;
      c.stepQuotient = e.rowStep;
      continue;
    }
    c.side = e.dy > 0 ? 1 : -1;
    c.divisor = e.step;
    divideFloor(k, e.step, c.quotient, c.remainder);
    divideFloor(e.rowStep, e.step, c.stepQuotient, c.stepRemainder);
  }
}

}  // namespace platform::d3d9
