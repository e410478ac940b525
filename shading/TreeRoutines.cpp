// Trees: "Trees" shapes the instances of an instanced draw of billboard
// slices, each by its tree's record in texture coordinate sets 1-3:
//   set 1  where the tree stands (x, y, z) and its type (0-3: which of
//          g_Textur0-3, samplers 0-3, it wears)
//   set 2  its size along x, y, z and its sway now (amplitude x
//          sin(time + phase))
//   set 3  the cosine and sine of its turn about the vertical, the
//          sway's direction x and z
// The record is worked out once per tree, so a vertex computes no sine;
// the vertices come in groups, whose trees' fades are worked out in one run.
// The slice's vertex is scaled, turned, swayed (the more the higher it
// stands: the sway x its height in the slice) and moved to the tree's
// place; g_WorldViewProjection then takes world space to the clip space.
// Pixels whose texel alpha is below kRoutineAlphaThreshold are dropped;
// the rest are lit as meshes are.
//
// The trees' effect keeps its fading in the projector's registers, which
// the trees do not use otherwise:
//   g_fardist (c16)  near start, near end, far start, far end from the camera
//   g_scale (c18)    set: a tree shrinks by the fade at its place
//   g_blend (c19)    set: a pixel's alpha fades by its distance

#include <algorithm>
#include <cmath>

#include <shading/SceneRoutines.h>

#include <platform/d3d9/kernels/RasterKernels.h>
#include <platform/d3d9/sampling/Sampler.h>

namespace Zelvo::shading {
namespace {

using platform::d3d9::kRoutineVertexLanes;
using platform::d3d9::RoutineElementLanes;
using platform::d3d9::RoutineLaneRow;
using platform::d3d9::RoutineVertexGroup;
using platform::d3d9::RoutineVertexRows;

namespace tree_fade_registers {
constexpr int kFarDist = scene_registers::kProjector;  // g_fardist
constexpr int kScale = kFarDist + 2;                   // g_scale
constexpr int kBlend = kFarDist + 3;                   // g_blend
}  // namespace tree_fade_registers

constexpr int kTreeType = lit_varyings::kCount;
constexpr int kTreeVaryings = kTreeType + 1;
constexpr int kTreeTypes = 4;

int treeTypeOf(float type) {
  const float nearest = std::floor(type + 0.5f);
  if (!(nearest > 0.0f)) {
    return 0;
  }
  return nearest < kTreeTypes - 1 ? static_cast<int>(nearest) : kTreeTypes - 1;
}

// A tree's distance from the camera, which its size fades by where
// g_scale is set.
float treeDistance(const Vec4* constants, const float* place) {
  const Vec4& eye = constants[scene_registers::kCameraPosWorld];
  const Float3 away = {place[0] - eye[0], place[1] - eye[1], place[2] - eye[2]};
  return std::sqrt(dot3(away, away));
}

// How much of a tree's size shows at its place, for `count` trees (the
// place of tree i at places[i * step]): all of it unless g_scale is set,
// else the fade of g_fardist at its distance from the camera.
void treeSizeFades(const Vec4* constants, const float* places, std::size_t step, int count,
                   float* shown) {
  using namespace tree_fade_registers;
  if (constants[kScale][0] == 0.0f) {
    std::fill(shown, shown + count, 1.0f);
    return;
  }
  float distance[kRoutineVertexLanes];
  for (int i = 0; i < count; ++i) {
    distance[i] = treeDistance(constants, places + static_cast<std::size_t>(i) * step);
  }
  distanceFades(constants[kFarDist], distance, count, shown);
}

// A vertex of a slice shaped by its tree (`shown` of its size showing),
// `toClip` the four rows of g_WorldViewProjection: its clip position to
// position[c * step], attribute k to out[k * step].
[[gnu::always_inline]] inline void shapeTreeVertex(const float* p, const float* n, const float* uv,
                                                   const float* place, const float* record,
                                                   const float* turn, float shown,
                                                   const Vec4* toClip, float* position, float* out,
                                                   std::size_t step) {
  const float size[3] = {record[0] * shown, record[1] * shown, record[2] * shown};
  const float c = turn[0];
  const float s = turn[1];
  const float sway = record[3] * p[1];
  const float x = p[0] * size[0];
  const float z = p[2] * size[2];
  const float world[3] = {place[0] + c * x + s * z + turn[2] * sway, place[1] + p[1] * size[1],
                          place[2] - s * x + c * z + turn[3] * sway};
  const float normal[3] = {c * n[0] + s * n[2], n[1], -s * n[0] + c * n[2]};
  const Vec4 clip = transformPoint(world, toClip);
  for (std::size_t k = 0; k < 4; ++k) {
    position[k * step] = clip[k];
  }
  for (std::size_t k = 0; k < 3; ++k) {
    out[(lit_varyings::kNormal + k) * step] = normal[k];
    out[(lit_varyings::kWorld + k) * step] = world[k];
  }
  out[lit_varyings::kUv * step] = uv[0];
  out[(lit_varyings::kUv + 1) * step] = uv[1];
  out[kTreeType * step] = place[3];
}

void treeVertex(const RoutineVertex& in, const Vec4* constants, float* position, float* out) {
  const float* place = in.texcoord[1];
  float shown = 1.0f;
  treeSizeFades(constants, place, 0, 1, &shown);
  shapeTreeVertex(in.position, in.normal, in.texcoord[0], place, in.texcoord[2], in.texcoord[3],
                  shown, constants + scene_registers::kWorldViewProjection, position, out, 1);
}

// A group's elements as lanes, how much of each lane's tree shows and
// g_WorldViewProjection.
struct TreeLanes {
  RoutineElementLanes position;
  RoutineElementLanes normal;
  RoutineElementLanes uv;
  RoutineElementLanes place;
  RoutineElementLanes record;
  RoutineElementLanes turn;
  RoutineLaneRow shown;
  std::array<Vec4, 4> toClip;
};

// shapeTreeVertex for every lane, a loop over them that the compiler makes
// vector code of: the same floats. Compiled once per instruction set below.
[[gnu::always_inline]] inline void shapeTreeLanes(const TreeLanes& in, RoutineVertexRows& out) {
  for (std::size_t i = 0; i < kRoutineVertexLanes; ++i) {
    const Vec4 p = in.position.lane(i);
    const Vec4 n = in.normal.lane(i);
    const Vec4 uv = in.uv.lane(i);
    const Vec4 place = in.place.lane(i);
    const Vec4 record = in.record.lane(i);
    const Vec4 turn = in.turn.lane(i);
    shapeTreeVertex(p.data(), n.data(), uv.data(), place.data(), record.data(), turn.data(),
                    in.shown[i], in.toClip.data(), &out.position[0][i], &out.varyings[0][i],
                    kRoutineVertexLanes);
  }
}

// `in` and `out` do not overlap.
void shapeTreeLanesBaseline(const TreeLanes& __restrict in, RoutineVertexRows& __restrict out) {
  shapeTreeLanes(in, out);
}

#if defined(__GNUC__) && defined(__x86_64__)
// Eight lanes to a register; no multiply-add is fused.
__attribute__((target("avx2"))) void shapeTreeLanesAvx2(const TreeLanes& __restrict in,
                                                        RoutineVertexRows& __restrict out) {
  shapeTreeLanes(in, out);
}
#endif

// treeVertex for a group: its elements turned into rows of lanes, the
// fades of all its trees in one run.
void treeVertices(const RoutineVertexGroup& in, const Vec4* constants, RoutineVertexRows& out) {
  TreeLanes lanes;
  in.lanes(in.position, lanes.position);
  in.lanes(in.normal, lanes.normal);
  in.lanes(in.texcoord[0], lanes.uv);
  in.lanes(in.texcoord[1], lanes.place);
  in.lanes(in.texcoord[2], lanes.record);
  in.lanes(in.texcoord[3], lanes.turn);
  lanes.shown.fill(1.0f);
  treeSizeFades(constants, in.texcoord[1].first, in.texcoord[1].step, in.count, lanes.shown.data());
  std::copy_n(constants + scene_registers::kWorldViewProjection, 4, lanes.toClip.begin());
#if defined(__GNUC__) && defined(__x86_64__)
  if (platform::d3d9::hasAvx2()) {
    shapeTreeLanesAvx2(lanes, out);
    return;
  }
#endif
  shapeTreeLanesBaseline(lanes, out);
}

// Each tree's texels from the sampler of its type, in runs of one type.
void treeTexels(const RoutinePixels& pixels, float* rgba) {
  const int count = pixels.count();
  const float* types = pixels.varying(kTreeType);
  for (int i = 0; i < count;) {
    const int type = treeTypeOf(types[i]);
    int end = i + 1;
    while (end < count && treeTypeOf(types[end]) == type) {
      ++end;
    }
    pixels.sampleFloats(type, lit_varyings::kUv, i, end - i, rgba + 4 * i);
    i = end;
  }
}

// The light of a draw of trees, which fade by their own registers.
struct TreeLight {
  SceneLight light;
  bool fade = false;  // g_blend
};

void prepareTreeLight(const Vec4* constants, RoutineDraw& draw) {
  TreeLight trees;
  trees.light = SceneLight::read(constants);
  trees.light.farDist = constants[tree_fade_registers::kFarDist];
  trees.fade = constants[tree_fade_registers::kBlend][0] != 0.0f;
  draw.put(trees);
}

void treePixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t* live) {
  const TreeLight& trees = pixels.prepared<TreeLight>();
  RunDirections normals;
  float base[4 * kSpanChunk];
  interpolatedNormals(pixels, lit_varyings::kNormal, normals);
  treeTexels(pixels, base);
  constexpr float kKeep = static_cast<float>(kRoutineAlphaThreshold) / 255.0f;
  for (int i = 0; i < pixels.count(); ++i) {
    if (base[4 * i + 3] < kKeep) {
      live[i] = 0;
    }
  }
  lightRun(pixels, trees.light, normals, lit_varyings::kWorld, base, nullptr, trees.fade, out[0]);
}

ShadingRoutine treeRoutine() {
  ShadingRoutine r;
  r.name = "Trees";
  r.positions = RoutinePositions::Clip;
  r.varyings = kTreeVaryings;
  r.samplers = 0xF;
  r.discards = true;
  r.positionFree = true;
  r.vertex = treeVertex;
  r.vertices = treeVertices;
  r.outputs = 1;
  r.prepare = prepareTreeLight;
  r.shade = treePixels;
  return r;
}

}  // namespace

std::vector<ShadingRoutine> treeRoutines() {
  return {treeRoutine()};
}

}  // namespace Zelvo::shading
