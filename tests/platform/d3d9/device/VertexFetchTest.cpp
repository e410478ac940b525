// Vertices read for a draw of many instances: every instance's vertices in
// their place, whichever thread read them.

#include <cstdint>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include <platform/d3d9/D3D9Vertex.h>
#include <platform/d3d9/device/VertexFetch.h>
#include <tests/support/ThreadCounts.h>

namespace {

using platform::d3d9::DrawCall;
using platform::d3d9::StreamInputs;

// A corner number per vertex (stream 0) and an instance number per
// instance (stream 1), so that each record tells where it came from.
struct InstancedStreams {
  static constexpr UINT kVertices = 20;

  explicit InstancedStreams(UINT instances) : corners(kVertices), numbers(instances) {
    std::iota(corners.begin(), corners.end(), 0.0f);
    std::iota(numbers.begin(), numbers.end(), 0.0f);
    streams[0] = {reinterpret_cast<const std::uint8_t*>(corners.data()),
                  corners.size() * sizeof(float), sizeof(float),
                  D3DSTREAMSOURCE_INDEXEDDATA | instances};
    streams[1] = {reinterpret_cast<const std::uint8_t*>(numbers.data()),
                  numbers.size() * sizeof(float), sizeof(float), D3DSTREAMSOURCE_INSTANCEDATA | 1};
  }

  std::vector<float> corners;
  std::vector<float> numbers;
  StreamInputs streams;
  const std::vector<D3DVERTEXELEMENT9> elements = {
      {0, 0, D3DDECLTYPE_FLOAT1, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {1, 0, D3DDECLTYPE_FLOAT1, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0}};
};

// Record k * n + i holds the i-th corner read and instance `first` + k's
// number, whatever the thread count.
TEST(VertexFetch, ManyInstancesReadEveryVertexIntoItsPlaceOnOneAndFourThreads) {
  constexpr UINT kInstances = 3000;
  constexpr UINT kFirst = 5;
  const InstancedStreams input(kFirst + kInstances);
  struct Case {
    const char* name;
    std::vector<std::uint32_t> indices;
    UINT primitives;  // sizes the blocks threads read
  };
  // Dense: seven corners, so that blocks of the read end inside an
  // instance; sparse: corners 0 and 19 only, read apart. Blocks as the
  // draws' runs of primitives make them (150 and 128 vertices), and of
  // 32, the fewest.
  const Case cases[] = {{"dense", {0, 1, 2, 3, 4, 5, 6, 2, 4}, 3 * kInstances},
                        {"dense, small blocks", {0, 1, 2, 3, 4, 5, 6, 2, 4}, 1000 * kInstances},
                        {"sparse", {19, 0, 19}, kInstances},
                        {"sparse, small blocks", {19, 0, 19}, 1000 * kInstances}};
  for (const Case& c : cases) {
    const auto fetch = [&] {
      DrawCall call;
      call.instance = kFirst;
      call.primitiveCount = c.primitives;
      EXPECT_TRUE(platform::d3d9::fetchVertices(input.elements, input.streams, 0, 0, c.indices,
                                                call, kInstances));
      return call;
    };
    const auto [one, four] = testing_support::onOneAndFourThreads(fetch);
    for (const DrawCall* call : {&one, &four}) {
      const UINT n = call->instanceVertices;
      ASSERT_EQ(call->vertices.count, n * kInstances) << c.name;
      ASSERT_EQ(call->indices.size(), c.indices.size() * kInstances) << c.name;
      for (UINT v = 0; v < call->vertices.count; ++v) {
        const UINT k = v / n;
        ASSERT_EQ(call->vertices.element(v, 1)[0], static_cast<float>(kFirst + k))
            << c.name << " vertex " << v;
        ASSERT_EQ(call->vertices.element(v, 0)[0], call->vertices.element(v % n, 0)[0])
            << c.name << " vertex " << v;
      }
      // The last instance's indices name its own vertices, as the first's do.
      for (std::size_t i = 0; i < c.indices.size(); ++i) {
        const std::uint32_t first = call->indices[i];
        const std::uint32_t last = call->indices[(kInstances - 1) * c.indices.size() + i];
        EXPECT_EQ(last, first + (kInstances - 1) * n) << c.name;
        EXPECT_EQ(call->vertices.element(last, 0)[0], static_cast<float>(c.indices[i])) << c.name;
      }
    }
    EXPECT_EQ(one.vertices.data, four.vertices.data) << c.name;
  }
}

// Instances past the end of the instance stream are refused, however many
// threads read the others.
TEST(VertexFetch, AnInstanceBeyondItsStreamIsRefusedOnOneAndFourThreads) {
  const InstancedStreams input(2000);
  const auto fetch = [&] {
    DrawCall call;
    call.instance = 1000;
    return platform::d3d9::fetchVertices(input.elements, input.streams, 0, 0, {0, 1, 2}, call,
                                         1001);
  };
  const auto [one, four] = testing_support::onOneAndFourThreads(fetch);
  EXPECT_FALSE(one);
  EXPECT_FALSE(four);
}

}  // namespace
