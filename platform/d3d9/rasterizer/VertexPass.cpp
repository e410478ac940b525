#include "platform/d3d9/rasterizer/VertexPass.h"

#include <algorithm>
#include <cmath>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include <platform/d3d9/kernels/RasterKernels.h>
#include <platform/d3d9/rasterizer/MatrixProduct.h>

namespace platform::d3d9 {
namespace {

static_assert(kRoutineVaryings == kMaxVaryings, "a routine's attributes fill a record's varyings");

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

constexpr VaryingLayout kNoVaryings{};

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

using Row = RoutineVertexRows::Row;
using Rows = std::array<Row, 4>;

// The planes a vertex's distances are taken to: built-in ones as
// VertexPass::Plane, user ones in clip space.
struct ClipPlanes {
  const std::array<float, 5>* builtIn;
  int builtInCount;
  const std::array<float, 4>* user;
  int userCount;
};

// What the steps of placeVertex make of clip-space positions, lane by lane;
// a lane that is not finite is outside as kInvalidVertex.
constexpr std::size_t kMostPlanes = 7 + kClipPlanes;
struct ClipLanes {
  Rows screen;
  std::array<Row, kMostPlanes> distance;
  std::array<std::uint32_t, kRoutineVertexLanes> outside{};
};

// placeVertex's steps for the clip-space positions `h` of a group, each a
// loop over all the lanes (those past a group's count hold zeros and are
// not kept), so that the compiler makes vector code of them: the same
// floats. Compiled once per instruction set below.
[[gnu::always_inline]] inline ClipLanes clipLanes(const Rows& h, const ScreenMapping& m,
                                                  const ClipPlanes& planes) {
  ClipLanes out;
  for (std::size_t i = 0; i < kRoutineVertexLanes; ++i) {
    const float w = 1.0f / h[3][i];
    out.screen[0][i] = m.offsetX + m.scaleX * (h[0][i] * w);
    out.screen[1][i] = m.offsetY + m.scaleY * (h[1][i] * w);
    out.screen[2][i] = m.offsetZ + m.scaleZ * (h[2][i] * w);
    out.screen[3][i] = w;
  }
  for (int k = 0; k < planes.builtInCount; ++k) {
    const std::array<float, 5>& q = planes.builtIn[k];
    Row& d = out.distance[static_cast<std::size_t>(k)];
    for (std::size_t i = 0; i < kRoutineVertexLanes; ++i) {
      d[i] = q[0] * h[0][i] + q[1] * h[1][i] + q[2] * h[2][i] + q[3] * h[3][i] + q[4];
    }
  }
  for (int u = 0; u < planes.userCount; ++u) {
    const std::array<float, 4>& plane = planes.user[u];
    Row& d = out.distance[static_cast<std::size_t>(planes.builtInCount + u)];
    for (std::size_t i = 0; i < kRoutineVertexLanes; ++i) {
      d[i] = plane[0] * h[0][i] + plane[1] * h[1][i] + plane[2] * h[2][i] + plane[3] * h[3][i];
    }
  }
  for (int k = 0; k < planes.builtInCount + planes.userCount; ++k) {
    const Row& d = out.distance[static_cast<std::size_t>(k)];
    for (std::size_t i = 0; i < kRoutineVertexLanes; ++i) {
      out.outside[i] |= static_cast<std::uint32_t>(!(d[i] >= 0.0f)) << k;
    }
  }
  for (std::size_t i = 0; i < kRoutineVertexLanes; ++i) {
    const bool finite = std::isfinite(h[0][i]) & std::isfinite(h[1][i]) & std::isfinite(h[2][i]) &
                        std::isfinite(h[3][i]);
    out.outside[i] = finite ? out.outside[i] : kInvalidVertex;
  }
  return out;
}

ClipLanes clipLanesBaseline(const Rows& h, const ScreenMapping& m, const ClipPlanes& planes) {
  return clipLanes(h, m, planes);
}

// The first `count` lanes of `rowCount` rows to the records from `record`
// on, each of `stride` floats, row k to float k of every record.
void placeLanes(const float* const* rows, std::size_t rowCount, float* record, std::size_t stride,
                int count) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i, record += stride) {
    for (std::size_t k = 0; k < rowCount; ++k) {
      record[k] = rows[k][i];
    }
  }
}

#if defined(__GNUC__) && defined(__x86_64__)
// placeLanes of up to eight rows (`rowCount`) of `count` lanes, turned
// into the lanes' runs of floats in registers. A run shorter than eight is
// stored whole all the same, but for the last lane's: what it writes past
// the run's end is the caller's to write afterwards (placeRows). A masked
// store would keep to the run, but takes several times as long here.
__attribute__((target("avx2"))) void placeLanesAvx2(const float* const* rows, std::size_t rowCount,
                                                    float* record, std::size_t stride, int count) {
  // Loops over registers unrolled whole: in registers, not on the stack.
  __m256 a[8];
#pragma GCC unroll 8
  for (std::size_t k = 0; k < 8; ++k) {
    a[k] = _mm256_loadu_ps(rows[k < rowCount ? k : 0]);
  }
  // Pairs, then fours of rows for lanes i and i + 4 in the two halves.
  __m256 t[8];
#pragma GCC unroll 4
  for (std::size_t k = 0; k < 8; k += 2) {
    t[k] = _mm256_unpacklo_ps(a[k], a[k + 1]);
    t[k + 1] = _mm256_unpackhi_ps(a[k], a[k + 1]);
  }
  const __m256 low[4] = {_mm256_shuffle_ps(t[0], t[2], 0x44), _mm256_shuffle_ps(t[0], t[2], 0xEE),
                         _mm256_shuffle_ps(t[1], t[3], 0x44), _mm256_shuffle_ps(t[1], t[3], 0xEE)};
  const __m256 high[4] = {_mm256_shuffle_ps(t[4], t[6], 0x44), _mm256_shuffle_ps(t[4], t[6], 0xEE),
                          _mm256_shuffle_ps(t[5], t[7], 0x44), _mm256_shuffle_ps(t[5], t[7], 0xEE)};
  __m256 runs[8];
#pragma GCC unroll 4
  for (std::size_t i = 0; i < 4; ++i) {
    runs[i] = _mm256_permute2f128_ps(low[i], high[i], 0x20);
    runs[i + 4] = _mm256_permute2f128_ps(low[i], high[i], 0x31);
  }
  const auto last = static_cast<std::size_t>(count - 1);
#pragma GCC unroll 8
  for (std::size_t i = 0; i < 8; ++i) {
    if (i < last || (i == last && rowCount == 8)) {
      _mm256_storeu_ps(record + i * stride, runs[i]);
    } else if (i == last) {
      float run[8];
      _mm256_storeu_ps(run, runs[i]);
      std::copy_n(run, rowCount, record + i * stride);
    }
  }
}

// Eight lanes to a register; no multiply-add is fused, so the floats are
// the baseline's.
__attribute__((target("avx2"))) ClipLanes clipLanesAvx2(const Rows& h, const ScreenMapping& m,
                                                        const ClipPlanes& planes) {
  return clipLanes(h, m, planes);
}
#else
void placeLanesAvx2(const float* const* rows, std::size_t rowCount, float* record,
                    std::size_t stride, int count) {
  placeLanes(rows, rowCount, record, stride, count);
}

ClipLanes clipLanesAvx2(const Rows& h, const ScreenMapping& m, const ClipPlanes& planes) {
  return clipLanes(h, m, planes);
}
#endif

// placeLanes, eight rows at a time in registers where `avx2`. The floats
// from the end of each record's rows to the start of the next record's may
// then be written with what is not theirs: the caller writes them
// afterwards. The last rows go first, so that what their runs write past a
// record's end the first rows of the next record overwrite.
void placeRows(const float* const* rows, std::size_t rowCount, float* record, std::size_t stride,
               int count, bool avx2) {
  if (!avx2) {
    placeLanes(rows, rowCount, record, stride, count);
    return;
  }
  for (std::size_t k = (rowCount + 7) / 8 * 8; k > 0;) {
    k -= 8;
    placeLanesAvx2(rows + k, std::min<std::size_t>(8, rowCount - k), record + k, stride, count);
  }
}

// The group's lanes moved on to the vertices after them.
void nextLanes(RoutineVertexGroup& group) {
  const auto next = [](RoutineVertexGroup::Element& e) { e.first += kRoutineVertexLanes * e.step; };
  next(group.position);
  next(group.normal);
  next(group.tangent);
  next(group.binormal);
  next(group.color);
  for (RoutineVertexGroup::Element& e : group.texcoord) {
    next(e);
  }
}

// Where a draw's vertices stand in their instances: instance `instance`'s
// vertex `vertex`, `each` vertices an instance.
struct InstancePlace {
  UINT each;
  UINT instance;
  UINT vertex;

  // Vertex `first` of the call: one division for all its groups.
  static InstancePlace of(const DrawCall& call, UINT first) {
    const UINT each = call.instanceVertices ? call.instanceVertices : 0xFFFFFFFFu;
    return {each, call.instance + first / each, first % each};
  }
};

// The instance of each of the group's lanes from `place` on, which moves
// on past them.
void findInstances(InstancePlace& place, RoutineVertexGroup& group) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(group.count); ++i) {
    group.instance[i] = place.instance;
    if (++place.vertex == place.each) {
      place.vertex = 0;
      ++place.instance;
    }
  }
}

// Asks for the cache lines of the records of vertices [first, end) to be
// written: the records were drawn from long ago, and a group placed waits
// on its lines less when they were asked for groups before.
void prefetchRecords(ProcessedVertices& out, UINT first, UINT end) {
  constexpr std::size_t kLineFloats = 16;
  const std::size_t floats =
      static_cast<std::size_t>(end - first) * static_cast<std::size_t>(out.stride);
  float* records = out.record(first);
  for (std::size_t f = 0; f < floats; f += kLineFloats) {
    __builtin_prefetch(records + f, 1, 3);
  }
}

}  // namespace

VertexPass::VertexPass(const DrawCall& call, const VaryingLayout& layout,
                       const ShadingRoutine* routine, const SamplerSetup* vertexSamplers,
                       const std::array<float, 4>* constants, bool fastPaths)
    // A routine passes its own varyings on: no copies, no texture
    // coordinates to find for them.
    : elements_(findElements(call, routine ? kNoVaryings : layout)),
      copies_(varyingCopies(elements_, routine ? kNoVaryings : layout)),
      varyings_(layout.count) {
  const DeviceState& state = *call.state;
  const RoutinePositions positions = routine ? routine->positions : RoutinePositions::FixedFunction;
  screen_ = positions == RoutinePositions::Screen ||
            (positions == RoutinePositions::FixedFunction && call.pretransformed);
  routineClip_ = positions == RoutinePositions::Clip;
  screenSetup_ = fastPaths && takesScreenSetup(call, routine);
  avx2_ = hasAvx2();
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
  // Positions a routine gives in clip space go through no transform.
  if (!screen_ && !routineClip_) {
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
  } else if (routine_) {
    RoutineVertexGroup group = groupOf(call, first);
    InstancePlace place = InstancePlace::of(call, first);
    constexpr UINT kAhead = 2 * kRoutineVertexLanes;
    prefetchRecords(out, first, std::min(first + kAhead, end));
    for (UINT v = first; v < end; v += kRoutineVertexLanes) {
      if (v != first) {
        nextLanes(group);
      }
      if (v + kAhead < end) {
        prefetchRecords(out, v + kAhead, std::min(v + kAhead + kRoutineVertexLanes, end));
      }
      group.count = static_cast<int>(std::min<UINT>(kRoutineVertexLanes, end - v));
      findInstances(place, group);
      processGroup(call, constants, group, v, out);
    }
  } else {
    for (UINT v = first; v < end; ++v) {
      processVertex(call, v, out);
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

// One look at each element, the last first, so that the first of a usage
// holds its slot as VertexArray::find gives it: draws of few vertices
// would otherwise spend more on the looking than on their vertices.
VertexPass::RoutineElements VertexPass::findRoutineElements(const DrawCall& call, int position) {
  const std::vector<D3DVERTEXELEMENT9>& elements = call.vertices.elements;
  RoutineElements e;
  e.position = position;
  for (auto slot = static_cast<int>(elements.size()); slot-- > 0;) {
    const D3DVERTEXELEMENT9& element = elements[static_cast<std::size_t>(slot)];
    const BYTE index = element.UsageIndex;
    if (element.Usage == D3DDECLUSAGE_TEXCOORD && index < e.texcoord.size()) {
      e.texcoord[index] = slot;
    }
    if (index != 0) {
      continue;
    }
    switch (element.Usage) {
      case D3DDECLUSAGE_NORMAL:
        e.normal = slot;
        break;
      case D3DDECLUSAGE_TANGENT:
        e.tangent = slot;
        break;
      case D3DDECLUSAGE_BINORMAL:
        e.binormal = slot;
        break;
      case D3DDECLUSAGE_COLOR:
        e.color = slot;
        break;
      default:
        break;
    }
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

RoutineVertexGroup VertexPass::groupOf(const DrawCall& call, UINT first) const {
  const RoutineElements& e = routineElements_;
  const std::size_t step = call.vertices.elements.size() * 4;
  const auto read = [&](int slot, const float* fallback) {
    return slot >= 0
               ? RoutineVertexGroup::Element{call.vertices.element(first, static_cast<UINT>(slot)),
                                             step}
               : RoutineVertexGroup::Element{fallback, 0};
  };
  RoutineVertexGroup group;
  group.position = read(e.position, kVertexOrigin);
  group.normal = read(e.normal, kVertexOrigin);
  group.tangent = read(e.tangent, kVertexOrigin);
  group.binormal = read(e.binormal, kVertexOrigin);
  group.color = read(e.color, kVertexWhite);
  for (std::size_t n = 0; n < group.texcoord.size(); ++n) {
    group.texcoord[n] = read(e.texcoord[n], kVertexOrigin);
  }
  group.samplers = vertexSamplers_;
  return group;
}

void VertexPass::processGroup(const DrawCall& call, const std::array<float, 4>* constants,
                              const RoutineVertexGroup& group, UINT first,
                              ProcessedVertices& out) const {
  const int count = group.count;
  RoutineVertexRows rows;
  rows.position = {};
  shadeGroup(group, constants, first, rows, out);
  if (routineClip_) {
    placeClipRows(rows, first, count, out);
    return;
  }
  for (int i = 0; i < count; ++i) {
    const UINT v = first + static_cast<UINT>(i);
    float routinePosition[4];
    for (std::size_t c = 0; c < 4; ++c) {
      routinePosition[c] = rows.position[c][static_cast<std::size_t>(i)];
    }
    placeVertex(v,
                routine_->positions == RoutinePositions::FixedFunction ? positionOf(call, v)
                                                                       : routinePosition,
                out);
  }
}

void VertexPass::shadeGroup(const RoutineVertexGroup& group, const std::array<float, 4>* constants,
                            UINT first, RoutineVertexRows& rows, ProcessedVertices& out) const {
  if (routine_->vertices) {
    routine_->vertices(group, constants, rows);
    if (!routineClip_) {
      // placeVertex writes what the placement writes past the varyings.
      std::array<const float*, kRoutineVaryings> varyings;
      for (std::size_t k = 0; k < varyings.size(); ++k) {
        varyings[k] = rows.varyings[k].data();
      }
      placeRows(varyings.data(), static_cast<std::size_t>(varyings_), varyingsOf(out.record(first)),
                static_cast<std::size_t>(out.stride), group.count, avx2_);
    }
    return;
  }
  for (int i = 0; i < group.count; ++i) {
    const auto lane = static_cast<std::size_t>(i);
    float position[4];
    float varyings[kRoutineVaryings];
    routine_->vertex(group.vertex(i), constants, position,
                     routineClip_ ? varyings : varyingsOf(out.record(first + lane)));
    for (std::size_t c = 0; c < 4; ++c) {
      rows.position[c][lane] = position[c];
    }
    // Clip-space records are placed whole, from rows.
    for (std::size_t k = 0; routineClip_ && k < static_cast<std::size_t>(varyings_); ++k) {
      rows.varyings[k][lane] = varyings[k];
    }
  }
}

void VertexPass::placeClipRows(const RoutineVertexRows& rows, UINT first, int count,
                               ProcessedVertices& out) const {
  const ClipPlanes planes{planes_.items.data(), planes_.count, userPlanes_.data(), userPlaneCount_};
  const ClipLanes lanes = avx2_ ? clipLanesAvx2(rows.position, out.mapping, planes)
                                : clipLanesBaseline(rows.position, out.mapping, planes);
  // Every float of the records in one placement, in their order.
  static_assert(kRecordPosition == 0 && kRecordScreen == 4 && kRecordVaryings == 8,
                "H, the screen position and the varyings lead");
  std::array<const float*, kRecordVaryings + kRoutineVaryings + kMostPlanes> places;
  std::size_t n = 0;
  for (const Row& row : rows.position) {
    places[n++] = row.data();
  }
  for (const Row& row : lanes.screen) {
    places[n++] = row.data();
  }
  for (int k = 0; k < varyings_; ++k) {
    places[n++] = rows.varyings[static_cast<std::size_t>(k)].data();
  }
  for (int k = 0; k < out.planes; ++k) {
    places[n++] = lanes.distance[static_cast<std::size_t>(k)].data();
  }
  placeRows(places.data(), n, out.record(first), static_cast<std::size_t>(out.stride), count,
            avx2_);
  std::copy_n(lanes.outside.begin(), count, out.outside.begin() + first);
}

void VertexPass::processVertex(const DrawCall& call, UINT v, ProcessedVertices& out) const {
  placeVertex(v, positionOf(call, v), out);
  writeVaryings(call, v, varyingsOf(out.record(v)));
}

void VertexPass::placeVertex(UINT v, const float* p, ProcessedVertices& out) const {
  float* r = out.record(v);
  float* h = r + kRecordPosition;
  bool valid = true;
  if (screen_) {
    valid = p[3] > 0.0f && finite(p, 4);
    placeScreenPosition(p, r);
  } else {
    transform(p, toClip_, h);
    out.mapping.project(h, screenOf(r));
  }
  valid = valid && finite(h, 4);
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
