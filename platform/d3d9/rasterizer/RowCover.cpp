#include "platform/d3d9/rasterizer/RowCover.h"

namespace platform::d3d9 {
namespace {

// floor(k / e.step) and what it leaves (0 <= remainder < e.step), by the
// edge's reciprocal rather than a division: a small triangle's rows are
// few, and dividing would cost as much as walking them.
void divideFloor(std::int64_t k, const Edge& e, std::int64_t& quotient, std::int64_t& remainder) {
  quotient = floorQuotient(k, e);
  remainder = k - quotient * e.step;
}

}  // namespace

RowCover::RowCover(const TriangleItem& item, int y) : left_(item.left), right_(item.right) {
  for (std::size_t i = 0; i < crossings_.size(); ++i) {
    const Edge& e = item.edges[i];
    Crossing& c = crossings_[i];
    const std::int64_t k = e.rowStep * y + e.constant;
    if (e.dy == 0) {
      c = {k, 0, e.rowStep, 0, 1, 0};
      continue;
    }
    c.side = e.dy > 0 ? 1 : -1;
    c.divisor = e.step;
    divideFloor(k, e, c.quotient, c.remainder);
    divideFloor(e.rowStep, e, c.stepQuotient, c.stepRemainder);
  }
}

}  // namespace platform::d3d9
