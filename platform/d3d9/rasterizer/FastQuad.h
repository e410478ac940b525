#pragma once
// The sprite case: two triangles forming an axis-aligned, unrotated
// rectangle whose texture coordinates follow its axes (u along x, v along
// y, mirrored or not), one colour at every corner, drawn as texture x
// colour onto a 32-bit target, replaced or blended with source alpha.
//
// Such a quad is one item instead of two triangles. Its mapping from
// destination column to texel (the "taps") is the same on every row, so it
// is worked out once; each row then needs one texel row (or two, blended
// down, for linear filtering), one pass across, and one fused
// modulate-and-blend loop (RasterKernels). At scale 1 with corners on
// pixel edges the texel row is read in place, texel for texel.
//
// Coverage, texel addressing and arithmetic are those of the general
// path, so a quad looks the same whichever path draws it.

#include <cstdint>
#include <vector>

#include <platform/d3d9/kernels/RasterKernels.h>
#include <platform/d3d9/kernels/VisibleColumns.h>
#include <platform/d3d9/rasterizer/TriangleSetup.h>

namespace platform::d3d9 {

// Where the column taps of the quads of one draw are kept, one entry per
// destination column, shared by all of them.
struct ColumnTaps {
  std::vector<std::int32_t> first;
  std::vector<std::int32_t> second;
  std::vector<std::uint32_t> weight;

  void clear() {
    first.clear();
    second.clear();
    weight.clear();
  }
};

struct QuadItem {
  int left = 0, top = 0, right = 0, bottom = 0;  // pixels, inside the clip rect
  float refY = 0.0f;                             // the quad's top edge
  float v0 = 0.0f;                               // v there
  float dvdy = 0.0f;                             // per pixel down
  int level = 0;
  Filter filter = Filter::Point;     // down the rows
  bool blendColumns = false;         // some column blends two texels
  std::uint32_t color = 0xFFFFFFFF;  // modulation; white leaves the texture as it is
  std::size_t taps = 0;              // first of its right - left column taps
  int tapLow = 0, tapHigh = 0;       // columns the taps read, high exclusive
  bool inPlace = false;              // columns run texel by texel from `firstColumn`: no taps
  int firstColumn = 0;
  bool rowsInPlace = false;  // rows likewise, row `top` reading texel row `firstRow`
  int firstRow = 0;
};

// A quad whose rows and columns both read the texture in place, as the
// bands draw it: each of its rows goes from a texel row to the target as
// it is, through `write` (RasterKernels' blendRows or copyRows). Whole
// texel rows blended over the target are written over their visible
// columns only.
struct QuadRows {
  using Writer = void (*)(const RowSpan* rows, int count, std::uint32_t alphaOr,
                          std::uint32_t color);

  Writer write = nullptr;                 // null: not such a quad
  std::uint8_t* target = nullptr;         // row `top`, column `left`
  const std::uint32_t* source = nullptr;  // the texel row `top` starts with
  int targetPitch = 0;                    // bytes
  int sourcePitch = 0;                    // texels
  int top = 0, bottom = 0;
  int count = 0;  // pixels of a row
  std::uint32_t alphaOr = 0;
  std::uint32_t color = 0xFFFFFFFF;
  // The visible columns of the texel row `top` starts with, for a quad
  // whose rows are whole texel rows; null: every column is written.
  const VisibleColumns* visible = nullptr;

  // Draws its rows in [from, to).
  void render(int from, int to) const;
};

class FastQuads {
 public:
  FastQuads(const DrawPipeline& pipeline, ColumnTaps& taps);

  // Whether two consecutive triangles (vertex records in drawing order)
  // are such a quad; if so it is added to `items` (or dropped when culled)
  // and true is returned. `outside` are the vertices' clip bits.
  bool tryQuad(const float* const a[3], const float* const b[3], std::uint32_t outside,
               std::vector<QuadItem>& items);

  // Draws the quad's rows in [top, bottom). `scratch` belongs to the
  // calling thread.
  struct Scratch {
    std::vector<std::uint32_t> rows[3];
    std::vector<std::uint32_t> across;
  };
  void render(const QuadItem& quad, int top, int bottom, Scratch& scratch) const;

  // The rows of a quad of `pipeline` when it reads the texture in place,
  // else rows whose `write` is null.
  static QuadRows inPlaceRows(const DrawPipeline& pipeline, const QuadItem& quad);

 private:
  void mapColumns(QuadItem& q, float u0, float dudx, float refX);
  void mapRows(QuadItem& q) const;
  const std::uint32_t* texelRow(const QuadItem& q, int y, Scratch& scratch, bool& buffered) const;
  const std::uint32_t* sourceRow(const TexelLevel& level, int row,
                                 std::vector<std::uint32_t>& buffer) const;

  const DrawPipeline& p_;
  const SamplerSetup& sampler_;
  bool copyRows_;  // rows go through a buffer with the border colour after the last texel
  ColumnTaps& taps_;
};

}  // namespace platform::d3d9
