#pragma once
// Vertices from the draw's float form to what clipping and rasterization
// need. Each vertex becomes one record of floats (VertexRecord.h).
//
// Transformed vertices go through world x view x projection (row vectors,
// v' = v M) and the viewport: x = -1 lands on the centre of the
// viewport's first column, as Direct3D 9 maps it. A draw with a vertex
// shader set is transformed the same way: shader programs are not run, and
// the bound transforms stand in for them. Lighting, fog, vertex blending
// and texture-coordinate generation are not done: vertex colours (white
// without a diffuse colour) and the texture coordinates pass through.
//
// A draw with a shading routine runs the routine's vertex part for the
// varyings instead, and for the position unless the routine leaves that
// to the rules above.

#include <array>
#include <cstdint>
#include <vector>

#include <platform/d3d9/rasterizer/ShadingRoutines.h>
#include <platform/d3d9/rasterizer/TextureStages.h>
#include <platform/d3d9/rasterizer/VertexRecord.h>
#include <platform/d3d9/sampling/Sampler.h>
#include <platform/d3d9/state/DrawCall.h>

namespace platform::d3d9 {

constexpr int kMaxVaryings = 4 + 4 + 2 * static_cast<int>(kTextureStages);

// Where each interpolated value sits among a record's varyings.
struct VaryingLayout {
  int diffuse = -1;   // red, green, blue, alpha in 0..1
  int specular = -1;  // likewise
  std::array<int, kTextureStages> texcoord{-1, -1, -1, -1, -1, -1, -1, -1};  // u, v per stage
  int count = 0;

  bool operator==(const VaryingLayout&) const = default;
};

VaryingLayout layoutVaryings(const StageProgram& program,
                             const std::array<SamplerSetup, kPixelSamplers>& samplers);

// From H to the screen: x = offsetX + scaleX * Hx / Hw, and so on.
struct ScreenMapping {
  float offsetX = 0.0f, scaleX = 1.0f;
  float offsetY = 0.0f, scaleY = 1.0f;
  float offsetZ = 0.0f, scaleZ = 1.0f;

  void project(const float* h, float* screen) const {
    const float w = 1.0f / h[3];
    screen[0] = offsetX + scaleX * (h[0] * w);
    screen[1] = offsetY + scaleY * (h[1] * w);
    screen[2] = offsetZ + scaleZ * (h[2] * w);
    screen[3] = w;
  }
};

// A vertex that cannot be drawn at all (not finite, or behind the eye
// while pre-transformed); primitives using it are dropped.
constexpr std::uint32_t kInvalidVertex = 1u << 31;

struct ProcessedVertices {
  int varyings = 0;
  int planes = 0;
  int stride = 0;
  // Bit p: plane p is one of the guard band and w > 0, which give a vertex
  // inside them its screen position; they come before the others.
  std::uint32_t screenPlanes = 0;
  ScreenMapping mapping;
  // Every float of every record, and every vertex's bits, are written
  // by the vertex stage: the arrays grow without being cleared.
  UninitializedVector<float> records;
  UninitializedVector<std::uint32_t> outside;  // bit p: outside plane p

  std::size_t count() const { return outside.size(); }
  float* record(std::size_t v) { return records.data() + v * static_cast<std::size_t>(stride); }
  const float* record(std::size_t v) const {
    return records.data() + v * static_cast<std::size_t>(stride);
  }
  int distanceOffset() const { return kRecordVaryings + varyings; }
};

// Whether a draw's vertices take the screen-space setup: positions
// pre-transformed (XYZRHW, POSITIONT) for the fixed-function pipeline are
// on the screen already and only the guard band can cut them, so most of
// the general steps fall away. The records come out the same, bit for bit.
bool takesScreenSetup(const DrawCall& call, const ShadingRoutine* routine);

// The vertices one thread reads and transforms at a time in a draw of
// `vertices` vertices and `primitives` primitives: the draw's vertices per
// run of primitives to assemble (kRunPrimitives), rounded up, within 32
// to 256. Where the indices go forward through the vertices, a run
// reading the vertices of a block (instances of a list whose runs hold
// whole instances) or of about one (strips, most meshes), run r reads
// those of block r; the worker pool gives item r of these jobs to the
// same thread, whose cache holds them still.
std::size_t vertexBlock(std::size_t vertices, UINT primitives);

// Below this many vertices a draw is not worth waking other threads for
// (every parallel region costs a wake-up and a wait).
constexpr UINT kParallelVertices = 1024;

// `routine` may be null: fixed function. `vertexSamplers` are what the
// routine's vertex part fetches from. With `fastPaths` false every vertex
// takes the general steps.
void processVertices(const DrawCall& call, const VaryingLayout& layout,
                     const ShadingRoutine* routine, const SamplerSetup* vertexSamplers,
                     bool fastPaths, ProcessedVertices& out);

}  // namespace platform::d3d9
