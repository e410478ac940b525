// A routine draw's vertices go through the vertex stage in groups
// (kRoutineVertexLanes at a time), their clip-space positions placed lane by
// lane in rows. A routine whose vertex part gives p times a matrix must get
// the very records a fixed-function draw of p gets through that matrix as
// its world transform: positions, screen positions, distances to the
// guard band, near, far and user planes, and the outside bits alike. Draws
// of any count, the last group short; each vertex told its instance.

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include <platform/d3d9/rasterizer/VertexPass.h>
#include <platform/d3d9/rasterizer/VertexProcessor.h>

namespace d3d9_test {
namespace {

using platform::d3d9::DeviceState;
using platform::d3d9::DrawCall;
using platform::d3d9::kInvalidVertex;
using platform::d3d9::ProcessedVertices;
using platform::d3d9::RoutineElementLanes;
using platform::d3d9::RoutinePositions;
using platform::d3d9::RoutineVertex;
using platform::d3d9::RoutineVertexGroup;
using platform::d3d9::RoutineVertexRows;
using platform::d3d9::ShadingRoutine;
using platform::d3d9::VaryingLayout;

// No zero entry: a product with the identity gives back each entry.
constexpr float kGroupMatrix[4][4] = {{0.9f, 0.2f, -0.3f, 0.1f},
                                      {-0.25f, 1.1f, 0.15f, -0.05f},
                                      {0.35f, -0.4f, 0.8f, 0.6f},
                                      {0.5f, -0.75f, 0.3f, 1.5f}};

D3DMATRIX groupMatrix(bool identity) {
  D3DMATRIX m{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      m.m[r][c] = identity ? (r == c ? 1.0f : 0.0f) : kGroupMatrix[r][c];
    }
  }
  return m;
}

// p times the matrix in registers c0-c3, as the transforms take a position.
void matrixVertex(const RoutineVertex& in, const std::array<float, 4>* constants, float* position,
                  float*) {
  const float* p = in.position;
  for (int c = 0; c < 4; ++c) {
    position[c] = p[0] * constants[0][c] + p[1] * constants[1][c] + p[2] * constants[2][c] +
                  p[3] * constants[3][c];
  }
}

// Positions inside and outside each plane, behind the eye, and not finite.
std::vector<float> positions(UINT count) {
  std::vector<float> data;
  for (UINT v = 0; v < count; ++v) {
    const float t = static_cast<float>(v);
    data.insert(data.end(), {(t - 9.0f) * 0.37f, (5.0f - t) * 0.29f, 0.11f * t - 1.3f, 1.0f});
  }
  if (count > 5) {
    data[4 * 5] = std::numeric_limits<float>::infinity();
  }
  return data;
}

TEST(VertexGroups, PlaceClipPositionsAsTheTransformsPlaceTheirs) {
  DeviceState state;
  platform::d3d9::setDefaultState(state, true, 64, 48);
  for (D3DTRANSFORMSTATETYPE t : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION}) {
    state.transforms[static_cast<std::size_t>(platform::d3d9::transformSlot(t))] =
        groupMatrix(t != D3DTS_WORLD);
  }
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      state.vertexConstants.f[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
          kGroupMatrix[r][c];
    }
  }
  ShadingRoutine routine;
  routine.positions = RoutinePositions::Clip;
  routine.vertex = matrixVertex;
  struct Case {
    const char* name;
    UINT count;
    DWORD clipping;
    DWORD userPlanes;
  };
  const Case cases[] = {
      {"one vertex", 1, TRUE, 0},
      {"one group", 8, TRUE, 0},
      {"a short group after whole ones", 21, TRUE, 0},
      {"without clipping", 21, FALSE, 0},
      {"two user planes", 21, TRUE, 0x5},
  };
  state.clipPlanes[0] = {0.5f, -0.25f, 0.125f, 0.25f};
  state.clipPlanes[2] = {-0.3f, 0.6f, 0.2f, -0.1f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state.renderStates[D3DRS_CLIPPING] = c.clipping;
    state.renderStates[D3DRS_CLIPPLANEENABLE] = c.userPlanes;
    DrawCall call;
    call.state = &state;
    call.vertices.elements = {
        {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}};
    call.vertices.count = c.count;
    for (float f : positions(c.count)) {
      call.vertices.data.push_back(f);
    }
    ProcessedVertices rows;
    ProcessedVertices transformed;
    processVertices(call, VaryingLayout{}, &routine, nullptr, true, rows);
    processVertices(call, VaryingLayout{}, nullptr, nullptr, true, transformed);
    ASSERT_EQ(rows.stride, transformed.stride);
    ASSERT_EQ(rows.planes, transformed.planes);
    ASSERT_EQ(rows.count(), transformed.count());
    for (std::size_t v = 0; v < rows.count(); ++v) {
      SCOPED_TRACE(testing::Message() << "vertex " << v);
      EXPECT_EQ(rows.outside[v], transformed.outside[v]);
      if (transformed.outside[v] != kInvalidVertex) {
        EXPECT_EQ(std::memcmp(rows.record(v), transformed.record(v),
                              sizeof(float) * static_cast<std::size_t>(rows.stride)),
                  0);
      }
    }
  }
}

// The vertex's position as given; attribute k < Varyings its x plus k.
template <int Varyings>
void passVertex(const RoutineVertex& in, const std::array<float, 4>*, float* position, float* out) {
  std::copy_n(in.position, 4, position);
  for (int k = 0; k < Varyings; ++k) {
    out[k] = in.position[0] + static_cast<float>(k);
  }
}

// passVertex for a group.
template <int Varyings>
void passVertices(const RoutineVertexGroup& in, const std::array<float, 4>*,
                  RoutineVertexRows& out) {
  RoutineElementLanes p;
  in.lanes(in.position, p);
  out.position = p.rows;
  for (std::size_t k = 0; k < static_cast<std::size_t>(Varyings); ++k) {
    for (std::size_t i = 0; i < out.varyings[k].size(); ++i) {
      out.varyings[k][i] = p.rows[0][i] + static_cast<float>(k);
    }
  }
}

// A routine passing its vertices on with `Varyings` attributes.
template <int Varyings>
ShadingRoutine passRoutine(RoutinePositions positions, bool grouped) {
  ShadingRoutine routine;
  routine.positions = positions;
  routine.varyings = Varyings;
  routine.vertex = passVertex<Varyings>;
  routine.vertices = grouped ? passVertices<Varyings> : nullptr;
  return routine;
}

// Records are placed a group at a time, eight floats of a record at once;
// the vertices of a range are given their records and no float past them
// is written, whatever a record's length, with the vertex part given once
// per vertex or once per group, in clip space or on the screen.
TEST(VertexGroups, WriteTheRecordsOfTheirVerticesAndNothingPast) {
  DeviceState state;
  platform::d3d9::setDefaultState(state, true, 64, 48);
  DrawCall call;
  call.state = &state;
  call.vertices.elements = {
      {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}};
  call.vertices.count = 21;
  for (float f : positions(call.vertices.count)) {
    call.vertices.data.push_back(f);
  }
  constexpr UINT kEnd = 13;  // a group and a short one
  constexpr float kUntouched = -1234.5f;
  for (RoutinePositions positions : {RoutinePositions::Clip, RoutinePositions::Screen}) {
    for (bool grouped : {false, true}) {
      for (const ShadingRoutine& routine :
           {passRoutine<0>(positions, grouped), passRoutine<3>(positions, grouped),
            passRoutine<9>(positions, grouped)}) {
        SCOPED_TRACE(testing::Message()
                     << (positions == RoutinePositions::Clip ? "clip" : "screen")
                     << (grouped ? ", grouped, " : ", ") << routine.varyings << " varyings");
        VaryingLayout layout;
        layout.count = routine.varyings;
        ProcessedVertices all;
        processVertices(call, layout, &routine, nullptr, true, all);
        const platform::d3d9::VertexPass pass(call, layout, &routine, nullptr,
                                              state.vertexConstants.f.data(), true);
        ProcessedVertices some;
        pass.layOut(call.vertices.count, some);
        std::fill(some.records.begin(), some.records.end(), kUntouched);
        pass.process(call, 0, kEnd, some);
        const auto stride = static_cast<std::size_t>(some.stride);
        for (UINT v = 0; v < kEnd; ++v) {
          if (all.outside[v] != kInvalidVertex) {
            EXPECT_EQ(std::memcmp(some.record(v), all.record(v), sizeof(float) * stride), 0)
                << "vertex " << v;
          }
        }
        EXPECT_TRUE(std::all_of(some.records.begin() + static_cast<std::ptrdiff_t>(kEnd * stride),
                                some.records.end(), [](float f) { return f == kUntouched; }));
      }
    }
  }
}

// Clip position (0, 0, 0, 1); the one attribute the vertex's instance.
void instanceNumberVertex(const RoutineVertex& in, const std::array<float, 4>*, float* position,
                          float* out) {
  position[0] = position[1] = position[2] = 0.0f;
  position[3] = 1.0f;
  out[0] = static_cast<float>(in.instance);
}

// Instances of three vertices each, from instance 5 on, in blocks of 32
// vertices: neither the blocks nor the groups start with an instance.
TEST(VertexGroups, TellEachVertexItsInstance) {
  DeviceState state;
  platform::d3d9::setDefaultState(state, true, 64, 48);
  ShadingRoutine routine;
  routine.positions = RoutinePositions::Clip;
  routine.vertex = instanceNumberVertex;
  routine.varyings = 1;
  VaryingLayout layout;
  layout.count = 1;
  DrawCall call;
  call.state = &state;
  call.primitiveCount = 1u << 20;
  call.instance = 5;
  call.instanceVertices = 3;
  call.vertices.elements = {
      {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}};
  call.vertices.count = 100;
  call.vertices.data.resize(4 * call.vertices.count);
  ASSERT_EQ(platform::d3d9::vertexBlock(call.vertices.count, call.primitiveCount), 32u);
  ProcessedVertices out;
  processVertices(call, layout, &routine, nullptr, true, out);
  for (UINT v = 0; v < call.vertices.count; ++v) {
    EXPECT_EQ(platform::d3d9::varyingsOf(out.record(v))[0], static_cast<float>(5 + v / 3))
        << "vertex " << v;
  }
}

}  // namespace
}  // namespace d3d9_test
