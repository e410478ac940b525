#pragma once
// A level's 2x2 blocks for bilinear sampling, one 16-byte cell a texel:
// the cell of texel (x, y) holds the four texels a sample between (x, y)
// and (x + 1, y + 1) blends, as 32-bit words in the order top-left,
// top-right, bottom-left, bottom-right, each already addressed on its axis
// (clamped, or wrapped on a power-of-two side). A sampler then reads one
// cell per pixel instead of four texels, with no addressing of the second
// column and row. Cells run from column and row -1 (clamped: the edge texel
// on both sides) to the last texel, so that every clamped pair has one.

#include <cstddef>
#include <cstdint>

namespace platform::d3d9 {

// A level as rows of 32-bit 0xAARRGGBB texels, as the sampler reads it
// (TextureCache.h).
struct TexelLevel {
  const std::uint32_t* texels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;  // texels from one row to the next
};

struct TexelCells {
  const std::uint32_t* origin = nullptr;  // the cell of texel (0, 0); null: the level has none
  int pitch = 0;                          // cells from one row to the next
};

// Levels that get cells: small ones, as sprites are; a cell takes four
// times the memory of a texel. Their sides stay well below 32768, since the
// kernels multiply rows by the cell pitch in 16-bit lanes.
constexpr int kCellTexels = 65536;
constexpr int kCellSide = 16384;
inline bool takesCells(int width, int height) {
  return width < kCellSide && height < kCellSide &&
         static_cast<std::int64_t>(width) * height <= kCellTexels;
}

// Words a level of `width` x `height` texels takes as cells.
std::size_t cellWords(int width, int height);

// Fills `out` (cellWords() words) with the cells of `level`, wrapping the
// axes that wrap (power-of-two sides) and clamping the others; the
// result's origin points into `out`.
TexelCells buildCells(const TexelLevel& level, bool wrapU, bool wrapV, std::uint32_t* out);

}  // namespace platform::d3d9
