// Pre-transformed vertices of the fixed-function pipeline take a set-up of
// their own (takesScreenSetup): their records must be those the general
// steps make, bit for bit, for every vertex that can be drawn, and every
// vertex must be found inside or outside the same planes. Draws that are
// transformed, or shaded by a routine, keep the general steps.

#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include <platform/d3d9/rasterizer/VertexProcessor.h>

namespace d3d9_test {
namespace {

using platform::d3d9::DeviceState;
using platform::d3d9::DrawCall;
using platform::d3d9::kInvalidVertex;
using platform::d3d9::ProcessedVertices;
using platform::d3d9::ShadingRoutine;
using platform::d3d9::VaryingLayout;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A position (x, y, z, 1/w) and the guard planes it is outside of:
// sprite corners on and between pixel edges, w other than 1, signed
// zeros, the guard band's edges and beyond, and vertices that cannot be
// drawn.
struct Position {
  float xyzw[4];
  std::uint32_t outside;
};
const Position kPositions[] = {
    {{-0.5f, -0.5f, 0.0f, 1.0f}, 0},
    {{63.5f, 47.25f, 0.5f, 1.0f}, 0},
    {{-0.0f, 0.0f, -0.0f, 1.0f}, 0},
    {{0.0f, -0.0f, 1.0f, 1.0f}, 0},
    {{100.0f, -20.0f, 0.25f, 0.5f}, 0},
    {{-7.75f, 3.125f, 0.9f, 3.0f}, 0},
    {{-32768.0f, 32768.0f, 0.0f, 1.0f}, 0},     // on the band's edges
    {{32768.0f, -32768.0f, 0.0f, 1.0f}, 0},     // likewise
    {{-16384.0f, 16384.0f, 0.0f, 0.5f}, 0},     // inside at that w
    {{-40000.0f, 10.0f, 0.0f, 1.0f}, 1u << 0},  // left of the band
    {{40000.0f, 10.0f, 0.0f, 2.0f}, 1u << 1},   // right
    {{10.0f, -50000.0f, 0.0f, 1.0f}, 1u << 2},  // above
    {{10.0f, 50000.0f, 0.0f, 1.0f}, 1u << 3},   // below
    {{5.0f, 5.0f, 0.0f, 1e-36f}, 0},            // far, the band wider still
    {{1e30f, -1e30f, 0.0f, 1e-30f}, kInvalidVertex},
    {{5.0f, 5.0f, 0.0f, 1e-40f}, kInvalidVertex},
    {{5.0f, 5.0f, 0.0f, 0.0f}, kInvalidVertex},
    {{5.0f, 5.0f, 0.0f, -1.0f}, kInvalidVertex},
    {{5.0f, 5.0f, 0.0f, kInf}, kInvalidVertex},
    {{5.0f, 5.0f, kNaN, 1.0f}, kInvalidVertex},
    {{kNaN, 5.0f, 0.0f, 1.0f}, kInvalidVertex},
    {{5.0f, kInf, 0.0f, 1.0f}, kInvalidVertex},
    {{3e38f, 5.0f, 0.0f, 0.5f}, kInvalidVertex},
};

D3DVERTEXELEMENT9 element(BYTE usage, BYTE usageIndex) {
  return {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, usage, usageIndex};
}

// A vertex format, as the elements the draw fetched, and what the pixel
// stages read of it.
struct Format {
  const char* name;
  std::vector<D3DVERTEXELEMENT9> elements;
  VaryingLayout layout;
  DWORD texcoordIndex = 0;  // stage 0's D3DTSS_TEXCOORDINDEX
};

VaryingLayout layoutOf(int diffuse, int specular, int texcoord0, int texcoord1, int count) {
  VaryingLayout layout;
  layout.diffuse = diffuse;
  layout.specular = specular;
  layout.texcoord[0] = texcoord0;
  layout.texcoord[1] = texcoord1;
  layout.count = count;
  return layout;
}

std::vector<Format> formats() {
  const D3DVERTEXELEMENT9 positionT = element(D3DDECLUSAGE_POSITIONT, 0);
  const D3DVERTEXELEMENT9 diffuse = element(D3DDECLUSAGE_COLOR, 0);
  const D3DVERTEXELEMENT9 specular = element(D3DDECLUSAGE_COLOR, 1);
  const D3DVERTEXELEMENT9 uv0 = element(D3DDECLUSAGE_TEXCOORD, 0);
  const D3DVERTEXELEMENT9 uv1 = element(D3DDECLUSAGE_TEXCOORD, 1);
  return {
      {"sprite", {positionT, diffuse, uv0}, layoutOf(0, -1, 4, -1, 6)},
      {"position only, white", {positionT}, layoutOf(0, -1, -1, -1, 4)},
      {"no colour read", {positionT, diffuse, uv0}, layoutOf(-1, -1, 0, -1, 2)},
      {"specular and two stages",
       {positionT, diffuse, specular, uv0, uv1},
       layoutOf(0, 4, 8, 10, 12)},
      {"stage 0 reads set 1", {positionT, uv0, uv1}, layoutOf(-1, -1, 0, -1, 2), 1},
      {"missing coordinates", {positionT, diffuse}, layoutOf(0, -1, 4, -1, 6)},
      {"position last", {diffuse, uv0, positionT}, layoutOf(0, -1, 4, -1, 6)},
      {"no position", {diffuse, uv0}, layoutOf(0, -1, 4, -1, 6)},
  };
}

// A draw of every position of kPositions in `format`, the other elements
// numbered so that every vertex differs.
class ScreenSetup : public testing::Test {
 protected:
  void SetUp() override { platform::d3d9::setDefaultState(state, false, 64, 48); }

  DrawCall drawOf(const Format& format, bool pretransformed) {
    state.stageStates[0][D3DTSS_TEXCOORDINDEX] = format.texcoordIndex;
    DrawCall call;
    call.state = &state;
    call.pretransformed = pretransformed;
    call.vertices.elements = format.elements;
    call.vertices.count = static_cast<UINT>(std::size(kPositions));
    for (UINT v = 0; v < call.vertices.count; ++v) {
      for (const D3DVERTEXELEMENT9& e : format.elements) {
        const bool position = e.Usage == D3DDECLUSAGE_POSITIONT || e.Usage == D3DDECLUSAGE_POSITION;
        for (int c = 0; c < 4; ++c) {
          call.vertices.data.push_back(position ? kPositions[v].xyzw[c]
                                                : 0.125f * static_cast<float>(v + c + e.Usage));
        }
      }
    }
    return call;
  }

  static ProcessedVertices processed(const DrawCall& call, const VaryingLayout& layout,
                                     const ShadingRoutine* routine, bool fastPaths) {
    ProcessedVertices out;
    processVertices(call, layout, routine, nullptr, fastPaths, out);
    return out;
  }

  DeviceState state;
};

TEST_F(ScreenSetup, GivesTheRecordsOfTheGeneralStepsForEveryFormat) {
  for (const Format& format : formats()) {
    SCOPED_TRACE(format.name);
    const DrawCall call = drawOf(format, true);
    ASSERT_TRUE(platform::d3d9::takesScreenSetup(call, nullptr));
    const ProcessedVertices screen = processed(call, format.layout, nullptr, true);
    const ProcessedVertices general = processed(call, format.layout, nullptr, false);
    ASSERT_EQ(screen.stride, general.stride);
    ASSERT_EQ(screen.planes, general.planes);
    ASSERT_EQ(screen.screenPlanes, general.screenPlanes);
    ASSERT_EQ(screen.count(), general.count());
    for (std::size_t v = 0; v < general.count(); ++v) {
      SCOPED_TRACE(testing::Message() << "vertex " << v);
      EXPECT_EQ(screen.outside[v], general.outside[v]);
      // A vertex that cannot be drawn drops its primitives unread.
      if (general.outside[v] != kInvalidVertex) {
        EXPECT_EQ(std::memcmp(screen.record(v), general.record(v),
                              sizeof(float) * static_cast<std::size_t>(general.stride)),
                  0);
      }
    }
  }
}

TEST_F(ScreenSetup, FindsTheVerticesOutsideTheGuardBandOrNotDrawable) {
  const Format sprite = formats().front();
  const ProcessedVertices out = processed(drawOf(sprite, true), sprite.layout, nullptr, true);
  for (std::size_t v = 0; v < std::size(kPositions); ++v) {
    EXPECT_EQ(out.outside[v], kPositions[v].outside) << "vertex " << v;
  }
}

TEST_F(ScreenSetup, IsTakenByPretransformedFixedFunctionDrawsOnly) {
  ShadingRoutine routine;
  routine.positions = platform::d3d9::RoutinePositions::Screen;
  const Format sprite = formats().front();
  struct Case {
    const char* name;
    bool pretransformed;
    const ShadingRoutine* routine;
    bool takes;
  };
  const Case cases[] = {
      {"pre-transformed", true, nullptr, true},
      {"transformed", false, nullptr, false},
      {"pre-transformed, shaded by a routine", true, &routine, false},
      {"transformed, shaded by a routine", false, &routine, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::d3d9::takesScreenSetup(drawOf(sprite, c.pretransformed), c.routine),
              c.takes)
        << c.name;
  }
}

}  // namespace
}  // namespace d3d9_test
