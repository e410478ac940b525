// Lit surfaces: "Mesh" (per-pixel light on interpolated normals) and
// "MeshBump" (normals from a normal map along the vertex's tangent and
// binormal, scaled by g_Bump). Both mirror the cube map g_CubeMap by g_Kr and fade with the
// distance from the camera by g_fardist.

#include <shading/SceneRoutines.h>

#include <platform/d3d9/kernels/RasterKernels.h>
#include <platform/d3d9/sampling/Sampler.h>

namespace Zelvo::shading {

void litBumpVertex(const RoutineVertex& in, const Vec4* constants, float* position, float* out) {
  litVertex(in, constants, position, out);
  putFloat3(out + lit_varyings::kTangent,
            transformDirection(in.tangent, constants + scene_registers::kWorld));
  putFloat3(out + lit_varyings::kBinormal,
            transformDirection(in.binormal, constants + scene_registers::kWorld));
}

// The normal map's direction turned into the world by the interpolated
// tangent frame.
void bumpedNormals(const RoutinePixels& pixels, RunDirections& normals) {
  const int count = pixels.count();
  float texels[4 * kSpanChunk];
  pixels.sampleFloats(scene_samplers::kBump, lit_varyings::kUv, 0, count, texels);
  const float bump = pixels.constants()[scene_registers::kBump][0];
  interpolatedNormals(pixels, lit_varyings::kNormal, normals);
  RunDirections tangents;
  RunDirections binormals;
  interpolatedNormals(pixels, lit_varyings::kTangent, tangents);
  interpolatedNormals(pixels, lit_varyings::kBinormal, binormals);
  for (int i = 0; i < count; ++i) {
    const float tx = (texels[4 * i] * 2.0f - 1.0f) * bump;
    const float ty = (texels[4 * i + 1] * 2.0f - 1.0f) * bump;
    const float tz = texels[4 * i + 2] * 2.0f - 1.0f;
    const Float3 n = {tangents.x[i] * tx + binormals.x[i] * ty + normals.x[i] * tz,
                      tangents.y[i] * tx + binormals.y[i] * ty + normals.y[i] * tz,
                      tangents.z[i] * tx + binormals.z[i] * ty + normals.z[i] * tz};
    normals.put(i, normalised(n));
  }
}

namespace {

using platform::d3d9::kRoutineVertexLanes;
using platform::d3d9::RoutineElementLanes;
using platform::d3d9::RoutineVertexGroup;
using platform::d3d9::RoutineVertexRows;

void putRow(RoutineVertexRows& out, int first, int i, const float* values, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    out.varyings[static_cast<std::size_t>(first) + k][static_cast<std::size_t>(i)] = values[k];
  }
}

// A group's elements as lanes and the matrices of a lit surface.
struct LitLanes {
  RoutineElementLanes position;
  RoutineElementLanes normal;
  RoutineElementLanes uv;
  RoutineElementLanes tangent;  // read where bumped
  RoutineElementLanes binormal;
  std::array<Vec4, 4> toClip;   // g_WorldViewProjection
  std::array<Vec4, 4> world;    // g_World
  std::array<Vec4, 4> normals;  // g_WorldTransposeInv
};

// litVertex (litBumpVertex where `Bumped`) for every lane, a loop over them
// that the compiler makes vector code of: the same floats. Compiled once
// per instruction set below.
template <bool Bumped>
[[gnu::always_inline]] inline void litLanes(const LitLanes& in, RoutineVertexRows& out) {
  for (std::size_t i = 0; i < kRoutineVertexLanes; ++i) {
    const int lane = static_cast<int>(i);
    const Vec4 p = in.position.lane(i);
    const Vec4 clip = transformPoint(p.data(), in.toClip.data());
    for (std::size_t c = 0; c < 4; ++c) {
      out.position[c][i] = clip[c];
    }
    const Vec4 n = in.normal.lane(i);
    putRow(out, lit_varyings::kNormal, lane, transformDirection(n.data(), in.normals.data()).data(),
           3);
    putRow(out, lit_varyings::kWorld, lane, transformPoint(p.data(), in.world.data()).data(), 3);
    putRow(out, lit_varyings::kUv, lane, in.uv.lane(i).data(), 2);
    if constexpr (Bumped) {
      const Vec4 t = in.tangent.lane(i);
      const Vec4 b = in.binormal.lane(i);
      putRow(out, lit_varyings::kTangent, lane,
             transformDirection(t.data(), in.world.data()).data(), 3);
      putRow(out, lit_varyings::kBinormal, lane,
             transformDirection(b.data(), in.world.data()).data(), 3);
    }
  }
}

// `in` and `out` do not overlap.
template <bool Bumped>
void litLanesBaseline(const LitLanes& __restrict in, RoutineVertexRows& __restrict out) {
  litLanes<Bumped>(in, out);
}

#if defined(__GNUC__) && defined(__x86_64__)
// Eight lanes to a register; no multiply-add is fused.
template <bool Bumped>
__attribute__((target("avx2"))) void litLanesAvx2(const LitLanes& __restrict in,
                                                  RoutineVertexRows& __restrict out) {
  litLanes<Bumped>(in, out);
}
#endif

// litVertex (litBumpVertex) for a group: its elements turned into lanes.
template <bool Bumped>
void litGroupVertices(const RoutineVertexGroup& in, const Vec4* constants, RoutineVertexRows& out) {
  using namespace scene_registers;
  LitLanes lanes;
  in.lanes(in.position, lanes.position);
  in.lanes(in.normal, lanes.normal);
  in.lanes(in.texcoord[0], lanes.uv);
  if constexpr (Bumped) {
    in.lanes(in.tangent, lanes.tangent);
    in.lanes(in.binormal, lanes.binormal);
  }
  std::copy_n(constants + kWorldViewProjection, 4, lanes.toClip.begin());
  std::copy_n(constants + kWorld, 4, lanes.world.begin());
  std::copy_n(constants + kWorldTransposeInv, 4, lanes.normals.begin());
#if defined(__GNUC__) && defined(__x86_64__)
  if (platform::d3d9::hasAvx2()) {
    litLanesAvx2<Bumped>(lanes, out);
    return;
  }
#endif
  litLanesBaseline<Bumped>(lanes, out);
}

// Whether a draw mirrors nothing (reflectCube leaves its pixels as lit):
// only then may its pixels go out as 32-bit colours, lit and faded in one
// pass.
bool litWritesColors(const Vec4* constants) {
  return !(constants[scene_registers::kKr][0] > 0.0f);
}

// Light, the cube map's reflection and the fade by distance.
void litRun(const RoutinePixels& pixels, const SceneLight& light, const RunDirections& normals,
            const float* base, const RoutineOutputs& out) {
  if (out.colors) {
    lightRunColors(pixels, light, normals, lit_varyings::kWorld, base, nullptr, true, out.colors);
    return;
  }
  lightRun(pixels, light, normals, lit_varyings::kWorld, base, nullptr, true, out[0]);
  reflectCube(pixels, light, normals, lit_varyings::kWorld, out[0]);
}

// The base colours to light by (baseColours into `rgba`), or null where
// the surface has no texture and every pixel's is the material's.
const float* texturedBase(const RoutinePixels& pixels, const SceneLight& light, float* rgba) {
  if (!readsDiffuseTexture(pixels.constants())) {
    return nullptr;
  }
  baseColours(pixels, lit_varyings::kUv, light, rgba);
  return rgba;
}

void litPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const SceneLight& light = pixels.prepared<SceneLight>();
  RunDirections normals;
  float base[4 * kSpanChunk];
  interpolatedNormals(pixels, lit_varyings::kNormal, normals);
  litRun(pixels, light, normals, texturedBase(pixels, light, base), out);
}

void litBumpPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const SceneLight& light = pixels.prepared<SceneLight>();
  RunDirections normals;
  float base[4 * kSpanChunk];
  bumpedNormals(pixels, normals);
  litRun(pixels, light, normals, texturedBase(pixels, light, base), out);
}

// An untextured "Mesh" reads no texture coordinates.
std::uint32_t litPixelVaryings(const Vec4* constants) {
  constexpr std::uint32_t kAll = (1u << lit_varyings::kCount) - 1;
  return readsDiffuseTexture(constants) ? kAll : kAll & ~(3u << lit_varyings::kUv);
}

ShadingRoutine litRoutine(const char* name, bool bumped) {
  ShadingRoutine r;
  r.name = name;
  r.positions = RoutinePositions::Clip;
  r.varyings = bumped ? lit_varyings::kBumpCount : lit_varyings::kCount;
  r.samplers = (1u << scene_samplers::kDiffuse) | (1u << scene_samplers::kCube);
  if (bumped) {
    r.samplers |= 1u << scene_samplers::kBump;
  }
  r.vertex = bumped ? litBumpVertex : litVertex;
  r.vertices = bumped ? litGroupVertices<true> : litGroupVertices<false>;
  r.vertexConstants = litVertexConstants();
  r.positionFree = true;
  r.outputs = 1;
  r.prepare = prepareSceneLight;
  r.writesColors = litWritesColors;
  if (!bumped) {
    r.pixelVaryings = litPixelVaryings;
  }
  r.shade = bumped ? litBumpPixels : litPixels;
  return r;
}

}  // namespace

std::vector<ShadingRoutine> litRoutines() {
  return {litRoutine("Mesh", false), litRoutine("MeshBump", true)};
}

}  // namespace Zelvo::shading
