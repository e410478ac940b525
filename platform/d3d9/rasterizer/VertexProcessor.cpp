#include "platform/d3d9/rasterizer/VertexProcessor.h"

#include <algorithm>
#include <cmath>

#include <platform/d3d9/rasterizer/MatrixProduct.h>
#include <platform/d3d9/rasterizer/ParallelFor.h>
#include <platform/d3d9/rasterizer/PrimitiveAssembler.h>

namespace platform::d3d9 {
namespace {

// Screen positions are kept within +-kGuard pixels so that the
// rasterizer's fixed-point edge arithmetic cannot overflow; primitives
// reaching further are clipped there, far outside any target.
constexpr float kGuard = 32768.0f;
// Clip-space w below this is treated as behind the eye.
constexpr float kMinW = 1e-6f;

// A plane as distance = a Hx + b Hy + c Hz + d Hw + e.
using Plane = std::array<float, 5>;

void transform(const float v[4], const D3DMATRIX& m, float out[4]) {
  for (int c = 0; c < 4; ++c) {
    out[c] = v[0] * m.m[0][c] + v[1] * m.m[1][c] + v[2] * m.m[2][c] + v[3] * m.m[3][c];
  }
}

const D3DMATRIX& transformOf(const DeviceState& state, D3DTRANSFORMSTATETYPE which) {
  return state.transforms[static_cast<std::size_t>(transformSlot(which))];
}

ScreenMapping viewportMapping(const D3DVIEWPORT9& vp) {
  ScreenMapping m;
  const float halfWidth = static_cast<float>(vp.Width) * 0.5f;
  const float halfHeight = static_cast<float>(vp.Height) * 0.5f;
  m.offsetX = static_cast<float>(vp.X) + halfWidth;
  m.scaleX = halfWidth;
  m.offsetY = static_cast<float>(vp.Y) + halfHeight;
  m.scaleY = -halfHeight;
  m.offsetZ = vp.MinZ;
  m.scaleZ = vp.MaxZ - vp.MinZ;
  return m;
}

// The built-in planes, kept in place (a draw makes no allocation for them,
// nor clears what it does not use: only the first `count` are read).
struct PlaneList {
  std::array<Plane, 7> items;
  int count = 0;
  int screenCount = 0;  // the first ones, outside which a vertex has no screen position

  void add(const Plane& plane) { items[static_cast<std::size_t>(count++)] = plane; }
};

// The guard band always; for transformed vertices w > 0, and the near and
// far planes while clipping is on.
PlaneList builtInPlanes(const ScreenMapping& m, bool pretransformed, bool clipping) {
  PlaneList planes;
  planes.add({m.scaleX, 0, 0, m.offsetX + kGuard, 0});
  planes.add({-m.scaleX, 0, 0, kGuard - m.offsetX, 0});
  planes.add({0, m.scaleY, 0, m.offsetY + kGuard, 0});
  planes.add({0, -m.scaleY, 0, kGuard - m.offsetY, 0});
  if (!pretransformed) {
    planes.add({0, 0, 0, 1, -kMinW});
  }
  planes.screenCount = planes.count;
  if (!pretransformed && clipping) {
    planes.add({0, 0, 1, 0, 0});   // near: z >= 0
    planes.add({0, 0, -1, 1, 0});  // far: z <= w
  }
  return planes;
}

// Without a branch per float: vertices are finite all but always.
bool finite(const float* v, int n) {
  bool all = true;
  for (int i = 0; i < n; ++i) {
    all &= std::isfinite(v[i]);
  }
  return all;
}

// Bit k set: distance k is negative (or not a number).
std::uint32_t outsideBits(const float* distance, int count) {
  std::uint32_t outside = 0;
  for (int k = 0; k < count; ++k) {
    outside |= static_cast<std::uint32_t>(!(distance[k] >= 0.0f)) << k;
  }
  return outside;
}

struct Elements {
  int position = -1;
  int diffuse = -1;
  int specular = -1;
  std::array<int, kTextureStages> texcoord{-1, -1, -1, -1, -1, -1, -1, -1};
};

// Texture coordinates only for the stages the layout passes them on to:
// the other stages' states are not read.
Elements findElements(const DrawCall& call, const VaryingLayout& layout) {
  const VertexArray& va = call.vertices;
  Elements e;
  e.position = va.find(call.pretransformed ? D3DDECLUSAGE_POSITIONT : D3DDECLUSAGE_POSITION, 0);
  if (e.position < 0) {
    e.position = va.find(call.pretransformed ? D3DDECLUSAGE_POSITION : D3DDECLUSAGE_POSITIONT, 0);
  }
  e.diffuse = va.find(D3DDECLUSAGE_COLOR, 0);
  e.specular = va.find(D3DDECLUSAGE_COLOR, 1);
  for (UINT s = 0; s < kTextureStages; ++s) {
    if (layout.texcoord[s] < 0) {
      continue;
    }
    const DWORD index = call.state->stageStates[s][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
    e.texcoord[s] = index < 16 ? va.find(D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(index)) : -1;
  }
  return e;
}

// A varying a vertex passes on as it is: `count` floats from its element
// `slot`, or from `fallback` where it has none, to varying `to`.
struct VaryingCopy {
  int slot;
  const float* fallback;
  int to;
  int count;
};

// The copies of a fixed-function draw, found once for all its vertices;
// only the first `count` are set.
struct VaryingCopies {
  std::array<VaryingCopy, 2 + kTextureStages> items;
  int count = 0;

  void add(int slot, const float* fallback, int to, int floats) {
    items[static_cast<std::size_t>(count++)] = {slot, fallback, to, floats};
  }
};

// What a vertex without an element reads in its place.
constexpr float kVertexWhite[4] = {1, 1, 1, 1};
constexpr float kVertexBlack[4] = {0, 0, 0, 0};
constexpr float kVertexOrigin[4] = {0, 0, 0, 1};

VaryingCopies varyingCopies(const Elements& e, const VaryingLayout& layout) {
  VaryingCopies copies;
  if (layout.diffuse >= 0) {
    copies.add(e.diffuse, kVertexWhite, layout.diffuse, 4);
  }
  if (layout.specular >= 0) {
    copies.add(e.specular, kVertexBlack, layout.specular, 4);
  }
  for (UINT s = 0; s < kTextureStages; ++s) {
    if (layout.texcoord[s] >= 0) {
      copies.add(e.texcoord[s], kVertexOrigin, layout.texcoord[s], 2);
    }
  }
  return copies;
}

void writeVaryings(const DrawCall& call, const VaryingCopies& copies, UINT v, float* out) {
  for (int c = 0; c < copies.count; ++c) {
    const VaryingCopy& copy = copies.items[static_cast<std::size_t>(c)];
    const float* from =
        copy.slot >= 0 ? call.vertices.element(v, static_cast<UINT>(copy.slot)) : copy.fallback;
    // Colours are four floats, texture coordinates two: copies of a known
    // length stay inline.
    if (copy.count == 4) {
      std::copy_n(from, 4, out + copy.to);
    } else {
      std::copy_n(from, 2, out + copy.to);
    }
  }
}

// Where a routine finds the elements of a vertex: slots, -1 for missing.
struct RoutineElements {
  int position = -1;
  int normal = -1;
  int tangent = -1;
  int binormal = -1;
  int color = -1;
  std::array<int, 8> texcoord{-1, -1, -1, -1, -1, -1, -1, -1};
};

RoutineElements findRoutineElements(const DrawCall& call, int position) {
  const VertexArray& va = call.vertices;
  RoutineElements e;
  e.position = position;
  e.normal = va.find(D3DDECLUSAGE_NORMAL, 0);
  e.tangent = va.find(D3DDECLUSAGE_TANGENT, 0);
  e.binormal = va.find(D3DDECLUSAGE_BINORMAL, 0);
  e.color = va.find(D3DDECLUSAGE_COLOR, 0);
  for (std::size_t n = 0; n < e.texcoord.size(); ++n) {
    e.texcoord[n] = va.find(D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(n));
  }
  return e;
}

RoutineVertex routineVertex(const DrawCall& call, const RoutineElements& e,
                            const SamplerSetup* samplers, UINT v) {
  const auto read = [&](int slot, const float* fallback) {
    return slot >= 0 ? call.vertices.element(v, static_cast<UINT>(slot)) : fallback;
  };
  RoutineVertex in;
  in.position = read(e.position, kVertexOrigin);
  in.normal = read(e.normal, kVertexOrigin);
  in.tangent = read(e.tangent, kVertexOrigin);
  in.binormal = read(e.binormal, kVertexOrigin);
  in.color = read(e.color, kVertexWhite);
  in.instance = call.instance + (call.instanceVertices ? v / call.instanceVertices : 0);
  in.samplers = samplers;
  for (std::size_t n = 0; n < in.texcoord.size(); ++n) {
    in.texcoord[n] = read(e.texcoord[n], kVertexOrigin);
  }
  return in;
}

}  // namespace

VaryingLayout layoutVaryings(const StageProgram& program,
                             const std::array<SamplerSetup, kPixelSamplers>& samplers) {
  VaryingLayout layout;
  if (program.readsDiffuse) {
    layout.diffuse = layout.count;
    layout.count += 4;
  }
  if (program.readsSpecular) {
    layout.specular = layout.count;
    layout.count += 4;
  }
  for (int s = 0; s < program.count; ++s) {
    if (program.readsTexture(s) && samplers[static_cast<std::size_t>(s)].hasTexels()) {
      layout.texcoord[static_cast<std::size_t>(s)] = layout.count;
      layout.count += 2;
    }
  }
  return layout;
}

namespace {

// What every vertex of a draw goes through.
struct Pass {
  Pass(const DrawCall& c, const VaryingLayout& layout)
      : call(c), elements(findElements(c, layout)), copies(varyingCopies(elements, layout)) {}

  const DrawCall& call;
  Elements elements;
  VaryingCopies copies;
  // The routine, its elements and the vertex shader's constants.
  const ShadingRoutine* routine = nullptr;
  RoutineElements routineElements;
  const std::array<float, 4>* constants = nullptr;
  const SamplerSetup* vertexSamplers = nullptr;
  // Positions are screen positions with 1/w, or the routine's clip space.
  bool screen = false;
  bool routineClip = false;
  PlaneList planes;             // built in, on H
  std::vector<int> userPlanes;  // numbers of the enabled user planes
  bool clipSpaceUserPlanes = false;
  // Set for transformed vertices only.
  D3DMATRIX world;
  D3DMATRIX toClip;
};

// The position element of vertex v, or the origin where there is none.
const float* positionOf(const Pass& pass, UINT v) {
  return pass.elements.position >= 0
             ? pass.call.vertices.element(v, static_cast<UINT>(pass.elements.position))
             : kVertexOrigin;
}

// A screen position p (x, y, z, 1/w) taken back to H = (xw, yw, zw, w),
// and kept as the record's screen position.
void placeScreenPosition(const float* p, float* record) {
  float* h = record + kRecordPosition;
  const float w = 1.0f / p[3];
  h[0] = p[0] * w;
  h[1] = p[1] * w;
  h[2] = p[2] * w;
  h[3] = w;
  std::copy_n(p, 4, screenOf(record));
}

void processVertex(const Pass& pass, UINT v, ProcessedVertices& out) {
  const DrawCall& call = pass.call;
  float* r = out.record(v);
  const float* p = positionOf(pass, v);
  float routinePosition[4];
  if (pass.routine) {
    pass.routine->vertex(routineVertex(call, pass.routineElements, pass.vertexSamplers, v),
                         pass.constants, routinePosition, varyingsOf(r));
    if (pass.routine->positions != RoutinePositions::FixedFunction) {
      p = routinePosition;
    }
  }
  float* h = r + kRecordPosition;
  bool valid = true;
  if (pass.screen) {
    valid = p[3] > 0.0f && finite(p, 4);
    placeScreenPosition(p, r);
  } else if (pass.routineClip) {
    std::copy(p, p + 4, h);
    out.mapping.project(h, screenOf(r));
  } else {
    transform(p, pass.toClip, h);
    out.mapping.project(h, screenOf(r));
  }
  valid = valid && finite(h, 4);
  if (!pass.routine) {
    writeVaryings(call, pass.copies, v, varyingsOf(r));
  }
  float* distance = r + out.distanceOffset();
  const int builtIn = pass.planes.count;
  for (int k = 0; k < builtIn; ++k) {
    const Plane& q = pass.planes.items[static_cast<std::size_t>(k)];
    distance[k] = q[0] * h[0] + q[1] * h[1] + q[2] * h[2] + q[3] * h[3] + q[4];
  }
  float worldPosition[4];
  if (!pass.userPlanes.empty() && !pass.clipSpaceUserPlanes) {
    transform(p, pass.world, worldPosition);
  }
  for (std::size_t u = 0; u < pass.userPlanes.size(); ++u) {
    const auto& plane = call.state->clipPlanes[static_cast<std::size_t>(pass.userPlanes[u])];
    const float* at = pass.clipSpaceUserPlanes ? h : worldPosition;
    distance[builtIn + static_cast<int>(u)] =
        plane[0] * at[0] + plane[1] * at[1] + plane[2] * at[2] + plane[3] * at[3];
  }
  out.outside[v] = valid ? outsideBits(distance, out.planes) : kInvalidVertex;
}

// A vertex of a draw that takes the screen-space setup (takesScreenSetup):
// the steps of processVertex that such a vertex goes through. Its screen
// mapping is the identity, so guard plane k's distance q0 Hx + q1 Hy +
// q2 Hz + q3 Hw + q4 is +-Hx or +-Hy plus kGuard Hw: for a vertex that
// can be drawn (H finite, Hw > 0) the zero terms change nothing and these
// are the same floats. A vertex that cannot be drawn is never read.
void processScreenVertex(const Pass& pass, UINT v, ProcessedVertices& out) {
  const DrawCall& call = pass.call;
  float* r = out.record(v);
  const float* p = positionOf(pass, v);
  placeScreenPosition(p, r);
  const float* h = r + kRecordPosition;
  const float rhw = p[3];
  // With 1/w finite and positive, x, y and z are finite where H is.
  const bool valid = rhw > 0.0f && std::isfinite(rhw) && finite(h, 4);
  writeVaryings(call, pass.copies, v, varyingsOf(r));
  float* distance = r + out.distanceOffset();
  const float guard = kGuard * h[3];
  distance[0] = h[0] + guard;
  distance[1] = guard - h[0];
  distance[2] = h[1] + guard;
  distance[3] = guard - h[1];
  out.outside[v] = valid ? outsideBits(distance, 4) : kInvalidVertex;
}

// Below this many vertices a draw is not worth waking other threads for
// (every parallel region costs a wake-up and a wait).
constexpr UINT kParallelVertices = 1024;

}  // namespace

std::size_t vertexBlock(std::size_t vertices, UINT primitives) {
  constexpr std::size_t kFewest = 32;
  constexpr std::size_t kMost = 256;
  const std::size_t perRun = vertices * kRunPrimitives;
  const std::size_t each = std::max<std::size_t>(1, primitives);
  return std::clamp((perRun + each - 1) / each, kFewest, kMost);
}

bool takesScreenSetup(const DrawCall& call, const ShadingRoutine* routine) {
  return call.pretransformed && !routine;
}

void processVertices(const DrawCall& call, const VaryingLayout& layout,
                     const ShadingRoutine* routine, const SamplerSetup* vertexSamplers,
                     bool fastPaths, ProcessedVertices& out) {
  const DeviceState& state = *call.state;
  const RoutinePositions positions = routine ? routine->positions : RoutinePositions::FixedFunction;
  const bool screen = positions == RoutinePositions::Screen ||
                      (positions == RoutinePositions::FixedFunction && call.pretransformed);
  out.mapping = screen ? ScreenMapping{} : viewportMapping(state.viewport);
  const bool clipping = state.renderStates[D3DRS_CLIPPING] != 0;
  Pass pass(call, layout);
  pass.screen = screen;
  pass.routineClip = positions == RoutinePositions::Clip;
  if (routine) {
    pass.routine = routine;
    pass.routineElements = findRoutineElements(call, pass.elements.position);
    pass.constants = state.vertexConstants.f.data();
    pass.vertexSamplers = vertexSamplers;
  }
  pass.planes = builtInPlanes(out.mapping, screen, clipping);
  // User clip planes: in world space for the fixed-function pipeline, in
  // clip space when a vertex shader or a routine stands in.
  if (!screen && clipping) {
    for (UINT p = 0; p < kClipPlanes; ++p) {
      if (state.renderStates[D3DRS_CLIPPLANEENABLE] & (1u << p)) {
        pass.userPlanes.push_back(static_cast<int>(p));
      }
    }
  }
  pass.clipSpaceUserPlanes = state.vertexShader.get() != nullptr || pass.routineClip;
  if (!screen) {
    pass.world = transformOf(state, D3DTS_WORLD);
    pass.toClip = multiply(multiply(pass.world, transformOf(state, D3DTS_VIEW)),
                           transformOf(state, D3DTS_PROJECTION));
  }
  out.varyings = layout.count;
  out.planes = pass.planes.count + static_cast<int>(pass.userPlanes.size());
  out.screenPlanes = (1u << pass.planes.screenCount) - 1;
  out.stride = kRecordVaryings + out.varyings + out.planes;
  const UINT count = call.vertices.count;
  // Every float of every record is written below.
  out.records.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(out.stride));
  out.outside.resize(count);
  const auto each = [&](auto process) {
    const auto size = static_cast<UINT>(vertexBlock(count, call.primitiveCount));
    const int blocks = static_cast<int>((count + size - 1) / size);
    parallelFor(blocks, count >= kParallelVertices, [&](int block) {
      const UINT first = static_cast<UINT>(block) * size;
      for (UINT v = first; v < std::min(first + size, count); ++v) {
        process(pass, v, out);
      }
    });
  };
  if (fastPaths && takesScreenSetup(call, routine)) {
    each(processScreenVertex);
  } else {
    each(processVertex);
  }
}

}  // namespace platform::d3d9
