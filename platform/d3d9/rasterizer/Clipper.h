#pragma once
// Clips polygons and lines of vertex records (VertexProcessor.h) against
// the planes whose bits are set, interpolating whole records in H, which
// keeps every attribute perspective-correct. A new vertex on an edge is
// always computed from the edge's inside end, so two triangles sharing an
// edge get the very same vertex and no crack opens between them.
//
// A clipped polygon also says which line each of its edges lies on, so
// that the rasterizer can draw the part of a triangle that a plane leaves
// with exactly the pixels the whole triangle gives there (another draw of
// it, with other planes, has the same edges): the edge of the triangle it
// is a part of, or, when the triangle reaches past the planes that give a
// vertex its screen position (the guard band, w > 0), the edge of the
// polygon those planes leave, which every draw of the triangle makes alike.

#include <array>
#include <cstdint>
#include <vector>

#include <platform/d3d9/rasterizer/VertexProcessor.h>

namespace platform::d3d9 {

// The line an edge lies on, through two records; `from` null (as in
// EdgeSource{}): through the edge's own ends.
struct EdgeSource {
  const float* from;
  const float* to;
};

// Only the first `count` vertices and edges are set: a polygon is written
// before it is read, so that making one (an assembler per run of every
// draw has two) costs nothing.
struct ClippedPolygon {
  static constexpr int kMaxVertices = 32;
  int count = 0;
  std::array<const float*, kMaxVertices> vertices;
  std::array<EdgeSource, kMaxVertices> edges;  // edge k: vertex k to vertex k + 1 (mod count)
};

class Clipper {
 public:
  explicit Clipper(const ProcessedVertices& vertices) : vertices_(vertices) {}

  // The part of polygon `in` inside the planes into `out` (records valid
  // until the next call); its vertex count, 0 when less than a triangle
  // is left.
  int clipPolygon(const float* const* in, int count, std::uint32_t planes, ClippedPolygon& out);

  // The part of the line a-b inside the planes; false when none is.
  bool clipLine(const float* a, const float* b, std::uint32_t planes, const float*& outA,
                const float*& outB);

 private:
  const float* interpolate(const float* inside, const float* outside, float t);
  bool cut(ClippedPolygon& polygon, std::uint32_t planes);

  const ProcessedVertices& vertices_;
  std::vector<float> scratch_;
  int used_ = 0;
  ClippedPolygon spare_;
};

}  // namespace platform::d3d9
