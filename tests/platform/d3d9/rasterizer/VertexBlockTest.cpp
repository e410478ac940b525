// The blocks of vertices threads read and transform (vertexBlock) follow
// the runs of primitives they assemble: in a list of instances whose runs
// hold whole instances, run r reads only the vertices of block r, however
// many instances the draw has. Blocks stay within 32 and 256 vertices.

#include <cstddef>

#include <gtest/gtest.h>

#include <platform/d3d9/rasterizer/PrimitiveAssembler.h>
#include <platform/d3d9/rasterizer/VertexProcessor.h>

namespace d3d9_test {
namespace {

using platform::d3d9::kRunPrimitives;
using platform::d3d9::vertexBlock;

TEST(VertexBlock, EachRunOfAListOfInstancesReadsTheBlockOfItsNumber) {
  struct Case {
    std::size_t vertices;  // of one instance, read in order
    std::size_t primitives;
  };
  // Crossed slices of a tree, sprites, lone triangles, a small mesh.
  const Case cases[] = {{8, 4}, {4, 2}, {3, 1}, {24, 16}, {40, 32}};
  for (const Case& c : cases) {
    for (std::size_t instances : {16, 100, 2730, 4096}) {
      const std::size_t primitives = c.primitives * instances;
      const std::size_t block = vertexBlock(c.vertices * instances, static_cast<UINT>(primitives));
      for (std::size_t first = 0; first < primitives; first += kRunPrimitives) {
        const std::size_t run = first / kRunPrimitives;
        const std::size_t last = std::min(primitives, first + kRunPrimitives) - 1;
        const std::size_t lowest = first / c.primitives * c.vertices;
        const std::size_t highest = (last / c.primitives + 1) * c.vertices - 1;
        ASSERT_EQ(lowest / block, run) << c.vertices << " vertices, " << instances;
        ASSERT_EQ(highest / block, run) << c.vertices << " vertices, " << instances;
      }
    }
  }
}

TEST(VertexBlock, BlocksHoldThirtyTwoToTwoHundredFiftySixVertices) {
  struct Case {
    std::size_t vertices;
    UINT primitives;
    std::size_t block;
  };
  const Case cases[] = {
      {100000, 0, 256},       // no primitives: the most
      {100000, 10, 256},      // few primitives of many vertices
      {1000, 100000, 32},     // many primitives of shared vertices: the fewest
      {10002, 10000, 65},     // a strip: a run and two vertices, rounded up
      {0xFFFFFFFFu, 1, 256},  // no overflow
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vertexBlock(c.vertices, c.primitives), c.block)
        << c.vertices << " vertices, " << c.primitives << " primitives";
  }
}

}  // namespace
}  // namespace d3d9_test
