#pragma once
// Walks a draw's primitives (lists, strips and fans of triangles, lines,
// points; indexed or not), drops those wholly outside a clip plane, culls
// by facing, clips the rest, applies the fill mode and hands everything to
// TriangleSetup, or to FastQuads for pairs of triangles forming a sprite.
// The result is an ordered list of items: drawing them in that order, in
// any horizontal band, gives the draw's pixels. A large draw is assembled
// in runs of primitives of a fixed length, side by side on several
// threads; the runs do not depend on the number of threads.

#include <algorithm>
#include <cstdint>
#include <vector>

#include <platform/d3d9/rasterizer/Clipper.h>
#include <platform/d3d9/rasterizer/FastQuad.h>
#include <platform/d3d9/rasterizer/TriangleSetup.h>

namespace platform::d3d9 {

// Primitives assembled together, on one thread. Small runs keep a frame
// of a few hundred sprites from assembling on one thread while the others
// wait for their bands.
constexpr UINT kRunPrimitives = 64;

// A cache line to itself: runs assembled side by side on several threads
// each write their lists' ends and bounds for every item.
struct alignas(64) ItemList {
  enum class Kind : std::uint8_t { Triangle, Quad };
  struct Ref {
    Kind kind;
    std::uint8_t pipeline;  // which of the rasterizer's pipelines draws it
    std::uint32_t index;
    int top;
    int bottom;
  };

  std::vector<TriangleItem> triangles;
  std::vector<QuadItem> quads;
  std::vector<Ref> order;
  std::uint64_t area = 0;  // bounding boxes summed: the work to expect
  int top = 0x7FFFFFFF;    // the rows the items reach, bottom exclusive
  int bottom = 0;

  void clear() {
    triangles.clear();
    quads.clear();
    order.clear();
    area = 0;
    top = 0x7FFFFFFF;
    bottom = 0;
  }
  void add(Kind kind, std::uint32_t index, int left, int itemTop, int right, int itemBottom) {
    order.push_back({kind, 0, index, itemTop, itemBottom});
    area +=
        static_cast<std::uint64_t>(right - left) * static_cast<std::uint64_t>(itemBottom - itemTop);
    top = std::min(top, itemTop);
    bottom = std::max(bottom, itemBottom);
  }
};

class PrimitiveAssembler {
 public:
  // `quads` may be null: no quad is looked for.
  PrimitiveAssembler(const DrawPipeline& pipeline, const ProcessedVertices& vertices,
                     FastQuads* quads)
      : pipeline_(pipeline),
        vertices_(vertices),
        quads_(quads),
        setup_(pipeline),
        clipper_(vertices) {}

  // Primitives [first, first + count) of the draw; pairs of triangles are
  // looked for inside that range only.
  void assemble(const DrawCall& call, UINT first, UINT count, ItemList& items);

 private:
  void triangles(const DrawCall& call, UINT first, UINT end, ItemList& items);
  void lines(const DrawCall& call, UINT first, UINT end, ItemList& items);
  void points(const DrawCall& call, UINT first, UINT end, ItemList& items);
  void triangle(std::uint32_t i0, std::uint32_t i1, std::uint32_t i2, ItemList& items);
  void line(const float* a, std::uint32_t outsideA, const float* b, std::uint32_t outsideB,
            ItemList& items);
  void point(std::uint32_t i, ItemList& items);
  void addTriangles(std::size_t from, ItemList& items) const;

  const DrawPipeline& pipeline_;
  const ProcessedVertices& vertices_;
  FastQuads* quads_;
  TriangleSetup setup_;
  Clipper clipper_;
  ClippedPolygon clipped_;
};

}  // namespace platform::d3d9
