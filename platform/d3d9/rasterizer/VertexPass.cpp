#include "platform/d3d9/rasterizer/VertexPass.h"

#include <algorithm>
#include <cmath>

#include <platform/d3d9/rasterizer/MatrixProduct.h>

namespace platform::d3d9 {
namespace {

// Screen positions are kept within +-kGuard pixels so that the
// rasterizer's fixed-point edge arithmetic cannot overflow; primitives
// reaching further are clipped there, far outside any target.
constexpr float kGuard = 32768.0f;
// Clip-space w below this is treated as behind the eye.
constexpr float kMinW = 1e-6f;

// What a vertex without an element reads in its place.
constexpr float kVertexWhite[4] = {1, 1, 1, 1};
constexpr float kVertexBlack[4] = {0, 0, 0, 0};
constexpr float kVertexOrigin[4] = {0, 0, 0, 1};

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

}  // namespace

VertexPass::VertexPass(const DrawCall& call, const VaryingLayout& layout,
                       const ShadingRoutine* routine, const SamplerSetup* vertexSamplers,
                       const std::array<float, 4>* constants, bool fastPaths)
    : elements_(findElements(call, layout)),
      copies_(varyingCopies(elements_, layout)),
      varyings_(layout.count) {
  const DeviceState& state = *call.state;
  const RoutinePositions positions = routine ? routine->positions : RoutinePositions::FixedFunction;
  screen_ = positions == RoutinePositions::Screen ||
            (positions == RoutinePositions::FixedFunction && call.pretransformed);
  routineClip_ = positions == RoutinePositions::Clip;
  screenSetup_ = fastPaths && takesScreenSetup(call, routine);
  mapping_ = screen_ ? ScreenMapping{} : viewportMapping(state.viewport);
  if (routine) {
    routine_ = routine;
    routineElements_ = findRoutineElements(call, elements_.position);
    constants_ = constants;
    vertexSamplers_ = vertexSamplers;
  }
  const bool clipping = state.renderStates[D3DRS_CLIPPING] != 0;
  planes_ = builtInPlanes(mapping_, screen_, clipping);
  if (!screen_ && clipping) {
    for (UINT p = 0; p < kClipPlanes; ++p) {
      if (state.renderStates[D3DRS_CLIPPLANEENABLE] & (1u << p)) {
        userPlanes_[static_cast<std::size_t>(userPlaneCount_++)] = state.clipPlanes[p];
      }
    }
  }
  clipSpaceUserPlanes_ = state.vertexShader.get() != nullptr || routineClip_;
  if (!screen_) {
    world_ = transformOf(state, D3DTS_WORLD);
    toClip_ = multiply(multiply(world_, transformOf(state, D3DTS_VIEW)),
                       transformOf(state, D3DTS_PROJECTION));
  }
}

void VertexPass::layOut(UINT count, ProcessedVertices& out) const {
  out.mapping = mapping_;
  out.varyings = varyings_;
  out.planes = planes_.count + userPlaneCount_;
  out.screenPlanes = (1u << planes_.screenCount) - 1;
  out.stride = recordFloats();
  out.records.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(out.stride));
  out.outside.resize(count);
}

void VertexPass::process(const DrawCall& call, const std::array<float, 4>* constants, UINT first,
                         UINT end, ProcessedVertices& out) const {
  if (screenSetup_) {
    for (UINT v = first; v < end; ++v) {
      processScreenVertex(call, v, out);
    }
  } else {
    for (UINT v = first; v < end; ++v) {
      processVertex(call, constants, v, out);
    }
  }
}

// Texture coordinates only for the stages the layout passes them on to:
// the other stages' states are not read.
VertexPass::Elements VertexPass::findElements(const DrawCall& call, const VaryingLayout& layout) {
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

VertexPass::VaryingCopies VertexPass::varyingCopies(const Elements& e,
                                                    const VaryingLayout& layout) {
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

VertexPass::RoutineElements VertexPass::findRoutineElements(const DrawCall& call, int position) {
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

// The guard band always; for transformed vertices w > 0, and the near and
// far planes while clipping is on.
VertexPass::PlaneList VertexPass::builtInPlanes(const ScreenMapping& m, bool pretransformed,
                                                bool clipping) {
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

// The position element of vertex v, or the origin where there is none.
const float* VertexPass::positionOf(const DrawCall& call, UINT v) const {
  return elements_.position >= 0 ? call.vertices.element(v, static_cast<UINT>(elements_.position))
                                 : kVertexOrigin;
}

void VertexPass::writeVaryings(const DrawCall& call, UINT v, float* out) const {
  for (int c = 0; c < copies_.count; ++c) {
    const VaryingCopy& copy = copies_.items[static_cast<std::size_t>(c)];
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

RoutineVertex VertexPass::routineVertex(const DrawCall& call, UINT v) const {
  const RoutineElements& e = routineElements_;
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
  in.samplers = vertexSamplers_;
  for (std::size_t n = 0; n < in.texcoord.size(); ++n) {
    in.texcoord[n] = read(e.texcoord[n], kVertexOrigin);
  }
  return in;
}

void VertexPass::processVertex(const DrawCall& call, const std::array<float, 4>* constants, UINT v,
                               ProcessedVertices& out) const {
  float* r = out.record(v);
  const float* p = positionOf(call, v);
  float routinePosition[4];
  if (routine_) {
    routine_->vertex(routineVertex(call, v), constants, routinePosition, varyingsOf(r));
    if (routine_->positions != RoutinePositions::FixedFunction) {
      p = routinePosition;
    }
  }
  float* h = r + kRecordPosition;
  bool valid = true;
  if (screen_) {
    valid = p[3] > 0.0f && finite(p, 4);
    placeScreenPosition(p, r);
  } else if (routineClip_) {
    std::copy(p, p + 4, h);
    out.mapping.project(h, screenOf(r));
  } else {
    transform(p, toClip_, h);
    out.mapping.project(h, screenOf(r));
  }
  valid = valid && finite(h, 4);
  if (!routine_) {
    writeVaryings(call, v, varyingsOf(r));
  }
  float* distance = r + out.distanceOffset();
  const int builtIn = planes_.count;
  for (int k = 0; k < builtIn; ++k) {
    const Plane& q = planes_.items[static_cast<std::size_t>(k)];
    distance[k] = q[0] * h[0] + q[1] * h[1] + q[2] * h[2] + q[3] * h[3] + q[4];
  }
  float worldPosition[4];
  if (userPlaneCount_ > 0 && !clipSpaceUserPlanes_) {
    transform(p, world_, worldPosition);
  }
  for (int u = 0; u < userPlaneCount_; ++u) {
    const auto& plane = userPlanes_[static_cast<std::size_t>(u)];
    const float* at = clipSpaceUserPlanes_ ? h : worldPosition;
    distance[builtIn + u] =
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
void VertexPass::processScreenVertex(const DrawCall& call, UINT v, ProcessedVertices& out) const {
  float* r = out.record(v);
  const float* p = positionOf(call, v);
  placeScreenPosition(p, r);
  const float* h = r + kRecordPosition;
  const float rhw = p[3];
  // With 1/w finite and positive, x, y and z are finite where H is.
  const bool valid = rhw > 0.0f && std::isfinite(rhw) && finite(h, 4);
  writeVaryings(call, v, varyingsOf(r));
  float* distance = r + out.distanceOffset();
  const float guard = kGuard * h[3];
  distance[0] = h[0] + guard;
  distance[1] = guard - h[0];
  distance[2] = h[1] + guard;
  distance[3] = guard - h[1];
  out.outside[v] = valid ? outsideBits(distance, 4) : kInvalidVertex;
}

}  // namespace platform::d3d9
