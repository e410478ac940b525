// Lit surfaces: "Mesh" (per-pixel light on interpolated normals) and
// "MeshBump" (normals from a normal map along the vertex's tangent and
// binormal, scaled by g_Bump). Both mirror the cube map g_CubeMap by g_Kr and fade with the
// distance from the camera by g_fardist.

#include <shading/SceneRoutines.h>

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

using platform::d3d9::RoutineVertexGroup;
using platform::d3d9::RoutineVertexRows;

void putRow(RoutineVertexRows& out, int first, int i, const float* values, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    out.varyings[static_cast<std::size_t>(first) + k][static_cast<std::size_t>(i)] = values[k];
  }
}

// litVertex for a group: the same floats, without a call per vertex.
void litVertices(const RoutineVertexGroup& in, const Vec4* constants, RoutineVertexRows& out) {
  using namespace scene_registers;
  for (int i = 0; i < in.count; ++i) {
    const float* p = in.position.at(i);
    const Vec4 clip = transformPoint(p, constants + kWorldViewProjection);
    for (std::size_t c = 0; c < 4; ++c) {
      out.position[c][static_cast<std::size_t>(i)] = clip[c];
    }
    const Float3 normal = transformDirection(in.normal.at(i), constants + kWorldTransposeInv);
    putRow(out, lit_varyings::kNormal, i, normal.data(), 3);
    putRow(out, lit_varyings::kWorld, i, transformPoint(p, constants + kWorld).data(), 3);
    putRow(out, lit_varyings::kUv, i, in.texcoord[0].at(i), 2);
  }
}

// litBumpVertex for a group.
void litBumpVertices(const RoutineVertexGroup& in, const Vec4* constants, RoutineVertexRows& out) {
  litVertices(in, constants, out);
  for (int i = 0; i < in.count; ++i) {
    const Vec4* world = constants + scene_registers::kWorld;
    putRow(out, lit_varyings::kTangent, i, transformDirection(in.tangent.at(i), world).data(), 3);
    putRow(out, lit_varyings::kBinormal, i, transformDirection(in.binormal.at(i), world).data(), 3);
  }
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
  r.vertices = bumped ? litBumpVertices : litVertices;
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
