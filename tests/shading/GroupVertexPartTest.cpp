// The routines that offer their vertex part for groups of vertices
// (ShadingRoutine::vertices) must give every vertex the record their
// one-at-a-time part gives it, bit for bit: the same position, screen
// position, attributes, distances and outside bits, for vertex layouts
// with and without the elements they read, instanced or not, any count.

#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <shading/SceneRoutines.h>

#include <platform/d3d9/rasterizer/VertexProcessor.h>

namespace shading_test {
namespace {

using platform::d3d9::DeviceState;
using platform::d3d9::DrawCall;
using platform::d3d9::findShadingRoutine;
using platform::d3d9::ProcessedVertices;
using platform::d3d9::ShadingRoutine;
using platform::d3d9::VaryingLayout;

D3DVERTEXELEMENT9 element(BYTE usage, BYTE usageIndex) {
  return {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, usage, usageIndex};
}

// Values spread over a few units, signs mixed, the same on every run.
float spread(std::size_t i) {
  return static_cast<float>(static_cast<int>((i * 7919u + 13u) % 257u) - 128) / 37.0f;
}

struct Case {
  const char* routine;
  std::vector<D3DVERTEXELEMENT9> elements;
  UINT count;
  UINT instanceVertices;  // 0: not instanced
  float scale;            // the trees' g_scale: their size fades with the distance
};

std::vector<Case> cases() {
  const D3DVERTEXELEMENT9 position = element(D3DDECLUSAGE_POSITION, 0);
  const D3DVERTEXELEMENT9 normal = element(D3DDECLUSAGE_NORMAL, 0);
  const D3DVERTEXELEMENT9 tangent = element(D3DDECLUSAGE_TANGENT, 0);
  const D3DVERTEXELEMENT9 binormal = element(D3DDECLUSAGE_BINORMAL, 0);
  const D3DVERTEXELEMENT9 uv0 = element(D3DDECLUSAGE_TEXCOORD, 0);
  const std::vector<D3DVERTEXELEMENT9> tree = {position,
                                               normal,
                                               uv0,
                                               element(D3DDECLUSAGE_TEXCOORD, 1),
                                               element(D3DDECLUSAGE_TEXCOORD, 2),
                                               element(D3DDECLUSAGE_TEXCOORD, 3)};
  return {
      {"Trees", tree, 37, 6, 0.0f},
      {"Trees", tree, 37, 6, 1.0f},
      {"Trees", tree, 5, 0, 1.0f},
      {"Trees", {position, uv0}, 19, 4, 1.0f},
      {"Mesh", {position, normal, uv0}, 29, 0, 0.0f},
      {"Mesh", {uv0, normal, position}, 8, 0, 0.0f},
      {"Mesh", {position}, 3, 0, 0.0f},
      {"MeshBump", {position, normal, tangent, binormal, uv0}, 29, 0, 0.0f},
      {"MeshBump", {position, uv0}, 11, 0, 0.0f},
  };
}

TEST(GroupVertexParts, GiveTheRecordsOfTheOneAtATimeParts) {
  DeviceState state;
  platform::d3d9::setDefaultState(state, true, 64, 48);
  for (std::size_t r = 0; r < state.vertexConstants.f.size(); ++r) {
    for (std::size_t c = 0; c < 4; ++c) {
      state.vertexConstants.f[r][c] = spread(4 * r + c);
    }
  }
  // The trees' fade: near from 0 to 2, far from 6 to 9.
  state.vertexConstants.f[Zelvo::shading::scene_registers::kProjector] = {0.0f, 2.0f, 6.0f, 9.0f};
  for (const Case& c : cases()) {
    SCOPED_TRACE(testing::Message() << c.routine << ", " << c.elements.size() << " elements, "
                                    << c.count << " vertices, g_scale " << c.scale);
    const ShadingRoutine* grouped = findShadingRoutine(c.routine);
    ASSERT_NE(grouped, nullptr);
    ASSERT_NE(grouped->vertices, nullptr);
    ShadingRoutine single = *grouped;
    single.vertices = nullptr;
    state.vertexConstants.f[Zelvo::shading::scene_registers::kProjector + 2][0] = c.scale;
    DrawCall call;
    call.state = &state;
    call.vertices.elements = c.elements;
    call.vertices.count = c.count;
    call.instance = 3;
    call.instanceVertices = c.instanceVertices;
    for (std::size_t i = 0; i < c.count * c.elements.size() * 4; ++i) {
      call.vertices.data.push_back(spread(i));
    }
    VaryingLayout layout;
    layout.count = grouped->varyings;
    ProcessedVertices groups;
    ProcessedVertices vertices;
    processVertices(call, layout, grouped, nullptr, true, groups);
    processVertices(call, layout, &single, nullptr, true, vertices);
    ASSERT_EQ(groups.records.size(), vertices.records.size());
    EXPECT_EQ(std::memcmp(groups.records.data(), vertices.records.data(),
                          sizeof(float) * groups.records.size()),
              0);
    EXPECT_TRUE(std::equal(groups.outside.begin(), groups.outside.end(), vertices.outside.begin()));
  }
}

}  // namespace
}  // namespace shading_test
