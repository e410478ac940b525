#pragma once
// Screen-space setup of the primitives a draw rasterizes. Everything
// becomes a TriangleItem: triangles themselves, and lines and points as
// the two triangles of a parallelogram or square, with attribute planes
// of their own.
//
// Conventions. Pixel centres sit at integer coordinates (pixel (i, j)
// covers [i - 0.5, i + 0.5) x [j - 0.5, j + 0.5)), as in Direct3D 9.
// Vertex positions are snapped to 1/256 pixel. A pixel belongs to a
// triangle when its centre lies inside, or on a top edge (horizontal, the
// triangle below it) or a left edge (the triangle to its right): the
// top-left rule, so that triangles sharing an edge never both draw a
// pixel and leave none out. A quad whose corners lie on pixel edges,
// e.g. (-0.5, -0.5) to (w - 0.5, h - 0.5), covers exactly w x h pixels,
// and with texture coordinates 0..1 on a w x h texture every pixel centre
// falls on a texel centre.
//
// Attributes are planes over the screen: value = origin + dx * (x - refX)
// + dy * (y - refY). With differing 1/w at the corners the planes hold
// value/w and 1/w, divided per pixel (perspective-correct); otherwise the
// values themselves.
//
// A clipped triangle takes its planes from the whole triangle and its
// pixels from the whole triangle's edges and the planes' cuts, so each
// pixel gets the depth and attributes any other draw of the triangle
// gives it: a later pass with the depth test EQUAL finds every pixel.
// When the triangle reaches past the guard band or behind the eye, its
// planes come from the corners' homogeneous positions, which every draw
// of the triangle has alike.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include <platform/d3d9/rasterizer/Clipper.h>
#include <platform/d3d9/rasterizer/DrawPipeline.h>

namespace platform::d3d9 {

struct AttributePlane {
  float origin = 0.0f;
  float dx = 0.0f;
  float dy = 0.0f;

  float at(float x, float y, float refX, float refY) const {
    return origin + dx * (x - refX) + dy * (y - refY);
  }
};

// One edge in 1/256 pixels, kept as the row-dependent part of its edge
// function: a pixel (px, py) is on the inside when
//   rowStep * py + constant - dy * 256 * px >= 0.
// `step` is 256 * |dy|, the divisor that finds where a row crosses the
// edge, and `inverseStep` its reciprocal, which finds the quotient without
// a division.
struct Edge {
  std::int64_t dy = 0;
  std::int64_t rowStep = 0;
  std::int64_t constant = 0;
  std::int64_t step = 0;
  double inverseStep = 0.0;
};

// floor(k / e.step) from the product with e.inverseStep: edge values stay
// far inside a double's exact integers, so the product lies within one
// of the quotient, and the remainder's sign and size put it right, without
// a branch to guess.
inline std::int64_t floorQuotient(std::int64_t k, const Edge& e) {
  const auto q = static_cast<std::int64_t>(static_cast<double>(k) * e.inverseStep);
  const std::int64_t r = k - q * e.step;
  return q - static_cast<std::int64_t>(r < 0) + static_cast<std::int64_t>(r >= e.step);
}

struct TriangleItem {
  std::array<Edge, 3> edges;
  int top = 0, bottom = 0;  // rows, bottom exclusive, inside the clip rect
  int left = 0, right = 0;  // columns likewise
  bool counterClockwise = false;
  bool perspective = false;
  float refX = 0.0f, refY = 0.0f;
  AttributePlane depth;
  AttributePlane inverseW;  // 1/w, perspective only
  int varyingCount = 0;
  std::array<AttributePlane, kMaxVaryings> varyings;
  // Level of detail per sampled stage when it is the same for every
  // pixel (no perspective); NaN otherwise.
  std::array<float, kTextureStages> lod{};
  bool flatDiffuse = false;  // the diffuse colour is `diffuse` everywhere
  std::uint32_t diffuse = 0xFFFFFFFF;
  // The next item is the other triangle of a quad this one starts (they
  // share an edge), which may be drawn together with it.
  bool pairsWithNext = false;

  // The columns of row y the item covers, [x0, x1); false when none:
  // what RowCover gives the span loops row after row.
  bool span(int y, int& x0, int& x1) const {
    std::int64_t lo = left;
    std::int64_t hi = right;
    for (const Edge& e : edges) {
      const std::int64_t k = e.rowStep * y + e.constant;
      if (e.dy == 0) {
        if (k < 0) {
          return false;
        }
      } else if (e.dy > 0) {
        hi = std::min(hi, floorQuotient(k, e) + 1);
      } else {
        lo = std::max(lo, -floorQuotient(k, e));
      }
    }
    x0 = static_cast<int>(lo);
    x1 = static_cast<int>(hi);
    return lo < hi;
  }
};

class TriangleSetup {
 public:
  explicit TriangleSetup(const DrawPipeline& pipeline) : pipeline_(pipeline) {}

  // Screen vertices are records (VertexProcessor.h). Degenerate
  // primitives and those outside the clip rect add nothing.
  void triangle(const float* v0, const float* v1, const float* v2, bool counterClockwise,
                std::vector<TriangleItem>& out) const;
  // The part `polygon` of triangle `whole` that clipping left; `onScreen`:
  // the triangle's corners all have screen positions (no screen plane cut
  // it), else its planes come from H through `mapping`.
  void clippedTriangle(const float* const whole[3], const ClippedPolygon& polygon, bool onScreen,
                       const ScreenMapping& mapping, bool counterClockwise,
                       std::vector<TriangleItem>& out) const;
  void line(const float* a, const float* b, std::vector<TriangleItem>& out) const;
  void point(const float* v, float size, std::vector<TriangleItem>& out) const;

 private:
  // Edges through the three corners, or along `lines` (x0, y0, x1, y1
  // each) where given, which run the corners' way round.
  bool cover(const std::int64_t x[3], const std::int64_t y[3], TriangleItem& item,
             const std::array<std::int64_t, 4>* lines = nullptr) const;
  void screenPlanes(const float* const v[3], const std::int64_t x[3], const std::int64_t y[3],
                    TriangleItem& item) const;
  bool homogeneousPlanes(const float* const v[3], const ScreenMapping& mapping,
                         TriangleItem& item) const;
  void finish(TriangleItem& item) const;

  const DrawPipeline& pipeline_;
};

// Twice the signed area of a screen triangle; positive for a clockwise
// triangle on the screen (y pointing down).
double signedArea(const float* v0, const float* v1, const float* v2);

// Whether the cull mode removes a triangle of this area.
bool culled(DWORD cullMode, double area);

// A screen coordinate in 1/256 pixels.
std::int64_t snap(float v);

}  // namespace platform::d3d9
