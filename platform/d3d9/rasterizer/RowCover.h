#pragma once
// The columns a TriangleItem covers, row after row down from a first row:
// what TriangleItem::span gives each row, with each edge's crossing found
// from the row above's by whole-number steps rather than by a division.
// For the span loops that walk an item's rows in order.

#include <algorithm>
#include <array>
#include <cstdint>

#include <platform/d3d9/rasterizer/TriangleSetup.h>

namespace platform::d3d9 {

class RowCover {
 public:
  // Starts at row y.
  RowCover(const TriangleItem& item, int y);

  // The current row's columns, [x0, x1) (false when none), then moves on
  // to the next row.
  bool next(int& x0, int& x1) {
    std::int64_t lo = left_;
    std::int64_t hi = right_;
    bool open = true;
    for (Crossing& c : crossings_) {
      if (c.side > 0) {
        hi = std::min(hi, c.quotient + 1);
      } else if (c.side < 0) {
        lo = std::max(lo, -c.quotient);
      } else {
        open = open && c.quotient >= 0;
      }
      c.advance();
    }
    x0 = static_cast<int>(lo);
    x1 = static_cast<int>(hi);
    return open && lo < hi;
  }

 private:
  // An edge's floor(k / divisor) for the current row's edge value k, with
  // k's remainder (0 <= remainder < divisor), and the row step's quotient
  // and remainder likewise. A horizontal edge keeps k itself as its
  // quotient (divisor 1, nothing over). The constructor sets every field:
  // zeroing them first (a string store a small triangle pays for in full)
  // would cost more than finding them.
  struct Crossing {
    std::int64_t quotient;
    std::int64_t remainder;
    std::int64_t stepQuotient;
    std::int64_t stepRemainder;
    std::int64_t divisor;
    int side;  // > 0 bounds the right, < 0 the left, 0 horizontal

    void advance() {
      remainder += stepRemainder;
      const bool carry = remainder >= divisor;
      quotient += stepQuotient + static_cast<std::int64_t>(carry);
      remainder -= carry ? divisor : 0;
    }
  };

  std::array<Crossing, 3> crossings_;
  std::int64_t left_;
  std::int64_t right_;
};

}  // namespace platform::d3d9
