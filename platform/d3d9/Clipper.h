#pragma once
// Clips polygons and lines of vertex records (VertexProcessor.h) against
// the planes whose bits are set, interpolating whole records in H, which
// keeps every attribute perspective-correct. A new vertex on an edge is
// always computed from the edge's inside end, so two triangles sharing an
// edge get the very same vertex and no crack opens between them.

#include <cstdint>
#include <vector>

#include <platform/d3d9/VertexProcessor.h>

namespace platform::d3d9 {

class Clipper {
 public:
  explicit Clipper(const ProcessedVertices& vertices) : vertices_(vertices) {}

  // The clipped polygon's vertices (pointers valid until the next call)
  // into `out`, which must hold count + 16 entries; returns how many.
  int clipPolygon(const float* const* in, int count, std::uint32_t planes, const float** out);

  // The part of the line a-b inside the planes; false when none is.
  bool clipLine(const float* a, const float* b, std::uint32_t planes, const float*& outA,
                const float*& outB);

 private:
  const float* interpolate(const float* inside, const float* outside, float t);

  const ProcessedVertices& vertices_;
  std::vector<float> scratch_;
  int used_ = 0;
};

}  // namespace platform::d3d9
